/*
 * Supplies the device facts of the running runtime, reading them from the resource settings on
 * first use. The result is kept in the runtime's locals, so every caller shares one object and
 * sees changes made to it.
 */
#include "engine/core/DeviceInfo.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

struct DeviceInfoLocal {
    bool loaded { false };
    DeviceInfo info;
};

// An absent key, or a value that fails to convert, leaves the default already in out, because get
// throws before the assignment.
template<typename T>
void Take(Json const& json, char const* key, T& out)
{
    auto it = json.find(key);
    if (it == json.end())
        return;
    try {
        out = it->get<T>();
    } catch (Json::exception const&) {
        Log::Warning("Settings/Device: ", key, " has the wrong kind of value");
    }
}

}

DeviceInfo& DeviceInfo::Current()
{
    auto& local = Runtime::Current().Locals().Get<DeviceInfoLocal>();
    if (!local.loaded) {
        // Set before loading, so an absent or malformed resource is tried once and the defaults
        // then stand.
        local.loaded = true;
        if (auto json = Runtime::Current().GetResources().LoadJson("Settings/Device"); json && json->is_object()) {
            Take(*json, "deviceModel", local.info.deviceModel);
            Take(*json, "platformName", local.info.platformName);
            Take(*json, "appVersion", local.info.appVersion);
            Take(*json, "androidApiLevel", local.info.androidApiLevel);
            Take(*json, "systemLanguage", local.info.systemLanguage);
            Take(*json, "cultureName", local.info.cultureName);
        }
    }
    return local.info;
}

}
