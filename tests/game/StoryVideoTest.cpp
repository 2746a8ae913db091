/*
 * Checks how the story's video layer puts clips on screen. A clip goes from PrepareVideo or
 * SetBackGroundVideo to the manager, whose events come back to the layer: prepare shows it with a
 * fade, prestart lets a background clip jump close to its end, and start brings the new picture
 * forward. Two pictures take turns as targets, so the last image of one clip stays up while the
 * next loads. LayerHarness wires the handlers and logs the events; the log has to be cleared
 * before waiting for an event that an earlier clip already logged. The final test uses the real
 * player and compares drawn pixels.
 */
#include "tests/game/VideoManagerFixture.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryNodes.h"
#include "game/ui/story/UIStoryVideo.h"
#include "game/video/VideoRenderTexture.h"

#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/media/ScriptedVideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Manager = VideoPlayerManager;
using kVIDEO = VideoPlayerManager::kVIDEO;
using video_test::ManagerLog;

// Marks a picture so a test can tell whether it was cleared since.
void Paint(VideoRenderTexture& target, std::uint8_t value)
{
    engine::VideoFrame frame;
    frame.width = 2;
    frame.height = 2;
    // Two by two pixels with four bytes each make 16 bytes, all set to the same value.
    frame.rgba.assign(16, value);
    target.Present(frame);
}

// Looks at every byte, alpha included. A picture painted with 0 would count as clear, so the tests
// paint with values such as 50, 90 or 200.
bool IsClear(VideoRenderTexture const& target)
{
    for (std::uint8_t byte : target.Pixels())
        if (byte != 0)
            return false;
    return true;
}

// The game's scene with the screen stack up and the video layer made from its template, subscribed the
// way the story director subscribes it, with the director's "show the layer when the clip is prepared".
class LayerHarness : public testing_support::GameHarness {
public:
    Manager* manager { nullptr };
    engine::ScriptedVideoPlayer* player { nullptr };
    UIStoryVideo* layer { nullptr };
    ManagerLog log;
    std::vector<std::string> clipsAsked;

    // With scripted set to false, player stays null, so only tests that pass true may use it. The
    // scripted player is added before the manager is initialized, and the clip finder is set
    // before any clip is asked for. Several handlers capture this, so the harness must not move
    // afterwards.
    explicit LayerHarness(bool scripted)
    {
        manager = &Manager::Instance();
        if (scripted)
            player = &manager->GetSceneObject().AddComponent<engine::ScriptedVideoPlayer>();
        Step(2);
        manager->Initialization();
        // Notes each clip asked for and answers with a source named after it. No such file has to
        // exist for the scripted player.
        manager->SetClipFinder([this](std::string_view, std::string_view entry) {
            clipsAsked.emplace_back(entry);
            return std::optional(engine::VideoSource::File(std::string(entry)));
        });
        log.Watch(*manager);
        // Hidden on creation, so that the first prepared clip finds the layer hidden and shows it
        // with the fade.
        UIInstanceManager::Instance().Create<UIStoryVideo>([](UIStoryVideo* screen) { screen->Hide(); }, Constants::kPREFAB_STORY_UI_STORY_VIDEO);
        layer = UIInstanceManager::Instance().GetObject<UIStoryVideo>();
        if (!layer)
            throw std::runtime_error("the video layer was not created");
        // The layer is passed as the handler's owner as well, so the handler is skipped once the
        // layer is destroyed and does not call through a dangling pointer.
        Manager::OnPrepareHandler().Add(engine::HandlerKey::Explicit(this, 100), [this](engine::VideoPlayer&) { layer->PlayVideo(); }, layer);
        layer->SubscribeToVideoEvent();
    }

    engine::CanvasGroup& Fade() { return *layer->GetSceneObject().GetComponent<engine::CanvasGroup>(); }
    // The layer's two pictures, by their template names.
    engine::RawImage* Picture1() const { return testing_support::ScreenProbe(*layer).Get<engine::RawImage>("RawImage1"); }
    engine::RawImage* Picture2() const { return testing_support::ScreenProbe(*layer).Get<engine::RawImage>("RawImage2"); }
    // The target is found through the texture the picture shows, and naming a picture takes no
    // turn. It cannot be used after the picture's texture was removed, because the lookup then
    // gives null.
    VideoRenderTexture& Target1() { return *layer->GetRenderTexture(Picture1()); }
    VideoRenderTexture& Target2() { return *layer->GetRenderTexture(Picture2()); }
    bool Shown() { return layer->GetSceneObject().ActiveSelf(); }
    // The picture drawn in front, by sibling order.
    engine::RawImage* Front()
    {
        // Siblings are drawn in order, so the higher index ends up in front.
        int const first = Picture1()->GetTransform().GetSiblingIndex();
        int const second = Picture2()->GetTransform().GetSiblingIndex();
        return first > second ? Picture1() : Picture2();
    }
    bool Logged(std::string const& name) const { return log.FrameOf(name) >= 0; }
    // Returns at once if the name is already in the log. When a second clip is awaited, clear the
    // entries first, or the first clip's event will satisfy the wait.
    bool StepUntilLogged(std::string const& name)
    {
        return StepUntil([&] { return Logged(name); });
    }
};

