/*
 * Bundles helpers for text, random draws, time, layout and hit tests with two things kept between
 * calls: the main camera and a continuation waiting for the game's focus. A support mail goes from
 * address check to link to opener, and a refused address ends it before anything is opened.
 * OpenURL stores its continuation and subscribes to the focus event before it hands over the
 * address; the focus handler ends the subscription and runs the continuation, and the destructor
 * removes a subscription still pending. Pointer tests take two routes: UI graphics are raycast and
 * filtered by canvas, colliders are tested in world space through a camera.
 */
#include "framework/util/UtilManager.h"

#include "framework/manager/GameManager.h"
#include "framework/ui/Collider2D.h"

#include "engine/core/Application.h"
#include "engine/core/Clipboard.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Vibration.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Graphic.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/UrlOpener.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>

namespace Varnock {

namespace {

constexpr std::string_view kDASHES = "-------------------------------------";

// One generator for both CheckRandom overloads, seeded on first use. It is handed out by reference
// because each draw must advance the shared state; a copy would repeat its numbers.
std::mt19937& Random()
{
    static std::mt19937 generator { std::random_device {}() };
    return generator;
}

// Add and Remove must use the same key, since the subscribed lambda cannot be compared; the
// manager's address with 0 gives it.
engine::HandlerKey FocusKey(UtilManager const* manager) { return engine::HandlerKey::Explicit(manager, 0); }

}

UtilManager::~UtilManager()
{
    // The subscribed lambda holds this, so it must not outlive the manager. The event is touched
    // only while a runtime exists, as the manager may be destroyed after it.
    if (m_WaitingForFocus && engine::Runtime::HasCurrent())
        GameManager::OnApplicationFocusEvent().Remove(FocusKey(this));
}

std::string UtilManager::EscapeURL(std::string_view url)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size() * 3);
    // The bytes are read as unsigned because both halves index hex: 0xC3 gives "%C3", while a
    // negative char would index before the table.
    for (unsigned char c : url) {
        bool const unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool UtilManager::IsPlainMailAddress(std::string_view address)
{
    auto const at = address.find('@');
    // Exactly one '@' with at least one character on either side; the second find starts behind
    // the first hit.
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string_view::npos)
        return false;
    // A list of allowed characters, narrower for the domain, keeps out '?', '&', '%' and ',',
    // which have a meaning of their own in a mail link. A part may not begin or end with a dot,
    // and the domain must contain one, so "localhost" is refused.
    auto allowed = [](std::string_view part, bool domain) {
        for (unsigned char c : part) {
            bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
                || (!domain && (c == '_' || c == '+'));
            if (!ok)
                return false;
        }
        return !part.empty() && part.front() != '.' && part.back() != '.';
    };
    std::string_view const domain = address.substr(at + 1);
    return allowed(address.substr(0, at), false) && allowed(domain, true) && domain.find('.') != std::string_view::npos;
}

std::optional<std::string> UtilManager::BuildMailLink(std::string_view emailAddress, std::string_view subject, std::string_view body,
    std::string_view uuid, std::string_view loginType, int bundleVer) const
{
    if (!IsPlainMailAddress(emailAddress)) {
        engine::Log::Warning("The support address is not a plain mail address; no mail is prepared");
        return std::nullopt;
    }
    engine::DeviceInfo const& device = engine::DeviceInfo::Current();
    std::string text;
    text += "<br>\n" + std::string(kDASHES);
    text += "<br>\nID : " + std::string(uuid);
    text += "<br>\nDEVICE MODEL : " + device.deviceModel;
    text += "<br>\nVERSION : " + device.appVersion;
    text += "<br>\nBUNDLE VERSION : " + std::to_string(bundleVer);
    text += "<br>\nPLATFORM : " + device.platformName;
    text += "<br>\nLOGIN : " + std::string(loginType);
    text += "<br>\n" + std::string(kDASHES) + "<br>\n";
    text += body;
    // The address goes in unescaped, which relies on the check at the top. Subject and text are
    // escaped whole, so an '&' or a line break in them stays text and cannot start another field.
    return "mailto:" + std::string(emailAddress) + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(text);
}

