/*
 * Turns numeric ODBC codes into their names by binary search in two constant tables, one for
 * statement attributes and one for column attribute fields. Both tables are checked at compile
 * time for length and order, so the search relies on the order without testing it at run time. The
 * two public functions hand their table, the code and a fallback text to the same search. The
 * tables never change, so calls need no lock, and the result is never null.
 */
#include "ODBC/Statement/StatementAttrNames.h"

#include <sqlext.h>

#include <algorithm>
#include <iterator>

using namespace Talvo;

namespace
{
    // One table row. Name points at a string literal, which lives as long as the program, so the
    // lookup hands out the pointer itself and callers must not free it.
    struct AttrName
    {
        // Signed, because two cursor attributes have negative codes: -2 and -1 sort ahead of 0 at
        // the head of the statement table.
        talvo_int32 Code;
        const char* Name;
    };

    // Compares each row with the one before it. Equal codes fail just as falling ones do, so a
    // code entered twice is caught too. It is constexpr so that the static_asserts below can run
    // it during the build.
    template <size_t N>
    constexpr bool IsStrictlyAscending(const AttrName (&in_table)[N])
    {
        for (size_t i = 1; i < N; ++i)
        {
            if (in_table[i - 1].Code >= in_table[i].Code)
            {
                return false;
            }
        }
        return true;
    }

    // Codes 8, 10, 13 and 16 (keyset size, simulate cursor, get bookmark, fetch bookmark pointer)
    // are left out: their log lines say "Unknown Attribute".
    constexpr AttrName s_stmtAttrStrings[] = {
        {SQL_ATTR_CURSOR_SENSITIVITY, "SQL_ATTR_CURSOR_SENSITIVITY"},
        {SQL_ATTR_CURSOR_SCROLLABLE, "SQL_ATTR_CURSOR_SCROLLABLE"},
        {SQL_ATTR_QUERY_TIMEOUT, "SQL_ATTR_QUERY_TIMEOUT"},
        {SQL_ATTR_MAX_ROWS, "SQL_ATTR_MAX_ROWS"},
        {SQL_ATTR_NOSCAN, "SQL_ATTR_NOSCAN"},
        {SQL_ATTR_MAX_LENGTH, "SQL_ATTR_MAX_LENGTH"},
        {SQL_ATTR_ASYNC_ENABLE, "SQL_ATTR_ASYNC_ENABLE"},
        {SQL_ATTR_ROW_BIND_TYPE, "SQL_ATTR_ROW_BIND_TYPE"},
        {SQL_ATTR_CURSOR_TYPE, "SQL_ATTR_CURSOR_TYPE"},
        {SQL_ATTR_CONCURRENCY, "SQL_ATTR_CONCURRENCY"},
        {SQL_ROWSET_SIZE, "SQL_ROWSET_SIZE"},
        {SQL_ATTR_RETRIEVE_DATA, "SQL_ATTR_RETRIEVE_DATA"},
        {SQL_ATTR_USE_BOOKMARKS, "SQL_ATTR_USE_BOOKMARKS"},
        {SQL_ATTR_ROW_NUMBER, "SQL_ATTR_ROW_NUMBER"},
        {SQL_ATTR_ENABLE_AUTO_IPD, "SQL_ATTR_ENABLE_AUTO_IPD"},
        {SQL_ATTR_PARAM_BIND_OFFSET_PTR, "SQL_ATTR_PARAM_BIND_OFFSET_PTR"},
        {SQL_ATTR_PARAM_BIND_TYPE, "SQL_ATTR_PARAM_BIND_TYPE"},
        {SQL_ATTR_PARAM_OPERATION_PTR, "SQL_ATTR_PARAM_OPERATION_PTR"},
        {SQL_ATTR_PARAM_STATUS_PTR, "SQL_ATTR_PARAM_STATUS_PTR"},
        {SQL_ATTR_PARAMS_PROCESSED_PTR, "SQL_ATTR_PARAMS_PROCESSED_PTR"},
        {SQL_ATTR_PARAMSET_SIZE, "SQL_ATTR_PARAMSET_SIZE"},
        {SQL_ATTR_ROW_BIND_OFFSET_PTR, "SQL_ATTR_ROW_BIND_OFFSET_PTR"},
        {SQL_ATTR_ROW_OPERATION_PTR, "SQL_ATTR_ROW_OPERATION_PTR"},
        {SQL_ATTR_ROW_STATUS_PTR, "SQL_ATTR_ROW_STATUS_PTR"},
        {SQL_ATTR_ROWS_FETCHED_PTR, "SQL_ATTR_ROWS_FETCHED_PTR"},
        {SQL_ATTR_ROW_ARRAY_SIZE, "SQL_ATTR_ROW_ARRAY_SIZE"},
        {30, "SQL_ATTR_SAMPLE_SIZE"},
        {31, "SQL_ATTR_DYNAMIC_COLUMNS"},
        {32, "SQL_ATTR_TYPE_EXCEPTION_BEHAVIOR"},
        {33, "SQL_ATTR_LENGTH_EXCEPTION_BEHAVIOR"},
        {SQL_ATTR_APP_ROW_DESC, "SQL_ATTR_APP_ROW_DESC"},
        {SQL_ATTR_APP_PARAM_DESC, "SQL_ATTR_APP_PARAM_DESC"},
        {SQL_ATTR_IMP_ROW_DESC, "SQL_ATTR_IMP_ROW_DESC"},
        {SQL_ATTR_IMP_PARAM_DESC, "SQL_ATTR_IMP_PARAM_DESC"},
        {SQL_ATTR_METADATA_ID, "SQL_ATTR_METADATA_ID"},
    };
    // A row added or dropped by accident stops the build, because this number has to change along
    // with the table.
    static_assert(35 == std::size(s_stmtAttrStrings), "35 statement attribute names");
    // The binary search in Find depends on this order. Code 28 appended after 10014, for example,
    // could make the search miss rows that are present.
    static_assert(IsStrictlyAscending(s_stmtAttrStrings), "ordered by code, no code twice");

