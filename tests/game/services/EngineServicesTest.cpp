/*
 * Checks how a start of the online services ends: completed, cancelled or failed, told to
 * listeners on a later frame and not inside the call. A fake service either posts its outcome to
 * the main thread's dispatcher or throws at once. Each test puts its services in place, calls
 * Initialization, steps the runtime and then looks at the counters its listeners raised or at the
 * problems the runtime recorded.
 */
#include "tests/support/TestRuntime.h"

#include "game/services/InitEngineServices.h"

#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kOUTCOME = IEngineServices::kOUTCOME;

// Online services whose start ends as the test says, on the next frame, or throws before it begins.
class FakeEngineServices : public IEngineServices {
public:
    FakeEngineServices(kOUTCOME outcome, bool throws) : m_Outcome(outcome), m_Throws(throws) { }

    bool IsInitialized() const override { return m_Initialized; }
    bool IsInitializing() const override { return false; }
    void InitializeAsync(std::string const&, std::function<void(kOUTCOME)> onOutcome) override
    {
        // Throws before anything is posted, so onOutcome is never called.
        if (m_Throws)
            throw std::runtime_error("no connection");
        // Posting puts the outcome off until the dispatcher runs, so it does not arrive inside
        // InitializeAsync; the lambda holds this, so the fake must outlive the post.
        engine::Runtime::Current().Dispatcher().Post([this, onOutcome] {
            // Set before the callback, so a listener that asks IsInitialized sees the final state.
            m_Initialized = m_Outcome == kOUTCOME::Completed;
            onOutcome(m_Outcome);
        });
    }

private:
    kOUTCOME m_Outcome;
    bool m_Throws;
    bool m_Initialized { false };
};

struct Raised {
    int completed { 0 };
    int canceled { 0 };
    int faulted { 0 };
    bool operator==(Raised const&) const = default;
};

TEST(InitEngineServices, TheStartsOutcomeIsToldOnALaterFrameAndOnlyOnce)
{
    struct Case {
        char const* name;
        bool local;
        kOUTCOME outcome;
        Raised expected;
    };
    for (Case const c : { Case { "this build's services", true, kOUTCOME::Completed, { 1, 0, 0 } }, Case { "cancelled", false, kOUTCOME::Canceled, { 0, 1, 0 } },
             Case { "failed", false, kOUTCOME::Faulted, { 0, 0, 1 } } }) {
        SCOPED_TRACE(c.name);
        testing_support::TestRuntime rt;
        InitEngineServices& services = InitEngineServices::Instance();
        EXPECT_EQ(services.Environment(), "production");
        // The local case keeps the services the instance already has; only the other two get the
        // fake.
        if (!c.local)
            services.SetServices(std::make_unique<FakeEngineServices>(c.outcome, false));
        Raised raised;
        InitEngineServices::OnInitCompleted().Add([&] { ++raised.completed; });
        InitEngineServices::OnInitCanceled().Add([&] { ++raised.canceled; });
        InitEngineServices::OnInitFaulted().Add([&] { ++raised.faulted; });
        services.Initialization();
        EXPECT_EQ(raised, Raised {}) << "not inside the call";
        rt.Step(2);
        EXPECT_EQ(raised, c.expected);
        services.Initialization();
        rt.Step(2);
        // The counters after the second call are compared only for a success; for the other
        // outcomes the test leaves open whether a retry reports again.
        if (c.outcome == kOUTCOME::Completed) {
            EXPECT_EQ(raised, c.expected) << "a second start after success does nothing";
        }
        EXPECT_TRUE(rt.Problems().empty());
    }
}

TEST(InitEngineServices, AStartThatCannotBeginIsLoggedAsAnError)
{
    testing_support::TestRuntime rt;
    InitEngineServices& services = InitEngineServices::Instance();
    services.SetServices(std::make_unique<FakeEngineServices>(kOUTCOME::Completed, true));
    services.Initialization();
    rt.Step();
    ASSERT_EQ(rt.Problems().size(), 1u);
    EXPECT_NE(rt.Problems().front().find("Online services failed to start : no connection"), std::string::npos) << rt.Problems().front();
}

}
