/*
 * Holds a statement to the limits, keywords and RETURNING-style escape support that the connection
 * reports. The constructor reads the limits once and takes the keyword set from a process-wide
 * cache of the last list, so the later checks of lengths, names and counts compare against stored
 * values. The column and table counters grow one call at a time and go back to zero through Reset.
 * A failed check throws an SQL error that carries the limit or the offending name, where there is
 * one. Ignoring limits switches most checks off, but the identifier length and the return escape
 * are still checked.
 */
#include "SQLEngine/Parser/PSLimitChecker.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSNonTerminalParseNode.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <mutex>
#include <string>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // Bits of DSI_CONN_RETURN_ESCAPE_CLAUSE.
    constexpr talvo_uint32 REC_SINGLE_ROW_INSERT = 0x1;
    // An insert of several rows needs this bit together with REC_SINGLE_ROW_INSERT; see
    // CheckReturnEscape.
    constexpr talvo_uint32 REC_MULTI_ROW_INSERT = 0x4;
    constexpr talvo_uint32 REC_INSERT_SELECT = 0x10;
    constexpr talvo_uint32 REC_UPDATE = 0x40;
    constexpr talvo_uint32 REC_DELETE = 0x100;

    // One empty set for every checker without keywords, so that none allocates its own.
    const std::shared_ptr<const std::set<talvo_wstring>>& NoKeywords()
    {
        static const std::shared_ptr<const std::set<talvo_wstring>> s_empty =
            std::make_shared<const std::set<talvo_wstring>>();
        return s_empty;
    }

    talvo_wstring LimitText(talvo_uint32 in_limit)
    {
        return talvo_wstring(std::to_string(in_limit));
    }

    // The error takes two parameters in this order, the offending text and then the limit.
    // ThrowCount below is for errors whose one parameter is the limit.
    [[noreturn]] void ThrowLimit(SESqlErrorType in_error, const talvo_wstring& in_value, talvo_uint32 in_limit)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_error), {in_value, LimitText(in_limit)}));
    }

    [[noreturn]] void ThrowCount(SESqlErrorType in_error, talvo_uint32 in_limit)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_error), {LimitText(in_limit)}));
    }

    // Code points of NUL-terminated UTF-8; a byte that starts no valid sequence counts as one.
    size_t CountCodePoints(const char* in_text)
    {
        // Read as unsigned: where char is signed, a lead byte such as 0xC3 would be negative and
        // fall into none of the ranges below.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in_text);
        size_t count = 0;
        while (0 != *bytes)
        {
            const unsigned char lead = *bytes++;
            const int continuations = (0xC0 <= lead && lead < 0xE0) ? 1
                                    : (0xE0 <= lead && lead < 0xF0) ? 2
                                    : (0xF0 <= lead && lead < 0xF8) ? 3
                                                                    : 0;
            // Stops at the first byte that is no continuation, so a sequence cut short by the end
            // of the text cannot carry the pointer past the NUL. The bytes E2 82 AC count as one
            // code point, and so do E2 82 followed by NUL; a stray 0x82 is a lead without
            // continuations and counts as one by itself.
            for (int i = 0; (i < continuations) && (0x80 == (*bytes & 0xC0)); ++i)
            {
                ++bytes;
            }
            ++count;
        }
        return count;
    }
}

// Every limit starts at 0, which the checks read as no limit, so whatever InitializeLimits leaves
// out stays switched off. The connection is kept as a plain pointer and read again by
// CheckReturnEscape, so it must outlive the checker.
PSLimitChecker::PSLimitChecker(DSI::IConnection* in_connection, bool in_parseVendorStrings, bool in_ignoreLimits)
    : m_maxBinaryLiteralLen(0),
      m_maxCharLiteralLen(0),
      m_maxIndexSize(0),
      m_maxRowSize(0),
      m_maxStatementLen(0),
      m_maxCatalogNameLen(0),
      m_maxColumnNameLen(0),
      m_maxColumnsInGroupBy(0),
      m_maxColumnsInIndex(0),
      m_maxColumnsInOrderBy(0),
      m_maxColumnsInSelect(0),
      m_maxColumnsInTable(0),
      m_maxCursorNameLen(0),
      m_maxIdentifierLen(0),
      m_maxProcedureNameLen(0),
      m_maxSchemaNameLen(0),
      m_maxTableNameLen(0),
      m_maxTablesInSelect(0),
      m_maxUserNameLen(0),
      m_keywordSet(NoKeywords()),
      m_connection(in_connection),
      m_selectListColumnsCount(0),
      m_orderByColumnsCount(0),
      m_groupByColumnsCount(0),
      m_tablesInSelectCount(0),
      m_parseVendorStrings(in_parseVendorStrings),
      m_ignoreLimits(in_ignoreLimits)
{
    TALVO_ASSERT(nullptr != in_connection);
    InitializeLimits(in_ignoreLimits);
    // With limits ignored the shared empty set stays in place, and CheckKeywordViolation then
    // accepts any name.
    if (!in_ignoreLimits)
    {
        TokenizeKeywords();
    }
}

