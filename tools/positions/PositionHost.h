#pragma once

#include "ChapterStagePosition.h"
#include "ObjectPosition.h"

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace positions {

// The node templates of the game's chapter map, per story-node type (choices and epilogues have none).
std::vector<ChapterSlotObject> MapSlotObjects();

// "CHAPTER_03" for chapter 3, "OBJECT_200" for search 200: the table names the game reads.
std::string ChapterTableName(int chapter);
std::string ObjectTableName(int objectIndex);

// One open layout: the real screen template with the tool working on its content. Needs a runtime whose
// game components are registered (the game scene loaded).
class PositionSession {
public:
    // The chapter map screen of the chapter with its position table loaded; the chapter's story nodes are
    // read from the content folder. Null (with the reason logged) when the screen cannot be made.
    static std::unique_ptr<PositionSession> OpenChapter(std::filesystem::path const& content, int chapter);
    // The object-search screen with the spots of one search scene.
    static std::unique_ptr<PositionSession> OpenObject(std::filesystem::path const& content, int objectIndex);
    ~PositionSession();

    bool IsChapter() const { return m_Chapter != nullptr; }
    ChapterStagePosition* Chapter() const { return m_Chapter.get(); }
    ObjectPosition* Object() const { return m_Object.get(); }

    // One author's command: "read", "apply", "add", "delete I", "clear", "save", "load", "list",
    // "move INDEX X Y" (the node or spot named INDEX to that anchored position). Output goes to out; false
    // with a message for a command that is not understood or fails.
    bool Run(std::string_view command, std::string& out);

    // Lets the pointer drag every node or spot (window use).
    void MakeDraggable();

private:
    PositionSession() = default;
    engine::Transform* Content() const;
    std::string List() const;

    std::unique_ptr<ChapterStagePosition> m_Chapter;
    std::unique_ptr<ObjectPosition> m_Object;
    engine::Ref<engine::SceneObject> m_Screen;
};

// Drags the rect transform it sits on with the pointer, in the canvas's design units.
class PositionDrag : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
};

}
