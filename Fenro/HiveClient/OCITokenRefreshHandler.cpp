#include "Fenro/HiveClient/OCITokenRefreshHandler.h"

#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "Fenro/Utils/FenroText.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Uuid.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>
#include <memory>
#include <strings.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "OCITokenRefreshHandler";
    constexpr talvo_uint64 NO_FURTHER_REFRESH = 2147483647;
    // The refresh runs on the manager thread that every OCI connection shares, and a disconnect
    // waits for a refresh in progress: a silent peer must not hold them for ever.
    constexpr long REFRESH_CONNECT_TIMEOUT_S = 60;
    constexpr long REFRESH_STALL_TIMEOUT_S = 60;

    [[noreturn]] void ThrowRefreshError(const std::string& in_text)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRefreshOCIError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(in_text.empty() ? "Unknown Error" : in_text) }));
    }

    // Throws "FenroRefreshOCIError" for a failed libcurl call, with the standardized TLS text when
    // the failure stands for one.
    void CheckRefreshCurlCode(CURLcode in_code, const DriverSupport::DSSSLSettings& in_ssl, ILogger& in_log)
    {
        std::string text;
        try
        {
            DriverSupport::CheckAndThrowStandardizedError(in_code, in_ssl, in_log, nullptr);
        }
        catch (const ErrorException& e)
        {
            text = EnglishTextOrKey(e);
        }
        if (text.empty())
        {
            if (CURLE_OK == in_code)
            {
                return;
            }
            text = curl_easy_strerror(in_code);
        }
        ThrowRefreshError(text);
    }

    size_t CollectRefreshResponse(char* in_data, size_t in_size, size_t in_count, void* in_target)
    {
        static_cast<std::string*>(in_target)->append(in_data, in_size * in_count);
        return in_size * in_count;
    }

    // The token as a JSON string, quotes included: a quote or backslash in it must not end or
    // change the request's JSON.
    std::string JsonQuoted(const std::string& in_text)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.String(in_text.data(), static_cast<rapidjson::SizeType>(in_text.size()));
        return std::string(buffer.GetString(), buffer.GetSize());
    }


    // The text of a quoted header parameter: a quote or backslash goes as a quoted pair, and a
    // control character, which would end the header line or forge another, is refused.
    std::string HeaderQuoted(const std::string& in_text)
    {
        if (!DriverSupport::IsSafeHeaderValue(in_text))
        {
            ThrowRefreshError("The session token holds a control character, which a request header cannot carry.");
        }
        std::string quoted;
        for (const char c : in_text)
        {
            if (('"' == c) || ('\\' == c))
            {
                quoted += '\\';
            }
            quoted += c;
        }
        return quoted;
    }
}

OCITokenRefreshHandler::OCITokenRefreshHandler(ThriftExtension::TESettings& in_settings, ILogger& in_logger) :
    DSHeartbeatHandler(in_logger),
    m_settings(in_settings),
    m_retryCounter(0)
{
    UUID uuid;
    uuid_gen(&uuid);
    m_uniqueId = uuid_to_text(uuid);
    TALVO_LOG_DEBUG(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "OCITokenRefreshHandler",
                    "Creating OCI token refresh handler %s.", m_uniqueId.c_str());
}

OCITokenRefreshHandler::~OCITokenRefreshHandler()
{
    TALVO_LOG_DEBUG(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "~OCITokenRefreshHandler",
                    "Destroying OCI token refresh handler %s.", m_uniqueId.c_str());
}

std::string OCITokenRefreshHandler::GetUniqueId()
{
    return m_uniqueId;
}

talvo_uint64 OCITokenRefreshHandler::GetHeartbeatInterval() const
{
    const talvo_int32 counter = m_retryCounter.load();
    if (MAX_REFRESH_RETRIES < counter)
    {
        return NO_FURTHER_REFRESH;
    }
    if (0 != counter)
    {
        return REFRESH_RETRY_INTERVAL;
    }
    ThriftExtension::TEOCISettings& oci = m_settings.m_ociSettings;
    talvo_int64 expiry = 0;
    {
        CriticalSectionLock lock(oci.m_tokenLock);
        expiry = static_cast<talvo_int64>(oci.m_tokenExpiry);
    }
    const talvo_int64 now = ThriftExtension::TEUtils::GetEpochSeconds();
    if (expiry <= now)
    {
        return NO_FURTHER_REFRESH;
    }
    const talvo_int64 buffer = static_cast<talvo_int64>(
        std::min<talvo_uint64>(oci.m_ociTokenRefreshBuffer, static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max())));
    const talvo_int64 wait = expiry - now - buffer;
    return (wait < 0) ? 0 : static_cast<talvo_uint64>(wait);
}

