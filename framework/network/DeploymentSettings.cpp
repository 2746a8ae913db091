/*
 * Locates, parses and keeps the addresses of the online services. The first Current of a run takes
 * the path from FilePath and the contents from Read, then stores the result in the runtime's
 * locals, where later calls find it. Set writes the same slot, so after a Set no file is read.
 */
#include "framework/network/DeploymentSettings.h"

#include "engine/assets/Json.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/FileStore.h"

#include <cstdlib>

namespace {

struct DeploymentState {
    std::optional<DeploymentSettings> settings;
};

std::string TrimSlashes(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}

std::filesystem::path DeploymentSettings::FilePath()
{
    if (char const* named = std::getenv("CINESTORY_DEPLOYMENT"); named && *named)
        return named;
    return engine::Application::DataPath() / "deployment.json";
}

std::optional<DeploymentSettings> DeploymentSettings::Read(std::filesystem::path const& file)
{
    auto const text = engine::FileStore::ReadAll(file);
    if (!text)
        return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below refuses.
    auto const node = engine::Json::parse(*text, nullptr, false);
    if (!node.is_object())
        return std::nullopt;
    DeploymentSettings settings;
    for (auto [key, field] : { std::pair { "BACKEND_URL", &DeploymentSettings::BACKEND_URL }, std::pair { "CONTENT_URL", &DeploymentSettings::CONTENT_URL },
             std::pair { "PROMOTION_URL", &DeploymentSettings::PROMOTION_URL } }) {
        auto const it = node.find(key);
        // An absent key leaves its address empty, while a value of the wrong type rejects the
        // whole file.
        if (it == node.end())
            continue;
        if (!it->is_string())
            return std::nullopt;
        settings.*field = TrimSlashes(it->get<std::string>());
    }
    return settings;
}

DeploymentSettings const& DeploymentSettings::Current()
{
    auto& state = engine::Runtime::Current().Locals().Get<DeploymentState>();
    if (!state.settings) {
        auto const file = FilePath();
        state.settings = Read(file);
        if (!state.settings) {
            engine::Log::Warning("No usable deployment settings at " + file.string() + "; the online services are off");
            // Storing empty settings marks the read as done, so neither the file nor the warning
            // comes up again on later calls.
            state.settings.emplace();
        }
    }
    return *state.settings;
}

void DeploymentSettings::Set(DeploymentSettings settings)
{
    engine::Runtime::Current().Locals().Get<DeploymentState>().settings = std::move(settings);
}
