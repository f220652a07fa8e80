#pragma once
// Statements the server answers itself instead of handing them to SQLite: SET, USE,
// SHOW SCHEMAS (or DATABASES), SHOW TABLES, SHOW VIEWS, SHOW FUNCTIONS, DESC (or DESCRIBE), and the
// staging statements PUT, GET and REMOVE.

#include "testserver/dialect/SparkTokens.h"
#include "testserver/storage/QuerySpec.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    class Session;
    class SparkStatement;

    struct ServerCommand
    {
        /// False when the statement is plain SQL for SQLite.
        bool m_handled = false;
        /// The query that produces the command's result; empty text when it has none.
        QuerySpec m_query;
    };

    /// True for blanks; a command reads a comment as part of the word it touches.
    bool IsCommandBlank(const SparkTokens::Token& in_token);

    /// Runs the command's effect on the session (SET, USE) and returns the query of its result;
    /// throws SqlError for an unknown schema or table.
    ServerCommand RunServerCommand(const SparkStatement& in_statement, Session& io_session);
    ServerCommand RunServerCommand(const std::string& in_statement, Session& io_session);
}
}
