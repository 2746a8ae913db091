#pragma once

#include "game/data/table/ChapterSeqData.h"
#include "game/ui/map/UIChapterLine.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <vector>

// One ending branch of the chapter selection: it grows when entered and then opens that ending chapter's
// map. Only one enter movement runs at a time across every ending branch.
class UIChapterEndingSelectSlot : public Varnock::SBehaviour {
public:
    // One authored animation of the enter and exit movement, with its end values for each way.
    struct TweenFact {
        engine::Ref<engine::TweenAnimation> TWEEN_ANIMATION;
        float FLOAT_ENTER { 1 };
        float FLOAT_EXIT { 0 };
        engine::Vec3 VECTOR3_ENTER {};
        engine::Vec3 VECTOR3_EXIT {};

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("TWEEN_ANIMATION", &TweenFact::TWEEN_ANIMATION);
            type.Field("FLOAT_ENTER", &TweenFact::FLOAT_ENTER);
            type.Field("FLOAT_EXIT", &TweenFact::FLOAT_EXIT);
            type.Field("VECTOR3_ENTER", &TweenFact::VECTOR3_ENTER);
            type.Field("VECTOR3_EXIT", &TweenFact::VECTOR3_EXIT);
        }
    };

    // Server text of the toast on a branch not open yet.
    static constexpr int kTEXT_LOCKED = 5601;

    void UpdateUI(ChapterSeqData const& data);
    void UpdatePossibleEnter();
    void UpdateText();
    void OnPointerEnter();
    void OnPointerExit();
    void OnTouch();
    void EnterChapterMap();
    void DisposeObject() override;
    void OnEnable() override { OnPointerExit(); }

    // An enter movement runs on some ending branch.
    static bool IsDirection();

    int ChapterIndex() const { return m_Data.INDEX; }
    bool IsPossibleEnter() const { return m_IsPossibleEnter; }
    void SetLine(UIChapterLine* line) { m_Line = engine::Ref<UIChapterLine>(line); }
    UIChapterLine* GetLine() const { return m_Line.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ImageOfDefault", &UIChapterEndingSelectSlot::m_ImageOfDefault);
        type.Field("m_ImageOfHover", &UIChapterEndingSelectSlot::m_ImageOfHover);
        type.Field("m_TextOfHover", &UIChapterEndingSelectSlot::m_TextOfHover);
        type.Field("m_TweenFact", &UIChapterEndingSelectSlot::m_TweenFact);
        type.Field("m_AnimationTime", &UIChapterEndingSelectSlot::m_AnimationTime);
        type.Action("OnPointerEnter", &UIChapterEndingSelectSlot::OnPointerEnter);
        type.Action("OnPointerExit", &UIChapterEndingSelectSlot::OnPointerExit);
        type.Action("OnTouch", &UIChapterEndingSelectSlot::OnTouch);
    }

private:
    static void SetIsDirection(bool isDirection);
    void KillMovement();
    engine::SequencePtr BuildMovement(bool isEnter);

    engine::Ref<engine::Image> m_ImageOfDefault;
    engine::Ref<engine::Image> m_ImageOfHover;
    engine::Ref<engine::Label> m_TextOfHover;
    std::vector<TweenFact> m_TweenFact;
    float m_AnimationTime { 0.4f };
    ChapterSeqData m_Data;
    engine::SequencePtr m_TweenSequence;
    engine::Ref<UIChapterLine> m_Line;
    bool m_IsPossibleEnter { false };
};
