/*
 * Brings the game up from launch to the title screen, and tears it down and brings it up again on
 * a restart. Start runs Init, which sets up the managers in two batches a frame apart and then
 * asks for the backend check; its success leads to StartGame, whose title gets the remaining steps
 * from InitStartGame. ReStart disposes of the run's managers and re-enters at InitAfterManager,
 * without a second backend check. A developer build also runs a routine that watches typed
 * characters for cheat codes, with cheatInput holding the latest ones.
 */
#include "game/generic/Initialization.h"

#include "framework/manager/GameManager.h"
#include "framework/manager/MobileScreenManager.h"
#include "framework/network/BundleManager.h"
#include "framework/localization/LocalizedFontAsset.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/popup/PopupManager.h"
#include "framework/toast/UIToast.h"
#include "framework/text/TextManager.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/ui/UIOrderManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/util/UtilManager.h"
#include "game/constants/Constants.h"
#include "game/constants/DeveloperMode.h"
#include "framework/popup/PopupManager.h"
#include "framework/sound/SoundManager.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/ChatManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/network/BackendManager.h"
#include "game/network/NetworkManager.h"
#include "game/services/AdManager.h"
#include "game/services/AttributionManager.h"
#include "game/services/InitEngineServices.h"
#include "game/services/PrivacyManager.h"
#include "game/services/PushManager.h"
#include "game/services/RankingManager.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/ui/setting/UISetting.h"
#include "game/generic/BrightnessManager.h"
#include "game/ui/title/UITitle.h"

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/text/TextFormat.h"
#include "game/constants/Constants.h"

#include <array>

namespace {

// Handed to both CanvasManager and UIOrderManager, so the two work on the same set of canvases.
constexpr std::array kCanvasTags { kTAG::UICanvas, kTAG::FrontCanvas, kTAG::PopupCanvas, kTAG::ParticleCanvas };
// The canvases whose top screen receives the back key, in this order.
std::vector<kTAG> const kEscapeCanvasTags { kTAG::PopupCanvas, kTAG::FrontCanvas, kTAG::UICanvas };

}

void Initialization::Start()
{
    StartRoutine(Init());
    if (DeveloperMode const* developer = DeveloperMode::Instance(); developer && developer->IsDeveloperBuild())
        StartRoutine(CheckCheatMode());
}

// The backend check comes last because its failure popup needs the local texts and the popup
// manager that InitAfterManager sets up.
engine::Routine Initialization::Init()
{
    InitDefaultManager();
    co_await engine::NextFrame {};
    InitAfterManager();
    InitBackend();
}

// Called once, from Init. ReStart does not come back here, so a step that a restart has to repeat
// belongs in InitAfterManager or InitStartGame instead.
void Initialization::InitDefaultManager()
{
    Varnock::GameManager::Instance().Initialization(1920, 1080, engine::ScreenOrientation::LandscapeLeft);
    Trace("GameManager");
    Varnock::PoolManager::Instance().Initialization(kTAG::UICanvas);
    Trace("PoolManager");
    InitEngineServices::Instance().Initialization();
    Trace("InitEngineServices");
    PushManager::Instance().Initialization();
    Trace("PushManager");
    AdManager::Instance().Initialization();
    Trace("AdManager");
    AttributionManager::Instance().Initialization();
    Trace("AttributionManager");
    Varnock::CanvasManager::Instance().Initilaization(kCanvasTags);
    Trace("CanvasManager");
    UIOrderManager::Instance().Initilaization(kCanvasTags);
    Trace("UIOrderManager");
    UIInstanceManager::Instance().Initialization(kTAG::UICanvas, kEscapeCanvasTags);
    Trace("UIInstanceManager");
    PrivacyManager::Instance().Initialization();
    Trace("PrivacyManager");
    // Made a frame before its check, so that the check's hand-over runs in the frame it is asked in.
    BackendManager::Instance();
}

