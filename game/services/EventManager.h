#pragma once

#include "framework/object/SingletonGameObject.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

struct ChapterSeqData;
struct SelectData;

// The moments of play the game reports to the backend's analytics: each event goes by its name alone.
class EventManager : public Varnock::SingletonObject<EventManager> {
public:
    // Events named by a member's name. It has no members yet, so those overloads send nothing; the game
    // names its events by text.
    enum class kEVENT_NAME { };

    using Params = std::map<std::string, std::string>;
    // Sees every event name as it is sent, before the backend does (tests and diagnostics).
    using Observer = std::function<void(std::string const& eventName)>;

    // Every name the game sends; a chapter's clear goes by the LOG_NAME of its row instead.
    static constexpr std::string_view kEPISODE_START = "EPISODE_START";
    static constexpr std::string_view kEPISODE_END = "EPISODE_END";
    static constexpr std::string_view kSELECT_CHOICE = "SELECT_CHOICE";
    static constexpr std::string_view kPROMO_EMAIL = "PROMO_EMAIL";
    static constexpr std::string_view kPROMO_DISCORD = "PROMO_DISCORD";
    static constexpr std::string_view kPROMO_CROSS = "PROMO_CROSS";

    // Logs the event by its name; the parameters and the flag reach nobody. A nameless event is not sent.
    void AppEvent(std::string_view name, Params const& params, bool isImmediate);
    void AppEvent(std::string_view name) { AppEvent(name, {}, false); }
    void AppEvent(kEVENT_NAME) { }
    void AppEvent(kEVENT_NAME, Params const&) { }

    // The episode's index is not sent: every start is the same event.
    void EpisodeStart(int episodeIndex);
    void EpisodeEnd(int episodeIndex);
    // Nothing without a row.
    void SelectChoice(SelectData const* selectData);
    void ChapterClear(ChapterSeqData const* seqData);

    static Params GetDefaultParams() { return {}; }
    static void AddParams(Params& params, std::string const& name, std::string const& value) { params[name] = value; }

    void SetObserver(Observer observer) { m_Observer = std::move(observer); }

private:
    Observer m_Observer;
};