bool UtilManager::SendToMail(std::string_view emailAddress, std::string_view subject, std::string_view body, std::string_view uuid,
    std::string_view loginType, int bundleVer)
{
    auto link = BuildMailLink(emailAddress, subject, body, uuid, loginType, bundleVer);
    return link && engine::UrlOpener::Open(*link);
}

bool UtilManager::OpenURL(std::string_view path, std::function<void()> resumeCallback)
{
    // The latest call replaces the continuation, even with an empty one. A subscription already
    // made then stays, and the focus handler finds nothing to run.
    m_OpenURLCallback = std::move(resumeCallback);
    if (m_OpenURLCallback && !m_WaitingForFocus) {
        // One subscription however often this is asked before the player returns, so the continuation runs
        // once.
        GameManager::OnApplicationFocusEvent().Add(FocusKey(this), [this](bool focus) { OnApplicationFocusEvent(focus); });
        m_WaitingForFocus = true;
    }
    return engine::UrlOpener::Open(path);
}

void UtilManager::OnApplicationFocusEvent(bool focus)
{
    // Losing focus to the browser also raises the event; the subscription has to survive that and
    // wait for the return.
    if (!focus)
        return;
    GameManager::OnApplicationFocusEvent().Remove(FocusKey(this));
    // Cleared together with the subscription, so that the next OpenURL with a continuation
    // subscribes again.
    m_WaitingForFocus = false;
    if (m_OpenURLCallback)
        m_OpenURLCallback();
}

void UtilManager::KillApp()
{
    engine::Application::Quit();
}

// Shrinks to fit and keeps the proportions, never enlarges. The smaller ratio wins so that both
// sides fit: 400x300 within 200x200 gives min(0.5, 0.67) = 0.5, so 200x150.
engine::Vec2 UtilManager::FixedToMaxSize(int maxWidth, int maxHeight, int currentWidth, int currentHeight)
{
    if (currentWidth <= maxWidth && currentHeight <= maxHeight)
        return { static_cast<float>(currentWidth), static_cast<float>(currentHeight) };
    float const scale = std::min(static_cast<float>(maxWidth) / static_cast<float>(currentWidth),
        static_cast<float>(maxHeight) / static_cast<float>(currentHeight));
    return { currentWidth * scale, currentHeight * scale };
}

// True when a whole number drawn from min to max, both included, is at most rate: with 1, 100 and
// 30 that is 30 cases of 100. A range with min equal to or above max is always false, whatever the
// rate.
bool UtilManager::CheckRandom(int min, int max, int rate)
{
    if (!(min < max))
        return false;
    std::uniform_int_distribution<int> draw(min, max);
    return draw(Random()) <= rate;
}

bool UtilManager::CheckRandom(float min, float max, float rate)
{
    // Written as a negation so that a NaN bound also ends here; testing min >= max would let it
    // through to the distribution.
    if (!(min < max))
        return false;
    std::uniform_real_distribution<float> draw(min, max + 1);
    return draw(Random()) <= rate;
}

// Both ends belong to the period. Only two zeros together mean no limit; a single zero is compared
// like any other time.
bool UtilManager::IsValidTime(std::int64_t stdt, std::int64_t curTime, std::int64_t eddt)
{
    if (stdt == 0 && eddt == 0)
        return true;
    return stdt <= curTime && curTime <= eddt;
}

// Milliseconds in, seconds out: 1500 ms ahead gives 1.5, and a time already past gives a negative
// value.
double UtilManager::GetRemainTime(std::int64_t curTime, std::int64_t compareDT)
{
    // Both are read as local times of the same zone, so the offset cancels out.
    return static_cast<double>(compareDT - curTime) / 1000.0;
}

