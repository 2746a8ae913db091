/*
 * Checks the lookup between enumeration values and their names, and the EnumValue wrapper that
 * converts between enumerations through those names. Each fixture enumeration has an EnumNameTable
 * overload beside it in its own namespace, where argument-dependent lookup finds it; the unnamed
 * parameter serves just to select the overload.
 */
#include "engine/core/EnumValue.h"

#include <gtest/gtest.h>

namespace fixture {

enum class kNOTIFY { Show = 0, Hide = 1, UpdateMap = 2 };
constexpr auto EnumNameTable(kNOTIFY)
{
    using E = kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::Show, "Show" }, { E::Hide, "Hide" }, { E::UpdateMap, "UpdateMap" } });
}

// UpdateMap is 7 here and 1 in kNOTIFY, so a conversion by number instead of by name would be
// noticed.
enum class kOTHER { UpdateMap = 7, Refresh = 8 };
constexpr auto EnumNameTable(kOTHER)
{
    using E = kOTHER;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateMap, "UpdateMap" }, { E::Refresh, "Refresh" } });
}

}

namespace {

using fixture::kNOTIFY;
using fixture::kOTHER;

TEST(EnumNames, NamesAndValuesRoundTrip)
{
    EXPECT_EQ(engine::EnumName(kNOTIFY::Hide), "Hide");
    EXPECT_EQ(engine::EnumParse<kNOTIFY>("UpdateMap"), kNOTIFY::UpdateMap);
    EXPECT_FALSE(engine::EnumParse<kNOTIFY>("Refresh").has_value());
    // A value without a table entry has an empty name, while EnumToString falls back to its
    // number.
    EXPECT_EQ(engine::EnumName(static_cast<kNOTIFY>(42)), "");
    EXPECT_EQ(engine::EnumToString(static_cast<kNOTIFY>(42)), "42");
    EXPECT_TRUE(engine::EnumIsDefined(kNOTIFY::Show));
    EXPECT_FALSE(engine::EnumIsDefined(static_cast<kNOTIFY>(3)));
    EXPECT_EQ(engine::EnumMembers<kOTHER>().size(), 2u);
}

TEST(EnumValue, ConvertsBetweenEnumerationsByMemberName)
{
    engine::EnumValue const notice = kOTHER::UpdateMap;
    EXPECT_TRUE(notice.Is<kOTHER>());
    EXPECT_FALSE(notice.Is<kNOTIFY>());
    EXPECT_EQ(notice.As<kNOTIFY>(), kNOTIFY::UpdateMap) << "same name, different value";
    EXPECT_EQ(notice.Raw(), 7);

    engine::EnumValue const refresh = kOTHER::Refresh;
    EXPECT_FALSE(refresh.As<kNOTIFY>().has_value());
    // Conversion goes through the name even to the value's own type, so the unnamed 99 does not
    // convert.
    EXPECT_FALSE(engine::EnumValue(static_cast<kOTHER>(99)).As<kOTHER>().has_value());
    EXPECT_TRUE(engine::EnumValue().IsEmpty());
}

}