    // Codes 3 to 5 keep their ODBC 2 names; 0, 1 and 7 (count, name, nullable of ODBC 2) have
    // none. 16385 is this system's own field for the data store's type code.
    constexpr AttrName s_colAttrStrings[] = {
        {SQL_DESC_CONCISE_TYPE, "SQL_DESC_CONCISE_TYPE"},
        {SQL_COLUMN_LENGTH, "SQL_COLUMN_LENGTH"},
        {SQL_COLUMN_PRECISION, "SQL_COLUMN_PRECISION"},
        {SQL_COLUMN_SCALE, "SQL_COLUMN_SCALE"},
        {SQL_DESC_DISPLAY_SIZE, "SQL_DESC_DISPLAY_SIZE"},
        {SQL_DESC_UNSIGNED, "SQL_DESC_UNSIGNED"},
        {SQL_DESC_FIXED_PREC_SCALE, "SQL_DESC_FIXED_PREC_SCALE"},
        {SQL_DESC_UPDATABLE, "SQL_DESC_UPDATABLE"},
        {SQL_DESC_AUTO_UNIQUE_VALUE, "SQL_DESC_AUTO_UNIQUE_VALUE"},
        {SQL_DESC_CASE_SENSITIVE, "SQL_DESC_CASE_SENSITIVE"},
        {SQL_DESC_SEARCHABLE, "SQL_DESC_SEARCHABLE"},
        {SQL_DESC_TYPE_NAME, "SQL_DESC_TYPE_NAME"},
        {SQL_DESC_TABLE_NAME, "SQL_DESC_TABLE_NAME"},
        {SQL_DESC_SCHEMA_NAME, "SQL_DESC_SCHEMA_NAME"},
        {SQL_DESC_CATALOG_NAME, "SQL_DESC_CATALOG_NAME"},
        {SQL_DESC_LABEL, "SQL_DESC_LABEL"},
        {SQL_DESC_ARRAY_SIZE, "SQL_DESC_ARRAY_SIZE"},
        {SQL_DESC_ARRAY_STATUS_PTR, "SQL_DESC_ARRAY_STATUS_PTR"},
        {SQL_DESC_BASE_COLUMN_NAME, "SQL_DESC_BASE_COLUMN_NAME"},
        {SQL_DESC_BASE_TABLE_NAME, "SQL_DESC_BASE_TABLE_NAME"},
        {SQL_DESC_BIND_OFFSET_PTR, "SQL_DESC_BIND_OFFSET_PTR"},
        {SQL_DESC_BIND_TYPE, "SQL_DESC_BIND_TYPE"},
        {SQL_DESC_DATETIME_INTERVAL_PRECISION, "SQL_DESC_DATETIME_INTERVAL_PRECISION"},
        {SQL_DESC_LITERAL_PREFIX, "SQL_DESC_LITERAL_PREFIX"},
        {SQL_DESC_LITERAL_SUFFIX, "SQL_DESC_LITERAL_SUFFIX"},
        {SQL_DESC_LOCAL_TYPE_NAME, "SQL_DESC_LOCAL_TYPE_NAME"},
        {SQL_DESC_NUM_PREC_RADIX, "SQL_DESC_NUM_PREC_RADIX"},
        {SQL_DESC_PARAMETER_TYPE, "SQL_DESC_PARAMETER_TYPE"},
        {SQL_DESC_ROWS_PROCESSED_PTR, "SQL_DESC_ROWS_PROCESSED_PTR"},
        {SQL_DESC_ROWVER, "SQL_DESC_ROWVER"},
        {SQL_DESC_COUNT, "SQL_DESC_COUNT"},
        {SQL_DESC_TYPE, "SQL_DESC_TYPE"},
        {SQL_DESC_LENGTH, "SQL_DESC_LENGTH"},
        {SQL_DESC_OCTET_LENGTH_PTR, "SQL_DESC_OCTET_LENGTH_PTR"},
        {SQL_DESC_PRECISION, "SQL_DESC_PRECISION"},
        {SQL_DESC_SCALE, "SQL_DESC_SCALE"},
        {SQL_DESC_DATETIME_INTERVAL_CODE, "SQL_DESC_DATETIME_INTERVAL_CODE"},
        {SQL_DESC_NULLABLE, "SQL_DESC_NULLABLE"},
        {SQL_DESC_INDICATOR_PTR, "SQL_DESC_INDICATOR_PTR"},
        {SQL_DESC_DATA_PTR, "SQL_DESC_DATA_PTR"},
        {SQL_DESC_NAME, "SQL_DESC_NAME"},
        {SQL_DESC_UNNAMED, "SQL_DESC_UNNAMED"},
        {SQL_DESC_OCTET_LENGTH, "SQL_DESC_OCTET_LENGTH"},
        {SQL_DESC_ALLOC_TYPE, "SQL_DESC_ALLOC_TYPE"},
        {16385, "SQL_DESC_DATA_SOURCE_TYPE"},
    };
    static_assert(45 == std::size(s_colAttrStrings), "45 column attribute names");
    // New rows go in by numeric value: the fields from SQL_DESC_COUNT (1001) up follow the small
    // codes, and 16385 comes last.
    static_assert(IsStrictlyAscending(s_colAttrStrings), "ordered by code, no code twice");

