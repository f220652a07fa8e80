/*
 * Checks which statement errors IsMissingTableStatementError takes for a missing table. The errors
 * are built by hand, either from a message key or as a status error with a state and a server
 * text, and each is passed to the function beside the expected answer.
 */
#include "Fenro/DataEngine/FenroMissingTable.h"

#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FenroMissingTableTestScope
{
using namespace Talvo::Support;

// A status error as the client raises it for a failed statement: the server's state and text.
ErrorException StatusError(const std::string& in_state, const std::string& in_text)
{
    // The server's text travels as the second message parameter, after "0", and the state
    // separately, so a case can vary one without the other.
    return ErrorException(DIAG_GENERAL_ERROR, SQLState(in_state),
                          LocalizableDiagnostic(FENRO_ERROR, talvo_wstring(L"FenroTCLIServiceClientStatusError"),
                                                { talvo_wstring(L"0"), talvo_wstring(in_text.c_str()) }));
}

TEST(FenroMissingTableTest, TheServersAnswersToAStatementOverAMissingTable)
{
    // HY000 appears with both answers, so that state alone decides nothing and the error class in
    // the text has to. The rows expected to be false guard against taking any status error, or any
    // message key, for a missing table.
    const struct
    {
        const char* m_name;
        ErrorException m_error;
        bool m_isMissing;
    } cases[] = {
        { "semantic error", ErrorException(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, FENRO_ERROR,
                                           talvo_wstring(L"FenroHQLSyntaxOrSemanticError")), true },
        { "Spark 3.4 state", StatusError("42P01", "[TABLE_OR_VIEW_NOT_FOUND] The table or view `t` cannot be found."), true },
        { "error class alone", StatusError("HY000", "Error running query: [TABLE_OR_VIEW_NOT_FOUND] `t`"), true },
        { "another status error", StatusError("HY000", "[INTERNAL_ERROR] The metastore is unreachable."), false },
        { "another state", StatusError("42000", "[PARSE_SYNTAX_ERROR] Syntax error"), false },
        { "another key", ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroClientUnknownError")), false },
    };
    for (const auto& c : cases)
    {
        // Names the case in a failure, as the loop checks all of them on one line.
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_isMissing, Talvo::Fenro::IsMissingTableStatementError(c.m_error));
    }
}
}  // namespace FenroMissingTableTestScope
