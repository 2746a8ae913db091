#pragma once

#include "game/data/user/UserStoryEpisodeData.h"

#include <functional>
#include <vector>

// How the route is rebuilt when the player enters a chosen episode: pure functions of the save's episode
// records (PRE_INDEX, NEXT_INDEX, CLEAR_DT) and, for the whole rebuild, one look-up of the chapter tables.
//
// Every walk keeps the episodes it has passed: the links come from the save, and a tampered or odd one
// (an episode continued from itself) ends the walk instead of hanging the game.
namespace RouteRules {

using Episodes = std::vector<UserStoryEpisodeData>;

// The chain of predecessors from episodeIndex back to the first episode, appended to temRoute
// (episodeIndex first). An episode already listed, or one without a record, ends it.
std::vector<int> GetRoute(Episodes const& episodes, int episodeIndex, std::vector<int> temRoute);

// The explored path from startIndex until it meets temRoute: temRoute up to the meeting point, then the
// path back to startIndex. Empty when the path ends before it meets temRoute.
std::vector<int> GetFowardRoute(Episodes const& episodes, int startIndex, std::vector<int> const& temRoute);

// Walks back from startIndex's predecessor appending to mainList until it joins disList; then mainList
// followed by disList from the join on. disList unchanged when there is no join, or the join would list an
// episode twice.
std::vector<int> GetBackRoute(Episodes const& episodes, int startIndex, std::vector<int> mainList, std::vector<int> disList);

// What the rebuild asks the tables about an episode on the chain: the episodes whose clearing its row
// requires and the chain does not hold (empty when the row has no conditions or they hold).
using MissingClears = std::function<std::vector<int>(int episodeIndex, std::vector<int> const& chain)>;

// The route rebuilt for entering startIndex, first episode first: the chain of predecessors, with the
// branches the chain's conditional episodes need joined in where the player has cleared them.
std::vector<int> GetTargetRoute(Episodes const& episodes, int startIndex, MissingClears const& missingClears);

}
