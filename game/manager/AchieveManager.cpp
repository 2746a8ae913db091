/*
 * Ties achievement checks to video playback: the start of a clip judges the favor goals, the last
 * finish judges the episode, chapter and whole-story goals. Both handlers end in
 * CheckAchievements, which first gathers the table rows newly reached, then records and announces
 * each one and pays their rewards together.
 */
#include "game/manager/AchieveManager.h"

#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"

#include "engine/text/TextFormat.h"

#include <algorithm>
#include <vector>

void AchieveManager::Initialization()
{
    VideoPlayerManager::OnLastFinishHandler().AddUnique(this, &AchieveManager::OnFinishVideo);
    VideoPlayerManager::OnStartHandler().AddUnique(this, &AchieveManager::OnStartVideo);
}

void AchieveManager::Unsubscribe()
{
    VideoPlayerManager::OnLastFinishHandler().Remove(this, &AchieveManager::OnFinishVideo);
    VideoPlayerManager::OnStartHandler().Remove(this, &AchieveManager::OnStartVideo);
}

void AchieveManager::DisposeObject()
{
    Unsubscribe();
    Varnock::SingletonGameObject<AchieveManager>::DisposeObject();
}

void AchieveManager::OnDestroy()
{
    // Handlers are also removed here, so an object destroyed without DisposeObject leaves none
    // registered.
    Unsubscribe();
}

void AchieveManager::OnFinishVideo(engine::VideoPlayer&)
{
    CheckAchievements({ kTYPE::ClearEpisode, kTYPE::ClearChapter, kTYPE::StoryAllClear });
}

void AchieveManager::OnStartVideo(engine::VideoPlayer&)
{
    CheckAchievements({ kTYPE::CharacterFavor });
}

void AchieveManager::CheckAchievements(std::span<kTYPE const> types)
{
    DataManager& data = DataManager::Instance();
    // Judged in full before anything is recorded, so the rows reached together are exactly those of this check.
    std::vector<AchieveData> reached;
    for (AchieveData const& row : TableManager::Instance().GetAchieveDatas()) {
        // The empty test must stay first, since front() on a row without conditions is undefined.
        if (row.IF.empty() || std::find(types.begin(), types.end(), row.IF.front().TYPE) == types.end())
            continue;
        if (row.IsAchieve() && !data.IsAchievement(row.INDEX))
            reached.push_back(row);
    }

    auto const& texts = Varnock::TextManager::Instance();
    int rewardSum = 0;
    for (AchieveData const& row : reached) {
        // Without a toast canvas only the message is lost; the row is still recorded and its
        // reward counted.
        if (UIToastCanvas* toasts = UIToastCanvas::Instance())
            toasts->ShowToast(kTOAST_DURATION, engine::TextFormat::Format(texts.GetBundleText(kTEXT_ACHIEVEMENT_TOAST), texts.GetBundleText(row.TITLE_INDEX)));
        data.SetAchievement(row.INDEX);
        rewardSum += row.REWARD;
    }
    // Rewards of 2 and 3 reached together become one grant of 5; a sum of 0 grants nothing.
    if (rewardSum != 0)
        data.AddItemQty(Constants::kITEM_VOTE, rewardSum);
}
