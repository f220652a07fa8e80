#pragma once
// Spark's variable substitution: before a statement is parsed, each ${name} in its text, inside
// literals and quoted names too, is replaced by a value, unless the session set
// spark.sql.variable.substitute to false.

#include <string>

namespace Talvo
{
namespace TestServer
{
    class Session;

    /// The statement with its references replaced as Spark does: ${name}, ${hiveconf:name},
    /// ${hivevar:name} and ${spark:name} by the session's setting of that name (empty when
    /// unset); ${env:NAME} and ${system:NAME} by fixed stand-ins ("testserver-env-NAME",
    /// "testserver-system-NAME"); any other prefix stays. A name runs to the first "}" and holds
    /// no blank.
    std::string SubstituteVariables(const std::string& in_statement, const Session& in_session);
}
}
