#pragma once

#include "engine/assets/Json.h"
#include "engine/assets/TemplateContext.h"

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
    SceneObject* Build(std::string_view templatePath, SceneObject* parent, TemplateContext& outer, int depth);
    SceneObject* BuildNode(Json const& node, SceneObject* parent, TemplateContext& context, int depth, bool isTemplateRoot);
    void ApplyTransform(SceneObject& object, Json const& node, TemplateContext& context);

    Runtime& m_Runtime;
    int m_ObjectDepth { 0 };
};

}