void OCITokenRefreshHandler::HandleSendHeartbeat()
{
    const char* const function = "HandleSendHeartbeat";
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, function);
    try
    {
        RefreshToken();
    }
    catch (const ErrorException& e)
    {
        const talvo_int32 counter = m_retryCounter.load();
        if (MAX_REFRESH_RETRIES <= counter)
        {
            TALVO_LOG_ERROR(GetLogger(), LOG_NAMESPACE, LOG_CLASS, function,
                            "Token cannot be refreshed after retried for %d times.", static_cast<int>(counter));
            m_retryCounter.store(counter + 1);
            TALVO_RETHROW();
        }
        m_retryCounter.store(counter + 1);
        TALVO_LOG_WARNING(GetLogger(), LOG_NAMESPACE, LOG_CLASS, function,
                          "An error happened when refreshing token: %s. The driver will retry for the %d time",
                          EnglishTextOrKey(e).c_str(), static_cast<int>(counter + 1));
    }
}

void OCITokenRefreshHandler::PrepareRequest()
{
    const std::string& url = m_settings.m_ociSettings.m_tokenRefreshUrl;
    // The request carries the session token and its signature: never in clear text.
    const std::string scheme = "https://";
    if ((url.size() < scheme.size()) || (0 != ::strncasecmp(url.c_str(), scheme.c_str(), scheme.size())))
    {
        ThrowRefreshError("The token refresh URL " + DriverSupport::DSCURLInfoHelper::ShownUrl(url) +
                          " is not an https URL.");
    }
    const std::string::size_type slash = url.find('/', scheme.size());
    if (std::string::npos == slash)
    {
        ThrowRefreshError("The token refresh URL " + url + " has no path.");
    }
    m_path = url.substr(slash);
    m_baseUrl = url.substr(0, slash);
    {
        CriticalSectionLock lock(m_settings.m_ociSettings.m_tokenLock);
        m_currentToken = m_settings.m_ociSettings.m_token;
    }
    m_body = "{\"currentToken\" : " + JsonQuoted(m_currentToken) + "}";
}

void OCITokenRefreshHandler::RefreshToken()
{
    ILogger& log = *GetLogger();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    // This attempt's own copy: the verify callback writes its verdict into it on this thread
    // while the connection's threads read the shared settings.
    DriverSupport::DSSSLSettings ssl = m_settings.m_sslSettings;
    if (!curl)
    {
        CheckRefreshCurlCode(CURLE_FAILED_INIT, ssl, log);
    }
    CURL* handle = curl.get();
    const auto set = [&](CURLoption in_option, auto in_value) {
        CheckRefreshCurlCode(curl_easy_setopt(handle, in_option, in_value), ssl, log);
    };
    // Verified whatever the SSL switch says: only the settings' relaxations turn a check off.
    CheckRefreshCurlCode(DriverSupport::SetVerifiedTlsOptions(handle, ssl, &log), ssl, log);
    if (m_settings.m_isEnableDebugLogging)
    {
        CriticalSectionLock lock(m_lock);
        if (m_debugData.IsNull())
        {
            // The credential headers are masked and bodies logged by size only: the token is in
            // the signature and in both bodies.
            m_debugData.Attach(new DriverSupport::DSCURLDebugTraceContext());
            m_debugData->m_logger = &log;
        }
    }
    if (nullptr != m_settings.m_proxy)
    {
        CheckRefreshCurlCode(DriverSupport::SetProxyOptions(handle, *m_settings.m_proxy), ssl, log);
    }
    set(CURLOPT_DEBUGFUNCTION, &DriverSupport::DSCURLDebugCallback);
    set(CURLOPT_DEBUGDATA, static_cast<void*>(m_debugData.Get()));
    set(CURLOPT_VERBOSE, 1L);
    m_response.clear();
    set(CURLOPT_WRITEFUNCTION, &CollectRefreshResponse);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&m_response));
    PrepareRequest();
    set(CURLOPT_POSTFIELDS, m_body.c_str());
    set(CURLOPT_POSTFIELDSIZE, static_cast<long>(m_body.size()));
    const std::string url = m_settings.m_ociSettings.m_tokenRefreshUrl;
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_OPENSOCKETFUNCTION, &DriverSupport::DSCURLOpenSocketCallback);
    set(CURLOPT_CONNECTTIMEOUT, REFRESH_CONNECT_TIMEOUT_S);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, REFRESH_STALL_TIMEOUT_S);
    DriverSupport::DSAutoCurlList headers;
    for (const std::string& line : CreateHttpHeaders())
    {
        headers.AppendLine(line);
    }
    set(CURLOPT_HTTPHEADER, headers.Get());
    CheckRefreshCurlCode(curl_easy_perform(handle), ssl, log);
    // Not checked: an error response carries no token and fails below.
    long status = 0;
    CheckRefreshCurlCode(curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status), ssl, log);
    TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, "HandleSendHeartbeat", "Token refresh response status: %ld",
                    status);
    ParseToken();
}

