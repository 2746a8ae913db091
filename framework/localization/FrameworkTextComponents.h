#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Varnock {

// The label components of the language and text tables, by their template names.
void RegisterFrameworkTextComponents(engine::ComponentRegistry& registry);

}