// Runs at the first start and again on every restart, right after the teardown. Whatever is needed
// before a title exists and does not survive that teardown has to be set up here.
void Initialization::InitAfterManager()
{
    Trace("AfterManagers");
    Varnock::MobileScreenManager::Instance().Initialization(Constants::kPREFAB_COMMON_UI_TOUCH_EFFECT);
    Trace("MobileScreenManager");
    Varnock::LocalizedFontAsset::Instance().Initialization();
    Trace("LocalizedFontAsset");
    auto& texts = Varnock::TextManager::Instance();
    texts.LoadLocalTextFile("Scripts/STRING_LOCAL", true, true);
    Trace("TextManager.LocalText");
    texts.LoadTextMaterialPresetCollection(Varnock::TextManager::kPATH_TEXT_MATERIAL_PRESET_COLLECTION);
    Trace("TextManager.MaterialPresets");
    BrightnessManager::Instance().Initialization();
    Trace("BrightnessManager");
    // ReStart clears the pools just before this method runs, so the toast pool is made anew each
    // time.
    Varnock::PoolManager::Instance().Create<Varnock::UIToast>(std::string(Constants::kPREFAB_COMMON_UI_TOAST), 1);
    Trace("PoolManager.UIToast");
    PopupManager::Instance().Initialization(kTAG::PopupCanvas, Constants::kPREFAB_COMMON_UI_POPUP, "CONFIRM", "CANCEL", "EXIT_POPUP");
    Trace("PopupManager");
}

void Initialization::InitBackend()
{
    Trace("Backend");
    // The answer may come after this object is gone. The callback therefore holds a Ref and looks
    // the object up again instead of using a captured this pointer.
    engine::Ref<Initialization> self(this);
    BackendManager::Instance().CheckAndFixDependenciesAsync([self](bool success) {
        Initialization* startup = self.Get();
        if (!startup)
            return;
        if (!success) {
            // The start-up goes no further: without the backend there is no sign-in and no content.
            startup->Trace("Backend.Failed");
            PopupManager::Instance().ShowLocalPopup(kTEXT_BACKEND_FAILED, kTEXT_BACKEND_FAILED_TITLE, true, {});
            return;
        }
        // The backend is initialized before NetworkManager is told to use its session, and both
        // come before the title, whose later steps may rely on them.
        BackendManager::Instance().Initialization();
        NetworkManager::Instance().UseBackendSession();
        startup->Trace("BackendManager");
        startup->StartGame(false);
    });
}

// Reached from the backend check at the first start and directly from ReStart. The routine is
// started only from the creation callback, because it needs the finished title to wait on.
void Initialization::StartGame(bool)
{
    Trace("StartGame");
    UIInstanceManager::Instance().Create<UITitle>([this](UITitle* title) { StartRoutine(InitStartGame(engine::Ref<UITitle>(title))); },
        Constants::kPREFAB_TITLE_UI_TITLE);
}

