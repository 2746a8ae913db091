#pragma once

#include "framework/object/SingletonGameObject.h"
#include "framework/resource/ResourceManager.h"
#include "framework/ui/Camera.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/JsonRecord.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varnock {

// The framework's utilities: record lists from JSON, scene lookup by tag, the support mail, opening
// outside addresses with a continuation for the player's return, and small layout and time helpers.
class UtilManager : public SingletonObject<UtilManager> {
public:
    static constexpr std::string_view kANDROID_API_LEVEL_CLASS = "android/os/Build$VERSION";
    static constexpr std::string_view kANDROID_API_LEVEL_CLASS_FIELD_NAME = "SDK_INT";
    static constexpr std::string_view kANDROID_API_LEVEL_CLASS_FIELD_SIG = "I";

    engine::Vec2 ScreenMaxSize { 720, 1560 };

    UtilManager() = default;
    ~UtilManager();

    // A record list from a JSON array of objects. Empty or missing text gives an empty list; text that is
    // not such an array is an error of the data, logged, and also gives an empty list.
    template<engine::JsonRecord T>
    static std::vector<T> ParseToJsonData(std::optional<std::string> const& json)
    {
        if (!json)
            return {};
        auto list = engine::ParseRecordArray<T>(*json);
        if (!list.Ok())
            engine::Log::Error("A record list could not be read: ", list.error);
        return std::move(list.records);
    }

    template<engine::JsonRecord T, engine::NamedEnum E>
    static std::vector<T> ParseToBundleJson(E bundle, std::string_view path)
    {
        return ParseToJsonData<T>(ResourceManager::Instance().LoadBundleJson(bundle, path));
    }

    template<engine::JsonRecord T>
    static std::vector<T> ParseToResourceJson(std::string_view path)
    {
        return ParseToJsonData<T>(ResourceManager::Instance().LoadResourceJson(path));
    }

    // The same over a bundle text asset loaded with its own extension.
    template<engine::JsonRecord T, engine::NamedEnum E>
    static std::vector<T> ParseToBundleData(E bundle, std::string_view path, std::string_view extension)
    {
        return ParseToJsonData<T>(ResourceManager::Instance().LoadBundle(bundle, path, extension));
    }

