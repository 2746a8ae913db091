/*
 * Turns resource paths in templates into shared sprites and textures by asking the current
 * Runtime's resources for them, so a Runtime must exist before either is read.
 */
#include "engine/assets/AssetCodecs.h"

#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"

namespace engine {

bool FieldCodec<std::shared_ptr<Sprite const>>::Read(Json const& json, std::shared_ptr<Sprite const>& out, TemplateContext& context)
{
    // An explicit null succeeds and clears whatever the field held before.
    if (json.is_null()) {
        out = nullptr;
        return true;
    }
    if (!json.is_string()) {
        context.Error("expected a sprite path such as \"Atlas/Path#Name\"");
        return false;
    }
    // Assigned before the check, so a failed lookup leaves the field null, while a value of the
    // wrong type leaves it untouched.
    out = Runtime::Current().GetResources().LoadSprite(json.get<std::string>());
    if (!out) {
        context.Error("no sprite '" + json.get<std::string>() + "'");
        return false;
    }
    return true;
}

bool FieldCodec<std::shared_ptr<Texture>>::Read(Json const& json, std::shared_ptr<Texture>& out, TemplateContext& context)
{
    if (json.is_null()) {
        out = nullptr;
        return true;
    }
    if (!json.is_string()) {
        context.Error("expected a texture path");
        return false;
    }
    out = Runtime::Current().GetResources().LoadTexture(json.get<std::string>());
    if (!out) {
        context.Error("no texture '" + json.get<std::string>() + "'");
        return false;
    }
    return true;
}

}
