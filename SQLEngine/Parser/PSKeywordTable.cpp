/*
 * Maps words to grammar tokens and tells which keywords are reserved. A lookup by text is a binary
 * search over one constant table, while a lookup by token walks the same table from the start. The
 * search is right only while the rows stay in strict byte order, which is checked at compile time
 * together with the row counts. CompareWithKeyword ignores the case of ASCII letters in the word
 * it is given and serves both the keyword search and the check of timestamp interval names.
 * Nothing here changes after compilation, so no call depends on an earlier one.
 */
#include "SQLEngine/Parser/PSKeywordTable.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseTreeGrammar.hpp"
#include "Support/Exceptions/AssertHelpers.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Alphabetical (ASCII), so a binary search finds what a linear pass would.
    constexpr PSKeyword KEYWORD_TABLE[] = {
        {"ADD",                T_ADD,               true},
        {"ALL",                T_ALL,               true},
        {"ALTER",              T_ALTER,             true},
        {"AND",                T_AND,               true},
        {"ANY",                T_ANY,               true},
        {"AS",                 T_AS,                true},
        {"ASC",                T_ASC,               true},
        {"AVG",                T_AVG,               false},
        {"BETWEEN",            T_BETWEEN,           true},
        {"BREADTH",            T_BREADTH,           false},
        {"BY",                 T_BY,                true},
        {"CALL",               T_CALL,              true},
        {"CASCADE",            T_CASCADE,           true},
        {"CASE",               T_CASE,              true},
        {"CAST",               T_CAST,              true},
        {"CATALOG",            T_CATALOG,           true},
        {"CHECK",              T_CHECK,             false},
        {"COALESCE",           T_COALESCE,          true},
        {"COLUMN",             T_COLUMN,            true},
        {"COLUMNS",            T_COLUMNS,           false},
        {"CONSTRAINT",         T_CONSTRAINT,        true},
        {"CONVERT",            T_CONVERT,           true},
        {"CORRESPONDING",      T_CORRESPONDING,     true},
        {"COUNT",              T_COUNT,             false},
        {"CREATE",             T_CREATE,            true},
        {"CROSS",              T_CROSS,             true},
        {"CURRENT_DATE",       T_CURRENT_DATE,      false},
        {"CURRENT_TIME",       T_CURRENT_TIME,      false},
        {"CURRENT_TIMESTAMP",  T_CURRENT_TIMESTAMP, false},
        {"CYCLE",              T_CYCLE,             false},
        {"DATE",               T_DATE,              false},
        {"DAY",                T_DAY,               false},
        {"DAYOFWEEK",          T_DAYOFWEEK,         false},
        {"DEFAULT",            T_DEFAULT,           true},
        {"DELETE",             T_DELETE,            true},
        {"DEPTH",              T_DEPTH,             false},
        {"DESC",               T_DESC,              true},
        {"DISTINCT",           T_DISTINCT,          true},
        {"DROP",               T_DROP,              true},
        {"ELSE",               T_ELSE,              true},
        {"END",                T_END,               false},
        {"ESCAPE",             T_ESCAPE,            true},
        {"EXCEPT",             T_EXCEPT,            true},
        {"EXCLUDE",            T_EXCLUDE,           false},
        {"EXISTS",             T_EXISTS,            true},
        {"EXTRACT",            T_EXTRACT,           false},
        {"FIRST",              T_FIRST,             false},
        {"FN",                 T_FN,                true},
        {"FOR",                T_FOR,               true},
        {"FOREIGN",            T_FOREIGN,           true},
        {"FORMAT",             T_FORMAT,            false},
        {"FROM",               T_FROM,              true},
        {"FULL",               T_FULL,              true},
        {"GRANT",              T_GRANT,             true},
        {"GROUP",              T_GROUP,             true},
        {"HAVING",             T_HAVING,            true},
        {"HOUR",               T_HOUR,              false},
        {"IF",                 T_IF,                true},
        {"IN",                 T_IN,                true},
        {"INCLUDE",            T_INCLUDE,           false},
        {"INDEX",              T_INDEX,             true},
        {"INNER",              T_INNER,             true},
        {"INSERT",             T_INSERT,            true},
        {"INTERSECT",          T_INTERSECT,         true},
        {"INTERVAL",           T_INTERVAL,          true},
        {"INTO",               T_INTO,              true},
        {"IS",                 T_IS,                true},
        {"JOIN",               T_JOIN,              true},
        {"KEY",                T_KEY,               true},
        {"LEFT",               T_LEFT,              true},
        {"LIKE",               T_LIKE,              true},
        {"LIMIT",              T_LIMIT,             false},
        {"MATCHED",            T_MATCHED,           true},
        {"MAX",                T_MAX,               false},
        {"MERGE",              T_MERGE,             true},
        {"MIN",                T_MIN,               false},
        {"MINUTE",             T_MINUTE,            false},
        {"MONTH",              T_MONTH,             false},
        {"NATIVE",             T_NATIVE,            false},
        {"NOT",                T_NOT,               true},
        {"NULL",               T_NULL,              true},
        {"NULLIF",             T_NULLIF,            true},
        {"NULLS",              T_NULLS,             false},
        {"ON",                 T_ON,                true},
        {"OPTION",             T_OPTION,            true},
        {"OR",                 T_OR,                true},
        {"ORDER",              T_ORDER,             true},
        {"OUTER",              T_OUTER,             true},
        {"PASSING",            T_PASSING,           false},
        {"PERCENT",            T_PERCENT,           false},
        {"PIVOT",              T_PIVOT,             false},
        {"POSITION",           T_POSITION,          false},
        {"PRIMARY",            T_PRIMARY,           true},
        {"PRIVILEGES",         T_PRIVILEGES,        true},
        {"PROCEDURE",          T_PROCEDURE,         true},
        {"PUBLIC",             T_PUBLIC,            true},
        {"QUARTER",            T_QUARTER,           false},
        {"RECURSIVE",          T_RECURSIVE,         false},
        {"REFERENCES",         T_REFERENCES,        true},
        {"RESTRICT",           T_RESTRICT,          true},
        {"RETURN",             T_RETURN,            false},
        {"RETURNING",          T_RETURNING,         false},
        {"REVOKE",             T_REVOKE,            true},
        {"RIGHT",              T_RIGHT,             true},
        {"SCHEMA",             T_SCHEMA,            true},
        {"SEARCH",             T_SEARCH,            false},
        {"SECOND",             T_SECOND,            false},
        {"SELECT",             T_SELECT,            true},
        {"SET",                T_SET,               true},
        {"SOME",               T_SOME,              true},
        {"STDDEV",             T_STDDEV,            true},
        {"STDDEV_POP",         T_STDDEV_POP,        true},
        {"SUM",                T_SUM,               false},
        {"SVBEGIN",            T_SVBEGIN,           true},
        {"SVEND",              T_SVEND,             true},
        {"TABLE",              T_TABLE,             true},
        {"THEN",               T_THEN,              true},
        {"TIME",               T_TIME,              false},
        {"TIMESTAMP",          T_TIMESTAMP,         false},
        {"TIMESTAMPADD",       T_TIMESTAMPADD,      true},
        {"TIMESTAMPDIFF",      T_TIMESTAMPDIFF,     true},
        {"TO",                 T_TO,                true},
        {"TOP",                T_TOP,               true},
        {"UNION",              T_UNION,             true},
        {"UNIQUE",             T_UNIQUE,            true},
        {"UNPIVOT",            T_UNPIVOT,           false},
        {"UPDATE",             T_UPDATE,            true},
        {"UPSERT",             T_UPSERT,            false},
        {"USAGE",              T_USAGE,             true},
        {"USER",               T_USER,              false},
        {"USING",              T_USING,             true},
        {"VALUES",             T_VALUES,            true},
        {"VAR",                T_VAR,               true},
        {"VAR_POP",            T_VAR_POP,           true},
        {"VIEW",               T_VIEW,              true},
        {"WEEK",               T_WEEK,              false},
        {"WHEN",               T_WHEN,              true},
        {"WHERE",              T_WHERE,             true},
        {"WITH",               T_WITH,              true},
        {"YEAR",               T_YEAR,              false},
    };

    constexpr size_t KEYWORD_COUNT = sizeof(KEYWORD_TABLE) / sizeof(KEYWORD_TABLE[0]);

    // A string comparison that can run at compile time, which std::strcmp is not guaranteed to do.
    // Bytes are compared as unsigned, as in CompareWithKeyword, so that the order checked is the
    // order searched.
    constexpr int CompareText(const char* in_left, const char* in_right)
    {
        // Testing only the left text for its end is enough: when the right one ends first, the
        // bytes differ and the loop stops. COLUMN against COLUMNS stops at the terminator against
        // S, which gives a negative result.
        while ((*in_left != '\0') && (*in_left == *in_right))
        {
            ++in_left;
            ++in_right;
        }
        return static_cast<unsigned char>(*in_left) - static_cast<unsigned char>(*in_right);
    }

    constexpr bool IsOrdered()
    {
        for (size_t i = 1; i < KEYWORD_COUNT; ++i)
        {
            // Equal neighbours fail as well as swapped ones: with a word listed twice, the search
            // would return whichever row it reached first.
            if (CompareText(KEYWORD_TABLE[i - 1].m_text, KEYWORD_TABLE[i].m_text) >= 0)
            {
                return false;
            }
        }
        return true;
    }

    constexpr size_t CountNonReserved()
    {
        size_t count = 0;
        for (const PSKeyword& keyword : KEYWORD_TABLE)
        {
            count += keyword.m_isReserved ? 0 : 1;
        }
        return count;
    }

    // A keyword that is added, dropped or switched between reserved and not reserved must change
    // these counts with it, or the build stops.
    static_assert(140 == KEYWORD_COUNT, "140 keywords");
    static_assert(45 == CountNonReserved(), "45 of them may stand as names");
    static_assert(IsOrdered(), "keywords in strictly ascending order");

    /// Compares in_length bytes of in_text, upper-cased, with a keyword.
    int CompareWithKeyword(const char* in_text, size_t in_length, const char* in_keyword)
    {
        for (size_t i = 0; i < in_length; ++i)
        {
            const char key = in_keyword[i];
            // The keyword ended while the word goes on, so the word sorts after it: SELECTED is
            // greater than SELECT and does not match it.
            if ('\0' == key)
            {
                return 1;
            }
            char byte = in_text[i];
            // Only the word is upper-cased, so the keywords passed in must be in upper case
            // already. The range test touches ASCII letters alone and does not depend on the
            // locale; the bytes of a multi-byte UTF-8 character stay as they are and match no
            // keyword.
            if (('a' <= byte) && (byte <= 'z'))
            {
                byte = static_cast<char>(byte - 'a' + 'A');
            }
            if (byte != key)
            {
                return static_cast<unsigned char>(byte) - static_cast<unsigned char>(key);
            }
        }
        // The loop has seen in_length bytes of the keyword that are not its terminator, so this
        // index is at most the terminator's. The word "as" against ASC finds C here and sorts
        // before it; against AS it finds the end and is equal. An empty word sorts before every
        // keyword.
        return ('\0' == in_keyword[in_length]) ? 0 : -1;
    }

    // The interval names of ODBC's TIMESTAMPADD and TIMESTAMPDIFF. They are searched one after
    // another, so their order does not matter, but they must be in upper case for
    // CompareWithKeyword.
    const char* const TSI_DATA_TYPES[] = {
        "SQL_TSI_DAY",     "SQL_TSI_HOUR",    "SQL_TSI_FRAC_SECOND", "SQL_TSI_MINUTE", "SQL_TSI_MONTH",
        "SQL_TSI_QUARTER", "SQL_TSI_SECOND",  "SQL_TSI_WEEK",        "SQL_TSI_YEAR",
    };
}

