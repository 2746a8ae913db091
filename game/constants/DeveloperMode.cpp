/*
 * Loads the developer settings from a resource, checks them and keeps one copy per runtime, which
 * then answers flag queries and shows or removes the debug console. Describe ties data keys to
 * members, LoadAsset reads through that description and rejects the whole asset when a check
 * fails, and Instance keeps the outcome in the runtime's locals. Flag changes affect only the copy
 * in memory; nothing here writes them back.
 */
#include "game/constants/DeveloperMode.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateContext.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <memory>

// Each string is a key in the settings data, so changing one means changing the data with it.
template<typename T>
void DeveloperKeyCodes::Describe(engine::TypeBuilder<T>& type)
{
    type.Field("UpSpeed", &DeveloperKeyCodes::UpSpeed);
    type.Field("ShowStoryOption", &DeveloperKeyCodes::ShowStoryOption);
    type.Field("ShowStoryDebug", &DeveloperKeyCodes::ShowStoryDebug);
    type.Field("WriteUserData", &DeveloperKeyCodes::WriteUserData);
    type.Field("Speed", &DeveloperKeyCodes::Speed);
    type.Field("DeleteUserData", &DeveloperKeyCodes::DeleteUserData);
}

template<typename T>
void DeveloperMode::Describe(engine::TypeBuilder<T>& type)
{
    type.Field("m_Password", &DeveloperMode::m_Password);
    // The salt has its own setter so that each element can be range-checked before it is narrowed
    // to a byte.
    type.Setter("m_Salt", [](DeveloperMode& mode, engine::Json const& json, engine::TemplateContext& context) {
        if (!json.is_array()) {
            context.Error("m_Salt: expected an array of bytes");
            return false;
        }
        mode.m_Salt.clear();
        for (auto const& value : json) {
            // The type is tested before the value is read as an int. Both -1 and 256 are refused,
            // while 0 and 255 are accepted.
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 255) {
                context.Error("m_Salt: every element must be a byte from 0 to 255");
                return false;
            }
            mode.m_Salt.push_back(static_cast<std::uint8_t>(value.get<int>()));
        }
        return true;
    });
    type.Field("m_ObjectOfInGameDebugConsole", &DeveloperMode::m_ObjectOfInGameDebugConsole);
    type.Field("m_DevelopModeFlags", &DeveloperMode::m_DevelopModeFlags);
    type.Field("m_Speed", &DeveloperMode::m_Speed);
    type.Field("m_DeveloperBuild", &DeveloperMode::m_DeveloperBuild);
    type.Field("m_KeyCodes", &DeveloperMode::m_KeyCodes);
}

namespace {

// The separate flag tells "not tried yet" from "tried and failed", since the asset is null in both
// cases.
struct DeveloperModeLocal {
    bool loaded { false };
    std::unique_ptr<DeveloperMode> asset;
};

// Problems are reported by field name only: the values include the pass phrase.
std::unique_ptr<DeveloperMode> LoadAsset(std::string_view path)
{
    auto json = engine::Runtime::Current().GetResources().LoadJson(path);
    if (!json) {
        engine::Log::Error("The developer settings \"", path, "\" are missing");
        return nullptr;
    }
    auto asset = std::make_unique<DeveloperMode>();
    engine::TemplateContext context { std::string(DeveloperMode::kASSET_NAME) };
    bool ok = engine::FieldCodec<DeveloperMode>::Read(*json, *asset, context);
    // The size checks run only after a successful read, so a field that failed to read is not
    // reported a second time for its size.
    if (ok && asset->Salt().size() != DeveloperMode::kSALT_SIZE) {
        context.Error("m_Salt must hold " + std::to_string(DeveloperMode::kSALT_SIZE) + " bytes");
        ok = false;
    }
    if (ok && asset->KeyCodes().Speed.size() != 5) {
        context.Error("m_KeyCodes.Speed must hold the codes of the speeds 1 to 5");
        ok = false;
    }
    if (!ok) {
        for (auto const& error : context.Errors())
            engine::Log::Error("The developer settings are unreadable: ", error);
        return nullptr;
    }
    return asset;
}

constexpr std::int16_t Bits(DeveloperModeFlags flag) { return static_cast<std::int16_t>(flag); }

}

DeveloperMode* DeveloperMode::Instance()
{
    auto& local = engine::Runtime::Current().Locals().Get<DeveloperModeLocal>();
    if (!local.loaded) {
        // Set before loading, so a failed load is remembered and later calls return null without
        // trying again.
        local.loaded = true;
        local.asset = LoadAsset(kASSET_NAME);
    }
    return local.asset.get();
}

DeveloperMode* DeveloperMode::LoadInstanceFrom(std::string_view resourcePath)
{
    auto& local = engine::Runtime::Current().Locals().Get<DeveloperModeLocal>();
    // The console's reference lives in the old asset, so the console has to go before that asset
    // is replaced.
    if (local.asset)
        local.asset->RemoveInGameDebugConsole();
    local.loaded = true;
    // This destroys the previous asset, so pointers obtained earlier from Instance become invalid.
    // If the load fails, the run is left with no settings.
    local.asset = LoadAsset(resourcePath);
    return local.asset.get();
}

bool DeveloperMode::IsDevelopMode(DeveloperModeFlags flag) const
{
    // This flag is answered with false even when its bit is set.
    if (flag == DeveloperModeFlags::ShowAllMap)
        return false;
    // Every bit of the flag must be set; None (no bits) therefore always answers true.
    return (Bits(m_DevelopModeFlags) & Bits(flag)) == Bits(flag);
}

void DeveloperMode::AddDevelopMode(DeveloperModeFlags flag)
{
    // The bit operators work on int, hence the cast back to 16 bits. Adding 4 to flags 1 gives 5.
    m_DevelopModeFlags = static_cast<DeveloperModeFlags>(static_cast<std::int16_t>(Bits(m_DevelopModeFlags) | Bits(flag)));
    AddInGameDebugConsole();
}

void DeveloperMode::RemoveDevelopMode(DeveloperModeFlags flag)
{
    // Clears only the given bits: removing 4 from flags 5 leaves 1.
    m_DevelopModeFlags = static_cast<DeveloperModeFlags>(static_cast<std::int16_t>(Bits(m_DevelopModeFlags) & ~Bits(flag)));
    RemoveInGameDebugConsole();
}

void DeveloperMode::AddInGameDebugConsole()
{
    // An existing console is kept, so repeated calls do not create a second one.
    if (!IsDevelopMode(DeveloperModeFlags::ShowDebugConsole) || m_DebugConsoleInstance)
        return;
    if (m_ObjectOfInGameDebugConsole.empty()) {
        engine::Log::Warning("The debug console is switched on but the developer settings name no console template");
        return;
    }
    engine::SceneObject* console = engine::Runtime::Current().GetResources().Instantiate(m_ObjectOfInGameDebugConsole);
    if (!console)
        return;
    console->GetTransform().SetLocalPosition({ 0, 0, 0 });
    console->GetTransform().SetLocalRotation(0);
    m_DebugConsoleInstance = engine::Ref<engine::SceneObject>(console);
}

void DeveloperMode::RemoveInGameDebugConsole()
{
    if (engine::SceneObject* console = m_DebugConsoleInstance.Get()) {
        // The reference is cleared before the object is destroyed, so DebugConsole already returns
        // null while the destruction runs.
        m_DebugConsoleInstance.Reset();
        console->GetScene().DestroyImmediate(*console);
    }
}
