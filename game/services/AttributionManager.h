#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/services/IAttributionSdk.h"

#include "engine/core/EnumNames.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

// One queued attribution event: its token and its parameters, when it has any.
struct AttributionEventData {
    std::string NAME;
    std::optional<std::map<std::string, std::string>> ARGS;
};

// Marketing attribution: the game's few attribution events, queued and sent one at a time, at most one per
// frame and per kLOG_INTERVAL_SEC. It is not disposed by a restart, so a queued event survives one.
class AttributionManager : public Varnock::SingletonGameObject<AttributionManager> {
public:
    enum class kEVENT_NAME { ENTER_GAME = 0, PROLOGUE_START = 1, PROLOGUE_CLEAR = 2 };

    using Params = std::map<std::string, std::string>;

    static constexpr float kLOG_INTERVAL_SEC = 0.166f;

    // Starts the attribution client with the settings asset's token, environment and log level, and takes
    // the events' tokens from it.
    void Initialization();

    // An event without a token is dropped.
    void Event(kEVENT_NAME eventName, std::optional<Params> params, bool isImmediate);
    // Immediate: sent now; else queued behind the others.
    void Event(std::string const& token, std::optional<Params> params, bool isImmediate);
    // Sends one event: every parameter goes with it as a callback parameter, by its text.
    void Event(std::string const& token, std::optional<Params> const& params);

    // The token an event goes by; empty before the start or when the settings give none.
    std::string const* Token(kEVENT_NAME eventName) const;
    // The events waiting to be sent, oldest first.
    std::deque<AttributionEventData> const& QueueOfEvent() const { return m_QueueOfEvent; }

    // Replaces the attribution client (tests); takes effect for the next event.
    void SetSdk(std::unique_ptr<IAttributionSdk> sdk);

protected:
    void Update() override;

private:
    std::deque<AttributionEventData> m_QueueOfEvent;
    std::map<kEVENT_NAME, std::string> m_DicOfEventName;
    float m_Tick { 0 };
    std::unique_ptr<IAttributionSdk> m_Sdk { std::make_unique<BackendAttributionSdk>() };
};

// The names the settings asset keeps the events' tokens under.
constexpr auto EnumNameTable(AttributionManager::kEVENT_NAME)
{
    using E = AttributionManager::kEVENT_NAME;
    return std::to_array<engine::EnumEntry<E>>({
        { E::ENTER_GAME, "ENTER_GAME" },
        { E::PROLOGUE_START, "PROLOGUE_START" },
        { E::PROLOGUE_CLEAR, "PROLOGUE_CLEAR" },
    });
}
