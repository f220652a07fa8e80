/*
 * Checks two StatementHooks predicates against expected answers spelled out in the tests. One
 * sweeps attribute numbers and compares each answer with a list of six; the other runs pairs of C
 * type and SQL type, wrapped as metadata objects by the conversion fixture, through
 * ShouldKivHandlePushedParamsFor.
 */
#include "ODBC/Statement/StatementHooks.h"

#include "Support/TypedDataWrapper/ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Talvo::ODBC;
using namespace ConvTest;

namespace
{
    TEST(StatementHooksTest, CursorAttributes)
    {
        // The range covers all six attributes, including the two negative ones,
        // SQL_ATTR_CURSOR_SCROLLABLE (-1) and SQL_ATTR_CURSOR_SENSITIVITY (-2), so their
        // neighbours are tested too.
        for (int attribute = -5; attribute <= 40; ++attribute)
        {
            const bool expected = (SQL_ATTR_CURSOR_SENSITIVITY == attribute) || (SQL_ATTR_CURSOR_SCROLLABLE == attribute) ||
                                  (SQL_ATTR_CURSOR_TYPE == attribute) || (SQL_ATTR_CONCURRENCY == attribute) ||
                                  (SQL_ATTR_SIMULATE_CURSOR == attribute) || (SQL_ATTR_USE_BOOKMARKS == attribute);
            EXPECT_EQ(expected, StatementHooks::IsSpecialAttrToSetOnStmt(attribute)) << attribute;
        }
        EXPECT_FALSE(StatementHooks::IsSpecialAttrToSetOnStmt(SQL_ATTR_APP_ROW_DESC));
        // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
        EXPECT_FALSE(StatementHooks::IsSpecialAttrToSetOnStmt(-2147483647 - 1));
    }

    class PushedParamsFixture : public ConversionFixture, public ::testing::Test
    {
    };

    TEST_F(PushedParamsFixture, WhoGathersDataAtExecutionPieces)
    {
        struct Case
        {
            talvo_int16 CType;
            talvo_int16 SqlType;
            bool ThisLayer;
        };
        // False where both sides are character or binary; one numeric side is enough for true.
        // SQL_C_DEFAULT follows the SQL type: false with SQL_WVARCHAR, true with SQL_INTEGER.
        const Case cases[] = {
            {SQL_C_CHAR, SQL_VARCHAR, false},
            {SQL_C_BINARY, SQL_LONGVARBINARY, false},
            {SQL_C_WCHAR, SQL_BINARY, false},
            {SQL_C_DEFAULT, SQL_WVARCHAR, false},
            {SQL_C_CHAR, SQL_INTEGER, true},
            {SQL_C_SLONG, SQL_VARCHAR, true},
            {SQL_C_DEFAULT, SQL_INTEGER, true},
            {SQL_C_DOUBLE, SQL_DOUBLE, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.CType << " -> " << c.SqlType);
            AutoPtr<SqlTypeMetadata> sqlType = SqlType(c.SqlType);
            AutoPtr<SqlCTypeMetadata> cType = CType(c.CType);
            EXPECT_EQ(c.ThisLayer, StatementHooks::ShouldKivHandlePushedParamsFor(*sqlType, *cType));
        }
    }
}
