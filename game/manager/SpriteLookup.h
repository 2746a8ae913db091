#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>
#include <string_view>

// The few things SpriteManager needs of sprites and atlases, kept to a minimum until the engine's atlas
// loading is in: a sprite is a named picture with a native size, an atlas answers sprites by name, and an
// image slot takes a sprite, a drawing mode and a size. The engine's atlas and image replace these.
struct SpriteHandle {
    std::string name;
    engine::Vec2 size;
};

class ISpriteAtlas {
public:
    virtual ~ISpriteAtlas() = default;
    // Null when the atlas has no sprite of that name.
    virtual std::shared_ptr<SpriteHandle const> GetSprite(std::string_view name) const = 0;
};

class ISpriteAtlasLoader {
public:
    enum class kSOURCE { Bundle, Resources };
    virtual ~ISpriteAtlasLoader() = default;
    // The atlas at path ("Atlas/Common32"), from the Atlas bundle or the app's resources; null when missing.
    virtual std::shared_ptr<ISpriteAtlas> LoadAtlas(kSOURCE source, std::string_view path) = 0;
    // The whole of a resource texture as one sprite; null when missing.
    virtual std::shared_ptr<SpriteHandle const> LoadTextureSprite(std::string_view path) = 0;
};

// Finds nothing; what SpriteManager uses until an atlas loader is installed.
class NoSpriteAtlasLoader : public ISpriteAtlasLoader {
public:
    std::shared_ptr<ISpriteAtlas> LoadAtlas(kSOURCE, std::string_view) override { return nullptr; }
    std::shared_ptr<SpriteHandle const> LoadTextureSprite(std::string_view) override { return nullptr; }
};

// The part of an image a sprite setter changes.
struct SpriteImage {
    std::shared_ptr<SpriteHandle const> sprite;
    engine::Image::kTYPE type { engine::Image::kTYPE::Simple };
    engine::Vec2 size;

    void SetNativeSize()
    {
        if (sprite)
            size = sprite->size;
    }
};
