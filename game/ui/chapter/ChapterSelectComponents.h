#pragma once

namespace engine {
class ComponentRegistry;
}

// The chapter selection's template types: the screen and its chapter slots.
void RegisterChapterSelectComponents(engine::ComponentRegistry& registry);
