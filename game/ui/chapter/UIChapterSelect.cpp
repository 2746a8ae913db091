/*
 * Runs the chapter strip: slots and ending branches are popped from pools, filled from the chapter
 * table and handed back when the screen closes. Initialization builds the chapter slots once,
 * while Show refreshes the locks, builds or updates the endings and sets the scroll, so it is also
 * the way back from a map. Slots report pointer events through ReceiveObject, which drives the
 * background fade and the scroll tween. Both ways out, OnEscapeEvent and DisposeObject, go through
 * ReleaseSlots, and m_IsClosing keeps a late Show from touching a strip that is already released.
 */
#include "game/ui/chapter/UIChapterSelect.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/map/UIChapterLine.h"
#include "game/ui/setting/UISetting.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

void UIChapterSelect::Initialization()
{
    SUI::Initialization();
    UISetting::OnChangedLanguageEvent().AddUnique(this, &UIChapterSelect::UpdateLanguage);
    m_IsSubscribedLanguage = true;
    if (engine::Image* bg = m_ImageOfBG.Get())
        SpriteManager::Instance().SetEmptySprite(*bg);
    // The order matters: UpdateChapterSlot pops from these pools, and the Show at the end reads
    // the places of the slots it made.
    CreatePools();
    UpdateChapterSlot();
    SetContentPaddingLeft();
    Show();
}

void UIChapterSelect::CreatePools()
{
    auto& pools = Varnock::PoolManager::Instance();
    pools.CreateIfMissing<UIChapterSelectSlot>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT_SLOT, kSLOT_POOL_COUNT);
    pools.CreateIfMissing<UIChapterLine>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_LINE, kLINE_POOL_COUNT);
    pools.CreateIfMissing<UIChapterEndingSelectSlot>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_ENDING_SELECT_SLOT, kENDING_SLOT_POOL_COUNT);
}

