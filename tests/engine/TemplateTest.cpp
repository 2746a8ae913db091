/*
 * Checks how JSON templates become scene objects: fields, references, embedded templates with
 * overrides, the errors reported for bad input, and the canvas scaling that screens rest on.
 * FieldProbe is a component with a field of each kind, registered by TemplateRuntime before a
 * template can name it. HostileTemplates adds a resource folder that tests write their own JSON
 * into, and SharedWidgets fills it with a button, an icon and a variant to embed. Most tests call
 * Validate for the list of errors and then Instantiate the same template, to see that the good
 * parts are built even where others were refused.
 */
#include "tests/support/TestRuntime.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using testing_support::TestRuntime;

// A component with one field of every kind templates can set, and a record of when it woke.
class FieldProbe : public engine::Component {
public:
    // The defaults differ from what the Panel fixture sets, for example 0 against 3 here and true
    // against false for m_Visible, so a field that was never applied is noticed.
    int m_Count { 0 };
    float m_Speed { 0 };
    std::string m_Title;
    bool m_Visible { true };
    engine::Vec2 m_Offset {};
    engine::Color m_Tint {};
    // Starts at the other mode than the fixture asks for, so the enum name in the template must
    // really have been read.
    engine::CanvasScaler::kSCALE_MODE m_Mode { engine::CanvasScaler::kSCALE_MODE::ConstantPixelSize };
    std::vector<int> m_Orders;
    engine::Ref<engine::SceneObject> m_Self;
    engine::Ref<engine::SceneObject> m_Close;
    // Written as an object path like the fields above, but resolves to the FieldProbe on that
    // object and not to the object itself.
    engine::Ref<FieldProbe> m_CloseProbe;
    bool closeResolvedAtAwake { false };
    int presses { 0 };

    // Records the state and leaves the check to the test, because the component wakes inside
    // Instantiate, before the test gets hold of it.
    void Awake() override { closeResolvedAtAwake = m_Close.IsAlive(); }
    void Bump() { ++presses; }

    // Ties the names used as JSON keys to the members. A key without an entry here is reported as
    // an unknown field and is not set.
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Count", &FieldProbe::m_Count);
        type.Field("m_Speed", &FieldProbe::m_Speed);
        type.Field("m_Title", &FieldProbe::m_Title);
        type.Field("m_Visible", &FieldProbe::m_Visible);
        type.Field("m_Offset", &FieldProbe::m_Offset);
        type.Field("m_Tint", &FieldProbe::m_Tint);
        type.Field("m_Mode", &FieldProbe::m_Mode);
        type.Field("m_Orders", &FieldProbe::m_Orders);
        type.Field("m_Self", &FieldProbe::m_Self);
        type.Field("m_Close", &FieldProbe::m_Close);
        type.Field("m_CloseProbe", &FieldProbe::m_CloseProbe);
        // Actions are what a click binding names under "method", apart from the fields.
        type.Action("Bump", &FieldProbe::Bump);
    }
};

struct TemplateRuntime : TestRuntime {
    // Has to come before the first template is loaded, since a type name that is not registered is
    // an error.
    TemplateRuntime() { Runtime().Registry().Register<FieldProbe>("FieldProbe"); }
};

