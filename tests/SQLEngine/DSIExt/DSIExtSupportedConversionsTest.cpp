// The engine's conversion matrix against the families it is described by, and the hash
// aggregation rule.

#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"

#include "DSI/Client/MetadataSourceTestSupport.h"
#include "common/ErrorText.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <set>

namespace
{
using Talvo::SQLEngine::DSIExtSupportedConversions;

// The families do not overlap, which lets the matrix test count each type once as a source.
const std::set<int> CHARACTER = {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR};
const std::set<int> EXACT = {SQL_NUMERIC, SQL_DECIMAL};
const std::set<int> APPROXIMATE = {SQL_REAL, SQL_FLOAT, SQL_DOUBLE};
const std::set<int> INTEGER = {SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT};
const std::set<int> BINARY = {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY};
const std::set<int> YEAR_MONTH = {SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH};
// Kept apart from the year-month intervals because neither class is expected to convert to the
// other.
const std::set<int> DAY_TIME = {SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR, SQL_INTERVAL_MINUTE, SQL_INTERVAL_SECOND,
                                SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
                                SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND,
                                SQL_INTERVAL_MINUTE_TO_SECOND};
// Both the older and the newer ODBC code of each date and time type are listed, and both must
// behave alike.
const std::set<int> DATES = {SQL_DATE, SQL_TYPE_DATE};
const std::set<int> TIMES = {SQL_TIME, SQL_TYPE_TIME};
const std::set<int> TIMESTAMPS = {SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP};

// Builds the union of whole families and single types; a type named twice is kept once.
std::set<int> Join(std::initializer_list<std::set<int>> in_sets, std::initializer_list<int> in_types = {})
{
    std::set<int> all(in_types);
    for (const auto& set : in_sets)
    {
        all.insert(set.begin(), set.end());
    }
    return all;
}

// Takes the set by value, so the caller's set keeps its members. Removing a type that is not in it
// has no effect.
std::set<int> Without(std::set<int> in_set, std::initializer_list<int> in_types)
{
    for (int type : in_types)
    {
        in_set.erase(type);
    }
    return in_set;
}

class DSIExtSupportedConversionsTest : public ::testing::Test
{
protected:
    // The type utilities are process-wide, so they are installed once before the suite's first
    // test and stay until its teardown. A test that replaces them must put a plain instance back.
    static void SetUpTestSuite()
    {
        Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
    }

