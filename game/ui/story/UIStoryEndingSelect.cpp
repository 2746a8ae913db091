/*
 * Offers the ending routes and carries out the choice. Initialization creates the button pool that
 * UpdateUI draws from; UpdateUI matches the configured characters against the ending chapters and
 * gives each button a callback into OnTouchSlot. A choice records the progress first, then exits
 * the episode, closes the chapter map if needed and shows a toast. Buttons are borrowed:
 * ClearSlots returns them both before a refill and on Reset.
 */
#include "game/ui/story/UIStoryEndingSelect.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStoryMenuPopup.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Log.h"
#include "engine/text/TextFormat.h"

#include <algorithm>
#include <string>
#include <utility>

void UIStoryEndingSelect::Initialization()
{
    UIStoryBaseObject::Initialization();
    // Has to run before UpdateUI, which pops its buttons from this pool.
    Varnock::PoolManager::Instance().Create<UIStoryEndingSelectSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_ENDING_SELECT_SLOT), kSLOT_POOL_COUNT);
}

void UIStoryEndingSelect::UpdateUI()
{
    Varnock::SoundManager::Instance().PlayBGM(kBGM::ENDING_SELECT);
    if (Varnock::TweenAnimSeq* entrance = m_TweenAnimSeq.Get())
        entrance->Show();
    // A second opening without a reset in between must not stack a second set of buttons.
    ClearSlots();
    auto const endings = TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING);
    auto& pool = Varnock::PoolManager::Instance();
    // Without a bound grid the buttons go directly under this object.
    engine::Transform* grid = m_TransOfGrid.Get() ? m_TransOfGrid.Get() : &CacheTransform();
    for (ButtonTextProperty const& property : m_ListOfSelectButtonProperty) {
        // The chapter belongs to the character named in its entry condition; if several name the
        // same one, the first is taken.
        auto const ending = std::find_if(endings.begin(), endings.end(),
            [&](ChapterSeqData const& chapter) { return chapter.IF.CHAR_CODE == static_cast<int>(property.Character); });
        // A character without an ending chapter gets no button, and the next one takes its place
        // in the grid.
        if (ending == endings.end())
            continue;
        UIStoryEndingSelectSlot* slot = pool.Pop<UIStoryEndingSelectSlot>(grid);
        if (!slot) {
            engine::Log::Warning("The ending button '", Constants::kPREFAB_STORY_UI_STORY_ENDING_SELECT_SLOT, "' could not be made");
            continue;
        }
        // The callback captures this object, which is why the buttons must go back through
        // ClearSlots: their dispose drops it.
        slot->UpdateUI(*ending, property, [this](int chapterIndex) { OnTouchSlot(chapterIndex); });
        m_ListOfEndingSelectSlot.emplace_back(slot);
    }
    Show();
}

void UIStoryEndingSelect::OnTouchSlot(int chapterIndex)
{
    // An index of 0 means that the chapter has no first episode.
    int const first = TableManager::GetChapterFirstEpisodeIndex(chapterIndex);
    if (first == 0) {
        // Entering node 0 would put the empty node on the route as the current episode.
        engine::Log::Error("Ending chapter ", chapterIndex, " has no first episode; the choice is ignored");
        return;
    }
    DataManager& data = DataManager::Instance();
    // All progress is written before the story is left. The chapter is opened, the current node is
    // recorded as cleared with the ending's first episode as its successor, and that episode is
    // then entered.
    data.SetChapterPossibleEnter(chapterIndex);
    data.SetClearStory(StoryDataManager::Instance().CurrentData()->INDEX, first);
    data.SetEnterStory(first, DataManager::kSTORY_ENTER_TYPE::Auto);
    // Ends the selection music that UpdateUI started.
    Varnock::SoundManager::Instance().StopBGM();
    // Leaving may hand the touched button back to the pool. The rest of this method relies only on
    // chapterIndex, which was passed by value, and on the managers.
    OnEscapeEvent();
    // The ending is entered from the selection's branch, not from the map of the chapter that led to it.
    if (data.IsPossibleChapter(chapterIndex))
        if (UIChapterMap* map = UIInstanceManager::Instance().GetObject<UIChapterMap>())
            map->OnEscapeEvent();
    // The story closes without playing anything: say where the chosen route is waiting.
    if (UIToastCanvas* toasts = UIToastCanvas::Instance()) {
        Varnock::TextManager& texts = Varnock::TextManager::Instance();
        // The chapter's title fills the {0} of the route text.
        std::string const title = texts.GetBundleText(TableManager::Instance().GetChapterSeqData(chapterIndex).TITLE_STRING);
        toasts->ShowToast(kROUTE_TOAST_SECONDS, engine::TextFormat::Format(texts.GetBundleText(kTEXT_ROUTE_OPEN), title));
    }
}

void UIStoryEndingSelect::OnTouchBack()
{
    // Goes through the menu's own hot-key action and not through OnEscapeEvent, which would exit
    // the episode at once. Without a menu object the touch does nothing.
    if (auto* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>())
        menu->EscapeHotKeyAction();
}

void UIStoryEndingSelect::OnEscapeEvent()
{
    // The base handles the escape before the episode is exited.
    UIStoryBaseObject::OnEscapeEvent();
    StoryManager::Instance().ExitEpisode();
}

void UIStoryEndingSelect::ClearSlots()
{
    // Each button's dispose hands it back to the pool.
    auto const slots = std::exchange(m_ListOfEndingSelectSlot, {});
    // The loop runs over the list taken out of the member, so a dispose that led back here would
    // find it empty and return no button twice.
    for (auto const& slot : slots)
        if (slot)
            slot->DisposeObject();
}

void UIStoryEndingSelect::Reset()
{
    // The buttons go back to the pool before the base class resets.
    ClearSlots();
    UIStoryBaseObject::Reset();
}
