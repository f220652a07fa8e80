/*
 * Turns two kinds of configuration text into typed settings: lists of HTTP status codes and
 * entries that describe emulated retries of API calls. The entry reader splits its text by ever
 * finer separators and hands the status part of an entry to the range parser, so both share one
 * range syntax. Malformed text ends in an exception whose message quotes or describes the faulty
 * part. Results are added to the caller's objects piece by piece, so what came before the faulty
 * part has already been added when an exception leaves.
 */
#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionUtils;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEConnectionUtils";

    [[noreturn]] void ThrowRangesError(const std::string& in_detail)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                   talvo_wstring(L"TEStatusRangesParsingError"),
                                   std::vector<talvo_wstring>(1, talvo_wstring(in_detail.c_str()))));
    }

    // Takes the en-US message whatever the user's locale, because the result is embedded in detail
    // sentences that are themselves in English.
    std::string EnglishText(const ErrorException& in_error)
    {
        return DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error).GetAsAnsiString(ENC_UTF8);
    }

    // Replaces a conversion failure with the range error, so callers see one kind of exception for
    // bad status text. The throw inside the first handler is not caught by the catch-all beside
    // it, so the detailed message gets out unchanged.
    talvo_uint16 ToStatusCode(const std::string& in_text)
    {
        const std::string prefix =
            "Unable to convert the HTTP status code string '" + in_text + "' into an unsigned integer. Please check "
            "your configuration.";
        try
        {
            return NumberConverter::ConvertStringToUInt16(in_text, true);
        }
        catch (const ErrorException& e)
        {
            ThrowRangesError(prefix + " Detailed error: " + EnglishText(e) + ".");
        }
        catch (...)
        {
            ThrowRangesError(prefix);
        }
    }

}

// Splits at plus signs into pieces and each piece at the hyphen into one or two bounds, both
// inclusive. For example, 429+500-503 adds 429, 500, 501, 502 and 503. Codes already in io_codes
// stay, and overlapping ranges are harmless because it is a set.
void TEConnectionUtils::ParseHttpStatusRanges(const std::string& in_text, std::set<talvo_uint16>& io_codes,
                                              ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ParseHttpStatusRanges");
    TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ParseHttpStatusRanges",
                    "Parsing HTTP status code ranges string: %s", in_text.c_str());
    std::vector<std::string> pieces;
    Split(in_text, '+', pieces);
    if (pieces.empty())
    {
        ThrowRangesError("Unable to find any valid HTTP status code ranges. Please check your configuration.");
    }
    for (const std::string& piece : pieces)
    {
        TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ParseHttpStatusRanges",
                        "Parsing HTTP status code range string: %s", piece.c_str());
        std::vector<std::string> bounds;
        Split(piece, '-', bounds);
        if ((1 != bounds.size()) && (2 != bounds.size()))
        {
            ThrowRangesError("The expected number of sub components in a HTTP status code range is either 1 or 2, "
                             "but " + std::to_string(bounds.size()) + " was found. Please check your configuration.");
        }
        const talvo_uint16 first = ToStatusCode(bounds[0]);
        if (1 == bounds.size())
        {
            io_codes.insert(first);
            continue;
        }
        const talvo_uint16 last = ToStatusCode(bounds[1]);
        // Equal bounds are allowed: 500-500 adds just 500, while 503-500 is refused.
        if (last < first)
        {
            ThrowRangesError("The second number in the HTTP status code range " + bounds[1] +
                             " should not be smaller than the first number in the HTTP status code range " +
                             bounds[0] + ".");
        }
        // Counted in 32 bits so that a range ending at 65535 stops.
        for (talvo_uint32 code = first; code <= last; ++code)
        {
            io_codes.insert(static_cast<talvo_uint16>(code));
        }
    }
}