// Takes over the limits, the connection and the keyword set without asking the connection again;
// the set is shared, which works because it is const. The four counters start at 0, so a copy made
// in the middle of a statement does not inherit the columns and tables counted so far.
PSLimitChecker::PSLimitChecker(const PSLimitChecker& in_other)
    : m_maxBinaryLiteralLen(in_other.m_maxBinaryLiteralLen),
      m_maxCharLiteralLen(in_other.m_maxCharLiteralLen),
      m_maxIndexSize(in_other.m_maxIndexSize),
      m_maxRowSize(in_other.m_maxRowSize),
      m_maxStatementLen(in_other.m_maxStatementLen),
      m_maxCatalogNameLen(in_other.m_maxCatalogNameLen),
      m_maxColumnNameLen(in_other.m_maxColumnNameLen),
      m_maxColumnsInGroupBy(in_other.m_maxColumnsInGroupBy),
      m_maxColumnsInIndex(in_other.m_maxColumnsInIndex),
      m_maxColumnsInOrderBy(in_other.m_maxColumnsInOrderBy),
      m_maxColumnsInSelect(in_other.m_maxColumnsInSelect),
      m_maxColumnsInTable(in_other.m_maxColumnsInTable),
      m_maxCursorNameLen(in_other.m_maxCursorNameLen),
      m_maxIdentifierLen(in_other.m_maxIdentifierLen),
      m_maxProcedureNameLen(in_other.m_maxProcedureNameLen),
      m_maxSchemaNameLen(in_other.m_maxSchemaNameLen),
      m_maxTableNameLen(in_other.m_maxTableNameLen),
      m_maxTablesInSelect(in_other.m_maxTablesInSelect),
      m_maxUserNameLen(in_other.m_maxUserNameLen),
      m_keywordSet(in_other.m_keywordSet),
      m_connection(in_other.m_connection),
      m_selectListColumnsCount(0),
      m_orderByColumnsCount(0),
      m_groupByColumnsCount(0),
      m_tablesInSelectCount(0),
      m_parseVendorStrings(in_other.m_parseVendorStrings),
      m_ignoreLimits(in_other.m_ignoreLimits)
{
}

void PSLimitChecker::InitializeLimits(bool in_ignoreLimits)
{
    // A property the connection does not hold reads as no limit.
    auto property = [this](DSI::DSIConnPropertyKey in_key) { return m_connection->GetProperty(in_key); };
    // Literal, index, row and statement sizes are read as 32-bit values; name lengths and column
    // or table counts go through the 16-bit reader below.
    auto readUInt32 = [&property](DSI::DSIConnPropertyKey in_key) {
        const Support::AttributeData* value = property(in_key);
        return (nullptr == value) ? talvo_uint32(0) : value->GetUInt32Value();
    };
    auto readUInt16 = [&property](DSI::DSIConnPropertyKey in_key) {
        const Support::AttributeData* value = property(in_key);
        return (nullptr == value) ? talvo_uint16(0) : value->GetUInt16Value();
    };
    if (!in_ignoreLimits)
    {
        m_maxBinaryLiteralLen = readUInt32(DSI::DSI_CONN_MAX_BINARY_LITERAL_LEN);
        m_maxCharLiteralLen = readUInt32(DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN);
        m_maxIndexSize = readUInt32(DSI::DSI_CONN_MAX_INDEX_SIZE);
        m_maxRowSize = readUInt32(DSI::DSI_CONN_MAX_ROW_SIZE);
        m_maxStatementLen = readUInt32(DSI::DSI_CONN_MAX_STATEMENT_LEN);
        m_maxCatalogNameLen = readUInt16(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN);
        m_maxColumnNameLen = readUInt16(DSI::DSI_CONN_MAX_COLUMN_NAME_LEN);
        m_maxColumnsInGroupBy = readUInt16(DSI::DSI_CONN_MAX_COLUMNS_IN_GROUP_BY);
        m_maxColumnsInIndex = readUInt16(DSI::DSI_CONN_MAX_COLUMNS_IN_INDEX);
        m_maxColumnsInOrderBy = readUInt16(DSI::DSI_CONN_MAX_COLUMNS_IN_ORDER_BY);
        m_maxColumnsInSelect = readUInt16(DSI::DSI_CONN_MAX_COLUMNS_IN_SELECT);
        m_maxColumnsInTable = readUInt16(DSI::DSI_CONN_MAX_COLUMNS_IN_TABLE);
        m_maxCursorNameLen = readUInt16(DSI::DSI_CONN_MAX_CURSOR_NAME_LEN);
        m_maxProcedureNameLen = readUInt16(DSI::DSI_CONN_MAX_PROCEDURE_NAME_LEN);
        m_maxSchemaNameLen = readUInt16(DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN);
        m_maxTableNameLen = readUInt16(DSI::DSI_CONN_MAX_TABLE_NAME_LEN);
        m_maxTablesInSelect = readUInt16(DSI::DSI_CONN_MAX_TABLES_IN_SELECT);
        m_maxUserNameLen = readUInt16(DSI::DSI_CONN_MAX_USER_NAME_LEN);
    }
    // Stands outside the condition because CheckMaxIdentifierLen works even when limits are
    // ignored; inside it, the limit would stay 0 and that check would never fire.
    m_maxIdentifierLen = readUInt16(DSI::DSI_CONN_MAX_IDENTIFIER_LEN);
}

