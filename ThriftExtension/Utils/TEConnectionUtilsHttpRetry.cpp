// Reading the HTTP retry keys: which calls are retried on which statuses, and how Retry-After
// answers (429, 503) are waited for.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSResponseMap;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    // Fills the retry part of the HTTP settings from the connection keys, as two separate
    // policies. One, behind a single switch, collects the statuses and call names for which a
    // failed call may be sent again. The other goes by response type: for each type passed in it
    // sets whether a Retry-After answer is waited for and for how long, then reads the fallback
    // wait and the test emulation keys. Values go straight into the caller's settings, so whatever
    // was written before an exception stays written.
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEConnectionUtils";
    // Leaves out 401, 403 and 407: the pieces give 400, 402, 404 to 406, and 408 to 599.
    const char* const DEFAULT_RETRIABLE_STATUS_RANGES = "400+402+404-406+408-599";

    // Declared noreturn because callers treat a failed check as final: a rejected name must never
    // reach the insert that follows the checks.
    [[noreturn]] void ThrowNameError(const wchar_t* in_key, const std::vector<talvo_wstring>& in_parameters)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), in_parameters));
    }

    // Only logs; the setting still takes effect. The function name in the log entry is fixed, so a
    // caller outside ReadHTTPRetrySettings would need its own.
    void WarnTestOnly(ILogger& in_logger, const char* in_key)
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadHTTPRetrySettings",
                          "WARNING !!! The %s configuration has been passed in. This configuration should only used "
                          "for testing purposes.",
                          in_key);
    }
}

// Status codes and names given by the user are added to the sets already in io_settings, while the
// default names replace the set. An exception for a bad name leaves the names before it inserted.
void TEConnectionUtils::ReadHttpApiRetrySettings(const DSSettingsMap& in_settings, TESettings& io_settings,
                                                 const DSConnectionSettingProperties& in_properties,
                                                 ILogger& in_logger, const std::set<std::string>& in_validNames,
                                                 const std::set<std::string>& in_defaultNames)
{
    const char* const function = "ReadHttpApiRetrySettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    TEHTTPSettings& http = io_settings.m_httpSettings;
    DSConnectionUtils::ReadBooleanSetting(L"EnableHttpApiRetry", in_settings, http.m_enableHttpApiRetry, false,
                                          in_logger, in_properties);
    // With the switch off the remaining keys are not even parsed, so a malformed range or name
    // among them cannot fail the connection.
    if (!http.m_enableHttpApiRetry)
    {
        return;
    }
    DSConnectionUtils::ReadUInt64Setting(L"MaxNumHttpApiRetries", in_settings, http.m_maxNumHttpApiRtries, false,
                                         in_logger, in_properties);

    // Taken as text and converted here, so that a bad number can be caught and logged instead of
    // ending the connection attempt.
    std::string interval;
    DSConnectionUtils::ReadUTF8StringSetting(L"HttpApiRetryInterval", in_settings, interval, false, in_logger,
                                             in_properties);
    try
    {
        // When the conversion throws, the assignment does not happen and the interval keeps the
        // value it had on entry.
        http.m_httpApiRetryInterval = NumberConverter::ConvertStringToInt64(interval, true);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "Unable to convert the value, %s, for the HttpApiRetryInterval configuration into a 64-bit "
                        "integer. Error detail: %s",
                        interval.c_str(),
                        DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(e).GetAsAnsiString(ENC_UTF8).c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "Unable to convert the value, %s, for the HttpApiRetryInterval configuration into a 64-bit "
                        "integer. An unknown error occurred while performing the conversion.",
                        interval.c_str());
    }

    // Preset with the default, which stays in force unless the key supplies another text.
    std::string ranges(DEFAULT_RETRIABLE_STATUS_RANGES);
    DSConnectionUtils::ReadUTF8StringSetting(L"RetriableHttpStatusCodeRanges", in_settings, ranges, false, in_logger,
                                             in_properties);
    ParseHttpStatusRanges(ranges, http.m_retriableHttpStatusCodes, in_logger);

    std::string names;
    if (!DSConnectionUtils::ReadUTF8StringSetting(L"RetriableHttpApiNames", in_settings, names, false, in_logger,
                                                  in_properties))
    {
        // A call that may already have run on the server is not sent again unless the user named
        // it; statuses that refuse a request before it runs stay retriable for every call
        // (TEHTTPSettings::IsRetriableHttpApiCall).
        http.m_retriableHttpApiNames = in_defaultNames;
        // Erasing a name that is not among the defaults does nothing, so the two lists need not
        // match.
        for (const char* name : TE_NON_IDEMPOTENT_API_NAMES)
        {
            http.m_retriableHttpApiNames.erase(name);
        }
        return;
    }
    std::vector<std::string> pieces;
    Split(names, '-', pieces);
    // A key that is present but yields no pieces gets one empty piece, so that the loop below
    // reports it as an empty name instead of silently accepting a list that allows no call.
    if (pieces.empty())
    {
        pieces.emplace_back();
    }
    for (const std::string& piece : pieces)
    {
        if (piece.empty())
        {
            ThrowNameError(L"TEEmptyApiCallNameError",
                           std::vector<talvo_wstring>(1, talvo_wstring(L"RetriableHttpApiNames")));
        }
        // The match is exact: case counts and blanks are not trimmed, so a misspelt name is
        // refused here rather than ignored later.
        if (0 == in_validNames.count(piece))
        {
            ThrowNameError(L"TEInvalidApiCallNameError", std::vector<talvo_wstring>(1, talvo_wstring(piece.c_str())));
        }
        http.m_retriableHttpApiNames.insert(piece);
    }
}

