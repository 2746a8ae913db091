#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Varnock {

// The framework's animation components, by the names templates use.
void RegisterFrameworkTweenComponents(engine::ComponentRegistry& registry);

}