TEST(Template, InstantiatesTreeFieldsAndReferences)
{
    TemplateRuntime t;
    auto* panel = t.Runtime().GetResources().Instantiate("Fixtures/Panel");
    ASSERT_NE(panel, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(t.Problems().empty()) << t.Problems().front();

    auto* probe = panel->GetComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Count, 3);
    EXPECT_FLOAT_EQ(probe->m_Speed, 0.25f);
    EXPECT_EQ(probe->m_Title, "Hello");
    EXPECT_FALSE(probe->m_Visible);
    EXPECT_EQ(probe->m_Offset, (engine::Vec2 { 10, -20 }));
    // An alpha byte of 128 becomes 128/255, about 0.502, hence the small tolerance.
    EXPECT_NEAR(probe->m_Tint.a, 128.f / 255.f, 1e-6);
    EXPECT_EQ(probe->m_Mode, engine::CanvasScaler::kSCALE_MODE::ScaleWithScreenSize);
    EXPECT_EQ(probe->m_Orders, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(probe->m_Self.Get(), panel);
    EXPECT_TRUE(probe->closeResolvedAtAwake) << "references resolve before anything wakes";

    // The embedded template was renamed and switched off by the embedding node, and resolves its own paths.
    engine::SceneObject* close = probe->m_Close.Get();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Name(), "Close");
    EXPECT_FALSE(close->ActiveSelf());
    auto* buttonProbe = probe->m_CloseProbe.Get();
    ASSERT_NE(buttonProbe, nullptr);
    EXPECT_EQ(buttonProbe->m_Title, "button");
    ASSERT_TRUE(buttonProbe->m_Close);
    // The embedded button has an m_Close of its own, and its path leads to the label inside the
    // button, not to anything in the panel.
    EXPECT_EQ(buttonProbe->m_Close->Name(), "Label");
    EXPECT_EQ(panel->Layer(), 5);
    EXPECT_EQ(close->GetRectTransform()->SizeDelta(), (engine::Vec2 { 80, 80 }));
}

TEST(Template, ReportsEveryProblemInsteadOfSilentlyDroppingIt)
{
    TemplateRuntime t;
    // Validate collects the errors and carries on, so a single broken fixture can prove the whole
    // list of messages below.
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Fixtures/Broken");
    auto mentions = [&](std::string const& text) {
        return std::any_of(errors.begin(), errors.end(), [&](auto const& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("unknown node key 'colour'"));
    EXPECT_TRUE(mentions("unknown component type 'NoSuchComponent'"));
    EXPECT_TRUE(mentions("m_Count"));
    EXPECT_TRUE(mentions("has no field 'm_Nope'"));
    EXPECT_TRUE(mentions("no object at 'Missing/Path'"));
    EXPECT_TRUE(mentions("'Sideways' is not a member"));
    EXPECT_TRUE(mentions("nest too deeply"));
    EXPECT_EQ(t.Scene().ObjectCount(), 0u) << "validation leaves nothing in the scene";
}

// Templates written by the test into a resource root of their own.
struct HostileTemplates : TemplateRuntime {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path const folder { std::filesystem::temp_directory_path() / ("cinestory-templates-" + std::to_string(::getpid())) };
    // The folder is created before it becomes a resource root. A file written as "Kinds" is then
    // loaded as "Hostile/Kinds".
    HostileTemplates()
    {
        std::filesystem::create_directories(folder / "Hostile");
        Runtime().GetResources().AddRoot(folder);
    }
    // Runs before the base destructors, so the files are removed while the runtime still exists.
    ~HostileTemplates() { std::filesystem::remove_all(folder); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a loader opens it.
    void Write(std::string const& name, std::string const& json) { std::ofstream(folder / "Hostile" / (name + ".json")) << json; }
    bool Mentions(std::vector<std::string> const& errors, std::string const& text)
    {
        return std::any_of(errors.begin(), errors.end(), [&](auto const& e) { return e.find(text) != std::string::npos; });
    }
};

TEST(Template, FieldsOfTheWrongKindAreReportedAndSkipped)
{
    HostileTemplates t;
    // Four of the five component entries are wrong in different ways: a number as type, a list as
    // type, a bare text, and an object without a type. The fifth is good, and the child has an
    // object for a name.
    t.Write("Kinds", R"({ "name": 7, "components": [ { "type": 12 }, { "type": ["FieldProbe"] }, "FieldProbe", {},
        { "type": "FieldProbe", "m_Count": 4 } ], "children": [ { "name": { "x": 1 } } ] })");
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Kinds");
    EXPECT_TRUE(t.Mentions(errors, "'name' must be a text"));
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](auto const& e) { return e.find("'type' text") != std::string::npos; }), 4);

    // The same template still builds: the root gets the name "Object" in place of the number, the
    // one good component is added with its field, and the badly named child is kept.
    auto* root = t.Runtime().GetResources().Instantiate("Hostile/Kinds");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Object");
    ASSERT_NE(root->GetComponent<FieldProbe>(), nullptr);
    EXPECT_EQ(root->GetComponent<FieldProbe>()->m_Count, 4);
    EXPECT_EQ(root->GetTransform().ChildCount(), 1);
}

