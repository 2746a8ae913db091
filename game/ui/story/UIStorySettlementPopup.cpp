/*
 * Plays the chapter results and then sends the player on to the next chapter or back out of the
 * story. UpdateUI works out the favor before and after the chapter, fills a pooled row per
 * character and starts a routine; from there each row's callback starts the next, then the main
 * gauge, and OnFinishProduction ends the run. m_IsPlayProduction and m_IsLeaving decide whether a
 * press skips, leaves or does nothing. Going on hands over to video events, and the popup closes
 * once the next clip has started or failed.
 */
#include "game/ui/story/UIStorySettlementPopup.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/StoryNodes.h"
#include "game/services/EventManager.h"
#include "game/manager/TableManager.h"
#include "game/story/FinishChapterLastVideo.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStorySettlementCharacterSlot.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using kCONDITION = IStoryServices::kCONDITION;

// The story's last-episode finish, which knows the next chapter and records the clear.
FinishChapterLastVideo* ChapterLastFinish()
{
    // The cast gives null if the strategy is of another type; confirm then does nothing, while
    // back still leaves.
    return dynamic_cast<FinishChapterLastVideo*>(
        &StoryDataManager::Instance().GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE::ChapterFinish));
}

}

void UIStorySettlementPopup::Initialization()
{
    SUI::Initialization();
    auto& pool = Varnock::PoolManager::Instance();
    // The pool outlives a single popup, so it is created only if no earlier popup has done so.
    if (!pool.HasKey<UIStorySettlementCharacterSlot>())
        pool.Create<UIStorySettlementCharacterSlot>(std::string(Constants::kPREFAB_STORY_UI_STROY_SETTLEMENT_SLOT), 1);
}

int UIStorySettlementPopup::GetTotalAffection(std::vector<RewardData> const& list)
{
    int total = 0;
    for (RewardData const& reward : list)
        total += reward.QTY;
    return total;
}

// A character without an entry counts as 0. With several entries only the first is used, whereas
// GetTotalAffection adds them all.
int UIStorySettlementPopup::GetCharacterAffection(std::vector<RewardData> const& list, int charCode)
{
    auto const it = std::ranges::find(list, charCode, &RewardData::CHAR_CODE);
    return it == list.end() ? 0 : it->QTY;
}

float UIStorySettlementPopup::GetLimitRate(int limit, int maxCount)
{
    if (maxCount <= 0)
        return limit > 0 ? 1.f : 0.f;
    // The cast comes before the division because integers would give 0 for a requirement below the
    // maximum. 30 of 120 gives 0.25, and 150 of 120 is clamped to 1.
    return std::clamp(static_cast<float>(limit) / static_cast<float>(maxCount), 0.f, 1.f);
}

void UIStorySettlementPopup::UpdateLimitPointUI(float rate)
{
    engine::RectTransform* point = m_RectTransformOfPoint.Get();
    Varnock::GaugeBehaviour* gauge = m_GaugeOfMain.Get();
    if (!point || !gauge || !gauge->GetRectTransform())
        return;
    point->SetAnchoredPosition({ gauge->GetRectTransform()->GetRect().width * rate, 0 });
}

bool UIStorySettlementPopup::HasNextChapter() const
{
    int const next = m_ChapterSeqData.INDEX + 1;
    // The index asked for may lie past the last chapter, so the row counts only if it carries that
    // same index; a first episode of 0 means there is none to enter.
    return TableManager::Instance().GetChapterSeqData(next).INDEX == next && TableManager::GetChapterFirstEpisodeIndex(next) != 0;
}