// Replaces the empty set with the upper-case words of the connection's comma-separated list. A
// missing, null or empty list leaves the empty set. For example, "abc,,Def," gives the set ABC,
// DEF.
void PSLimitChecker::TokenizeKeywords()
{
    // Read in place: the connection's list outlives the parse, and a copy of it is never kept.
    const Support::AttributeData* value = m_connection->GetProperty(DSI::DSI_CONN_KEYWORDS);
    if (nullptr == value)
    {
        return;
    }
    const talvo_wstring& keywords = value->GetWStringValue();
    if (keywords.IsNull() || (0 == keywords.GetLength()))
    {
        return;
    }
    // The last list's set, kept for the next parse: splitting and upper-casing a few hundred
    // words cost more than the rest of parsing a short statement.
    static std::mutex lastMutex;
    static talvo_wstring lastKeywords;
    static std::shared_ptr<const std::set<talvo_wstring>> lastSet;
    {
        // The statics are shared by the checkers of all threads, so the list and its set are
        // compared and taken under one lock. The whole text is compared, hence a connection with a
        // different list never gets this set. The lock ends with this block, so that splitting a
        // new list does not hold up other threads.
        std::lock_guard<std::mutex> lock(lastMutex);
        if (lastSet && (lastKeywords == keywords))
        {
            m_keywordSet = lastSet;
            return;
        }
    }
    auto keywordSet = std::make_shared<std::set<talvo_wstring>>();
    const talvo_wstring comma(",");
    talvo_int32 position = 0;
    // Tokenize moves the position on with each piece, and the loop ends once it is -1.
    while (-1 != position)
    {
        talvo_wstring keyword = keywords.Tokenize(position, comma);
        // "A,,B" and a trailing comma give empty pieces, which name no keyword.
        if (!keyword.IsNull() && (0 < keyword.GetLength()))
        {
            // Upper case here pairs with the upper-casing in CheckKeywordViolation; both are
            // needed for a match in any case.
            keyword.ToUpper();
            keywordSet->insert(keyword);
        }
    }
    m_keywordSet = keywordSet;
    // List and set change together under the lock, so no thread sees one without the other. Two
    // threads may have split the same list at once; the later one then just stores an equal set.
    // Checkers that still use the replaced set keep it alive through their shared pointer, and
    // nobody alters a set once it is stored here.
    std::lock_guard<std::mutex> lock(lastMutex);
    lastKeywords = keywords;
    lastSet = m_keywordSet;
}

void PSLimitChecker::CheckMaxStatementLen(talvo_uint32 in_length)
{
    // A length equal to the limit passes: with a limit of 100, 100 is accepted and 101 throws.
    if (!m_ignoreLimits && (0 != m_maxStatementLen) && (in_length > m_maxStatementLen))
    {
        ThrowCount(SE_ERR_MAX_STATEMENT_LEN_EXCEEDED, m_maxStatementLen);
    }
}

