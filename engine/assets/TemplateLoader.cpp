/*
 * Builds trees of scene objects from JSON, recursing from a node to its children and, at a
 * "template" key, into another file. Each embedded file and each scene root gets a TemplateContext
 * of its own, whose deferred references resolve once that tree stands; inner problems are copied
 * to the outer context. Trees are built detached, then attached by Instantiate and LoadScene or
 * discarded by Validate and ValidateScene. A bad value is reported and building goes on, so one
 * run can list many problems.
 */
#include "engine/assets/TemplateLoader.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <typeindex>

namespace engine {

namespace {

// Limit on files embedded in files. The outermost file has depth 0 and the test is "greater than",
// so depth 16 still builds and 17 is refused.
constexpr int kMaxNesting = 16;
// How deep objects may sit below the root a build starts from, embedded templates included. Real screens
// stay within ten levels; the bound keeps a hostile file from running the loader off its stack.
constexpr int kMaxObjectDepth = 100;

// What an embedding node says besides the template's path and the keys every node has.
bool IsEmbedKey(std::string_view key)
{
    // These keys are skipped by the key loop in BuildNode because other steps there read them.
    // "components" is absent on purpose of the format: an embedding node has to use
    // "addComponents", and "components" ends in that loop's error.
    for (std::string_view known : { "template", "rect", "transform", "overrides", "addComponents", "children" })
        if (key == known)
            return true;
    return false;
}

bool IsNodeKey(std::string_view key)
{
    for (std::string_view known : { "name", "tag", "layer", "active", "rect", "transform", "components", "children", "template" })
        if (key == known)
            return true;
    return false;
}

void LogErrors(std::vector<std::string> const& errors)
{
    for (auto const& error : errors)
        Log::Error("Template: ", error);
}

// One key of a "rect" or "transform" block and what it sets.
template<typename Target>
struct Property {
    std::string_view key;
    // A plain function pointer, which lets the tables below be constexpr.
    void (*apply)(Target& target, Json const& value, TemplateContext& context);
};

// The setter is a template argument, so each table row gets a function of its own with the same
// signature. The setter runs only if the codec's read succeeds; otherwise the target keeps the
// value it had.
template<typename Target, typename Value, auto Setter>
void Set(Target& target, Json const& value, TemplateContext& context)
{
    Value read {};
    if (FieldCodec<Value>::Read(value, read, context))
        (target.*Setter)(read);
}

// Rotation and scale go through the setters of Transform, the base of RectTransform, so both
// tables share them.
constexpr Property<RectTransform> kRectProperties[] = {
    { "anchorMin", Set<RectTransform, Vec2, &RectTransform::SetAnchorMin> },
    { "anchorMax", Set<RectTransform, Vec2, &RectTransform::SetAnchorMax> },
    { "pivot", Set<RectTransform, Vec2, &RectTransform::SetPivot> },
    { "anchoredPosition", Set<RectTransform, Vec2, &RectTransform::SetAnchoredPosition> },
    { "sizeDelta", Set<RectTransform, Vec2, &RectTransform::SetSizeDelta> },
    { "rotation", Set<RectTransform, float, &Transform::SetLocalRotation> },
    { "scale", Set<RectTransform, Vec3, &Transform::SetLocalScale> },
};

constexpr Property<Transform> kTransformProperties[] = {
    { "position", Set<Transform, Vec3, &Transform::SetLocalPosition> },
    { "rotation", Set<Transform, float, &Transform::SetLocalRotation> },
    { "scale", Set<Transform, Vec3, &Transform::SetLocalScale> },
};

// "rect": "fill": stretched over the whole parent, centred pivot, no offset.
void FillParent(RectTransform& rect)
{
    rect.SetAnchorMin({ 0, 0 });
    rect.SetAnchorMax({ 1, 1 });
    rect.SetPivot({ 0.5f, 0.5f });
    rect.SetAnchoredPosition({ 0, 0 });
    rect.SetSizeDelta({ 0, 0 });
}

template<typename Target, std::size_t N>
void ApplyProperties(Target& target, Json const& block, Property<Target> const (&table)[N], std::string const& blockName, TemplateContext& context)
{
    // The loop walks the block and not the table, so a misspelt key is reported, and a property
    // the block leaves out isn't touched. That matters for overrides, which change only what they
    // name.
    for (auto const& item : block.items()) {
        std::string const& key = item.key();
        // The leading dot makes the error text join without a separator: pivot in a rect block of
        // Panel reads "Panel.rect.pivot".
        context.PushLocation("." + blockName + "." + key);
        auto const* property = std::find_if(std::begin(table), std::end(table), [&](auto const& p) { return p.key == key; });
        if (property == std::end(table))
            context.Error("unknown " + blockName + " property");
        else
            property->apply(target, item.value(), context);
        context.PopLocation();
    }
}

}

TemplateLoader::TemplateLoader(Runtime& runtime)
    : m_Runtime(runtime)
{
}

void TemplateLoader::ApplyTransform(SceneObject& object, Json const& node, TemplateContext& context)
{
    // "rect" is looked up first, and "transform" is read only when there is no "rect". A node with
    // neither keeps the transform it has.
    if (auto it = node.find("rect"); it != node.end()) {
        // Null when the object has a plain transform, as can happen when an override writes "rect"
        // for such an object. Both "fill" and an object block then end in the error below.
        RectTransform* rect = object.GetRectTransform();
        if (rect && it->is_string() && it->get<std::string>() == "fill") {
            FillParent(*rect);
            return;
        }
        if (!it->is_object() || !rect) {
            context.Error("'rect' must be an object or \"fill\"");
            return;
        }
        ApplyProperties(*rect, *it, kRectProperties, "rect", context);
    } else if (auto it2 = node.find("transform"); it2 != node.end()) {
        if (!it2->is_object()) {
            context.Error("'transform' must be an object");
            return;
        }
        ApplyProperties(object.GetTransform(), *it2, kTransformProperties, "transform", context);
    }
}

SceneObject* TemplateLoader::BuildNode(Json const& node, SceneObject* parent, TemplateContext& context, int depth)
{
    if (!node.is_object()) {
        context.Error("an object node must be a JSON object");
        return nullptr;
    }
    // Checked before anything is created. The count runs on through embedded files because it is a
    // member: an embedding node takes one level and the root node of its template another, though
    // together they yield one object.
    if (m_ObjectDepth >= kMaxObjectDepth) {
        context.Error("objects nest too deeply (more than " + std::to_string(kMaxObjectDepth) + " levels)");
        return nullptr;
    }
    ++m_ObjectDepth;
    // Lowers the count again on every return path, including the early ones, so siblings start
    // from the same level and the count is back at its old value when the outermost call ends.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } const leave { m_ObjectDepth };
    Scene& scene = m_Runtime.GetScene();
    SceneObject* object = nullptr;

    if (auto it = node.find("template"); it != node.end()) {
        if (!it->is_string()) {
            context.Error("'template' must be a resource path");
            return nullptr;
        }
        std::string const embedded = it->get<std::string>();
        // Only embedding raises depth; BuildChildren passes it on unchanged because children
        // belong to the same file. A null result needs no message here, since Build has already
        // copied the reason into this context.
        object = Build(embedded, parent, context, depth + 1);
        if (!object)
            return nullptr;
        // The embedding node may rename, re-tag, move or switch off the embedded template, change fields of
        // its components, and give it more components and children.
        auto const rename = node.find("name");
        // Worked out before the loop below renames the object. Errors show the new name if the
        // node gives one, as that is what the author of this file wrote, and otherwise the name
        // from the embedded template.
        context.PushLocation(rename != node.end() && rename->is_string() ? rename->get<std::string>() : object->Name());
        for (auto const& [key, value] : node.items()) {
            if (IsEmbedKey(key))
                continue;
            // Each test joins key and type, so a known key with a value of the wrong type, such as
            // "active": 1, also falls through to the error.
            if (key == "name" && value.is_string())
                object->SetName(value.get<std::string>());
            else if (key == "active" && value.is_boolean())
                object->SetActive(value.get<bool>());
            else if (key == "tag" && value.is_string())
                object->SetTag(value.get<std::string>());
            else if (key == "layer" && value.is_number_integer())
                object->SetLayer(value.get<int>());
            else
                context.Error("an embedded template node may only set name, tag, layer, active, rect, transform, overrides, "
                              "addComponents or children, not '"
                    + key + "'");
        }
        ApplyTransform(*object, node, context);
        // Order matters from here. Overrides come before added components and children, so a path
        // or a component type in them can only match what the embedded template brought along. An
        // override for a type that only "addComponents" supplies is reported as missing.
        if (auto overrides = node.find("overrides"); overrides != node.end())
            ForEachPath(*object, embedded, *overrides, "overrides", context, [&](SceneObject& target, std::string const& path, Json const& entries) {
                ApplyOverride(target, path, embedded, entries, context);
            });
        if (auto added = node.find("addComponents"); added != node.end())
            ForEachPath(*object, embedded, *added, "addComponents", context, [&](SceneObject& target, std::string const&, Json const& list) {
                AddComponents(target, list, context);
            });
        // Children are built in this file's context, so their references start at this file's root
        // and not at the embedded one.
        if (auto children = node.find("children"); children != node.end())
            BuildChildren(*children, object, context, depth);
        context.PopLocation();
        return object;
    }

    // An unknown key is reported, but the node is still built from the keys that are known. The
    // location still ends at the parent here, because this node's name isn't pushed yet.
    for (auto const& [key, value] : node.items())
        if (!IsNodeKey(key))
            context.Error("unknown node key '" + key + "'");

    std::string name = "Object";
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string())
            name = it->get<std::string>();
        else
            context.Error("'name' must be a text");
    }
    // "rect" decides first, then "transform"; with neither, the node follows its parent. A bare
    // child of a rect parent gets a rect, while a bare root has no parent to follow and gets a
    // plain transform.
    bool const rect = node.contains("rect") || (!node.contains("transform") && parent && parent->GetRectTransform());
    object = parent ? &scene.CreateDetachedChild(*parent, name, rect) : &scene.CreateDetached(name, rect);
    context.PushLocation(name);

    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string())
            object->SetTag(it->get<std::string>());
        else
            context.Error("'tag' must be a text");
    }
    if (auto it = node.find("layer"); it != node.end()) {
        // The type is tested before the value is read as an int. Layers 0 and 31 pass, -1 and 32
        // are refused and leave the object's layer alone.
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32)
            object->SetLayer(it->get<int>());
        else
            context.Error("'layer' must be a whole number from 0 to 31");
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean())
            object->SetActive(it->get<bool>());
        else
            context.Error("'active' must be true or false");
    }
    ApplyTransform(*object, node, context);

    // Components are read before the children exist, so a field that refers to a descendant can't
    // be looked up yet and has to go through Defer.
    if (auto it = node.find("components"); it != node.end())
        AddComponents(*object, *it, context);
    if (auto it = node.find("children"); it != node.end())
        BuildChildren(*it, object, context, depth);
    context.PopLocation();
    return object;
}