TEST(Template, ChildrenNestOnlySoDeep)
{
    HostileTemplates t;
    // Objects nested this many levels below the root.
    auto const nested = [](int depth) {
        // Opens as many lists as it closes around one empty object: a depth of 2 gives
        // {"children":[{"children":[{}]}]}.
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += R"({"children":[)";
        text += "{}";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return text;
    };
    // Deep enough that reading it must end at a limit and come back as an error, not recurse down
    // to the bottom.
    t.Write("Deep", nested(15000));
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Deep");
    EXPECT_TRUE(t.Mentions(errors, "objects nest too deeply"));
    EXPECT_EQ(t.Scene().ObjectCount(), 0u);

    // A tree of honest depth is built whole.
    t.Write("Fine", nested(20));
    EXPECT_TRUE(engine::TemplateLoader(t.Runtime()).Validate("Hostile/Fine").empty());
}

TEST(Template, FillIsShortForTheRectThatFillsItsParent)
{
    // The long spellings the templates used before the short form; each must build the same rect.
    HostileTemplates t;
    // The root has its pivot in a corner and a position off the centre, so a child computed
    // wrongly from its parent shows in the world corners. NoPosition leaves out the position and
    // Anchors the pivot as well, so these only match if the defaults are zero and the middle.
    t.Write("Fill", R"({ "name": "Root", "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
        "pivot": [0, 1], "anchoredPosition": [30, -20], "sizeDelta": [600, 400] }, "children": [
        { "name": "Short", "rect": "fill" },
        { "name": "Full", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0] } },
        { "name": "NoPosition", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0] } },
        { "name": "Anchors", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ] })");
    ASSERT_TRUE(engine::TemplateLoader(t.Runtime()).Validate("Hostile/Fill").empty());
    auto* root = t.Runtime().GetResources().Instantiate("Hostile/Fill");
    ASSERT_NE(root, nullptr);
    t.Step();
    auto const& children = root->GetTransform();
    ASSERT_EQ(children.ChildCount(), 4);
    auto const* shortForm = children.GetChild(0)->GetSceneObject().GetRectTransform();
    ASSERT_NE(shortForm, nullptr);
    EXPECT_EQ(shortForm->AnchorMin(), (engine::Vec2 { 0, 0 }));
    EXPECT_EQ(shortForm->AnchorMax(), (engine::Vec2 { 1, 1 }));
    EXPECT_EQ(shortForm->SizeDelta(), (engine::Vec2 { 0, 0 }));
    // Starts at 1, because child 0 is the short form the others are compared with.
    for (int i = 1; i < 4; ++i) {
        auto const* longForm = children.GetChild(i)->GetSceneObject().GetRectTransform();
        ASSERT_NE(longForm, nullptr);
        SCOPED_TRACE(children.GetChild(i)->GetSceneObject().Name());
        EXPECT_EQ(longForm->AnchorMin(), shortForm->AnchorMin());
        EXPECT_EQ(longForm->AnchorMax(), shortForm->AnchorMax());
        EXPECT_EQ(longForm->Pivot(), shortForm->Pivot());
        EXPECT_EQ(longForm->AnchoredPosition(), shortForm->AnchoredPosition());
        EXPECT_EQ(longForm->SizeDelta(), shortForm->SizeDelta());
        // Compared without tolerance: equal settings under the same parent must give the very same
        // numbers.
        EXPECT_EQ(longForm->GetWorldCorners(), shortForm->GetWorldCorners());
    }
}

