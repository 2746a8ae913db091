/*
 * Runs a UI particle emitter through whole plays and checks what it emits, when it ends and what
 * it draws. The fixture sets up one emitter under a canvas and counts its OnStopped reports, so a
 * test can tell whether a play ended and was reported just once. Settings are made before Play;
 * time then advances through Simulate with chosen steps or through real frames with Step. Mesh
 * vertices and a rendered frame serve to check the visible result.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "engine/core/SceneObject.h"
#include "engine/render/UIMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ParticleSystem.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestRuntime;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = &t.Scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        auto& object = t.Scene().CreateObject("Burst", &canvas->GetTransform(), true);
        object.GetRectTransform()->SetSizeDelta({ 10, 10 });
        particles = &object.AddComponent<engine::ParticleSystem>();
        // White leaves the particles' own colours unchanged, since the two are multiplied.
        particles->SetColor({ 1, 1, 1, 1 });
        particles->OnStopped.Add([this] { ++stopped; });
    }

    TestRuntime t;
    engine::SceneObject* canvas { nullptr };
    engine::ParticleSystem* particles { nullptr };
    // Adds up over all plays of a test, so a test with several plays either resets it or expects a
    // running total.
    int stopped { 0 };
};

TEST_F(ParticleSystemTest, EmitsItsBurstAndRateForTheDurationThenDiesOnceWithItsLastParticle)
{
    struct Case {
        char const* name;
        int burst;
        float rate;
        float duration;
        int emitted; // after the emission is over
    };
    // The expected count is the burst plus rate times duration: 0 + 20 * 0.5 = 10 in the second
    // case, 5 + 10 * 1 = 15 in the third.
    Case const cases[] = {
        { "burst only", 12, 0, 0, 12 },
        { "rate only", 0, 20, 0.5f, 10 },
        { "burst and rate", 5, 10, 1, 15 },
        { "nothing to emit", 0, 0, 0.2f, 0 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The emitter is reused for every case, so the count has to start again at zero.
        stopped = 0;
        particles->SetBurstCount(c.burst);
        particles->SetRateOverTime(c.rate);
        particles->SetDuration(c.duration);
        // Equal ends of the range give every particle the same life of 0.4 s.
        particles->SetLifetime({ 0.4f, 0.4f });
        particles->Play();
        EXPECT_TRUE(particles->IsAlive());
        EXPECT_EQ(particles->EmittedCount(), c.burst) << "the burst is thrown at once";
        // Small steps, so that the emission's end is met exactly whatever the frame.
        for (int i = 0; i < 300 && particles->IsEmitting(); ++i)
            particles->Simulate(0.01f);
        // One particle of tolerance allows for rounding in the summed steps of 0.01. The loop
        // covers up to 3 s, well past the longest duration of 1 s.
        EXPECT_NEAR(particles->EmittedCount(), c.emitted, 1);
        // With nothing emitted there is no particle to keep the play going after the emission, so
        // the end may already have been reported.
        if (c.emitted > 0) {
            EXPECT_EQ(stopped, 0) << "still " << particles->Particles().size() << " in the air";
        }
        // Just longer than the lifetime, so even a particle from the last emitting step is gone.
        particles->Simulate(0.41f);
        EXPECT_FALSE(particles->IsAlive());
        EXPECT_TRUE(particles->Particles().empty());
        EXPECT_EQ(stopped, 1);
        particles->Simulate(1);
        EXPECT_EQ(stopped, 1) << "reported once per play";
    }
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutAndClearDropsThemAtOnce)
{
    particles->SetBurstCount(4);
    particles->SetRateOverTime(0);
    // Far longer than the test, so that Stop is what ends the emission.
    particles->SetDuration(10);
    particles->SetLifetime({ 1, 1 });
    particles->Play();
    particles->Simulate(0.1f);
    particles->Stop();
    EXPECT_FALSE(particles->IsEmitting());
    EXPECT_TRUE(particles->IsAlive()) << "the particles in the air live on";
    particles->Simulate(0.5f);
    EXPECT_EQ(particles->Particles().size(), 4u);
    EXPECT_EQ(stopped, 0);
    // The particles have now aged 0.1 + 0.5 + 0.5 = 1.1 s, past their life of 1 s; at 0.6 s all
    // four were still there.
    particles->Simulate(0.5f);
    EXPECT_EQ(stopped, 1);

    particles->Play();
    particles->Clear();
    EXPECT_FALSE(particles->IsAlive());
    EXPECT_EQ(stopped, 2) << "a clear ends the play at once";
    particles->Clear();
    EXPECT_EQ(stopped, 2) << "nothing playing, nothing to report";
}

TEST_F(ParticleSystemTest, ALoopingEmitterThrowsItsBurstEachPassUntilStopped)
{
    particles->SetBurstCount(3);
    particles->SetRateOverTime(0);
    particles->SetDuration(0.5f);
    particles->SetLooping(true);
    particles->SetLifetime({ 5, 5 });
    particles->Play();
    // One large step crosses two pass boundaries, and each pass must still throw its burst: 3 * 3
    // = 9.
    particles->Simulate(1.2f);
    EXPECT_EQ(particles->EmittedCount(), 9) << "passes begun at 0, 0.5 and 1";
    EXPECT_TRUE(particles->IsEmitting());
    // A looping emitter does not finish by itself; without this call it would still be emitting
    // after the next step.
    particles->Stop();
    particles->Simulate(5);
    EXPECT_FALSE(particles->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesChangeSizeAndColourOverTheirLifeAndRunOnFrames)
{
    particles->SetBurstCount(1);
    particles->SetDuration(0);
    particles->SetSpeed({ 0, 0 });
    particles->SetLifetime({ 1, 1 });
    // Start and end size, not a random range like the lifetime: 20 at birth and 10 at death, so 15
    // halfway.
    particles->SetSize({ 20, 10 });
    particles->SetColorOverLife({ 1, 0, 0, 1 }, { 0, 0, 1, 0 });
    particles->SetColor({ 1, 1, 1, 0.5f });
    particles->Play();

    engine::UIMesh mesh;
    particles->PopulateMesh(mesh, {});
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the particle's quad, so their distance in x is its
    // width.
    EXPECT_FLOAT_EQ(mesh.vertices[2].position.x - mesh.vertices[0].position.x, 20);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.r, 1);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.a, 0.5f) << "times the graphic's colour";

    // Half its life on frames: 30 frames of 1/60 s.
    t.Step(30);
    // Emptied so that the count and the indices below refer to the second fill alone.
    mesh.Clear();
    particles->PopulateMesh(mesh, {});
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_NEAR(mesh.vertices[2].position.x - mesh.vertices[0].position.x, 15, 0.5f);
    EXPECT_NEAR(mesh.vertices[0].color.r, 0.5f, 0.02f);
    EXPECT_NEAR(mesh.vertices[0].color.b, 0.5f, 0.02f);
    // Halfway the particle's alpha is 0.5, and the graphic's 0.5 halves it again to 0.25.
    EXPECT_NEAR(mesh.vertices[0].color.a, 0.25f, 0.02f);
}

TEST_F(ParticleSystemTest, TheSameSeedThrowsTheSameParticlesAndTheCapHoldsTheCount)
{
    particles->SetBurstCount(8);
    particles->SetDuration(0);
    particles->Play();
    particles->Simulate(0.1f);
    std::vector<engine::Vec2> first;
    for (auto const& p : particles->Particles())
        first.push_back(p.position);
    // A second Play starts the random sequence over, so the same time step must give identical
    // positions, compared exactly.
    particles->Play();
    particles->Simulate(0.1f);
    ASSERT_EQ(particles->Particles().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(particles->Particles()[i].position, first[i]);

    particles->SetBurstCount(100000);
    particles->Play();
    // Counts every particle thrown, including those the cap keeps from appearing.
    EXPECT_EQ(particles->EmittedCount(), 100000);
    EXPECT_EQ(particles->Particles().size(), 500u) << "no more in the air than the cap";
}

TEST_F(ParticleSystemTest, TheCanvasDrawsTheParticles)
{
    particles->SetBurstCount(1);
    particles->SetDuration(0);
    particles->SetSpeed({ 0, 0 });
    particles->SetLifetime({ 10, 10 });
    particles->SetSize({ 40, 40 });
    // The same colour at both ends, so the pixel test does not depend on the particle's age.
    particles->SetColorOverLife({ 1, 0, 0, 1 }, { 1, 0, 0, 1 });
    particles->Play();
    t.Step();
    auto const surface = testing_support::RenderFrame(t);
    // The particle sits still at the centre and reaches 20 to each side, so the centre pixel is
    // red and the one 30 further right lies outside it.
    EXPECT_GT(surface->PixelAt(960, 540).r, 0.9f);
    EXPECT_LT(surface->PixelAt(960 + 30, 540).r, 0.1f);
}

}
