#pragma once

#include "game/constants/SharedEnums.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <string>
#include <string_view>

// Base of the components that fill a template's element from the content packs when it is created.
class BundleInitializerBase : public Varnock::SBehaviour {
public:
    static constexpr std::string_view kPATH_BUNDLE_RESOURCES = "Assets/Editor Default Resources/";
    static constexpr std::string_view kEXTENSION_SCRIPTABLE_OBJECT = ".asset";
    static constexpr std::string_view kEXTENSION_PNG = ".png";

    void DisposeObject() override { SetEnabled(false); }
    // The editor's short path of an asset; nothing in the game.
    virtual std::string GetSimplePath(std::string_view, bool) { return {}; }
};

// Puts an atlas sprite on an image once, at creation (not at native size), then disables itself.
class BundleImageInitializer : public BundleInitializerBase {
public:
    void Awake() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Image", &BundleImageInitializer::m_Image);
        type.Field("m_SpriteAtlas", &BundleImageInitializer::m_SpriteAtlas);
        type.Field("m_SpriteName", &BundleImageInitializer::m_SpriteName);
    }

private:
    engine::Ref<engine::Image> m_Image;
    kSPRITE m_SpriteAtlas {};
    std::string m_SpriteName;
};