class StoryVideoLayer : public ::testing::Test {
protected:
    LayerHarness game { true };

    // Plays a clip through the layer up to its late start, then forgets the events so far.
    void StartClip(std::string const& name)
    {
        game.layer->PrepareVideo(kVIDEO::None, name, false);
        ASSERT_TRUE(game.StepUntilLogged("start")) << name;
        // Without this, the next wait for "start" would be met by the clip that has just started.
        game.log.entries.clear();
    }

    // Looks for the handler by layer and method in the prestart list, so it tells whether a
    // background jump is still waiting for a clip.
    static bool HasBackGroundSkip(UIStoryVideo& layer)
    {
        return Manager::OnPreStartHandler().Contains(engine::HandlerKey::Of(&layer, &UIStoryVideo::OnStartHandlerOfBG));
    }
};

TEST_F(StoryVideoLayer, IsAStoryScreenOutsideTheBackKeyAndTopChecks)
{
    UIStoryVideo& layer = *game.layer;
    EXPECT_FALSE(layer.IsEscapeEvent);
    EXPECT_FALSE(layer.IsTopCheckable);
    EXPECT_EQ(layer.ParentCanvasTag, kTAG::UICanvas);
    EXPECT_FALSE(game.Shown()) << "created hidden";
    ASSERT_NE(game.Picture1(), nullptr);
    ASSERT_NE(game.Picture2(), nullptr);
    EXPECT_EQ(game.Target1().Width(), 1920);
    EXPECT_EQ(game.Target2().Height(), 1080);

    int disposed = 0;
    layer.SetDisposeCallback([&] { ++disposed; });
    // Disposed twice on purpose: the second call must not run the callback again.
    layer.DisposeObject();
    layer.DisposeObject();
    EXPECT_EQ(disposed, 1) << "the dispose callback runs once";
    for (auto const& problem : game.Problems())
        ADD_FAILURE() << problem;
}

TEST_F(StoryVideoLayer, TheRenderTargetOfAPictureOrOfTheNextPictureInTurn)
{
    UIStoryVideo& layer = *game.layer;
    auto const first = layer.GetRenderTexture(game.Picture1());
    auto const second = layer.GetRenderTexture(game.Picture2());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(game.Picture1()->GetTexture(), first->Texture()) << "the picture shows its own target";

    // Asking for a given picture took no turn: the turns start with the first picture.
    for (auto const& expected : { first, second, first, second })
        EXPECT_EQ(layer.GetRenderTexture(), expected);

    auto& other = game.Scene().CreateObject("OtherPicture", nullptr, true).AddComponent<engine::RawImage>();
    EXPECT_EQ(layer.GetRenderTexture(&other), nullptr) << "a picture without a render target";
    // Once it shows the first target's texture, even a picture the layer does not own is matched
    // to that target. The reverse follows below: the layer's own second picture has no target
    // after its texture is taken away.
    other.SetTexture(first->Texture());
    EXPECT_EQ(layer.GetRenderTexture(&other), first) << "the target is known by the texture shown";
    game.Picture2()->SetTexture(nullptr);
    EXPECT_EQ(layer.GetRenderTexture(game.Picture2()), nullptr);
}

