/*
 * Exercises an event that keeps a list of handlers and calls them in the order of adding. A
 * handler is registered under a key, made from an object and a member function or by
 * HandlerKey::Explicit, and that key later removes it. Handlers append to a log, and the tests
 * compare the log after Raise to see who ran and in which order.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counter {
    // Borrowed, not owned: the log must outlive the counter, so the tests declare it first.
    std::vector<std::string>* log;
    std::string name;
    void Hit() { log->push_back(name); }
    bool Say(bool answer)
    {
        log->push_back(name);
        return answer;
    }
};

TEST(Event, HandlersRunInTheOrderAdded)
{
    std::vector<std::string> log;
    Counter a { &log, "a" }, b { &log, "b" };
    engine::Event<void()> event;
    event.Add(&b, &Counter::Hit);
    event.Add(&a, &Counter::Hit);
    event.Add(&b, &Counter::Hit);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string> { "b", "a", "b" }));
}

TEST(Event, RemoveTakesTheLastMatchingHandlerOnly)
{
    std::vector<std::string> log;
    Counter a { &log, "a" }, b { &log, "b" };
    engine::Event<void()> event;
    event.Add(&a, &Counter::Hit);
    event.Add(&b, &Counter::Hit);
    event.Add(&a, &Counter::Hit);
    EXPECT_TRUE(event.Remove(&a, &Counter::Hit));
    event.Raise();
    // "a", "b" shows that the later of the two entries for a went; removing the earlier one would
    // have left "b", "a".
    EXPECT_EQ(log, (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(event.Remove(engine::HandlerKey()));
}

TEST(Event, AddUniqueNeverDoublesAHandler)
{
    std::vector<std::string> log;
    Counter a { &log, "a" };
    engine::Event<void()> event;
    event.AddUnique(&a, &Counter::Hit);
    event.AddUnique(&a, &Counter::Hit);
    event.Raise();
    EXPECT_EQ(log.size(), 1u);
}

TEST(Event, ARaiseWalksASnapshot)
{
    // A handler that removes itself and adds another: the running raise is unaffected.
    engine::Event<void()> event;
    std::vector<std::string> log;
    int owner = 0;
    // The address of owner serves purely as an identity, and the number tells apart several
    // handlers of that one owner.
    auto const selfKey = engine::HandlerKey::Explicit(&owner, 1);
    event.Add(selfKey, [&] {
        log.push_back("self");
        event.Remove(selfKey);
        event.Add(engine::HandlerKey::Explicit(&owner, 2), [&] { log.push_back("added"); });
    });
    event.Add(engine::HandlerKey::Explicit(&owner, 3), [&] { log.push_back("next"); });
    event.Raise();
    // "next" still runs although the entry before it was removed during the raise, and "added" has
    // to wait for the second raise.
    EXPECT_EQ(log, (std::vector<std::string> { "self", "next" }));
    log.clear();
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string> { "next", "added" }));
}

TEST(Event, RaiseAnyCallsEveryHandlerAndOrsTheAnswers)
{
    struct Case {
        std::vector<bool> answers;
        bool expected;
    };
    for (Case const& c : { Case { {}, false }, Case { { false }, false }, Case { { false, true }, true }, Case { { true, false }, true } }) {
        std::vector<std::string> log;
        std::vector<Counter> counters;
        // The handlers keep pointers to elements of this vector, so it must not reallocate while
        // it grows.
        counters.reserve(c.answers.size());
        engine::Event<bool()> event;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            counters.push_back({ &log, std::to_string(i) });
            bool const answer = c.answers[i];
            Counter* counter = &counters.back();
            // Pointer and answer are captured by value because both locals end with this pass of
            // the loop, before the event is raised.
            event.Add(engine::HandlerKey::Explicit(counter), [counter, answer] { return counter->Say(answer); });
        }
        EXPECT_EQ(event.RaiseAny(), c.expected);
        EXPECT_EQ(log.size(), c.answers.size()) << "every handler runs, also after a true";
    }
}

}
