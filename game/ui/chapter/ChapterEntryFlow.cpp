/*
 * Takes the player from a chapter to its map through two waits: the chapter's video group in
 * UIBundle, then the map's atlases in SpriteManager. Each step runs as the callback of the one
 * before, so a declined or failed video download ends the chain before the strip is hidden. The
 * class keeps no state of its own; the chapter row travels by copy inside the callbacks.
 */
#include "game/ui/chapter/ChapterEntryFlow.h"

#include "game/constants/Constants.h"
#include "game/data/VideoClipNames.h"
#include "game/manager/SpriteManager.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"

#include "framework/ui/UIInstanceManager.h"

#include "engine/core/SceneObject.h"

std::string ChapterEntryFlow::VideoBundleName(int chapterIndex)
{
    return VideoClipNames::ChapterGroupName(chapterIndex);
}

void ChapterEntryFlow::DownloadVideoBundle(int chapterIndex, std::function<void()> onReady)
{
    UIBundle::OpenVideoBundle(VideoBundleName(chapterIndex), std::move(onReady));
}

void ChapterEntryFlow::Enter(ChapterSeqData const& chapter)
{
    // The map's sheets decode on the thread pool while the chapter's video group is checked; the map opens
    // once both are done, and not at all when the chapter select is gone or going by then (a restart).
    SpriteManager& sprites = SpriteManager::Instance();
    sprites.PreloadAtlases(UIChapterMap::kATLASES, nullptr);
    // The callbacks hold a Ref and look the screen up when they run, as it can be destroyed during
    // the waits.
    engine::Ref<UIChapterSelect> select(UIInstanceManager::Instance().GetObject<UIChapterSelect>());
    auto const alive = [select] {
        UIChapterSelect const* screen = select.Get();
        return screen && !screen->GetSceneObject().IsDestroyPending();
    };
    DownloadVideoBundle(chapter.INDEX, [chapter, alive] {
        if (!alive())
            return;
        // The first call only started the decoding, and the videos can be ready before it ends, so
        // the same atlases are asked for again with a callback. This wait can outlast the screen
        // too, hence the second check.
        SpriteManager::Instance().PreloadAtlases(UIChapterMap::kATLASES, [chapter, alive] {
            if (alive())
                OpenChapterMap(chapter);
        });
    });
}

void ChapterEntryFlow::OpenChapterMap(ChapterSeqData const& chapter)
{
    UIInstanceManager& screens = UIInstanceManager::Instance();
    screens.Create<UIChapterMap>(
        Constants::kPREFAB_CHAPTER_UI_CHAPTER_MAP,
        [chapter](UIChapterMap* map) {
            UIInstanceManager& instances = UIInstanceManager::Instance();
            // Hidden and not destroyed, so that the dispose callback below can bring the same
            // strip back.
            instances.Hide<UIChapterSelect>();
            map->UpdateUI(chapter);
            map->SetDisposeCallback([] { UIInstanceManager::Instance().Show<UIChapterSelect>(); });
            map->Show();
        },
        nullptr);
}

void ChapterEntryFlow::ReturnToChapterMap(ChapterSeqData const& chapter)
{
    UIInstanceManager& screens = UIInstanceManager::Instance();
    if (screens.IsCreated<UIChapterSelect>()) {
        OpenChapterMap(chapter);
        return;
    }
    engine::Ref<UILobby> lobby(screens.GetObject<UILobby>());
    if (UILobby* screen = lobby.Get())
        screen->Hide();
    screens.Create<UIChapterSelect>(
        Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT,
        [chapter, lobby](UIChapterSelect* select) {
            select->SetDisposeCallback([lobby] {
                if (UILobby* screen = lobby.Get())
                    screen->Show();
            });
            // The map is opened from the creation callback because OpenChapterMap hides the
            // selection, which must exist by then.
            OpenChapterMap(chapter);
        },
        nullptr);
}