TEST_F(StoryVideoLayer, TwoClipsInARowTakeTurnsAndTheNewPictureComesForwardOnlyOnceItStarted)
{
    // Three seconds outlast the 40 steps below, which are about 0.67 s: enough to finish the 0.5 s
    // fade, but not the clip.
    game.player->SetScript({ .length = 3 });
    game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_01", false);
    EXPECT_FALSE(game.Shown()) << "hidden until the clip is prepared";
    ASSERT_TRUE(game.StepUntilLogged("prestart"));
    EXPECT_TRUE(game.Shown());
    // The layer is visible at prestart, yet the template's order still stands; the first picture
    // moves forward only with the start event.
    EXPECT_EQ(game.Front(), game.Picture2()) << "not in front before the late start";
    ASSERT_TRUE(game.StepUntilLogged("start"));
    EXPECT_EQ(game.Front(), game.Picture1()) << "the first clip goes to the first picture";
    game.Step(40);
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1) << "the fade is over";

    // The first clip's last picture stays up while the second loads into the other picture.
    Paint(game.Target1(), 90);
    // Both pictures are painted, so that the check can tell the one cleared for reuse from the one
    // that must keep its image.
    Paint(game.Target2(), 90);
    game.log.entries.clear();
    game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_02", false);
    EXPECT_TRUE(IsClear(game.Target2())) << "the reused picture shows nothing stale";
    EXPECT_FALSE(IsClear(game.Target1()));

    // Collected over every step of the wait, since a flicker of a single frame would be gone by
    // the time the clip has started.
    bool hidOrFaded = false;
    ASSERT_TRUE(game.StepUntil([&] {
        hidOrFaded = hidOrFaded || !game.Shown() || game.Fade().Alpha() < 1;
        if (game.Logged("prestart") && !game.Logged("start") && game.Front() != game.Picture1())
            ADD_FAILURE() << "the second picture came forward before its clip's late start";
        return game.Logged("start");
    }));
    EXPECT_EQ(game.Front(), game.Picture2());
    EXPECT_FALSE(hidOrFaded) << "the layer neither hides nor fades again between clips";
    EXPECT_FALSE(IsClear(game.Target1())) << "the first picture was left alone";
    for (auto const& problem : game.Problems())
        ADD_FAILURE() << problem;
}

TEST_F(StoryVideoLayer, PlayVideoShowsWithTheFadeOnlyWhenTheLayerIsHidden)
{
    UIStoryVideo& layer = *game.layer;
    Paint(game.Target1(), 200);
    Paint(game.Target2(), 200);
    // Called directly, without a clip, to test the showing alone. The hidden layer becomes active
    // at once, but with alpha 0, and both pictures lose their old content.
    layer.PlayVideo();
    EXPECT_TRUE(game.Shown());
    EXPECT_TRUE(IsClear(game.Target1()) && IsClear(game.Target2())) << "the last story's pictures are gone";
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 0) << "the fade starts from its end value";
    // Fifteen steps are a quarter of a second, half of the fade. The 20 steps after that bring the
    // total to 35, about 0.58 s, which is past its end.
    game.Step(15);
    EXPECT_NEAR(game.Fade().Alpha(), 0.5f, 0.05f) << "half of the template's 0.5 s";
    game.Step(20);
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1) << "back to the layer's own look";

    // Painted again because the first PlayVideo cleared it; only a painted picture can show that
    // the second call leaves it alone.
    Paint(game.Target1(), 200);
    layer.PlayVideo();
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1);
    game.Step(5);
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1) << "shown already: no fade";
    EXPECT_FALSE(IsClear(game.Target1())) << "shown already: the pictures stay";
}

TEST_F(StoryVideoLayer, HideFadeFadesTowardsTheEndValue)
{
    game.layer->Show();
    // Runs the opposite way to the fade of PlayVideo: alpha starts at 1, is near 0.5 after 15
    // steps and has reached 0 after 35.
    game.layer->HideFade();
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1);
    game.Step(15);
    EXPECT_NEAR(game.Fade().Alpha(), 0.5f, 0.05f);
    game.Step(20);
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 0);
    game.Step(5);
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 0) << "and stays there";
}

