/*
 * Chooses a label's font and glyph material by language. UpdateFont is the virtual entry,
 * ApplyFont looks the language up in the font table, and UpdateTextFont hands the result to the
 * label and its material effect. The derived class puts this off to the end of the frame on active
 * objects, so that the label's text can tell the language.
 */
#include "framework/localization/FontInitializer.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/localization/LocalizedFontAsset.h"
#include "framework/localization/TextMaterialEffect.h"
#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"
#include "engine/task/Routine.h"

namespace Varnock {

void FontInitializer::Awake()
{
    // The call is virtual, so a LanguageFontInitializer takes its own end-of-frame route from
    // here.
    if (m_Text)
        UpdateFont({});
}

void FontInitializer::UpdateFont(std::string language)
{
    ApplyFont(language);
}

void FontInitializer::ApplyFont(std::string const& language)
{
    std::string const wanted = language.empty() ? LocalizationSettings::Instance().GetCurrentLanguage() : language;
    LocalizedFontData data;
    if (LocalizedFontAsset::Instance().TryGetFontData(wanted, data))
        UpdateTextFont(data.FONT_ASSET, data.FONT_MATERIAL);
    else
        UpdateTextFont(m_DefaultFontAsset, m_DefaultFontMaterial);
}

void FontInitializer::UpdateFontAsset(std::string const& fontAsset)
{
    engine::Label* label = m_Text.Get();
    if (label && !fontAsset.empty() && label->Font() != fontAsset)
        label->SetFont(fontAsset);
}

void FontInitializer::UpdateFontMaterial(std::shared_ptr<TextMaterial const> const& material)
{
    engine::Label* label = m_Text.Get();
    // A null material changes nothing: an effect set by an earlier call keeps its material.
    if (!label || !material)
        return;
    engine::SceneObject& object = label->GetSceneObject();
    auto* effect = object.GetComponent<TextMaterialEffect>();
    if (!effect)
        effect = &object.AddComponent<TextMaterialEffect>();
    // Materials are compared by pointer. Copies of one font table entry share the same object, so
    // applying a language twice sets nothing the second time.
    if (effect->SharedMaterial() != material)
        effect->SetSharedMaterial(material);
}

void FontInitializer::UpdateTextFont(std::string const& fontAsset, std::shared_ptr<TextMaterial const> const& material)
{
    UpdateFontAsset(fontAsset);
    UpdateFontMaterial(material);
}

namespace {

// Both parameters are taken by value because the routine resumes after its caller has returned;
// references could dangle by then.
engine::Routine FontAtEndOfFrame(engine::Ref<FontInitializer> self, std::string language)
{
    co_await engine::EndOfFrame {};
    // The component may be destroyed during the wait, so the reference is resolved only now.
    FontInitializer* initializer = self.Get();
    if (!initializer)
        co_return;
    if (language.empty() && initializer->m_Text)
        language = TextManager::Instance().GetLanuageWithText(initializer->m_Text->Text());
    // The qualified name bypasses the override, which on an active object would start yet another
    // routine instead of setting the font.
    initializer->FontInitializer::UpdateFont(language);
}

}

void LanguageFontInitializer::UpdateFont(std::string language)
{
    // A routine cannot start on an inactive object; the font is then chosen now, from the text as it is.
    if (!GetSceneObject().ActiveInHierarchy()) {
        if (language.empty() && m_Text)
            language = TextManager::Instance().GetLanuageWithText(m_Text->Text());
        FontInitializer::UpdateFont(language);
        return;
    }
    StartRoutine(FontAtEndOfFrame(engine::Ref<FontInitializer>(this), std::move(language)));
}

}
