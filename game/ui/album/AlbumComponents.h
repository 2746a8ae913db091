#pragma once

namespace engine {
class ComponentRegistry;
}

// The album's screen, its tabs, slots and profile panel, as template types.
void RegisterAlbumComponents(engine::ComponentRegistry& registry);