// in_types must hold at least in_count entries; a count of zero skips the loop but still reads the
// shared keys below it.
void TEConnectionUtils::ReadHTTPRetrySettings(const DSSettingsMap& in_settings, DSResponseMap& io_requests,
                                              TEHTTPSettings& io_settings, ILogger& in_logger,
                                              const DSConnectionSettingProperties& in_properties,
                                              const TEHTTPResponseType* in_types, short in_count)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadHTTPRetrySettings");
    for (short i = 0; i < in_count; ++i)
    {
        ReadHTTPRetrySetting(in_settings, io_requests, io_settings, in_logger, in_properties, in_types[i]);
    }
    const auto readText = [&](const wchar_t* in_key, std::string& out_value) {
        return DSConnectionUtils::ReadUTF8StringSetting(in_key, in_settings, out_value, false, in_logger,
                                                        in_properties);
    };

    std::string text;
    // A given list replaces the former one completely. Blanks around a name are dropped, so "A, B"
    // allows A and B.
    if (readText(L"ApiCallsAllowingDefaultRetryAfterVal", text))
    {
        std::vector<std::string> pieces;
        Split(text, ',', pieces);
        io_settings.m_apiCallsAllowingDefaultRetryAfterVal.clear();
        for (std::string& piece : pieces)
        {
            io_settings.m_apiCallsAllowingDefaultRetryAfterVal.insert(LTrim(RTrim(piece)));
        }
    }

    DSConnectionUtils::ReadBooleanSetting(L"EnableRetryWithoutRetryAfterHeader", in_settings,
                                          io_settings.m_isEnableRetryWithoutRetryAfterHeader, false, in_logger,
                                          in_properties);
    // The status set is emptied when the switch is off, so that no status qualifies for the
    // default wait, and "HttpRespCodesAllowingDefaultRetryAfterVal" is then not read. When it is
    // on and the key is absent, the set keeps its earlier codes.
    if (!io_settings.m_isEnableRetryWithoutRetryAfterHeader)
    {
        io_settings.m_httpRespCodesAllowingDefaultRetryAfterVal.clear();
    }
    else if (readText(L"HttpRespCodesAllowingDefaultRetryAfterVal", text))
    {
        std::vector<std::string> pieces;
        Split(text, ',', pieces);
        io_settings.m_httpRespCodesAllowingDefaultRetryAfterVal.clear();
        for (const std::string& piece : pieces)
        {
            io_settings.m_httpRespCodesAllowingDefaultRetryAfterVal.insert(
                NumberConverter::ConvertStringToUInt32(piece, true));
        }
    }

    DSConnectionUtils::ReadInt32Setting(L"DefaultRetryAfterVal", in_settings, io_settings.m_defaultRetryAfterVal,
                                        false, in_logger, in_properties);
    // Folds all lower values into -1, so that later code has a single negative value to handle: -5
    // becomes -1, while -1, 0 and 30 stay as they are.
    if (io_settings.m_defaultRetryAfterVal < -1)
    {
        io_settings.m_defaultRetryAfterVal = -1;
    }

    if (readText(L"ApiCallForHttpRespCodeEmulation", io_settings.m_apiCallForHttpRespCodeEmulation))
    {
        WarnTestOnly(in_logger, "ApiCallForHttpRespCodeEmulation");
    }
    if (readText(L"EmulatedHttpRespCode", io_settings.m_emulatedHttpRespCode))
    {
        WarnTestOnly(in_logger, "EmulatedHttpRespCode");
        if (3 != io_settings.m_emulatedHttpRespCode.size())
        {
            io_settings.m_emulatedHttpRespCode.clear();
        }
        // Done only to check the text; the number is discarded and the setting stays a string.
        NumberConverter::ConvertStringToUInt16(io_settings.m_emulatedHttpRespCode, true);
        // Read only together with an emulated status, since without one there is no emulated
        // answer whose header could be left out.
        DSConnectionUtils::ReadBooleanSetting(L"EmulateNoRetryAfter", in_settings, io_settings.m_isEmulateNoRetryAfter,
                                              false, in_logger, in_properties);
        if (io_settings.m_isEmulateNoRetryAfter)
        {
            WarnTestOnly(in_logger, "EmulateNoRetryAfter");
        }
    }
}

