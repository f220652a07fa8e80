#pragma once
// The data source's size limits and reserved words for one parse, and the counters the grammar
// advances while it reads the statement.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <memory>
#include <set>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class PSNonTerminalParseNode;

    /// Each check returns or throws SESqlErrorException with the error of the violated limit.
    /// A limit of 0 means no limit.
    class PSLimitChecker
    {
    public:
        /// Reads the limits from the connection (with in_ignoreLimits, only the identifier length).
        PSLimitChecker(DSI::IConnection* in_connection, bool in_parseVendorStrings, bool in_ignoreLimits);

        /// Copies limits, keywords, connection and flags; the copy's counters start at 0.
        PSLimitChecker(const PSLimitChecker& in_other);

        PSLimitChecker& operator=(const PSLimitChecker&) = delete;

        /// Loads the limits; used by the constructor.
        void InitializeLimits(bool in_ignoreLimits);

        /// Fills the reserved keyword set from the comma-separated keyword list. Checkers over
        /// the same list share one set: the list is the same for every parse of a connection.
        void TokenizeKeywords();

        /// The reserved keywords, upper-cased.
        const std::set<Support::talvo_wstring>& GetKeywords() const { return *m_keywordSet; }

        /// in_length is in wide characters.
        void CheckMaxStatementLen(talvo_uint32 in_length);

        /// in_literal is the literal as written (UTF-8, quotes included); its bytes are counted.
        void CheckMaxCharLiteralLen(const char* in_literal);

        /// in_identifier is UTF-8; its code points are counted. Runs even with limits ignored.
        void CheckMaxIdentifierLen(const char* in_identifier);

        void CheckMaxCatalogNameLen(const Support::talvo_wstring& in_name);
        void CheckMaxSchemaNameLen(const Support::talvo_wstring& in_name);
        void CheckMaxTableNameLen(const Support::talvo_wstring& in_name);
        void CheckMaxColumnNameLen(const Support::talvo_wstring& in_name);
        void CheckMaxProcedureNameLen(const Support::talvo_wstring& in_name);

        /// Each adds one to its counter (even with limits ignored), then checks it.
        void IncrementSelectListColumnsCount();
        void IncrementOrderByColumnsCount();
        void IncrementGroupByColumnsCount();
        void IncrementTablesInSelectCount();

        /// Sets the four counters to 0; called at the start of each parse.
        void Reset();

        /// Throws when in_name, in any case, is one of the data source's reserved keywords.
        void CheckKeywordViolation(const Support::talvo_wstring& in_name);

        /// Checks the statement inside a return escape against what the connection allows.
        void CheckReturnEscape(PSNonTerminalParseNode& in_returnEscapeNode);

        bool GetParseVendorStrings() const { return m_parseVendorStrings; }

    private:
        talvo_uint32 m_maxBinaryLiteralLen;
        talvo_uint32 m_maxCharLiteralLen;
        talvo_uint32 m_maxIndexSize;
        talvo_uint32 m_maxRowSize;
        talvo_uint32 m_maxStatementLen;

        talvo_uint16 m_maxCatalogNameLen;
        talvo_uint16 m_maxColumnNameLen;
        talvo_uint16 m_maxColumnsInGroupBy;
        talvo_uint16 m_maxColumnsInIndex;
        talvo_uint16 m_maxColumnsInOrderBy;
        talvo_uint16 m_maxColumnsInSelect;
        talvo_uint16 m_maxColumnsInTable;
        talvo_uint16 m_maxCursorNameLen;
        talvo_uint16 m_maxIdentifierLen;
        talvo_uint16 m_maxProcedureNameLen;
        talvo_uint16 m_maxSchemaNameLen;
        talvo_uint16 m_maxTableNameLen;
        talvo_uint16 m_maxTablesInSelect;
        talvo_uint16 m_maxUserNameLen;

        // Never null; shared, never changed once built.
        std::shared_ptr<const std::set<Support::talvo_wstring>> m_keywordSet;
        DSI::IConnection* m_connection;

        // Wider than the limits, so that a count past 65535 cannot wrap and pass again.
        talvo_uint32 m_selectListColumnsCount;
        talvo_uint32 m_orderByColumnsCount;
        talvo_uint32 m_groupByColumnsCount;
        talvo_uint32 m_tablesInSelectCount;

        bool m_parseVendorStrings;
        bool m_ignoreLimits;
    };
}
}
