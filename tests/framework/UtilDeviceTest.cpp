/*
 * Checks the utilities that touch the device or the scene: clipboard, vibration, screenshots,
 * touched UI, record lists and object positions. Tests that need an engine build a headless
 * runtime of their own, put something into the clipboard, scene or pointer, and then ask the
 * utility manager what it sees. Pointer tests step frames between moving the pointer and asking
 * for hits.
 */
#include "tests/support/TestRuntime.h"

#include "framework/util/UtilManager.h"

#include "engine/core/Clipboard.h"
#include "engine/core/Transform.h"
#include "engine/core/Vibration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using testing_support::TestRuntime;
using Varnock::UtilManager;

// Fields ties each JSON key to its member. A key missing from a record leaves the default, so
// "none" in a result means no name was given.
struct Row {
    int INDEX { 0 };
    std::string NAME { "none" };
    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &Row::INDEX);
        field("NAME", &Row::NAME);
    }
};

TEST(UtilDevice, ClipboardKeepsTheCopiedTextAndVibrationIsRecorded)
{
    TestRuntime t;
    EXPECT_EQ(UtilManager::Clipboard(), "");
    // What the player copied elsewhere, as the system clipboard holds it.
    engine::Clipboard::SetText("CODE-1234 ☆");
    EXPECT_EQ(UtilManager::Clipboard(), "CODE-1234 ☆");
    engine::Clipboard::SetText("");
    EXPECT_EQ(UtilManager::Clipboard(), "");

    EXPECT_EQ(engine::Vibration::HeadlessCount(), 0);
    UtilManager::Vibrator();
    UtilManager::Vibrator();
    EXPECT_EQ(engine::Vibration::HeadlessCount(), 2);
}

TEST(UtilDevice, ScreenShotIsNamedByTheMillisecondsOfTheUtcDay)
{
    using namespace std::chrono;
    // Midnight UTC, from which the name counts milliseconds. One hour and 5 ms make 3600000 + 5; a
    // part of a millisecond stays as a fraction, so 2 s and 500 µs give 2000.5.
    sys_days const day = year { 2026 } / 12 / 27;
    EXPECT_EQ(UtilManager::ScreenShotFileName(day), "0.png");
    EXPECT_EQ(UtilManager::ScreenShotFileName(day + hours { 1 } + milliseconds { 5 }), "3600005.png");
    EXPECT_EQ(UtilManager::ScreenShotFileName(day + seconds { 2 } + microseconds { 500 }), "2000.5.png");

    TestRuntime t;
    auto const file = UtilManager::ScreenShot();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->parent_path(), t.DataFolder());
    EXPECT_EQ(file->extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(*file), 0u);
}

TEST(UtilDevice, TouchedUiComesFromTheTaggedCanvasOnly)
{
    TestRuntime t;
    // The return type is written out because a lambda would otherwise deduce a value and try to
    // copy the scene object.
    auto make = [&](char const* tag, bool raycaster) -> engine::SceneObject& {
        auto& canvas = t.Scene().CreateObject(tag, nullptr, true);
        canvas.SetTag(tag);
        canvas.AddComponent<engine::Canvas>();
        if (raycaster)
            canvas.AddComponent<engine::GraphicRaycaster>();
        return canvas;
    };
    auto addImage = [&](engine::SceneObject& parent, char const* name) {
        auto& image = t.Scene().CreateObject(name, &parent.GetTransform(), true);
        image.GetRectTransform()->SetSizeDelta({ 200, 200 });
        image.AddComponent<engine::Image>();
    };
    engine::SceneObject& ui = make("UICanvas", true);
    // Added first, so the later image covers it. Hits are listed from the topmost down, which puts
    // Front before Back.
    addImage(ui, "Back");
    addImage(ui, "Front");
    addImage(make("PopupCanvas", true), "Popup");
    // This image lies under the pointer as well, but without a raycaster its canvas yields no
    // hits.
    addImage(make("FrontCanvas", false), "NoRaycaster");
    t.Platform().PointerMove({ 960, 540 });
    t.Step(2);

    auto const hits = UtilManager::GetTouchUIAll("UICanvas");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->Name(), "Front");
    EXPECT_EQ(hits[1]->Name(), "Back");
    EXPECT_EQ(UtilManager::GetTouchUIAll("PopupCanvas").size(), 1u);
    EXPECT_TRUE(UtilManager::GetTouchUIAll("FrontCanvas").empty());
    // No canvas carries this tag, and that gives an empty list too.
    EXPECT_TRUE(UtilManager::GetTouchUIAll("ParticleCanvas").empty());

    t.Platform().PointerMove({ 10, 10 });
    t.Step();
    EXPECT_TRUE(UtilManager::GetTouchUIAll("UICanvas").empty());
}

TEST(UtilDevice, RecordsFromATextAssetAreAppended)
{
    TestRuntime t;
    // Already in the list before parsing, to show that new records go behind it. Absent text adds
    // nothing, so the count ends at 1 + 2.
    std::vector<Row> rows { Row { 1, "kept" } };
    UtilManager::ParseToData<Row>(std::string(R"([{"INDEX":2,"NAME":"b"},{"INDEX":3}])"), rows);
    UtilManager::ParseToData<Row>(std::nullopt, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].NAME, "kept");
    EXPECT_EQ(rows[1].NAME, "b");
    EXPECT_EQ(rows[2].INDEX, 3);
    EXPECT_EQ(rows[2].NAME, "none");
}

TEST(UtilDevice, ObjectPositionLeavesTheRootOut)
{
    TestRuntime t;
    auto& root = t.Scene().CreateObject("Root");
    auto& middle = t.Scene().CreateObject("Middle", &root.GetTransform());
    auto& leaf = t.Scene().CreateObject("Leaf", &middle.GetTransform());
    root.GetTransform().SetLocalPosition({ 1000, 1000, 0 });
    middle.GetTransform().SetLocalPosition({ 10, 20, 0 });
    leaf.GetTransform().SetLocalPosition({ 1, 2, 3 });
    // Adds the local positions of the leaf and its parents up to the root, which is left out: 10 +
    // 1, 20 + 2 and 0 + 3, without the root's 1000.
    engine::Vec3 const p = UtilManager::GetObjectPosition(leaf);
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_FLOAT_EQ(p.y, 22);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_FLOAT_EQ(UtilManager::GetObjectPosition(root).x, 1000) << "an object without parent is its own position";
}

}
