#pragma once

#include "game/ui/chapter/UIChapterSelectSlot.h"
#include "game/ui/map/UIChapterEndingSelectSlot.h"
#include "game/ui/map/UIChapterLine.h"

#include "framework/object/SUI.h"
#include "game/manager/SpriteManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <array>
#include <vector>

// The strip of the story's chapters, opened from the lobby. Behind the last chapter, once an ending is
// open, the ending branches hang from one point by their lines. A chapter's touch opens its map over the
// hidden strip; every return to the strip refreshes the locks, the branches and the scroll.
class UIChapterSelect : public Varnock::SUI {
public:
    enum class kNOTIFY : int { ENTER_SLOT = 0, EXIT_SLOT = 1, ENTER_ENDING_SLOT = 2 };

    // Seconds of the scroll to a slot.
    static constexpr float kSLOT_MOVE_DURATION = 0.3f;
    // Seconds of the background's fade-out.
    static constexpr float kBG_HIDE_DURATION = 0.3f;
    static constexpr engine::Vec2 kPOS_LINE_START { -290, -350 };
    static constexpr int kCONTENT_PADDING_LEFT = 100;
    static constexpr int kSLOT_POOL_COUNT = 6;
    static constexpr int kLINE_POOL_COUNT = 40;
    static constexpr int kENDING_SLOT_POOL_COUNT = 5;
    // The sheet of the chapters' and the endings' pictures, which the screen shows in its first frame.
    static constexpr SpriteManager::AtlasRequest kATLASES[] = { { SpriteManager::kSOURCE::Bundle, kSPRITE::ChapterSelectThumbnail, false } };

    // The pools of its slots and lines, made unless they are there. The lobby makes them when the screen is
    // asked for, in the frame of the touch, so that the frame that opens the screen does not.
    static void CreatePools();

    void Initialization() override;
    void Show() override;
    void DisposeObject() override;
    void OnEscapeEvent() override;
    void ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj) override;

    void OnTouchBack() { OnEscapeEvent(); }
    void UpdateLanguage();
    void UpdateBG(int charIndex);
    // The horizontal normalised position that shows the slot; clamped.
    float CalculateHorizontalNormalizedPosition(engine::RectTransform const& slot) const;

    std::vector<engine::Ref<UIChapterEndingSelectSlot>> const& EndingSlots() const { return m_ListOfChapterEndingSelectSlot; }
    UIChapterSelectSlot* GetChapterSlot(int chapterIndex) const;
    engine::ScrollRect* ScrollRect() const { return m_ScrollRect.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ImageOfBG", &UIChapterSelect::m_ImageOfBG);
        type.Field("m_ScrollRect", &UIChapterSelect::m_ScrollRect);
        type.Field("m_HorizontalLayoutGroup", &UIChapterSelect::m_HorizontalLayoutGroup);
        type.Field("m_RectTransformOfContent", &UIChapterSelect::m_RectTransformOfContent);
        type.Field("m_HorizontalLayoutGroupOfContent", &UIChapterSelect::m_HorizontalLayoutGroupOfContent);
        type.Field("m_ObjectOfEndingSelect", &UIChapterSelect::m_ObjectOfEndingSelect);
        type.Field("m_TransOfEndingSlot", &UIChapterSelect::m_TransOfEndingSlot);
        type.Field("m_TransOfEndingLine", &UIChapterSelect::m_TransOfEndingLine);
        type.Field("m_ShowBGTweenEaseMode", &UIChapterSelect::m_ShowBGTweenEaseMode);
        type.Field("m_ShowBGTweenDuration", &UIChapterSelect::m_ShowBGTweenDuration);
        type.Action("OnTouchBack", &UIChapterSelect::OnTouchBack);
    }

private:
    void UpdateChapterSlot();
    void UpdateEndingSelectSlot();
    static void DrawEndingLine(UIChapterLine& line, UIChapterEndingSelectSlot const& slot, bool isActive);
    void SetContentPaddingLeft();
    void UpdateScrollRectPosition();
    void UpdateScrollRectPosition(UIChapterSelectSlot& slot);
    void ReleaseSlots();
    void KillTweens();

    engine::Ref<engine::Image> m_ImageOfBG;
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    engine::Ref<engine::HorizontalLayoutGroup> m_HorizontalLayoutGroup;
    engine::Ref<engine::RectTransform> m_RectTransformOfContent;
    engine::Ref<engine::HorizontalLayoutGroup> m_HorizontalLayoutGroupOfContent;
    engine::Ref<engine::SceneObject> m_ObjectOfEndingSelect;
    engine::Ref<engine::RectTransform> m_TransOfEndingSlot;
    engine::Ref<engine::RectTransform> m_TransOfEndingLine;
    engine::Ease m_ShowBGTweenEaseMode { engine::Ease::Flash };
    float m_ShowBGTweenDuration { 0.33f };

    std::vector<engine::Ref<UIChapterSelectSlot>> m_ListOfChapterSelectSlot;
    std::vector<engine::Ref<UIChapterEndingSelectSlot>> m_ListOfChapterEndingSelectSlot;
    engine::TweenPtr m_BGTween;
    engine::SequencePtr m_ScrollSequence;
    bool m_IsSubscribedLanguage { false };
    bool m_IsClosing { false };
};

constexpr auto EnumNameTable(UIChapterSelect::kNOTIFY)
{
    using E = UIChapterSelect::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>(
        { { E::ENTER_SLOT, "ENTER_SLOT" }, { E::EXIT_SLOT, "EXIT_SLOT" }, { E::ENTER_ENDING_SLOT, "ENTER_ENDING_SLOT" } });
}
