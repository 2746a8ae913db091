#pragma once

#include "framework/object/SUI.h"
#include "game/services/PromotionManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"

#include <string_view>
#include <vector>

// The promotion notice the lobby opens once the player has signed in: the first banner of the feed's
// entries for the player's language, with page marks when the feed has more. Made hidden; it shows itself
// once the banner is there, or goes away unseen when the feed has nothing for the player. The back key
// passes it by; its own close control closes it.
class UILobbyNotice : public Varnock::SUI {
public:
    void Initialization() override;
    void OnEscapeEvent() override;
    void OnDestroy() override;

    // Opens the shown entry's address (http and https only); the notice stays open.
    void OnTouchNotice();
    // Page marks are shown exactly when there is more than one entry.
    void UpdateInfo();
    void ShowAnimation();

    PromotionData const& CurrentData() const { return m_CurrentData; }
    std::vector<PromotionData> const& Entries() const { return m_ListOfPromotionData; }
    // The opening or the closing is running.
    bool IsAnimating() const { return m_SequenceOfEscape != nullptr; }

    // An address a touch may open.
    static bool IsOpenableUrl(std::string_view url);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TweenAnimations", &UILobbyNotice::m_TweenAnimations);
        type.Field("m_Image", &UILobbyNotice::m_Image);
        type.Field("m_ArrayOfIndicators", &UILobbyNotice::m_ArrayOfIndicators);
        type.Action("OnTouchNotice", &UILobbyNotice::OnTouchNotice);
        type.Action("OnEscapeEvent", &UILobbyNotice::OnEscapeEvent);
    }

private:
    // Runs on the promotion manager, which outlives the notice (a hidden notice runs no routine of its
    // own): every step after a wait checks that the notice is still there.
    static engine::Routine InitNoticeData(engine::Ref<UILobbyNotice> self);
    // The shown entry's banner, from the cache or the promotion host (none when neither has it).
    using SUI::UpdateUI;
    static engine::Routine UpdateUI(engine::Ref<UILobbyNotice> self);

    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;
    engine::Ref<engine::RawImage> m_Image;
    std::vector<engine::Ref<engine::SceneObject>> m_ArrayOfIndicators;
    engine::SequencePtr m_SequenceOfEscape;
    std::vector<PromotionData> m_ListOfPromotionData;
    PromotionData m_CurrentData;
};
