/*
 * Passes named moments of play to the backend through AppEvent, which shows each name to the
 * observer first.
 */
#include "game/services/EventManager.h"

#include "game/data/table/ChapterSeqData.h"
#include "game/data/table/SelectData.h"
#include "game/network/BackendManager.h"


void EventManager::AppEvent(std::string_view name, Params const&, bool)
{
    if (name.empty())
        return;
    std::string const eventName(name);
    if (m_Observer)
        m_Observer(eventName);
    // The parameters are left empty on purpose of the interface: events differ by name alone.
    BackendManager::Instance().Event(eventName, {});
}

void EventManager::EpisodeStart(int)
{
    AppEvent(kEPISODE_START);
}

void EventManager::EpisodeEnd(int)
{
    AppEvent(kEPISODE_END);
}

void EventManager::SelectChoice(SelectData const* selectData)
{
    if (selectData)
        AppEvent(kSELECT_CHOICE);
}

void EventManager::ChapterClear(ChapterSeqData const* seqData)
{
    // A row with an empty LOG_NAME sends nothing, because AppEvent stops at an empty name.
    if (seqData)
        AppEvent(seqData->LOG_NAME);
}