// Music pauses for story clips; a background clip lends a still picture and leaves the music alone.
TEST_F(StoryVideoLayer, ClipChoiceMusicAndLooping)
{
    // The clip field is compared as a part of the source asked for, and skipWaits says whether the
    // jump of a background clip must be registered after the call.
    struct Case {
        char const* name;
        std::function<void(UIStoryVideo&)> prepare;
        char const* clip;
        bool musicPlays;
        bool looping;
        bool skipWaits;
    };
    // Without a given group the folder follows the first number in the name: EPISODE_2_03 is
    // looked up under Chapter02. A given group wins over the name, so EPISODE_1_05 with Chapter03
    // comes from Chapter03. An empty name takes the clip of the running node, here EPISODE_1_04.
    Case const cases[] = {
        { "story clip", [](UIStoryVideo& l) { l.PrepareVideo(kVIDEO::None, "EPISODE_2_03", true); }, "Chapter02/EPISODE_2_03", false, true, false },
        { "running node's clip", [](UIStoryVideo& l) { l.PrepareVideo(kVIDEO::None, "", false); }, "Chapter01/EPISODE_1_04", false, false, false },
        { "given group", [](UIStoryVideo& l) { l.PrepareVideo(kVIDEO::Chapter03, "EPISODE_1_05", false); }, "Chapter03/EPISODE_1_05", false, false, false },
        { "background clip", [](UIStoryVideo& l) { l.SetBackGroundVideo(kVIDEO::None, "EPISODE_1_06"); }, "Chapter01/EPISODE_1_06", true, false, true },
        { "background of the running node", [](UIStoryVideo& l) { l.SetBackGroundVideo(kVIDEO::None, ""); }, "Chapter01/EPISODE_1_04", true, false, true },
    };
    ChapterIndividualSeqData node;
    node.INDEX = 10004;
    node.VIDEO_FILE = "EPISODE_1_04";
    // Makes this the running node, which the two cases with an empty name depend on.
    StoryDataManager::Instance().SetStoryData(StoryNodes::Own(node), 1);

    auto& sound = Varnock::SoundManager::Instance();
    sound.Initialization();
    sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
    sound.m_BGMRootPath = "Sounds/BGM/";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Started anew for each case, because a story clip in the case before has paused the
        // music.
        sound.PlayBGM(kBGM::INTRO);
        ASSERT_TRUE(sound.AudioSourceForBGM()->IsPlaying());
        // Turned on beforehand, so that a case expecting no looping proves that the layer switched
        // it off and did not just leave it alone.
        game.player->SetLooping(true);
        game.clipsAsked.clear();
        c.prepare(*game.layer);
        // Has to hold before the first entry is read below, and also shows that a single call
        // looks up a single clip.
        ASSERT_EQ(game.clipsAsked.size(), 1u);
        EXPECT_NE(game.clipsAsked[0].find(c.clip), std::string::npos) << game.clipsAsked[0];
        EXPECT_EQ(sound.AudioSourceForBGM()->IsPlaying(), c.musicPlays);
        EXPECT_EQ(game.player->IsLooping(), c.looping);
        EXPECT_EQ(HasBackGroundSkip(*game.layer), c.skipWaits);
        // Removes a waiting background jump and stops the clip, so the next case starts without
        // either.
        game.layer->Reset();
    }
}

TEST_F(StoryVideoLayer, ABackgroundClipJumpsToItsEndWhenItStartsAndOnlyThatClip)
{
    game.player->SetScript({ .length = 8 });
    game.layer->SetBackGroundVideo(kVIDEO::None, "EPISODE_1_03");
    // Asked for twice on purpose. The jump must be registered only once, or a second copy could
    // survive after the first has removed itself.
    game.layer->SetBackGroundVideo(kVIDEO::None, "EPISODE_1_03");
    double timeAtPreStart = -1;
    // Added after the layer's own jump, so it reads the time that the jump has left: 8 - 0.1 =
    // 7.9.
    Manager::OnPreStartHandler().Add(engine::HandlerKey::Explicit(this), [&](engine::VideoPlayer& p) { timeAtPreStart = p.Time(); });
    ASSERT_TRUE(game.StepUntilLogged("prestart"));
    EXPECT_NEAR(timeAtPreStart, 7.9, 1e-6) << "skipped to 0.1 s before the end at once";
    EXPECT_FALSE(HasBackGroundSkip(*game.layer)) << "the skip removed itself";
    ASSERT_TRUE(game.StepUntilLogged("finish"));
    // The last 0.1 s takes about 6 steps, so 12 leave some room. Played from its start, the clip
    // would need about 480.
    EXPECT_LE(game.log.FrameOf("finish") - game.log.FrameOf("prestart"), 12) << "its end comes right after its last picture";
    EXPECT_TRUE(game.Shown()) << "its last picture is on screen";

    game.log.entries.clear();
    timeAtPreStart = -1;
    game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_04", false);
    ASSERT_TRUE(game.StepUntilLogged("prestart"));
    EXPECT_LT(timeAtPreStart, 0.1) << "the next clip plays from its start";
    // Half a second of play. A jump still registered would have ended the clip well within these
    // steps.
    game.Step(30);
    EXPECT_FALSE(game.Logged("finish"));
}

