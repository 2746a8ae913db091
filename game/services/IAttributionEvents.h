#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the game reports marketing attribution events. The attribution service installs its own; until then
// RecordingAttributionEvents keeps the names, so the progress rules can be checked for what they send.
class IAttributionEvents {
public:
    static constexpr std::string_view kPROLOGUE_START = "PROLOGUE_START";
    static constexpr std::string_view kPROLOGUE_CLEAR = "PROLOGUE_CLEAR";

    virtual ~IAttributionEvents() = default;

    // Queues an event without parameters.
    virtual void Event(std::string_view eventName) = 0;
};

class RecordingAttributionEvents : public IAttributionEvents {
public:
    void Event(std::string_view eventName) override { m_Events.emplace_back(eventName); }

    std::vector<std::string> const& Events() const { return m_Events; }
    void Clear() { m_Events.clear(); }

private:
    std::vector<std::string> m_Events;
};