void TemplateLoader::AddComponents(SceneObject& object, Json const& list, TemplateContext& context)
{
    if (!list.is_array()) {
        context.Error("'components' must be an array");
        return;
    }
    for (auto const& entry : list) {
        auto const typeField = entry.is_object() ? entry.find("type") : entry.end();
        // The tests run from left to right, so typeField is dereferenced only when the entry is an
        // object that has the key.
        if (!entry.is_object() || typeField == entry.end() || !typeField->is_string()) {
            context.Error("a component must be an object with a 'type' text");
            continue;
        }
        std::string const typeName = typeField->get<std::string>();
        ComponentType const* type = m_Runtime.Registry().Find(typeName);
        if (!type) {
            context.Error("unknown component type '" + typeName + "'");
            continue;
        }
        Component& component = object.AddComponent(type->create());
        context.PushLocation("." + typeName);
        // The last argument names the key that chose the type, which is not a field. ApplyOverride
        // passes none, because there the type is the key of the block itself.
        type->description.ApplyObject(&component, entry, context, "type");
        context.PopLocation();
    }
}

void TemplateLoader::BuildChildren(Json const& list, SceneObject* parent, TemplateContext& context, int depth)
{
    if (!list.is_array()) {
        context.Error("'children' must be an array");
        return;
    }
    // A child that can't be built returns null, which is ignored here: its error is in the context
    // and its siblings are still built.
    for (auto const& child : list)
        BuildNode(child, parent, context, depth);
}

