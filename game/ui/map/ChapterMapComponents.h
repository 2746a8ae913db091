#pragma once

namespace engine {
class ComponentRegistry;
}

// The chapter map's template types: the screen, its reward points and bubble, the nodes, their marks, the
// connector lines and their shapes, and the content sizer.
void RegisterChapterMapComponents(engine::ComponentRegistry& registry);
