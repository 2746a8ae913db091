#pragma once

#include "framework/localization/TextMaterial.h"
#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

#include <memory>
#include <string>

namespace Varnock {

// Gives its label the font of a language (the current one unless told), or the label's default font when
// the language has none.
class FontInitializer : public SBehaviour {
public:
    engine::Ref<engine::Label> m_Text;
    std::string m_DefaultFontAsset;
    std::shared_ptr<TextMaterial const> m_DefaultFontMaterial;

    virtual void UpdateFont(std::string language);
    void UpdateFontAsset(std::string const& fontAsset);
    void UpdateFontMaterial(std::shared_ptr<TextMaterial const> const& material);
    void UpdateTextFont(std::string const& fontAsset, std::shared_ptr<TextMaterial const> const& material);

    void DisposeObject() override { }
    void Awake() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Text", &FontInitializer::m_Text);
        type.Field("m_DefaultFontAsset", &FontInitializer::m_DefaultFontAsset);
    }

protected:
    void ApplyFont(std::string const& language);
};

// For labels that show a language's own name: the font is that language's, found from the label's text,
// and chosen at the end of the frame, once the text is set.
class LanguageFontInitializer : public FontInitializer {
public:
    void UpdateFont(std::string language) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        FontInitializer::Describe(type);
    }
};

}
