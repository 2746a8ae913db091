/*
 * Takes the current time by parsing the framework's UTC now into an epoch value.
 */
#include "game/data/RecordLookup.h"

#include "framework/extension/TimeExtension.h"

std::int64_t RecordLookup::NowUtcMilliseconds()
{
    return Varnock::TimeExtension::ParseToEpoch(Varnock::TimeExtension::UtcNow());
}