void TemplateLoader::ForEachPath(SceneObject& root, std::string_view embedded, Json const& block, std::string const& key, TemplateContext& context,
    std::function<void(SceneObject& target, std::string const& path, Json const& value)> const& apply)
{
    if (!block.is_object()) {
        context.Error("'" + key + "' must be an object of paths inside " + std::string(embedded));
        return;
    }
    for (auto const& [path, value] : block.items()) {
        context.PushLocation("." + key + "[" + path + "]");
        // Paths are looked up in the finished embedded tree, so they can also reach into templates
        // nested inside it. The empty path stands for its root.
        Transform* found = path.empty() ? &root.GetTransform() : root.GetTransform().Find(path);
        if (found)
            apply(found->GetSceneObject(), path, value);
        else
            context.Error("no object '" + path + "' in " + std::string(embedded));
        context.PopLocation();
    }
}

void TemplateLoader::ApplyOverride(SceneObject& target, std::string const& path, std::string_view embedded, Json const& entries, TemplateContext& context)
{
    if (!entries.is_object()) {
        context.Error("an override must be an object of component types (and 'rect' or 'transform')");
        return;
    }
    // Takes the whole override block but reads just "rect" or "transform" from it; the loop below
    // skips those two keys so that they aren't taken for component types.
    ApplyTransform(target, entries, context);
    for (auto const& [typeName, fields] : entries.items()) {
        if (typeName == "rect" || typeName == "transform")
            continue;
        ComponentType const* type = m_Runtime.Registry().Find(typeName);
        if (!type) {
            context.Error("unknown component type '" + typeName + "'");
            continue;
        }
        auto const& components = target.Components();
        auto const found = std::find_if(components.begin(), components.end(), [&](auto const& c) {
            Component const& component = *c;
            // typeid on a reference gives the component's dynamic type, and the match is exact: a
            // component derived from the named type doesn't count. If several match, the first in
            // the object's list is changed.
            return std::type_index(typeid(component)) == type->type;
        });
        if (found == components.end()) {
            std::string const where = path.empty() ? std::string("the root") : "the object '" + path + "'";
            context.Error(where + " of " + std::string(embedded) + " has no " + typeName);
            continue;
        }
        context.PushLocation("." + typeName);
        if (fields.is_object())
            type->description.ApplyObject(found->get(), fields, context);
        else
            context.Error("the fields to override must be an object");
        context.PopLocation();
    }
}

