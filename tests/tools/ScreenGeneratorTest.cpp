#include "EditorPresets.h"
#include "ScreenGenerator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kTYPE = CustomPrefabSetting::kTYPE;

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
    for (Refusal const& r : { Refusal { { "UIShopPopup", {} }, "already exists" }, Refusal { { "../Escape", {} }, "no class name" },
             Refusal { { "UIOther", { kTYPE::BlurBG } }, "no template is set for the piece BlurBG" } }) {
        error.clear();
        EXPECT_FALSE(screengen::MakeScreen(r.request, preset, setting, root, error)) << r.why;
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(root / "resources/Prefabs/UI/UIOther.json"));
    fs::remove_all(root);
}

}
