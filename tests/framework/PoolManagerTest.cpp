/*
 * These tests check how PoolManager makes, lends, takes back and destroys copies of a component,
 * with one pool for each component type. The fixture offers a canvas as parent and a template
 * function that counts how many objects were really made, so a test can tell a reused copy from a
 * new one. A copy goes from the pool's cache transform to the caller's parent with Pop and back
 * again with Push. Create has to come before both, since a type without a pool is turned away.
 */
#include "tests/support/TestRuntime.h"

#include "framework/objectpool/PoolManager.h"

#include "game/constants/SharedEnums.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

using Varnock::PoolManager;
using testing_support::TestRuntime;

struct PooledSlot : Varnock::SBehaviour {
    void DisposeObject() override { }
};

// A second type is needed because pools are told apart by type: having one for PooledSlot must not
// make OtherSlot known.
struct OtherSlot : Varnock::SBehaviour {
    void DisposeObject() override { }
};

class PoolManagerTest : public testing::Test {
protected:
    PoolManagerTest()
    {
        t.Runtime().Registry().Register<PooledSlot>("PooledSlot");
        // The tag lets the manager find this canvas as its default parent when a test calls
        // Initialization with kTAG::UICanvas.
        auto& canvas = t.Scene().CreateObject("Canvas", nullptr, true);
        canvas.SetTag("UICanvas");
        m_Canvas = &canvas;
    }

    // A template at hand: a fresh object with a slot, made under the pool's parent.
    static Varnock::PoolTemplate SlotTemplate(int& made)
    {
        // The counter is captured by reference, so made must outlive the pool that keeps this
        // function. The returned object belongs to the scene.
        return [&made](engine::Transform& parent) {
            ++made;
            auto& object = parent.GetSceneObject().GetScene().CreateObject("Slot" + std::to_string(made), &parent, true);
            object.AddComponent<PooledSlot>();
            return &object;
        };
    }

    TestRuntime t;
    engine::SceneObject* m_Canvas { nullptr };
    int made { 0 };
};

TEST_F(PoolManagerTest, CreateFillsOnceAndKeepsTheFirstPool)
{
    auto& pool = PoolManager::Instance();
    pool.Create<PooledSlot>(SlotTemplate(made), 3);
    // The second Create for the same type is ignored, count included: made stays at 3 and does not
    // become 10 or 13.
    pool.Create<PooledSlot>(SlotTemplate(made), 10);
    EXPECT_TRUE(pool.HasKey<PooledSlot>());
    EXPECT_FALSE(pool.HasKey<OtherSlot>());
    EXPECT_EQ(pool.IdleCount<PooledSlot>(), 3u);
    EXPECT_EQ(made, 3);
}

TEST_F(PoolManagerTest, DryPoolGrowsByOneAndPushedCopiesReturn)
{
    auto& pool = PoolManager::Instance();
    pool.Create<PooledSlot>(SlotTemplate(made), 1);
    auto* parent = &m_Canvas->GetTransform();
    PooledSlot* first = pool.Pop<PooledSlot>(parent);
    // The single idle copy is already out, so this Pop makes one more through the template, and
    // made goes from 1 to 2.
    PooledSlot* second = pool.Pop<PooledSlot>(parent);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(first->GetSceneObject().ActiveSelf()); // still hidden: the caller shows it
    EXPECT_EQ(first->GetTransform().Parent(), parent);
    pool.Push<PooledSlot>(first, second);
    EXPECT_EQ(pool.IdleCount<PooledSlot>(), 2u);
    EXPECT_EQ(first->GetTransform().Parent(), &pool.CacheTransform());
    // First in, first out.
    EXPECT_EQ(pool.Pop<PooledSlot>(parent), first);
}

TEST_F(PoolManagerTest, PushingAnIdleCopyAgainIsIgnored)
{
    auto& pool = PoolManager::Instance();
    pool.Create<PooledSlot>(SlotTemplate(made), 1);
    PooledSlot* slot = pool.Pop<PooledSlot>(&m_Canvas->GetTransform());
    pool.Push<PooledSlot>(slot);
    // If the copy were queued twice, the two calls to Pop below would hand the same object to two
    // users.
    pool.Push<PooledSlot>(slot);
    EXPECT_EQ(pool.IdleCount<PooledSlot>(), 1u);
    PooledSlot* a = pool.Pop<PooledSlot>(&m_Canvas->GetTransform());
    PooledSlot* b = pool.Pop<PooledSlot>(&m_Canvas->GetTransform());
    EXPECT_NE(a, b);
}

