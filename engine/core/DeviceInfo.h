#pragma once

#include <string>

namespace engine {

// What the game asks of the device: model, platform, app version, the Android API level, the system
// language and the culture's English name. A desktop has no such facts of its own, so they come from the
// resource "Settings/Device"; tests set them directly (the notification permission depends on the API
// level, the first language on the system language).
class DeviceInfo {
public:
    // The facts of this run, read from the settings on first use.
    static DeviceInfo& Current();

    std::string deviceModel { "Desktop" };
    std::string platformName { "LinuxPlayer" };
    std::string appVersion { "0.0.0" };
    int androidApiLevel { 0 };
    // A member name of the system-language list (Korean, English, ChineseSimplified, ...).
    std::string systemLanguage { "English" };
    // The current culture's English name ("English (United States)"); empty for the invariant culture.
    std::string cultureName;
};

}
