// Language, font and material settings come with downloaded content: a field of the wrong kind is logged
// and its entry skipped, and the rest of the file still loads.
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/localization/LocalizedFontAsset.h"
#include "framework/localization/TextMaterial.h"
#include "framework/localization/TextMaterialPresetCollection.h"

#include "engine/core/DeviceInfo.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestRuntime;

// Of the six entries in the main list two survive, and of the three extra ones only Malay does.
// The English entry is dropped as a whole because its default mark is a text, although its
// language is valid.
TEST(LocalizationKinds, LanguageEntriesOfTheWrongKindAreSkipped)
{
    TestRuntime t;
    auto& settings = Varnock::LocalizationSettings::Instance();
    // Load still answers true: bad entries do not make the file as a whole fail.
    ASSERT_TRUE(settings.Load(engine::Json::parse(R"({
        "m_List": [ { "m_Language": 5 }, { "m_Language": "English", "m_IsDefault": "yes" }, "Korean", [1],
                    { "m_Language": "Korean", "m_IsDefault": true }, { "m_Language": "Japanese" } ],
        "m_UnknownLanguageList": [ { "m_Language": { "a": 1 } }, 3, { "m_Language": "Malay" } ] })")));
    ASSERT_EQ(settings.GetLanguageDataList().size(), 2u);
    EXPECT_EQ(settings.GetLanguageDataList()[0].m_Language, "Korean");
    EXPECT_EQ(settings.GetLanguageDataList()[1].m_Language, "Japanese");
    EXPECT_EQ(settings.GetDefaultLanguage(), "Korean");
    ASSERT_EQ(settings.m_UnknownLanguageList.size(), 1u);
    // Four entries of the first list and two of the second are skipped, which makes six log lines
    // at least.
    EXPECT_GE(t.Problems().size(), 6u) << "each skipped entry is logged";
}

// Each entry but the last has one field of the wrong kind. English is still found because the last
// entry is sound, even though the first one also names that font.
TEST(LocalizationKinds, FontEntriesOfTheWrongKindAreSkipped)
{
    TestRuntime t;
    engine::DeviceInfo::Current().systemLanguage = "English";
    auto& fonts = Varnock::LocalizedFontAsset::Instance();
    fonts.Load(engine::Json::parse(R"({ "m_ArrayOfLocalizedFontData": [
        { "LANGUAGE": 1, "FONT_ASSET": "English" },
        { "LANGUAGE": "Japanese", "FONT_ASSET": ["Japanese"] },
        { "LANGUAGE": "Unknown", "UNKNOWN_LANGUAGE": false, "FONT_ASSET": "English" },
        { "LANGUAGE": "Korean", "FONT_ASSET": "Korean", "FONT_MATERIAL": { "m_Name": 12 } },
        { "LANGUAGE": "English", "FONT_ASSET": "English" }
    ] })"));
    fonts.Initialization();
    Varnock::LocalizedFontData data;
    EXPECT_TRUE(fonts.TryGetFontData("English", data));
    EXPECT_FALSE(fonts.TryGetFontData("Japanese", data));
    // A wrong material costs only the material: the entry keeps its language and font. A wrong
    // font, as for Japanese, costs the entry.
    ASSERT_TRUE(fonts.TryGetFontData("Korean", data)) << "a bad material leaves the font entry without one";
    EXPECT_EQ(data.FONT_MATERIAL, nullptr);
    // The four problems are the numeric language, the font given as a list, the false extra
    // language and the numeric material name.
    EXPECT_GE(t.Problems().size(), 4u);
}

// These parsers report through an argument instead of the runtime's log, so no TestRuntime is
// needed here.
TEST(LocalizationKinds, MaterialsAndPresetsOfTheWrongKindAreRefused)
{
    std::string problem;
    EXPECT_FALSE(Varnock::TextMaterial::Parse(engine::Json::parse(R"({ "m_Name": [] })"), problem));
    EXPECT_EQ(problem, "m_Name is not a text");

    std::vector<std::string> problems;
    auto const collection = Varnock::TextMaterialPresetCollection::Parse(engine::Json::parse(R"({ "TextMaterialPresets": [
        { "PresetName": 3, "PresetMaterial": {} }, 7, { "PresetName": "Bold_Normal", "PresetMaterial": { "m_Name": "Bold" } } ] })"),
        problems);
    ASSERT_EQ(collection.TextMaterialPresets.size(), 1u);
    EXPECT_EQ(collection.TextMaterialPresets[0].PresetName, kTEXT_MATERIAL_PRESET::Bold_Normal);
    // The numeric preset name and the bare 7 give one problem each; the valid preset after them is
    // still read.
    EXPECT_EQ(problems.size(), 2u);
}

}
