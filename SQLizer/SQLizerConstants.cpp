/*
 * Produces small pieces of SQL text for the generator: string literals fitted to the server's
 * version and session settings, interval qualifiers, the identifier quote and casts for doubles
 * that are not finite. No state is kept between calls but two constant tables. Only
 * SQLizerAppendText applies the length bound, so a caller that joins pieces by other means has to
 * call SQLizerCheckTextLength itself.
 */
#include "SQLizer/SQLizerConstants.h"

#include "SQLizer/SQLizerBase.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include "Support/PlatformAbstraction/StringUtilities.h"

#include <array>

namespace Talvo
{
namespace SQLizer
{
using SQLEngine::PSLiteralType;

namespace
{
    std::string SQLizerConstantsRange(const Support::talvo_wstring& in_first, const Support::talvo_wstring& in_last)
    {
        return SQLizerText(in_first) + " " + SQLizerText(SQLEngine::PS_TO_STR()) + " " +
               SQLizerText(in_last);
    }

    // Right only while the interval kinds have consecutive values. A kind added between the two
    // ends enlarges the array, and without a matching table entry the last slot would be an empty
    // string.
    constexpr size_t SQLIZER_INTERVAL_KIND_COUNT =
        SQLEngine::PS_LITERAL_INTERVAL_SECOND - SQLEngine::PS_LITERAL_INTERVAL_YEAR + 1;
}

std::string SQLizerStringConstant(const Fenro::FenroSettings& in_settings, const std::string& in_value)
{
    std::string text;
    // Raw literals came with Spark 3.3.
    const bool hasRawLiterals = (3 < in_settings.m_serverMajorVersion) ||
                                ((3 == in_settings.m_serverMajorVersion) && (3 <= in_settings.m_serverMinorVersion));
    if (in_settings.m_isEscapedStringLiterals && !in_value.empty() && ('\\' == in_value.back()))
    {
        try
        {
            Fenro::FenroUtils::WriteStringConstant(in_value, true, text);
        }
        catch (const Support::ErrorException&)
        {
            // Read as written, no literal ends in a lone backslash: it is joined on.
            Fenro::FenroUtils::WriteStringConstant(in_value.substr(0, in_value.size() - 1), true, text);
            // The parentheses keep the join a single operand when the text lands next to another
            // operator.
            text = "(" + text + " || chr(92))";
        }
    }
    else if (hasRawLiterals || in_settings.m_isEscapedStringLiterals)
    {
        Fenro::FenroUtils::WriteStringConstant(in_value, in_settings.m_isEscapedStringLiterals, text);
    }
    else
    {
        Fenro::FenroUtils::WriteStringLiteral(in_value, false, text);
    }
    return text;
}

std::string SQLizerStringLiteral(const Fenro::FenroSettings& in_settings, const std::string& in_value)
{
    std::string text;
    Fenro::FenroUtils::WriteStringLiteral(in_value, in_settings.m_isEscapedStringLiterals, text);
    return text;
}

const std::string* SQLizerIntervalQualifier(PSLiteralType in_literalType)
{
    using namespace SQLEngine;
    // Indexed by the kind less PS_LITERAL_INTERVAL_YEAR, in the kinds' order.
    static const std::array<std::string, SQLIZER_INTERVAL_KIND_COUNT> qualifiers = {
        SQLizerText(PS_YEAR_STR()),
        SQLizerConstantsRange(PS_YEAR_STR(), PS_MONTH_STR()),
        SQLizerText(PS_MONTH_STR()),
        SQLizerText(PS_DAY_STR()),
        SQLizerConstantsRange(PS_DAY_STR(), PS_HOUR_STR()),
        SQLizerConstantsRange(PS_DAY_STR(), PS_MINUTE_STR()),
        SQLizerConstantsRange(PS_DAY_STR(), PS_SECOND_STR()),
        SQLizerText(PS_HOUR_STR()),
        SQLizerConstantsRange(PS_HOUR_STR(), PS_MINUTE_STR()),
        SQLizerConstantsRange(PS_HOUR_STR(), PS_SECOND_STR()),
        SQLizerText(PS_MINUTE_STR()),
        SQLizerConstantsRange(PS_MINUTE_STR(), PS_SECOND_STR()),
        SQLizerText(PS_SECOND_STR()),
    };
    // Tested before the subtraction, so the index stays within 0 (YEAR) to 12 (SECOND). The
    // pointer returned refers to the static table and must not be freed.
    if ((in_literalType < PS_LITERAL_INTERVAL_YEAR) || (in_literalType > PS_LITERAL_INTERVAL_SECOND))
    {
        return nullptr;
    }
    return &qualifiers[static_cast<size_t>(in_literalType - PS_LITERAL_INTERVAL_YEAR)];
}

const std::string& SQLizerIdentifierQuote()
{
    static const std::string quote("\"");
    return quote;
}

void SQLizerCheckTextLength(size_t in_length)
{
    // A length equal to the bound, 134217728, passes; one byte more raises.
    if (in_length > SQLIZER_MAX_TEXT_LENGTH)
    {
        TALVO_THROW(SQLEngine::SESqlErrorException(SQLEngine::SESqlError(SQLEngine::SE_ERR_MAX_STATEMENT_LEN_EXCEEDED),
                                                   {Support::talvo_wstring(std::to_string(SQLIZER_MAX_TEXT_LENGTH))}));
    }
}

void SQLizerAppendText(std::string& io_text, const std::string& in_piece)
{
    // Checked before appending, so io_text is unchanged when the check raises.
    SQLizerCheckTextLength(io_text.size() + in_piece.size());
    io_text += in_piece;
}

void SQLizerWriteNonFiniteDouble(std::string& io_text)
{
    // Matching uses a lower-case copy, so a text that does not match keeps its spelling. For -INF
    // the sign is noted and removed, inf matches and the cast holds -Infinity; a sign before nan
    // is dropped.
    std::string word = io_text;
    Support::StrToLower(word);
    const bool isNegative = !word.empty() && ('-' == word[0]);
    if (!word.empty() && (('-' == word[0]) || ('+' == word[0])))
    {
        word.erase(0, 1);
    }
    const char* value = nullptr;
    if ("nan" == word)
    {
        value = "NaN";
    }
    else if (("inf" == word) || ("infinity" == word))
    {
        value = isNegative ? "-Infinity" : "Infinity";
    }
    if (nullptr != value)
    {
        io_text = SQLizerText(SQLEngine::PS_SF_CAST_STR()) + "('" + value + "' " +
                  SQLizerText(SQLEngine::PS_AS_STR()) + " DOUBLE)";
    }
}
}
}
