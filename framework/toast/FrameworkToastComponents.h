#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Varnock {

// The toast and its canvas, by their template names.
void RegisterFrameworkToastComponents(engine::ComponentRegistry& registry);

}
