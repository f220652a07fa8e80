// The type identifier numbering is shared with the converter tables: check it row by row.

#include "Support/TypedDataWrapper/TDWType.h"
#include "Support/TypedDataWrapper/TDWTypeInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Talvo::Support;

namespace
{
// TDW_TYPE_INFO is indexed directly by type value, so row i has to describe type i. A row added or
// removed in the middle shifts the ones after it, and the traced index shows where that starts.
TEST(TDWTypeTest, EveryValueAppearsOnceInOrder)
{
    // This asserts instead of expecting because the loop below indexes the table up to this count.
    // Values run from 0 to 80.
    ASSERT_EQ(81, TDW_TYPE_COUNT);
    std::set<std::string> names;
    for (talvo_int32 i = 0; i < TDW_TYPE_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, TDW_TYPE_INFO[i].m_type);
        const std::string name = TDW_TYPE_INFO[i].m_name;
        // insert().second is false when the set already holds the name, which is how a copied row
        // is caught.
        EXPECT_TRUE(names.insert(name).second) << name << " appears twice";
        // C identifiers first, SQL identifiers from 39 on.
        EXPECT_EQ(0u, name.find((i < TDW_FIRST_SQL_TYPE) ? "TDW_C_" : "TDW_SQL_")) << name;
    }
}

TEST(TDWTypeTest, FixedNumbersAndCodes)
{
    struct Case
    {
        TDWType m_type;
        talvo_int32 m_value;
        const char* m_name;
        talvo_int16 m_odbcCode;
    };
    // ODBC codes do not identify a type by themselves: 103 belongs to both 21 and 65, and 0 is
    // shared by several types.
    const Case cases[] = {
        {TDW_C_CHAR, 0, "TDW_C_CHAR", 1},
        {TDW_C_TINYINT, 7, "TDW_C_TINYINT", -6},
        {TDW_C_LONG, 15, "TDW_C_LONG", 4},
        {TDW_C_INTERVAL_DAY, 21, "TDW_C_INTERVAL_DAY", 103},
        {TDW_C_INTERVAL_MONTH, 30, "TDW_C_INTERVAL_MONTH", 102},
        {TDW_C_INTERVAL_YEAR_TO_MONTH, 33, "TDW_C_INTERVAL_YEAR_TO_MONTH", 107},
        {TDW_C_DEFAULT, 35, "TDW_C_DEFAULT", 99},
        {TDW_C_XML, 36, "TDW_C_XML", 0},
        {TDW_C_NOTYPE, 38, "TDW_C_NOTYPE", 0},
        {TDW_SQL_CHAR, 39, "TDW_SQL_CHAR", 1},
        {TDW_SQL_UTINYINT, 52, "TDW_SQL_UTINYINT", -6},
        {TDW_SQL_UBIGINT, 58, "TDW_SQL_UBIGINT", -5},
        {TDW_SQL_FLOAT, 60, "TDW_SQL_FLOAT", 6},
        {TDW_SQL_TYPE_TIMESTAMP, 64, "TDW_SQL_TYPE_TIMESTAMP", 93},
        {TDW_SQL_INTERVAL_DAY, 65, "TDW_SQL_INTERVAL_DAY", 103},
        {TDW_SQL_INTERVAL_SECOND, 75, "TDW_SQL_INTERVAL_SECOND", 106},
        {TDW_SQL_GUID, 78, "TDW_SQL_GUID", -11},
        {TDW_SQL_NOTYPE, 79, "TDW_SQL_NOTYPE", 0},
        {TDW_SQL_CUSTOM, 80, "TDW_SQL_CUSTOM", 0},
    };
    // The row is looked up by the literal number, not by the enumerator, so renumbering the enum
    // and the table together still fails here.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_value, static_cast<talvo_int32>(c.m_type));
        EXPECT_STREQ(c.m_name, TDW_TYPE_INFO[c.m_value].m_name);
        EXPECT_EQ(c.m_odbcCode, TDW_TYPE_INFO[c.m_value].m_odbcCode);
    }
    EXPECT_EQ(0, TDW_BUFFER_OWNED);
    EXPECT_EQ(1, TDW_BUFFER_ATTACHED);
    EXPECT_EQ(4u, sizeof(TDWType));
    EXPECT_EQ(4u, sizeof(TDWBufferOwnership));
}
}
