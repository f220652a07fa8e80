#pragma once
// hive.support.quoted.identifiers: while a session sets it to "none", back quotes do not quote
// names, so a DESC statement naming a table in back quotes is refused as the server would.

#include "testserver/dialect/SparkStatement.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    class Session;

    /// Throws SqlError 42601 for a DESC or DESCRIBE statement with a back quote while the
    /// session's hive.support.quoted.identifiers is "none".
    void CheckQuotedIdentifiers(const SparkStatement& in_statement, const Session& in_session);

    /// The same check of a statement's text.
    void CheckQuotedIdentifiers(const std::string& in_statement, const Session& in_session);
}
}