    // The records of a text asset appended to list; a missing asset appends nothing.
    template<engine::JsonRecord T>
    static void ParseToData(std::optional<std::string> const& textAsset, std::vector<T>& list)
    {
        std::vector<T> records = ParseToJsonData<T>(textAsset);
        list.insert(list.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    }

    // The component T of the object carrying the tag, or null.
    template<typename T, engine::NamedEnum E>
    static T* FindObject(E tag) { return FindObject<T>(engine::EnumName(tag)); }
    template<typename T>
    static T* FindObject(std::string_view tag)
    {
        engine::SceneObject* object = engine::Runtime::Current().GetScene().FindWithTag(tag);
        if (!object)
            return nullptr;
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            return object;
        else
            return object->GetComponent<T>();
    }

    // Opens a mail to the support address with the device block before the body. An address that is not a
    // plain mail address is refused, so downloaded text cannot add recipients or headers.
    bool SendToMail(std::string_view emailAddress, std::string_view subject, std::string_view body, std::string_view uuid,
        std::string_view loginType, int bundleVer);
    // The mailto link SendToMail opens; nothing when the address is refused.
    std::optional<std::string> BuildMailLink(std::string_view emailAddress, std::string_view subject, std::string_view body,
        std::string_view uuid, std::string_view loginType, int bundleVer) const;
    static bool IsPlainMailAddress(std::string_view address);

    // UTF-8 percent-encoding with every space as "%20" (never a bare "+").
    static std::string EscapeURL(std::string_view url);

    // Opens the address; resumeCallback runs once when the game next regains focus.
    // False when the address could not be handed to a browser (the caller tells the player).
    bool OpenURL(std::string_view path, std::function<void()> resumeCallback = {});
    void OnApplicationFocusEvent(bool focus);

    void KillApp();

    static std::string Clipboard();
    static void Vibrator();
    // Saves the current frame as a PNG in the data folder, named by the milliseconds of the UTC time of
    // day; the file written, or nothing (logged) when it could not be.
    static std::optional<std::filesystem::path> ScreenShot();
    static std::string ScreenShotFileName(std::chrono::system_clock::time_point now);

    // Every UI object under the pointer on the canvas carrying the tag, topmost first; empty when that
    // canvas has no raycaster. The objects are valid for this frame.
    template<engine::NamedEnum E>
    static std::vector<engine::SceneObject*> GetTouchUIAll(E canvasTag) { return GetTouchUIAll(engine::EnumName(canvasTag)); }
    static std::vector<engine::SceneObject*> GetTouchUIAll(std::string_view canvasTag);

    // The object's local position plus those of its ancestors below the root (the root's own is left out).
    static engine::Vec3 GetObjectPosition(engine::SceneObject const& object);
    static float GetFirstObjectPositionX(float cellWidth, int count) { return (count - 1) * -0.5f * cellWidth; }
    static float GetFirstObjectPositionY(float cellHeight, int count) { return (count - 1) * 0.5f * cellHeight; }
    static engine::Vec2 FixedToMaxSize(int maxWidth, int maxHeight, int currentWidth, int currentHeight);

    static bool CheckRandom(int min, int max, int rate);
    static bool CheckRandom(float min, float max, float rate);
    static bool IsValidTime(std::int64_t stdt, std::int64_t curTime, std::int64_t eddt);
    static double GetRemainTime(std::int64_t curTime, std::int64_t compareDT);

    int GetAndoridAPILevel() const;

    struct Padding {
        float left { 0 };
        float right { 0 };
        float top { 0 };
        float bottom { 0 };
    };
    // Content sizes of scroll lists laid out with spacing and padding (each padding counted once).
    static engine::Vec2 GetHorizontalScrollConstentSize(float cellWidthSum, int cellCount, float spacing, Padding padding, float height);
    static engine::Vec2 GetVerticalScrollConstentSize(float cellHeightSum, int cellCount, float spacing, Padding padding, float width);
    // A fixed column count gives rows of that many cells, a fixed row count columns; a flexible grid has
    // no fixed shape and gives (0, 0) before its padding.
    static engine::Vec2 GetGridScrollContentSize(engine::GridLayoutGroup const& grid, int cellCount);
    static Padding ToPadding(engine::Padding const& padding) { return { padding.left, padding.right, padding.top, padding.bottom }; }

    engine::Vec2 ClampPositionWithScreenSize(engine::Vec2 position) const;

    // The scene's camera: the Camera on the object tagged MainCamera, looked up once and kept.
    Camera* MainCamera();
    // The world point (depth 0) at a screen position through the camera (the main camera when none is
    // given; with no camera at all, world and screen are the same).
    engine::Vec2 ScreenToWorldPoint(engine::Vec2 screen, Camera* camera = nullptr);
    // The object whose collider lies under the pointer, through the camera (the main camera when none is
    // given): of several, the last in hierarchy order, which is drawn on top; null when nothing is hit.
    engine::SceneObject* GetTouchObject(Camera* camera = nullptr);
    // The same; null too when the tag's name is not empty and the object hit does not carry it.
    template<engine::NamedEnum E>
    engine::SceneObject* GetTouchObject(Camera* camera, E tag)
    {
        engine::SceneObject* hit = GetTouchObject(camera);
        std::string_view const name = engine::EnumName(tag);
        return hit && !name.empty() && hit->Tag() != name ? nullptr : hit;
    }

    // The findIndex-th state counting from 1; null when there are fewer or findIndex is 0 or less.
    static engine::AnimationState* GetAnimationState(engine::Animation& animation, int findIndex);
    static engine::AnimationState* GetAnimationState(engine::Animation& animation, std::string_view name);

private:
    engine::Ref<Camera> m_MainCamera;
    std::function<void()> m_OpenURLCallback;
    bool m_WaitingForFocus { false };
};

}