// Spreads the set-up over several frames, so that the title can keep drawing between the steps.
// After every wait it asks whether its title has been closed before it touches another manager.
engine::Routine Initialization::InitStartGame(engine::Ref<UITitle> title)
{
    // Each step belongs to one title: when a restart has closed it, the new title's steps take over.
    auto closed = [title] { return !title || title->GetSceneObject().IsDestroyPending(); };
    DataManager::Instance().Initialization();
    Trace("DataManager");
    AchieveManager::Instance().Initialization();
    Trace("AchieveManager");
    RankingManager::Instance().Initialization();
    Trace("RankingManager");
    co_await engine::NextFrame {};
    // A restart can happen while the routine is suspended. Going on after one would run these
    // steps a second time beside the routine of the new title.
    if (closed())
        co_return;

    VideoPlayerManager::Instance().Initialization();
    VideoPlayerManager::Instance().SetLoadingIndicator(&UINetworkProgress::SetLoading);
    Trace("VideoPlayerManager");
    StoryManager::Instance().Initialization();
    Trace("StoryManager");
    ChatManager::Instance().Initialization();
    Trace("ChatManager");
    co_await engine::NextFrame {};
    if (closed())
        co_return;

    Varnock::SoundManager* sound = &Varnock::SoundManager::Instance();
    sound->Initialization();
    sound->SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
    sound->SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
    sound->SetBGMRootPath("Sounds/BGM/");
    sound->SetEffectRootPath("Sounds/SFX/");
    // The lobby's music starts in the frame that makes the lobby, and its menu buttons sound when touched:
    // both decode on the thread pool while the logos play.
    sound->PreloadBGM(kBGM::INTRO);
    sound->PreloadEffect(kSFX::TAB);
    Trace("SoundManager");
    co_await engine::NextFrame {};
    if (closed())
        co_return;

    // Needs DataManager's initialization above; the settings are copied once, so all three volumes
    // come from the same state.
    SettingData const settings = DataManager::Instance().GetSettingData();
    sound->SetBGMVolume(settings.MAIN_VOLUMN);
    // The master volume scales the effects too: with an effect volume of 0.5 and a master volume
    // of 0.8, effects play at 0.4. Music and video take the master volume alone.
    sound->SetEffectVolume(settings.EFFECT_VOLUMN * settings.MAIN_VOLUMN);
    VideoPlayerManager::Instance().SetVideoSound(settings.MAIN_VOLUMN);
    Trace("Volumes");
    // closed() is tested first, both to end the wait when a restart takes the title away and to
    // keep IsFinishSplash from being called through an empty Ref.
    engine::WaitUntil const splashOver { [title, closed] { return closed() || title->IsFinishSplash(); } };
    co_await splashOver;
    if (closed())
        co_return;
    Trace("SplashFinished");

    // An open question (an unreadable save) holds the title until the player has answered it.
    engine::WaitWhile const popupOpen { [] { return PopupManager::Instance().IsActivePopup(); } };
    // This condition looks only at popups, not at the title, so the title has to be checked again
    // once the wait ends.
    co_await popupOpen;
    if (closed())
        co_return;

    Trace("TitleMoveNext");
    // The hand-over: from here the title itself leads the player on, and this routine is done.
    title->MoveNext();
}

// The teardown is passed to DestroyAll as a callback, so that the screens are dealt with before
// the managers they use are disposed of.
void Initialization::ReStart()
{
    Trace("ReStart");
    UIInstanceManager::Instance().DestroyAll([this] {
        UIOrderManager::Instance().DisposeObject();
        Trace("UIOrderManager.Dispose");
        Varnock::SoundManager::Instance().Clear();
        Trace("SoundManager.Clear");
        Varnock::PoolManager::Instance().Clear();
        Trace("PoolManager.Clear");
        // The next title checks the content again from nothing: no pack stays open from the last run.
        Varnock::BundleManager::Instance().DisposeObject();
        Trace("BundleManager.Dispose");
        AchieveManager::Instance().DisposeObject();
        Trace("AchieveManager.Dispose");
        SpriteManager::Instance().Clear();
        Trace("SpriteManager.Clear");
        Varnock::MobileScreenManager::Instance().DisposeObject();
        Trace("MobileScreenManager.Dispose");
        StoryManager::Instance().DisposeObject();
        Trace("StoryManager.Dispose");
        StoryDataManager::Instance().DisposeObject();
        Trace("StoryDataManager.Dispose");
        VideoPlayerManager::Instance().DisposeObject();
        Trace("VideoPlayerManager.Dispose");
        // Only the advertising goes: the attribution queue and the online services carry on.
        AdManager::Instance().DisposeObject();
        Trace("AdManager.Dispose");
        // Must follow the whole teardown: set up any earlier, the new toast pool would be emptied
        // by PoolManager's Clear, and the touch effect manager would be disposed of again.
        InitAfterManager();
        StartGame(false);
    });
}

