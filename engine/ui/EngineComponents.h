#pragma once

namespace engine {

class ComponentRegistry;

// Registers the engine's own template components (canvases, scalers, raycasters, ...).
void RegisterEngineComponents(ComponentRegistry& registry);

}
