// The response side of the HTTP client: status lines, the header lines it acts on, sign-in
// cookies, Retry-After, and the verdict on each response head before its body is read.

#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <strings.h>

#include <cstring>

using namespace Talvo::Support;
using namespace Talvo::ThriftExtension;

namespace apache
{
namespace thrift
{
namespace transport
{
    namespace
    {
        const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
        const char* const LOG_CLASS = "TETHttpClient";
        const char* const MASK = "*****";

        bool BeginsWithCI(const char* in_text, const std::string& in_prefix)
        {
            return 0 == ::strncasecmp(in_text, in_prefix.c_str(), in_prefix.size());
        }

        bool ContainsCI(const char* in_text, const char* in_word)
        {
            return nullptr != ::strcasestr(in_text, in_word);
        }

        bool Contains(const char* in_text, const char* in_word)
        {
            return nullptr != std::strstr(in_text, in_word);
        }

        [[noreturn]] void ThrowAuthError(const std::string& in_detail)
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_AUTH_SPEC, THRIFT_EXTENSION_ERROR,
                                       talvo_wstring(L"TEAuthErrorWithDetails"),
                                       std::vector<talvo_wstring>(1, talvo_wstring(in_detail.c_str()))));
        }

        bool IsBearerFlowWithTokenCheck(const TESettings& in_settings)
        {
            return (TE_HTTP_BEARER_TOKEN == in_settings.m_httpAuthType) &&
                (TE_TOKEN_OAUTH2 == in_settings.m_tokenAuthType) &&
                ((TE_FLOW_TOKEN_PASS_THROUGH == in_settings.m_bearerTokenFlow) ||
                 (TE_FLOW_BROWSER == in_settings.m_bearerTokenFlow));
        }

        /// An IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") in Unix seconds; false for other text.
        bool ParseHttpDate(const std::string& in_text, talvo_int64& out_seconds)
        {
            static const char* const MONTHS[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
            char day[4] = {};
            char month[4] = {};
            int dayOfMonth = 0;
            int year = 0;
            int hour = 0;
            int minute = 0;
            int second = 0;
            int consumed = 0;
            if ((7 != std::sscanf(in_text.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", day,
                                  &dayOfMonth, month, &year, &hour, &minute, &second, &consumed)) ||
                (static_cast<size_t>(consumed) != in_text.size()))
            {
                return false;
            }
            int monthIndex = -1;
            for (int i = 0; i < 12; ++i)
            {
                monthIndex = (0 == std::strcmp(month, MONTHS[i])) ? i : monthIndex;
            }
            if ((monthIndex < 0) || (dayOfMonth < 1) || (dayOfMonth > 31) || (hour > 23) || (minute > 59) ||
                (second > 60))
            {
                return false;
            }
            // Days from the civil date (proleptic Gregorian), without the C library's time zone.
            const int y = year - ((monthIndex < 2) ? 1 : 0);
            const int era = ((y >= 0) ? y : y - 399) / 400;
            const int yearOfEra = y - era * 400;
            const int m = monthIndex + 1;
            const int dayOfYear = (153 * (m + ((m > 2) ? -3 : 9)) + 2) / 5 + dayOfMonth - 1;
            const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
            const talvo_int64 days = static_cast<talvo_int64>(era) * 146097 + dayOfEra - 719468;
            out_seconds = days * 86400 + hour * 3600 + minute * 60 + second;
            return true;
        }
    }

    void TETHttpClient::ThrowTransportExceptionMidBuffer(const std::string& in_message)
    {
        m_httpSettings->m_resetCxnWhenRetryOrException = true;
        throw TTransportException(TTransportException::UNKNOWN, in_message);
    }

    bool TETHttpClient::parseStatusLine(char* in_line)
    {
        const char* const function = "parseStatusLine";
        const std::string line(in_line);
        char* const firstSpace = std::strchr(in_line, ' ');
        if (nullptr == firstSpace)
        {
            ThrowTransportExceptionMidBuffer("Bad Status: No status code, status string is: " + line);
        }
        char* const code = firstSpace + 1;
        char* const secondSpace = std::strchr(code, ' ');
        if (nullptr == secondSpace)
        {
            ThrowTransportExceptionMidBuffer("Bad Status: No status message, status string is: " + line);
        }
        std::string status(code, secondSpace);
        TEHTTPSettings& http = *m_httpSettings;
        if (http.m_isEmulateStatusForCall && (3 == http.m_emulatedHttpRespCode.size()))
        {
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "Emulating HTTP status code: %s",
                            http.m_emulatedHttpRespCode.c_str());
            status = http.m_emulatedHttpRespCode;
        }
        http.m_lastHttpStatusCode = talvo_wstring(status.c_str());
        // Both flags describe this status: an error reported from a header of an earlier response
        // (an authorization error raised mid-head) must not fail the next, successful one.
        const bool isError = !status.empty() && (('4' == status[0]) || ('5' == status[0]));
        http.m_processThriftErrorMsg = isError;
        http.m_processRetryAfter = false;