void UIStorySettlementPopup::UpdateUI(ChapterSeqData const& chapterData)
{
    m_ChapterSeqData = chapterData;
    DataManager& data = DataManager::Instance();
    m_RewardDataOfTotal = data.GetRouteFavor();
    // The gauges start from the favor the route had when the chapter began, so a chapter that cost favor
    // shows the fall; the chapter's own favor is floored at zero and cannot tell it.
    std::vector<int> before;
    if (UserData const* user = data.GetUserData()) {
        auto const& route = user->STORY_DATA.CURRENT_ROUTE;
        // Only the episodes ahead of the chapter's first one are kept: with route 11, 12, 21, 22
        // and first episode 21, before becomes 11, 12. If that episode is not on the route, before
        // stays empty.
        auto const first = std::ranges::find(route, TableManager::GetChapterFirstEpisodeIndex(chapterData.INDEX));
        if (first != route.end())
            before.assign(route.begin(), first);
    }
    m_RewardDataOfBefore = data.GetFavorRewardData(before);
    int const totalBefore = GetTotalAffection(m_RewardDataOfBefore);

    // Without a next chapter the limit is 0, which a total of 0 already meets, so confirm and back
    // also ask HasNextChapter.
    m_Limit = HasNextChapter() ? TableManager::Instance().GetChapterSeqData(chapterData.INDEX + 1).IF.QTY : 0;

    // A table maximum of 0 counts as not given, and the chapter data works one out instead.
    int const max = chapterData.MAX_AFFECTION != 0 ? chapterData.MAX_AFFECTION : chapterData.GetAffectionMax();

    auto& pool = Varnock::PoolManager::Instance();
    for (AffectionData const& affection : chapterData.AFFECTION) {
        auto* slot = pool.Pop<UIStorySettlementCharacterSlot>(m_TransOfCharacterGrid.Get() ? m_TransOfCharacterGrid.Get() : &CacheTransform());
        if (!slot)
            continue;
        m_ListOfSettlementSlot.emplace_back(*slot);
        slot->UpateUI(GetCharacterAffection(m_RewardDataOfBefore, affection.CHAR), affection);
    }

    if (Varnock::GaugeBehaviour* main = m_GaugeOfMain.Get())
        main->Initialization(totalBefore, max);
    UpdateLimitPointUI(GetLimitRate(m_Limit, max));

    if (engine::SceneObject* button = m_ObjectOfContinueButton.Get())
        button->SetActive(true);
    if (engine::HorizontalLayoutGroup* row = m_LayoutGroup.Get()) {
        engine::Padding padding = row->GetPadding();
        padding.left = 0;
        row->SetPadding(padding);
    }

    Show();
    // From here until OnFinishProduction, confirm and back can only skip, and OnEscapeEvent does
    // nothing.
    m_IsPlayProduction = true;
    m_RoutineOfProduction = StartRoutine(PlayProduction());
    EventManager::Instance().ChapterClear(&chapterData);
}

void UIStorySettlementPopup::Show()
{
    SUI::Show();
    Varnock::SoundManager::Instance().CheckPlayBGM(kBGM::INTRO);
    for (auto const& ref : m_Animations)
        if (Varnock::TweenAnimationArray* animation = ref.Get())
            animation->CreateAndPlay();
}

engine::Routine UIStorySettlementPopup::PlayProduction()
{
    // No sequence exists during this wait, so a skip has no effect until the first row has
    // started.
    co_await engine::WaitSeconds { m_TweenEnd };
    PlaySlot(0);
}

// Each call starts one row, whose callback calls again with index + 1. Rows that are gone are
// passed over, and an index past the end, which is 0 when there are no rows, leads to the main
// gauge.
void UIStorySettlementPopup::PlaySlot(std::size_t index)
{
    if (index >= m_ListOfSettlementSlot.size()) {
        PlayMainGauge();
        return;
    }
    UIStorySettlementCharacterSlot* slot = m_ListOfSettlementSlot[index].Get();
    if (!slot) {
        PlaySlot(index + 1);
        return;
    }
    engine::Ref<UIStorySettlementPopup> self(this);
    // The target is the favor of the whole route, so a character who had 10 before the chapter and
    // has 7 now shows a fall.
    int const next = GetCharacterAffection(m_RewardDataOfTotal, slot->CharCode());
    m_SequenceOfDirection = slot->ShowGauge(next, [self, index] {
        UIStorySettlementPopup* popup = self.Get();
        if (!popup)
            return;
        // The member is emptied before the next row stores its own sequence there.
        if (engine::SequencePtr done = std::exchange(popup->m_SequenceOfDirection, nullptr))
            done->Kill();
        popup->PlaySlot(index + 1);
    });
}

