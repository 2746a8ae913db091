#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/ChapterPositionData.h"
#include "game/data/table/ChapterSeqData.h"
#include "game/ui/map/ResizeContentToFitChildren.h"
#include "game/ui/map/UIChapterBaseSlot.h"
#include "game/ui/map/UIChapterMapPointSlot.h"
#include "game/ui/map/UIChapterMapProgressBubble.h"
#include "game/ui/map/UIChapterStartSlot.h"

#include "framework/object/SUI.h"
#include "game/manager/SpriteManager.h"
#include "framework/tween/TweenAnimSeq.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"

#include <array>
#include <functional>
#include <vector>

// One chapter as a graph: a node per drawn story node at its authored place, joined by connector lines,
// behind a start marker; a progress bar with reward points; the epilogue counts. The view scrolls to the
// node the player has to play next. A node's touch plays its episode with the map hidden, and the map is
// rebuilt from the save when the story hands control back.
class UIChapterMap : public Varnock::SUI {
public:
    using voidHandler = std::function<void()>;

    enum class kNOTIFY : int { UpdateMap = 0, EnterSlot = 1 };

    // The sheets the map shows in its first frame: the nodes' thumbnails, the rewards' pictures (album
    // pictures, the love letter), the lines and the ending marks.
    static constexpr SpriteManager::AtlasRequest kATLASES[] = { { SpriteManager::kSOURCE::Bundle, kSPRITE::ChapterThumnail, false },
        { SpriteManager::kSOURCE::Bundle, kSPRITE::Album, false }, { SpriteManager::kSOURCE::Bundle, kSPRITE::Common32, false },
        { SpriteManager::kSOURCE::Bundle, kSPRITE::ChapterSelectThumbnail, false } };

    // Server texts of the label in front of the number.
    static constexpr int kINDEX_CHATPER = 4018;
    static constexpr int kINDEX_ENDING = 5217;
    // Seconds per whole normalised range when scrolling to a node on request.
    static constexpr float kSLOT_MOVE_DURATION = 4;
    // The chapter selection beneath makes the shared line pool; a map opened without it makes one this size.
    static constexpr int kLINE_POOL_COUNT = 40;

    void Initialization() override;
    void DisposeObject() override;
    void Show() override;
    void OnEscapeEvent() override;
    void Notify(engine::EnumValue notice) override;
    void ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj) override;

    using SUI::UpdateUI;
    void UpdateUI(ChapterSeqData const& data) { UpdateMapUI(data); }
    void UpdateMapUI(ChapterSeqData const& data);

    // The node of the current build for a story node, or null.
    UIChapterBaseSlot* GetChapterSlot(int index) const;
    // That node's anchored position; (0, 0) without one.
    engine::Vec2 GetSlotPosition(int index) const;
    void GoToCurrent();
    void OnPointerProgressBar(bool isEnter);
    // A pooled node of the kind the story node is drawn as; null for kinds the map does not draw.
    UIChapterBaseSlot* MakeChapterSlot(ChapterIndividualSeqData const& data);
    // A chat without a title or picture of its own is drawn as a plain node.
    static bool CheckException(ChapterIndividualSeqData const& data);

    // Where the view stands to show a node: clamped normalised positions; an axis that cannot scroll
    // keeps current.
    engine::Vec2 GetNormalizedPosition(engine::Vec2 anchoredPosition, engine::Vec2 current) const;

    std::vector<engine::Ref<UIChapterBaseSlot>> const& Slots() const { return m_ListOfChapterBaseSlot; }
    engine::RectTransform* Content() const { return m_RectTransformOfContent.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TextOfChapterNumber", &UIChapterMap::m_TextOfChapterNumber);
        type.Field("m_TextOfChapterText", &UIChapterMap::m_TextOfChapterText);
        type.Field("m_TextOfChatperTitle", &UIChapterMap::m_TextOfChatperTitle);
        type.Field("m_ScrollRectOfEpisode", &UIChapterMap::m_ScrollRectOfEpisode);
        type.Field("m_RectTransformOfContent", &UIChapterMap::m_RectTransformOfContent);
        type.Field("m_ResizeContent", &UIChapterMap::m_ResizeContent);
        type.Field("m_ImageOfProgressFill", &UIChapterMap::m_ImageOfProgressFill);
        type.Field("m_ProgressFillSize", &UIChapterMap::m_ProgressFillSize);
        type.Field("m_ProgressPointSlots", &UIChapterMap::m_ProgressPointSlots);
        type.Field("m_ProgressBubble", &UIChapterMap::m_ProgressBubble);
        type.Field("m_TextOfClearEpilouge", &UIChapterMap::m_TextOfClearEpilouge);
        type.Field("m_TextOfExistEpilouge", &UIChapterMap::m_TextOfExistEpilouge);
        type.Field("m_TweenChapterFade", &UIChapterMap::m_TweenChapterFade);
        type.Field("m_ScrollRectDuration", &UIChapterMap::m_ScrollRectDuration);
        type.Action("GoToCurrent", &UIChapterMap::GoToCurrent);
        type.Action("OnPointerProgressBar", &UIChapterMap::OnPointerProgressBar);
    }

private:
    void ReleaseSlots();
    void UpdateChapterInfo();
    void UpdateSlot();
    void UpdateSlotLine();
    void UpdateContentSize();
    void UpdateInitPosition();
    void UpdateScrollRectPosition();
    // The node of the save's current episode on this map, or null when the story stands in another chapter.
    UIChapterBaseSlot* CurrentSlot();
    void UpdateScrollRectPosition(UIChapterBaseSlot* slot);
    void ScrollTo(UIChapterBaseSlot const& slot, float durationPerRange, bool isStoppedByTouch);
    void UpdateProgressUI();
    void UpdateEpilougeUI();
    void OnScrollTweenFade(engine::Vec2 position);
    engine::Routine ListenForFirstScroll();

    engine::Ref<engine::Label> m_TextOfChapterNumber;
    engine::Ref<engine::Label> m_TextOfChapterText;
    engine::Ref<engine::Label> m_TextOfChatperTitle;
    engine::Ref<engine::ScrollRect> m_ScrollRectOfEpisode;
    engine::Ref<engine::RectTransform> m_RectTransformOfContent;
    engine::Ref<ResizeContentToFitChildren> m_ResizeContent;
    engine::Ref<engine::Image> m_ImageOfProgressFill;
    engine::Vec2 m_ProgressFillSize { 1000, 12 };
    std::vector<engine::Ref<UIChapterMapPointSlot>> m_ProgressPointSlots;
    engine::Ref<UIChapterMapProgressBubble> m_ProgressBubble;
    engine::Ref<engine::Label> m_TextOfClearEpilouge;
    engine::Ref<engine::Label> m_TextOfExistEpilouge;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenChapterFade;
    float m_ScrollRectDuration { 1 };

    ChapterSeqData m_ChapterSeqData;
    std::vector<ChapterIndividualSeqData> m_ChapterIndividualSeqData;
    std::vector<ChapterPositionData> m_ChapterPositionData;
    std::vector<engine::Ref<UIChapterBaseSlot>> m_ListOfChapterBaseSlot;
    engine::Ref<UIChapterStartSlot> m_StartSlot;
    voidHandler OnUpdateEpisodeUI;
    engine::SequencePtr m_RectPositionSeq;
    engine::RoutineHandle m_FirstScrollListen;
    bool m_IsInitPosition { false };
};

constexpr auto EnumNameTable(UIChapterMap::kNOTIFY)
{
    using E = UIChapterMap::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateMap, "UpdateMap" }, { E::EnterSlot, "EnterSlot" } });
}
