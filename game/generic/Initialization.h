#pragma once

#include "framework/object/SBehaviour.h"
#include "game/constants/DeveloperMode.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"

#include <functional>
#include <string>
#include <vector>

class UITitle;

// The start-up script of the game's scene: creates and initialises every manager in a fixed order, opens
// the title and rebuilds the game after a sign-out or an account drop.
class Initialization : public Varnock::SBehaviour {
public:
    // Key buffer of the developer key check (its last two characters).
    std::string cheatInput;

    // The local texts of the popup shown when the backend cannot be used.
    static constexpr int kTEXT_BACKEND_FAILED = 5507;
    static constexpr int kTEXT_BACKEND_FAILED_TITLE = 5508;

    void DisposeObject() override { }

    // Sign-out and account drop: every screen goes, the restartable managers are disposed, and the game
    // starts again from the title with the settings and the save read afresh.
    void ReStart();

    // What the start-up has done so far, one entry per manager step, for diagnostics and tests.
    std::vector<std::string> const& StartupTrace() const { return m_Trace; }

    void Start() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }

private:
    engine::Routine Init();
    void InitDefaultManager();
    void InitAfterManager();
    void InitBackend();
    void StartGame(bool isReStart);
    // Finishes the start-up in frame steps while the title's splash plays, then moves the title on.
    engine::Routine InitStartGame(engine::Ref<UITitle> title);
    void Trace(std::string step) { m_Trace.push_back(std::move(step)); }

    // The developer key check: two-character codes typed on the settings screen switch developer flags,
    // set the test playback speed or delete the save. It runs only in a developer build.
    engine::Routine CheckCheatMode();
    void OnCheatCharacter(char character);
    void CheatAction(DeveloperModeFlags flag);
    void CheatSpeed(int speed);
    void DeleteUserData();
    engine::Routine RealDeleteUserData();
    void ShowToast(std::string const& text);

    std::vector<std::string> m_Trace;
};
