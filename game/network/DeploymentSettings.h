#pragma once

// The deployment settings are read by the framework (its connectivity check needs the backend's address
// too); the game's network code reaches them under this name as well.
#include "framework/network/DeploymentSettings.h"