std::string UtilManager::Clipboard()
{
    return engine::Clipboard::Text();
}

void UtilManager::Vibrator()
{
    engine::Vibration::Vibrate();
}

std::string UtilManager::ScreenShotFileName(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    // The remainder by one day leaves the time since UTC midnight. Microseconds survive as a
    // fraction in the name: 1000250 of them become "1000.25.png".
    auto const sinceMidnight = duration_cast<microseconds>(now.time_since_epoch()) % duration_cast<microseconds>(days { 1 });
    double const milliseconds = duration<double, std::milli>(sinceMidnight).count();
    char buffer[32];
    auto const end = std::to_chars(buffer, buffer + sizeof buffer, milliseconds).ptr;
    return std::string(buffer, end) + ".png";
}

std::optional<std::filesystem::path> UtilManager::ScreenShot()
{
    engine::SoftwareSurface surface(engine::Screen::Size());
    if (!surface.IsReady()) {
        engine::Log::Error("The screen could not be captured");
        return std::nullopt;
    }
    surface.Render(engine::Runtime::Current().GetScene());
    std::filesystem::path const file = engine::Application::DataPath() / ScreenShotFileName(std::chrono::system_clock::now());
    std::error_code folderError;
    // The error code overload keeps a failure from throwing. It is not checked here, because a
    // missing folder shows up as a failed save below.
    std::filesystem::create_directories(file.parent_path(), folderError);
    std::string error;
    if (!surface.SavePng(file, &error)) {
        engine::Log::Error("The screenshot could not be saved: ", error);
        return std::nullopt;
    }
    return file;
}

std::vector<engine::SceneObject*> UtilManager::GetTouchUIAll(std::string_view canvasTag)
{
    std::vector<engine::SceneObject*> hits;
    engine::SceneObject* canvas = FindObject<engine::SceneObject>(canvasTag);
    if (!canvas || !canvas->GetComponent<engine::GraphicRaycaster>())
        return hits;
    auto const entries = engine::CanvasTraversal::Collect(engine::Runtime::Current().GetScene());
    // The raycast covers the graphics of the whole scene, so each hit is climbed up to the tagged
    // canvas to see whether it belongs there. Skipping the others keeps the raycast's order.
    for (int index : engine::CanvasTraversal::RaycastAll(entries, engine::Input::PointerPosition())) {
        engine::SceneObject& object = entries[static_cast<std::size_t>(index)].graphic->GetSceneObject();
        for (engine::SceneObject* o = &object; o; o = o->Parent())
            if (o == canvas) {
                hits.push_back(&object);
                break;
            }
    }
    return hits;
}

int UtilManager::GetAndoridAPILevel() const
{
    return engine::DeviceInfo::Current().androidApiLevel;
}

engine::Vec2 UtilManager::GetHorizontalScrollConstentSize(float cellWidthSum, int cellCount, float spacing, Padding padding, float height)
{
    // There is one gap fewer than cells, and max keeps an empty list from subtracting one. Three
    // cells of 300 in sum, spacing 10 and padding 5 on either side give 300 + 20 + 10 = 330.
    return { cellWidthSum + std::max(cellCount - 1, 0) * spacing + padding.left + padding.right, height };
}

engine::Vec2 UtilManager::GetVerticalScrollConstentSize(float cellHeightSum, int cellCount, float spacing, Padding padding, float width)
{
    return { width, cellHeightSum + std::max(cellCount - 1, 0) * spacing + padding.top + padding.bottom };
}

engine::Vec3 UtilManager::GetObjectPosition(engine::SceneObject const& object)
{
    engine::Vec3 sum = object.GetTransform().LocalPosition();
    // Stops at the ancestor without a parent, which leaves the root out. Only offsets are added;
    // rotation and scale of the ancestors play no part.
    for (engine::SceneObject const* o = object.Parent(); o && o->Parent(); o = o->Parent())
        sum = sum + o->GetTransform().LocalPosition();
    return sum;
}