void UIStorySettlementPopup::PlayMainGauge()
{
    Varnock::GaugeBehaviour* main = m_GaugeOfMain.Get();
    if (!main) {
        OnFinishProduction();
        return;
    }
    engine::Ref<UIStorySettlementPopup> self(this);
    Varnock::GaugeBehaviour::kSTATE state {};
    // Nothing from this call goes into m_SequenceOfDirection, which is null by now, so a skip does
    // nothing while the main gauge runs.
    main->ShowGauge(TotalCount(), [self] {
        if (UIStorySettlementPopup* popup = self.Get())
            popup->OnFinishProduction();
    }, state);
}

void UIStorySettlementPopup::OnFinishProduction()
{
    DataManager::Instance().CheckEpilougePopup();
    StoryManager::Instance().Services().CheckAchievements(
        { kCONDITION::ClearEpisode, kCONDITION::ClearChapter, kCONDITION::CharacterFavor, kCONDITION::EndingAllClear, kCONDITION::StoryAllClear });
    // Cleared after the checks above; from here on confirm and back take effect and the popup can
    // close.
    m_IsPlayProduction = false;
}

void UIStorySettlementPopup::OnSkipDirection()
{
    if (!GetSceneObject().ActiveInHierarchy() || !m_SequenceOfDirection)
        return;
    // Completing runs the row's end, which moves on to the next row (or the main gauge).
    engine::SequencePtr const running = m_SequenceOfDirection;
    // The local copy keeps the sequence alive, because the row's callback empties
    // m_SequenceOfDirection while Complete is still running. On return the member may already hold
    // the next row's sequence, so one press skips one row.
    running->Complete(true);
}

void UIStorySettlementPopup::Update()
{
    if (!engine::Input::GetBackKeyDown() || m_IsLeaving)
        return;
    // The story keeps the back key from the screen stack, so the popup reads it itself: it hurries the
    // gauges along where the template asks for that, and once they are done it is the back button.
    if (m_IsPlayProduction) {
        if (m_IsSubscribeEvent)
            OnSkipDirection();
        return;
    }
    OnTouchBack();
}

void UIStorySettlementPopup::ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj)
{
    SUI::ReceiveObject(message, obj);
    auto const notice = message.As<kNOTIFY>();
    if (!notice || !obj)
        return;
    UIParticleEffect* particle = (*notice == kNOTIFY::PlayFavorUp ? m_ParticleFavorUp : m_ParticleFavorDown).Get();
    if (!particle)
        return;
    particle->CacheTransform().SetWorldPosition(obj->CacheTransform().WorldPosition());
    particle->Play();
}

void UIStorySettlementPopup::OnTouchConfirm()
{
    if (m_IsLeaving)
        return;
    if (m_IsPlayProduction) {
        OnSkipDirection();
        return;
    }
    // Reaching the limit exactly is enough: with a limit of 30, a total of 30 goes on and 29
    // stays.
    if (TotalCount() < m_Limit || !HasNextChapter())
        return;
    FinishChapterLastVideo* finish = ChapterLastFinish();
    if (!finish)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CONFIRM, 1);
    m_IsLeaving = true;
    DataManager::Instance().SetChapterPossibleEnter(m_ChapterSeqData.INDEX + 1);
    finish->CheckClearChapterAndUpdateData();

    TableManager& tables = TableManager::Instance();
    // Read only after the clear has been recorded, since both lookups go by the current episode
    // and their results are played as the next chapter.
    int const episode = tables.GetChapterIndividualSeqDataByCurrentEpisodeIndex().INDEX;
    int const chapter = tables.GetChapterDataByCurrentEpisodeIndex().INDEX;
    // Cleared before the call and set by PlayNextChapter, so the check after the call can tell
    // whether the continuation has run by then.
    m_IsNextChapterReady = false;
    engine::Ref<UIStorySettlementPopup> self(this);
    ChapterEntryFlow::DownloadVideoBundle(chapter, [self, episode, chapter] {
        if (UIStorySettlementPopup* popup = self.Get())
            popup->PlayNextChapter(episode, chapter);
    });
    // A group that failed or was declined leaves the popup as it was, so the player can still go back.
    if (!m_IsNextChapterReady)
        m_IsLeaving = false;
}