// A background clip that never started (the player left, or its prepare failed) must not leave its skip
// behind for whatever clip starts next.
TEST_F(StoryVideoLayer, ALeftoverBackgroundSkipNeverCutsALaterClipShort)
{
    struct Case {
        char const* name;
        std::function<void(UIStoryVideo&)> leave;
    };
    // Three ways for the waiting jump to become outdated. The last one does nothing by itself, so
    // there PrepareVideo alone has to remove the jump.
    Case const cases[] = {
        { "reset", [](UIStoryVideo& l) { l.Reset(); } },
        { "unsubscribed", [](UIStoryVideo& l) {
             l.UnsubscribeToVideoEvent();
             l.SubscribeToVideoEvent();
         } },
        { "replaced by the next clip", [](UIStoryVideo&) {} },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Thirty frames of preparation are far more than the 3 steps below, so the background clip
        // is still loading when it is left and its jump has not been used.
        game.player->SetScript({ .length = 8, .prepareFrames = 30 });
        game.layer->SetBackGroundVideo(kVIDEO::None, "EPISODE_1_03");
        game.Step(3);
        c.leave(*game.layer);
        ASSERT_EQ(game.Logged("prestart"), false);

        game.player->SetScript({ .length = 8 });
        double timeAtPreStart = -1;
        Manager::OnPreStartHandler().AddUnique(engine::HandlerKey::Explicit(this), [&](engine::VideoPlayer& p) { timeAtPreStart = p.Time(); });
        game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_04", false);
        // Checked before the later clip starts, because a jump removes itself when it runs and
        // would no longer be found afterwards.
        EXPECT_FALSE(HasBackGroundSkip(*game.layer));
        ASSERT_TRUE(game.StepUntilLogged("prestart"));
        EXPECT_LT(timeAtPreStart, 0.1) << "the later clip plays from its start";
        game.Step(30);
        EXPECT_FALSE(game.Logged("finish"));
        game.layer->Reset();
        game.log.entries.clear();
    }
}

TEST_F(StoryVideoLayer, ResetDuringTheFadeCompletesItStopsTheClipAndHides)
{
    game.player->SetScript({ .length = 5 });
    game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_01", false);
    ASSERT_TRUE(game.StepUntilLogged("prepare"));
    // Ten steps end inside the 0.5 s fade. The two assertions below make sure of it, as Reset
    // would otherwise have no running fade to complete.
    game.Step(10);
    float const midway = game.Fade().Alpha();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 1);
    // Gives Reset something to clear, so that an empty picture afterwards is its doing.
    Paint(game.Target1(), 50);

    game.layer->Reset();
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1) << "the fade was completed, not left half way";
    EXPECT_FALSE(game.Shown());
    EXPECT_FALSE(game.player->IsPlaying());
    EXPECT_TRUE(game.player->Source().IsNone());
    EXPECT_FALSE(game.player->IsLooping());
    EXPECT_TRUE(IsClear(game.Target1())) << "the stopped clip's picture is cleared";
    // About 6.7 s, longer than the 5 s clip and the fade together, so a clip or fade that was
    // still running would show itself here.
    game.Step(400);
    EXPECT_FLOAT_EQ(game.Fade().Alpha(), 1) << "the killed fade never moves again";
    EXPECT_FALSE(game.Logged("finish")) << "the stopped clip never ends";

    // The next story shows the layer again, with its fade, and the pictures keep taking turns.
    game.log.entries.clear();
    game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_02", false);
    ASSERT_TRUE(game.StepUntilLogged("prepare"));
    EXPECT_TRUE(game.Shown());
    EXPECT_LT(game.Fade().Alpha(), 1) << "with its fade";
    ASSERT_TRUE(game.StepUntilLogged("start"));
    // Reset does not restart the turns, so the clip after it goes to the second picture.
    EXPECT_EQ(game.Front(), game.Picture2()) << "the first story's clip had the first picture";
}