// Updates an entry that the Retry-After map already holds and never creates one, so the map's
// contents decide which types can be configured.
void TEConnectionUtils::ReadHTTPRetrySetting(const DSSettingsMap& in_settings, DSResponseMap& io_requests,
                                             TEHTTPSettings& io_settings, ILogger& in_logger,
                                             const DSConnectionSettingProperties& in_properties,
                                             TEHTTPResponseType in_type)
{
    const auto entry = io_settings.m_retryAfterSettings.find(in_type);
    if (io_settings.m_retryAfterSettings.end() == entry)
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadHTTPRetrySetting",
                          "Attempting to read settings into an unsupported HTTP retry after response (%u)",
                          static_cast<unsigned>(in_type));
        return;
    }
    const wchar_t* enableKey = nullptr;
    const wchar_t* timeoutKey = nullptr;
    if (429 == in_type)
    {
        enableKey = L"RateLimitRetry";
        timeoutKey = L"RateLimitRetryTimeout";
    }
    else if (503 == in_type)
    {
        enableKey = L"TemporarilyUnavailableRetry";
        timeoutKey = L"TemporarilyUnavailableRetryTimeout";
    }
    else
    {
        // A type that is in the map but has no keys of its own leaves its entry unchanged and adds
        // nothing to io_requests.
        return;
    }
    // Both keys are registered as optional before either is read, so the time-out can be asked for
    // even when the retry turns out to be off.
    DSI::DSIConnection::VerifyOptionalSetting(talvo_wstring(enableKey), in_settings, io_requests, true);
    DSI::DSIConnection::VerifyOptionalSetting(talvo_wstring(timeoutKey), in_settings, io_requests, true);

    // Starts as true instead of the entry's present value, so a missing key means that the retry
    // is on.
    bool isEnabled = true;
    DSConnectionUtils::ReadBooleanSetting(enableKey, in_settings, isEnabled, false, in_logger, in_properties);
    // A reference into the map: the writes below change io_settings itself.
    TERetryAfterSettings& settings = entry->second;
    settings.m_isEnabled = isEnabled;
    // With the retry off the time-out key is not read and the entry keeps its former time-out.
    if (isEnabled)
    {
        DSConnectionUtils::ReadUInt32Setting(timeoutKey, in_settings, settings.m_timeout, false, in_logger,
                                             in_properties);
    }
}
}
}
