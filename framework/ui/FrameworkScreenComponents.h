#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Varnock {

// The framework's screen-fitting, touch-effect and small UI components, by the names templates use.
void RegisterFrameworkScreenComponents(engine::ComponentRegistry& registry);

}
