/*
 * Turns game events into attribution tokens and passes them to the attribution client, at once or
 * through a queue that Update empties at a limited pace. Initialization has to come first: it
 * starts the client, which drops events until then, and fills the token table that named events
 * are looked up in.
 */
#include "game/services/AttributionManager.h"

#include "game/network/BackendManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <utility>

// ---- the backend's stand-in of the attribution client ----

void BackendAttributionSdk::Start(Config const& config)
{
    m_Config = config;
    m_IsStarted = true;
}

void BackendAttributionSdk::TrackEvent(std::string const& token, std::map<std::string, std::string> const& callbackParameters)
{
    if (!m_IsStarted)
        return;
    // Lower levels are more talkative: Debug (2) and Info (3) write this line, Warn (4) and the
    // default Suppress (7) do not. The event is sent either way.
    if (m_Config.logLevel <= AttributionSetting::kLOG_LEVEL::Info)
        engine::Log::Info("Attribution event ", token, m_Config.isSandbox ? " (sandbox)" : "");
    BackendManager::Instance().Event(token, callbackParameters);
}

// ---- AttributionManager ----

void AttributionManager::Initialization()
{
    AttributionSetting const& setting = AttributionSetting::Instance();
    m_Sdk->Start({ setting.AppToken(), setting.IsSandboxMode(), setting.LogLevel() });
    m_DicOfEventName.clear();
    // Events with no token stay out of the table, so Token returns null for them and Event drops
    // them.
    for (auto const& entry : engine::EnumMembers<kEVENT_NAME>())
        if (std::string token = setting.EventToken(entry.name); !token.empty())
            m_DicOfEventName.emplace(entry.value, std::move(token));
}

std::string const* AttributionManager::Token(kEVENT_NAME eventName) const
{
    auto const it = m_DicOfEventName.find(eventName);
    return it != m_DicOfEventName.end() ? &it->second : nullptr;
}

void AttributionManager::Event(kEVENT_NAME eventName, std::optional<Params> params, bool isImmediate)
{
    if (std::string const* token = Token(eventName))
        Event(*token, std::move(params), isImmediate);
}

void AttributionManager::Event(std::string const& token, std::optional<Params> params, bool isImmediate)
{
    if (isImmediate)
        Event(token, params);
    else
        m_QueueOfEvent.push_back({ token, std::move(params) });
}

void AttributionManager::Event(std::string const& token, std::optional<Params> const& params)
{
    m_Sdk->TrackEvent(token, params ? *params : Params {});
}

// Null is ignored, so m_Sdk always holds a client. Start is called only from Initialization, not
// here.
void AttributionManager::SetSdk(std::unique_ptr<IAttributionSdk> sdk)
{
    if (sdk)
        m_Sdk = std::move(sdk);
}

void AttributionManager::Update()
{
    // Time does not build up while the queue is empty.
    if (m_QueueOfEvent.empty())
        return;
    m_Tick += engine::Time::DeltaTime();
    if (m_Tick < kLOG_INTERVAL_SEC)
        return;
    // The remainder is kept to hold the average pace. With frames of 0.1 s the tick reaches 0.2 on
    // the second, one event goes out and 0.034 stays. After one 0.5 s frame 0.334 stays, so the
    // next frame sends again.
    m_Tick -= kLOG_INTERVAL_SEC;
    // Taken off the queue before sending, so the queue no longer holds the event while the client
    // handles it.
    AttributionEventData const next = std::move(m_QueueOfEvent.front());
    m_QueueOfEvent.pop_front();
    Event(next.NAME, next.ARGS);
}
