/*
 * Starts the online services through an interface and turns their outcome into one of three events
 * without arguments. Initialization hands the services a callback; the local implementation posts
 * it to the main-thread dispatcher, and the callback raises the event that matches the outcome.
 * The events live in the current runtime's locals, not in the object.
 */
#include "game/services/InitEngineServices.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/text/TextFormat.h"

#include <exception>

namespace {

struct EngineServicesEvents {
    InitEngineServices::Handler completed;
    InitEngineServices::Handler canceled;
    InitEngineServices::Handler faulted;
};

EngineServicesEvents& Events()
{
    return engine::Runtime::Current().Locals().Get<EngineServicesEvents>();
}

}

void LocalEngineServices::InitializeAsync(std::string const& environment, std::function<void(kOUTCOME)> onOutcome)
{
    // Set before posting, so a second Initialization in the same frame finds a start under way and
    // returns.
    m_State->initializing = true;
    m_State->environment = environment;
    // The state is shared, so a start that outlives these services changes nothing that was freed.
    engine::Runtime::Current().Dispatcher().Post([state = m_State, onOutcome = std::move(onOutcome)] {
        // Both flags change before the callback, so a completion handler already sees running
        // services.
        state->initializing = false;
        state->initialized = true;
        if (onOutcome)
            onOutcome(kOUTCOME::Completed);
    });
}

InitEngineServices::Handler& InitEngineServices::OnInitCompleted()
{
    return Events().completed;
}

InitEngineServices::Handler& InitEngineServices::OnInitCanceled()
{
    return Events().canceled;
}

InitEngineServices::Handler& InitEngineServices::OnInitFaulted()
{
    return Events().faulted;
}

void InitEngineServices::SetServices(std::unique_ptr<IEngineServices> services)
{
    // A null argument keeps the present services, so the later dereferences of m_Services stay
    // valid.
    if (services)
        m_Services = std::move(services);
}

void InitEngineServices::Initialization()
{
    if (m_Services->IsInitialized() || m_Services->IsInitializing())
        return;
    try {
        // The events are run-wide: the outcome is told even when this object has gone meanwhile.
        m_Services->InitializeAsync(m_Environment, [](IEngineServices::kOUTCOME outcome) {
            switch (outcome) {
            case IEngineServices::kOUTCOME::Completed:
                OnInitCompleted().Raise();
                break;
            case IEngineServices::kOUTCOME::Canceled:
                OnInitCanceled().Raise();
                break;
            case IEngineServices::kOUTCOME::Faulted:
                OnInitFaulted().Raise();
                break;
            }
        });
    } catch (std::exception const& error) {
        // Only a throw out of InitializeAsync itself lands here; this branch logs it and raises
        // none of the three events.
        engine::Log::Error(engine::TextFormat::Format(kEXCEPTION_MESSAGE_FORMAT, error.what()));
    }
}
