#include "ODBC/Statement/StatementAttrNames.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <string>

using namespace Talvo::ODBC;

namespace
{
    struct Case
    {
        int Code;
        const char* Name;
    };

    TEST(StatementAttrNamesTest, StatementAttributes)
    {
        const Case cases[] = {
            {SQL_ATTR_CURSOR_SENSITIVITY, "SQL_ATTR_CURSOR_SENSITIVITY"}, // negative codes are keys
            {SQL_ATTR_QUERY_TIMEOUT, "SQL_ATTR_QUERY_TIMEOUT"},
            {SQL_ROWSET_SIZE, "SQL_ROWSET_SIZE"},
            {33, "SQL_ATTR_LENGTH_EXCEPTION_BEHAVIOR"},
            {SQL_ATTR_METADATA_ID, "SQL_ATTR_METADATA_ID"},
            // Cursor attribute and friends without an entry.
            {SQL_ATTR_SIMULATE_CURSOR, "Unknown Attribute"},
            {SQL_ATTR_KEYSET_SIZE, "Unknown Attribute"},
            {SQL_GET_BOOKMARK, "Unknown Attribute"},
            {SQL_ATTR_FETCH_BOOKMARK_PTR, "Unknown Attribute"},
            {-3, "Unknown Attribute"},
            {10015, "Unknown Attribute"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Code);
            EXPECT_EQ(std::string(c.Name), GetStmtAttrName(c.Code));
        }
    }

    TEST(StatementAttrNamesTest, ColumnAttributes)
    {
        const Case cases[] = {
            {SQL_COLUMN_COUNT, "Unknown FieldIdentifier"},
            {SQL_COLUMN_NAME, "Unknown FieldIdentifier"},
            {SQL_DESC_CONCISE_TYPE, "SQL_DESC_CONCISE_TYPE"},
            {3, "SQL_COLUMN_LENGTH"},
            {5, "SQL_COLUMN_SCALE"},
            {SQL_COLUMN_NULLABLE, "Unknown FieldIdentifier"},
            {SQL_DESC_LENGTH, "SQL_DESC_LENGTH"},
            {SQL_DESC_NAME, "SQL_DESC_NAME"},
            {SQL_DESC_ALLOC_TYPE, "SQL_DESC_ALLOC_TYPE"},
            {16385, "SQL_DESC_DATA_SOURCE_TYPE"},
            {16386, "Unknown FieldIdentifier"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Code);
            EXPECT_EQ(std::string(c.Name), GetColAttrName(c.Code));
        }
    }
}
