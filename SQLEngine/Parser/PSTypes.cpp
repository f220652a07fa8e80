/*
 * Maps the values of the parse tree's enumerations to fixed texts through constant tables in which
 * a value is also the index of its row. Static asserts compare the table sizes with the
 * enumerations, and for non-terminals and flags the row order too, so a lookup is a range check
 * and one array access. Non-terminal names and SQL texts are returned as string references, so
 * they are built from the table once, on first use, and kept in a function-local static. The
 * enumerator names come straight from the tables as C strings and need no such setup. Out of range
 * values throw in the two string getters for non-terminals and give null in the other getters.
 */
#include "SQLEngine/Parser/PSTypes.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // One row per non-terminal type. The two nullable members are fallbacks in a chain: no sql
    // means the log name, and no logName means enumName, so a row with both null uses its
    // enumerator's name for everything.
    struct NonTerminalRow
    {
        // Read only by the compile-time order check; the lookups find a row by its position.
        PSNonTerminalType type;
        const char* enumName;
        // Null where the node logs with its enumerator's name.
        const char* logName;
        // Null where the SQL text is the log name.
        const talvo_wstring& (*sql)();
    };

    // Ordered by type.
    constexpr NonTerminalRow NON_TERMINAL_TABLE[] = {
        {PS_NT_ACTION_LIST, "PS_NT_ACTION_LIST", nullptr, nullptr},
        {PS_NT_ACTION_TYPE, "PS_NT_ACTION_TYPE", nullptr, nullptr},
        {PS_NT_ADD_COLUMN_DEFINITION, "PS_NT_ADD_COLUMN_DEFINITION", nullptr, nullptr},
        {PS_NT_AGGR_EXPRESSION, "PS_NT_AGGR_EXPRESSION", nullptr, nullptr},
        {PS_NT_AGGR_EXPRESSION_LIST, "PS_NT_AGGR_EXPRESSION_LIST", nullptr, nullptr},
        {PS_NT_ALTER_TABLE_STATEMENT, "PS_NT_ALTER_TABLE_STATEMENT", nullptr, nullptr},
        {PS_NT_AND, "PS_NT_AND", nullptr, &PS_AND_STR},
        {PS_NT_AVG, "PS_NT_AVG", nullptr, &PS_AVG_STR},
        {PS_NT_BETWEEN, "PS_NT_BETWEEN", nullptr, &PS_BETWEEN_STR},
        {PS_NT_BINARY_MINUS_SIGN, "PS_NT_BINARY_MINUS_SIGN", nullptr, &PS_MINUS_STR},
        {PS_NT_BINARY_PLUS_SIGN, "PS_NT_BINARY_PLUS_SIGN", nullptr, &PS_PLUS_STR},
        {PS_NT_CHECK_CONSTRAINT_DEFINITION, "PS_NT_CHECK_CONSTRAINT_DEFINITION", nullptr, nullptr},
        {PS_NT_COALESCE, "PS_NT_COALESCE", nullptr, nullptr},
        {PS_NT_COALESCE_LIST, "PS_NT_COALESCE_LIST", nullptr, nullptr},
        {PS_NT_COLUMN_ALIAS_LIST, "PS_NT_COLUMN_ALIAS_LIST", nullptr, nullptr},
        {PS_NT_COLUMN_CONSTRAINT_DEFINITION, "PS_NT_COLUMN_CONSTRAINT_DEFINITION", nullptr, nullptr},
        {PS_NT_COLUMN_DEFINITION, "PS_NT_COLUMN_DEFINITION", nullptr, nullptr},
        {PS_NT_COLUMN_DEFINITION_LIST, "PS_NT_COLUMN_DEFINITION_LIST", nullptr, nullptr},
        {PS_NT_COLUMN_NAME, "PS_NT_COLUMN_NAME", nullptr, nullptr},
        {PS_NT_COLUMN_NAME_LIST, "PS_NT_COLUMN_NAME_LIST", nullptr, nullptr},
        {PS_NT_COLUMN_REFERENCE, "PS_NT_COLUMN_REFERENCE", nullptr, nullptr},
        {PS_NT_COLUMN_REFERENCE_LIST, "PS_NT_COLUMN_REFERENCE_LIST", nullptr, nullptr},
        {PS_NT_CONCAT_SIGN, "PS_NT_CONCAT_SIGN", nullptr, &PS_CONCAT_STR},
        {PS_NT_CONSTRAINT_NAME, "PS_NT_CONSTRAINT_NAME", nullptr, nullptr},
        {PS_NT_COUNT, "PS_NT_COUNT", nullptr, &PS_COUNT_STR},
        {PS_NT_CREATE_INDEX_STATEMENT, "PS_NT_CREATE_INDEX_STATEMENT", nullptr, &PS_CREATEINDEX_STR},
        {PS_NT_CREATE_TABLE_STATEMENT, "PS_NT_CREATE_TABLE_STATEMENT", nullptr, &PS_CREATETABLE_STR},
        {PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT, "PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT", nullptr, &PS_CREATETABLEASSELECT_STR},
        {PS_NT_CREATE_VIEW_STATEMENT, "PS_NT_CREATE_VIEW_STATEMENT", nullptr, &PS_CREATEVIEW_STR},
        {PS_NT_CROSS_JOIN, "PS_NT_CROSS_JOIN", nullptr, &PS_CROSSJOIN_STR},
        {PS_NT_CUSTOM_AGGR, "PS_NT_CUSTOM_AGGR", nullptr, &PS_CUSTOM_AGGR_STR},
        {PS_NT_DATA_TYPE, "PS_NT_DATA_TYPE", nullptr, nullptr},
        {PS_NT_DATA_TYPE_ATTRIBUTE_LIST, "PS_NT_DATA_TYPE_ATTRIBUTE_LIST", nullptr, nullptr},
        {PS_NT_DATE_LITERAL, "PS_NT_DATE_LITERAL", "PS_NT_DATE_LITERAL_STR", nullptr},
        {PS_NT_DEFAULT_OPTION_FLAG, "PS_NT_DEFAULT_OPTION_FLAG", nullptr, nullptr},
        {PS_NT_DELETE_STATEMENT_SEARCHED, "PS_NT_DELETE_STATEMENT_SEARCHED", nullptr, &PS_DELETE_STR},
        {PS_NT_DERIVED_COLUMN, "PS_NT_DERIVED_COLUMN", nullptr, nullptr},
        {PS_NT_DIVISION_SIGN, "PS_NT_DIVISION_SIGN", nullptr, &PS_DIVIDE_STR},
        {PS_NT_DROP_BEHAVIOR, "PS_NT_DROP_BEHAVIOR", nullptr, nullptr},
        {PS_NT_DROP_INDEX_STATEMENT, "PS_NT_DROP_INDEX_STATEMENT", nullptr, &PS_DROPINDEX_STR},
        {PS_NT_DROP_TABLE_STATEMENT, "PS_NT_DROP_TABLE_STATEMENT", nullptr, &PS_DROPTABLE_STR},
        {PS_NT_DROP_VIEW_STATEMENT, "PS_NT_DROP_VIEW_STATEMENT", nullptr, &PS_DROPVIEW_STR},
        {PS_NT_ELSE_CLAUSE, "PS_NT_ELSE_CLAUSE", nullptr, &PS_ELSE_STR},
        {PS_NT_EQUALS_OP, "PS_NT_EQUALS_OP", nullptr, &PS_EQUALS_STR},
        {PS_NT_EXCEPT, "PS_NT_EXCEPT", nullptr, &PS_EXCEPT_STR},
        {PS_NT_EXCEPT_ALL, "PS_NT_EXCEPT_ALL", nullptr, &PS_EXCEPTALL_STR},
        {PS_NT_EXISTS, "PS_NT_EXISTS", nullptr, &PS_EXISTS_STR},
        {PS_NT_FULL_OUTER_JOIN, "PS_NT_FULL_OUTER_JOIN", nullptr, &PS_FULLOUTERJOIN_STR},
        {PS_NT_FUNC, "PS_NT_FUNC", nullptr, nullptr},
        {PS_NT_GRANT_STATEMENT, "PS_NT_GRANT_STATEMENT", nullptr, &PS_GRANT_STR},
        {PS_NT_GRANTEE, "PS_NT_GRANTEE", nullptr, nullptr},
        {PS_NT_GRANTEE_LIST, "PS_NT_GRANTEE_LIST", nullptr, nullptr},
        {PS_NT_GREATER_THAN_OP, "PS_NT_GREATER_THAN_OP", nullptr, &PS_GREATERTHAN_STR},
        {PS_NT_GREATER_THAN_OR_EQUALS_OP, "PS_NT_GREATER_THAN_OR_EQUALS_OP", nullptr, &PS_GREATERTHANOREQUALS_STR},
        {PS_NT_GROUP_BY, "PS_NT_GROUP_BY", nullptr, &PS_GROUPBY_STR},
        {PS_NT_GROUPBY_EXPRESSION_LIST, "PS_NT_GROUPBY_EXPRESSION_LIST", nullptr, nullptr},
        {PS_NT_GROUP_DEF, "PS_NT_GROUP_DEF", nullptr, nullptr},
        {PS_NT_GROUP_DEF_LIST, "PS_NT_GROUP_DEF_LIST", nullptr, nullptr},
        {PS_NT_GUID_LITERAL, "PS_NT_GUID_LITERAL", nullptr, &PS_GUIDLITERAL_STR},
        {PS_NT_HAVING, "PS_NT_HAVING", nullptr, &PS_HAVING_STR},
        {PS_NT_IF, "PS_NT_IF", nullptr, &PS_IF_STR},
        {PS_NT_IN, "PS_NT_IN", nullptr, &PS_IN_STR},
        {PS_NT_INCLUDE_NULLS, "PS_NT_INCLUDE_NULLS", nullptr, nullptr},
        {PS_NT_INNER_JOIN, "PS_NT_INNER_JOIN", nullptr, &PS_INNERJOIN_STR},
        {PS_NT_INSERT_ACTION, "PS_NT_INSERT_ACTION", nullptr, nullptr},
        {PS_NT_INSERT_LIST, "PS_NT_INSERT_LIST", nullptr, nullptr},
        {PS_NT_INSERT_STATEMENT, "PS_NT_INSERT_STATEMENT", nullptr, &PS_INSERT_STR},
        {PS_NT_INTERSECT, "PS_NT_INTERSECT", nullptr, nullptr},
        {PS_NT_INTERSECT_ALL, "PS_NT_INTERSECT_ALL", nullptr, nullptr},
        {PS_NT_INTERVAL_SECONDS_PRECISION, "PS_NT_INTERVAL_SECONDS_PRECISION", nullptr, nullptr},
        {PS_NT_IS_OR_IS_NOT, "PS_NT_IS_OR_IS_NOT", nullptr, nullptr},
        {PS_NT_LEFT_OUTER_JOIN, "PS_NT_LEFT_OUTER_JOIN", nullptr, &PS_LEFTOUTERJOIN_STR},
        {PS_NT_LESS_THAN_OP, "PS_NT_LESS_THAN_OP", nullptr, &PS_LESSTHAN_STR},
        {PS_NT_LESS_THAN_OR_EQUALS_OP, "PS_NT_LESS_THAN_OR_EQUALS_OP", nullptr, &PS_LESSTHANOREQUALS_STR},
        {PS_NT_LIKE, "PS_NT_LIKE", nullptr, &PS_LIKE_STR},
        {PS_NT_LIMIT, "PS_NT_LIMIT", nullptr, &PS_LIMIT_STR},
        {PS_NT_LIMIT_SKIP, "PS_NT_LIMIT_SKIP", nullptr, nullptr},
        {PS_NT_MAX, "PS_NT_MAX", nullptr, &PS_MAX_STR},
        {PS_NT_MEASURE_COLUMN_LIST, "PS_NT_MEASURE_COLUMN_LIST", nullptr, nullptr},
        {PS_NT_MERGE_OPERATION_SPECIFICATION, "PS_NT_MERGE_OPERATION_SPECIFICATION", nullptr, nullptr},
        {PS_NT_MERGE_STATEMENT, "PS_NT_MERGE_STATEMENT", nullptr, &PS_MERGE_STR},
        {PS_NT_MERGE_WHEN_MATCHED_CLAUSE, "PS_NT_MERGE_WHEN_MATCHED_CLAUSE", nullptr, nullptr},
        {PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE, "PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE", nullptr, nullptr},
        {PS_NT_MIN, "PS_NT_MIN", nullptr, &PS_MIN_STR},
        {PS_NT_MULTIPLICATION_SIGN, "PS_NT_MULTIPLICATION_SIGN", nullptr, &PS_MULTIPLY_STR},
        {PS_NT_NATIVE_QUERY, "PS_NT_NATIVE_QUERY", nullptr, nullptr},
        {PS_NT_NATIVE_VALUE, "PS_NT_NATIVE_VALUE", nullptr, nullptr},
        {PS_NT_NOT, "PS_NT_NOT", nullptr, &PS_NOT_STR},
        {PS_NT_NOT_EQUALS_OP, "PS_NT_NOT_EQUALS_OP", nullptr, &PS_NOTEQUALS_STR},
        {PS_NT_NOT_NULL, "PS_NT_NOT_NULL", nullptr, &PS_NOTNULL_STR},
        {PS_NT_NULL, "PS_NT_NULL", nullptr, &PS_NULL_STR},
        {PS_NT_NULLIF, "PS_NT_NULLIF", nullptr, nullptr},
        {PS_NT_OR, "PS_NT_OR", nullptr, &PS_OR_STR},
        {PS_NT_ORDER_BY, "PS_NT_ORDER_BY", nullptr, &PS_ORDERBY_STR},
        {PS_NT_ORDER_COLUMN, "PS_NT_ORDER_COLUMN", nullptr, nullptr},
        {PS_NT_ORDER_COLUMN_LIST, "PS_NT_ORDER_COLUMN_LIST", nullptr, nullptr},
        {PS_NT_ORDERING_SPECIFICATION_OPT, "PS_NT_ORDERING_SPECIFICATION_OPT", nullptr, nullptr},
        {PS_NT_OUTER_JOIN_VT, "PS_NT_OUTER_JOIN_VT", nullptr, &PS_OUTERJOINVT_STR},
        {PS_NT_PARAMETER, "PS_NT_PARAMETER", nullptr, &PS_PARAMETER_STR},
        {PS_NT_PARAMETER_LIST, "PS_NT_PARAMETER_LIST", nullptr, nullptr},
        {PS_NT_PASSING_CLAUSE_DEFINITION, "PS_NT_PASSING_CLAUSE_DEFINITION", nullptr, nullptr},
        {PS_NT_PASSING_CLAUSE_LIST, "PS_NT_PASSING_CLAUSE_LIST", nullptr, nullptr},
        {PS_NT_PIVOT_COLUMN, "PS_NT_PIVOT_COLUMN", nullptr, nullptr},
        {PS_NT_PIVOT_COLUMN_LIST, "PS_NT_PIVOT_COLUMN_LIST", nullptr, nullptr},
        {PS_NT_PIVOT_CLAUSE, "PS_NT_PIVOT_CLAUSE", nullptr, nullptr},
        {PS_NT_PRIVILEGES, "PS_NT_PRIVILEGES", nullptr, &PS_PRIVILEGES_STR},
        {PS_NT_PROCEDURE, "PS_NT_PROCEDURE", nullptr, nullptr},
        {PS_NT_PROCEDURE_CALL, "PS_NT_PROCEDURE_CALL", nullptr, &PS_PROCEDURECALL_STR},
        {PS_NT_PROCEDURE_NAME, "PS_NT_PROCEDURE_NAME", nullptr, nullptr},
        {PS_NT_QUANTIFIED_COMPARISON_PREDICATE, "PS_NT_QUANTIFIED_COMPARISON_PREDICATE", nullptr, nullptr},
        {PS_NT_QUANTIFIER, "PS_NT_QUANTIFIER", nullptr, nullptr},
        {PS_NT_REFERENCES_ACTION, "PS_NT_REFERENCES_ACTION", nullptr, nullptr},
        {PS_NT_REFERENCES_SPECIFICATION, "PS_NT_REFERENCES_SPECIFICATION", nullptr, nullptr},
        {PS_NT_REFERENTIAL_CONSTRAINT_DEFINITION, "PS_NT_REFERENTIAL_CONSTRAINT_DEFINITION", nullptr, nullptr},
        {PS_NT_RETURN_ESCAPE, "PS_NT_RETURN_ESCAPE", nullptr, nullptr},
        {PS_NT_RETURNING_CLAUSE, "PS_NT_RETURNING_CLAUSE", nullptr, nullptr},
        {PS_NT_REVOKE_STATEMENT, "PS_NT_REVOKE_STATEMENT", nullptr, &PS_REVOKE_STR},
        {PS_NT_RIGHT_OUTER_JOIN, "PS_NT_RIGHT_OUTER_JOIN", "PS_NT_OUTER_JOIN", &PS_RIGHTOUTERJOIN_STR},
        {PS_NT_ROW_VALUE_LIST, "PS_NT_ROW_VALUE_LIST", nullptr, nullptr},
        {PS_NT_SCALAR_OR_AGGR_FN, "PS_NT_SCALAR_OR_AGGR_FN", nullptr, nullptr},
        {PS_NT_SCHEMA_NAME, "PS_NT_SCHEMA_NAME", nullptr, nullptr},
        {PS_NT_SEARCHED_CASE, "PS_NT_SEARCHED_CASE", nullptr, nullptr},
        {PS_NT_SEARCHED_WHEN_CLAUSE, "PS_NT_SEARCHED_WHEN_CLAUSE", nullptr, nullptr},
        {PS_NT_SEARCHED_WHEN_CLAUSE_LIST, "PS_NT_SEARCHED_WHEN_CLAUSE_LIST", nullptr, nullptr},
        {PS_NT_SELECT_LIMIT, "PS_NT_SELECT_LIMIT", nullptr, nullptr},
        {PS_NT_SELECT_LIMIT_SKIP, "PS_NT_SELECT_LIMIT_SKIP", nullptr, nullptr},
        {PS_NT_SELECT_LIST, "PS_NT_SELECT_LIST", nullptr, nullptr},
        {PS_NT_SELECT_STATEMENT, "PS_NT_SELECT_STATEMENT", nullptr, &PS_SELECT_STR},
        {PS_NT_SET_CATALOG, "PS_NT_SET_CATALOG", nullptr, &PS_SETCATALOG_STR},
        {PS_NT_SET_CLAUSE_LIST, "PS_NT_SET_CLAUSE_LIST", nullptr, nullptr},
        {PS_NT_SET_SCHEMA, "PS_NT_SET_SCHEMA", nullptr, &PS_SETSCHEMA_STR},
        {PS_NT_SET_QUANTIFIER_OPT, "PS_NT_SET_QUANTIFIER_OPT", "PS_NT_SET_QUANTIFIER", nullptr},
        {PS_NT_SIMPLE_CASE, "PS_NT_SIMPLE_CASE", nullptr, nullptr},
        {PS_NT_SIMPLE_WHEN_CLAUSE, "PS_NT_SIMPLE_WHEN_CLAUSE", nullptr, nullptr},
        {PS_NT_SIMPLE_WHEN_CLAUSE_LIST, "PS_NT_SIMPLE_WHEN_CLAUSE_LIST", nullptr, nullptr},
        {PS_NT_SORT_SPECIFICATION, "PS_NT_SORT_SPECIFICATION", nullptr, nullptr},
        {PS_NT_SORT_SPECIFICATION_LIST, "PS_NT_SORT_SPECIFICATION_LIST", nullptr, nullptr},
        {PS_NT_SORTED_SELECT_STATEMENT, "PS_NT_SORTED_SELECT_STATEMENT", nullptr, nullptr},
        {PS_NT_STDDEV, "PS_NT_STDDEV", nullptr, &PS_STDDEV_STR},
        {PS_NT_STDDEV_POP, "PS_NT_STDDEV_POP", nullptr, &PS_STDDEV_POP_STR},
        {PS_NT_SUM, "PS_NT_SUM", nullptr, &PS_SUM_STR},
        {PS_NT_TABLE_CONSTRAINT_DEFINITION, "PS_NT_TABLE_CONSTRAINT_DEFINITION", nullptr, nullptr},
        {PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST, "PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST", nullptr, nullptr},
        {PS_NT_TABLE_NAME, "PS_NT_TABLE_NAME", nullptr, nullptr},
        {PS_NT_TABLE_REFERENCE, "PS_NT_TABLE_REFERENCE", nullptr, nullptr},
        {PS_NT_TABLE_REFERENCE_LIST, "PS_NT_TABLE_REFERENCE_LIST", nullptr, nullptr},
        {PS_NT_TABLE_VALUE_LIST, "PS_NT_TABLE_VALUE_LIST", nullptr, &PS_TABLEVALUELIST_STR},
        {PS_NT_TIME_LITERAL, "PS_NT_TIME_LITERAL", nullptr, &PS_TIMELITERAL_STR},
        {PS_NT_TIMESTAMP_LITERAL, "PS_NT_TIMESTAMP_LITERAL", nullptr, &PS_TIMESTAMPLITERAL_STR},
        {PS_NT_TOP_LEVEL_SELECT_STATEMENT, "PS_NT_TOP_LEVEL_SELECT_STATEMENT", nullptr, nullptr},
        {PS_NT_TOP_PERCENT_OPT, "PS_NT_TOP_PERCENT_OPT", nullptr, nullptr},
        {PS_NT_UNARY_MINUS_SIGN, "PS_NT_UNARY_MINUS_SIGN", nullptr, &PS_MINUS_STR},
        {PS_NT_UNARY_PLUS_SIGN, "PS_NT_UNARY_PLUS_SIGN", nullptr, &PS_PLUS_STR},
        {PS_NT_UNION, "PS_NT_UNION", nullptr, &PS_UNION_STR},
        {PS_NT_UNION_ALL, "PS_NT_UNION_ALL", nullptr, &PS_UNIONALL_STR},
        {PS_NT_UNIQUE, "PS_NT_UNIQUE", nullptr, &PS_UNIQUE_STR},
        {PS_NT_UNIQUE_SPECIFICATION, "PS_NT_UNIQUE_SPECIFICATION", nullptr, nullptr},
        {PS_NT_UPDATE_ACTION, "PS_NT_UPDATE_ACTION", nullptr, &PS_UPDATE_STR},
        {PS_NT_UPDATE_SOURCE, "PS_NT_UPDATE_SOURCE", nullptr, nullptr},
        {PS_NT_UPDATE_STATEMENT_SEARCHED, "PS_NT_UPDATE_STATEMENT_SEARCHED", nullptr, nullptr},
        {PS_NT_UPSERT_STATEMENT_SEARCHED, "PS_NT_UPSERT_STATEMENT_SEARCHED", nullptr, nullptr},
        {PS_NT_UNPIVOT_COLUMN_LIST, "PS_NT_UNPIVOT_COLUMN_LIST", nullptr, nullptr},
        {PS_NT_UNPIVOT_CLAUSE, "PS_NT_UNPIVOT_CLAUSE", nullptr, nullptr},
        {PS_NT_VALUE, "PS_NT_VALUE", nullptr, nullptr},
        {PS_NT_VALUE_LIST, "PS_NT_VALUE_LIST", nullptr, nullptr},
        {PS_NT_VAR, "PS_NT_VAR", nullptr, &PS_VARIANCE_STR},
        {PS_NT_VAR_POP, "PS_NT_VAR_POP", nullptr, &PS_VARIANCE_POP_STR},
        {PS_NT_VS_PRED_LIST, "PS_NT_VS_PRED_LIST", nullptr, nullptr},
        {PS_NT_WHERE_CLAUSE, "PS_NT_WHERE_CLAUSE", nullptr, &PS_WHERE_STR},
        {PS_NT_WITH_CLAUSE_TYPE, "PS_NT_WITH_CLAUSE_TYPE", nullptr, nullptr},
        {PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE, "PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE", nullptr, nullptr},
        {PS_NT_WITH_CLAUSE_LIST, "PS_NT_WITH_CLAUSE_LIST", nullptr, nullptr},
        {PS_NT_COMMON_TABLE_EXPRESSION, "PS_NT_COMMON_TABLE_EXPRESSION", nullptr, nullptr},
        {PS_NT_SEARCH_OR_CYCLE_CLAUSE, "PS_NT_SEARCH_OR_CYCLE_CLAUSE", nullptr, nullptr},
        {PS_NT_SEARCH_CLAUSE_TYPE, "PS_NT_SEARCH_CLAUSE_TYPE", nullptr, nullptr},
        {PS_NT_SEARCH_CLAUSE, "PS_NT_SEARCH_CLAUSE", nullptr, nullptr},
        {PS_NT_CYCLE_CLAUSE, "PS_NT_CYCLE_CLAUSE", nullptr, nullptr},
    };

    // Evaluated by the compiler in the static assert below, so a row in the wrong place stops the
    // build rather than giving a node another type's text. The loop in a constexpr function needs
    // C++14 or later.
    constexpr bool NonTerminalTableInOrder()
    {
        for (size_t i = 0; i < sizeof(NON_TERMINAL_TABLE) / sizeof(NON_TERMINAL_TABLE[0]); ++i)
        {
            // If the rows of PS_NT_AND (6) and PS_NT_AVG (7) changed places, i = 6 would meet type
            // 7 and the check would fail there.
            if (static_cast<size_t>(NON_TERMINAL_TABLE[i].type) != i)
            {
                return false;
            }
        }
        return true;
    }
    // The order check alone would still pass with rows left off the end, so the size is compared
    // as well: PS_NT_CYCLE_CLAUSE is 176, which asks for 177 rows. A type added after it must also
    // move PS_NT_COUNT_OF_TYPES, because that constant is the upper bound of the range check too.
    static_assert(sizeof(NON_TERMINAL_TABLE) / sizeof(NON_TERMINAL_TABLE[0]) == PS_NT_COUNT_OF_TYPES,
                  "one row per non-terminal type");
    // With both asserts holding, NON_TERMINAL_TABLE[type] is the row of that type for 0 to 176.
    static_assert(NonTerminalTableInOrder(), "non-terminal rows in type order");

    // Two parallel vectors indexed by type. Some pointers in sqlStrings refer to elements of names
    // in the same object, so a copy of this struct would point into the vector of the object it
    // was copied from. Moving it is fine, since a moved vector hands over its buffer and the
    // elements keep their addresses.
    struct NonTerminalStrings
    {
        // Owns the log names; must not grow or shrink once sqlStrings has been filled.
        std::vector<talvo_wstring> names;
        // The shared keyword string, or the name.
        std::vector<const talvo_wstring*> sqlStrings;
    };

    // Gives the shared strings, building them on the first call. Both string getters for
    // non-terminals go through here after their range check, so the index they use is already
    // known to fit the vectors.
    const NonTerminalStrings& GetNonTerminalStrings()
    {
        // A function-local static is initialised once even when several threads arrive together,
        // and later calls only read it. Building on first use also means that the keyword
        // functions in the table are called then, not during the start-up of this translation
        // unit.
        static const NonTerminalStrings s_strings = [] {
            NonTerminalStrings strings;
            // The final size is known, so neither vector reallocates while it is filled.
            strings.names.reserve(PS_NT_COUNT_OF_TYPES);
            strings.sqlStrings.reserve(PS_NT_COUNT_OF_TYPES);
            for (const NonTerminalRow& row : NON_TERMINAL_TABLE)
            {
                // PS_NT_RIGHT_OUTER_JOIN has a logName and is stored as "PS_NT_OUTER_JOIN";
                // PS_NT_AND has none and is stored as "PS_NT_AND".
                const char* name = (nullptr == row.logName) ? row.enumName : row.logName;
                strings.names.emplace_back(name);
            }
            // A second pass: names no longer moves once it is full.
            for (size_t i = 0; i < strings.names.size(); ++i)
            {
                // names was filled in table order, so index i stands for the same type in the
                // table and in both vectors.
                const NonTerminalRow& row = NON_TERMINAL_TABLE[i];
                // Stores an address, not a copy, so the string behind row.sql() has to live as
                // long as this static. PS_NT_AND gets the string that PS_AND_STR returns, while
                // PS_NT_ACTION_LIST has no sql and gets &names[0]. A renamed row without sql uses
                // its log name here too: PS_NT_DATE_LITERAL gives "PS_NT_DATE_LITERAL_STR".
                strings.sqlStrings.push_back((nullptr == row.sql) ? &strings.names[i] : &row.sql());
            }
            // The local is either constructed in place or moved out, and both keep the pointers
            // into names valid. Giving NonTerminalStrings its own copy constructor or destructor
            // would suppress the implicit move and could turn this into a copy with dangling
            // pointers.
            return strings;
        }();
        return s_strings;
    }

    // One row per flag value, including the two unused ones. The text is held as a function and
    // not as a string, which lets the table be a compile-time constant and leaves the string to be
    // made when it is asked for.
    struct FlagRow
    {
        // Read only by FlagTableInOrder, as the lookup goes by position.
        PSFlagValue value;
        // Null in the rows for 20 and 27, which stand for no enumerator.
        const char* enumName;
        // Null for the flags without text.
        const talvo_wstring& (*text)();
    };

    // USER is the one flag word that no SQL generator prints.
    const talvo_wstring& UserText()
    {
        // Static because the caller receives a reference, and PSGetFlagText passes on its address;
        // a plain local would be gone by then. The function has the same signature as the keyword
        // functions, so its address fits FlagRow::text.
        static const talvo_wstring s_text("USER");
        return s_text;
    }

    // Indexed by value; 20 and 27 are not used.
    constexpr FlagRow FLAG_TABLE[] = {
        {PS_FLAG_ALL, "PS_FLAG_ALL", &PS_ALL_STR},
        {PS_FLAG_ALL_PRIVILEGES, "PS_FLAG_ALL_PRIVILEGES", nullptr},
        {PS_FLAG_AND, "PS_FLAG_AND", &PS_AND_STR},
        {PS_FLAG_ANY, "PS_FLAG_ANY", &PS_ANY_STR},
        {PS_FLAG_AS, "PS_FLAG_AS", &PS_AS_STR},
        {PS_FLAG_ASC, "PS_FLAG_ASC", &PS_ASC_STR},
        {PS_FLAG_BREADTH_FIRST, "PS_FLAG_BREADTH_FIRST", &PS_BREADTH_FIRST_STR},
        {PS_FLAG_CASCADE, "PS_FLAG_CASCADE", nullptr},
        {PS_FLAG_DEFAULT, "PS_FLAG_DEFAULT", &PS_DEFAULT_STR},
        {PS_FLAG_DELETE, "PS_FLAG_DELETE", &PS_DELETE_STR},
        {PS_FLAG_DEPTH_FIRST, "PS_FLAG_DEPTH_FIRST", &PS_DEPTH_FIRST_STR},
        {PS_FLAG_DESC, "PS_FLAG_DESC", &PS_DESC_STR},
        {PS_FLAG_DISTINCT, "PS_FLAG_DISTINCT", &PS_DISTINCT_STR},
        {PS_FLAG_EXCLUDE, "PS_FLAG_EXCLUDE", &PS_EXCLUDE_STR},
        {PS_FLAG_IS, "PS_FLAG_IS", &PS_IS_STR},
        {PS_FLAG_INCLUDE, "PS_FLAG_INCLUDE", &PS_INCLUDE_STR},
        {PS_FLAG_NOT, "PS_FLAG_NOT", &PS_NOT_STR},
        {PS_FLAG_NOT_NULL, "PS_FLAG_NOT_NULL", &PS_NOTNULL_STR},
        {PS_FLAG_NULL, "PS_FLAG_NULL", &PS_NULL_STR},
        {PS_FLAG_OR, "PS_FLAG_OR", &PS_OR_STR},
        {static_cast<PSFlagValue>(20), nullptr, nullptr},
        {PS_FLAG_PRIMARY_KEY, "PS_FLAG_PRIMARY_KEY", &PS_PRIMARY_KEY_STR},
        {PS_FLAG_RETURNVAL, "PS_FLAG_RETURNVAL", &PS_RETURNVAL_STR},
        {PS_FLAG_PUBLIC, "PS_FLAG_PUBLIC", nullptr},
        {PS_FLAG_RECURSIVE, "PS_FLAG_RECURSIVE", &PS_RECURSIVE_STR},
        {PS_FLAG_RESTRICT, "PS_FLAG_RESTRICT", nullptr},
        {PS_FLAG_SELECT, "PS_FLAG_SELECT", &PS_SELECT_STR},
        {static_cast<PSFlagValue>(27), nullptr, nullptr},
        {PS_FLAG_STAR, "PS_FLAG_STAR", &PS_STAR_STR},
        {PS_FLAG_UNIQUE, "PS_FLAG_UNIQUE", &PS_UNIQUE_STR},
        {PS_FLAG_USAGE, "PS_FLAG_USAGE", nullptr},
        {PS_FLAG_USER, "PS_FLAG_USER", &UserText},
    };

    // The counterpart of NonTerminalTableInOrder for the flags. The rows for 20 and 27 exist to
    // satisfy it: without the one for 20, PS_FLAG_PRIMARY_KEY (21) would sit at index 20, and it
    // and the flags after it would be looked up in the wrong row.
    constexpr bool FlagTableInOrder()
    {
        for (size_t i = 0; i < sizeof(FLAG_TABLE) / sizeof(FLAG_TABLE[0]); ++i)
        {
            // The unused rows carry their number through a cast, so they are compared like the
            // others.
            if (static_cast<size_t>(FLAG_TABLE[i].value) != i)
            {
                return false;
            }
        }
        return true;
    }
    // PS_FLAG_USER is the highest flag, 31, so 32 rows are required. A flag added above it has to
    // replace it in this expression.
    static_assert(sizeof(FLAG_TABLE) / sizeof(FLAG_TABLE[0]) == PS_FLAG_USER + 1, "one row per flag value");
    static_assert(FlagTableInOrder(), "flag rows in value order");

    // Indexed by PSLiteralType. These are bare names with no value beside them, so the compiler
    // can't compare their order with the enumeration: a new name must go at the position of its
    // value, as PS_LITERAL_CAST_TEMPLATE, value 6, is the seventh entry.
    constexpr const char* LITERAL_TYPE_NAMES[] = {
        "PS_LITERAL_APPROXNUM",
        "PS_LITERAL_BINARY",
        "PS_LITERAL_CHARSTR",
        "PS_LITERAL_DATATYPE",
        "PS_LITERAL_DATE",
        "PS_LITERAL_DECIMAL",
        "PS_LITERAL_CAST_TEMPLATE",
        "PS_LITERAL_GUID",
        "PS_LITERAL_TIME",
        "PS_LITERAL_TIMESTAMP",
        "PS_LITERAL_USINT",
        "PS_LITERAL_INTERVAL_YEAR",
        "PS_LITERAL_INTERVAL_YEAR_TO_MONTH",
        "PS_LITERAL_INTERVAL_MONTH",
        "PS_LITERAL_INTERVAL_DAY",
        "PS_LITERAL_INTERVAL_DAY_TO_HOUR",
        "PS_LITERAL_INTERVAL_DAY_TO_MINUTE",
        "PS_LITERAL_INTERVAL_DAY_TO_SECOND",
        "PS_LITERAL_INTERVAL_HOUR",
        "PS_LITERAL_INTERVAL_HOUR_TO_MINUTE",
        "PS_LITERAL_INTERVAL_HOUR_TO_SECOND",
        "PS_LITERAL_INTERVAL_MINUTE",
        "PS_LITERAL_INTERVAL_MINUTE_TO_SECOND",
        "PS_LITERAL_INTERVAL_SECOND",
        "PS_LITERAL_NULL",
    };
    // PS_LITERAL_NULL is the last value, 24, so 25 names are required. This checks the number of
    // names, not their order.
    static_assert(sizeof(LITERAL_TYPE_NAMES) / sizeof(LITERAL_TYPE_NAMES[0]) == PS_LITERAL_NULL + 1,
                  "one name per literal type");

    // Indexed by PSIntervalDataType, with the order kept by hand as above. The interval literal
    // types run in the same order 11 places higher: PS_INTERVAL_DAY_TO_SECOND is 6 and
    // PS_LITERAL_INTERVAL_DAY_TO_SECOND is 17.
    constexpr const char* INTERVAL_TYPE_NAMES[] = {
        "PS_INTERVAL_YEAR",
        "PS_INTERVAL_YEAR_TO_MONTH",
        "PS_INTERVAL_MONTH",
        "PS_INTERVAL_DAY",
        "PS_INTERVAL_DAY_TO_HOUR",
        "PS_INTERVAL_DAY_TO_MINUTE",
        "PS_INTERVAL_DAY_TO_SECOND",
        "PS_INTERVAL_HOUR",
        "PS_INTERVAL_HOUR_TO_MINUTE",
        "PS_INTERVAL_HOUR_TO_SECOND",
        "PS_INTERVAL_MINUTE",
        "PS_INTERVAL_MINUTE_TO_SECOND",
        "PS_INTERVAL_SECOND",
    };
    // Thirteen names, for the values 0 to 12.
    static_assert(sizeof(INTERVAL_TYPE_NAMES) / sizeof(INTERVAL_TYPE_NAMES[0]) == PS_INTERVAL_SECOND + 1,
                  "one name per interval data type");

    // Indexed by PSDataType, the kind of a node; here too a name's position has to equal its
    // enumerator's value.
    constexpr const char* DATA_TYPE_NAMES[] = {
        "PS_DT_PARENT",
        "PS_DT_IDENTIFIER",
        "PS_DT_NULL",
        "PS_DT_FLAG",
        "PS_DT_SCALARORAGGRFN",
        "PS_DT_LITERAL",
        "PS_DT_PARAMETER",
        "PS_DT_INTERVAL_LITERAL",
        "PS_DT_INTERVAL_DATATYPE",
        "PS_DT_LITERAL_LIST",
    };
    // Ten names, for the values 0 to 9. A kind added after PS_DT_LITERAL_LIST has to take its
    // place in this expression.
    static_assert(sizeof(DATA_TYPE_NAMES) / sizeof(DATA_TYPE_NAMES[0]) == PS_DT_LITERAL_LIST + 1,
                  "one name per node kind");

    // Shared lookup for the three tables of bare names. Taking the array by reference lets the
    // compiler deduce N, so the bound follows the table when a name is added; a plain pointer
    // parameter would lose the length. The unscoped enumerations convert to talvo_int32 without a
    // cast at the call.
    template <size_t N>
    const char* NameAt(const char* const (&in_names)[N], talvo_int32 in_value)
    {
        // The sign is tested before the cast, so only a non-negative value is converted to size_t.
        // With the 25 literal names, 24 gives "PS_LITERAL_NULL", while 25 and -1 give null.
        return ((0 <= in_value) && (static_cast<size_t>(in_value) < N)) ? in_names[in_value] : nullptr;
    }

    // The enumeration has a fixed underlying type, so a variable of it can hold any talvo_int32
    // after a cast. This check must therefore come before the type is used as an index.
    bool IsNonTerminalType(PSNonTerminalType in_type)
    {
        // The upper bound is exclusive: 176 passes, 177 and -1 do not.
        return (0 <= in_type) && (in_type < PS_NT_COUNT_OF_TYPES);
    }

    // Returns null only for a value outside 0 to 31. For 20 and 27 it returns a real row whose
    // name and text are null, so a caller has to allow for a null member as well as a null row.
    const FlagRow* FindFlag(PSFlagValue in_value)
    {
        // Taken from the table itself, so the bound can't drift from the number of rows.
        constexpr size_t count = sizeof(FLAG_TABLE) / sizeof(FLAG_TABLE[0]);
        return ((0 <= in_value) && (static_cast<size_t>(in_value) < count)) ? &FLAG_TABLE[in_value] : nullptr;
    }
}