void UIChapterSelect::UpdateChapterSlot()
{
    // The old slots go back first, so a repeated call does not put a chapter on the strip twice.
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterSelectSlot);
    engine::HorizontalLayoutGroup* group = m_HorizontalLayoutGroup.Get();
    if (!group)
        return;
    auto& pool = Varnock::PoolManager::Instance();
    for (ChapterSeqData const& row : TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::CHAPTER)) {
        UIChapterSelectSlot* slot = pool.Pop<UIChapterSelectSlot>(&group->GetTransform());
        if (!slot) {
            engine::Log::Warning("The chapter slot '", Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT_SLOT, "' could not be made");
            continue;
        }
        slot->UpdateUI(row);
        m_ListOfChapterSelectSlot.emplace_back(slot);
    }
    // The slots' places are needed in this frame for the first scroll.
    if (engine::RectTransform* content = m_RectTransformOfContent.Get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

void UIChapterSelect::SetContentPaddingLeft()
{
    // Padding is edited as a copy and set as a whole, which leaves the other three sides as the
    // template has them.
    if (engine::HorizontalLayoutGroup* layout = m_HorizontalLayoutGroupOfContent.Get()) {
        engine::Padding padding = layout->GetPadding();
        padding.left = kCONTENT_PADDING_LEFT;
        layout->SetPadding(padding);
    }
}

void UIChapterSelect::Show()
{
    // A map closed on the way to the lobby shows the strip that is already going.
    if (m_IsClosing)
        return;
    SUI::Show();
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (UIChapterSelectSlot* s = slot.Get())
            s->UpdateState();
    SetContentPaddingLeft();
    UpdateEndingSelectSlot();
    UpdateScrollRectPosition();
}

void UIChapterSelect::UpdateEndingSelectSlot()
{
    DataManager& data = DataManager::Instance();
    bool const isOpen = data.IsPossibleEndingChapter();
    // The layout is rebuilt only when the section really changes between shown and hidden, not on
    // every return to the strip.
    if (engine::SceneObject* root = m_ObjectOfEndingSelect.Get(); root && root->ActiveSelf() != isOpen) {
        root->SetActive(isOpen);
        // The strip was laid out without the section; it takes its place behind the last chapter now, before
        // the scroll position is worked out from the content's width.
        if (engine::RectTransform* content = m_RectTransformOfContent.Get())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
    if (!isOpen)
        return;
    engine::RectTransform* slotParent = m_TransOfEndingSlot.Get();
    engine::RectTransform* lineParent = m_TransOfEndingLine.Get();
    if (!slotParent || !lineParent)
        return;
    // An ending's line counts as active when the first episode of that ending chapter lies on the
    // player's current route.
    auto const lineIsActive = [&data](UIChapterEndingSelectSlot const& slot) {
        return data.IsIncludeCurrentRoute(TableManager::GetChapterFirstEpisodeIndex(slot.ChapterIndex()));
    };
    // The ending slots are built once and kept while the screen lives. Later calls only refresh
    // the locks and redraw the lines, since the route may have changed; popping again here would
    // double the branches.
    if (!m_ListOfChapterEndingSelectSlot.empty()) {
        for (auto const& ref : m_ListOfChapterEndingSelectSlot) {
            UIChapterEndingSelectSlot* slot = ref.Get();
            if (!slot)
                continue;
            slot->UpdatePossibleEnter();
            if (UIChapterLine* line = slot->GetLine())
                DrawEndingLine(*line, *slot, lineIsActive(*slot));
        }
        return;
    }
    auto& pool = Varnock::PoolManager::Instance();
    for (ChapterSeqData const& row : TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING)) {
        UIChapterEndingSelectSlot* slot = pool.Pop<UIChapterEndingSelectSlot>(&slotParent->GetTransform());
        if (!slot) {
            engine::Log::Warning("The ending slot '", Constants::kPREFAB_CHAPTER_UI_CHAPTER_ENDING_SELECT_SLOT, "' could not be made");
            continue;
        }
        slot->UpdateUI(row);
        m_ListOfChapterEndingSelectSlot.emplace_back(slot);
    }
    // Each line ends at its slot's anchored position, which the layout sets. All slots are
    // therefore added and laid out before the first line is drawn.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*slotParent);
    for (auto const& ref : m_ListOfChapterEndingSelectSlot) {
        UIChapterEndingSelectSlot* slot = ref.Get();
        UIChapterLine* line = slot ? pool.Pop<UIChapterLine>(&lineParent->GetTransform()) : nullptr;
        if (!line)
            continue;
        DrawEndingLine(*line, *slot, lineIsActive(*slot));
        line->Show();
        // The slot keeps its line, so that the refresh above can find it and both leave together.
        // A slot that got no line is simply skipped there.
        slot->SetLine(line);
    }
}

void UIChapterSelect::DrawEndingLine(UIChapterLine& line, UIChapterEndingSelectSlot const& slot, bool isActive)
{
    // A line draws from its own origin, so it stands on the common start point; the line parent sits on the
    // corner the slots' layout counts from.
    if (engine::RectTransform* rect = line.CacheRectTransform())
        rect->SetAnchoredPosition(kPOS_LINE_START);
    engine::RectTransform const* slotRect = slot.CacheRectTransform();
    // Without a slot rectangle the end falls on the start point, giving a line of no length.
    line.UpdateUI(kPOS_LINE_START, slotRect ? slotRect->AnchoredPosition() : kPOS_LINE_START, isActive);
}

// Takes the slot's distance from the content's origin, less half a screen to centre it, as a share
// of the content's width. With a width of 4000, a screen of 1920 and a slot at x 1960 this gives
// (1960 - 960) / 4000 = 0.25. A slot at x 500 gives a negative value, clamped to 0. A missing or
// empty content gives 0 before the division.
float UIChapterSelect::CalculateHorizontalNormalizedPosition(engine::RectTransform const& slot) const
{
    engine::RectTransform const* content = m_RectTransformOfContent.Get();
    float const width = content ? content->SizeDelta().x : 0;
    if (width <= 0)
        return 0;
    float const screen = Varnock::GameManager::Instance().GameScreenSize.x;
    return std::clamp((std::abs(slot.AnchoredPosition().x) - screen / 2) / width, 0.0f, 1.0f);
}

UIChapterSelectSlot* UIChapterSelect::GetChapterSlot(int chapterIndex) const
{
    // Only rows of type CHAPTER have slots in this list, so an ending chapter finds nothing, as
    // does a chapter whose slot could not be made. Callers must expect null.
    for (auto const& ref : m_ListOfChapterSelectSlot)
        if (UIChapterSelectSlot* slot = ref.Get(); slot && slot->Chapter() == chapterIndex)
            return slot;
    return nullptr;
}

void UIChapterSelect::UpdateScrollRectPosition()
{
    engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (!scroll)
        return;
    // The end of the strip is the fallback; the lines below replace it when the current chapter
    // has a slot. Both are jumps, unlike the tweened overload for an entered slot.
    scroll->SetHorizontalNormalizedPosition(1);
    // A current episode in an ending chapter leaves the strip at its end, where the branches are.
    UIChapterSelectSlot* slot = GetChapterSlot(TableManager::Instance().GetChapterDataByCurrentEpisodeIndex().INDEX);
    if (slot && slot->CacheRectTransform())
        scroll->SetHorizontalNormalizedPosition(CalculateHorizontalNormalizedPosition(*slot->CacheRectTransform()));
}

void UIChapterSelect::UpdateScrollRectPosition(UIChapterSelectSlot& slot)
{
    engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (!scroll || !slot.CacheRectTransform())
        return;
    // Two sequences would write the same scroll position, so the running one is stopped before the
    // next begins.
    if (m_ScrollSequence)
        m_ScrollSequence->Kill();
    auto move = engine::DOHorizontalNormalizedPos(*scroll, CalculateHorizontalNormalizedPosition(*slot.CacheRectTransform()), kSLOT_MOVE_DURATION);
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    sequence->Append(move);
    m_ScrollSequence = std::move(sequence);
}

void UIChapterSelect::UpdateBG(int charIndex)
{
    engine::Image* bg = m_ImageOfBG.Get();
    if (!bg)
        return;
    // The fade under way must stop first, or it would go on writing the alpha that the new fade
    // sets.
    if (m_BGTween)
        m_BGTween->Kill();
    // Zero means no picture, so callers pass the chapter plus one: chapter 3 arrives as 4 and
    // shows thumbnail 3. On hiding, the sprite stays in place and only its alpha goes to 0.
    if (charIndex == 0) {
        m_BGTween = engine::DOFade(*bg, 0, kBG_HIDE_DURATION);
        return;
    }
    SpriteManager::Instance().UpdateChapterSelectThumbnail(*bg, charIndex - 1);
    // The new picture starts from transparent, even when the last one was still partly visible.
    bg->SetAlpha(0);
    auto fade = engine::DOFade(*bg, 1, m_ShowBGTweenDuration);
    fade->SetEase(m_ShowBGTweenEaseMode);
    m_BGTween = std::move(fade);
}

void UIChapterSelect::ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj)
{
    // Messages of another enum type convert to nothing and are ignored here.
    auto const notice = message.As<kNOTIFY>();
    if (!notice)
        return;
    switch (*notice) {
    case kNOTIFY::ENTER_SLOT:
        // The cast yields null for a null sender or one of another type, and the notice then has
        // no effect.
        if (auto* slot = dynamic_cast<UIChapterSelectSlot*>(obj)) {
            UpdateBG(slot->Chapter() + 1);
            UpdateScrollRectPosition(*slot);
        }
        break;
    case kNOTIFY::EXIT_SLOT:
        UpdateBG(0);
        break;
    case kNOTIFY::ENTER_ENDING_SLOT:
        // A scroll still moving towards a chapter slot would pull the strip away from the end set
        // below.
        if (m_ScrollSequence)
            m_ScrollSequence->Kill();
        if (engine::ScrollRect* scroll = m_ScrollRect.Get())
            scroll->SetHorizontalNormalizedPosition(1);
        break;
    }
}

