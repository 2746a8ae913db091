#pragma once

#include "game/ui/ranking/UIRankingCharBaseSlot.h"

#include "framework/object/SUI.h"
#include "framework/tween/TweenAnimSeq.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The characters' popularity ranking, opened from the lobby: the first places as big slots, the rest as
// rows, the vote tickets held, and a vote popup from each unlocked character. The list stays hidden until
// the ranking has arrived; opening the screen asks for it again when the start-up's request failed.
class UIRanking : public Varnock::SUI {
public:
    enum class kNOTIFY : std::int32_t { UpdateRank = 0, ENTER_SLOT = 1 };

    static constexpr int kTOP_COUNT = 3;
    static constexpr float kSLOT_MOVE_DURATION = 0.3f;
    static constexpr int kBIG_SLOT_POOL_COUNT = 3;
    static constexpr int kSMALL_SLOT_POOL_COUNT = 20;
    // A row is brought this much further up than a big slot.
    static constexpr float kSMALL_SLOT_OFFSET = 0.3f;

    void Initialization() override;
    void DisposeObject() override;
    void OnEscapeEvent() override;
    void Notify(engine::EnumValue notice) override;
    void ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* slot) override;

    void UpdateCharacterContentUI();
    void UpdateVoteItemUI();
    void UpdateContentActive();

    // The vertical normalised position that brings a slot |slotY| below its container's top to the middle
    // of the view (rows a little higher); 1 (the top) when the content does not scroll.
    static float ScrollTarget(float slotY, float viewHeight, float contentHeight, bool isSmallSlot);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ObjectOfCharacterContent", &UIRanking::m_ObjectOfCharacterContent);
        type.Field("m_RectTransOfTopCharacter", &UIRanking::m_RectTransOfTopCharacter);
        type.Field("m_RectTransOfBottomCharacter", &UIRanking::m_RectTransOfBottomCharacter);
        type.Field("m_VerticalLayoutGroupOfCharacter", &UIRanking::m_VerticalLayoutGroupOfCharacter);
        type.Field("m_ScrollRectOfCharacterContent", &UIRanking::m_ScrollRectOfCharacterContent);
        type.Field("m_TextOfCurrent", &UIRanking::m_TextOfCurrent);
        type.Field("m_CharRankTween", &UIRanking::m_CharRankTween);
        type.Action("OnEscapeEvent", &UIRanking::OnEscapeEvent);
    }

private:
    void ShowRanking();
    engine::Routine WaitForRanking();
    void DisposeSlots();
    void UpdateScrollRectPosition(UIRankingCharBaseSlot& slot);
    void KillScroll();

    engine::Ref<engine::SceneObject> m_ObjectOfCharacterContent;
    engine::Ref<engine::RectTransform> m_RectTransOfTopCharacter;
    engine::Ref<engine::RectTransform> m_RectTransOfBottomCharacter;
    engine::Ref<engine::VerticalLayoutGroup> m_VerticalLayoutGroupOfCharacter;
    engine::Ref<engine::ScrollRect> m_ScrollRectOfCharacterContent;
    engine::Ref<engine::Label> m_TextOfCurrent;
    engine::Ref<Varnock::TweenAnimSeq> m_CharRankTween;
    std::vector<engine::Ref<UIRankingCharBaseSlot>> m_ListOfRankingCharBaseSlot;
    engine::RoutineHandle m_WaitRoutine;
    engine::SequencePtr m_ScrollSequence;
    // Where the pointer stood when a slot last moved the list.
    std::optional<engine::Vec2> m_LastEnterPointer;
};

constexpr auto EnumNameTable(UIRanking::kNOTIFY)
{
    using E = UIRanking::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateRank, "UpdateRank" }, { E::ENTER_SLOT, "ENTER_SLOT" } });
}
