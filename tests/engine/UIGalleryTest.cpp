#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testing_support::TestRuntime;

// The gallery is laid out from the top-left of the 1920x1080 screen; pixels are read from the bottom-left.
struct TopLeft {
    int x;
    int y;
};

class UIGallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        gallery = t.Runtime().GetResources().Instantiate("Prefabs/Gallery/Gallery");
        ASSERT_NE(gallery, nullptr);
        t.Step(2);
        for (auto const& problem : t.Problems())
            ADD_FAILURE() << problem;
        frame = testing_support::RenderFrame(t);
        ASSERT_TRUE(frame->IsReady());
        // Set CINESTORY_SCREENSHOT_DIR to look at the frame the checks ran on.
        if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
            frame->SavePng(std::filesystem::path(folder) / "gallery.png");
    }

    engine::Color At(TopLeft p) const { return frame->PixelAt(p.x, 1079 - p.y); }

    static bool Near(engine::Color a, engine::Color b, float tolerance = 0.06f)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // Pixels in a box that differ clearly from the background: glyphs drawn there.
    int InkIn(TopLeft from, int width, int height) const
    {
        int ink = 0;
        for (int y = from.y; y < from.y + height; ++y)
            for (int x = from.x; x < from.x + width; ++x)
                if (!Near(At({ x, y }), kBACKGROUND, 0.15f))
                    ++ink;
        return ink;
    }

    static constexpr engine::Color kBACKGROUND { 0x20 / 255.f, 0x28 / 255.f, 0x30 / 255.f, 1 };

    TestRuntime t;
    engine::SceneObject* gallery { nullptr };
    std::unique_ptr<engine::SoftwareSurface> frame;
};

TEST_F(UIGallery, FilledImageAtAQuarterCoversTheLeftQuarter)
{
    engine::Color const red { 0xE0 / 255.f, 0x40 / 255.f, 0x40 / 255.f, 1 };
    // The image spans x 40..440: the fill ends at 140.
    EXPECT_TRUE(Near(At({ 45, 120 }), red));
    EXPECT_TRUE(Near(At({ 135, 120 }), red));
    EXPECT_TRUE(Near(At({ 146, 120 }), kBACKGROUND));
    EXPECT_TRUE(Near(At({ 400, 120 }), kBACKGROUND));
}

TEST_F(UIGallery, RadialFillLeavesTheUnfilledSectorEmpty)
{
    engine::Color const green { 0x40 / 255.f, 0xC0 / 255.f, 0x60 / 255.f, 1 };
    // 62.5 % clockwise from the top of a 160 box centred at (560, 120): the right half and the lower-left
    // quarter are filled, the upper-left eighth beyond 225 degrees is not... the sector from 10:30 to 12.
    EXPECT_TRUE(Near(At({ 600, 80 }), green));   // upper right
    EXPECT_TRUE(Near(At({ 600, 160 }), green));  // lower right
    EXPECT_TRUE(Near(At({ 520, 170 }), green));  // lower left
    EXPECT_TRUE(Near(At({ 545, 60 }), kBACKGROUND)); // upper left, just left of the top
}

TEST_F(UIGallery, MaskedChildDoesNotLeakPastTheMask)
{
    engine::Color const blue { 0x40 / 255.f, 0x80 / 255.f, 0xFF / 255.f, 1 };
    // The mask spans x 40..340; the child starts at 190 and would run to 790.
    EXPECT_TRUE(Near(At({ 300, 300 }), blue));
    EXPECT_TRUE(Near(At({ 345, 300 }), kBACKGROUND));
    EXPECT_TRUE(Near(At({ 700, 300 }), kBACKGROUND));
}

TEST_F(UIGallery, HangulAndLatinGlyphsDraw)
{
    // "안녕하세요," then " Cinestory!" at 48 px from x 400.
    EXPECT_GT(InkIn({ 400, 245 }, 230, 70), 400);
    EXPECT_GT(InkIn({ 650, 245 }, 220, 70), 400);
    auto* label = gallery->GetTransform().Find("Hangul")->GetSceneObject().GetComponent<engine::Label>();
    EXPECT_EQ(label->LineCount(), 1);
    EXPECT_GT(label->PreferredWidth(), 400);
}

TEST_F(UIGallery, CanvasGroupHalvesTheAlpha)
{
    engine::Color const c = At({ 1300, 290 });
    float const expected = (1 + kBACKGROUND.r) / 2;
    EXPECT_NEAR(c.r, expected, 0.03f);
}

TEST_F(UIGallery, SlicedImageKeepsItsFrameAndTiledImageRepeats)
{
    engine::Color const frameColor { 40 / 255.f, 44 / 255.f, 60 / 255.f, 1 };
    engine::Color const fill { 230 / 255.f, 232 / 255.f, 240 / 255.f, 1 };
    EXPECT_TRUE(Near(At({ 683, 120 }), frameColor));   // left frame, 8 px wide at any size
    EXPECT_TRUE(Near(At({ 700, 120 }), fill));
    EXPECT_TRUE(Near(At({ 1076, 120 }), frameColor));
    // 16 px checker cells: two cells along differ.
    EXPECT_FALSE(Near(At({ 1128, 48 }), At({ 1144, 48 })));
    EXPECT_TRUE(Near(At({ 1128, 48 }), At({ 1160, 48 })));
}

TEST_F(UIGallery, ScreenshotIsAPngOfTheFrame)
{
    std::filesystem::path const file = t.DataFolder() / "frame.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(t, file));
    std::string error;
    auto const loaded = engine::Texture::Load(file, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->Width(), 1920);
    EXPECT_EQ(loaded->Height(), 1080);
    auto const* pixel = loaded->Pixels().data() + (120 * 1920 + 45) * 4;
    EXPECT_EQ(pixel[0], 0xE0);
    EXPECT_EQ(pixel[1], 0x40);
}

TEST_F(UIGallery, ASmallerScreenShowsTheSameLayoutScaled)
{
    t.Platform().SetScreenSize({ 1280, 720 });
    t.Step();
    auto const small = testing_support::RenderFrame(t);
    engine::Color const red { 0xE0 / 255.f, 0x40 / 255.f, 0x40 / 255.f, 1 };
    auto at = [&](float x, float y) { return small->PixelAt(static_cast<int>(x * 2 / 3), static_cast<int>(719 - y * 2 / 3)); };
    EXPECT_TRUE(Near(at(45, 120), red));
    EXPECT_TRUE(Near(at(135, 120), red));
    EXPECT_TRUE(Near(at(150, 120), kBACKGROUND));
    // Text is drawn at the smaller size, not shrunk from a bigger picture.
    auto* label = gallery->GetTransform().Find("Hangul")->GetSceneObject().GetComponent<engine::Label>();
    EXPECT_NEAR(label->MainTexture()->Height(), label->LineHeight() * 2 / 3, 3);
}

}
