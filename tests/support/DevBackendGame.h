#pragma once

#include "tests/support/DevBackend.h"

#include <filesystem>

namespace testing_support {

// Points the game's deployment settings (backend, content and promotion hosts) at this backend.
void UseForGame(DevBackend const& backend);

// Fills the data folder's pack cache with every pack of the build's content host folder (links to the
// host's files, filed by name and hash as a download would file them), so a game starts as a player's
// who downloaded everything before.
void WarmContentCache(std::filesystem::path const& dataFolder);

}