void UIChapterSelect::UpdateLanguage()
{
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (UIChapterSelectSlot* s = slot.Get())
            s->UpdateText();
    for (auto const& slot : m_ListOfChapterEndingSelectSlot)
        if (UIChapterEndingSelectSlot* s = slot.Get())
            s->UpdateText();
}

void UIChapterSelect::KillTweens()
{
    // The member is emptied before Kill runs, so a second call finds nothing left to stop.
    if (m_BGTween)
        std::exchange(m_BGTween, nullptr)->Kill();
    if (m_ScrollSequence)
        std::exchange(m_ScrollSequence, nullptr)->Kill();
}

void UIChapterSelect::ReleaseSlots()
{
    // This can run twice, from OnEscapeEvent and then from DisposeObject; exchanging the flag
    // makes the unsubscribing happen once.
    if (std::exchange(m_IsSubscribedLanguage, false))
        UISetting::OnChangedLanguageEvent().Remove(this, &UIChapterSelect::UpdateLanguage);
    KillTweens();
    // The ending slots hand their lines back with themselves.
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterSelectSlot);
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterEndingSelectSlot);
}

void UIChapterSelect::OnEscapeEvent()
{
    // A second press while closing does nothing. The flag is set before anything is released, so
    // Show already returns early from here on.
    if (std::exchange(m_IsClosing, true))
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    // The slots are children of this screen's transforms, so they go back to their pools before
    // the screen is destroyed.
    ReleaseSlots();
    UIInstanceManager::Instance().Destroy<UIChapterSelect>();
}

void UIChapterSelect::DisposeObject()
{
    // A restart destroys the screen without its back way; the language event must not keep it.
    m_IsClosing = true;
    ReleaseSlots();
    SUI::DisposeObject();
}
