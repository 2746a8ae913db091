#pragma once

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace screen_pictures {

// Every image under root, in scene order, as the sprite it shows: its name, its rectangle on the sheet and
// the sheet's size ("(none)" for an image without a sprite). Two screens showing the same pictures give the
// same list, whichever way their atlases reached the cache.
inline std::vector<std::string> Of(engine::SceneObject const& root)
{
    std::vector<std::string> pictures;
    for (engine::Image const* image : root.GetComponentsInChildren<engine::Image>(true)) {
        auto const sprite = image->GetSprite();
        if (!sprite) {
            pictures.emplace_back("(none)");
            continue;
        }
        std::string line = sprite->name + " " + std::to_string(sprite->rect.x) + "," + std::to_string(sprite->rect.y) + " "
            + std::to_string(sprite->rect.width) + "x" + std::to_string(sprite->rect.height);
        if (sprite->texture)
            line += " of " + std::to_string(sprite->texture->Width()) + "x" + std::to_string(sprite->texture->Height());
        pictures.push_back(std::move(line));
    }
    return pictures;
}

}
