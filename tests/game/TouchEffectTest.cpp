/*
 * Covers two ways of showing touch effects: the game's own, which plays a pooled effect where a
 * pointer is released, and a creator component with its own pool, which reacts to ended touches.
 * The tests mostly compare two numbers, the copies idle in the pool and the effects active on the
 * canvas, because an effect moves from one to the other when it plays and back when it is over.
 * The last test renders a frame and judges the effect by its pixels.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TemplateRecord.h"
#include "tests/support/TestRuntime.h"

#include "game/generic/Initialization.h"

#include "framework/manager/MobileScreenManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/FrameworkScreenComponents.h"
#include "framework/ui/TouchEffectCreator.h"
#include "framework/ui/UIGradient.h"
#include "framework/ui/UITouchEffect.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using testing_support::GameHarness;
using testing_support::TestRuntime;
using Varnock::MobileScreenManager;
using Varnock::PoolManager;
using Varnock::UITouchEffect;

// The particle systems under an effect that are emitting.
std::size_t Emitting(UITouchEffect const& effect)
{
    auto const systems = effect.GetSceneObject().GetComponentsInChildren<engine::ParticleSystem>(true);
    return static_cast<std::size_t>(std::ranges::count_if(systems, [](engine::ParticleSystem const* system) { return system->IsEmitting(); }));
}

// The game after its start-up: the touch effects pooled on the particle canvas.
struct TouchGame : GameHarness {
    // Two frames are enough for the start-up to fill the pool, which the first test asserts before
    // it relies on it.
    TouchGame() { Step(2); }

    // Down and up are both sent before the frame, so a single step sees the whole click and the
    // effect is on the canvas when this returns.
    void Release(engine::Vec2 at)
    {
        Platform().PointerDown(at);
        Platform().PointerUp(at);
        Step();
    }

    // Copies waiting in the pool. A playing effect is not counted, so one release takes the number
    // from 10 to 9.
    static std::size_t Idle() { return PoolManager::Instance().IdleCount<UITouchEffect>(); }
    static engine::Transform& ParticleCanvas() { return Varnock::CanvasManager::Instance().GetCanvas(kTAG::ParticleCanvas)->GetTransform(); }
    // The effects shown on the particle canvas (a pooled one is hidden).
    static std::size_t Playing()
    {
        engine::Transform& canvas = ParticleCanvas();
        std::size_t shown = 0;
        // Looks at direct children only and skips those without a UITouchEffect, so other objects
        // on the canvas do not disturb the count.
        for (int i = 0; i < canvas.ChildCount(); ++i)
            if (auto& object = canvas.GetChild(i)->GetSceneObject(); object.ActiveSelf() && object.GetComponent<UITouchEffect>())
                ++shown;
        return shown;
    }

    // Matches problem lines that contain "pool", so unrelated problems do not fail the tests that
    // ask.
    bool Warned() const
    {
        return std::ranges::any_of(Problems(), [](std::string const& line) { return line.find("pool") != std::string::npos; });
    }
};

TEST(TouchEffects, AReleasePlaysAnEffectWhereThePointerWasAndItReturnsWhenItsParticlesAreOver)
{
    TouchGame game;
    ASSERT_EQ(TouchGame::Idle(), std::size_t { MobileScreenManager::kPOOL_COUNT }) << "made at start-up";
    // Written as offsets from the screen centre (960, 540): the release at (1160, 640) must come
    // out as the local position (200, 100) below.
    game.Release({ 960 + 200, 540 + 100 });
    ASSERT_EQ(TouchGame::Playing(), 1u);
    EXPECT_EQ(TouchGame::Idle(), 9u);
    UITouchEffect* effect = nullptr;
    engine::Transform& canvas = TouchGame::ParticleCanvas();
    // The pointer is kept past the end of the effect, to check that the same object is hidden for
    // reuse and not destroyed.
    for (int i = 0; i < canvas.ChildCount(); ++i)
        if (auto* found = canvas.GetChild(i)->GetSceneObject().GetComponent<UITouchEffect>(); found && found->GetSceneObject().ActiveSelf())
            effect = found;
    ASSERT_NE(effect, nullptr) << "shown on the particle canvas";
    EXPECT_EQ(Emitting(*effect), 2u) << "both systems of the template";
    EXPECT_TRUE(effect->IsAlive());
    engine::Vec3 const at = effect->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, 200, 0.01f);
    EXPECT_NEAR(at.y, 100, 0.01f);

    ASSERT_TRUE(game.StepFrames([] { return TouchGame::Playing() == 0; }, 60));
    EXPECT_EQ(TouchGame::Idle(), 10u);
    EXPECT_FALSE(effect->GetSceneObject().ActiveSelf()) << "hidden in the pool";
}

TEST(TouchEffects, ReleasesWhileTenEffectsPlayGrowThePool)
{
    TouchGame game;
    // One release more than the ten pooled copies. Each takes a single frame, so the first effect
    // is still playing when the eleventh is asked for and no copy is idle.
    for (int i = 0; i < 11; ++i)
        game.Release({ 100.f + 50 * i, 300 });
    EXPECT_EQ(TouchGame::Playing(), 11u);
    EXPECT_EQ(TouchGame::Idle(), 0u);
    ASSERT_TRUE(game.StepFrames([] { return TouchGame::Playing() == 0; }, 60));
    EXPECT_EQ(TouchGame::Idle(), 11u) << "the extra copy stays in the pool";
    EXPECT_FALSE(game.Warned());
}

TEST(TouchEffects, ARestartDropsTheEffectsInFlightAndStartsAFreshPool)
{
    TouchGame game;
    game.Release({ 500, 500 });
    game.Release({ 600, 500 });
    ASSERT_EQ(TouchGame::Playing(), 2u);
    auto* startup = game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>();
    // Both effects are still playing here. That is the case under test: when they end or are
    // dropped, they must not land in the pool the restart builds.
    startup->ReStart();
    game.Step(40);
    EXPECT_EQ(TouchGame::Idle(), 10u) << "the new pool holds its own ten, not the old effects";
    EXPECT_EQ(TouchGame::Playing(), 0u);
    EXPECT_FALSE(game.Warned()) << "nothing pushed twice or into a missing pool";
    // Counts the active children of whatever kind, unlike Playing, so a left-over object without
    // the effect component would show up as well.
    std::size_t shown = 0;
    engine::Transform& canvas = TouchGame::ParticleCanvas();
    for (int i = 0; i < canvas.ChildCount(); ++i)
        shown += canvas.GetChild(i)->GetSceneObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 0u) << "no effect is left behind on the canvas";

    game.Release({ 500, 500 });
    EXPECT_EQ(TouchGame::Playing(), 1u) << "the re-initialised manager plays again";
}

TEST(TouchEffects, AnEffectCollectsItsSystemsOnceAndOneWithoutAnyIsNeverAlive)
{
    TestRuntime t;
    // Needed before Instantiate, which has to know the component types the template names.
    Varnock::RegisterFrameworkScreenComponents(t.Runtime().Registry());
    auto* object = t.Runtime().GetResources().Instantiate("Prefabs/UI/Common/UITouchEffect");
    ASSERT_NE(object, nullptr);
    auto* effect = object->GetComponent<UITouchEffect>();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(object->GetComponentsInChildren<engine::ParticleSystem>(true).size(), 2u);
    // Called twice on purpose: the checks below must hold after a repeated set-up.
    effect->Initialize();
    effect->Initialize();
    EXPECT_EQ(Emitting(*effect), 0u);
    EXPECT_FALSE(effect->IsAlive()) << "not played yet";
    effect->PlayEffect();
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_EQ(Emitting(*effect), 2u) << "the systems under the root, its children included";

    // An object without particle systems. Playing it must work and leave it not alive, so an owner
    // waiting for the effect to end does not wait for ever.
    auto& bare = t.Scene().CreateObject("Bare", nullptr, true);
    auto& empty = bare.AddComponent<UITouchEffect>();
    empty.Initialize();
    empty.PlayEffect();
    EXPECT_FALSE(empty.IsAlive());
}

// The older variant: a creator with its own pool, showing effects where touches end.
struct Creator : TestRuntime {
    explicit Creator(std::string const& effectTemplate)
    {
        Varnock::RegisterFrameworkScreenComponents(Runtime().Registry());
        auto& canvasObject = Scene().CreateObject("EffectCanvas", nullptr, true);
        // The same tag is passed to the PoolManager below, so it has to be on the object before
        // that call.
        canvasObject.SetTag("UICanvas");
        canvas = &canvasObject.AddComponent<engine::Canvas>();
        canvasObject.AddComponent<engine::CanvasScaler>();
        PoolManager::Instance().Initialization(kTAG::UICanvas);
        // The object is off while the creator is added and given its template and count. It is
        // switched on once the fields are filled, so the creator does not start with an empty
        // template.
        canvasObject.SetActive(false);
        creator = &canvasObject.AddComponent<Varnock::TouchEffectCreator>();
        EXPECT_EQ(testing_support::ApplyTemplateRecord(*creator, { { "m_TouchEffectPrefab", effectTemplate }, { "m_TouchEffectCount", 2 } }), std::vector<std::string> {});
        canvasObject.SetActive(true);
        Step();
    }

    // Returns the active effects in child order. The touch test relies on this order to match the
    // first effect with the first finger.
    std::vector<Varnock::UIBaseTouchEffect*> Shown() const
    {
        std::vector<Varnock::UIBaseTouchEffect*> shown;
        engine::Transform& t = canvas->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
            if (auto* effect = t.GetChild(i)->GetSceneObject().GetComponent<Varnock::UIBaseTouchEffect>(); effect && effect->GetSceneObject().ActiveSelf())
                shown.push_back(effect);
        return shown;
    }

    engine::Canvas* canvas { nullptr };
    Varnock::TouchEffectCreator* creator { nullptr };
};

TEST(TouchEffectCreatorTest, EndedTouchesShowEffectsAndTheMouseShowsNone)
{
    Creator c("Fixtures/BaseTouchEffect");
    EXPECT_EQ(PoolManager::Instance().IdleCount<Varnock::UIBaseTouchEffect>(), 2u);

    c.Platform().PointerDown({ 300, 300 });
    c.Platform().PointerUp({ 300, 300 });
    c.Step();
    EXPECT_TRUE(c.Shown().empty()) << "a mouse is not a touch screen";

    // The flag marks a finger that was lifted. Measured from the centre (960, 540), the first
    // touch gives (0, 0) and the second, at (1160, 440), gives (200, -100). The third is still
    // down and must give nothing.
    Varnock::TouchScreen::SetTouches({ { { 960, 540 }, true }, { { 1160, 440 }, true }, { { 100, 100 }, false } });
    c.Step();
    // The touches are set through a static call and not through the fixture, so the test empties
    // the list itself.
    Varnock::TouchScreen::SetTouches({});
    auto const shown = c.Shown();
    ASSERT_EQ(shown.size(), 2u) << "two fingers lifted, one still down";
    engine::Vec3 const centre = shown[0]->GetTransform().LocalPosition();
    engine::Vec3 const other = shown[1]->GetTransform().LocalPosition();
    EXPECT_EQ((engine::Vec2 { centre.x, centre.y }), (engine::Vec2 { 0, 0 })) << "the screen centre";
    EXPECT_EQ((engine::Vec2 { other.x, other.y }), (engine::Vec2 { 200, -100 }));

    shown[0]->DisposeObject();
    EXPECT_EQ(PoolManager::Instance().IdleCount<Varnock::UIBaseTouchEffect>(), 1u) << "disposal returns it to its pool";
}

TEST(TouchEffectCreatorTest, AMissingTemplateGivesNoEffectAfterOneRetry)
{
    Creator c("Fixtures/NoSuchTouchEffect");
    // Drops the pool made during set-up, so the call below finds none and has to make it again.
    // The template is still missing, so the second try must end without an effect and without
    // looping.
    PoolManager::Instance().Clear();
    c.creator->CreateTouchEffect({ 0, 0 });
    EXPECT_TRUE(c.Shown().empty());
    EXPECT_TRUE(PoolManager::Instance().HasKey<Varnock::UIBaseTouchEffect>()) << "the pool was made again once";
    // The same case once more, this time reached through an ended touch instead of a direct call.
    Varnock::TouchScreen::SetTouches({ { { 960, 540 }, true } });
    c.Step();
    Varnock::TouchScreen::SetTouches({});
    EXPECT_TRUE(c.Shown().empty());
}

TEST(TouchEffects, AScreenshotShowsTheBurstOverAGradient)
{
    TouchGame game;
    // A band across the front canvas, dark blue at the bottom to warm orange at the top.
    auto& front = Varnock::CanvasManager::Instance().GetCanvas(kTAG::FrontCanvas)->GetTransform();
    auto& band = game.Scene().CreateObject("GradientBand", &front, true);
    // Centred on the 1920 by 1080 screen, the band covers x from 360 to 1560 and y from 240 to
    // 840. The pixels sampled below depend on these edges.
    band.GetRectTransform()->SetSizeDelta({ 1200, 600 });
    band.AddComponent<engine::Image>().SetColor({ 1, 1, 1, 1 });
    auto& gradient = band.AddComponent<UIGradient>();
    gradient.ColorA = { 1, 0.55f, 0.1f, 1 };
    gradient.ColorB = { 0.05f, 0.1f, 0.45f, 1 };
    game.Step();
    game.Release({ 960, 540 });
    // Gives the sparks a few frames to spread, while the effect is still far from over.
    game.Step(5);

    auto const file = game.DataFolder() / "touch-effect-gradient.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    // The picture is copied out only when the variable is set, and it replaces one of the same
    // name left by an earlier run.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / file.filename(), std::filesystem::copy_options::overwrite_existing);

    auto const surface = testing_support::RenderFrame(game);
    // Pixel y grows upwards here, so 250 and 830 lie 10 pixels inside the bottom and top edges of
    // the band. At x 460 they are also clear of the burst.
    engine::Color const low = surface->PixelAt(960 - 500, 540 - 290);
    engine::Color const high = surface->PixelAt(960 - 500, 540 + 290);
    EXPECT_GT(low.b, low.r) << "blue at the bottom";
    EXPECT_GT(high.r, high.b + 0.5f) << "orange at the top";
    // The burst: pale sparks around the release point, much brighter than the middle of the band.
    engine::Color const middle = surface->PixelAt(960 + 300, 540);
    // Brightness is the plain sum of the three channels. The sample is at the height of the
    // release point but 300 pixels aside, outside the square searched below.
    float const background = middle.r + middle.g + middle.b;
    int bright = 0;
    // Every second pixel of the square is read, 81 by 81 points. The gradient's own sum goes from
    // 0.6 to 1.65 over 600 pixels, so 80 pixels upwards add about 0.14. That is well below the 0.5
    // margin, and the band alone cannot count as bright.
    for (int y = 540 - 80; y <= 540 + 80; y += 2)
        for (int x = 960 - 80; x <= 960 + 80; x += 2)
            if (engine::Color const c = surface->PixelAt(x, y); c.r + c.g + c.b > background + 0.5f)
                ++bright;
    EXPECT_GT(bright, 20) << "the sparks are drawn";
}

}