TEST(Template, RectAndTransformKeysAreCheckedOneByOne)
{
    HostileTemplates t;
    // Good and bad keys stand side by side: A has a valid size next to an unknown key and a pivot
    // of the wrong kind, and B has a valid position next to an unknown key.
    t.Write("Keys", R"({ "rect": "stretch", "children": [
        { "name": "A", "rect": { "sizeDelta": [40, 50], "spin": 1, "pivot": "middle" } },
        { "name": "B", "transform": { "position": [1, 2, 3], "wobble": 0 } } ] })");
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Keys");
    EXPECT_TRUE(t.Mentions(errors, "'rect' must be an object or \"fill\""));
    EXPECT_TRUE(t.Mentions(errors, "unknown rect property"));
    EXPECT_TRUE(t.Mentions(errors, ".rect.pivot"));
    EXPECT_TRUE(t.Mentions(errors, "unknown transform property"));

    auto* root = t.Runtime().GetResources().Instantiate("Hostile/Keys");
    ASSERT_NE(root, nullptr);
    auto const* a = root->GetTransform().GetChild(0)->GetSceneObject().GetRectTransform();
    ASSERT_NE(a, nullptr);
    // The size is applied although two of its neighbours were refused. The refused pivot stays at
    // the default middle.
    EXPECT_EQ(a->SizeDelta(), (engine::Vec2 { 40, 50 }));
    EXPECT_EQ(a->Pivot(), (engine::Vec2 { 0.5f, 0.5f }));
    EXPECT_EQ(root->GetTransform().GetChild(1)->LocalPosition(), (engine::Vec3 { 1, 2, 3 }));
}

// A shared button as the screens embed it: a sliced image, a click binding, a label, a nested icon template.
struct SharedWidgets : HostileTemplates {
    // The templates name each other by path: Widget embeds Icon, and Variant embeds Widget. They
    // are only written here, so the order does not matter as long as the files exist before the
    // first load.
    SharedWidgets()
    {
        Write("Icon", R"({ "name": "Icon", "rect": { "sizeDelta": [20, 20] }, "components": [ { "type": "Image", "color": "#FFFFFF" } ] })");
        // The binding's empty target is the widget's own root, which carries a FieldProbe for it
        // to reach. A click therefore counts on the button itself until an override replaces the
        // binding.
        Write("Widget", R"({ "name": "Widget", "rect": { "sizeDelta": [300, 100] },
            "components": [ { "type": "Image", "sprite": "Atlases/Gallery/GalleryAtlas#Panel", "imageType": "Sliced" },
                { "type": "Button", "onClick": [ { "target": "", "component": "FieldProbe", "method": "Bump" } ] },
                { "type": "FieldProbe", "m_Title": "widget", "m_Close": "Label" } ],
            "children": [ { "name": "Label", "rect": "fill", "components": [ { "type": "Label", "text": "", "fontSize": 36 } ] },
                { "template": "Hostile/Icon" } ] })");
        // A variant: a template whose root embeds another and changes it.
        Write("Variant", R"({ "template": "Hostile/Widget", "name": "Variant",
            "overrides": { "Label": { "Label": { "text": "variant", "fontSize": 20 } } } })");
    }

    // A screen with a probe of its own at its root and the embedding node under it.
    void WriteScreen(std::string const& embedding)
    {
        Write("Screen", R"({ "name": "Screen", "rect": { "sizeDelta": [1920, 1080] }, "components": [ { "type": "FieldProbe" } ],
            "children": [ )" + embedding + " ] }");
    }
};

