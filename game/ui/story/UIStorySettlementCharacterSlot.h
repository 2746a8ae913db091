/*
 * Declares the pooled row that the results popup fills and plays, with the references and tween
 * settings its sequence is built from. UpateUI has to come before CharCode and ShowGauge: one
 * reads the data stored there, the other moves the gauge on from the start value set there.
 */
#pragma once

#include "game/data/table/ChapterSeqData.h"

#include "framework/object/SBehaviour.h"
#include "framework/tween/TweenAnimationArray.h"
#include "framework/tween/TweenPreset.h"
#include "framework/ui/GaugeBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>

// One character's row of the chapter results: portrait, name and favor gauge. Its turn lights the row up,
// runs the gauge to the character's new favor with the up or down effect, and dims the row again.
class UIStorySettlementCharacterSlot : public Varnock::SBehaviour {
public:
    using kSTATE = Varnock::GaugeBehaviour::kSTATE;

    void UpateUI(int startCount, AffectionData const& data);
    // The callback may be empty; otherwise it runs as the last step of the returned sequence,
    // which is already playing.
    engine::SequencePtr ShowGauge(int nextCount, std::function<void()> callback);
    void DisposeObject() override;

    // Lets the popup look up this character's new favor when the row's turn comes.
    int CharCode() const { return m_Data.CHAR; }
    // What the last turn's gauge did.

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        // Every field but m_Data is registered here; that one is filled at run time by UpateUI.
        type.Field("m_ImageOfCharacter", &UIStorySettlementCharacterSlot::m_ImageOfCharacter);
        type.Field("m_TextOfName", &UIStorySettlementCharacterSlot::m_TextOfName);
        type.Field("m_GaugeBehaviour", &UIStorySettlementCharacterSlot::m_GaugeBehaviour);
        type.Field("m_ImageOfActiveBG", &UIStorySettlementCharacterSlot::m_ImageOfActiveBG);
        type.Field("m_TweenSize", &UIStorySettlementCharacterSlot::m_TweenSize);
        type.Field("m_TweenSizeShadow", &UIStorySettlementCharacterSlot::m_TweenSizeShadow);
        type.Field("m_TweenFontSize", &UIStorySettlementCharacterSlot::m_TweenFontSize);
        type.Field("m_TweenFavorUp", &UIStorySettlementCharacterSlot::m_TweenFavorUp);
        type.Field("m_TweenFavorDown", &UIStorySettlementCharacterSlot::m_TweenFavorDown);
        type.Field("m_NextSlotInterval", &UIStorySettlementCharacterSlot::m_NextSlotInterval);
    }

private:
    // True tweens towards the highlighted font size, false back to the normal one.
    engine::TweenPtr FontSizeTo(bool isEnd);
    engine::RectTransform* Highlight() const;
    void OnHighlighted(kSTATE state);

    engine::Ref<engine::Image> m_ImageOfCharacter;
    engine::Ref<engine::Label> m_TextOfName;
    engine::Ref<Varnock::GaugeBehaviour> m_GaugeBehaviour;
    engine::Ref<engine::Image> m_ImageOfActiveBG;
    AffectionData m_Data;
    // Its begin value doubles as the resting size that ShowGauge and DisposeObject write straight
    // to the highlight.
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenSize;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenSizeShadow;
    Varnock::TweenPreset<engine::Label, float> m_TweenFontSize;
    engine::Ref<Varnock::TweenAnimationArray> m_TweenFavorUp;
    engine::Ref<Varnock::TweenAnimationArray> m_TweenFavorDown;
    // Pause between the end of the dimming and the callback, so it spaces out the rows.
    float m_NextSlotInterval { 0.2f };
};
