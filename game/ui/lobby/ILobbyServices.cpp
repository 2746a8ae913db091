#include "game/ui/lobby/ILobbyServices.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/manager/DataManager.h"
#include "game/ui/lobby/UILobby.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/task/MainThreadDispatcher.h"

namespace {

std::string LoginTypeName(ILobbyServices::kLOGIN_TYPE type)
{
    using E = ILobbyServices::kLOGIN_TYPE;
    switch (type) {
    case E::None: return "None";
    case E::Google: return "Google";
    case E::Guest: return "Guest";
    case E::Apple: return "Apple";
    case E::GameCenter: return "GameCenter";
    case E::PlayGames: return "PlayGames";
    }
    return std::to_string(static_cast<int>(type));
}

}

void ILobbyServices::AnswerSignIn(kLOGIN_TYPE type, bool isSuccess)
{
    // The answer belongs to the lobby that asked: after a restart the new lobby asks for its own.
    engine::Ref<UILobby> asking(UIInstanceManager::Instance().GetObject<UILobby>());
    engine::Runtime::Current().Dispatcher().Post([asking, type, isSuccess] {
        UILobby* lobby = asking.Get();
        if (!lobby || lobby->GetSceneObject().IsDestroyPending())
            return;
        if (isSuccess) {
            DataManager& data = DataManager::Instance();
            SettingData settings = data.GetSettingData();
            settings.LOGIN_TYPE = type;
            data.SetSettingData(settings);
        }
        lobby->Notify(isSuccess ? UILobby::kNOTIFY::SignInSuccess : UILobby::kNOTIFY::SignInFailure);
    });
}

void RecordingLobbyServices::ReqSignIn(kLOGIN_TYPE type)
{
    Note("SignIn " + LoginTypeName(type));
    AnswerSignIn(type, SignInResult(type));
}

bool RecordingLobbyServices::SignInResult(kLOGIN_TYPE)
{
    if (m_SignInResults.empty())
        return true;
    bool const success = m_SignInResults.front();
    m_SignInResults.pop_front();
    return success;
}

void RecordingLobbyServices::ShowInterstitial(std::function<void()> callback)
{
    Note("Interstitial");
    if (callback)
        callback();
}
