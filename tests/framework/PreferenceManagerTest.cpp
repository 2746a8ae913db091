/*
 * Checks how PreferenceManager turns records and single values into stored text and back. A record
 * lists its fields through a static Fields template, is stored as JSON under its type name, and
 * may be wrapped in Base64 by the type argument. Tests write through the manager and look at the
 * raw text in PreferenceStore, or plant raw text there and load it through the manager. Each test
 * creates a TestRuntime before it touches either of them.
 */
#include "tests/support/TestRuntime.h"

#include "framework/preference/PreferenceManager.h"

#include "engine/storage/PreferenceStore.h"

#include <gtest/gtest.h>

// A record stored under the same key as the game's settings, in a namespace of its own: two different
// classes of one name in one program would break the one-definition rule.
namespace preference_probe {
// The member initialisers are the defaults that tests expect for an absent or unreadable field.
struct SettingData {
    float MAIN_VOLUMN { 1 };
    bool IS_VOICE { true };
    int LOGIN_TYPE { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        // The order of these calls is the order of the members in the stored JSON, which the
        // round-trip test compares as exact text.
        field("MAIN_VOLUMN", &SettingData::MAIN_VOLUMN);
        field("IS_VOICE", &SettingData::IS_VOICE);
        field("LOGIN_TYPE", &SettingData::LOGIN_TYPE);
    }
};
}
using preference_probe::SettingData;

namespace Varnock::Probe {
struct NamespacedRecord {
    int VALUE { 0 };
    template<typename F>
    static void Fields(F& field) { field("VALUE", &NamespacedRecord::VALUE); }
};
}