TEST(TemplateOverrides, ChangeTheEmbeddedTemplatesFields)
{
    struct Case {
        char const* name;
        char const* embedding;
        // A fatal check inside such a function leaves only the function, and the loop goes on to
        // the next case.
        std::function<void(SharedWidgets&, engine::SceneObject& screen, engine::SceneObject& button)> check;
    };
    // Follows the result of Find without a check, so it suits only buttons that have a child
    // called Label.
    auto label = [](engine::SceneObject& button) { return button.GetTransform().Find("Label")->GetSceneObject().GetComponent<engine::Label>(); };
    Case const cases[] = {
        { "label text", R"({ "template": "Hostile/Widget", "name": "Story", "overrides": { "Label": { "Label": { "text": "Chapters" } } } })",
            [&](SharedWidgets&, engine::SceneObject&, engine::SceneObject& button) {
                EXPECT_EQ(button.Name(), "Story");
                EXPECT_EQ(label(button)->Text(), "Chapters");
                // The template sets 36 and the override names only the text.
                EXPECT_FLOAT_EQ(label(button)->FontSize(), 36) << "fields not overridden keep the template's values";
            } },
        { "sprite", R"({ "template": "Hostile/Widget", "overrides": { "": { "Image": { "sprite": "Atlases/Gallery/GalleryAtlas#Knob" } } } })",
            [](SharedWidgets& t, engine::SceneObject&, engine::SceneObject& button) {
                auto* image = button.GetComponent<engine::Image>();
                EXPECT_EQ(image->GetSprite(), t.Runtime().GetResources().LoadSprite("Atlases/Gallery/GalleryAtlas#Knob"));
                // The sprite changed while the image type, another field of the same component,
                // stays as the template has it.
                EXPECT_EQ(image->Type(), engine::Image::kTYPE::Sliced);
            } },
        { "click binding resolves in the embedding file",
            R"({ "template": "Hostile/Widget", "overrides": { "": { "Button": { "onClick": [ { "target": "", "component": "FieldProbe", "method": "Bump" } ] } } } })",
            [](SharedWidgets&, engine::SceneObject& screen, engine::SceneObject& button) {
                // The override writes the same binding as the template, word for word. What
                // differs is the file it stands in, so the empty target now means the screen's
                // root and the count goes up there.
                button.GetComponent<engine::Button>()->Press();
                EXPECT_EQ(screen.GetComponent<FieldProbe>()->presses, 1);
                EXPECT_EQ(button.GetComponent<FieldProbe>()->presses, 0) << "the template's own binding is replaced";
            } },
        { "rect of an inner object", R"({ "template": "Hostile/Widget", "overrides": { "Label": { "rect": { "sizeDelta": [-24, -8] } } } })",
            [&](SharedWidgets&, engine::SceneObject&, engine::SceneObject& button) {
                auto const* rect = button.GetTransform().Find("Label")->GetSceneObject().GetRectTransform();
                EXPECT_EQ(rect->SizeDelta(), (engine::Vec2 { -24, -8 }));
                // The anchors come from "fill" in the template; overriding the size alone must not
                // reset them.
                EXPECT_EQ(rect->AnchorMax(), (engine::Vec2 { 1, 1 }));
            } },
        { "inside a nested embed", R"({ "template": "Hostile/Widget", "overrides": { "Icon": { "Image": { "color": "#FF0000" } } } })",
            [](SharedWidgets&, engine::SceneObject&, engine::SceneObject& button) {
                // Icon is a template embedded in Widget, so the path in the screen reaches through
                // two levels of embedding. A colour of six digits gets an alpha of 1.
                auto const color = button.GetTransform().Find("Icon")->GetSceneObject().GetComponent<engine::Image>()->Color();
                EXPECT_EQ(color, (engine::Color { 1, 0, 0, 1 }));
            } },
        { "over a variant", R"({ "template": "Hostile/Variant", "overrides": { "Label": { "Label": { "text": "outer" } } } })",
            [&](SharedWidgets& t, engine::SceneObject&, engine::SceneObject& button) {
                EXPECT_EQ(button.Name(), "Variant");
                // Three layers meet here: Widget sets an empty text at 36, Variant changes both to
                // "variant" and 20, and the screen changes the text alone. The outermost one wins
                // field by field.
                EXPECT_EQ(label(button)->Text(), "outer");
                EXPECT_FLOAT_EQ(label(button)->FontSize(), 20) << "the variant's change stays";
                EXPECT_EQ(button.GetComponent<engine::Image>()->GetSprite(), t.Runtime().GetResources().LoadSprite("Atlases/Gallery/GalleryAtlas#Panel"));
            } },
        { "added components and children", R"({ "template": "Hostile/Widget",
              "addComponents": { "Label": [ { "type": "FieldProbe", "m_Title": "added", "m_Close": "Story/Label" } ] },
              "children": [ { "name": "Dot", "rect": { "sizeDelta": [8, 8] } } ], "name": "Story" })",
            [](SharedWidgets&, engine::SceneObject&, engine::SceneObject& button) {
                auto const& transform = button.GetTransform();
                // Label and Icon from the template, plus the added Dot.
                ASSERT_EQ(transform.ChildCount(), 3);
                EXPECT_EQ(transform.GetChild(2)->GetSceneObject().Name(), "Dot") << "added children come after the template's own";
                auto& labelObject = transform.GetChild(0)->GetSceneObject();
                auto const probes = labelObject.GetComponents<FieldProbe>();
                ASSERT_EQ(probes.size(), 1u);
                EXPECT_EQ(probes[0]->m_Title, "added");
                // The path starts with "Story", the name the embedding node gives the button, so
                // the rename must be in effect by the time references resolve.
                EXPECT_EQ(probes[0]->m_Close.Get(), &labelObject) << "paths written in the screen resolve from the screen's root";
                EXPECT_EQ(labelObject.Components().back().get(), probes[0]) << "added after the object's own components";
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case, so neither the scene nor the files of an earlier one can
        // affect it.
        SharedWidgets t;
        t.WriteScreen(c.embedding);
        auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Screen");
        EXPECT_TRUE(errors.empty()) << errors.front();
        auto* screen = t.Runtime().GetResources().Instantiate("Hostile/Screen");
        ASSERT_NE(screen, nullptr);
        // The checks below take child 0 as the button, so this has to stop the test if the embed
        // was not built.
        ASSERT_EQ(screen->GetTransform().ChildCount(), 1);
        c.check(t, *screen, screen->GetTransform().GetChild(0)->GetSceneObject());
    }
}

