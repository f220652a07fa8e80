/*
 * Replaces references in one pass from left to right. SubstituteVariables finds each "${", takes
 * the text up to "}" and asks ValueOf for its value. That value goes straight to the result and is
 * not searched again, so a reference inside a value stays as text.
 */
#include "testserver/dialect/VariableSubstitution.h"

#include "testserver/protocol/Session.h"

#include <cctype>
#include <strings.h>

namespace Talvo
{
namespace TestServer
{
namespace
{
    const char* const SUBSTITUTE_KEY = "spark.sql.variable.substitute";

    // The value of the reference whose name (with its prefix) is in_reference; false to keep it.
    bool ValueOf(const std::string& in_reference, const Session& in_session, std::string& out_value)
    {
        size_t colon = in_reference.find(':');
        // Only letters, digits and underscores may stand before the first colon for it to end a
        // prefix: "env:HOME" splits into env and HOME, while "a.b:c" is one name.
        for (size_t i = 0; (std::string::npos != colon) && (i < colon); ++i)
        {
            const unsigned char c = static_cast<unsigned char>(in_reference[i]);
            if (!std::isalnum(c) && ('_' != c))
            {
                // No word before it: the colon belongs to the name.
                colon = std::string::npos;
            }
        }
        const std::string prefix = (std::string::npos == colon) ? std::string() : in_reference.substr(0, colon);
        const std::string name = (std::string::npos == colon) ? in_reference : in_reference.substr(colon + 1);
        if (prefix.empty() || ("hiveconf" == prefix) || ("hivevar" == prefix) || ("spark" == prefix))
        {
            if (!in_session.GetConfigurationValue(name, out_value))
            {
                out_value.clear();
            }
            return true;
        }
        if (("env" == prefix) || ("system" == prefix))
        {
            out_value = "testserver-" + prefix + "-" + name;
            return true;
        }
        return false;
    }
}

std::string SubstituteVariables(const std::string& in_statement, const Session& in_session)
{
    std::string setting;
    // Only "false", in any letter case, turns substitution off; an unset key or another value
    // leaves it on.
    if ((std::string::npos == in_statement.find("${")) ||
        (in_session.GetConfigurationValue(SUBSTITUTE_KEY, setting) && (0 == strcasecmp(setting.c_str(), "false"))))
    {
        return in_statement;
    }
    std::string result;
    size_t copied = 0;
    for (size_t at = in_statement.find("${"); std::string::npos != at; at = in_statement.find("${", at + 1))
    {
        size_t end = at + 2;
        while ((end < in_statement.size()) && ('}' != in_statement[end]) &&
               !std::isspace(static_cast<unsigned char>(in_statement[end])))
        {
            ++end;
        }
        std::string value;
        // For a reference that is kept, copied does not move, so its text goes out with the next
        // piece. The search resumes just after its "$", so in "${a ${b}" the second reference is
        // still replaced.
        if ((end == in_statement.size()) || ('}' != in_statement[end]) || (end == at + 2) ||
            !ValueOf(in_statement.substr(at + 2, end - at - 2), in_session, value))
        {
            continue;
        }
        // In "SELECT ${x}+1" with x set to 5, at is 7 and end is 10: "SELECT " and "5" are
        // appended, and copied becomes 11, where "+1" starts.
        result.append(in_statement, copied, at - copied).append(value);
        copied = end + 1;
        at = end;
    }
    return result.append(in_statement, copied, std::string::npos);
}
}
}
