/*
 * Drives the position tools from text commands and touches. OpenChapter and OpenObject each build
 * the game screen, fill in a tool object and load its table, giving a session that holds exactly
 * one of the two tools; the session's other methods work on whichever is set. Run turns a command
 * line into a call on that tool, and PositionDrag moves a node with the pointer. The move command
 * and dragging change only the scene, so a read has to follow before save writes the new places.
 */
#include "PositionHost.h"

#include "PositionFile.h"

#include "game/constants/Constants.h"
#include "game/ui/map/UIChapterBaseSlot.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStoryObjectSlot.h"

#include "framework/ui/UIInstanceManager.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace positions {

namespace {

using kTYPE = ChapterIndividualSeqData::kTYPE;

std::string TwoDigits(int value)
{
    // Pads but does not cut: 3 gives 03 and 123 stays 123.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::vector<std::string_view> Words(std::string_view text)
{
    // A run of blanks counts as one break and blanks at the ends give no empty word. The words are
    // views into text and last only as long as it does.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

template<typename T>
std::optional<T> Number(std::string_view text)
{
    T value {};
    // The whole text must be the number: 12 passes, 12px and +12 do not.
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

std::vector<ChapterSlotObject> MapSlotObjects()
{
    // A type missing here gets an empty path from GetNewChapterBaseSlot, and MakeChapterSlot then
    // makes no node for it.
    std::string const normal(Constants::kPREFAB_CHAPTER_UI_CHAPTER_NOMAL_SLOT);
    std::string const video(Constants::kPREFAB_CHAPTER_UI_CHAPTER_VIDEO_SLOT);
    return {
        { kTYPE::Nomal, normal },
        { kTYPE::ChapterFinish, normal },
        { kTYPE::Ending, normal },
        { kTYPE::Thumbnail, video },
        { kTYPE::Object, video },
        { kTYPE::Chat, video },
        { kTYPE::MainStoryFinish, video },
    };
}

std::string ChapterTableName(int chapter) { return "CHAPTER_" + TwoDigits(chapter); }
std::string ObjectTableName(int objectIndex) { return "OBJECT_" + std::to_string(objectIndex); }

std::unique_ptr<PositionSession> PositionSession::OpenChapter(std::filesystem::path const& content, int chapter)
{
    auto& screens = UIInstanceManager::Instance();
    screens.Create<UIChapterMap>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_MAP);
    UIChapterMap* map = screens.GetObject<UIChapterMap>();
    if (!map || !map->Content()) {
        engine::Log::Error("The chapter map screen could not be made");
        return nullptr;
    }
    map->Show();
    std::unique_ptr<PositionSession> session(new PositionSession);
    session->m_Screen = engine::Ref<engine::SceneObject>(&map->GetSceneObject());
    // The fields are set before LoadPositionJSON below, which needs the table name and content
    // folder to find the file, and the templates and story nodes to make the nodes.
    auto tool = std::make_unique<ChapterStagePosition>();
    tool->m_TransOfContent = engine::Ref<engine::Transform>(map->Content());
    tool->m_ListOfSlotObject = MapSlotObjects();
    tool->kTABLE_NAME = ChapterTableName(chapter);
    tool->m_ContentRoot = content;
    tool->m_ChapterIndex = chapter;
    std::filesystem::path const nodes = content / "packs/scripts/Scripts/Chapter" / ("CHAPTER" + TwoDigits(chapter) + "_SEQ.json");
    tool->m_ListOfChapterIndividualSeqData = Varnock::UtilManager::ParseToJsonData<ChapterIndividualSeqData>(ReadFile(nodes));
    // Not a failure: MakeChapterSlot falls back on the record's own INDEX and TYPE.
    if (tool->m_ListOfChapterIndividualSeqData.empty())
        engine::Log::Warning("No story nodes in '", nodes.string(), "': new nodes take their type from the table");
    tool->LoadPositionJSON();
    session->m_Chapter = std::move(tool);
    return session;
}

std::unique_ptr<PositionSession> PositionSession::OpenObject(std::filesystem::path const& content, int objectIndex)
{
    auto& screens = UIInstanceManager::Instance();
    engine::Transform* canvas = screens.GetCanvasTransform(kTAG::UICanvas);
    // Made directly under the canvas and not through the UI manager's Create, so the session
    // destroys it itself.
    engine::SceneObject* screen = engine::Runtime::Current().GetResources().Instantiate(Constants::kPREFAB_STORY_UI_STORY_OBJECT, canvas);
    engine::Transform* root = screen ? screen->GetTransform().Find("ObjectRoot") : nullptr;
    if (!root) {
        engine::Log::Error("The object search screen could not be made");
        // The screen may exist without its ObjectRoot; it must not stay on the canvas then.
        if (screen)
            screen->GetScene().DestroyImmediate(*screen);
        return nullptr;
    }
    screen->SetActive(true);
    std::unique_ptr<PositionSession> session(new PositionSession);
    session->m_Screen = engine::Ref<engine::SceneObject>(screen);
    auto tool = std::make_unique<ObjectPosition>();
    tool->m_TransOfContent = engine::Ref<engine::Transform>(root);
    tool->m_Object = std::string(Constants::kPREFAB_STORY_UI_STORY_OBJECT_SLOT);
    tool->kTABLE_NAME = ObjectTableName(objectIndex);
    tool->m_ContentRoot = content;
    tool->LoadPositionJSON();
    session->m_Object = std::move(tool);
    return session;
}

PositionSession::~PositionSession()
{
    // The map screen goes back through the UI manager that created it; the search screen is
    // destroyed directly, if the reference still gives one.
    if (m_Chapter)
        UIInstanceManager::Instance().Destroy<UIChapterMap>();
    else if (engine::SceneObject* screen = m_Screen.Get())
        screen->GetScene().DestroyImmediate(*screen);
}

engine::Transform* PositionSession::Content() const
{
    // m_Object is not tested because both open functions set one tool before they hand out the
    // session.
    return m_Chapter ? m_Chapter->m_TransOfContent.Get() : m_Object->m_TransOfContent.Get();
}

std::string PositionSession::List() const
{
    // Prints the records, not the nodes, so a dragged node shows its old place until a read.
    std::ostringstream out;
    if (m_Chapter) {
        for (ChapterPositionData const& r : m_Chapter->m_ListOfChapterPositionData)
            out << r.INDEX << " type " << static_cast<int>(r.TYPE) << " at " << r.X << ", " << r.Y << "\n";
    } else {
        for (ObjectPositionData const& r : m_Object->m_ListOfObjectPositionData)
            out << r.INDEX << " at " << r.X << ", " << r.Y << " dot " << r.DX << ", " << r.DY << " turn " << r.DD << "\n";
    }
    return out.str();
}

bool PositionSession::Run(std::string_view command, std::string& out)
{
    // out is written only where there is something to report: an empty command, apply, add, clear,
    // and a delete or move that goes through leave the caller's text as it was.
    std::vector<std::string_view> const words = Words(command);
    if (words.empty())
        return true;
    std::string_view const verb = words[0];
    auto const wrongUse = [&](char const* usage) {
        out = std::string("Use: ") + usage + "\n";
        return false;
    };
    if (verb == "read") {
        m_Chapter ? m_Chapter->UpdatePositionData() : m_Object->UpdatePositionData();
        out = List();
    } else if (verb == "apply") {
        m_Chapter ? m_Chapter->UpdatePositionInfo() : m_Object->UpdatePositionInfo();
    } else if (verb == "add") {
        m_Chapter ? m_Chapter->AddPositionData() : m_Object->AddPositionData();
    } else if (verb == "delete") {
        // Delete takes a place in the list while move takes an INDEX: with 10, 20 and 30 in the
        // table, delete 1 means the record that move calls 20.
        auto const index = words.size() == 2 ? Number<int>(words[1]) : std::nullopt;
        if (!index)
            return wrongUse("delete POSITION (0 is the first node in INDEX order)");
        m_Chapter ? m_Chapter->DeletePositionSlot(*index) : m_Object->DeletePositionSlot(*index);
    } else if (verb == "clear") {
        m_Chapter ? m_Chapter->ClearPositionSlot() : m_Object->ClearPositionSlot();
    } else if (verb == "load") {
        m_Chapter ? m_Chapter->LoadPositionJSON() : m_Object->LoadPositionJSON();
        out = List();
    } else if (verb == "save") {
        bool const saved = m_Chapter ? m_Chapter->SavePositionJSON() : m_Object->SavePositionJSON();
        std::filesystem::path const file = m_Chapter ? m_Chapter->TablePath() : m_Object->TablePath();
        out = saved ? "Saved " + file.string() + "\n" : "Could not save " + file.string() + "\n";
        return saved;
    } else if (verb == "list") {
        out = List();
    } else if (verb == "move") {
        // The count is checked before a number is read, so a short command gives the usage text
        // instead of reading past the list.
        auto const index = words.size() == 4 ? Number<int>(words[1]) : std::nullopt;
        auto const x = words.size() == 4 ? Number<float>(words[2]) : std::nullopt;
        auto const y = words.size() == 4 ? Number<float>(words[3]) : std::nullopt;
        if (!index || !x || !y)
            return wrongUse("move INDEX X Y");
        engine::Transform* content = Content();
        for (int i = 0; content && i < content->ChildCount(); ++i) {
            engine::Transform* child = content->GetChild(i);
            // A name that is not a whole number parses to nothing and never equals an INDEX. With
            // two nodes of the same name, such as two fresh ones named 0, the first with a rect
            // transform moves and the search ends.
            if (ParseIndexName(child->GetSceneObject().Name()) != *index)
                continue;
            if (auto* rect = child->GetSceneObject().GetRectTransform()) {
                rect->SetAnchoredPosition({ *x, *y });
                return true;
            }
        }
        out = "No node named " + std::to_string(*index) + "\n";
        return false;
    } else {
        return wrongUse("read | apply | add | delete POSITION | clear | load | save | list | move INDEX X Y");
    }
    return true;
}

void PositionSession::MakeDraggable()
{
    engine::Transform* content = Content();
    for (int i = 0; content && i < content->ChildCount(); ++i) {
        engine::SceneObject& child = content->GetChild(i)->GetSceneObject();
        // The call can be repeated: nodes already draggable are skipped, so calling again after a
        // load or add takes in the new ones.
        if (child.GetComponent<PositionDrag>())
            continue;
        // A touch places the node; it must not start the node's episode or the spot's reaction.
        for (engine::Component* component : child.GetComponentsInChildren<engine::Component>(true))
            if (dynamic_cast<engine::IPointerClickHandler*>(component) || dynamic_cast<engine::IPointerDownHandler*>(component))
                component->SetEnabled(false);
        child.AddComponent<PositionDrag>();
    }
}

// Needs no starting state, because OnDrag adds each movement to where the node is.
void PositionDrag::OnBeginDrag(engine::PointerEventData&) { }

void PositionDrag::OnDrag(engine::PointerEventData& data)
{
    engine::RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    // The pointer's movement is divided by the canvas scale: at a factor of 2, a movement of 30
    // shifts the node by 15. A factor of zero or less counts as 1.
    float scale = 1;
    if (auto* canvas = GetSceneObject().GetComponentInParent<engine::Canvas>())
        scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    rect->SetAnchoredPosition(rect->AnchoredPosition() + data.delta / scale);
}

}