// The enabling flag and the settings text must come together: either one without the other is an
// error, and with neither the method returns having added no emulation entry. The flag is read
// first because both checks depend on it.
void TEConnectionUtils::ReadHttpApiRetryEmulationTestSettings(
    const DriverSupport::DSSettingsMap& in_settings,
    TESettings& io_settings,
    const DriverSupport::DSConnectionSettingProperties& in_properties,
    const std::set<std::string>& in_validApiNames,
    const std::set<std::string>& in_allApiNames,
    ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadHttpApiRetryEmulationTestSettings");
    TEHTTPSettings& http = io_settings.m_httpSettings;
    DSConnectionUtils::ReadBooleanSetting(L"EnableHttpApiRetryEmulationTest", in_settings,
                                          http.m_enableHttpApiRetryEmulationTest, false, in_logger, in_properties);
    std::string value;
    if (!DSConnectionUtils::ReadUTF8StringSetting(L"HttpApiRetryEmulationTestSettings", in_settings, value, false,
                                                  in_logger, in_properties))
    {
        if (http.m_enableHttpApiRetryEmulationTest)
        {
            ThrowTestError("The EnableHttpApiRetryEmulationTest is enabled but the HttpApiRetryEmulationTestSettings "
                           "is not passed in. Please check your configuration.");
        }
        return;
    }
    if (!http.m_enableHttpApiRetryEmulationTest)
    {
        ThrowTestError("The HttpApiRetryEmulationTestSettings is passed in via the connection string/DSN but the "
                       "EnableHttpApiRetryEmulationTest is not enabled. Please check your configuration.");
    }
    TEHttpApiRetryEmulationTestSettings& emulation = http.m_httpApiRetryEmulationTestSettings;
    DSConnectionUtils::ReadBooleanSetting(L"StartHttpApiRetryEmulationAfterConnected", in_settings,
                                          emulation.m_isStartAfterConnected, false, in_logger, in_properties);
    TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadHttpApiRetryEmulationTestSettings",
                    "Parsing HttpApiRetryEmulationTestSettings configuration value: %s", value.c_str());

    // The trimming works in place on value. Text made of blanks alone becomes empty here, skips
    // the split and so reaches the error for having no entries.
    LTrim(RTrim(value));
    std::vector<std::string> entries;
    if (!value.empty())
    {
        Split(value, ',', entries);
    }
    if (entries.empty())
    {
        ThrowTestError("The value of HttpApiRetryEmulationTestSettings does not contain any valid emulation settings. "
                       "Please check your configuration.");
    }
    // An entry reads names:count:statuses with an optional fourth part for sending to the server.
    // For example, A-B:3:429+500-502:0 gives the names A and B, a count of 3, the codes 429, 500,
    // 501 and 502, and no sending. Hyphens can serve both names and ranges because the colons are
    // split first.
    for (const std::string& rawEntry : entries)
    {
        TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadHttpApiRetryEmulationTestSettings",
                        "Parsing HTTP API retry test emulation setting string: %s", rawEntry.c_str());
        std::vector<std::string> components;
        std::string entry(rawEntry);
        Split(LTrim(RTrim(entry)), ':', components);
        // Past this check the first three components can be indexed freely; the fourth needs its
        // own size test.
        if ((components.size() < 3) || (4 < components.size()))
        {
            ThrowTestError("The expected number of components in an emulation setting is 3 to 4 but the actual "
                           "number of components is " + std::to_string(components.size()) +
                           ". Please check your configuration.");
        }
        std::vector<std::string> names;
        Split(components[0], '-', names);

        talvo_uint32 count = 0;
        const std::string countPrefix = "Unable to convert the emulation count string '" + components[1] +
            "' into an unsigned integer. Please check your configuration.";
        try
        {
            count = NumberConverter::ConvertStringToUInt32(components[1], true);
        }
        catch (const ErrorException& e)
        {
            ThrowTestError(countPrefix + " Detailed error: " + EnglishText(e) + ".");
        }
        catch (...)
        {
            ThrowTestError(countPrefix);
        }

        std::set<talvo_uint16> statuses;
        ParseHttpStatusRanges(components[2], statuses, in_logger);

        // Tracks whether the whole entry uses names from in_allApiNames; one unknown name makes it
        // false for all of them.
        bool isEveryNameKnown = !names.empty();
        for (std::string& name : names)
        {
            // Trimming the entry reached only its outer ends, so blanks around the inner hyphens
            // go here. The loop variable is a reference, so AddEmulationSetting later gets the
            // trimmed names.
            LTrim(RTrim(name));
            if (name.empty())
            {
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                           talvo_wstring(L"TEEmptyApiCallNameError"),
                                           std::vector<talvo_wstring>(1, talvo_wstring(L"HttpApiRetryEmulationTestSettings"))));
            }
            isEveryNameKnown = isEveryNameKnown && (0 != in_allApiNames.count(name));
        }
        if (names.empty())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                       talvo_wstring(L"TEEmptyApiCallNameError"),
                                       std::vector<talvo_wstring>(1, talvo_wstring(L"HttpApiRetryEmulationTestSettings"))));
        }

        // Without a fourth component, the call is sent to the server only if every name is known.
        // An explicit flag wins in both directions: 1 turns sending on for an unknown name, and 0
        // turns it off for known ones.
        bool isSendToServer = isEveryNameKnown;
        if (4 == components.size())
        {
            const std::string& flag = components[3];
            if (IsEqualCI(flag, "1") || IsEqualCI(flag, "true"))
            {
                isSendToServer = true;
            }
            else if (IsEqualCI(flag, "0") || IsEqualCI(flag, "false"))
            {
                isSendToServer = false;
            }
            else
            {
                ThrowTestError("Unable to convert the send to server string '" + flag +
                               "' into boolean. The valid value is 0 or 1. Please check your configuration.");
            }
        }
        // One setting is built per entry and passed along for each of its names, so in A-B:3:500
        // both A and B are registered with a count of 3 and the code 500.
        const TEHttpApiRetryEmulationTestSetting setting(statuses, count, in_logger, isSendToServer);
        for (const std::string& name : names)
        {
            emulation.AddEmulationSetting(name, setting, in_validApiNames, in_allApiNames);
        }
    }
}
}
}