void PSLimitChecker::CheckMaxCharLiteralLen(const char* in_literal)
{
    TALVO_ASSERT(nullptr != in_literal);
    // The length is taken in bytes of UTF-8 up to the NUL, not in characters as for identifiers.
    // The text is converted to a wide string only on failure, for the message.
    if (!m_ignoreLimits && (0 != m_maxCharLiteralLen) && (std::char_traits<char>::length(in_literal) > m_maxCharLiteralLen))
    {
        ThrowLimit(SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED, talvo_wstring(in_literal, -3, Support::ENC_UTF8),
                   m_maxCharLiteralLen);
    }
}

void PSLimitChecker::CheckMaxIdentifierLen(const char* in_identifier)
{
    // Runs with limits ignored too; the limit counts characters, as SQL_MAX_IDENTIFIER_LEN
    // does, and 0 means no limit, as for every other limit.
    TALVO_ASSERT(nullptr != in_identifier);
    // With a limit of 3, the name "née" passes: it has 4 bytes but 3 code points.
    if ((0 != m_maxIdentifierLen) && (CountCodePoints(in_identifier) > m_maxIdentifierLen))
    {
        ThrowLimit(SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, talvo_wstring(in_identifier, -3, Support::ENC_UTF8),
                   m_maxIdentifierLen);
    }
}

namespace
{
    // Shared by the five name checks below, which differ in their limit and error code. The name
    // itself goes into the error.
    void CheckNameLength(bool in_ignoreLimits, talvo_uint16 in_limit, const talvo_wstring& in_name,
                         SESqlErrorType in_error)
    {
        if (!in_ignoreLimits && (0 != in_limit) && (in_name.GetLength() > in_limit))
        {
            ThrowLimit(in_error, in_name, in_limit);
        }
    }

    // The count passed in already includes the new item, so a limit of 3 lets three items through
    // and the fourth throws.
    void CheckCount(bool in_ignoreLimits, talvo_uint16 in_limit, talvo_uint32 in_count, SESqlErrorType in_error)
    {
        if (!in_ignoreLimits && (0 != in_limit) && (in_count > in_limit))
        {
            ThrowCount(in_error, in_limit);
        }
    }
}

void PSLimitChecker::CheckMaxCatalogNameLen(const talvo_wstring& in_name)
{
    CheckNameLength(m_ignoreLimits, m_maxCatalogNameLen, in_name, SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED);
}

void PSLimitChecker::CheckMaxSchemaNameLen(const talvo_wstring& in_name)
{
    CheckNameLength(m_ignoreLimits, m_maxSchemaNameLen, in_name, SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED);
}

void PSLimitChecker::CheckMaxTableNameLen(const talvo_wstring& in_name)
{
    CheckNameLength(m_ignoreLimits, m_maxTableNameLen, in_name, SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED);
}

void PSLimitChecker::CheckMaxColumnNameLen(const talvo_wstring& in_name)
{
    CheckNameLength(m_ignoreLimits, m_maxColumnNameLen, in_name, SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED);
}

void PSLimitChecker::CheckMaxProcedureNameLen(const talvo_wstring& in_name)
{
    CheckNameLength(m_ignoreLimits, m_maxProcedureNameLen, in_name, SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED);
}

// To be called once for each select-list column. The counter goes up even when limits are ignored
// or the check throws, as with the three counters that follow.
void PSLimitChecker::IncrementSelectListColumnsCount()
{
    ++m_selectListColumnsCount;
    CheckCount(m_ignoreLimits, m_maxColumnsInSelect, m_selectListColumnsCount, SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED);
}

void PSLimitChecker::IncrementOrderByColumnsCount()
{
    ++m_orderByColumnsCount;
    CheckCount(m_ignoreLimits, m_maxColumnsInOrderBy, m_orderByColumnsCount, SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED);
}

void PSLimitChecker::IncrementGroupByColumnsCount()
{
    ++m_groupByColumnsCount;
    CheckCount(m_ignoreLimits, m_maxColumnsInGroupBy, m_groupByColumnsCount, SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED);
}

void PSLimitChecker::IncrementTablesInSelectCount()
{
    ++m_tablesInSelectCount;
    CheckCount(m_ignoreLimits, m_maxTablesInSelect, m_tablesInSelectCount, SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED);
}

// Nothing else in the class lowers the counters, so without this call the items of one query would
// add to those of the next. Limits and keywords stay, so the checker can go on being used.
void PSLimitChecker::Reset()
{
    m_selectListColumnsCount = 0;
    m_orderByColumnsCount = 0;
    m_groupByColumnsCount = 0;
    m_tablesInSelectCount = 0;
}