void UIStorySettlementPopup::PlayNextChapter(int episode, int chapter)
{
    m_IsNextChapterReady = true;
    // The popup stays over the cleared picture until the next chapter's first clip starts.
    VideoPlayerManager::OnStartHandler().AddUnique(this, &UIStorySettlementPopup::OnPreStart);
    // Both handlers are in place before PlayEpisode, so that the start or failure of its first
    // clip finds them.
    VideoPlayerManager::OnFailedHandler().AddUnique(this, &UIStorySettlementPopup::OnNextChapterFailed);
    m_IsSubscribedToVideo = true;
    StoryManager& director = StoryManager::Instance();
    // Set before the start: a next chapter that leaves at once still brings its map back.
    director.SetFinishAction([] {
        UIInstanceManager& screens = UIInstanceManager::Instance();
        screens.Notify<UIChapterMap>(UIChapterMap::kNOTIFY::UpdateMap);
        screens.Show<UIChapterMap>();
    });
    director.PlayEpisode(StoryNodes::Get(episode), chapter);
}

void UIStorySettlementPopup::OnPreStart(engine::VideoPlayer&)
{
    // Comes first so that later clips of the new chapter do not lead back here.
    Unsubscribe();
    OnEscapeEvent();
    UIInstanceManager::Instance().Hide<UIChapterMap>();
}

void UIStorySettlementPopup::OnNextChapterFailed(VideoPlayerManager::VideoFailure const&)
{
    // The story is left over the failed clip; the results must not stay behind it.
    Unsubscribe();
    OnEscapeEvent();
}

void UIStorySettlementPopup::Unsubscribe()
{
    // The exchange makes a second call harmless: closing unsubscribes, and OnDestroy does so
    // again.
    if (!std::exchange(m_IsSubscribedToVideo, false))
        return;
    VideoPlayerManager::OnStartHandler().Remove(this, &UIStorySettlementPopup::OnPreStart);
    VideoPlayerManager::OnFailedHandler().Remove(this, &UIStorySettlementPopup::OnNextChapterFailed);
}

void UIStorySettlementPopup::OnTouchBack()
{
    if (m_IsLeaving)
        return;
    if (m_IsPlayProduction) {
        OnSkipDirection();
        return;
    }
    FinishChapterLastVideo* finish = ChapterLastFinish();
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    m_IsLeaving = true;
    // Back leaves whether or not the limit is reached; the limit only decides if the next chapter
    // is opened.
    if (HasNextChapter() && TotalCount() >= m_Limit)
        DataManager::Instance().SetChapterPossibleEnter(m_ChapterSeqData.INDEX + 1);
    if (finish)
        finish->CheckClearChapterAndUpdateData();
    StoryManager::Instance().ExitEpisode();
    // The chapter just opened is entered from the selection, not from the map of the one cleared.
    if (DataManager::Instance().IsPossibleChapter(m_ChapterSeqData.INDEX + 1))
        if (UIChapterMap* map = UIInstanceManager::Instance().GetObject<UIChapterMap>())
            map->OnEscapeEvent();
    OnEscapeEvent();
}

void UIStorySettlementPopup::OnEscapeEvent()
{
    if (m_IsPlayProduction)
        return;
    // The rows were taken from the pool and placed under this popup, so they are handed over
    // before it is destroyed.
    Varnock::GameManager::DisposeObjectList(&m_ListOfSettlementSlot);
    UIInstanceManager::Instance().Destroy<UIStorySettlementPopup>();
}

void UIStorySettlementPopup::OnDestroy()
{
    Unsubscribe();
    if (m_SequenceOfDirection)
        std::exchange(m_SequenceOfDirection, nullptr)->Kill();
    SUI::OnDestroy();
}
