#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Varnock {

// The shared popup and its buttons, by their template names.
void RegisterFrameworkPopupComponents(engine::ComponentRegistry& registry);

}