// The reference points into the static vector of names, so callers may keep it while the program
// runs and don't own it.
const talvo_wstring& PSGetNonTerminalName(PSNonTerminalType in_type)
{
    // Comes first because operator[] on a vector does no range check of its own.
    if (!IsNonTerminalType(in_type))
    {
        SE_THROW_INVALID_ARG();
    }
    return GetNonTerminalStrings().names[in_type];
}

// Differs from PSGetNonTerminalName only for rows with an sql function. PS_NT_AND gives the AND
// keyword's string here and "PS_NT_AND" there; for PS_NT_FUNC both return the same string object.
const talvo_wstring& PSGetNonTerminalSqlString(PSNonTerminalType in_type)
{
    if (!IsNonTerminalType(in_type))
    {
        SE_THROW_INVALID_ARG();
    }
    // The stored pointer is never null: it was taken either from an element of names or from a
    // returned reference.
    return *GetNonTerminalStrings().sqlStrings[in_type];
}

// Reads the constant table directly, so it neither builds the shared strings nor throws, and the
// result is a literal that outlives every caller. It skips logName on purpose of its contract,
// which is the enumerator's own name.
const char* PSGetNonTerminalEnumName(PSNonTerminalType in_type)
{
    return IsNonTerminalType(in_type) ? NON_TERMINAL_TABLE[in_type].enumName : nullptr;
}

