#pragma once
// Shared checks for the type framework tests: error keys and parameters, narrow names.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TypeTest
{
inline std::string Narrow(const Talvo::Support::talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

/// Runs in_action and checks that it throws E with the message key and, when given, exactly these
/// parameters. A parameter given as "*" matches anything (source line numbers).
template <typename E, typename F>
void ExpectError(F&& in_action, const std::string& in_key, const std::vector<std::string>& in_params = {})
{
    try
    {
        in_action();
        ADD_FAILURE() << "expected an error with key " << in_key;
    }
    catch (const E& e)
    {
        EXPECT_EQ(in_key, Narrow(e.GetMessageKeyOrText()));
        const auto& actual = e.GetMessageParams();
        ASSERT_EQ(in_params.size(), actual.size()) << "parameters of " << in_key;
        for (size_t i = 0; i < in_params.size(); ++i)
        {
            if ("*" != in_params[i])
            {
                EXPECT_EQ(in_params[i], Narrow(actual[i].GetText())) << "parameter " << i << " of " << in_key;
            }
        }
    }
}
}