    static void TearDownTestSuite() { Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance(); }
};

TEST_F(DSIExtSupportedConversionsTest, EverySourceReachesTheTargetsOfItsFamily)
{
    // 39 types in all, so the loops below check 39 x 39 = 1521 pairs.
    const std::set<int> all = Join({CHARACTER, EXACT, APPROXIMATE, INTEGER, BINARY, YEAR_MONTH, DAY_TIME, DATES, TIMES,
                                    TIMESTAMPS},
                                   {SQL_BIT, SQL_GUID});
    // SQL_LONGVARBINARY is left out on purpose: dates, times, intervals and GUIDs reach the two
    // shorter binary types but not the long one.
    const std::set<int> charBinary = Join({CHARACTER}, {SQL_BINARY, SQL_VARBINARY});
    struct Family
    {
        const char* name;
        std::set<int> sources;
        // The complete list: any type of the matrix that is not named here must be refused.
        std::set<int> targets;
    };
    // Similar families differ in small ways. SQL_INTEGER converts to SQL_BIT and SQL_BINARY, for
    // instance, while SQL_DECIMAL converts to neither, and long character types lose all three
    // binary targets that the short ones have.
    const Family families[] = {
        {"short character", {SQL_CHAR, SQL_VARCHAR, SQL_WCHAR, SQL_WVARCHAR}, all},
        {"long character", {SQL_LONGVARCHAR, SQL_WLONGVARCHAR}, Without(all, {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY})},
        {"exact", EXACT, Join({CHARACTER, EXACT, APPROXIMATE, INTEGER, YEAR_MONTH, DAY_TIME})},
        {"integer and approximate", Join({INTEGER, APPROXIMATE}),
         Join({CHARACTER, EXACT, APPROXIMATE, INTEGER, YEAR_MONTH, DAY_TIME}, {SQL_BIT, SQL_BINARY, SQL_VARBINARY})},
        {"bit", {SQL_BIT}, Join({CHARACTER, EXACT, APPROXIMATE, INTEGER, BINARY}, {SQL_BIT})},
        {"binary", BINARY, Join({CHARACTER, BINARY})},
        {"date", DATES, Join({charBinary, DATES, TIMESTAMPS})},
        {"time", TIMES, Join({charBinary, TIMES, TIMESTAMPS})},
        {"timestamp", TIMESTAMPS, Join({charBinary, DATES, TIMES, TIMESTAMPS})},
        {"year-month", YEAR_MONTH, Join({charBinary, EXACT, INTEGER, YEAR_MONTH})},
        {"day-time", DAY_TIME, Join({charBinary, EXACT, INTEGER, DAY_TIME})},
        {"guid", {SQL_GUID}, Join({charBinary}, {SQL_GUID})},
    };
    const DSIExtSupportedConversions conversions;
    size_t sources = 0;
    for (const Family& family : families)
    {
        for (int source : family.sources)
        {
            ++sources;
            for (int target : all)
            {
                SCOPED_TRACE(std::string(family.name) + " " + std::to_string(source) + " -> " + std::to_string(target));
                // Equality of two booleans checks both directions: a listed target must be
                // accepted and an unlisted one refused.
                EXPECT_EQ(family.targets.count(target) == 1,
                          conversions.IsSupportedConversion(static_cast<talvo_int16>(source), static_cast<talvo_int16>(target)));
            }
        }
    }
    // A type added to the full set but to no family would otherwise go untested as a source; here
    // it leaves the count short.
    EXPECT_EQ(all.size(), sources);
}

TEST_F(DSIExtSupportedConversionsTest, TypesOutsideTheTableConvertOnlyToThemselves)
{
    const DSIExtSupportedConversions conversions;
    // Equal types are accepted even when the type is unknown, so this answer cannot depend on the
    // lookup that throws for -150 in the next check.
    EXPECT_TRUE(conversions.IsSupportedConversion(-150, -150));
    // Compares the first five fields of the error text, up to the source file name.
    EXPECT_EQ("HY004|4|InvalidSqlDataType|UNKNOWN|DSIExtSupportedConversions.cpp",
              TalvoTest::ErrorPrefix([&] { conversions.IsSupportedConversion(-150, SQL_CHAR); }, 5));
    // A known source with an unknown target fails on the target.
    EXPECT_EQ("HY004|4|InvalidSqlDataType|UNKNOWN|DSIExtSupportedConversions.cpp",
              TalvoTest::ErrorPrefix([&] { conversions.IsSupportedConversion(SQL_CHAR, -150); }, 5));
    // 0x20000 is 1 << 17, a single bit, so masks of several types can be combined without
    // clashing.
    EXPECT_EQ(0x20000u, DSIExtSupportedConversions::SqlTypeToBitMask(SQL_TYPE_TIMESTAMP));
}

TEST_F(DSIExtSupportedConversionsTest, HashAggregationRefusesFloatDoubleAndCustomTypes)
{
    // Treats -150 as a custom type and inherits everything else, so a changed answer for -150 can
    // come from this override alone.
    class CustomTypes : public Talvo::Support::SqlDataTypeUtilities
    {
    public:
        bool IsSupportedCustomType(talvo_int16 in_sqlType) const override { return -150 == in_sqlType; }
    };
    TalvoTest::PipelineTestConnection connection;
    // Built without a connection, so it relies on the process-wide utilities. With the plain ones
    // installed, -150 counts as an ordinary type and is accepted.
    const Talvo::SQLEngine::DSIExtSupportedSqlTypeForHashAggregation global;
    for (int type : {SQL_REAL, SQL_INTEGER, SQL_VARCHAR, SQL_DECIMAL, SQL_TYPE_TIMESTAMP, -150})
    {
        EXPECT_TRUE(global.IsSupportedForHashAggregation(static_cast<talvo_int16>(type))) << type;
    }
    EXPECT_FALSE(global.IsSupportedForHashAggregation(SQL_FLOAT));
    EXPECT_FALSE(global.IsSupportedForHashAggregation(SQL_DOUBLE));

    Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new CustomTypes());
    // The same object accepted -150 a moment ago. It must ask the singleton on each call rather
    // than keep the instance it saw when it was built.
    EXPECT_FALSE(global.IsSupportedForHashAggregation(-150));
    // With a connection, its utilities answer, not the process-wide ones.
    const Talvo::SQLEngine::DSIExtSupportedSqlTypeForHashAggregation ofConnection(&connection);
    // CustomTypes is still installed process-wide at this point, so acceptance shows that the
    // connection's utilities were asked.
    EXPECT_TRUE(ofConnection.IsSupportedForHashAggregation(-150));
    // The refusal of SQL_DOUBLE holds whichever utilities answer.
    EXPECT_FALSE(ofConnection.IsSupportedForHashAggregation(SQL_DOUBLE));
    // Puts plain utilities back so that later tests do not see -150 as custom. The checks above
    // are EXPECT, not ASSERT, so a mismatch does not skip this step.
    Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
}
}
