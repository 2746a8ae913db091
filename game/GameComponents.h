#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers every component type of the framework and the game that templates and the scene name.
void RegisterGameComponents(engine::ComponentRegistry& registry);
