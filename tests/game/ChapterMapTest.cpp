/*
 * Drives the chapter map screen in a headless game and checks what it shows and what it leaves in
 * the save and the object pools. The first tests work on separate pieces, the connector lines and
 * the content sizing, without opening the map. The map tests first write a route into the save
 * with Explore, then call Open, which builds the map from the chapter table and that save, so the
 * route has to be set before the map opens. Later steps touch nodes, points or keys and read the
 * result back through the scene, the save or the counts of idle pooled objects. The closing tests
 * cover the ending branches, the locked sound and a rendered frame.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/DownloadScreen.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownToasts.h"

#include "game/ui/map/ResizeContentToFitChildren.h"
#include "game/ui/map/UIChapterEndingObject.h"
#include "game/ui/map/UIChapterEndingSelectSlot.h"
#include "game/ui/map/UIChapterFinishObject.h"
#include "game/ui/map/UIChapterLine.h"
#include "game/ui/map/UIChapterLockObject.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/map/UIChapterNomalSlot.h"
#include "game/ui/map/UIChapterVideoSlot.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/render/SoftwareSurface.h"

#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace story_testing;
using testing_support::GameHarness;
using State = UIChapterBaseSlot::kSTATE;

// A story node's mark, as its template holds it: the chapter's end or an ending under "Finish", a lock
// under "Lock"; null when the node shows none.
template<typename Mark>
Mark* MarkOf(UIChapterBaseSlot* node, std::string_view holder)
{
    // Reads only the holder's own active flag, so a mark is still found while the node itself is
    // hidden. Null also comes back when the holder is active but has no mark or more than one, so
    // a test that expects a mark fails on a doubled one too.
    testing_support::ScreenProbe const probe(*node);
    if (!probe.Object(holder)->ActiveSelf())
        return nullptr;
    auto const marks = probe.Children<Mark>(holder);
    return marks.size() == 1 ? marks.front() : nullptr;
}
using LineType = UIChapterLine::kTYPE;

namespace {

using testing_support::ScreenProbe;

// ---- connector lines ----

UIChapterLine& MakeLine(GameHarness& game)
{
    // The pool manager is shared, so the line pool is created only when its key is not there yet.
    // The popped line is parented under the canvas of the game passed in, which must therefore
    // already hold "UICanvas".
    auto& pool = Varnock::PoolManager::Instance();
    if (!pool.HasKey<UIChapterLine>())
        pool.Create<UIChapterLine>(std::string(Constants::kPREFAB_CHAPTER_UI_CHAPTER_LINE), 1);
    UIChapterLine* line = pool.Pop<UIChapterLine>(&game.Find("UICanvas")->GetTransform());
    EXPECT_NE(line, nullptr);
    return *line;
}

// A null component counts as not shown, so the result of a failed dynamic_cast can be passed
// straight in. The hierarchy flag is used because a shape also disappears when a parent is
// switched off.
bool Shown(engine::Component const* c) { return c && c->GetSceneObject().ActiveInHierarchy(); }
// A route line sorts over the dotted ones.
bool Solid(UIChapterLine const& line) { return ScreenProbe(line).Get<engine::Canvas>("")->SortingOrder() == UIChapterLine::kORDER_ACTIVE; }
int SortingOrder(UIChapterLine const& line) { return ScreenProbe(line).Get<engine::Canvas>("")->SortingOrder(); }
// The pieces of a step, by the names its template gives them.
engine::RectTransform const* Piece(engine::Component const& step, char const* path) { return ScreenProbe(step).Object(path)->GetRectTransform(); }

// A null rect gives -1 by -1, a size no case expects, so a piece that cannot be found makes the
// comparison fail instead of crashing the run.
engine::Vec2 Size(engine::RectTransform const* rect) { return rect ? rect->SizeDelta() : engine::Vec2 { -1, -1 }; }
engine::Vec2 Position(engine::RectTransform const* rect) { return rect ? rect->AnchoredPosition() : engine::Vec2 { -1, -1 }; }

// One pair of end points and the shape it must give. The end is an offset from the start, not a
// canvas position, and the widths list stays empty for a line of type None, whose case returns
// before reading it.
struct LineCase {
    char const* name;
    engine::Vec2 end;
    LineType type;
    // Width of the single piece, or of the left, centre and right pieces of a step.
    std::vector<float> widths;
    float centerHeight;
    // Where the main piece sits relative to the line's start: a 300 long drop from { 100, -400 }
    // is expected at { 0, -150 }, half its length down.
    engine::Vec2 main;
};

void PrintTo(LineCase const& c, std::ostream* out) { *out << c.name; }

// Each case builds its own game and takes a line from the pool, so no shape or size carries over
// from one case to the next.
class ChapterLineShape : public ::testing::TestWithParam<LineCase> { };

TEST_P(ChapterLineShape, FollowsTheEndPoints)
{
    LineCase const c = GetParam();
    GameHarness game;
    UIChapterLine& line = MakeLine(game);
    line.Show();
    // A start away from the origin shows that type and sizes depend on the difference between the
    // points alone: { 100, -400 } to { 600, -416 } is a step 500 across and 16 down.
    engine::Vec2 const start { 100, -400 };
    line.UpdateUI(start, start + c.end, false);
    EXPECT_EQ(line.Type(), c.type);

    // The four shapes live side by side on one line object, so all are counted. Checking the
    // expected shape alone would not notice a second one left active.
    int shown = 0;
    for (LineType t : { LineType::Vertical, LineType::Horizontal, LineType::UpCurve, LineType::DownCurve })
        shown += Shown(dynamic_cast<engine::Component*>(line.GetStrategy(t))) ? 1 : 0;
    EXPECT_EQ(shown, c.type == LineType::None ? 0 : 1) << "exactly the line's own shape shows; a None line shows nothing";
    if (c.type == LineType::None)
        return;

    auto* shape = dynamic_cast<engine::Component*>(line.GetStrategy(c.type));
    ASSERT_TRUE(Shown(shape));
    if (auto* straight = dynamic_cast<ChapterLineHorizontal*>(shape)) {
        EXPECT_FLOAT_EQ(Size(straight->Line()).x, c.widths[0]);
        EXPECT_EQ(Position(straight->Main()), c.main);
    } else if (auto* upright = dynamic_cast<ChapterLineVertical*>(shape)) {
        // An upright line keeps its length in the x size as well: a drop of 300 gives a width of
        // 300, not a height.
        EXPECT_FLOAT_EQ(Size(upright->Line()).x, c.widths[0]);
        EXPECT_EQ(Position(upright->Main()), c.main);
    } else {
        // Up and down steps share one class and are told apart only by Type() above. The three
        // widths add up to the distance across unless the first run was cut to 0.
        auto* step = dynamic_cast<ChapterLineCurve*>(shape);
        ASSERT_NE(step, nullptr);
        EXPECT_FLOAT_EQ(Size(Piece(*step, "Main/Center/Left")).x, c.widths[0]);
        EXPECT_FLOAT_EQ(Size(Piece(*step, "Main/Center")).x, c.widths[1]) << "a dotted bend is 3 wide";
        EXPECT_FLOAT_EQ(Size(Piece(*step, "Main/Center")).y, c.centerHeight);
        EXPECT_FLOAT_EQ(Size(Piece(*step, "Main/Center/Right")).x, c.widths[2]);
        EXPECT_EQ(Position(step->Main()), c.main);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ChapterLineShape,
    ::testing::Values(LineCase { "LeftAndLowerGetsNoLine", { -20, -200 }, LineType::None, {}, 0, {} },
        LineCase { "NearlyStraightBelowIsVertical", { 10, -300 }, LineType::Vertical, { 300 }, 0, { 0, -150 } },
        LineCase { "FifteenHigherStillCountsAsLevel", { 500, 15 }, LineType::Horizontal, { 500 }, 0, { 250, 0 } },
        LineCase { "SixteenLowerStepsDown", { 500, -16 }, LineType::DownCurve, { 336, 3, 161 }, 19, { 337.5f, -8 } },
        LineCase { "HigherStepsUp", { 400, 120 }, LineType::UpCurve, { 236, 3, 161 }, 123, { 237.5f, 60 } },
        // Closer than the bend and the last run: no flat run of negative width.
        LineCase { "ShortStepHasNoFirstRun", { 100, -50 }, LineType::DownCurve, { 0, 3, 161 }, 53, { 1.5f, -25 } }),
    [](auto const& param) { return std::string(param.param.name); });

TEST(ChapterLine, ALeftAlignedStepBendsAfterTheFixedRun)
{
    GameHarness game;
    UIChapterLine& line = MakeLine(game);
    auto* step = dynamic_cast<ChapterLineCurve*>(line.GetStrategy(LineType::UpCurve));
    ASSERT_NE(step, nullptr);
    // Calls the shape directly, past the line's own choice of type, because the flag for left
    // alignment belongs to the shape. The long run is now on the right: 500 - 161 - 3 = 336, the
    // same number the left run has in SixteenLowerStepsDown.
    step->UpdateLine({ 0, 0 }, { 500, 100 }, true);
    EXPECT_FLOAT_EQ(Size(Piece(*step, "Main/Center/Left")).x, ChapterLineCurve::kRATE);
    EXPECT_FLOAT_EQ(Size(Piece(*step, "Main/Center/Right")).x, 336);
    EXPECT_EQ(Position(step->Main()), (engine::Vec2 { 161, 50 }));
}

TEST(ChapterLine, ARouteLineIsSolidAndDrawnOverTheDottedOnes)
{
    StoryGame g;
    UIChapterLine& line = MakeLine(g.game);
    auto* straight = dynamic_cast<ChapterLineHorizontal*>(line.GetStrategy(LineType::Horizontal));
    ASSERT_NE(straight, nullptr);
    auto* image = straight->Line()->GetSceneObject().GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);

    // The same line is updated twice with equal end points, first as a route line and then as a
    // dotted one. The second call has to undo the order, image type and thickness set by the
    // first, which matters because pooled lines are used again.
    line.UpdateUI({ 0, 0 }, { 300, 0 }, true);
    EXPECT_EQ(SortingOrder(line), UIChapterLine::kORDER_ACTIVE);
    EXPECT_EQ(image->Type(), engine::Image::kTYPE::Simple);
    EXPECT_FLOAT_EQ(Size(straight->Line()).y, 7);

    line.UpdateUI({ 0, 0 }, { 300, 0 }, false);
    EXPECT_EQ(SortingOrder(line), UIChapterLine::kORDER_UNACTIVE);
    EXPECT_EQ(image->Type(), engine::Image::kTYPE::Tiled);
    EXPECT_FLOAT_EQ(Size(straight->Line()).y, 3);
}

// ---- content sizing ----

struct Sized {
    GameHarness game;
    // The screen size is known once the start-up has set up the game manager.
    bool started { game.StepUntil([] { return Varnock::GameManager::Instance().GameScreenSize.y > 0; }) };
    engine::SceneObject* root { game.Runtime().GetResources().Instantiate("Fixtures/Map/ResizeContent") };
    ResizeContentToFitChildren* resize { root ? root->GetComponent<ResizeContentToFitChildren>() : nullptr };
    engine::ScrollRect* scroll { root ? root->GetComponent<engine::ScrollRect>() : nullptr };
    // Expects the named child to exist under the content; the result of Find is used without a
    // check, so it suits only the names the fixture holds.
    engine::RectTransform* Child(char const* name) { return root->GetTransform().Find(std::string("Viewport/Content/") + name)->GetSceneObject().GetRectTransform(); }
};

TEST(ResizeContent, AShortBlockIsCentredInOneScreenHeight)
{
    Sized s;
    ASSERT_NE(s.resize, nullptr);
    // Width is 10 + 950 + 20 = 980. Height needs only 30 + 275 + 40 = 345, so it is raised to the
    // screen's 1080 and the spare 735 is split in two: 367.5 + 30 puts the block's top at -397.5,
    // and A, placed by its centre 50 lower, lands at -447.5. Every child gets the same shift,
    // which keeps their distances.
    s.resize->ResizeContent(s.scroll);
    // The shown children span 950 x 275; paddings left 10, right 20, top 30, bottom 40.
    EXPECT_EQ(s.scroll->Content()->SizeDelta(), (engine::Vec2 { 980, 1080 }));
    EXPECT_EQ(s.Child("A")->AnchoredPosition(), (engine::Vec2 { 60, -447.5f }));
    EXPECT_EQ(s.Child("B")->AnchoredPosition(), (engine::Vec2 { 860, -647.5f }));
    EXPECT_EQ(s.Child("Off")->AnchoredPosition(), (engine::Vec2 { 5360, -5447.5f })) << "a hidden child moves but is not measured";
}

TEST(ResizeContent, ATallBlockStartsAtTheLeftAndTopPaddings)
{
    Sized s;
    ASSERT_NE(s.resize, nullptr);
    // B at -2000 stretches the block to 2075 high, and with the paddings 2075 + 70 = 2145. That is
    // more than one screen, so nothing is left to centre and A's top edge sits just the 30 of
    // padding below the top, its centre at -80.
    s.Child("B")->SetAnchoredPosition({ 500, -2000 });
    s.resize->ResizeContent(s.scroll);
    EXPECT_EQ(s.scroll->Content()->SizeDelta(), (engine::Vec2 { 980, 2145 }));
    // A's left edge lands at the left padding and its top edge the top padding below the content's top.
    EXPECT_EQ(s.Child("A")->AnchoredPosition(), (engine::Vec2 { 60, -80 }));
    EXPECT_EQ(s.Child("B")->AnchoredPosition(), (engine::Vec2 { 860, -2080 }));
}

TEST(ResizeContent, WithoutAScrollViewNothingMoves)
{
    Sized s;
    ASSERT_NE(s.resize, nullptr);
    // The component sits on an object of its own with no scroll view, and the fixture's child A
    // must keep its place from the template. The call is expected to log a problem and return, not
    // to throw.
    auto* bare = &s.game.Scene().CreateObject("Bare", nullptr, true).AddComponent<ResizeContentToFitChildren>();
    bare->ResizeContent(nullptr);
    EXPECT_EQ(s.Child("A")->AnchoredPosition(), (engine::Vec2 { -300, 0 }));
    bool logged = false;
    for (auto const& line : s.game.Problems())
        logged |= line.find("ScrollRect or Content reference is not set.") != std::string::npos;
    EXPECT_TRUE(logged);
}

// ---- the map on the demo story ----

class ChapterMap : public ::testing::Test {
protected:
    StoryGame g;
    bool texts { Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", "ENGLISH", true, true) };
    // Counts how often the map's dispose callback ran: it stays 0 while the map is merely hidden
    // and becomes 1 once it is closed.
    int disposed { 0 };

    // Looks the map up anew on each call, so it gives null after the map was closed and tests can
    // use it to see whether one is open.
    UIChapterMap* Map() { return UIInstanceManager::Instance().GetObject<UIChapterMap>(); }

    // Creates the map for a chapter, shows it and runs one frame. The automatic scroll is already
    // under way when this returns, so tests that compare view positions call StepUntilScrolled
    // first.
    UIChapterMap& Open(int chapter)
    {
        UIInstanceManager::Instance().Create<UIChapterMap>(
            Constants::kPREFAB_CHAPTER_UI_CHAPTER_MAP,
            [chapter](UIChapterMap* map) { map->UpdateUI(TableManager::Instance().GetChapterSeqData(chapter)); },
            [this] { ++disposed; });
        UIChapterMap* map = Map();
        EXPECT_NE(map, nullptr);
        map->Show();
        g.game.Step();
        return *map;
    }

    UIChapterBaseSlot* Node(int index) { return Map()->GetChapterSlot(index); }
    // Uses the node's own flag and not the hierarchy, so the answer does not change when the map
    // around it is hidden. An index without a node, such as a choice, counts as not visible.
    bool Visible(int index) { return Node(index) && Node(index)->GetSceneObject().ActiveSelf(); }

    // The lines a node drew, with whether each is shown and solid.
    struct DrawnLine {
        bool shown;
        bool solid;
    };
    // Keeps the order in which the node holds its lines, which follows its targets: for 10100 the
    // line to 10300 comes first and the one to 10400 second. Hidden lines are listed too, so the
    // size tells how many were drawn, not how many are seen.
    std::vector<DrawnLine> LinesOf(int index)
    {
        std::vector<DrawnLine> lines;
        for (auto const& line : Node(index)->Lines())
            lines.push_back({ line->GetSceneObject().ActiveSelf(), Solid(*line) });
        return lines;
    }

    ScreenProbe Probe() { return ScreenProbe(*Map()); }
    engine::ScrollRect& View() { return *Probe().Get<engine::ScrollRect>("ScrollView"); }
    UIChapterMapPointSlot& Point(int n) { return *Probe().Get<UIChapterMapPointSlot>("Footer/Bar/Point" + std::to_string(n)); }
    // Looks only at the direct children of the content and skips inactive ones, so a start marker
    // that is switched off is not taken for the one in use. Null when there is none.
    UIChapterStartSlot* StartSlot()
    {
        for (auto const& child : Probe().Object("ScrollView/Viewport/Content")->Children())
            if (auto* start = child->GetComponent<UIChapterStartSlot>(); start && child->ActiveSelf())
                return start;
        return nullptr;
    }

    // Whether the view moves on by itself over the next frame.
    bool Scrolling()
    {
        float const before = View().HorizontalNormalizedPosition();
        g.game.Step();
        return View().HorizontalNormalizedPosition() != before;
    }
    // Steps until the view stands still: the automatic scroll has run out.
    void StepUntilScrolled()
    {
        // The condition runs a frame of its own each time it is asked. On a timeout the assertion
        // leaves only this helper; the calling test goes on with the failure recorded.
        ASSERT_TRUE(g.game.StepFrames([&] { return !Scrolling(); }, 600));
    }

    // A node is centred when 960, half of 1920, lies to its left. With content 3920 wide, a node
    // at 1960 gives 1000 / 2000 = 0.5, and one at 500 gives a negative value that is clamped to 0.
    // The content has to be wider than 1920. The vertical part is just the present position, so
    // only x is worth comparing.
    engine::Vec2 Expected(UIChapterBaseSlot const& node)
    {
        // The view's normalised place for a node, from its place in the sized content.
        engine::Vec2 const p = node.AnchoredPosition();
        engine::Vec2 const c = Map()->Content()->SizeDelta();
        float const x = std::clamp((std::abs(p.x) - 960) / (c.x - 1920), 0.0f, 1.0f);
        return { x, View().VerticalNormalizedPosition() };
    }

};

TEST_F(ChapterMap, EachStoryNodeIsDrawnAsItsKind)
{
    g.Explore({ 10000 });
    UIChapterMap& map = Open(1);
    struct Kind {
        int index;
        bool video;
    };
    // Only 10000 is in the save, yet later nodes are found as well: a slot exists for every story
    // node of the chapter, and progress decides only whether it shows.
    for (Kind const k : { Kind { 10000, false }, Kind { 10100, true }, Kind { 10300, true }, Kind { 10400, false }, Kind { 10900, false } }) {
        UIChapterBaseSlot* node = Node(k.index);
        ASSERT_NE(node, nullptr) << k.index;
        EXPECT_EQ(dynamic_cast<UIChapterVideoSlot*>(node) != nullptr, k.video) << k.index;
        EXPECT_EQ(node->GetSceneObject().Name(), std::to_string(k.index));
    }
    EXPECT_EQ(Node(10200), nullptr) << "a choice has no node";
    EXPECT_EQ(Node(10950), nullptr) << "nor an epilogue";
    // The eight are 10000, 10100, 10300, 10400, 10500, 10700, 10800 and 10900; the choices 10200
    // and 10600 and the epilogue are left out. ProgressCountsNeitherChoicesNorEpilogues divides by
    // the same eight.
    EXPECT_EQ(map.Slots().size(), 8u);
    EXPECT_NE(MarkOf<UIChapterFinishObject>(Node(10900), "Finish"), nullptr) << "the chapter's end carries its mark";

    // The start marker sits 175 in front of the first node, at its height, joined by a solid line.
    UIChapterStartSlot* start = StartSlot();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->AnchoredPosition(), (Node(10000)->AnchoredPosition() - engine::Vec2 { 175, 0 }));
    ASSERT_EQ(start->Lines().size(), 1u);
    EXPECT_TRUE(start->Lines()[0]->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Solid(*start->Lines()[0]));

    ASSERT_TRUE(texts);
    ScreenProbe const probe(map);
    EXPECT_EQ(probe.Text("Header/Number"), "1");
    EXPECT_EQ(probe.Text("Header/ChapterText"), "CHAPTER");
    EXPECT_EQ(probe.Text("Header/Title"), "The Letter in the Return Slot");
    EXPECT_EQ(probe.Text("Footer/Epilogue/Exist"), "1");
    EXPECT_EQ(probe.Text("Footer/Epilogue/Clear"), "0");

    // The nodes fit in one screen height, so the content is exactly that tall with the block centred.
    EXPECT_FLOAT_EQ(map.Content()->SizeDelta().y, 1080);
}

TEST_F(ChapterMap, AnEndingChapterNamesItsBranchAndEveryMarkGoesBackWithItsNode)
{
    g.Explore({ 70000, 70100 });
    UIChapterMap& map = Open(7);
    ASSERT_TRUE(texts);
    ScreenProbe const probe(map);
    EXPECT_EQ(probe.Text("Header/Number"), "");
    EXPECT_EQ(probe.Text("Header/ChapterText"), "ENDING");
    EXPECT_EQ(probe.Text("Header/Title"), "Mirae's Story");

    auto* ending = dynamic_cast<UIChapterNomalSlot*>(Node(70100));
    ASSERT_NE(ending, nullptr);
    UIChapterEndingObject* mark = MarkOf<UIChapterEndingObject>(ending, "Finish");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->GetSceneObject().ActiveSelf());
    EXPECT_EQ(ScreenProbe(*ending).Get<engine::CanvasGroup>("Open")->Alpha(), 1.0f) << "a node on the route is fully opaque";

    auto& pool = Varnock::PoolManager::Instance();
    // A rebuild returns the mark to the pool and takes one out again, so the idle count must end
    // where it began. Three rounds make a mark that stays on its node show up as a growing
    // difference.
    std::size_t const idle = pool.IdleCount<UIChapterEndingObject>();
    for (int i = 0; i < 3; ++i)
        UIInstanceManager::Instance().Notify<UIChapterMap>(UIChapterMap::kNOTIFY::UpdateMap);
    EXPECT_EQ(pool.IdleCount<UIChapterEndingObject>(), idle) << "no mark is left behind on a reused node";
}

TEST_F(ChapterMap, AChatWithoutTitleOrPictureIsAPlainNode)
{
    g.Explore({ 30000, 30100, 30200, 30300 });
    Open(3);
    EXPECT_NE(dynamic_cast<UIChapterNomalSlot*>(Node(30100)), nullptr);
    EXPECT_NE(dynamic_cast<UIChapterVideoSlot*>(Node(30350)), nullptr);
    EXPECT_TRUE(Visible(30100));
    EXPECT_EQ(Probe().Text("Header/Number"), "3");
}

struct RouteCase {
    char const* name;
    std::vector<int> route;
    // Node, state, whether it shows.
    struct Expect {
        int index;
        State state;
        bool visible;
        // Separate from the state: a Hide node can be visible with a lock, like 10300 in
        // LetTheTimeRunOut, or not drawn at all, like 10400 in TookTheChat.
        bool locked;
    };
    std::vector<Expect> nodes;
};

void PrintTo(RouteCase const& c, std::ostream* out) { *out << c.name; }

// ChapterMap is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ChapterMapRoute : public ChapterMap, public ::testing::WithParamInterface<RouteCase> { };

// Besides answering, this checks that lock and content are never shown together, so each call can
// add a failure of its own. A null node counts as not locked.
bool IsLocked(UIChapterBaseSlot* node)
{
    if (!node)
        return false;
    // A locked video node hides its picture for the lock; a plain one its icon.
    bool const locked = MarkOf<UIChapterLockObject>(node, "Lock") != nullptr;
    EXPECT_EQ(ScreenProbe(*node).Object(dynamic_cast<UIChapterVideoSlot*>(node) ? "Main" : "Open")->ActiveSelf(), !locked);
    return locked;
}

TEST_P(ChapterMapRoute, NodesTakeTheirStateFromTheSave)
{
    RouteCase const& c = GetParam();
    g.Explore(c.route);
    Open(1);
    for (auto const& e : c.nodes) {
        UIChapterBaseSlot* node = Node(e.index);
        ASSERT_NE(node, nullptr) << e.index;
        EXPECT_EQ(node->State(), e.state) << e.index;
        EXPECT_EQ(Visible(e.index), e.visible) << e.index;
        EXPECT_EQ(IsLocked(node), e.locked) << e.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ChapterMapRoute,
    ::testing::Values(
        // The countdown's own choice (to 10400) passed by leaves that plain node unlocked and invisible.
        RouteCase { "TookTheChat", { 10000, 10100, 10200, 10300, 10500 },
            { { 10000, State::Active, true, false }, { 10300, State::Active, true, false }, { 10400, State::Hide, false, false },
                { 10500, State::Active, true, false }, { 10700, State::Hide, false, false } } },
        // A picture node in the same place is shown locked, and so is a plain node the countdown did not pick.
        RouteCase { "LetTheTimeRunOut", { 10000, 10100, 10200, 10400, 10500, 10600, 10800 },
            { { 10300, State::Hide, true, true }, { 10400, State::Active, true, false }, { 10700, State::Hide, true, true },
                { 10800, State::Active, true, false }, { 10900, State::Hide, false, false } } }),
    [](auto const& param) { return std::string(param.param.name); });

TEST_F(ChapterMap, LinesShowFromClearedNodesToShownNodesAndRunPastChoices)
{
    g.Explore({ 10000, 10100, 10200, 10400, 10500 });
    Open(1);
    // The picture node's line runs past the choice to both targets: the taken one solid, the locked one dotted.
    auto const fromVideo = LinesOf(10100);
    ASSERT_EQ(fromVideo.size(), 2u);
    EXPECT_TRUE(fromVideo[0].shown);
    EXPECT_FALSE(fromVideo[0].solid) << "to the locked chat";
    EXPECT_TRUE(fromVideo[1].shown);
    EXPECT_TRUE(fromVideo[1].solid) << "to the node taken";
    // From the locked, never-played chat: drawn but hidden.
    auto const fromLocked = LinesOf(10300);
    ASSERT_EQ(fromLocked.size(), 1u);
    EXPECT_FALSE(fromLocked[0].shown);
    // From the last node to two nodes not shown yet (past the second choice): hidden.
    auto const fromLast = LinesOf(10500);
    ASSERT_EQ(fromLast.size(), 2u);
    EXPECT_FALSE(fromLast[0].shown);
    EXPECT_FALSE(fromLast[1].shown);
}

TEST_F(ChapterMap, RebuildsKeepOneStartLineAndTheViewWhereThePlayerLeftIt)
{
    g.Explore({ 10000, 10100, 10200, 10300, 10500, 10600, 10700, 10900 });
    Open(1);
    StepUntilScrolled();
    auto& pool = Varnock::PoolManager::Instance();
    std::size_t const idleLines = pool.IdleCount<UIChapterLine>();
    std::size_t const idleFinish = pool.IdleCount<UIChapterFinishObject>();
    ASSERT_NE(MarkOf<UIChapterFinishObject>(Node(10900), "Finish"), nullptr) << "the chapter's end carries its mark";

    // Moves the view off its resting place by hand, so a rebuild that resets it is noticed. The
    // position is read right after the notification, before any frame runs. The loop then lets any
    // scroll started by the rebuild finish and puts the view back for the next round.
    View().SetHorizontalNormalizedPosition(0.9f);
    for (int i = 0; i < 3; ++i) {
        UIInstanceManager::Instance().Notify<UIChapterMap>(UIChapterMap::kNOTIFY::UpdateMap);
        EXPECT_FLOAT_EQ(View().HorizontalNormalizedPosition(), 0.9f) << "no jump back to the start";
        StepUntilScrolled();
        View().SetHorizontalNormalizedPosition(0.9f);
    }
    EXPECT_EQ(StartSlot()->Lines().size(), 1u);
    EXPECT_EQ(pool.IdleCount<UIChapterLine>(), idleLines) << "every rebuild hands its lines back";
    EXPECT_EQ(pool.IdleCount<UIChapterFinishObject>(), idleFinish) << "and its marks";
}

TEST_F(ChapterMap, TheViewScrollsToTheNodeBeforeACurrentChoice)
{
    // Back at the second choice after the chapter's end was reached: the nodes after it still show.
    g.Explore({ 10000, 10100, 10200, 10300, 10500, 10600, 10700, 10900 });
    // The current episode becomes a choice, which has no node to scroll to, so the map has to use
    // the episode before it, 10500. The two assertions pin that starting point before the map
    // opens.
    g.Data().SetEnterStory(10600, Enter::Target);
    ASSERT_EQ(g.Current(), 10600);
    ASSERT_EQ(g.Data().GetCurrentEpisodeData().PRE_INDEX, 10500);
    Open(1);
    StepUntilScrolled();
    engine::Vec2 const expected = Expected(*Node(10500));
    EXPECT_NEAR(View().HorizontalNormalizedPosition(), expected.x, 1e-3);
    // Keeps the comparison above meaningful: if the target were near 0, a view that never moved
    // would pass as well.
    EXPECT_GT(expected.x, 0.5f);
}

TEST_F(ChapterMap, ATouchStopsTheAutomaticScrollButNotARequestedOne)
{
    g.Explore({ 10000, 10100, 10200, 10300, 10500, 10600, 10700, 10900 });
    Open(1);
    ASSERT_TRUE(Scrolling()) << "the map scrolls to the current node by itself";
    g.game.Platform().PointerDown({ 600, 1040 });
    g.game.Step();
    EXPECT_FALSE(Scrolling()) << "a touch stops it";
    float const stopped = View().HorizontalNormalizedPosition();
    // Being short of the last node's place proves that the scroll was cut off and had not simply
    // arrived. The 30 frames after the release then show that it does not start again.
    EXPECT_LT(stopped, Expected(*Node(10900)).x);
    g.game.Platform().PointerUp({ 600, 1040 });
    g.game.Step(30);
    EXPECT_FLOAT_EQ(View().HorizontalNormalizedPosition(), stopped);

    // This scroll is asked for by notification and runs back to the first node. It must outlast
    // the same touch that stopped the automatic one.
    UIInstanceManager::Instance().SendObject<UIChapterMap>(UIChapterMap::kNOTIFY::EnterSlot, Node(10000));
    g.game.Platform().PointerDown({ 600, 1040 });
    g.game.Step();
    EXPECT_TRUE(Scrolling()) << "a requested scroll goes on under the finger";
    g.game.Platform().PointerUp({ 600, 1040 });
    StepUntilScrolled();
    EXPECT_NEAR(View().HorizontalNormalizedPosition(), Expected(*Node(10000)).x, 1e-3);
}

TEST_F(ChapterMap, ANodeStartsItsEpisodeAndTheMapComesBackRedrawn)
{
    g.Explore({ 10000 });
    UIChapterMap& map = Open(1);
    static_cast<UIChapterNomalSlot*>(Node(10900))->OnTouch();
    EXPECT_FALSE(g.Director().IsPlay()) << "a plain node plays only the current episode";

    static_cast<UIChapterNomalSlot*>(Node(10000))->OnTouch();
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_FALSE(map.GetSceneObject().ActiveSelf()) << "hidden while the story plays";
    // Watching 10000 to its end moves the save on to 10100, and leaving the episode brings the map
    // back. It is the same object as before, only hidden meanwhile, so its dispose callback has
    // not run, yet its nodes and lines follow the new save.
    ASSERT_TRUE(g.Watch());
    ASSERT_EQ(g.Current(), 10100);
    g.Director().ExitEpisode();

    ASSERT_EQ(Map(), &map);
    EXPECT_TRUE(map.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Visible(10100)) << "the node reached now shows";
    auto const lines = LinesOf(10000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].shown);
    EXPECT_TRUE(lines[0].solid);
    EXPECT_EQ(disposed, 0);
}

TEST_F(ChapterMap, APictureNodePlaysWhateverItsState)
{
    g.Explore({ 10000, 10100, 10200, 10400, 10500 });
    Open(1);
    ASSERT_TRUE(IsLocked(Node(10300)));
    static_cast<UIChapterVideoSlot*>(Node(10300))->OnTouch();
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(g.Story().CurrentData()->INDEX, 10300);
    g.Director().ExitEpisode();
    EXPECT_TRUE(Map()->GetSceneObject().ActiveSelf());
}

TEST_F(ChapterMap, AStoryThatCannotStartStillBringsTheMapBack)
{
    g.Explore({ 10000 });
    UIChapterMap& map = Open(1);
    // A video layer that is gone leaves the story on the spot, inside the start itself.
    UIInstanceManager::Instance().Destroy<UIStoryVideo>();
    g.game.Step();
    static_cast<UIChapterNomalSlot*>(Node(10000))->OnTouch();
    EXPECT_FALSE(g.Director().IsPlay());
    EXPECT_TRUE(map.GetSceneObject().ActiveSelf());
}

TEST_F(ChapterMap, ProgressCountsNeitherChoicesNorEpilogues)
{
    // Five episodes are in the save, but 10200 is a choice, which leaves 10000, 10100, 10300 and
    // 10500: 4 / 8 of 1000 is 500.
    g.Explore({ 10000, 10100, 10200, 10300, 10500 });
    ScreenProbe const probe(Open(1));
    // Four of the eight countable nodes are cleared; the full fill is 1000 wide.
    EXPECT_FLOAT_EQ(probe.Object("Footer/Bar/Fill")->GetRectTransform()->SizeDelta().x, 500);
    EXPECT_EQ(probe.Text("Footer/Bar/Bubble/Label"), "50%");
    EXPECT_TRUE(probe.Object("Footer/Bar/Point2")->ActiveSelf());
    EXPECT_FALSE(probe.Object("Footer/Bar/Point3")->ActiveSelf()) << "the chapter has two reward rows";
}

TEST_F(ChapterMap, TheBubbleShowsWhileThePointerIsOnTheBar)
{
    g.Explore({ 10000 });
    UIChapterMap& map = Open(1);
    UIChapterMapProgressBubble& bubble = *Probe().Get<UIChapterMapProgressBubble>("Footer/Bar/Bubble");
    auto* fade = bubble.GetSceneObject().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    // Fading takes several frames, so the checks come after 30. When the pointer leaves, the
    // bubble must still be active at once and is switched off only when the fade has run out.
    map.OnPointerProgressBar(true);
    g.game.Step(30);
    EXPECT_TRUE(bubble.GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(fade->Alpha(), 1);
    map.OnPointerProgressBar(false);
    EXPECT_TRUE(bubble.GetSceneObject().ActiveSelf()) << "it fades out first";
    g.game.Step(30);
    EXPECT_FALSE(bubble.GetSceneObject().ActiveSelf());
}

struct PointCase {
    char const* name;
    std::vector<int> route;
    // Claims the reward in the save before the map opens, so the case shows that a point drawn
    // afresh reads the claim from there.
    bool claimFirst;
    // Cover, red dot and check of the first point.
    bool cover;
    bool redDot;
    bool check;
};

void PrintTo(PointCase const& c, std::ostream* out) { *out << c.name; }

class ChapterMapPoint : public ChapterMap, public ::testing::WithParamInterface<PointCase> { };

TEST_P(ChapterMapPoint, ShowsWhetherItCanBeClaimed)
{
    PointCase const& c = GetParam();
    g.Explore(c.route);
    if (c.claimFirst)
        g.Data().UserGetChapterReward(1, 101);
    Open(1);
    UIChapterMapPointSlot& point = Point(1);
    ScreenProbe const shown(point);
    EXPECT_EQ(point.IsCoverShown(), c.cover);
    EXPECT_EQ(shown.Shown("Cover"), c.cover);
    EXPECT_EQ(shown.Shown("RedDot"), c.redDot);
    EXPECT_EQ(shown.Shown("Check"), c.check);
    EXPECT_EQ(shown.Text("Percent"), "30%");
}

// The first point opens at 30%. Two of eight nodes are 25%, not enough. The third route clears
// three, since 10200 is a choice, and 37.5% is enough. The cover lies over a point that is not
// reached and over one already claimed; the red dot shows only between the two.
INSTANTIATE_TEST_SUITE_P(Points, ChapterMapPoint,
    ::testing::Values(PointCase { "NotReached", { 10000, 10100 }, false, true, false, false },
        PointCase { "Claimable", { 10000, 10100, 10200, 10300 }, false, false, true, false },
        PointCase { "Claimed", { 10000, 10100, 10200, 10300 }, true, true, false, true }),
    [](auto const& param) { return std::string(param.param.name); });

TEST_F(ChapterMap, AClaimGrantsEveryItemAtOnceAndALaterTouchOnlyRestoresAlbumItems)
{
    g.Explore({ 10000, 10100, 10200, 10300, 10500, 10600, 10700, 10900 });
    Open(1);
    UIChapterMapPointSlot& second = Point(2);
    ASSERT_FALSE(second.IsCoverShown());
    second.OnTouch();
    EXPECT_TRUE(g.Data().IsChapterRewarded(102));
    // Votes and the album scene are both in the save before any popup is closed.
    EXPECT_TRUE(g.Data().HasItemQty(Constants::kITEM_VOTE, 2));
    EXPECT_TRUE(g.Data().HasItemQty(2101, 1));
    EXPECT_TRUE(ScreenProbe(second).Shown("Check"));
    EXPECT_TRUE(second.IsCoverShown());

    // Taking the album scene out of the save while the claim stays recorded separates the two
    // effects of a later touch: the scene is given back, the votes stay at 2.
    g.Data().RemoveItemQty(2101, 1);
    second.OnTouch();
    EXPECT_TRUE(g.Data().HasItemQty(2101, 1)) << "the lost album scene comes back";
    EXPECT_FALSE(g.Data().HasItemQty(Constants::kITEM_VOTE, 3)) << "votes are never granted twice";
}

TEST_F(ChapterMap, APointNotReachedSaysWhereItOpens)
{
    g.Explore({ 10000, 10100 });
    Open(1);
    UIChapterMapPointSlot& first = Point(1);
    first.OnTouch();
    EXPECT_FALSE(g.Data().IsChapterRewarded(101));
    EXPECT_FALSE(g.Data().HasItemQty(Constants::kITEM_VOTE, 1));
    EXPECT_TRUE(testing_support::IsToastShown("Available at 30% progress."));
}

TEST_F(ChapterMap, TheBackKeyHandsEverythingBackAndClosesTheMap)
{
    g.Explore({ 10000, 10100, 10200, 10300 });
    UIChapterMap& map = Open(1);
    std::size_t const nodes = map.Slots().size();
    auto& pool = Varnock::PoolManager::Instance();
    // Nodes are split between two pools, so their idle counts are added up. After closing, the sum
    // must have grown by exactly the number of slots the map held.
    std::size_t const idle = pool.IdleCount<UIChapterNomalSlot>() + pool.IdleCount<UIChapterVideoSlot>();
    g.game.PressBack();
    g.game.Step(2);
    EXPECT_EQ(Map(), nullptr);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(pool.IdleCount<UIChapterNomalSlot>() + pool.IdleCount<UIChapterVideoSlot>(), idle + nodes);
    EXPECT_GE(pool.IdleCount<UIChapterStartSlot>(), 1u);
}

// ---- ending branches ----

UIChapterEndingSelectSlot& MakeEndingSlot(GameHarness& game, int chapter)
{
    auto& pool = Varnock::PoolManager::Instance();
    if (!pool.HasKey<UIChapterEndingSelectSlot>())
        pool.Create<UIChapterEndingSelectSlot>(std::string(Constants::kPREFAB_CHAPTER_UI_CHAPTER_ENDING_SELECT_SLOT), 2);
    UIChapterEndingSelectSlot* slot = pool.Pop<UIChapterEndingSelectSlot>(&game.Find("UICanvas")->GetTransform());
    EXPECT_NE(slot, nullptr);
    slot->UpdateUI(TableManager::Instance().GetChapterSeqData(chapter));
    return *slot;
}

TEST_F(ChapterMap, ALockedEndingBranchOnlySaysSo)
{
    UIChapterEndingSelectSlot& slot = MakeEndingSlot(g.game, 7);
    ASSERT_FALSE(slot.IsPossibleEnter());
    slot.OnTouch();
    EXPECT_FALSE(UIChapterEndingSelectSlot::IsDirection());
    EXPECT_TRUE(testing_support::IsToastShown(Varnock::TextManager::Instance().GetBundleText(UIChapterEndingSelectSlot::kTEXT_LOCKED)));
    // A branch opens its map only after a movement, so some frames have to pass before a null map
    // proves that the touch started nothing.
    g.game.Step(40);
    EXPECT_EQ(Map(), nullptr);
}

// Touches that cannot play answer with the locked sound: a node drawn locked, the play button of a chapter
// the story has left, a locked ending branch. A played node off the current episode stays quiet.
TEST_F(ChapterMap, TouchesThatCannotPlaySoundLocked)
{
    g.Explore({ 10000, 10100, 10200, 10400, 10500, 10600, 10800 });
    UIChapterMap& map = Open(1);
    // Each call runs two frames, counts the locked sounds played since the last call and empties
    // the list, so every touch is judged alone. It casts to the null device and needs the headless
    // platform.
    auto locked = [&] {
        g.game.Step(2);
        auto& device = dynamic_cast<engine::NullAudioDevice&>(g.game.Runtime().Audio().Device());
        long const count = std::count_if(device.Plays().begin(), device.Plays().end(), [](auto const& play) { return play.clip == "LOCKED"; });
        device.ClearPlays();
        return count;
    };
    // Throws away whatever opening the map played, so the first count belongs to the first touch.
    locked();
    ASSERT_TRUE(IsLocked(Node(10700)));
    static_cast<UIChapterNomalSlot*>(Node(10700))->OnTouch();
    EXPECT_EQ(locked(), 1);
    EXPECT_FALSE(g.Director().IsPlay());
    // 10400 is in the save but is not the current episode, so the touch neither plays nor counts
    // as locked.
    static_cast<UIChapterNomalSlot*>(Node(10400))->OnTouch();
    EXPECT_EQ(locked(), 0) << "a node already played is no locked node";
    map.GoToCurrent();
    EXPECT_EQ(locked(), 0) << "the current episode is on this map";

    map.OnEscapeEvent();
    g.game.Step(2);
    UIChapterMap& other = Open(2);
    other.GoToCurrent();
    EXPECT_EQ(locked(), 1) << "nothing to play on a chapter the story is not in";

    UIChapterEndingSelectSlot& ending = MakeEndingSlot(g.game, 7);
    ASSERT_FALSE(ending.IsPossibleEnter());
    ending.OnTouch();
    EXPECT_EQ(locked(), 1);
}

TEST_F(ChapterMap, AnOpenEndingBranchGrowsThenOpensItsMapAndIgnoresTouchesMeanwhile)
{
    // Both branches are opened in the save, so when the second one ignores its touch the running
    // movement is the reason, not a lock.
    g.Data().SetChapterPossibleEnter(7);
    g.Data().SetChapterPossibleEnter(8);
    UIChapterEndingSelectSlot& seven = MakeEndingSlot(g.game, 7);
    UIChapterEndingSelectSlot& eight = MakeEndingSlot(g.game, 8);
    seven.OnTouch();
    ASSERT_TRUE(testing_support::FinishDownloads(g.game)) << "the branch's video group is checked first";
    // The flag is static and thus shared by all branch slots, which is how a movement on one keeps
    // the others from reacting. It is clear again once the map is there.
    EXPECT_TRUE(UIChapterEndingSelectSlot::IsDirection());
    eight.OnTouch();
    g.game.Step(2);
    seven.OnTouch();
    ASSERT_TRUE(g.game.StepUntil([&] { return Map() != nullptr; }));
    EXPECT_EQ(Probe().Text("Header/Title"), "Mirae's Story") << "the touch on the other branch during the movement did nothing";
    EXPECT_FALSE(UIChapterEndingSelectSlot::IsDirection());
    // Waits longer to show that none of the touches made during the movement opens another map
    // late.
    g.game.Step(40);
    EXPECT_EQ(Probe().Text("Header/Title"), "Mirae's Story");
    EXPECT_TRUE(Map()->GetSceneObject().ActiveSelf());
}

TEST_F(ChapterMap, LooksLikeTheGame)
{
    g.Explore({ 10000, 10100, 10200, 10400, 10500, 10600, 10800 });
    UIChapterMap& map = Open(1);
    StepUntilScrolled();
    g.game.Step(2);
    auto const file = g.game.DataFolder() / "chapter_map.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(g.game, file));
    // The picture always goes to the game's data folder; it is copied out only when this variable
    // names a folder, and an older copy there is replaced.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / "chapter_map.png", std::filesystem::copy_options::overwrite_existing);

    auto const surface = testing_support::RenderFrame(g.game);
    // The centre of the current node (10800) shows its dark core, framed by the light ring.
    auto const corners = Node(10800)->CacheRectTransform()->GetWorldCorners();
    engine::Vec2 const centre = (corners[0] + corners[2]) * 0.5f;
    engine::Color const core = surface->PixelAt(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(core.b, core.r) << "the blue core";
    engine::Color const ring = surface->PixelAt(static_cast<int>(centre.x) + 42, static_cast<int>(centre.y));
    EXPECT_GT(ring.r, 0.8f) << "the light ring";
    // The header is drawn over the map's content.
    engine::Color const header = surface->PixelAt(600, 1040);
    EXPECT_LT(header.r + header.g + header.b, 0.4f);
    (void)map;
}

}
