/*
 * Plays the demo search episode in a complete StoryGame and checks the search screen from outside:
 * spots are touched by pointer or through their slots, and the tests then read the template's
 * parts, the save and the log. Scene 200 leads to 201 and 202, and SceneShown turns the drawn
 * spots back into one of these numbers. After a touch that starts a clip, PlayReaction has to run
 * before the next touch, because the screen takes no further input until it is redrawn. Tests that
 * need other scenes pass their own list to PlayObject.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/ui/story/UIStoryObject.h"
#include "game/ui/story/UIStoryObjectSlot.h"

#include "framework/objectpool/PoolManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace story_testing;
using kACTION = NextActionData::kTYPE;

constexpr int kSEARCH_EPISODE = 20100;
constexpr int kCLOCK_ROOM = 200; // the first scene: required spot 1, spot 2, close-up 201, move 202
constexpr int kDRAWER = 201;     // required spot 3, spot 4
constexpr int kBALCONY = 202;    // required spot 5, no clip

// Fields not set here keep their defaults. The scene always belongs to the search episode, so it
// can be mixed with scenes of the demo table.
ObjectData Scene(int index, std::initializer_list<NextActionData> next)
{
    ObjectData scene;
    scene.INDEX = index;
    scene.EPISODE_INDEX = kSEARCH_EPISODE;
    scene.NEXT = next;
    return scene;
}

// Without a video the action has no reaction clip, so touching its spot takes effect at once and
// PlayReaction must not be called for it.
NextActionData Action(kACTION type, int nextIndex, std::string video = {})
{
    return NextActionData { type, std::move(video), nextIndex };
}

// Dereferences the result directly, so the search screen has to exist. The test that destroys the
// screen does not call this afterwards.
UIStoryObject& Search() { return *StoryManager::Instance().GetStoryObject<UIStoryObject>(); }
// A null object counts as hidden, so false does not tell a missing part from an inactive one.
// Where that matters, pair it with a check that expects the same part shown.
bool IsShown(engine::SceneObject* object) { return object && object->ActiveSelf(); }
bool IsSearchShown() { return Search().GetSceneObject().ActiveSelf(); }
// A part of the search screen by its template name.
engine::SceneObject* Part(char const* path) { return testing_support::ScreenProbe(Search()).Object(path); }
// The spots drawn on the scene, as the template holds them.
std::vector<UIStoryObjectSlot*> Spots() { return testing_support::ScreenProbe(Search()).Children<UIStoryObjectSlot>("ObjectRoot"); }
// The demo scene whose spots are drawn (each scene has spots of its own in the position table); 0 for none.
int SceneShown()
{
    // Compares the indices of the drawn spots with the position table. On the first scene the
    // drawn set is 1, 2, 201, 202, which equals the positions of 200, and the set 3, 4 gives 201.
    std::vector<int> drawn;
    for (UIStoryObjectSlot const* spot : Spots())
        drawn.push_back(spot->PosIndex());
    // Both lists are sorted so that the order of drawing does not matter, while a missing, extra
    // or doubled spot still makes them differ.
    std::ranges::sort(drawn);
    if (drawn.empty())
        return 0;
    for (int const scene : { kCLOCK_ROOM, kDRAWER, kBALCONY }) {
        std::vector<int> spots;
        for (ObjectPositionData const& position : TableManager::Instance().GetObjectPositionData(scene))
            spots.push_back(position.INDEX);
        std::ranges::sort(spots);
        if (spots == drawn)
            return scene;
    }
    // Spots are drawn but match none of the three demo scenes, as on a half-drawn scene. This
    // differs from 0, so an assertion on the scene shows which of the two happened.
    return -1;
}
bool IsGlowing(UIStoryObjectSlot const* spot) { return spot && testing_support::ScreenProbe(*spot).Object("RedDot/Glow")->ActiveSelf(); }

// The demo story's search episode, played by the director up to the first scene of the search.
class StoryObject : public ::testing::Test {
protected:
    // By default clips are scripted to 0.4 seconds, which keeps the tests short. Passing nullopt
    // leaves the script out and plays the packed clips.
    explicit StoryObject(std::optional<engine::ScriptedVideoPlayer::Script> script = engine::ScriptedVideoPlayer::Script { .length = 0.4 })
        : g(script)
    {
        // The counters only grow, so a test remembers a value and waits for it to be exceeded.
        // That catches a start or finish even when it comes and goes within one step.
        VideoPlayerManager::OnStartHandler().Add([this](engine::VideoPlayer&) { ++starts; });
        VideoPlayerManager::OnFinishHandler().Add([this](engine::VideoPlayer&) { ++finishes; });
    }

    // Up to the first scene: the opening clip played through.
    void OpenSearch()
    {
        // ASSERT needs a void function, and a failure returns from this helper alone. The checks
        // make sure that the opening clip has ended before spots are looked up.
        g.Play(kSEARCH_EPISODE);
        ASSERT_TRUE(g.Watch());
        ASSERT_EQ(SceneShown(), kCLOCK_ROOM);
    }

    // Looks the spot up among those drawn now. Tests call it again after a redraw instead of
    // keeping the pointer, because redrawing returns slots to the pool and hands them out anew.
    UIStoryObjectSlot* Spot(int index)
    {
        for (UIStoryObjectSlot* slot : Spots())
            if (slot && slot->PosIndex() == index)
                return slot;
        // The failure is recorded here with the scene number, so callers may simply skip a null
        // result.
        ADD_FAILURE() << "no spot " << index << " on scene " << SceneShown();
        return nullptr;
    }

    std::vector<int> SpotsShown()
    {
        std::vector<int> spots;
        // Uses the whole hierarchy rather than the slot's own flag, so a hidden search screen
        // gives an empty list. The order is that of the template's children, and the expected
        // lists depend on it.
        for (UIStoryObjectSlot* slot : Spots())
            if (slot && slot->GetSceneObject().ActiveInHierarchy())
                spots.push_back(slot->PosIndex());
        return spots;
    }

    // A finger on the screen, where the player sees the object.
    void Tap(engine::SceneObject& object)
    {
        // A plain transform is tapped at its position. A rectangle is tapped at its middle, taken
        // from two opposite corners: (100, 100) and (300, 200) give (200, 150), whatever its pivot
        // is.
        engine::Vec2 at = object.GetTransform().WorldPosition();
        if (engine::RectTransform const* rect = object.GetRectTransform()) {
            auto const corners = rect->GetWorldCorners();
            at = (corners[0] + corners[2]) * 0.5f;
        }
        g.game.Platform().PointerDown(at);
        // The press gets a frame of its own. With both events in one frame the press and the
        // release could not be seen as separate states.
        g.game.Step();
        g.game.Platform().PointerUp(at);
        g.game.Step();
    }

    void TapSpot(int index)
    {
        if (UIStoryObjectSlot* spot = Spot(index))
            Tap(spot->GetSceneObject());
    }

    // The reaction clip a touch asked for: the screen gives way to it shortly after it starts and comes back,
    // redrawn, when it ends.
    void PlayReaction()
    {
        // Read after the touch, so the clip must start later than this line. Call this right after
        // the touch, without stepping the game in between.
        int const started = starts;
        ASSERT_TRUE(g.game.StepUntil([&] { return starts > started; })) << "a reaction clip starts";
        // One frame more than the hide delay, so that the delayed hide has surely run when the
        // screen is checked.
        g.game.Step(UIStoryObject::kHIDE_DELAY_FRAMES + 1);
        EXPECT_FALSE(IsSearchShown()) << "the search gives way to the reaction clip";
        // Remembered before Skip, so that a finish raised inside that call is counted too.
        int const finished = finishes;
        g.Video().Skip();
        ASSERT_TRUE(g.game.StepUntil([&] { return finishes > finished; }));
        EXPECT_TRUE(IsSearchShown()) << "the reaction's end shows the search again";
    }

    std::size_t ObjectAchievementChecks() const
    {
        auto const lines = g.Logged("Achievements");
        // Matches whole log lines, so an achievement check with any other content is left out of
        // the count.
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "Achievements 7"));
    }

    StoryGame g;
    int starts { 0 };
    int finishes { 0 };
};

// With the packed clips, as the player meets it.
class StoryObjectClips : public StoryObject {
protected:
    StoryObjectClips()
        : StoryObject(std::nullopt)
    {
    }
};

// Walks the scenes 200, 201, 200, 202, 200 and then out. The close-up and the balcony each have a
// required spot of their own, and continue on the first scene stays hidden until 1, 3 and 5 are
// all found.
TEST_F(StoryObjectClips, TheDemoSearchIsPlayedThroughToTheNextEpisode)
{
    OpenSearch();
    UIStoryObject& search = Search();
    EXPECT_TRUE(IsSearchShown());
    EXPECT_EQ(SpotsShown(), (std::vector<int> { 1, 2, 201, 202 }));
    EXPECT_TRUE(IsShown(Part("PlaceLabels")));
    ASSERT_TRUE(IsShown(Part("RequiredNoti")));
    // The counter covers the required spots of the shown scene alone. Scene 200 has one, so the
    // maximum is 1 although the episode has three.
    EXPECT_EQ(testing_support::ScreenProbe(search).Text("RequiredNoti/Found"), "0");
    EXPECT_EQ(testing_support::ScreenProbe(search).Text("RequiredNoti/Maximum"), "1");
    EXPECT_FALSE(IsShown(Part("ContinueButton")));
    EXPECT_EQ(Spot(201)->RectPos(), (engine::Vec2 { 520, 40 }));
    EXPECT_EQ(Spot(201)->RectDotPos(), (engine::Vec2 { 40, 60 }));

    // The required spot with its reaction: found in this search and in the save, counted.
    TapSpot(1);
    PlayReaction();
    EXPECT_TRUE(g.Story().IsSearchObject(1));
    EXPECT_EQ(testing_support::ScreenProbe(search).Text("RequiredNoti/Found"), "1");
    EXPECT_FALSE(IsShown(Part("ContinueButton"))) << "the close-up and the balcony still hide required spots";
    EXPECT_FALSE(IsGlowing(Spot(1))) << "a found spot stops glowing";
    EXPECT_TRUE(IsGlowing(Spot(2)));

    // The close-up: its own scene, cleared by its required spot, and back.
    TapSpot(kDRAWER);
    PlayReaction();
    ASSERT_EQ(SceneShown(), kDRAWER);
    EXPECT_EQ(SpotsShown(), (std::vector<int> { 3, 4 }));
    EXPECT_FALSE(IsShown(Part("PlaceLabels")));
    EXPECT_FALSE(IsShown(Part("ContinueButton")));
    TapSpot(3);
    PlayReaction();
    EXPECT_TRUE(IsShown(Part("ContinueButton")));
    // The button is looked up at the moment of the tap and dereferenced, which the expectation
    // before it has just shown to be there.
    Tap(*Part("ContinueButton"));
    EXPECT_EQ(SceneShown(), kCLOCK_ROOM) << "continue goes straight back, without a clip";

    // The balcony's spot has no clip: the scene is redrawn at once.
    TapSpot(kBALCONY);
    PlayReaction();
    ASSERT_EQ(SceneShown(), kBALCONY);
    // Taken after the balcony's own reaction has started. Neither spot 5 nor the continue tap may
    // add to it, which is checked once the first scene is back.
    int const clips = starts;
    TapSpot(5);
    EXPECT_TRUE(IsShown(Part("ContinueButton")));
    EXPECT_FALSE(IsGlowing(Spot(5)));
    Tap(*Part("ContinueButton"));
    ASSERT_EQ(SceneShown(), kCLOCK_ROOM);
    EXPECT_EQ(starts, clips);
    EXPECT_TRUE(IsShown(Part("ContinueButton"))) << "every required spot of every scene is found";

    // Continue on the first scene ends the episode into the next one.
    Tap(*Part("ContinueButton"));
    EXPECT_FALSE(IsSearchShown());
    EXPECT_TRUE(Spots().empty());
    // Finds live in two places: the set of the running search, emptied at its end, and OBJECT_DATA
    // in the save, which keeps them.
    EXPECT_FALSE(g.Story().IsSearchObject(1)) << "the search's finds end with it";
    EXPECT_NE(g.Record(kSEARCH_EPISODE).CLEAR_DT, 0);
    EXPECT_EQ(g.Record(kSEARCH_EPISODE).NEXT_INDEX, (std::vector<int> { 20200 }));
    EXPECT_EQ(g.Current(), 20200);
    EXPECT_EQ(g.Route(), (std::vector<int> { 20100, 20200 }));
    // The order is that of the first touches. Spots that open a scene are recorded under that
    // scene's index, so 201 and 202 stand among the plain finds.
    EXPECT_EQ(g.Save().OBJECT_DATA, (std::vector<int> { 1, kDRAWER, 3, kBALCONY, 5 }));
    EXPECT_EQ(ObjectAchievementChecks(), 5u) << "each first find checks the achievements";
    // Spots 1, 201, 3 and 202 have a reaction clip and spot 5 has none, so four reactions and the
    // opening make five events against five finds.
    EXPECT_EQ(g.Logged("Event EPISODE_START"), (std::vector<std::string>(5, "Event EPISODE_START 20100"))) << "the opening and four reactions";
}

TEST_F(StoryObjectClips, TheSearchSceneIsDrawnOverTheClip)
{
    OpenSearch();
    // Lets the screen settle for half a second before the picture is taken.
    g.game.Step(30);
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    // The picture is written to disk just when the variable names a folder. The pixel checks run
    // either way.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-object.png");
    // The picture fills the screen: no corner shows the video layer's black.
    int lit = 0;
    for (auto const& [x, y] : { std::pair { 80, 80 }, std::pair { 1840, 80 }, std::pair { 80, 1000 }, std::pair { 1840, 1000 } }) {
        engine::Color const c = frame->PixelAt(x, y);
        // The comparison adds 1 for a corner whose three channels sum to more than 0.05. Three lit
        // corners out of four are enough to pass.
        lit += (c.r + c.g + c.b) > 0.05f;
    }
    EXPECT_GE(lit, 3);
    // Each spot's dot is drawn where its position puts it.
    for (int index : { 1, 2, kDRAWER, kBALCONY }) {
        UIStoryObjectSlot* spot = Spot(index);
        ASSERT_TRUE(spot);
        // The dot's position is an offset from its spot, so the two are added: for spot 201 the
        // offset is (40, 60). The sum serves directly as a pixel of the rendered frame.
        engine::Vec2 const dot = spot->GetTransform().WorldPosition() + spot->RectDotPos();
        engine::Color const c = frame->PixelAt(static_cast<int>(dot.x), static_cast<int>(dot.y));
        EXPECT_GT(c.r, 0.5f) << "the dot of spot " << index;
    }
}

// Uses no fixture because each run needs a game of its own, with or without an earlier clear.
// Within a run the cases share the game and set the finds directly, without touches or clips.
TEST(StoryObjectRules, TheContinueButtonAndCounterFollowTheRequiredFinds)
{
    struct Case {
        char const* name;
        int scene;
        std::vector<int> found;
        bool continueShown;
        char const* counter; // "found/total", or "" when hidden
    };
    struct Run {
        bool clearedBefore;
        std::vector<Case> cases;
    };
    // With 1 and 3 found, scene 200 shows 1/1 and 201 is cleared, but 202 still lacks 5, so
    // continue stays hidden. After an earlier clear the button shows even at 0/1, as the counter
    // ignores that clear.
    std::vector<Run> const runs {
        { false,
            {
                { "nothing found yet", kCLOCK_ROOM, {}, false, "0/1" },
                { "its own required spot only", kCLOCK_ROOM, { 1 }, false, "1/1" },
                { "a scene it opens not cleared", kCLOCK_ROOM, { 1, 3 }, false, "1/1" },
                { "every scene it opens cleared", kCLOCK_ROOM, { 1, 3, 5 }, true, "1/1" },
                { "a close-up without its required spot", kDRAWER, { 4 }, false, "0/1" },
                { "a close-up with its required spot", kDRAWER, { 3 }, true, "1/1" },
            } },
        { true,
            {
                { "cleared before, first scene", kCLOCK_ROOM, {}, true, "0/1" },
                { "cleared before, close-up", kDRAWER, {}, true, "0/1" },
                { "cleared before, balcony", kBALCONY, {}, true, "0/1" },
            } },
    };
    for (Run const& run : runs) {
        StoryGame g { engine::ScriptedVideoPlayer::Script { .length = 0.4 } };
        // Has to come before Play, so that the episode starts as one that was cleared already.
        if (run.clearedBefore)
            g.Explore({ 20000, kSEARCH_EPISODE });
        g.Play(kSEARCH_EPISODE);
        ASSERT_TRUE(g.Watch());
        UIStoryObject& search = Search();
        for (Case const& c : run.cases) {
            SCOPED_TRACE(c.name);
            // Drops the finds of the previous case, which would otherwise open the button too
            // early.
            g.Story().ClearSearchObject();
            for (int index : c.found)
                g.Story().AddSearchObject(index);
            // Finds added directly do not change the screen. Going to the scene draws it again,
            // and that is when button and counter are worked out.
            search.NextObject(c.scene);
            ASSERT_EQ(SceneShown(), c.scene);
            EXPECT_EQ(IsShown(Part("ContinueButton")), c.continueShown);
            std::string const counter = IsShown(Part("RequiredNoti"))
                ? testing_support::ScreenProbe(search).Text("RequiredNoti/Found") + "/" + testing_support::ScreenProbe(search).Text("RequiredNoti/Maximum")
                : std::string();
            EXPECT_EQ(counter, c.counter);
        }
    }
}

// The scene list holds 900 alone, yet its close-up leads to 201, whose required spot 3 keeps
// continue hidden. The scene itself has nothing to count, so the counter stays away before and
// after the find.
TEST_F(StoryObject, ASceneWithoutRequiredSpotsWaitsForTheScenesItOpens)
{
    OpenSearch();
    UIStoryObject& search = Search();
    // A hall with a plain spot and the drawer close-up of the demo table.
    search.PlayObject({ Scene(900, { Action(kACTION::SEARCH, 1), Action(kACTION::ZOOM, kDRAWER) }) },
        Scene(900, { Action(kACTION::SEARCH, 1), Action(kACTION::ZOOM, kDRAWER) }));
    EXPECT_FALSE(IsShown(Part("RequiredNoti")));
    EXPECT_FALSE(IsShown(Part("ContinueButton")));
    g.Story().AddSearchObject(3);
    // Index 0 redraws the scene that is shown now, which brings the new find into the button's
    // state.
    search.NextObject(0);
    EXPECT_FALSE(IsShown(Part("RequiredNoti")));
    EXPECT_TRUE(IsShown(Part("ContinueButton")));
}

TEST_F(StoryObject, AFoundSpotTouchedAgainReplaysItsReactionWithoutANewAchievementCheck)
{
    OpenSearch();
    // Calls the slot directly, without a pointer, so the test does not depend on where the spot is
    // drawn.
    Spot(1)->OnTouch();
    PlayReaction();
    EXPECT_EQ(ObjectAchievementChecks(), 1u);

    // The redraw gave the spot a fresh touch: it takes this one.
    Spot(1)->OnTouch();
    PlayReaction();
    EXPECT_EQ(ObjectAchievementChecks(), 1u) << "the object was found before";
    EXPECT_EQ(g.Save().OBJECT_DATA, (std::vector<int> { 1 }));
    EXPECT_EQ(g.Logged("Event EPISODE_START").size(), 3u) << "the opening and the reaction twice";
}

TEST_F(StoryObject, OneTouchAtATimeUntilTheSceneIsRedrawn)
{
    OpenSearch();
    UIStoryObjectSlot* required = Spot(1);
    UIStoryObjectSlot* closeUp = Spot(kDRAWER);
    ASSERT_TRUE(required && closeUp);
    // This touch is the one that counts. The four inputs after it arrive while its reaction is
    // pending and must all be dropped, including the two ways out of the scene.
    required->OnTouch();
    // Before the reaction clip has even started, the player touches more.
    required->OnTouch();
    closeUp->OnTouch();
    Search().OnTouchContinue();
    Search().OnEscapeEvent();
    EXPECT_FALSE(g.Story().IsSearchObject(kDRAWER)) << "a second spot is not taken while a reaction is on its way";
    PlayReaction();
    EXPECT_EQ(SceneShown(), kCLOCK_ROOM) << "no close-up was queued behind the reaction";
    EXPECT_EQ(g.Logged("Event EPISODE_START").size(), 2u) << "one reaction only";
    // Gives a wrongly queued action half a second to show itself. The episode still playing
    // afterwards proves that neither continue nor escape was kept for later.
    g.game.Step(30);
    EXPECT_EQ(SceneShown(), kCLOCK_ROOM);
    EXPECT_TRUE(g.Director().IsPlay());

    // The redraw lets the next touch through.
    Spot(kDRAWER)->OnTouch();
    PlayReaction();
    EXPECT_EQ(SceneShown(), kDRAWER);
}

TEST_F(StoryObject, ASpotWithoutAnActionOnlyRecordsItsFind)
{
    OpenSearch();
    UIStoryObject& search = Search();
    // The first scene without its plain spot's action: the spot 2 of the position table stands for nothing.
    ObjectData const hall = Scene(kCLOCK_ROOM, { Action(kACTION::REQUIRED_SEARCH, 1, "OBJECT_203") });
    search.PlayObject({ hall }, hall);
    UIStoryObjectSlot* empty = Spot(2);
    ASSERT_NE(empty, nullptr) << "spot 2 is drawn, standing for no action";
    int const clips = starts;
    empty->OnTouch();
    g.game.Step(10);
    // The spot has no action to take an index from, so its find is recorded as 0.
    EXPECT_TRUE(g.Story().IsSearchObject(0));
    EXPECT_EQ(starts, clips);
    EXPECT_TRUE(IsSearchShown());
    EXPECT_FALSE(search.IsWaitAction()) << "nothing was asked for, so the other spots still answer";
    Spot(1)->OnTouch();
    PlayReaction();
    EXPECT_TRUE(g.Story().IsSearchObject(1));
}

TEST_F(StoryObject, ContinueLeadsBackAlongTheScenesAndOutFromTheFirst)
{
    OpenSearch();
    UIStoryObject& search = Search();
    // A scene without a parent becomes 0, which cannot be mistaken for a scene because the ones
    // built here start at 1.
    auto parentOf = [&](int index) {
        std::optional<ObjectData> const parent = search.FindParentObjectData(index);
        return parent ? parent->INDEX : 0;
    };
    struct Case {
        char const* name;
        std::vector<ObjectData> scenes; // the first is shown first
        std::vector<std::pair<int, int>> parents; // scene, the scene continue leads to (0: out)
    };
    // In the last case both 3 and 1 lead to 2, and 3 stands first. Its own way back is 2, though,
    // so choosing it would circle between the two for ever. The parent of 2 is therefore 1, which
    // leads out.
    std::vector<Case> const cases {
        { "a close-up and a move",
            { Scene(1, { Action(kACTION::ZOOM, 2), Action(kACTION::MOVE, 3) }), Scene(2, {}), Scene(3, {}) },
            { { 1, 0 }, { 2, 1 }, { 3, 1 } } },
        { "two scenes lead to one: the first in table order",
            { Scene(1, { Action(kACTION::ZOOM, 2), Action(kACTION::ZOOM, 3) }), Scene(3, { Action(kACTION::ZOOM, 4) }),
                Scene(2, { Action(kACTION::ZOOM, 4) }), Scene(4, {}) },
            { { 4, 3 }, { 3, 1 }, { 2, 1 } } },
        { "a move back to the first scene",
            { Scene(1, { Action(kACTION::MOVE, 2) }), Scene(2, { Action(kACTION::MOVE, 1) }) },
            { { 1, 0 }, { 2, 1 } } },
        { "two scenes that move to each other",
            { Scene(3, { Action(kACTION::MOVE, 2) }), Scene(1, { Action(kACTION::ZOOM, 2) }), Scene(2, { Action(kACTION::MOVE, 3) }) },
            { { 2, 1 }, { 3, 2 } } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The first scene is the one with index 1, wherever it stands in the list: in the last
        // case it is second. Each case must contain it, since the search result is dereferenced.
        ObjectData const first = *std::ranges::find(c.scenes, 1, &ObjectData::INDEX);
        search.PlayObject(c.scenes, first);
        for (auto const& [scene, parent] : c.parents)
            EXPECT_EQ(parentOf(scene), parent) << "from scene " << scene;
    }
}

TEST_F(StoryObject, ContinueOnACloseUpRedrawsItsParentAndOnTheFirstSceneFinishes)
{
    // With an earlier clear, continue is open on every scene, so the way back can be tested
    // without finding anything.
    g.Explore({ 20000, kSEARCH_EPISODE });
    OpenSearch();
    UIStoryObject& search = Search();
    search.NextObject(kDRAWER);
    ASSERT_TRUE(IsShown(Part("ContinueButton"))) << "the episode was cleared before";
    search.OnTouchContinue();
    EXPECT_EQ(SceneShown(), kCLOCK_ROOM);
    search.NextObject(kBALCONY);
    search.OnEscapeEvent();
    EXPECT_EQ(SceneShown(), kCLOCK_ROOM) << "the way back goes to the parent too";
    search.OnTouchContinue();
    EXPECT_TRUE(Spots().empty()) << "no scene is left shown";
    EXPECT_EQ(g.Current(), 20200);
}

TEST_F(StoryObject, ACloseUpIntoAMissingSceneKeepsThePlayerWhereTheSpotWas)
{
    OpenSearch();
    UIStoryObject& search = Search();
    // The zoom leads to index 1, which is a spot and not a scene. It has no clip, so the touch is
    // settled within the call and the checks need no stepping.
    ObjectData const hall = Scene(kCLOCK_ROOM, { Action(kACTION::ZOOM, 1) });
    search.PlayObject({ hall }, hall);
    Spot(1)->OnTouch();
    EXPECT_EQ(SceneShown(), kCLOCK_ROOM);
    EXPECT_TRUE(IsSearchShown());
    EXPECT_FALSE(Spots().empty());
    EXPECT_FALSE(IsGlowing(Spot(1))) << "the spot is marked found";
    EXPECT_TRUE(IsShown(Part("ContinueButton"))) << "a scene that is not there hides nothing required";
    EXPECT_FALSE(search.IsWaitAction());
}

TEST_F(StoryObject, TheDelayedHideGivesWayToAShowAndAResetHidesAtOnce)
{
    OpenSearch();
    UIStoryObject& search = Search();
    search.Hide();
    // Two frames short of the delay the screen is still up. The three frames that follow end one
    // past it, so the hide falls between the two checks.
    g.game.Step(UIStoryObject::kHIDE_DELAY_FRAMES - 2);
    EXPECT_TRUE(IsSearchShown()) << "still up while the clip's first picture comes";
    g.game.Step(3);
    EXPECT_FALSE(IsSearchShown());

    search.NextObject(0);
    search.Hide();
    g.game.Step(2);
    search.NextObject(0);
    // Twice the delay is long enough for the earlier hide to have run, had the redraw not
    // cancelled it.
    g.game.Step(UIStoryObject::kHIDE_DELAY_FRAMES * 2);
    EXPECT_TRUE(IsSearchShown()) << "a redraw in between keeps the screen up";

    search.Hide();
    search.Reset();
    EXPECT_FALSE(IsSearchShown());
    EXPECT_TRUE(Spots().empty());
    // The first scene had four spots, so at least four slots must be idle. Other scenes may have
    // left more.
    EXPECT_GE(Varnock::PoolManager::Instance().IdleCount<UIStoryObjectSlot>(), 4u) << "the spots went back to the pool";
}

TEST_F(StoryObject, WithoutTheSearchScreenTheEpisodeLeavesTheStory)
{
    UIInstanceManager::Instance().Destroy<UIStoryObject>();
    // Gives the destruction a frame to take effect before the episode is started.
    g.game.Step();
    g.Play(kSEARCH_EPISODE);
    ASSERT_TRUE(g.Watch());
    ASSERT_TRUE(g.game.StepUntil([] { return !StoryManager::Instance().IsPlay(); }));
    EXPECT_EQ(g.continuations, 1);
}

TEST(StoryObjectSlot, TheDotDirectionIsTheQuadrantOfItsRotation)
{
    struct Case {
        float degrees;
        int direction;
    };
    // The angle is brought into one turn and divided by 90: 765 is two turns and 45, giving 0,
    // while -10 becomes 350, giving 3. The borders belong to the upper quadrant, so 90 gives 1.
    for (Case const c : { Case { 0, 0 }, Case { 89.99f, 0 }, Case { 90, 1 }, Case { 180, 2 }, Case { 270, 3 }, Case { 359.9f, 3 },
             Case { 360, 0 }, Case { -10, 3 }, Case { -90, 3 }, Case { -360, 0 }, Case { 765, 0 }, Case { -0.001f, 3 } })
        EXPECT_EQ(UIStoryObjectSlot::GetDotDirection(c.degrees), c.direction) << c.degrees;
    // As a float, -1e-7 plus 360 is exactly 360, because neighbouring values there lie about
    // 0.00003 apart. Dividing that by 90 would give 4, outside the range of 0 to 3.
    EXPECT_EQ(UIStoryObjectSlot::GetDotDirection(-1e-7f), 0) << "an angle that rounds up to a full turn stays in range";
}

}