void PSLimitChecker::CheckKeywordViolation(const talvo_wstring& in_name)
{
    // Spares the copy and the upper-casing below when there are no keywords to compare with.
    if (m_keywordSet->empty())
    {
        return;
    }
    // Works on a copy, so that the error shows the name as it was written: "Abc" is looked up as
    // ABC but reported as "Abc".
    talvo_wstring upper(in_name);
    upper.ToUpper();
    if (0 != m_keywordSet->count(upper))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RESERVED_KEYWORD_USED), {in_name}));
    }
}

// Decides whether the connection supports the return escape around this kind of statement. The
// node's first child is the column name list and the second the statement: a searched update, a
// searched delete or an insert. Returning normally means supported. The check does not look at
// m_ignoreLimits, as it concerns a capability and not a limit.
void PSLimitChecker::CheckReturnEscape(PSNonTerminalParseNode& in_returnEscapeNode)
{
    TALVO_ASSERT(PS_NT_RETURN_ESCAPE == in_returnEscapeNode.GetNonTerminalType());
    TALVO_ASSERT(2 == in_returnEscapeNode.GetChildCount());
    TALVO_ASSERT(PS_DT_PARENT == in_returnEscapeNode.GetChild(0)->GetDataType());
    TALVO_ASSERT(PS_NT_COLUMN_NAME_LIST == in_returnEscapeNode.GetChild(0)->GetNonTerminalType());

    const Support::AttributeData* property = m_connection->GetProperty(DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE);
    // A connection without the property supports no form of the escape, so each statement kind is
    // then refused with its own error.
    const talvo_uint32 allowed = (nullptr == property) ? 0 : property->GetUInt32Value();
    // All the bits asked for must be set, not just one of them. With allowed = 0x41, an update
    // (0x40) and a single-row insert (0x1) pass, while a delete (0x100) throws.
    auto require = [allowed](talvo_uint32 in_bits, SESqlErrorType in_error) {
        if (in_bits != (allowed & in_bits))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(in_error)));
        }
    };

    PSParseNode* statementNode = in_returnEscapeNode.GetChild(1);
    // The data type is tested before the cast, since only a parent node can be taken as a
    // non-terminal.
    if (PS_DT_PARENT != statementNode->GetDataType())
    {
        SE_THROW_INVALID_PT();
    }
    PSNonTerminalParseNode* statement = statementNode->GetAsNonTerminalParseNode();
    switch (statement->GetNonTerminalType())
    {
        case PS_NT_UPDATE_STATEMENT_SEARCHED:
            require(REC_UPDATE, SE_ERR_REC_UPDATE_NOT_SUPPORTED);
            return;
        case PS_NT_DELETE_STATEMENT_SEARCHED:
            require(REC_DELETE, SE_ERR_REC_DELETE_NOT_SUPPORTED);
            return;
        // Inserts leave the switch, because the bits they need depend on where their rows come
        // from.
        case PS_NT_INSERT_STATEMENT:
            break;
        default:
            SE_THROW_INVALID_PT();
    }

    TALVO_ASSERT(2 == statement->GetChildCount());
    PSParseNode* insertList = statement->GetChild(1);
    TALVO_ASSERT(PS_NT_INSERT_LIST == insertList->GetNonTerminalType());
    // The insert list is either a flag or a parent with two children, so the flag has to be
    // handled before the children are read.
    if (PS_DT_FLAG == insertList->GetDataType())
    {
        // INSERT ... DEFAULT VALUES inserts one row.
        TALVO_ASSERT(PS_FLAG_DEFAULT == insertList->GetFlagValue());
        require(REC_SINGLE_ROW_INSERT, SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED);
        return;
    }
    TALVO_ASSERT(2 == insertList->GetChildCount());
    PSParseNode* source = insertList->GetChild(1);
    if ((PS_DT_PARENT == source->GetDataType()) && (PS_NT_TABLE_VALUE_LIST == source->GetNonTerminalType()))
    {
        // Each child of the value list is one row, so the child count tells a single-row insert
        // from a multi-row one.
        const size_t rows = source->GetChildCount();
        TALVO_ASSERT(0 < rows);
        if (1 == rows)
        {
            require(REC_SINGLE_ROW_INSERT, SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED);
        }
        else
        {
            // Both bits are required: with only 0x4 allowed, 0x5 & 0x4 gives 0x4, which is not
            // 0x5, and the insert is refused.
            require(REC_SINGLE_ROW_INSERT | REC_MULTI_ROW_INSERT, SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED);
        }
        return;
    }
    // Any source other than a value list is treated as a query that supplies the rows.
    require(REC_INSERT_SELECT, SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED);
}
}
}
