/*
 * Plays sequences of tweens on plain floats and checks where each float stands after exact steps
 * of time. The fixture owns the runtime and the floats, and its Step drives the tween manager
 * directly, so no frames run. Tweens are built from the floats, placed on a sequence's timeline,
 * stepped, and then read back together with a log that the callbacks fill. A sequence has to be
 * fully built before the first Step, because a started one takes no more tweens.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::TweenManager;
using engine::Tweens;
using testing_support::TestRuntime;

// A float with linear tweens on it, so progress and value match: a quarter of the duration covers
// a quarter of the way. The getter and setter hold this, so a Value must stay in place while its
// tween is stepped.
struct Value {
    float v { 0 };
    std::shared_ptr<engine::Tweener<float>> Tween(float end, float duration)
    {
        auto t = Tweens::To<float>([this] { return v; }, [this](float const& x) { v = x; }, end, duration);
        t->SetEase(Ease::Linear);
        return t;
    }
};

class SequenceTest : public testing::Test {
protected:
    // Gives the same time as scaled and unscaled. Quarter seconds are exact in binary, so sums of
    // steps land exactly on the boundaries of the timeline.
    void Step(float seconds = 0.25f, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            TweenManager::Current().Update(seconds, seconds);
    }

    TestRuntime t;
    Value a;
    Value b;
    Value c;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendPlaysAfterJoinPlaysTogether)
{
    auto seq = Tweens::NewSequence();
    // Join starts b together with a, at 0. The next Append waits for the longer of the two, so c
    // runs from 1 to 1.5.
    seq->Append(a.Tween(1, 0.5f)).Join(b.Tween(1, 1)).Append(c.Tween(1, 0.5f));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    Step();
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    EXPECT_FLOAT_EQ(b.v, 0.25f);
    EXPECT_FLOAT_EQ(c.v, 0);
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(a.v, 1);
    EXPECT_FLOAT_EQ(b.v, 1);
    EXPECT_FLOAT_EQ(c.v, 0);
    Step();
    EXPECT_FLOAT_EQ(c.v, 0.5f);
    Step();
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_FALSE(seq->IsActive());
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
}

TEST_F(SequenceTest, IntervalsInsertsDelaysAndCallbacksKeepTheirTimes)
{
    auto seq = Tweens::NewSequence();
    auto delayed = b.Tween(1, 0.5f);
    delayed->SetDelay(0.25f);
    // PrependInterval shifts what is already there by 0.5: c plays 0.5 to 0.75, a 0.75 to 1.25,
    // and b waits from 1.25 and plays 1.5 to 2. The zero callback is inserted after that shift and
    // so stays at 0.
    seq->AppendInterval(0.25f)
        .Append(a.Tween(1, 0.5f))
        .AppendCallback([&] { log.push_back("after a " + std::to_string(a.v)); })
        .Append(delayed)
        .Insert(0, c.Tween(1, 0.25f))
        .PrependInterval(0.5f)
        .InsertCallback(0, [&] { log.push_back("at zero"); });
    seq->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 2.f);
    Step();
    EXPECT_EQ(log, (std::vector<std::string> { "at zero" }));
    EXPECT_FLOAT_EQ(c.v, 0);
    Step();
    EXPECT_FLOAT_EQ(c.v, 0);
    Step(); // 0.75: the inserted tween, moved by the prepended interval, is done
    EXPECT_FLOAT_EQ(c.v, 1);
    EXPECT_FLOAT_EQ(a.v, 0);
    Step();
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    Step(); // 1.25
    // The callback shares its time with the end of a, and the logged 1.000000 shows that a writes
    // its last value first.
    EXPECT_EQ(log.back(), "after a 1.000000");
    Step(); // 1.5
    EXPECT_FLOAT_EQ(b.v, 0);
    Step(); // 1.75: the delay of b inside the sequence
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    Step();
    EXPECT_EQ(log.back(), "done");
}

TEST_F(SequenceTest, CompleteWithoutCallbacksJumpsToTheEndSilently)
{
    auto seq = Tweens::NewSequence();
    auto first = a.Tween(1, 1);
    first->OnComplete([&] { log.push_back("a"); });
    seq->Append(first).AppendCallback([&] { log.push_back("callback"); }).Append(b.Tween(2, 1));
    seq->OnComplete([&] { log.push_back("done"); });
    Step();
    // False silences the callbacks of the inner tween, the timeline and the sequence alike, while
    // the values still reach their ends.
    seq->Complete(false);
    EXPECT_FLOAT_EQ(a.v, 1);
    EXPECT_FLOAT_EQ(b.v, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(seq->IsActive());
    EXPECT_FALSE(first->IsActive()); // completing kills the tweens inside
}

TEST_F(SequenceTest, CompleteWithCallbacksRunsEverythingOnTheWay)
{
    auto seq = Tweens::NewSequence();
    auto first = a.Tween(1, 1);
    first->OnComplete([&] { log.push_back("a"); });
    seq->Append(first).AppendCallback([&] { log.push_back("callback"); }).Append(b.Tween(2, 1));
    seq->OnComplete([&] { log.push_back("done"); });
    // Nothing has been stepped yet, so one call has to run the whole timeline, with its callbacks
    // in timeline order.
    seq->Complete(true);
    EXPECT_EQ(log, (std::vector<std::string> { "a", "callback", "done" }));
}

TEST_F(SequenceTest, RewindRestoresEveryTweenInReverseOrder)
{
    a.v = 3;
    auto seq = Tweens::NewSequence();
    seq->Append(a.Tween(1, 0.5f)).Append(b.Tween(1, 0.5f)).SetDelay(0.25f);
    seq->SetAutoKill(false);
    // One second less the delay of 0.25 leaves 0.75 of play: a is done and b is halfway.
    Step(0.25f, 4); // 0.75 of play
    EXPECT_FLOAT_EQ(a.v, 1);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    seq->Rewind();
    EXPECT_FLOAT_EQ(a.v, 3);
    EXPECT_FLOAT_EQ(b.v, 0);
    seq->Play();
    Step(); // the delay again
    EXPECT_FLOAT_EQ(a.v, 3);
    Step();
    // A quarter second into the first tween again: halfway from 3 to 1.
    EXPECT_FLOAT_EQ(a.v, 2);
}

TEST_F(SequenceTest, RewindInsideTheCompletionKeepsTheSequence)
{
    auto seq = Tweens::NewSequence();
    seq->Append(a.Tween(1, 0.5f));
    // Captures seq by reference; a copy of the shared pointer inside its own callback would keep
    // the sequence alive in a cycle.
    seq->OnComplete([&] {
        seq->Rewind();
        log.push_back("rewound " + std::to_string(a.v));
    });
    Step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string> { "rewound 0.000000" }));
    EXPECT_TRUE(seq->IsActive());
    // Completing silently matters here: with callbacks the handler would rewind the sequence once
    // more.
    seq->Complete(false);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent)
{
    auto inner = Tweens::NewSequence();
    inner->Append(b.Tween(1, 0.5f)).Append(c.Tween(1, 0.5f));
    auto outer = Tweens::NewSequence();
    // The inner sequence lasts 1 and is placed at 0.5, so b plays from 0.5 to 1 and c from 1 to
    // 1.5 of the outer time.
    outer->Append(a.Tween(1, 0.5f)).Append(inner);
    EXPECT_FLOAT_EQ(outer->Duration(), 1.5f);
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(b.v, 1);
    EXPECT_FLOAT_EQ(c.v, 0.5f);
    outer->Kill();
    EXPECT_FALSE(inner->IsActive());
    Step();
    EXPECT_FLOAT_EQ(c.v, 0.5f);
}

TEST_F(SequenceTest, TimeScalePauseAndPlay)
{
    auto seq = Tweens::NewSequence();
    seq->Append(a.Tween(1, 1));
    seq->SetTimeScale(2);
    // 0.25 at double speed is 0.5 of the timeline.
    Step();
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    seq->Pause();
    Step();
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    seq->Play();
    seq->SetTimeScale(1);
    Step();
    EXPECT_FLOAT_EQ(a.v, 0.75f);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards)
{
    auto seq = Tweens::NewSequence();
    seq->Append(a.Tween(1, 0.5f)).Append(b.Tween(1, 0.5f));
    seq->SetLoops(2, engine::LoopType::Yoyo);
    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(b.v, 1);
    // The way back starts with the last tween: b returns to 0 between 1 and 1.5 while a still
    // holds its end value.
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(b.v, 0);
    EXPECT_FLOAT_EQ(a.v, 1);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(a.v, 0);
    EXPECT_TRUE(seq->IsComplete());
}

TEST_F(SequenceTest, KillFromACompletionInsideTheSequence)
{
    auto seq = Tweens::NewSequence();
    auto first = a.Tween(1, 0.25f);
    // Kills the sequence while it is being updated; b must not start and the sequence's own
    // completion must not run.
    first->OnComplete([&] { seq->Kill(); });
    seq->Append(first).Append(b.Tween(1, 0.5f));
    seq->OnComplete([&] { log.push_back("done"); });
    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(b.v, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, DiesWhenATargetOfItsTweensDies)
{
    auto& object = t.Scene().CreateObject("Fader");
    auto& group = object.AddComponent<engine::CanvasGroup>();
    auto seq = Tweens::NewSequence();
    seq->Append(engine::DOFade(group, 0, 0.5f)).AppendCallback([&] { log.push_back("late"); });
    Step();
    t.Scene().DestroyImmediate(object);
    // Steps well past 0.5, where the callback would have run had the sequence lived.
    Step(0.25f, 4);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, ATweenJoinsOneSequenceOnlyAndNotAfterTheStart)
{
    auto tween = a.Tween(1, 1);
    auto first = Tweens::NewSequence();
    first->Append(tween);
    auto second = Tweens::NewSequence();
    // The tween already belongs to first, so second refuses it and stays empty.
    second->Append(tween);
    EXPECT_EQ(second->Size(), 0u);
    Step();
    // Refused as well, since first has started; its size stays 1 and the runtime has a problem on
    // record.
    first->Append(b.Tween(1, 1));
    EXPECT_EQ(first->Size(), 1u);
    EXPECT_FALSE(t.Problems().empty());
}

}
