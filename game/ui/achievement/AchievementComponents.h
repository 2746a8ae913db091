#pragma once

namespace engine {
class ComponentRegistry;
}

// The achievement list and its rows, as template types.
void RegisterAchievementComponents(engine::ComponentRegistry& registry);
