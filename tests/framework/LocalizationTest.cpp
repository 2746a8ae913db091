/*
 * These tests follow a language choice from the device or the stored preference to the fonts,
 * texts and materials that labels end up with. LocalizationSettings picks the language and keeps
 * it in a preference, LocalizedFontAsset maps a language to a font, and the initializer components
 * apply fonts and texts to a label. TextManager supplies the text tables and the material presets.
 * The managers are reached through Instance(), so each test begins with its own TestRuntime and
 * sets the device language before anything asks for the current one.
 */
#include "tests/support/TestRuntime.h"

#include "framework/localization/FontInitializer.h"
#include "framework/localization/LocalizationSettings.h"
#include "framework/localization/LocalizedFontAsset.h"
#include "framework/localization/TextCodeInitializer.h"
#include "framework/localization/TextMaterialEffect.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/text/TextManager.h"

#include "engine/assets/FontLibrary.h"
#include "engine/core/DeviceInfo.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestRuntime;
using Varnock::LocalizationSettings;
using Varnock::LocalizedFontAsset;
using Varnock::PreferenceManager;
using Varnock::TextManager;

// Reads the preference directly, so that a test sees what was saved and not what the settings
// object would answer.
std::string Stored()
{
    return PreferenceManager::Instance().LoadString(LocalizationSettings::kPREFERENCE_KEY);
}

// Writes the preference past SetLanguage, which would replace an unsupported language before
// saving it.
void Store(std::string const& language)
{
    PreferenceManager::Instance().SaveString(LocalizationSettings::kPREFERENCE_KEY, language);
}