SceneObject* TemplateLoader::Build(std::string_view templatePath, SceneObject* parent, TemplateContext& outer, int depth)
{
    // Paths inside a template are relative to its own root, so each embedded template resolves on its own;
    // its problems read as where it is embedded, then where inside it.
    TemplateContext context { std::string(templatePath) };
    SceneObject* root = BuildTemplate(parent, context, depth);
    // Copied even when root is null, so the reason for a failure isn't lost. With the outer
    // context at Home, Root, Close, the inner text "Button > Root: bad" becomes "Home > Root >
    // Close: Button > Root: bad".
    for (auto const& error : context.Errors())
        outer.Error(error);
    return root;
}

SceneObject* TemplateLoader::BuildTemplate(SceneObject* parent, TemplateContext& context, int depth)
{
    // Tested before the file is loaded, which is what ends the recursion of a template that embeds
    // itself.
    if (depth > kMaxNesting) {
        context.Error("templates nest too deeply (a template that contains itself?)");
        return nullptr;
    }
    auto json = m_Runtime.GetResources().LoadJson(context.TemplatePath());
    if (!json) {
        context.Error("no template at '" + context.TemplatePath() + "'");
        return nullptr;
    }
    SceneObject* root = BuildNode(*json, parent, context, depth);
    // The root must be set before deferred work runs, since FindObject returns null without one.
    // Embedded templates resolved their own references inside BuildNode, so references that this
    // file's overrides defer are set after them.
    context.SetRoot(root);
    context.ResolveDeferred();
    return root;
}