// Finds the row of a word in any letter case, or null when the word is no keyword. Only in_length
// bytes of in_text are read, so the word may lie in the middle of a longer text without a
// terminator. The row belongs to the constant table: it stays valid and is not to be freed.
const PSKeyword* PSLookUpKeyword(const char* in_text, size_t in_length)
{
    size_t low = 0;
    size_t high = KEYWORD_COUNT;
    while (low < high)
    {
        // The range runs from low up to but not including high. For "search" the first middle is
        // 70, LIKE, which sorts lower, so low becomes 71; the next is 71 + 69 / 2 = 105, SEARCH, a
        // match. With 140 rows no word takes more than 8 comparisons.
        const size_t middle = low + (high - low) / 2;
        const int order = CompareWithKeyword(in_text, in_length, KEYWORD_TABLE[middle].m_text);
        if (0 == order)
        {
            return &KEYWORD_TABLE[middle];
        }
        if (order < 0)
        {
            // The middle row is ruled out on either side: high is exclusive and may equal it,
            // while low has to step past it, or a range of one row would never shrink and the loop
            // would not end.
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return nullptr;
}

// Goes through the rows in turn, as they are sorted by text and not by token. The first row with
// the token decides.
bool PSIsReservedKeywordToken(int in_token)
{
    for (const PSKeyword& keyword : KEYWORD_TABLE)
    {
        if (keyword.m_token == in_token)
        {
            return keyword.m_isReserved;
        }
    }
    // A token with no row in the table, such as one that stands for no keyword, counts as not
    // reserved.
    return false;
}

// The table has no closing row, so a caller must take its length from PSGetKeywordCount. The order
// of the rows is alphabetical, and the pointer is to constant data that the caller does not own.
const PSKeyword* PSGetKeywords()
{
    return KEYWORD_TABLE;
}

size_t PSGetKeywordCount()
{
    return KEYWORD_COUNT;
}

// Returns quietly when the word is one of the interval names, in any letter case, and throws
// otherwise. The whole name has to match: "sql_tsi_day" passes, while "SQL_TSI" and "DAY" are
// refused. in_word must not be null and must end with a terminator, as its length is measured
// here.
void PSCheckTsiDataType(const char* in_word)
{
    const size_t length = std::strlen(in_word);
    for (const char* type : TSI_DATA_TYPES)
    {
        if (0 == CompareWithKeyword(in_word, length, type))
        {
            return;
        }
    }
    // The error carries the word as it was passed in, not in upper case, so the message shows the
    // spelling the caller gave.
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED),
                                    {Support::talvo_wstring(in_word, -3, Support::ENC_UTF8)}));
}
}
}