// Korean (default), English, Japanese, ChineseSimplified; Malay as the one extra language.
void UseTestLists(LocalizationSettings& settings)
{
    // A failed ASSERT leaves only this helper; the calling test would carry on with whatever lists
    // were loaded before.
    ASSERT_TRUE(settings.Load(engine::Json::parse(R"({
        "m_List": [ { "m_Language": "Korean", "m_IsDefault": true }, { "m_Language": "English" }, { "m_Language": "Japanese" } ],
        "m_UnknownLanguageList": [ { "m_Language": "Malay" } ] })")));
}

TEST(LocalizationSettings, TheFirstRunFixesTheLanguageFromTheDevice)
{
    // stored, device and culture are the inputs; current and storedAfter are the results. The
    // plain "Chinese" becomes ChineseSimplified from either source and is saved in that form.
    // Dutch is in neither list and falls back to the default, Korean. A stored Thai is kept
    // although the test lists lack it, because it is a known language name, while "Klingon" is not
    // and the device decides.
    struct Case {
        char const* stored;
        char const* device;
        char const* culture;
        char const* current;
        char const* storedAfter;
    };
    Case const cases[] {
        { "", "English", "", "English", "English" },
        { "", "Chinese", "", "ChineseSimplified", "ChineseSimplified" },
        { "", "Unknown", "Malay (Malaysia)", "Korean", "Korean" },
        { "", "Dutch", "", "Korean", "Korean" },
        { "Chinese", "English", "", "ChineseSimplified", "ChineseSimplified" },
        { "Thai", "English", "", "Thai", "Thai" },
        { "Malay", "English", "", "Malay", "Malay" },
        // A stored value that names no language is a damaged or tampered preference: chosen anew.
        { "../../Fonts", "English", "", "English", "English" },
        { "Klingon", "Japanese", "", "Japanese", "Japanese" },
    };
    for (auto const& c : cases) {
        TestRuntime t;
        engine::DeviceInfo::Current().systemLanguage = c.device;
        engine::DeviceInfo::Current().cultureName = c.culture;
        auto& settings = LocalizationSettings::Instance();
        UseTestLists(settings);
        // A row with no stored value writes nothing, which leaves the preference as on a first
        // run.
        if (*c.stored)
            Store(c.stored);
        EXPECT_EQ(settings.GetCurrentLanguage(), c.current) << c.stored << " / " << c.device;
        // The preference is read after the current language was asked for, so the check covers the
        // saved choice as well as the answer.
        EXPECT_EQ(Stored(), c.storedAfter) << c.stored << " / " << c.device;
    }
}

TEST(LocalizationSettings, SetLanguageStoresTheSupportedForm)
{
    TestRuntime t;
    engine::DeviceInfo::Current().systemLanguage = "English";
    auto& settings = LocalizationSettings::Instance();
    UseTestLists(settings);
    EXPECT_EQ(settings.GetCurrentLanguage(), "English");
    settings.SetLanguage("Japanese");
    EXPECT_EQ(Stored(), "Japanese");
    settings.SetLanguage("Malay");
    EXPECT_EQ(Stored(), "Malay");
    // French is in neither test list, so the default is saved in its place. What is stored can
    // therefore differ from what was passed in.
    settings.SetLanguage("French");
    EXPECT_EQ(Stored(), "Korean");
    EXPECT_TRUE(settings.IsCurrentLanguage("Korean"));
    EXPECT_EQ(settings.CheckLanguage("Unknown"), "Korean") << "an empty culture names no extra language";
    // An unknown device language is resolved through the culture name. "Malay (Malaysia)" matches
    // the extra language Malay although the text is longer than the name.
    engine::DeviceInfo::Current().cultureName = "Malay (Malaysia)";
    EXPECT_EQ(settings.CheckLanguage("Unknown"), "Malay");
}

// No test lists are loaded here, so the checks run on the lists that come with the game. A
// language added to them also needs an entry in kDICT_LANGUAGE_PAIR_TEXT, or this test fails.
TEST(LocalizationSettings, TheShippedListsStayWithinTheNamedLanguages)
{
    TestRuntime t;
    auto& settings = LocalizationSettings::Instance();
    EXPECT_EQ(settings.GetDefaultLanguage(), "Korean");
    auto const named = [](std::string_view language) {
        return std::ranges::any_of(TextManager::kDICT_LANGUAGE_PAIR_TEXT, [&](auto const& pair) { return pair.first == language; });
    };
    for (auto const& entry : settings.m_List)
        EXPECT_TRUE(named(entry.m_Language)) << entry.m_Language;
    // The extra languages are held as enum values and not as texts, so they are turned into names
    // before the lookup.
    for (auto const& entry : settings.m_UnknownLanguageList)
        EXPECT_TRUE(named(engine::EnumName(entry.m_Language)));
    EXPECT_TRUE(t.Problems().empty());
}

// English appears twice and the first entry wins, so its font is English and not Korean. Malay is
// found through UNKNOWN_LANGUAGE, the way an entry names an extra language.
TEST(LocalizedFontAsset, EachLanguageGetsTheFontOfItsFirstEntry)
{
    TestRuntime t;
    engine::DeviceInfo::Current().systemLanguage = "English";
    auto& fonts = LocalizedFontAsset::Instance();
    fonts.Load(engine::Json::parse(R"({ "m_ArrayOfLocalizedFontData": [
        { "LANGUAGE": "English", "FONT_ASSET": "English" },
        { "LANGUAGE": "English", "FONT_ASSET": "Korean" },
        { "LANGUAGE": "Unknown", "UNKNOWN_LANGUAGE": "Malay", "FONT_ASSET": "English" },
        { "LANGUAGE": "Japanese", "FONT_ASSET": "Japanese", "FONT_MATERIAL": { "m_Fonts": ["Japanese"], "m_ShadowColor": "#000000", "m_ShadowOffset": [0, -2] } }
    ] })"));
    fonts.Initialization();
    Varnock::LocalizedFontData data;
    ASSERT_TRUE(fonts.TryGetFontData("English", data));
    EXPECT_EQ(data.FONT_ASSET, "English");
    ASSERT_TRUE(fonts.TryGetFontData("Malay", data));
    EXPECT_EQ(data.GetStringLanguage(), "Malay");
    // An empty language must not match an entry by accident, and a language without an entry is
    // reported by the return value.
    EXPECT_FALSE(fonts.TryGetFontData("", data));
    EXPECT_FALSE(fonts.TryGetFontData("Thai", data));
    EXPECT_EQ(engine::FontLibrary::Current().Language(), "English") << "labels without a font follow the language";

    auto& object = t.Scene().CreateObject("Label");
    auto& label = object.AddComponent<engine::Label>();
    // The object stays inactive to the end. UpdateFont is called directly and changes the label
    // all the same.
    object.SetActive(false);
    auto& initializer = object.AddComponent<Varnock::FontInitializer>();
    initializer.m_Text = engine::Ref<engine::Label>(&label);
    initializer.m_DefaultFontAsset = "Korean";
    initializer.UpdateFont("Japanese");
    EXPECT_EQ(label.Font(), "Japanese");
    // The Japanese entry carries a material, so applying its font also adds a TextMaterialEffect
    // to the label's object.
    ASSERT_NE(object.GetComponent<Varnock::TextMaterialEffect>(), nullptr);
    EXPECT_NE(object.GetComponent<Varnock::TextMaterialEffect>()->SharedMaterial(), nullptr);
    initializer.UpdateFont("Thai");
    EXPECT_EQ(label.Font(), "Korean") << "a language without an entry gets the label's default font";
}

