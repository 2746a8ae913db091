#pragma once

namespace engine {
class ComponentRegistry;
}

// The common widgets' template types: the reward popup, the vote toast and its sparks, the loading spinner
// and the consent popup.
void RegisterCommonWidgetComponents(engine::ComponentRegistry& registry);
