/*
 * Plays a generated clip with the real player, lets the software renderer draw the canvas, and
 * compares the drawn screen with the pixels held by the render texture. Decoded frames reach the
 * texture through the manager, and a raw image on a full-screen layer shows that texture. Both
 * ends are sampled once the clip is paused.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/VideoPlayerManager.h"
#include "game/video/VideoRenderTexture.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Manager = VideoPlayerManager;

// A generated clip played by the real player into a full-screen raw image, drawn by the software renderer.
TEST(VideoPicture, APlayingClipsFrameIsWhatTheScreenShows)
{
    testing_support::TestRuntime t;
    fs::path clip;
    for (auto const& root : t.Runtime().GetResources().Roots())
        if (fs::exists(root / "TestClips" / "TEST_CLIP.mp4"))
            clip = root / "TestClips" / "TEST_CLIP.mp4";
    ASSERT_FALSE(clip.empty()) << "the generated test clip is missing";

    auto& canvas = t.Scene().CreateObject("Canvas", nullptr, true);
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    auto& layer = t.Scene().CreateObject("VideoLayer", &canvas.GetTransform(), true);
    layer.GetRectTransform()->SetAnchorMin({ 0, 0 });
    layer.GetRectTransform()->SetAnchorMax({ 1, 1 });
    layer.GetRectTransform()->SetSizeDelta({ 0, 0 });
    auto& image = layer.AddComponent<engine::RawImage>();
    auto target = std::make_shared<VideoRenderTexture>(1920, 1080);
    image.SetTexture(target->Texture());

    Manager& manager = Manager::Instance();
    manager.Initialization();
    // Both arguments are ignored, so the name given to SetClip only has to pass the manager's name
    // check; the generated file is played either way.
    manager.SetClipFinder([clip](std::string_view, std::string_view) { return std::optional(engine::VideoSource::File(clip)); });
    int started = -1;
    bool failed = false;
    Manager::OnPreStartHandler().Add([&](engine::VideoPlayer&) { started = static_cast<int>(t.Runtime().Clock().frameCount); });
    Manager::OnFailedHandler().Add([&](Manager::VideoFailure const&) { failed = true; });
    manager.SetClip(target, Manager::kVIDEO::None, "EPISODE_1_01", false);
    // A failure also ends the wait, so the next assertion reports it instead of a timeout.
    ASSERT_TRUE(t.StepUntil([&] { return (started >= 0 && manager.GetVideoTime() >= 0.5) || failed; }));
    ASSERT_FALSE(failed);
    ASSERT_GE(started, 0);
    // Playback halts before drawing so that the texture read below still holds the picture that
    // was drawn.
    manager.Pause();
    t.Step();
    ASSERT_EQ(target->Width(), 320);

    auto const frame = testing_support::RenderFrame(t);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(fs::path(folder) / "video-frame.png");

    // The screen is the clip scaled six times: sample the middle of blocks, away from edges.
    int matched = 0, lit = 0;
    // Steps of 20 from 10 give 16 columns and 9 rows, 144 samples. Texture pixel (10, 10) is
    // looked up at screen (63, 1016): six times the position plus three for the middle of the
    // block, with the row counted from the opposite edge.
    for (int ty = 10; ty < 180; ty += 20) {
        for (int tx = 10; tx < 320; tx += 20) {
            auto const* p = &target->Pixels()[(static_cast<std::size_t>(ty) * 320 + static_cast<std::size_t>(tx)) * 4];
            engine::Color const screen = frame->PixelAt(tx * 6 + 3, 1079 - (ty * 6 + 3));
            bool const same = std::abs(screen.r - p[0] / 255.f) < 0.08f && std::abs(screen.g - p[1] / 255.f) < 0.08f
                && std::abs(screen.b - p[2] / 255.f) < 0.08f;
            matched += same;
            lit += (p[0] + p[1] + p[2]) > 30;
        }
    }
    // Integer arithmetic makes the bar 129 of 144, so up to 15 samples may differ. More than 72
    // must also be lit, because two black pictures would match as well.
    EXPECT_GE(matched, 16 * 9 * 9 / 10) << "the screen shows the decoded picture";
    EXPECT_GT(lit, 16 * 9 / 2) << "the picture is not blank";
    manager.StopClip();
}

}