TEST(TemplateOverrides, UnknownPathsTypesAndFieldsAreRefusedByName)
{
    struct Case {
        char const* embedding;
        char const* expected;
    };
    // Each embedding holds one mistake, from a wrong path, type or field name to a wrong kind of
    // value and a reference that leads nowhere. The last uses "components" on an embedding node,
    // where additions go under "addComponents".
    Case const cases[] = {
        { R"({ "template": "Hostile/Widget", "overrides": { "Lable": { "Label": { "text": "x" } } } })", ".overrides[Lable]: no object 'Lable' in Hostile/Widget" },
        { R"({ "template": "Hostile/Widget", "overrides": { "Label": { "Labl": { "text": "x" } } } })", ".overrides[Label]: unknown component type 'Labl'" },
        { R"({ "template": "Hostile/Widget", "overrides": { "": { "Label": { "text": "x" } } } })", "the root of Hostile/Widget has no Label" },
        { R"({ "template": "Hostile/Widget", "overrides": { "Label": { "Label": { "txt": "x" } } } })", ".overrides[Label].Label: Label has no field 'txt'" },
        { R"({ "template": "Hostile/Widget", "overrides": { "Label": { "Label": { "fontSize": "big" } } } })", ".overrides[Label].Label.fontSize: expected a number" },
        { R"({ "template": "Hostile/Widget", "overrides": { "": { "Button": { "onClick": [ { "target": "Gone", "method": "Bump" } ] } } } })", "no object at 'Gone'" },
        { R"({ "template": "Hostile/Widget", "overrides": [ "Label" ] })", "'overrides' must be an object of paths inside Hostile/Widget" },
        { R"({ "template": "Hostile/Widget", "addComponents": { "Nope": [ { "type": "FieldProbe" } ] } })", ".addComponents[Nope]: no object 'Nope' in Hostile/Widget" },
        { R"({ "template": "Hostile/Widget", "components": [ { "type": "FieldProbe" } ] })", "not 'components'" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.embedding);
        SharedWidgets t;
        t.WriteScreen(c.embedding);
        auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Screen");
        // Exactly one, so a mistake must neither pass in silence nor set off further errors. The
        // message allows for an empty list, as the check also fails on zero.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no error") : errors.front());
        // The prefix gives the file and then the node, so an author is sent to the screen and not
        // to the shared widget.
        EXPECT_TRUE(errors.front().starts_with("Hostile/Screen > Screen > ")) << errors.front() << ": the error names the file the override is written in";
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
        // The rest of the screen is still built, with the template's own values where the override failed.
        auto* screen = t.Runtime().GetResources().Instantiate("Hostile/Screen");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetTransform().ChildCount(), 1);
    }
}

