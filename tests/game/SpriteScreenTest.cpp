/*
 * Fills a screen with a table of slots and checks that each one really draws something. For each
 * table row the test creates a child of the loaded screen, places it, adds an Image and lets the
 * row's setter choose the sprite through the shared SpriteManager. After two frames it renders
 * once and reads pixels back at the same rectangles, so the table serves both as layout and as
 * expectation. The bundle source has to be in place before the setters run, and the images vector
 * keeps the table's order, so index n means the same slot throughout.
 */
#include "tests/game/TableTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/SpriteManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using testing_support::TestRuntime;

// One slot of the test screen: where it sits (top-left, design pixels), its size, how it is drawn and the
// setter that fills it.
struct Slot {
    // y grows downward here, while the rect transform and the rendered frame both grow upward; the
    // test converts it separately for each.
    float x, y, width, height;
    engine::Image::kTYPE type;
    std::function<void(SpriteManager&, engine::Image&)> set;
};

// A screen with sprites from every atlas, set through the setters the game's screens use, drawn by the
// software renderer. Set CINESTORY_SCREENSHOT_DIR to keep the picture.
TEST(SpriteScreen, ShowsSpritesFromEveryAtlas)
{
    TestRuntime t;
    // The language is fixed before a setter runs, so one that depends on it gets the same value on
    // every machine.
    table_test::InstallProgress().language = "Korean";
    Varnock::ResourceManager::Instance().SetBundleSource(std::make_unique<LocalContentBundleSource>(testing_support::TestContent::BundleFolder()));
    // The instance is shared by all tests in the process, so it is cleared before this test fills
    // it from the new bundle source.
    SpriteManager& sprites = SpriteManager::Instance();
    sprites.Clear();
    engine::SceneObject* screen = t.Runtime().GetResources().Instantiate("Prefabs/SpriteSheet/SpriteSheet");
    ASSERT_NE(screen, nullptr);

    using kTYPE = engine::Image::kTYPE;
    // A row's position is the number in the failure trace: "slot 20" is the popup frame. Some
    // neighbouring rows differ only in the setter's last flag, such as slots 6 and 7 or 14 and 15,
    // so that both variants are drawn.
    std::vector<Slot> const slots {
        { 40, 40, 480, 270, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateImage(i, kSPRITE::Background, "bg_lobby", false); } },
        { 540, 40, 384, 216, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateVideoSlotThumnail(i, "thumb_1_02"); } },
        { 944, 40, 384, 216, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateChapterSelectThumbnail(i, 2); } },
        { 1348, 40, 480, 270, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateObjectImage(i, "obj_clock_room", false); } },
        { 40, 340, 240, 320, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpateAlbumProfileImage(i, 3); } },
        { 300, 340, 240, 320, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateSettlementCharSlot(i, 4); } },
        { 560, 340, 240, 320, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateRankingCharacterImage(i, 5, true); } },
        { 820, 340, 240, 320, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateRankingCharacterImage(i, 5, false); } },
        { 1080, 340, 400, 225, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateEndingBGImage(i, "bg_ending_good"); } },
        { 1500, 340, 380, 190, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateLocalizationImage(i, "logo_mx17", false); } },
        { 1500, 540, 380, 152, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateSplashImage(i, "Logo_Varnock", 0.6f); } },
        { 40, 690, 120, 120, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateChatProfileImage(i, 2, false); } },
        { 180, 690, 96, 96, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateStoryFavorSprite(i, 4, false); } },
        { 296, 690, 96, 96, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateRankingCharacterIcon(i, 1); } },
        { 412, 690, 128, 128, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateAchievementIcon(i, "ach_lamp", true); } },
        { 560, 690, 128, 128, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateAchievementIcon(i, "ach_lamp", false); } },
        { 708, 690, 120, 120, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpateAlbumTabIcon(i, 1, true); } },
        { 848, 690, 200, 200, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateEndingImage(i, 3, true); } },
        { 1068, 690, 256, 128, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateImage(i, kSPRITE::EndingCredit, "Logo", false); } },
        { 1344, 690, 300, 360, kTYPE::Simple, [](SpriteManager& s, engine::Image& i) { s.UpdateLobbyImage(i, "lobby_char6"); } },
        // Sliced: a frame and a button stretched far beyond their drawn size keep their corners.
        { 40, 900, 600, 140, kTYPE::Sliced, [](SpriteManager& s, engine::Image& i) { s.UpdateImage(i, kSPRITE::Common32, "frame_popup", false); } },
        { 660, 930, 600, 96, kTYPE::Sliced, [](SpriteManager& s, engine::Image& i) { s.UpdateImage(i, kSPRITE::Common32, "bt_primary", false); } },
        { 1670, 690, 200, 8, kTYPE::Tiled, [](SpriteManager& s, engine::Image& i) { s.UpdateImage(i, kSPRITE::Common32, "line_dot_horizontal", false); } },
    };
    std::vector<engine::Image*> images;
    for (std::size_t n = 0; n < slots.size(); ++n) {
        auto& object = t.Scene().CreateObject("Slot" + std::to_string(n), &screen->GetTransform(), true);
        auto* rect = object.GetRectTransform();
        // Both anchors and the pivot sit at the parent's top-left corner, so the position is the
        // offset of the slot's own top-left corner and the size delta is its full size. A slot at
        // y 340 gets -340, because up is positive.
        rect->SetAnchorMin({ 0, 1 });
        rect->SetAnchorMax({ 0, 1 });
        rect->SetPivot({ 0, 1 });
        rect->SetAnchoredPosition({ slots[n].x, -slots[n].y });
        rect->SetSizeDelta({ slots[n].width, slots[n].height });
        auto& image = object.AddComponent<engine::Image>();
        image.SetType(slots[n].type);
        slots[n].set(sprites, image);
        images.push_back(&image);
    }
    // The frames must run before the problems are read and the picture is taken. Each problem is
    // added as a non-fatal failure, so one run lists them all.
    t.Step(2);
    for (auto const& problem : t.Problems())
        ADD_FAILURE() << problem;
    auto const frame = testing_support::RenderFrame(t);
    ASSERT_TRUE(frame->IsReady());
    // Without the variable getenv returns null and no file is written; the pixel checks below run
    // either way.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "sprites.png");

    // Every slot got a real picture, and it shows: part of each slot is clearly not the background.
    engine::Color const background { 0x1E / 255.f, 0x22 / 255.f, 0x33 / 255.f, 1 };
    for (std::size_t n = 0; n < slots.size(); ++n) {
        SCOPED_TRACE("slot " + std::to_string(n));
        // This one is fatal because the next line reads the sprite's name. A sprite named
        // kTEXTURE_EMPTY counts as no picture.
        ASSERT_TRUE(images[n]->GetSprite());
        EXPECT_NE(images[n]->GetSprite()->name, SpriteManager::kTEXTURE_EMPTY);
        int shown = 0;
        // Samples the centres of an 8 by 8 grid laid over the slot, which keeps the points off its
        // edges. For slot 0 the first point is x = 40 + 480 * 0.5 / 8 = 70.
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                int const x = static_cast<int>(slots[n].x + slots[n].width * (static_cast<float>(gx) + 0.5f) / 8);
                // Rows are counted from the bottom of a 1080-pixel frame, so the top-down value is
                // flipped. For the first point of slot 0, 40 + 270 * 0.5 / 8 = 56.875 is cut to 56
                // and read at row 1023.
                int const y = 1079 - static_cast<int>(slots[n].y + slots[n].height * (static_cast<float>(gy) + 0.5f) / 8);
                engine::Color const c = frame->PixelAt(x, y);
                // The differences of the three colour channels are summed and alpha is ignored.
                // Being 8/255 off in each channel gives about 0.094 and still counts as
                // background; 9/255 gives about 0.106 and counts as shown.
                if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 0.1f)
                    ++shown;
            }
        // One differing point out of 64 is enough, since a sprite may be largely transparent.
        EXPECT_GT(shown, 0);
    }
}

}
