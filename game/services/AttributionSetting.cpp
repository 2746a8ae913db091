/*
 * Loads the attribution settings on first use, keeps them in the current Runtime's Locals, and
 * looks up event tokens in them.
 */
#include "game/services/AttributionSetting.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/JsonRecord.h"

#include <optional>

namespace {

struct SettingHolder {
    std::optional<AttributionSetting> setting;
};

}

AttributionSetting const& AttributionSetting::Instance()
{
    auto& holder = engine::Runtime::Current().Locals().Get<SettingHolder>();
    if (!holder.setting) {
        holder.setting.emplace();
        auto const asset = engine::Runtime::Current().GetResources().LoadJson(kASSET_NAME);
        if (!asset || !asset->is_object() || !engine::FromJson(*asset, *holder.setting)) {
            engine::Log::Warning("The attribution settings '", kASSET_NAME, "' are missing or unreadable");
            // Discards whatever a failed read had already filled in, so the defaults apply as a
            // whole.
            holder.setting.emplace();
        }
    }
    return *holder.setting;
}

std::string AttributionSetting::EventToken(std::string_view eventName) const
{
    // The asset may hold any kind of JSON value under this field, so its kind is checked before
    // the lookup.
    if (!m_EventTokens.is_object())
        return {};
    auto const it = m_EventTokens.find(std::string(eventName));
    // A token that is not text, such as a number, counts as missing instead of making get throw.
    return it != m_EventTokens.end() && it->is_string() ? it->get<std::string>() : std::string();
}
