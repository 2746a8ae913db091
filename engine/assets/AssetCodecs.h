#pragma once

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

// A sprite by resource path: "Atlas/Path#SpriteName", or a PNG's path for the whole picture. null: none.
template<>
struct FieldCodec<std::shared_ptr<Sprite const>> {
    static bool Read(Json const& json, std::shared_ptr<Sprite const>& out, TemplateContext& context);
};

// A PNG by resource path. null: none.
template<>
struct FieldCodec<std::shared_ptr<Texture>> {
    static bool Read(Json const& json, std::shared_ptr<Texture>& out, TemplateContext& context);
};

}
