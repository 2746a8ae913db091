#pragma once

namespace engine {
class ComponentRegistry;
}

// The ranking screen, its slots and the vote popup, as template types.
void RegisterRankingComponents(engine::ComponentRegistry& registry);