SceneObject* TemplateLoader::Instantiate(std::string_view templatePath, Transform* parent)
{
    TemplateContext context { std::string(templatePath) };
    if (!m_Runtime.GetResources().Exists(templatePath)) {
        Log::Error("No template at '", templatePath, "'");
        return nullptr;
    }
    // Built with no parent even if one was given, so a root node without "rect" gets a plain
    // transform whatever it is attached to later.
    SceneObject* root = BuildTemplate(nullptr, context, 0);
    // Errors alone don't stop the template from being used; only a null root does.
    LogErrors(context.Errors());
    if (!root)
        return nullptr;
    m_Runtime.GetScene().Attach(*root, parent);
    return root;
}

std::vector<std::string> TemplateLoader::Validate(std::string_view templatePath)
{
    TemplateContext context { std::string(templatePath) };
    // Runs the same build as Instantiate, so a missing file shows up in the errors as well. The
    // messages belong to the context and outlive the discarded tree.
    SceneObject* root = BuildTemplate(nullptr, context, 0);
    if (root)
        m_Runtime.GetScene().DiscardDetached(*root);
    return context.Errors();
}

bool TemplateLoader::LoadScene(std::string_view scenePath)
{
    auto json = m_Runtime.GetResources().LoadJson(scenePath);
    if (!json || !json->is_object() || !json->contains("roots") || !(*json)["roots"].is_array()) {
        Log::Error("No readable scene at '", scenePath, "'");
        return false;
    }
    std::vector<SceneObject*> roots;
    TemplateContext context { std::string(scenePath) };
    for (auto const& node : (*json)["roots"]) {
        // A fresh context for each root makes its paths start at that root; one root can't name
        // objects in another by path.
        TemplateContext rootContext { std::string(scenePath) };
        SceneObject* root = BuildNode(node, nullptr, rootContext, 0);
        rootContext.SetRoot(root);
        rootContext.ResolveDeferred();
        for (auto const& error : rootContext.Errors())
            context.Error(error);
        if (root)
            roots.push_back(root);
    }
    LogErrors(context.Errors());
    // Attached only after all roots are built, so nothing in the first root is attached while a
    // later one is still being read.
    for (SceneObject* root : roots)
        m_Runtime.GetScene().Attach(*root, nullptr);
    // True means the scene file was readable. Roots that failed were logged and left out.
    return true;
}

std::vector<std::string> TemplateLoader::ValidateScene(std::string_view scenePath)
{
    auto json = m_Runtime.GetResources().LoadJson(scenePath);
    if (!json || !json->is_object() || !json->contains("roots") || !(*json)["roots"].is_array())
        return { std::string(scenePath) + ": not a readable scene" };
    std::vector<std::string> errors;
    for (auto const& node : (*json)["roots"]) {
        TemplateContext context { std::string(scenePath) };
        SceneObject* root = BuildNode(node, nullptr, context, 0);
        context.SetRoot(root);
        context.ResolveDeferred();
        // Errors are collected before the tree is discarded, and each tree is gone before the next
        // root is built.
        errors.insert(errors.end(), context.Errors().begin(), context.Errors().end());
        if (root)
            m_Runtime.GetScene().DiscardDetached(*root);
    }
    return errors;
}

}