TEST(LocalizedFontAsset, ALanguageNameLabelGetsItsOwnLanguagesFontAtTheEndOfTheFrame)
{
    TestRuntime t;
    engine::DeviceInfo::Current().systemLanguage = "Korean";
    auto& fonts = LocalizedFontAsset::Instance();
    fonts.Initialization();
    // Entry 5104 holds the same text as the label below. The label names Japanese while the device
    // is set to Korean, and the font has to follow the label.
    TextManager::Instance().ParseJsonToDictionary(R"([{ "INDEX": 5104, "SCRIPT": { "KOREAN": "日本語" } }])", "KOREAN", false, true, true);
    auto& object = t.Scene().CreateObject("Name");
    auto& label = object.AddComponent<engine::Label>();
    label.SetText("日本語");
    auto& initializer = object.AddComponent<Varnock::LanguageFontInitializer>();
    initializer.m_Text = engine::Ref<engine::Label>(&label);
    initializer.UpdateFont({});
    EXPECT_EQ(label.Font(), "") << "deferred to the end of the frame";
    // Stepping the runtime to the end of a frame carries out the postponed change; without it the
    // label would still have no font.
    t.Step();
    EXPECT_EQ(label.Font(), "Japanese");
}

TEST(TextCodeInitializer, FillsItsLabelAtCreationAndAgainOnRequest)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    texts.ParseJsonToDictionary(R"([{ "INDEX": 5007, "SCRIPT": { "ENGLISH": "Full screen", "KOREAN": "전체 화면" } }])", "ENGLISH", true, true, true);
    auto& object = t.Scene().CreateObject("Label");
    // The object is inactive while the component is added, so that its text code and type are set
    // before activation makes it fill the label.
    object.SetActive(false);
    auto& label = object.AddComponent<engine::Label>();
    auto& code = object.AddComponent<Varnock::TextCodeInitializer>();
    code.m_TextCode = 5007;
    code.m_Type = Varnock::TextCodeInitializer::kTYPE::Local;
    object.SetActive(true);
    EXPECT_EQ(label.Text(), "Full screen");
    // The component switches itself off after filling the label, so a later language change
    // reaches the label only through UpdateText.
    EXPECT_FALSE(code.Enabled());
    // The same index is loaded again with Korean as the language, which replaces the English text
    // in the table. The label itself changes with the next call.
    texts.ParseJsonToDictionary(R"([{ "INDEX": 5007, "SCRIPT": { "ENGLISH": "Full screen", "KOREAN": "전체 화면" } }])", "KOREAN", true, true, true);
    code.UpdateText();
    EXPECT_EQ(label.Text(), "전체 화면");
}

TEST(TextMaterialPresets, APresetIsSharedOnlyWithLabelsOfItsFont)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    ASSERT_TRUE(texts.LoadTextMaterialPresetCollection(TextManager::kPATH_TEXT_MATERIAL_PRESET_COLLECTION));
    // Every member of the preset enum needs a material in the shipped collection; a new member
    // without one fails here.
    for (auto const& entry : engine::EnumMembers<kTEXT_MATERIAL_PRESET>())
        EXPECT_NE(texts.GetMaterialPreset(entry.value), nullptr) << entry.name;

    auto& object = t.Scene().CreateObject("Label");
    auto& label = object.AddComponent<engine::Label>();
    // No preset uses this font. Sharing is then declined and adds no effect, while the independent
    // form still works, with a material object of its own instead of the preset's.
    label.SetFont("NotAFontOfThePresets");
    texts.ApplyMaterialPresetAsShared(kTEXT_MATERIAL_PRESET::Bold_Outline_Black, label);
    EXPECT_EQ(object.GetComponent<Varnock::TextMaterialEffect>(), nullptr);
    texts.ApplyMaterialPresetAsIndependent(kTEXT_MATERIAL_PRESET::Bold_Outline_Black, label);
    ASSERT_NE(object.GetComponent<Varnock::TextMaterialEffect>(), nullptr);
    EXPECT_NE(object.GetComponent<Varnock::TextMaterialEffect>()->SharedMaterial(), texts.GetMaterialPreset(kTEXT_MATERIAL_PRESET::Bold_Outline_Black));

    label.SetFont("English");
    texts.ApplyMaterialPresetAsShared(kTEXT_MATERIAL_PRESET::Bold_Outline_White, label);
    // Comparing pointers shows that the label uses the preset object itself, so a change to that
    // preset would reach each label sharing it.
    EXPECT_EQ(object.GetComponent<Varnock::TextMaterialEffect>()->SharedMaterial(), texts.GetMaterialPreset(kTEXT_MATERIAL_PRESET::Bold_Outline_White));
    EXPECT_TRUE(t.Problems().empty());
}

}