// Runs for as long as its owner lets it, one pass a frame. Characters typed while the settings
// screen is not active are never looked at.
engine::Routine Initialization::CheckCheatMode()
{
    for (;;) {
        co_await engine::NextFrame {};
        if (!UIInstanceManager::Instance().IsActive<UISetting>())
            continue;
        // One frame can deliver several characters. They are fed in one by one, so a code is found
        // whether its characters arrive together or in separate frames.
        std::string const typed = engine::Input::InputString();
        for (char character : typed)
            OnCheatCharacter(character);
    }
}

void Initialization::OnCheatCharacter(char character)
{
    cheatInput.push_back(character);
    // Keeps a sliding window of the last two characters: after "a", "b", "c" it holds "bc". A code
    // therefore matches only if it is at most two characters long.
    if (cheatInput.size() > 2)
        cheatInput.erase(0, cheatInput.size() - 2);
    DeveloperMode const* developer = DeveloperMode::Instance();
    if (!developer)
        return;
    DeveloperKeyCodes const& codes = developer->KeyCodes();
    // The first match wins, so a speed code equal to one of the codes above it would never be
    // reached.
    if (cheatInput == codes.UpSpeed)
        CheatAction(DeveloperModeFlags::UpSpeed);
    else if (cheatInput == codes.ShowStoryOption)
        CheatAction(DeveloperModeFlags::ShowStoryOption);
    else if (cheatInput == codes.ShowStoryDebug)
        CheatAction(DeveloperModeFlags::ShowStoryDebug);
    else if (cheatInput == codes.WriteUserData)
        CheatAction(DeveloperModeFlags::WriteUserData);
    else if (cheatInput == codes.DeleteUserData)
        DeleteUserData();
    else
        for (std::size_t i = 0; i < codes.Speed.size(); ++i)
            if (cheatInput == codes.Speed[i])
                CheatSpeed(static_cast<int>(i) + 1);
}

// Typing the same code again switches the flag back off; the toast names the flag and says which
// way it went.
void Initialization::CheatAction(DeveloperModeFlags flag)
{
    DeveloperMode* developer = DeveloperMode::Instance();
    if (!developer)
        return;
    std::string const name(engine::EnumName(flag));
    if (developer->IsDevelopMode(flag)) {
        developer->RemoveDevelopMode(flag);
        ShowToast(name + " 해제");
    } else {
        developer->AddDevelopMode(flag);
        ShowToast(name + " 적용");
    }
    // Without this, a code of two equal characters would fire again on a third press: "aaa" would
    // switch the flag on and straight off.
    cheatInput.clear();
}

// The speed is the matched position in the code list plus one, so the first entry gives 1 and the
// third gives 3. It takes effect only while the UpSpeed flag is on.
void Initialization::CheatSpeed(int speed)
{
    DeveloperMode* developer = DeveloperMode::Instance();
    if (!developer || !developer->IsDevelopMode(DeveloperModeFlags::UpSpeed))
        return;
    developer->SetUpSpeed(speed);
    ShowToast(engine::TextFormat::Format("{0}배속 적용", speed));
}

void Initialization::DeleteUserData()
{
    ShowToast("5초후 유저데이터가 삭제됩니다. 원하시지 않는다면 지금 바로 게임을 꺼주세요");
    StartRoutine(RealDeleteUserData());
}

// The five seconds match the toast's warning; closing the game within them is how the player keeps
// the save. The removal comes before KillApp, since nothing after that call can be relied on to
// run.
engine::Routine Initialization::RealDeleteUserData()
{
    co_await engine::WaitSeconds { 5 };
    DataManager::Instance().RemoveUserData();
    Varnock::UtilManager::Instance().KillApp();
}

// With no toast canvas the message is dropped, while the action it reports still takes place.
void Initialization::ShowToast(std::string const& text)
{
    if (UIToastCanvas* toasts = UIToastCanvas::Instance())
        toasts->ShowToast(text);
}
