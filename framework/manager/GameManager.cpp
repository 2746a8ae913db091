/*
 * Keeps the application's clocks and screen ratios and passes engine notices on to subscribers.
 * The event objects live in the current Runtime's Locals, not in the manager, so the static
 * accessors work without an instance. Update advances both clocks and handles the back key, and
 * the focus callback corrects one clock for time spent in the background.
 */
#include "framework/manager/GameManager.h"

#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace Varnock {

namespace {

struct GameManagerEvents {
    GameManager::OnApplicationFocusEventHandler focus;
    GameManager::OnChangeTopLayerHandler topLayer;
    GameManager::OnIgnoreHandler ignore;
    GameManager::OnApplicationQuitHandler quit;
};

GameManagerEvents& Events()
{
    return engine::Runtime::Current().Locals().Get<GameManagerEvents>();
}

}

GameManager::OnApplicationFocusEventHandler& GameManager::OnApplicationFocusEvent() { return Events().focus; }
GameManager::OnChangeTopLayerHandler& GameManager::OnChangeTopLayer() { return Events().topLayer; }
GameManager::OnIgnoreHandler& GameManager::OnIgnoreEvent() { return Events().ignore; }
GameManager::OnApplicationQuitHandler& GameManager::OnApplicationQuitEvent() { return Events().quit; }

void GameManager::Initialization(float width, float height, engine::ScreenOrientation orientation)
{
    engine::Time::SetTargetFrameRate(60);
    engine::Screen::SetSleepAllowed(false);
    InitDefaultScreenSize(width, height, orientation);
}

// Compares the device-to-design scale of both axes; width and height must not be zero, as both are
// divisors. For a landscape design of 1280x720 on a 2560x1200 device, rx is 2 and ry about 1.667,
// so r is 1.2, Ratio becomes {1.2, 1} and FixPixel.x is 1280 * 0.2 * 0.5 = 128, the extra width on
// one side.
void GameManager::InitDefaultScreenSize(float width, float height, engine::ScreenOrientation orientation)
{
    m_ScreenOrientation = orientation;
    DeviceScreenSize = engine::Screen::Size();
    GameScreenSize = { width, height };

    float const rx = DeviceScreenSize.x / width;
    float const ry = DeviceScreenSize.y / height;
    bool const portrait = orientation == engine::ScreenOrientation::Portrait || orientation == engine::ScreenOrientation::PortraitUpsideDown;
    if (!portrait) {
        if (rx > ry) {
            // Capping r bounds FixPixel too, since it is computed from the capped value.
            float const r = std::min(rx / ry, kMAXRate);
            Ratio = { r, 1 };
            FixPixel = { width * (r - 1) * 0.5f, 0 };
        } else {
            Ratio = { 1, 1 };
        }
        return;
    }
    if (rx < ry) {
        float const r = std::min(ry / rx, kMAXRate);
        Ratio = { 1, r };
        FixPixel = { 0, height * (r - 1) * 0.5f };
    } else if (rx > ry) {
        Ratio = { rx / ry, 1 };
    } else {
        Ratio = { 1, 1 };
    }
}

void GameManager::DisposeObject()
{
    OnApplicationFocusEvent().Clear();
    OnChangeTopLayer().Clear();
}

bool GameManager::IsAnyReturnTrue() const
{
    return OnIgnoreEvent().RaiseAny();
}

void GameManager::Update()
{
    float const delta = engine::Time::DeltaTime();
    m_Tick += delta;
    m_PlayTime += delta;
    // The ignore handlers are asked only in a frame where the back key went down, because the key
    // test short-circuits.
    if (engine::Input::GetBackKeyDown() && !IsAnyReturnTrue())
        UIInstanceManager::Instance().EscapeTopSUI();
}

// Losing focus at 100 and regaining it at 130 adds 30 to m_Tick. m_PlayTime gets no such
// correction, so it counts frame time only.
void GameManager::OnApplicationFocus(bool hasFocus)
{
    auto const now = static_cast<float>(engine::Time::RealtimeSinceStartup());
    if (hasFocus)
        m_Tick += now - m_PauseTime;
    else
        m_PauseTime = now;
    OnApplicationFocusEvent().Raise(hasFocus);
}

void GameManager::OnApplicationQuit()
{
    OnApplicationQuitEvent().Raise();
}

}
