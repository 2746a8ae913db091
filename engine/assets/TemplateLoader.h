#pragma once

#include "engine/assets/Json.h"
#include "engine/assets/TemplateContext.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class SceneObject;
class Transform;

// Turns template files into object trees. A template is a JSON object tree:
//
//     { "name": "UITitle", "layer": 5, "tag": "Untagged", "active": true,
//       "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "rotation": 0, "scale": [1, 1, 1] },
//       "components": [ { "type": "UITitle", "SortingOrder": 10, "m_Logo": "Logo" } ],
//       "children": [ { "template": "Prefabs/UI/Common/UIButton", "name": "Close" } ] }
//
// A node with "template" embeds another template (a template's own root may too: it is then a variant of
// the one it names). Besides name, tag, layer, active and rect, the embedding node may say:
//
//     "overrides": { "": { "Button": { "onClick": [ { "target": "", "component": "UILobby", "method": "OnTouchStory" } ] } },
//                    "Label": { "Label": { "text": "Chapters" }, "rect": "fill" } },
//     "addComponents": { "Label": [ { "type": "TextCodeInitializer", "m_TextCode": 9202 } ] },
//     "children": [ { "name": "RedDot", ... } ]
//
// "overrides" is keyed by a path inside the embedded template ("" its root, "Panel/Label" a descendant), then
// by component type (the first component of that type on the object), then by field, read by the field's own
// codec; "rect" or "transform" beside the types moves that object. "addComponents" adds components to objects
// of the embedded template, "children" adds children below its root after its own. Everything the embedding
// node writes resolves its references from the root of the file it is written in, so a click binding names
// the embedding screen's objects. An unknown path, type or field is an error naming the file and the override.
//
// "rect": "fill" is short for the rect that fills its parent: anchors [0, 0] to [1, 1], pivot [0.5, 0.5],
// position and size delta [0, 0]. ("transform" instead of "rect" gives a plain transform with "position",
// "rotation" and "scale".) The whole tree is built before anything in it wakes, so references by path
// resolve first.
class TemplateLoader {
public:
    explicit TemplateLoader(Runtime& runtime);

    // Builds the template under parent (null: the scene root). Problems inside are logged.
    SceneObject* Instantiate(std::string_view templatePath, Transform* parent);

    // Builds the template away from the scene, reports every problem, and throws the tree away.
    std::vector<std::string> Validate(std::string_view templatePath);

    // A scene file: { "roots": [ node, ... ] }. Every root is instantiated at the scene root.
    bool LoadScene(std::string_view scenePath);
    std::vector<std::string> ValidateScene(std::string_view scenePath);

private:
    // An embedded template, built in a context of its own whose problems go to the embedding one.
    SceneObject* Build(std::string_view templatePath, SceneObject* parent, TemplateContext& outer, int depth);
    // The template the context is for, under parent.
    SceneObject* BuildTemplate(SceneObject* parent, TemplateContext& context, int depth);
    SceneObject* BuildNode(Json const& node, SceneObject* parent, TemplateContext& context, int depth);
    void BuildChildren(Json const& list, SceneObject* parent, TemplateContext& context, int depth);
    void AddComponents(SceneObject& object, Json const& list, TemplateContext& context);
    void ApplyTransform(SceneObject& object, Json const& node, TemplateContext& context);
    // Calls apply with the object at each path of an "overrides" or "addComponents" block.
    void ForEachPath(SceneObject& root, std::string_view embedded, Json const& block, std::string const& key, TemplateContext& context,
        std::function<void(SceneObject& target, std::string const& path, Json const& value)> const& apply);
    void ApplyOverride(SceneObject& target, std::string const& path, std::string_view embedded, Json const& entries, TemplateContext& context);

    Runtime& m_Runtime;
    int m_ObjectDepth { 0 };
};

}