TEST(TemplateOverrides, AVariantThatEmbedsItselfStops)
{
    HostileTemplates t;
    // The root embeds the very file it stands in, so expanding it would never end without the
    // limit on nesting.
    t.Write("Loop", R"({ "template": "Hostile/Loop", "name": "Loop" })");
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Loop");
    EXPECT_TRUE(t.Mentions(errors, "nest too deeply"));
    // The attempt must also clear away the objects built before the limit was reached.
    EXPECT_EQ(t.Scene().ObjectCount(), 0u);
}

TEST(Template, MissingTemplateGivesNothing)
{
    TemplateRuntime t;
    // A missing template is no exception to the caller: the result is null and the reason goes to
    // the log.
    EXPECT_EQ(t.Runtime().GetResources().Instantiate("Fixtures/DoesNotExist"), nullptr);
    EXPECT_FALSE(t.Problems().empty());
}

TEST(Template, ResourcePathsStayInsideTheResourceFolder)
{
    // Refused are a step up at the start, an absolute path, a climb out from the middle, a
    // backslash and the empty path.
    for (char const* bad : { "../etc/passwd", "/etc/passwd", "Prefabs/../../secret", "a\\b", "" })
        EXPECT_FALSE(engine::Resources::IsSafePath(bad)) << bad;
    // The last one has two dots inside a name. Only a path part made of nothing but the two dots
    // climbs, so looking for ".." anywhere in the text would refuse too much.
    for (char const* good : { "Prefabs/UI/Title/UITitle", "Scripts/STRING_LOCAL", "a..b/c" })
        EXPECT_TRUE(engine::Resources::IsSafePath(good)) << good;
}

TEST(Template, RootCanvasCoversTheScreenThroughItsScaler)
{
    struct Case {
        engine::Vec2 screen;
        float match;
        float expectedScale;
    };
    // The expected scales fit a reference size of 1920 by 1080. With match 1 the height decides:
    // 720/1080 is 2/3, and 1080/1080 is 1 however wide the screen. With match 0 the width decides:
    // 2400/1920 is 1.25.
    for (Case const c : { Case { { 1920, 1080 }, 1, 1 }, Case { { 1280, 720 }, 1, 2.f / 3.f }, Case { { 2400, 1080 }, 1, 1 }, Case { { 2400, 1080 }, 0, 1.25f } }) {
        TestRuntime t;
        t.Platform().SetScreenSize(c.screen);
        auto& object = t.Scene().CreateObject("Canvas", nullptr, true);
        auto& scaler = object.AddComponent<engine::CanvasScaler>();
        scaler.SetMatchWidthOrHeight(c.match);
        auto& canvas = object.AddComponent<engine::Canvas>();
        // The screen size and the match value are set before this frame, and the scale is read
        // after it.
        t.Step();
        EXPECT_NEAR(canvas.ScaleFactor(), c.expectedScale, 1e-4);
        // Corner 0 lies at the origin and corner 2 is the one opposite. Whatever the scale, they
        // must span the real screen in pixels: at 1.25 a width of 1920 units covers 2400.
        auto const corners = object.GetRectTransform()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 0, 1e-2);
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2);
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2);
    }
}

}
