// The statement kinds that fill the dynamic-function fields of the diagnostics header.

#include "DSI/Core/ExecutedSQLInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Talvo::DSI::ExecutedSQLInfo;

namespace
{
// Rows are looked up by constant and not by code, because codes repeat: UPDATE_WHERE and UPSERT
// both answer 82. The texts are what tells the kinds apart, so only they are checked for
// uniqueness.
TEST(ExecutedSQLInfoTest, ConstantsCarryTheDynamicFunctionCodesAndTexts)
{
    const struct
    {
        // A reference, so each row reads the constant itself and not a copy of it.
        const ExecutedSQLInfo& m_info;
        // Signed, because the two index statements carry -1 and -2.
        talvo_int16 m_code;
        const char* m_text;
    } cases[] = {
        {ExecutedSQLInfo::ALTER_DOMAIN, 3, "ALTER DOMAIN"},
        {ExecutedSQLInfo::ALTER_TABLE, 4, "ALTER TABLE"},
        {ExecutedSQLInfo::CREATE_ASSERTION, 6, "CREATE ASSERTION"},
        {ExecutedSQLInfo::CALL, 7, "CALL"},
        {ExecutedSQLInfo::CREATE_CHARACTER_SET, 8, "CREATE CHARACTER SET"},
        {ExecutedSQLInfo::CREATE_COLLATION, 10, "CREATE COLLATION"},
        {ExecutedSQLInfo::DELETE_WHERE, 19, "DELETE WHERE"},
        {ExecutedSQLInfo::CREATE_DOMAIN, 23, "CREATE DOMAIN"},
        {ExecutedSQLInfo::DROP_ASSERTION, 24, "DROP ASSERTION"},
        {ExecutedSQLInfo::DROP_CHARACTER_SET, 25, "DROP CHARACTER SET"},
        {ExecutedSQLInfo::DROP_COLLATION, 26, "DROP COLLATION"},
        {ExecutedSQLInfo::DROP_DOMAIN, 27, "DROP DOMAIN"},
        {ExecutedSQLInfo::DROP_SCHEMA, 31, "DROP SCHEMA"},
        {ExecutedSQLInfo::DROP_TABLE, 32, "DROP TABLE"},
        {ExecutedSQLInfo::DROP_TRANSLATION, 33, "DROP TRANSLATION"},
        {ExecutedSQLInfo::DROP_VIEW, 36, "DROP VIEW"},
        {ExecutedSQLInfo::DYNAMIC_DELETE_CURSOR, 38, "DYNAMIC DELETE CURSOR"},
        {ExecutedSQLInfo::GRANT, 48, "GRANT"},
        {ExecutedSQLInfo::INSERT, 50, "INSERT"},
        {ExecutedSQLInfo::REVOKE, 59, "REVOKE"},
        {ExecutedSQLInfo::CREATE_SCHEMA, 64, "CREATE SCHEMA"},
        {ExecutedSQLInfo::CREATE_TABLE, 77, "CREATE TABLE"},
        {ExecutedSQLInfo::CREATE_TRANSLATION, 79, "CREATE TRANSLATION"},
        {ExecutedSQLInfo::DYNAMIC_UPDATE_CURSOR, 81, "DYNAMIC UPDATE CURSOR"},
        {ExecutedSQLInfo::UPDATE_WHERE, 82, "UPDATE WHERE"},
        {ExecutedSQLInfo::UPSERT, 82, "UPSERT"},
        {ExecutedSQLInfo::CREATE_VIEW, 84, "CREATE VIEW"},
        {ExecutedSQLInfo::SELECT_CURSOR, 85, "SELECT CURSOR"},
        {ExecutedSQLInfo::CREATE_INDEX, -1, "CREATE INDEX"},
        {ExecutedSQLInfo::DROP_INDEX, -2, "DROP INDEX"},
    };
    // Collects the texts of the rows already seen. The insert at the end of the loop reports false
    // in its second member for a repeat, so two rows with one text fail here.
    std::set<std::string> texts;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_code, c.m_info.GetFunctionCode());
        // An assertion and not an expectation: the next line converts the text, so a null one ends
        // the test at this row and the rows after it are not checked.
        ASSERT_FALSE(c.m_info.GetFunctionText().IsNull());
        EXPECT_EQ(c.m_text, c.m_info.GetFunctionText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
        EXPECT_TRUE(texts.insert(c.m_text).second);
    }
}

TEST(ExecutedSQLInfoTest, UnknownStatementHasCodeZeroAndANullText)
{
    // Zero is the code of no row in the table above, so it marks the unknown kind without clashing
    // with a real statement.
    EXPECT_EQ(0, ExecutedSQLInfo::UNKNOWN_STATEMENT.GetFunctionCode());
    // NULL, not empty: a diagnostics header filled from it has no dynamic-function text.
    EXPECT_TRUE(ExecutedSQLInfo::UNKNOWN_STATEMENT.GetFunctionText().IsNull());
}
}