std::vector<std::string> OCITokenRefreshHandler::CreateHttpHeaders()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "CreateHttpHeaders");
    const std::string::size_type scheme = m_baseUrl.find("://");
    const std::string host = (std::string::npos != scheme) ? m_baseUrl.substr(scheme + 3)
                                                           : m_baseUrl.substr(0, m_baseUrl.find(':'));
    std::string contentSha;
    ThriftExtension::TEUtils::GenerateContentShaHeader(m_body, contentSha);
    const std::string dateLine = "date: " + ThriftExtension::TEUtils::GetDFIReqDateHeaderVal();
    const std::string shaLine = "x-content-sha256: " + contentSha;
    const std::string typeLine = "content-type: application/json";
    const std::string lengthLine = "content-length: " + std::to_string(m_body.size());
    const std::string signingString = "(request-target): post " + m_path + "\n" + dateLine + "\n" + "host: " + host +
                                      "\n" + shaLine + "\n" + typeLine + "\n" + lengthLine;
    ThriftExtension::TEOCISettings& oci = m_settings.m_ociSettings;
    std::string signature;
    {
        // The key and the token change together under the lock when the connection signs in
        // again, and the key's count of owners is not thread-safe.
        CriticalSectionLock lock(oci.m_tokenLock);
        if (oci.m_privateKey.IsNull() || (nullptr == oci.m_privateKey->Get()))
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                       talvo_wstring(L"FenroFailedToGetPrivateKey")));
        }
        ThriftExtension::TEUtils::SignMessage(*oci.m_privateKey, signingString, signature);
    }
    const std::string authorization =
        "Authorization: Signature headers=\"(request-target) date host x-content-sha256 content-type "
        "content-length\",keyId=\"" +
        HeaderQuoted("ST$" + m_currentToken) + "\",algorithm=\"rsa-sha256\",signature=\"" + signature + "\",version=\"1\"";
    return { dateLine, shaLine, typeLine, lengthLine, authorization };
}

void OCITokenRefreshHandler::ParseToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "ParseToken");
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator> document;
    // Iterative: the reply comes from the network, and its nesting must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(m_response.c_str(), m_response.size());
    if (document.HasParseError())
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"JSONParseError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(
                                       ThriftExtension::TEUtils::GetJsonParseErrorKey(document.GetParseError())) }));
    }
    DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(document, "token");
    const auto& value = document["token"];
    if (!value.IsString() || (0 == value.GetStringLength()))
    {
        ThrowRefreshError("The reply's token is not a text.");
    }
    const std::string token(value.GetString(), value.GetStringLength());
    // Every request of the connection signs with it, in a header.
    if (!DriverSupport::IsSafeHeaderValue(token))
    {
        ThrowRefreshError("The reply's token holds a control character.");
    }
    // Read before anything is stored: a token whose expiry cannot be read leaves the old one.
    const talvo_int64 expiry = ThriftExtension::TEUtils::RetriveOCITokenExpiry(token);
    ThriftExtension::TEOCISettings& oci = m_settings.m_ociSettings;
    {
        CriticalSectionLock lock(oci.m_tokenLock);
        oci.m_token = token;
        oci.m_tokenExpiry = static_cast<std::time_t>(expiry);
    }
    m_retryCounter.store(0);
}
}
}
