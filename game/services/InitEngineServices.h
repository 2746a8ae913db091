#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/services/IEngineServices.h"

#include "engine/core/Event.h"

#include <memory>
#include <string>

// Starts the engine's online services once, first of the start-up's services, and reports how the start
// ended through its three events.
class InitEngineServices : public Varnock::SingletonGameObject<InitEngineServices> {
public:
    using Handler = engine::Event<void()>;

    // The log line of a start that could not begin: the message follows.
    static constexpr char const* kEXCEPTION_MESSAGE_FORMAT = "Online services failed to start : {0}";

    static Handler& OnInitCompleted();
    static Handler& OnInitCanceled();
    static Handler& OnInitFaulted();

    // Does nothing once the services are running (or starting).
    void Initialization();

    std::string const& Environment() const { return m_Environment; }
    IEngineServices& Services() { return *m_Services; }
    // Replaces the services before Initialization (tests).
    void SetServices(std::unique_ptr<IEngineServices> services);

private:
    std::string m_Environment { "production" };
    std::unique_ptr<IEngineServices> m_Services { std::make_unique<LocalEngineServices>() };
};
