#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/assets/Sprite.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

// The credits after an ending that has them: the logo of the player's language over pictures that cross-fade
// without end (the two credit pictures, the thumbnail of every node on the route in the order played, then
// the credit pictures in turn). The roll's end, or the back key, closes the screen; its dispose callback
// leaves the story.
class UIEndingCredits : public Varnock::SUI {
public:
    static constexpr float kDURATION = 1;

    UIEndingCredits();

    using SUI::UpdateUI;
    void UpdateUI();
    void UpdateLocalization();
    void EndCredit();
    void OnEscapeEvent() override;
    void DisposeObject() override;

    engine::Image* Logo() const { return m_ImageOfLogo.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ArrayOfBGImage", &UIEndingCredits::m_ArrayOfBGImage);
        type.Field("m_ImageOfLogo", &UIEndingCredits::m_ImageOfLogo);
        type.Field("m_AnimationOfRoll", &UIEndingCredits::m_AnimationOfRoll);
        type.Action("EndCredit", &UIEndingCredits::EndCredit);
    }

private:
    void DoFadeBG(engine::Image* image1, engine::Image* image2);
    void ChangeBG(engine::Image& image);
    static std::vector<int> const& Route();

    std::string const kLOGO_NAME;
    std::string const kBG_2_NAME;
    std::string const kBG_3_NAME;

    std::vector<engine::Ref<engine::Image>> m_ArrayOfBGImage;
    engine::Ref<engine::Image> m_ImageOfLogo;
    // The roll of names; its end closes the credits.
    engine::Ref<engine::TweenAnimation> m_AnimationOfRoll;
    std::vector<std::shared_ptr<engine::Sprite const>> m_ArrayOfTexture;
    int kNUM { 0 };
    engine::SequencePtr m_SequenceOfFade;
};