namespace {

using testing_support::TestRuntime;
using Varnock::PreferenceManager;
using kTYPE = PreferenceManager::kTYPE;

enum class kKEY { Volume, Name };
// Gives each key its stored text, so kKEY::Volume and "Volume" address the same entry. A new
// enumerator needs a row here.
constexpr auto EnumNameTable(kKEY)
{
    return std::to_array<engine::EnumEntry<kKEY>>({ { kKEY::Volume, "Volume" }, { kKEY::Name, "Name" } });
}

TEST(PreferenceManager, RecordsAreStoredUnderTheirSimpleTypeName)
{
    TestRuntime t;
    EXPECT_EQ(PreferenceManager::KeyOf<SettingData>(), "SettingData");
    EXPECT_EQ(PreferenceManager::KeyOf<Varnock::Probe::NamespacedRecord>(), "NamespacedRecord");
}

TEST(PreferenceManager, AFreshInstallLoadsDefaultsAndWritesNothing)
{
    TestRuntime t;
    auto& prefs = PreferenceManager::Instance();
    for (auto type : { kTYPE::None, kTYPE::Base64 }) {
        SettingData const loaded = prefs.Load<SettingData>(type);
        EXPECT_FLOAT_EQ(loaded.MAIN_VOLUMN, 1);
        EXPECT_TRUE(loaded.IS_VOICE);
    }
    // Loading must not save the defaults it returns, so neither the key nor the file may appear.
    EXPECT_FALSE(prefs.HasKey<SettingData>());
    EXPECT_FALSE(std::filesystem::exists(t.DataFolder() / "preferences.json"));
}

TEST(PreferenceManager, RecordsRoundTripPlainAndInBase64)
{
    TestRuntime t;
    auto& prefs = PreferenceManager::Instance();
    for (auto type : { kTYPE::None, kTYPE::Base64, kTYPE::MD5 }) {
        SettingData settings;
        // The three values differ from the defaults, so a load that silently fell back would fail.
        // 0.25 is exact in binary and prints without rounding digits.
        settings.MAIN_VOLUMN = 0.25f;
        settings.IS_VOICE = false;
        settings.LOGIN_TYPE = 5;
        prefs.Save(settings, type);
        EXPECT_TRUE(prefs.HasKey<SettingData>());
        std::string const stored = engine::PreferenceStore::Current().GetString("SettingData");
        // The Base64 alphabet has no brace, so finding none shows the JSON was encoded. MD5 takes
        // the other branch: its stored text is the same plain JSON as for None.
        if (type == kTYPE::Base64)
            EXPECT_EQ(stored.find('{'), std::string::npos);
        else
            EXPECT_EQ(stored, R"({"MAIN_VOLUMN":0.25,"IS_VOICE":false,"LOGIN_TYPE":5})");
        SettingData const loaded = prefs.Load<SettingData>(type);
        EXPECT_FLOAT_EQ(loaded.MAIN_VOLUMN, 0.25f);
        EXPECT_FALSE(loaded.IS_VOICE);
        EXPECT_EQ(loaded.LOGIN_TYPE, 5);
    }
}

TEST(PreferenceManager, AnOlderRecordVersionKeepsDefaultsForNewFields)
{
    TestRuntime t;
    // Lacks two current fields and carries one unknown name, which must be ignored without
    // spoiling LOGIN_TYPE.
    engine::PreferenceStore::Current().SetString("SettingData", R"({"LOGIN_TYPE":2,"REMOVED_FIELD":"x"})");
    SettingData const loaded = PreferenceManager::Instance().Load<SettingData>();
    EXPECT_EQ(loaded.LOGIN_TYPE, 2);
    EXPECT_FLOAT_EQ(loaded.MAIN_VOLUMN, 1);
    EXPECT_TRUE(loaded.IS_VOICE);
}

TEST(PreferenceManager, ADamagedStoredValueGivesDefaultsAndOneLogLine)
{
    TestRuntime t;
    struct Case {
        char const* stored;
        kTYPE type;
    };
    // One row per stage that can fail: JSON cut short, valid JSON that is not an object, text
    // outside the Base64 alphabet, and good Base64 around something that is not JSON.
    Case const cases[] = {
        { "{\"LOGIN_TYPE\":", kTYPE::None },
        { "[1,2,3]", kTYPE::None },
        { "not base64!", kTYPE::Base64 },
        { "bm90IGpzb24=", kTYPE::Base64 }, // Base64 of "not json"
    };
    for (auto const& c : cases) {
        engine::PreferenceStore::Current().SetString("SettingData", c.stored);
        // Problems pile up over the loop, so each row is measured against the count just before
        // its load.
        auto const before = t.Problems().size();
        SettingData const loaded = PreferenceManager::Instance().Load<SettingData>(c.type);
        EXPECT_EQ(loaded.LOGIN_TYPE, 0) << c.stored;
        EXPECT_EQ(t.Problems().size(), before + 1) << c.stored;
    }
}

TEST(PreferenceManager, KeyFormsWithTextAndEnumerationKeys)
{
    TestRuntime t;
    auto& prefs = PreferenceManager::Instance();
    EXPECT_EQ(prefs.LoadInt(kKEY::Volume, 9), 9);
    EXPECT_EQ(prefs.LoadString("Name", "none"), "none");
    prefs.SaveInt(kKEY::Volume, 3);
    prefs.SaveString(kKEY::Name, "Mina");
    EXPECT_EQ(prefs.LoadInt("Volume"), 3);
    EXPECT_EQ(prefs.LoadString(kKEY::Name), "Mina");
    EXPECT_TRUE(prefs.HasKey(kKEY::Name));

    // A missing key yields an empty JSON object, and that text is not run through the Base64
    // decoder.
    EXPECT_EQ(prefs.Load("Missing", kTYPE::Base64), "{}");
    prefs.Save("Blob", R"({"a":1})", kTYPE::Base64);
    EXPECT_EQ(prefs.LoadString("Blob"), "eyJhIjoxfQ==");
    EXPECT_EQ(prefs.Load("Blob", kTYPE::Base64), R"({"a":1})");
    // The encoding is not remembered with the value: loading without the type used for saving
    // returns the encoded text as it is.
    EXPECT_EQ(prefs.Load("Blob"), "eyJhIjoxfQ==");
}

}
