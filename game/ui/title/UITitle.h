#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <functional>
#include <vector>

// The first screen of every run and of every restart: plays the splash logos one after another, tells the
// start-up when they are over, and, when the start-up moves it on, hands over to the lobby and closes.
class UITitle : public Varnock::SUI {
public:
    enum class kSTATE { Splash = 0, Lobby = 1 };

    // A part of the screen that is shown in one state only.
    struct StateObject {
        kSTATE state { kSTATE::Splash };
        engine::Ref<engine::SceneObject> rootObject;

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("state", &StateObject::state);
            type.Field("rootObject", &StateObject::rootObject);
        }
    };

    struct LogoProperty {
        // The member's name is also the name of the splash sprite.
        enum class kLOGO { Logo_Varnock = 0, Logo_Q5 = 1 };

        kLOGO logo { kLOGO::Logo_Varnock };
        // Multiplies the sprite's native size.
        float sizeRate { 1 };

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("logo", &LogoProperty::logo);
            type.Field("sizeRate", &LogoProperty::sizeRate);
        }
    };

    // One logo fades in, holds and fades out in these times (seconds).
    static constexpr float kFADE_SECONDS = 0.8f;
    static constexpr float kHOLD_SECONDS = 0.8f;

    void Initialization() override;
    void OnEscapeEvent() override;

    bool IsFinishSplash() const { return m_IsFinishSplash; }
    // The next state (wrapping to the first), then the screen follows it.
    void MoveNext();
    void OnTouchStart();
    void ShowLobby() { OnTouchStart(); }

    using SUI::UpdateUI;
    void UpdateUI();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ListOfStateObject", &UITitle::m_ListOfStateObject);
        type.Field("m_ListOfSplashLogo", &UITitle::m_ListOfSplashLogo);
        type.Field("m_ImageOfIcon", &UITitle::m_ImageOfIcon);
    }

private:
    void UpdateSplash();
    void ShowSplash(std::function<void()> callback);

    std::vector<StateObject> m_ListOfStateObject;
    kSTATE m_CurrentState { kSTATE::Splash };
    std::vector<LogoProperty> m_ListOfSplashLogo;
    engine::Ref<engine::Image> m_ImageOfIcon;
    int m_NumOfLogo { 0 };
    bool m_IsFinishSplash { false };
};

constexpr auto EnumNameTable(UITitle::kSTATE)
{
    using E = UITitle::kSTATE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Splash, "Splash" }, { E::Lobby, "Lobby" } });
}

constexpr auto EnumNameTable(UITitle::LogoProperty::kLOGO)
{
    using E = UITitle::LogoProperty::kLOGO;
    return std::to_array<engine::EnumEntry<E>>({ { E::Logo_Varnock, "Logo_Varnock" }, { E::Logo_Q5, "Logo_Q5" } });
}