// Returns a pointer, unlike the string getters for non-terminals, because having no text is a
// normal answer for a flag. The caller must test it before use.
const talvo_wstring* PSGetFlagText(PSFlagValue in_value)
{
    const FlagRow* row = FindFlag(in_value);
    // The row is tested first, since row->text can't be read through a null row. PS_FLAG_CASCADE
    // has a row but no text function and gives null; PS_FLAG_USER gives the address of the static
    // in UserText.
    return ((nullptr == row) || (nullptr == row->text)) ? nullptr : &row->text();
}

const char* PSGetFlagEnumName(PSFlagValue in_value)
{
    const FlagRow* row = FindFlag(in_value);
    // For 20 and 27 the row exists and its enumName is null, so they end in the same result as a
    // value out of range.
    return (nullptr == row) ? nullptr : row->enumName;
}

// The value is passed on unchecked, as NameAt does the range check; the same holds for the two
// getters below.
const char* PSGetLiteralTypeEnumName(PSLiteralType in_type)
{
    return NameAt(LITERAL_TYPE_NAMES, in_type);
}

// Takes the qualifier of an interval data type, not an interval literal type: the two enumerations
// number the same intervals differently, so 11 is PS_INTERVAL_MINUTE_TO_SECOND here and
// PS_LITERAL_INTERVAL_YEAR in the getter above.
const char* PSGetIntervalDataTypeEnumName(PSIntervalDataType in_type)
{
    return NameAt(INTERVAL_TYPE_NAMES, in_type);
}

// Names the kind of node, such as "PS_DT_FLAG" for 3; which flag or construct the node holds comes
// from the other getters.
const char* PSGetDataTypeEnumName(PSDataType in_type)
{
    return NameAt(DATA_TYPE_NAMES, in_type);
}
}
}