TEST_F(StoryVideoLayer, UnsubscribedTheLayerNoLongerBringsPicturesForwardAndADeadLayerIsSkipped)
{
    game.player->SetScript({ .length = 5 });
    StartClip("EPISODE_1_01");
    ASSERT_EQ(game.Front(), game.Picture1());
    // From here on the start event no longer reaches the layer. The second clip is still prepared
    // into the second picture and starts, but the order of the pictures stays as it was.
    game.layer->UnsubscribeToVideoEvent();
    StartClip("EPISODE_1_02");
    EXPECT_EQ(game.Front(), game.Picture1()) << "nobody brought the second picture forward";

    game.layer->SetBackGroundVideo(kVIDEO::None, "EPISODE_1_03");
    game.layer->SubscribeToVideoEvent();
    // Destroyed while its start handler and its background jump are both still registered, so the
    // next clip's events meet handlers whose layer is gone.
    UIInstanceManager::Instance().Destroy<UIStoryVideo>();
    game.Step();
    game.log.entries.clear();
    // With the layer gone, the clip goes straight to the manager with a small target of its own.
    game.manager->SetClip(std::make_shared<VideoRenderTexture>(4, 4), kVIDEO::None, "EPISODE_1_04", false);
    ASSERT_TRUE(game.StepUntilLogged("start")) << "the handlers of the destroyed layer are skipped";
    // The script still makes clips 5 s long, so a jump that ran would have put the time near 4.9.
    EXPECT_LT(game.manager->GetVideoTime(), 1) << "and its background skip with them";
}

// The generated clip played by the real player through the layer and drawn by the software renderer.
TEST(StoryVideoPicture, APlayingClipFillsTheScreenOnceTheFadeIsOver)
{
    LayerHarness game { false };
    fs::path clip;
    for (auto const& root : game.Runtime().GetResources().Roots())
        if (fs::exists(root / "TestClips" / "TEST_CLIP.mp4"))
            clip = root / "TestClips" / "TEST_CLIP.mp4";
    ASSERT_FALSE(clip.empty()) << "the generated test clip is missing";
    // Answers every request with the generated clip, whatever name is asked for; the path is
    // captured by value.
    game.manager->SetClipFinder([clip](std::string_view, std::string_view) { return std::optional(engine::VideoSource::File(clip)); });

    game.layer->PrepareVideo(kVIDEO::None, "EPISODE_1_01", false);
    // Waits for a moment well inside the clip and for the full alpha, since a half-faded layer
    // would darken the screen and spoil the comparison.
    auto const ready = [&] { return game.Logged("start") && game.manager->GetVideoTime() >= 0.6 && game.Fade().Alpha() == 1; };
    // Also stops on a failure, so that the next assertion can report it and the wait does not
    // simply run out.
    ASSERT_TRUE(game.StepUntil([&] { return ready() || game.Logged("failed"); }));
    ASSERT_FALSE(game.Logged("failed"));
    ASSERT_TRUE(game.Logged("start"));
    ASSERT_FLOAT_EQ(game.Fade().Alpha(), 1) << "the fade is over";
    // Holds the clip still, so that the target read below and the rendered screen show the same
    // video frame.
    game.manager->Pause();
    game.Step();

    auto const frame = testing_support::RenderFrame(game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(fs::path(folder) / "story-video-frame.png");

    VideoRenderTexture& target = game.Target1();
    ASSERT_GT(target.Width(), 0);
    int const width = target.Width();
    int const height = target.Height();
    int matched = 0, lit = 0, samples = 0;
    // Samples the middle of each cell in a grid of 16 columns and 10 rows. At 1920 by 1080, tx
    // runs from 60 to 1860 and ty from 54 to 1026, which makes 160 samples; at least 144 must
    // match and more than 80 must be lit.
    for (int ty = height / 20; ty < height; ty += height / 10) {
        for (int tx = width / 32; tx < width; tx += width / 16) {
            auto const* p = &target.Pixels()[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)) * 4];
            // Maps the middle of a target pixel to the screen. With a width of 640, tx = 20 gives
            // (38400 + 960) / 640 = 61, the centre of the three screen columns it covers.
            int const sx = (tx * 1920 + 960) / width;
            // Rows run the opposite way on the screen: with a height of 1080, target row 54 is
            // screen row 1025.
            int const sy = 1079 - (ty * 1080 + 540) / height;
            engine::Color const screen = frame->PixelAt(sx, sy);
            // A difference of 0.08 is about 20 of 255 levels per colour channel, which leaves room
            // for rounding and scaling.
            bool const same = std::abs(screen.r - p[0] / 255.f) < 0.08f && std::abs(screen.g - p[1] / 255.f) < 0.08f
                && std::abs(screen.b - p[2] / 255.f) < 0.08f;
            matched += same;
            lit += (p[0] + p[1] + p[2]) > 30;
            ++samples;
        }
    }
    EXPECT_GE(matched, samples * 9 / 10) << "the screen shows the first picture, full screen, at full strength";
    EXPECT_GT(lit, samples / 2) << "the picture is not blank";
    game.layer->Reset();
}

}