    // Takes the table by reference to keep its length N, so no separate count can get out of step
    // with it.
    template <size_t N>
    const char* Find(const AttrName (&in_table)[N], talvo_int32 in_code, const char* in_fallback)
    {
        const AttrName* end = in_table + N;
        // This finds the first row whose code is not below in_code, which need not be a match: 8
        // in the statement table stops at SQL_ROWSET_SIZE, code 9.
        const AttrName* it = std::lower_bound(in_table, end, in_code,
            [](const AttrName& in_entry, talvo_int32 in_key) { return in_entry.Code < in_key; });
        // The end test comes first because a code above the last row, such as 20000, gives end,
        // which must not be read. The equality test then turns a near miss, such as 9 for 8, into
        // the fallback.
        return ((end != it) && (it->Code == in_code)) ? it->Name : in_fallback;
    }
}

const char* Talvo::ODBC::GetStmtAttrName(talvo_int32 in_attribute)
{
    return Find(s_stmtAttrStrings, in_attribute, "Unknown Attribute");
}

const char* Talvo::ODBC::GetColAttrName(talvo_int32 in_fieldIdentifier)
{
    // Field 7 stops at the row for 8 and gets the fallback, as does any other gap in the table.
    return Find(s_colAttrStrings, in_fieldIdentifier, "Unknown FieldIdentifier");
}
