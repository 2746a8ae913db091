#include "EditorPresets.h"
#include "ScreenGenerator.h"

#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kTYPE = CustomPrefabSetting::kTYPE;

// Turns a calendar date into the fields of std::tm, whose years count from 1900 and months from 0:
// 2025 and 3 become 125 and 2. tm_wday stays 0, which means Sunday, so GetCopyright must work out
// the weekday itself to print Wed for 5 March 2025. Noon keeps an hour's clock change from moving
// the date.
std::tm Date(int year, int month, int day)
{
    std::tm date {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    return date;
}

std::string ReadText(fs::path const& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScriptGeneratorPreset, TheHeaderIsFiveLinesWithAnEnglishDateWhateverTheLocale)
{
    struct Case {
        char const* developer;
        std::tm date;
        char const* header;
    };
    Case const cases[] = {
        { "Mina Seo", Date(2025, 3, 5), "//\n// Created on Wed Mar 05 2025\n//\n// Copyright (c) 2025 Mina Seo\n//\n" },
        // Without a name the year is followed by one blank.
        { "", Date(2026, 12, 27), "//\n// Created on Sun Dec 27 2026\n//\n// Copyright (c) 2026 \n//\n" },
    };
    // A process locale with other day names changes nothing.
    std::setlocale(LC_ALL, "");
    // Only EXPECT is used inside, so a failed comparison does not return early, and the locale is
    // still set back to C for the tests that follow.
    for (Case const& c : cases) {
        ScriptGeneratorPreset preset;
        preset.m_DeveloperName = c.developer;
        EXPECT_EQ(preset.GetCopyright(c.date), c.header) << c.developer;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(ScreenGenerator, MakesTheTemplateFromThePiecesAndTheClassWithTheHeader)
{
    fs::path const root = fs::temp_directory_path() / ("cinestory-newscreen-" + std::to_string(::getpid()));
    fs::remove_all(root);
    ScriptGeneratorPreset preset;
    preset.m_DeveloperName = "Mina Seo";
    CustomPrefabSetting setting;
    setting.m_ListOfSettingData = { { "Prefabs/Shared/OKButton", kTYPE::OKButton }, { "Prefabs/Shared/RedDot", kTYPE::RedDot } };

    std::string error;
    // The request lists RedDot before OKButton while the setting has them the other way round; the
    // children follow the request.
    auto const made = screengen::MakeScreen({ "UIShopPopup", { kTYPE::RedDot, kTYPE::OKButton } }, preset, setting, root, error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(ReadText(made->templateFile),
        "{\n"
        "  \"name\": \"UIShopPopup\",\n"
        "  \"rect\": \"fill\",\n"
        "  \"components\": [{ \"type\": \"UIShopPopup\" }],\n"
        "  \"children\": [\n"
        "    { \"name\": \"RedDot\", \"template\": \"Prefabs/Shared/RedDot\" },\n"
        "    { \"name\": \"OKButton\", \"template\": \"Prefabs/Shared/OKButton\" }\n"
        "  ]\n"
        "}\n");
    std::string const header = preset.GetCopyright();
    EXPECT_EQ(ReadText(made->header).rfind(header + "\n#pragma once\n", 0), 0u);
    EXPECT_NE(ReadText(made->header).find("class UIShopPopup : public Varnock::SUI {"), std::string::npos);
    EXPECT_EQ(ReadText(made->source), header + "\n#include \"game/ui/UIShopPopup.h\"\n");

    // Refusals write nothing.
    struct Refusal {
        screengen::ScreenRequest request;
        char const* why;
    };
    // The first request repeats the class made above, the second holds a path instead of a name,
    // and the third asks for a piece the setting lacks.
    for (Refusal const& r : { Refusal { { "UIShopPopup", {} }, "already exists" }, Refusal { { "../Escape", {} }, "no class name" },
             Refusal { { "UIOther", { kTYPE::BlurBG } }, "no template is set for the piece BlurBG" } }) {
        // Cleared so that the reason searched for below cannot be left over from the round before.
        error.clear();
        EXPECT_FALSE(screengen::MakeScreen(r.request, preset, setting, root, error)) << r.why;
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
    }
    // The missing piece must be noticed before the template is written, or a half-made screen
    // would stay behind.
    EXPECT_FALSE(fs::exists(root / "resources/Prefabs/UI/UIOther.json"));
    fs::remove_all(root);
}

// The buttons a new screen takes are the shared widgets: each row names a template the game builds into a
// button with its label, and the new screen embeds it.
TEST(CustomPrefabSetting, TheButtonPiecesAreTheSharedWidgets)
{
    testing_support::TestRuntime rt;
    CustomPrefabSetting const& setting = CustomPrefabSetting::Instance();
    struct Case {
        kTYPE type;
        char const* target;
        bool ownSprite;  // the confirm and cancel buttons carry their own picture
    };
    Case const cases[] = {
        { kTYPE::OKButton, "Prefabs/UI/Widgets/ConfirmButton", true },
        { kTYPE::CancelButton, "Prefabs/UI/Widgets/CancelButton", true },
        { kTYPE::EscapeButton, "Prefabs/UI/Widgets/Button", false },
    };
    screengen::ScreenRequest request { "UIShopPopup", {} };
    for (Case const& c : cases) {
        std::string const name(CustomPrefabSetting::TypeName(c.type));
        ASSERT_EQ(setting.Target(c.type).value_or("<none>"), c.target) << name;
        engine::SceneObject* button = rt.Runtime().GetResources().Instantiate(c.target);
        ASSERT_NE(button, nullptr) << c.target;
        EXPECT_NE(button->GetComponent<engine::Button>(), nullptr) << c.target;
        ASSERT_NE(button->GetComponent<engine::Image>(), nullptr) << c.target;
        EXPECT_EQ(button->GetComponent<engine::Image>()->GetSprite() != nullptr, c.ownSprite) << c.target;
        engine::Transform* label = button->GetTransform().Find("Label");
        ASSERT_NE(label, nullptr) << c.target;
        EXPECT_NE(label->GetSceneObject().GetComponent<engine::Label>(), nullptr) << c.target;
        // The pieces are collected in the order of the cases, which lets the loop at the end
        // compare children by index.
        request.pieces.push_back(c.type);
    }

    // The folder name must differ from the one in the test above, since both make UIShopPopup and
    // an existing screen is refused.
    fs::path const root = fs::temp_directory_path() / ("cinestory-newscreen-widgets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    ScriptGeneratorPreset preset;
    std::string error;
    auto const made = screengen::MakeScreen(request, preset, setting, root, error);
    ASSERT_TRUE(made) << error;
    auto const screen = nlohmann::json::parse(ReadText(made->templateFile));
    ASSERT_EQ(screen["children"].size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(screen["children"][i]["name"], CustomPrefabSetting::TypeName(cases[i].type));
        EXPECT_EQ(screen["children"][i]["template"], cases[i].target);
    }
    fs::remove_all(root);
}

}