engine::Vec2 UtilManager::GetGridScrollContentSize(engine::GridLayoutGroup const& grid, int cellCount)
{
    using C = engine::GridLayoutGroup::kCONSTRAINT;
    // At least 1, since the next line divides by it.
    int const fixed = std::max(1, grid.ConstraintCount());
    // Division rounded up: 10 cells in 3 columns need (10 + 2) / 3 = 4 rows, and no cells need
    // none. The fixed direction keeps its full count even when fewer cells exist.
    int const other = (std::max(0, cellCount) + fixed - 1) / fixed;
    int columns = 0;
    int rows = 0;
    if (grid.Constraint() == C::FixedColumnCount) {
        columns = fixed;
        rows = other;
    } else if (grid.Constraint() == C::FixedRowCount) {
        columns = other;
        rows = fixed;
    }
    Padding const padding = ToPadding(grid.GetPadding());
    engine::Vec2 const cell = grid.CellSize();
    engine::Vec2 const spacing = grid.Spacing();
    float const width = GetHorizontalScrollConstentSize(columns * cell.x, columns, spacing.x, padding, 0).x;
    float const height = GetVerticalScrollConstentSize(rows * cell.y, rows, spacing.y, padding, 0).y;
    return { width, height };
}

// Positions are measured from the screen's centre: the default 720x1560 allows -360 to 360 across
// and -780 to 780 up and down. ScreenMaxSize must not be negative, as std::clamp needs ordered
// bounds.
engine::Vec2 UtilManager::ClampPositionWithScreenSize(engine::Vec2 position) const
{
    float const halfWidth = ScreenMaxSize.x / 2;
    float const halfHeight = ScreenMaxSize.y / 2;
    return { std::clamp(position.x, -halfWidth, halfWidth), std::clamp(position.y, -halfHeight, halfHeight) };
}

Camera* UtilManager::MainCamera()
{
    // A search that finds no camera is not remembered, so the next call looks again.
    if (!m_MainCamera)
        if (engine::SceneObject* object = engine::Runtime::Current().GetScene().FindWithTag("MainCamera"))
            m_MainCamera = engine::Ref<Camera>(object->GetComponent<Camera>());
    return m_MainCamera.Get();
}

engine::Vec2 UtilManager::ScreenToWorldPoint(engine::Vec2 screen, Camera* camera)
{
    if (!camera)
        camera = MainCamera();
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

namespace {

// Walks depth first and overwrites hit on each match, so a child beats its parent and a later
// sibling an earlier one. An inactive object ends the walk for its whole subtree.
void FindHit(engine::SceneObject& object, engine::Vec2 world, engine::SceneObject*& hit)
{
    if (!object.ActiveInHierarchy())
        return;
    for (Collider2D* collider : object.GetComponents<Collider2D>())
        if (collider->Enabled() && collider->OverlapPoint(world))
            hit = &object;
    for (auto const& child : object.Children())
        FindHit(*child, world, hit);
}

}

engine::SceneObject* UtilManager::GetTouchObject(Camera* camera)
{
    engine::Vec2 const world = ScreenToWorldPoint(engine::Input::PointerPosition(), camera);
    // One variable runs through all roots, so a hit under a later root replaces an earlier one.
    engine::SceneObject* hit = nullptr;
    for (engine::SceneObject* root : engine::Runtime::Current().GetScene().Roots())
        FindHit(*root, world, hit);
    return hit;
}

engine::AnimationState* UtilManager::GetAnimationState(engine::Animation& animation, int findIndex)
{
    // Must come before the cast, which would turn a negative index into a huge one. Index 1
    // reaches state 0.
    if (findIndex <= 0)
        return nullptr;
    return animation.GetState(static_cast<std::size_t>(findIndex - 1));
}

engine::AnimationState* UtilManager::GetAnimationState(engine::Animation& animation, std::string_view name)
{
    return animation.GetState(name);
}

}
