#pragma once
// The kind of statement a result came from, for the dynamic-function fields of the
// diagnostics header.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// A dynamic-function code and its text. The constants are built at load time; a result
    /// that knows nothing better answers UNKNOWN_STATEMENT (code 0, NULL text).
    class ExecutedSQLInfo
    {
    public:
        ExecutedSQLInfo() : m_functionCode(0) {}

        ExecutedSQLInfo(talvo_int16 in_functionCode, const Support::talvo_wstring& in_functionText)
            : m_functionCode(in_functionCode),
              m_functionText(in_functionText)
        {
        }

        talvo_int16 GetFunctionCode() const { return m_functionCode; }

        /// NULL for UNKNOWN_STATEMENT, so a header filled from it carries no text.
        const Support::talvo_wstring& GetFunctionText() const { return m_functionText; }

        static const ExecutedSQLInfo ALTER_DOMAIN;
        static const ExecutedSQLInfo ALTER_TABLE;
        static const ExecutedSQLInfo CREATE_ASSERTION;
        static const ExecutedSQLInfo CALL;
        static const ExecutedSQLInfo CREATE_CHARACTER_SET;
        static const ExecutedSQLInfo CREATE_COLLATION;
        static const ExecutedSQLInfo DELETE_WHERE;
        static const ExecutedSQLInfo CREATE_DOMAIN;
        static const ExecutedSQLInfo DROP_ASSERTION;
        static const ExecutedSQLInfo DROP_CHARACTER_SET;
        static const ExecutedSQLInfo DROP_COLLATION;
        static const ExecutedSQLInfo DROP_DOMAIN;
        static const ExecutedSQLInfo DROP_SCHEMA;
        static const ExecutedSQLInfo DROP_TABLE;
        static const ExecutedSQLInfo DROP_TRANSLATION;
        static const ExecutedSQLInfo DROP_VIEW;
        static const ExecutedSQLInfo DYNAMIC_DELETE_CURSOR;
        static const ExecutedSQLInfo GRANT;
        static const ExecutedSQLInfo INSERT;
        static const ExecutedSQLInfo REVOKE;
        static const ExecutedSQLInfo CREATE_SCHEMA;
        static const ExecutedSQLInfo CREATE_TABLE;
        static const ExecutedSQLInfo CREATE_TRANSLATION;
        static const ExecutedSQLInfo DYNAMIC_UPDATE_CURSOR;
        static const ExecutedSQLInfo UPDATE_WHERE;
        /// Shares the code of UPDATE_WHERE.
        static const ExecutedSQLInfo UPSERT;
        static const ExecutedSQLInfo CREATE_VIEW;
        static const ExecutedSQLInfo SELECT_CURSOR;
        static const ExecutedSQLInfo CREATE_INDEX;
        static const ExecutedSQLInfo DROP_INDEX;
        static const ExecutedSQLInfo UNKNOWN_STATEMENT;

    private:
        talvo_int16 m_functionCode;
        Support::talvo_wstring m_functionText;
    };
}
}