TEST_F(PoolManagerTest, PopResetsTheLocalTransform)
{
    auto& pool = PoolManager::Instance();
    pool.Create<PooledSlot>(SlotTemplate(made), 1);
    PooledSlot* slot = pool.Pop<PooledSlot>(&m_Canvas->GetTransform());
    // Position, scale and rotation are all moved off their defaults, so that each reset can be
    // seen.
    slot->GetTransform().SetLocalPosition({ 30, 40, 0 });
    slot->GetTransform().SetLocalScale({ 2, 2, 2 });
    slot->GetTransform().SetLocalRotation(45);
    pool.Push<PooledSlot>(slot);
    PooledSlot* again = pool.Pop<PooledSlot>(&m_Canvas->GetTransform());
    // The check must stop here if another copy came back: a new one would have a default transform
    // anyway and prove nothing.
    ASSERT_EQ(again, slot);
    EXPECT_EQ(again->GetTransform().LocalPosition(), (engine::Vec3 { 0, 0, 0 }));
    EXPECT_EQ(again->GetTransform().LocalScale(), (engine::Vec3 { 1, 1, 1 }));
    EXPECT_FLOAT_EQ(again->GetTransform().LocalRotation(), 0);
}

TEST_F(PoolManagerTest, TypesWithoutAPoolGiveNothingAndKeepTheirObjects)
{
    auto& pool = PoolManager::Instance();
    EXPECT_EQ(pool.Pop<OtherSlot>(&m_Canvas->GetTransform()), nullptr);
    auto& loose = t.Scene().CreateObject("Loose", &m_Canvas->GetTransform(), true);
    auto& other = loose.AddComponent<OtherSlot>();
    // A Push without a pool leaves the object alone: it is not hidden, moved or destroyed, and
    // stays with the caller.
    pool.Push<OtherSlot>(&other);
    EXPECT_TRUE(loose.ActiveSelf());
    EXPECT_EQ(loose.GetTransform().Parent(), &m_Canvas->GetTransform());
}

TEST_F(PoolManagerTest, ClearDestroysIdleCopiesOnly)
{
    auto& pool = PoolManager::Instance();
    pool.Create<PooledSlot>(SlotTemplate(made), 2);
    PooledSlot* out = pool.Pop<PooledSlot>(&m_Canvas->GetTransform());
    // The Ref shows whether the object still exists after Clear without touching it through the
    // raw pointer.
    engine::Ref<PooledSlot> handedOut(out);
    pool.Clear();
    EXPECT_FALSE(pool.HasKey<PooledSlot>());
    EXPECT_TRUE(handedOut);
    // Clear removed the pool itself, so this Push is ignored and the copy stays on the canvas. The
    // cache has no children because the other, idle copy was destroyed.
    pool.Push<PooledSlot>(out);
    EXPECT_EQ(out->GetTransform().Parent(), &m_Canvas->GetTransform());
    EXPECT_EQ(pool.CacheTransform().ChildCount(), 0);
    // A count of zero makes a pool with nothing in it. It then accepts the old copy, so a pool
    // goes by type and not by which pool made the object.
    pool.Create<PooledSlot>(SlotTemplate(made), 0);
    pool.Push<PooledSlot>(out);
    EXPECT_EQ(pool.IdleCount<PooledSlot>(), 1u);
}

TEST_F(PoolManagerTest, PathPoolsLoadTheTemplateAndDryMissingOnesGiveNothing)
{
    auto& pool = PoolManager::Instance();
    pool.Initialization(kTAG::UICanvas);
    pool.Create<PooledSlot>(std::string("Fixtures/PooledSlot"), 1);
    EXPECT_EQ(pool.IdleCount<PooledSlot>(), 1u);
    PooledSlot* slot = pool.Pop<PooledSlot>();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetTransform().Parent(), &m_Canvas->GetTransform()); // the default parent
    // The one idle copy is already lent, so this Pop has to build another from the path.
    EXPECT_NE(pool.Pop<PooledSlot>(), nullptr);

    pool.Create<OtherSlot>(std::string("Fixtures/NoSuchTemplate"), 2);
    // A missing template gives a null pointer, both when filling and when the pool tries to grow,
    // so callers of Pop have to check for it.
    EXPECT_EQ(pool.Pop<OtherSlot>(&m_Canvas->GetTransform()), nullptr);
}

TEST_F(PoolManagerTest, DisposeClearsAndForgetsTheManager)
{
    auto& pool = PoolManager::Instance();
    pool.Create<PooledSlot>(SlotTemplate(made), 2);
    pool.DisposeObject();
    EXPECT_FALSE(PoolManager::HasInstance());
    // After the dispose, pool refers to the old manager and is no longer used. Instance() makes a
    // new one, which knows none of the earlier pools.
    EXPECT_FALSE(PoolManager::Instance().HasKey<PooledSlot>());
}

}
