/*
 * Applies a JSON object to a described object by looking up each key's field and running its
 * setter.
 */
#include "engine/assets/ComponentRegistry.h"

namespace engine {

bool TypeDescription::ApplyObject(void* object, Json const& json, TemplateContext& context, std::string_view skipKey) const
{
    bool ok = true;
    for (auto const& [key, value] : json.items()) {
        if (!skipKey.empty() && key == skipKey)
            continue;
        FieldInfo const* field = FindField(key);
        if (!field) {
            context.Error(name + " has no field '" + key + "'");
            ok = false;
            continue;
        }
        context.PushLocation("." + key);
        // The setter stands left of the && so that it still runs after an earlier failure.
        ok = field->apply(object, value, context) && ok;
        context.PopLocation();
    }
    return ok;
}

}
