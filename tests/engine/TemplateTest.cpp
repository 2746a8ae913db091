#include "tests/support/TestRuntime.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using testing_support::TestRuntime;

// A component with one field of every kind templates can set, and a record of when it woke.
class FieldProbe : public engine::Component {
public:
    int m_Count { 0 };
    float m_Speed { 0 };
    std::string m_Title;
    bool m_Visible { true };
    engine::Vec2 m_Offset {};
    engine::Color m_Tint {};
    engine::CanvasScaler::kSCALE_MODE m_Mode { engine::CanvasScaler::kSCALE_MODE::ConstantPixelSize };
    std::vector<int> m_Orders;
    engine::Ref<engine::SceneObject> m_Self;
    engine::Ref<engine::SceneObject> m_Close;
    engine::Ref<FieldProbe> m_CloseProbe;
    bool closeResolvedAtAwake { false };

    void Awake() override { closeResolvedAtAwake = m_Close.IsAlive(); }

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
    }
};

struct TemplateRuntime : TestRuntime {
    TemplateRuntime() { Runtime().Registry().Register<FieldProbe>("FieldProbe"); }
};

TEST(Template, InstantiatesTreeFieldsAndReferences)
{
    TemplateRuntime t;
    auto* panel = t.Runtime().GetResources().Instantiate("Fixtures/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(t.Problems().empty()) << t.Problems().front();

    auto* probe = panel->GetComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Count, 3);
    EXPECT_FLOAT_EQ(probe->m_Speed, 0.25f);
    EXPECT_EQ(probe->m_Title, "Hello");
    EXPECT_FALSE(probe->m_Visible);
    EXPECT_EQ(probe->m_Offset, (engine::Vec2 { 10, -20 }));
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
    EXPECT_EQ(buttonProbe->m_Close->Name(), "Label");
    EXPECT_EQ(panel->Layer(), 5);
    EXPECT_EQ(close->GetRectTransform()->SizeDelta(), (engine::Vec2 { 80, 80 }));
}

TEST(Template, ReportsEveryProblemInsteadOfSilentlyDroppingIt)
{
    TemplateRuntime t;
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
    std::filesystem::path const folder { std::filesystem::temp_directory_path() / ("cinestory-templates-" + std::to_string(::getpid())) };
    HostileTemplates()
    {
        std::filesystem::create_directories(folder / "Hostile");
        Runtime().GetResources().AddRoot(folder);
    }
    ~HostileTemplates() { std::filesystem::remove_all(folder); }
    void Write(std::string const& name, std::string const& json) { std::ofstream(folder / "Hostile" / (name + ".json")) << json; }
    bool Mentions(std::vector<std::string> const& errors, std::string const& text)
    {
        return std::any_of(errors.begin(), errors.end(), [&](auto const& e) { return e.find(text) != std::string::npos; });
    }
};

TEST(Template, FieldsOfTheWrongKindAreReportedAndSkipped)
{
    HostileTemplates t;
    t.Write("Kinds", R"({ "name": 7, "components": [ { "type": 12 }, { "type": ["FieldProbe"] }, "FieldProbe", {},
        { "type": "FieldProbe", "m_Count": 4 } ], "children": [ { "name": { "x": 1 } } ] })");
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Hostile/Kinds");
    EXPECT_TRUE(t.Mentions(errors, "'name' must be a text"));
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](auto const& e) { return e.find("'type' text") != std::string::npos; }), 4);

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
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += R"({"children":[)";
        text += "{}";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return text;
    };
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
    for (int i = 1; i < 4; ++i) {
        auto const* longForm = children.GetChild(i)->GetSceneObject().GetRectTransform();
        ASSERT_NE(longForm, nullptr);
        SCOPED_TRACE(children.GetChild(i)->GetSceneObject().Name());
        EXPECT_EQ(longForm->AnchorMin(), shortForm->AnchorMin());
        EXPECT_EQ(longForm->AnchorMax(), shortForm->AnchorMax());
        EXPECT_EQ(longForm->Pivot(), shortForm->Pivot());
        EXPECT_EQ(longForm->AnchoredPosition(), shortForm->AnchoredPosition());
        EXPECT_EQ(longForm->SizeDelta(), shortForm->SizeDelta());
        EXPECT_EQ(longForm->GetWorldCorners(), shortForm->GetWorldCorners());
    }
}

TEST(Template, RectAndTransformKeysAreCheckedOneByOne)
{
    HostileTemplates t;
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
    EXPECT_EQ(a->SizeDelta(), (engine::Vec2 { 40, 50 }));
    EXPECT_EQ(a->Pivot(), (engine::Vec2 { 0.5f, 0.5f }));
    EXPECT_EQ(root->GetTransform().GetChild(1)->LocalPosition(), (engine::Vec3 { 1, 2, 3 }));
}

TEST(Template, MissingTemplateGivesNothing)
{
    TemplateRuntime t;
    EXPECT_EQ(t.Runtime().GetResources().Instantiate("Fixtures/DoesNotExist"), nullptr);
    EXPECT_FALSE(t.Problems().empty());
}

TEST(Template, ResourcePathsStayInsideTheResourceFolder)
{
    for (char const* bad : { "../etc/passwd", "/etc/passwd", "Prefabs/../../secret", "a\\b", "" })
        EXPECT_FALSE(engine::Resources::IsSafePath(bad)) << bad;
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
    for (Case const c : { Case { { 1920, 1080 }, 1, 1 }, Case { { 1280, 720 }, 1, 2.f / 3.f }, Case { { 2400, 1080 }, 1, 1 }, Case { { 2400, 1080 }, 0, 1.25f } }) {
        TestRuntime t;
        t.Platform().SetScreenSize(c.screen);
        auto& object = t.Scene().CreateObject("Canvas", nullptr, true);
        auto& scaler = object.AddComponent<engine::CanvasScaler>();
        scaler.SetMatchWidthOrHeight(c.match);
        auto& canvas = object.AddComponent<engine::Canvas>();
        t.Step();
        EXPECT_NEAR(canvas.ScaleFactor(), c.expectedScale, 1e-4);
        auto const corners = object.GetRectTransform()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 0, 1e-2);
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2);
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2);
    }
}

}
