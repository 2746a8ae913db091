/*
 * Checks the screen templates from two sides: a path constant must lead to a resource or stand on
 * the expected-missing list, and the template files under Prefabs, together with the game scene,
 * must validate without errors. The checks are non-fatal, so one run reports the problems
 * together.
 */
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "game/GameScene.h"
#include "game/constants/Constants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using testing_support::GameHarness;
using testing_support::TestRuntime;

// Screen templates whose screens are not built yet. The list may only shrink: a template that appears must
// be taken off it, and a path on it must really be missing.
std::set<std::string_view> const kExpectedMissing {
    Constants::kPREFAB_RANKING_UI_RANKING_USER_SLOT,
};

TEST(Templates, EveryScreenPathHasATemplateOrIsKnownMissing)
{
    TestRuntime t;
    for (std::string_view path : Constants::kALL_PREFAB_PATHS) {
        bool const exists = t.Runtime().GetResources().Exists(path);
        if (kExpectedMissing.contains(path))
            EXPECT_FALSE(exists) << path << " exists now: take it off the expected-missing list";
        else
            EXPECT_TRUE(exists) << path << " has no template";
    }
}

TEST(Templates, EveryTemplateAndTheSceneLoadWithoutProblems)
{
    GameHarness t;
    engine::TemplateLoader loader(t.Runtime());
    std::filesystem::path const root = CINESTORY_RESOURCE_DIR;
    // With an error code the iterator's constructor does not throw when the folder is absent. It
    // then equals the end iterator and the loop body does not run.
    std::error_code noFolderYet;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root / "Prefabs", noFolderYet)) {
        if (entry.path().extension() != ".json")
            continue;
        // The loader takes paths relative to the root and without extension, such as
        // Prefabs/UI/Common/UITouchEffect.
        std::string path = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
        for (auto const& error : loader.Validate(path))
            ADD_FAILURE() << error;
    }
    for (auto const& error : loader.ValidateScene(kGAME_SCENE_PATH))
        ADD_FAILURE() << error;
}

}