        if ("200" == status)
        {
            if (IsBearerFlowWithTokenCheck(m_settings))
            {
                http.m_processAuthTokenErr = false;
            }
            return true;
        }
        if ("100" == status)
        {
            return false;
        }
        if (("302" == status) && (TE_HTTP_BEARER_TOKEN == m_settings.m_httpAuthType) &&
            (TE_TOKEN_SAML2 == m_settings.m_tokenAuthType) && (TE_FLOW_NONE == m_settings.m_bearerTokenFlow))
        {
            return true;
        }
        if (("401" == status) || ("403" == status))
        {
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", line.c_str());
            if (IsBearerFlowWithTokenCheck(m_settings))
            {
                http.m_processAuthTokenErr = true;
            }
            return true;
        }
        if (("400" == status) && Contains(line.c_str(), "token") && Contains(line.c_str(), "expired"))
        {
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "Error code: %s", status.c_str());
            HandleAccessTokenExpired(line.c_str());
            return true;
        }
        if (("503" == status) || ("429" == status))
        {
            TALVO_LOG_TRACE(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s response received, status: %s",
                            status.c_str(), line.c_str());
            http.m_processRetryAfter = IsHandleResponseAsRetry(status.c_str());
            return true;
        }
        if (isError)
        {
            return true;
        }
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", line.c_str());
        ThrowTransportExceptionMidBuffer("Bad Status: Unrecognized response:" + line);
        return false;  // not reached: the call above throws
    }

    void TETHttpClient::parseHeader(char* in_line)
    {
        const char* const function = "parseHeader";
        char* const colon = std::strchr(in_line, ':');
        if (nullptr == colon)
        {
            return;
        }
        char* const value = colon + 1;
        TEHTTPSettings& http = *m_httpSettings;
        if (BeginsWithCI(in_line, "Transfer-Encoding"))
        {
            const size_t length = std::strlen(value);
            if ((length >= 7) && (0 == ::strcasecmp(value + length - 7, "chunked")))
            {
                m_chunked = true;
            }
        }
        else if (BeginsWithCI(in_line, "Content-Length"))
        {
            m_chunked = false;
            const char* digits = value;
            while (' ' == *digits)
            {
                ++digits;
            }
            m_contentLength = NumberConverter::ConvertStringToUInt32(std::string(digits), true);
        }
        else if (BeginsWithCI(in_line, "Connection"))
        {
            // Connection options are tokens without letter case: "Close" closes as "close" does.
            if (m_settings.m_isCheckHttpConnectionHeader)
            {
                if (ContainsCI(value, "close"))
                {
                    http.m_isServerAskedToClose = true;
                    m_isCloseAnnounced = true;
                }
                else if (ContainsCI(value, "keep-alive"))
                {
                    http.m_isServerAskedToClose = false;
                }
            }
        }
        else if (BeginsWithCI(in_line, "Set-Cookie: "))
        {
            HandleSetCookie(in_line);
        }
        else if (BeginsWithCI(in_line, "Retry-After: ") && !http.m_isEmulateNoRetryAfter)
        {
            TALVO_LOG_TRACE(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "Retry-After header: %s", value);
            ExtractRetryAfterHeaderValue(value);
        }
        else if (Contains(in_line, "token") && Contains(in_line, "expired"))
        {
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "Token expired, header: %s", value);
            HandleAccessTokenExpired(value);
        }
        else if (BeginsWithCI(in_line, "X-ThriftServer-Error-Message"))
        {
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "X-ThriftServer-Error-Message header: %s",
                            value);
            HandleThriftServerError(value);
        }
        else if (BeginsWithCI(in_line, "Location"))
        {
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "Location header: %s", value);
            m_settings.m_samlSettings.m_ssoLocation = value;
        }
        else if (!m_settings.m_samlSettings.m_ssoClientIdentifierHeader.empty() &&
                 BeginsWithCI(in_line, m_settings.m_samlSettings.m_ssoClientIdentifierHeader))
        {
            // Echoed on every request like a credential: its value is never logged.
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, function, "SSOClientIdentifierHeader header: %s", MASK);
            m_settings.m_samlSettings.m_ssoClientIdentifier = value;
        }
    }

    void TETHttpClient::HandleSetCookie(const char* in_line)
    {
        for (auto& cookie : m_httpSettings->m_cookies)
        {
            const std::string prefix = "Set-Cookie: " + cookie.first + "=";
            if (BeginsWithCI(in_line, prefix))
            {
                TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "parseHeader", "Set-Cookie header for %s: %s",
                                cookie.first.c_str(), MASK);
                ParseCookieValue(in_line + prefix.size(), cookie.second, m_logger, m_settings, GetCurrentTime());
                return;
            }
        }
    }

    bool TETHttpClient::ParseCookieValue(const char* in_text, TEHTTPCookieAttr& io_attr, ILogger* in_logger,
                                         const TESettings& in_settings, talvo_int64 in_now)
    {
        const char* const semicolon = std::strchr(in_text, ';');
        if (nullptr == semicolon)
        {
            io_attr.m_raw = in_text;
            io_attr.m_value = in_text;
            return true;
        }
        if (semicolon == in_text)
        {
            return false;
        }
        TEHTTPCookieAttr parsed(in_text, std::string(in_text, semicolon), "", "", false,
                                TEHTTPCookieAttr::NEVER_EXPIRES);
        const std::string attributes(semicolon);
        long long maxAge = 0;
        if (TEUtils::GetInt64ValueFromHttpHeader(attributes, "Max-Age", maxAge) && (maxAge > 0))
        {
            parsed.m_expiry = (maxAge >= (TEHTTPCookieAttr::NEVER_EXPIRES - in_now)) ? TEHTTPCookieAttr::NEVER_EXPIRES
                                                                                      : in_now + maxAge;
        }
        if (ContainsCI(attributes.c_str(), "Secure") && !in_settings.m_sslSettings.m_isSslEnabled)
        {
            TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, LOG_CLASS, "ParseCookieValue",
                            "A Secure cookie is refused over a connection without TLS");
            return false;
        }
        std::string path;
        if (TEUtils::GetStringValueFromHttpHeader(attributes, "Path", path) &&
            !DoesStringBeginWithCI(in_settings.m_httpPath, path))
        {
            TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, LOG_CLASS, "ParseCookieValue",
                            "A cookie for the path %s is refused for the HTTP path %s", path.c_str(),
                            in_settings.m_httpPath.c_str());
            return false;
        }
        io_attr = parsed;
        return true;
    }

    void TETHttpClient::HandleAccessTokenExpired(const char*)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "HandleAccessTokenExpired");
    }

    void TETHttpClient::HandleThriftServerError(const char* in_text)
    {
        TEHTTPSettings& http = *m_httpSettings;
        const std::string code = http.m_lastHttpStatusCode.GetAsAnsiString(ENC_UTF8);
        const std::string message = "HTTP Response code: " + code + " , " + in_text;
        if (http.m_processRetryAfter)
        {
            http.m_retryErrorMessage = talvo_wstring(message.c_str());
            return;
        }
        if (("401" == code) || ("403" == code))
        {
            ThrowAuthError(message);
        }
        http.m_processThriftErrorMsg = false;
        ThrowTransportExceptionMidBuffer(message);
    }

    bool TETHttpClient::IsHandleResponseAsRetry(const char* in_code)
    {
        const talvo_uint16 code = NumberConverter::ConvertStringToUInt16(std::string(in_code), true);
        const auto entry = m_httpSettings->m_retryAfterSettings.find(code);
        if (m_httpSettings->m_retryAfterSettings.end() == entry)
        {
            return false;
        }
        TALVO_LOG_TRACE(m_logger, LOG_NAMESPACE, LOG_CLASS, "IsHandleResponseAsRetry",
                        "Retry-after enabled for %s %d response, driver will search for header value",
                        entry->second.GetRetryTypeName().c_str(), static_cast<int>(code));
        entry->second.m_isResponseReceived = true;
        return true;
    }

    void TETHttpClient::ExtractRetryAfterHeaderValue(char* in_text)
    {
        for (auto& entry : m_httpSettings->m_retryAfterSettings)
        {
            if (!entry.second.m_isResponseReceived)
            {
                continue;
            }
            std::string text(in_text);
            LTrim(RTrim(text));
            // Retry-After is delay-seconds or an HTTP date; a date waits until then, never less
            // than nothing.
            talvo_int64 date = 0;
            if (ParseHttpDate(text, date))
            {
                const talvo_int64 delay = std::max<talvo_int64>(0, date - GetCurrentTime());
                entry.second.m_retryAfterValue =
                    static_cast<talvo_int32>(std::min<talvo_int64>(delay, std::numeric_limits<talvo_int32>::max()));
            }
            else
            {
                entry.second.m_retryAfterValue = NumberConverter::ConvertStringToInt32(text, true);
            }
            return;
        }
    }

    void TETHttpClient::CheckAndHandleRetryAfterValues()
    {
        TEHTTPSettings& http = *m_httpSettings;
        for (auto& item : http.m_retryAfterSettings)
        {
            TERetryAfterSettings& entry = item.second;
            if (!entry.m_isResponseReceived)
            {
                continue;
            }
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "CheckAndHandleRetryAfterValues", "Handling %s response",
                            entry.GetRetryTypeName().c_str());
            if (!entry.m_isEnabled)
            {
                HandleDisabledRetryAfter(entry);
            }
            else if (-1 != entry.m_retryAfterValue)
            {
                HandleRetryAfterValues(entry);
            }
            else if (http.m_isAllowDefaultRetryAfterForCall && (-1 != http.m_defaultRetryAfterVal) &&
                     (0 != http.m_httpRespCodesAllowingDefaultRetryAfterVal.count(
                               static_cast<talvo_uint32>(entry.m_responseType))))
            {
                TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "CheckAndHandleRetryAfterValues",
                                "Server did not return a Retry-After header. Using the default Retry-After value: %d",
                                http.m_defaultRetryAfterVal);
                entry.m_retryAfterValue = http.m_defaultRetryAfterVal;
                HandleRetryAfterValues(entry);
            }
            else
            {
                HandleMissingRetryAfterValues(entry);
            }
            return;
        }
    }

    void TETHttpClient::HandleRetryAfterValues(TERetryAfterSettings& io_entry)
    {
        m_httpSettings->m_resetCxnWhenRetryOrException = true;
        // A wait that would pass the time-out ends the retries now rather than after the wait.
        const bool isBeyondBudget = (0 != io_entry.m_timeout) &&
            ((io_entry.m_waitedTime >= io_entry.m_timeout) ||
             ((io_entry.m_retryAfterValue >= 0) &&
              (static_cast<talvo_uint32>(io_entry.m_retryAfterValue) > (io_entry.m_timeout - io_entry.m_waitedTime))));
        if (isBeyondBudget)
        {
            io_entry.m_isTimedOut = true;
            HandleTimeout(io_entry);
        }
        else if (io_entry.m_retryAfterValue >= 0)
        {
            HandleRetryException(io_entry);
        }
        else
        {
            TALVO_THROW(ErrorException(
                DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TEInvalidRetryAfterValueError"),
                std::vector<talvo_wstring>(1, talvo_wstring(std::to_string(io_entry.m_responseType).c_str()))));
        }
    }

    void TETHttpClient::HandleDisabledRetryAfter(TERetryAfterSettings&)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "HandleDisabledRetryAfter");
    }

    void TETHttpClient::HandleMissingRetryAfterValues(TERetryAfterSettings&)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "HandleMissingRetryAfterValues");
    }

    void TETHttpClient::HandleRetryException(TERetryAfterSettings&)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "HandleRetryException");
    }

    void TETHttpClient::HandleTimeout(TERetryAfterSettings&)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "HandleTimeout");
    }

    void TETHttpClient::CheckResponseHeaderIntegrity()
    {
        CheckAndHandleRetryAfterValues();
        TEHTTPSettings& http = *m_httpSettings;
        const std::string code = http.m_lastHttpStatusCode.GetAsAnsiString(ENC_UTF8);
        if (TE_HTTP_BEARER_TOKEN == m_settings.m_httpAuthType)
        {
            const bool isSaml = (TE_TOKEN_SAML2 == m_settings.m_tokenAuthType);
            const bool isExpired = (isSaml && ("401" == code)) ||
                ((TE_TOKEN_OAUTH2 == m_settings.m_tokenAuthType) && (TE_FLOW_BROWSER == m_settings.m_bearerTokenFlow) &&
                 ("403" == code));
            if (isExpired)
            {
                http.m_resetCxnWhenRetryOrException = true;
                http.m_processThriftErrorMsg = false;
                m_settings.m_accessToken.clear();
                if (isSaml)
                {
                    m_settings.m_samlSettings.m_isSamlBrowserSignIn = true;
                    for (auto& cookie : http.m_cookies)
                    {
                        cookie.second = TEHTTPCookieAttr("", "", "", "", false, TEHTTPCookieAttr::NEVER_EXPIRES);
                    }
                }
                ThrowAuthError("Token expired: " + code);
            }
        }
        if (http.m_processAuthTokenErr)
        {
            ThrowTransportExceptionMidBuffer(
                "Unauthorized/Forbidden error response returned, but no token expired message received");
        }
        if (http.m_processThriftErrorMsg)
        {
            http.m_processThriftErrorMsg = false;
            if (("401" == code) || ("403" == code))
            {
                ThrowAuthError("Bad status with no error message: Unauthorized/Forbidden: Status code : " + code);
            }
            ThrowTransportExceptionMidBuffer(
                "Bad Status: Unrecognized response with no error message header. Status code: " + code);
        }
    }
}
}
}
