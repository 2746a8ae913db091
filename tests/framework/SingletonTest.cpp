/*
 * Checks the life of singletons: made on first use or found in the scene, destroyed at once on
 * disposal, and gone when their runtime ends. Each test holds its own TestRuntime, which has to
 * exist before any Instance() call. The yield cache and the debug assertion are covered at the
 * end.
 */
#include "tests/support/TestRuntime.h"

#include "framework/object/SingletonGameObject.h"
#include "framework/object/YieldManager.h"
#include "framework/object/SDebug.h"

#include <gtest/gtest.h>

namespace Varnock {
// Declared in Varnock and not in the unnamed namespace, because a test expects the object's name
// to be the qualified type name.
class ProbeManager : public SingletonGameObject<ProbeManager> {
public:
    int value { 0 };
};
}

namespace {

using testing_support::TestRuntime;

class PlainProbe : public Varnock::SingletonObject<PlainProbe> {
public:
    int value { 0 };
};

TEST(Singleton, CreatedOnFirstUseNamedAfterTheFullTypeName)
{
    TestRuntime t;
    // Asking HasInstance must not create anything; only Instance() does.
    EXPECT_FALSE(Varnock::ProbeManager::HasInstance());
    auto& first = Varnock::ProbeManager::Instance();
    EXPECT_EQ(first.GetSceneObject().Name(), "Varnock.ProbeManager");
    EXPECT_TRUE(first.GetSceneObject().IsPersistent());
    EXPECT_EQ(&Varnock::ProbeManager::Instance(), &first);
    // One root object: the second Instance() call reused the first.
    EXPECT_EQ(t.Scene().Roots().size(), 1u);
}

TEST(Singleton, AnInstancePlacedInTheSceneIsFoundNotDuplicated)
{
    TestRuntime t;
    auto& placed = t.Scene().CreateObject("Managers").AddComponent<Varnock::ProbeManager>();
    EXPECT_EQ(&Varnock::ProbeManager::Instance(), &placed);
    EXPECT_FALSE(placed.GetSceneObject().IsPersistent()) << "a found instance is not marked";
    EXPECT_EQ(t.Scene().Roots().size(), 1u);
}

TEST(Singleton, DisposeDestroysAtOnceAndTheNextUseMakesANewOne)
{
    TestRuntime t;
    auto& first = Varnock::ProbeManager::Instance();
    first.value = 7;
    // A Ref turns false when its object is destroyed, which a plain pointer could not tell.
    engine::Ref<engine::SceneObject> oldObject(&first.GetSceneObject());
    first.DisposeObject();
    EXPECT_FALSE(oldObject) << "gone in the same frame";
    auto& second = Varnock::ProbeManager::Instance();
    // The fresh value tells the new instance from the old, which held 7. Addresses would prove
    // nothing, as memory can be reused, and first dangles after the disposal.
    EXPECT_EQ(second.value, 0);
    EXPECT_EQ(t.Scene().Roots().size(), 1u);
}

TEST(Singleton, EachRunHasItsOwnManagers)
{
    {
        // The inner scope ends this runtime before the next one is built, so the second run begins
        // with nothing left over.
        TestRuntime t;
        Varnock::ProbeManager::Instance().value = 5;
        PlainProbe::Instance().value = 5;
    }
    TestRuntime t;
    EXPECT_EQ(Varnock::ProbeManager::Instance().value, 0);
    EXPECT_EQ(PlainProbe::Instance().value, 0);
    EXPECT_EQ(&PlainProbe::Instance(), &PlainProbe::Instance());
}

TEST(YieldManager, OneInstructionPerExactDuration)
{
    TestRuntime t;
    auto& yields = Varnock::YieldManager::Instance();
    EXPECT_EQ(&yields.GetYield(0.5f), &yields.GetYield(0.5f));
    // Durations are matched exactly and not rounded to a near neighbour.
    EXPECT_NE(&yields.GetYield(0.5f), &yields.GetYield(0.50001f));
    EXPECT_FLOAT_EQ(yields.GetYield(0.8f).seconds, 0.8f);
}

TEST(SDebug, AssertThrowsOnlyOnFalse)
{
    EXPECT_NO_THROW(Varnock::SDebug::Assert("fine", true));
    EXPECT_THROW(Varnock::SDebug::Assert("broken", false), std::logic_error);
}

}
