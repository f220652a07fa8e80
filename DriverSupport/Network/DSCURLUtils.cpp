/*
 * Sets up libcurl handles for the driver and decides how much of their traffic the log may show.
 * SetVerifiedTlsOptions stores the settings pointer and SslCtx_Callback on a handle; libcurl calls
 * that hook later, while it prepares a TLS connection, and the hook completes the trust store and
 * verification rules on the OpenSSL context. Both ask GetTrustedCertsFile for the CA source, so
 * the two halves apply one rule. The debug callback sends header blocks and text records through
 * different maskers before logging them. After a failed transfer, CheckAndThrowStandardizedError
 * maps the result code to a driver error and consults the same CA rule.
 */
#include "DriverSupport/Network/DSCURLUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Network/Uri.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/SSL/DSCommonSSLUtils.h"
#include "DriverSupport/SSL/DSSslVerifyCertCallback.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"

#include <openssl/ssl.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Talvo
{
namespace DriverSupport
{
namespace
{
    const char* const CURL_LOG_CLASS = "DSCURLUtils";
    const char* const MASKED_VALUE = ": **********";

    // The index is the bit number in libcurl's features mask, so the order must follow the
    // CURL_VERSION_* bits: CURL_VERSION_HTTP2 is 1 << 16 and stands at index 16. An entry inserted
    // in the middle would mislabel those after it.
    const char* const FEATURE_NAMES[] = {
        "CURL_VERSION_IPV6",         "CURL_VERSION_KERBEROS4", "CURL_VERSION_SSL",        "CURL_VERSION_LIBZ",
        "CURL_VERSION_NTLM",         "CURL_VERSION_GSSNEGOTIATE", "CURL_VERSION_DEBUG",   "CURL_VERSION_ASYNCHDNS",
        "CURL_VERSION_SPNEGO",       "CURL_VERSION_LARGEFILE", "CURL_VERSION_IDN",        "CURL_VERSION_SSPI",
        "CURL_VERSION_CONV",         "CURL_VERSION_CURLDEBUG", "CURL_VERSION_TLSAUTH_SRP", "CURL_VERSION_NTLM_WB",
        "CURL_VERSION_HTTP2",        "CURL_VERSION_GSSAPI",    "CURL_VERSION_KERBEROS5",  "CURL_VERSION_UNIX_SOCKETS",
        "CURL_VERSION_PSL",          "CURL_VERSION_HTTPS_PROXY",
    };

    // Indexed by the numeric value of curl_infotype, with CURLINFO_TEXT at 0, so the order must
    // stay that of the enum.
    const char* const INFO_TYPE_NAMES[] = {
        "CURLINFO_TEXT",      "CURLINFO_HEADER_IN",     "CURLINFO_HEADER_OUT",    "CURLINFO_DATA_IN",
        "CURLINFO_DATA_OUT",  "CURLINFO_SSL_DATA_IN",   "CURLINFO_SSL_DATA_OUT",  "CURLINFO_END",
    };

    const char* AgeName(CURLversion in_age)
    {
        switch (static_cast<int>(in_age))
        {
            case 0: return "CURLVERSION_FIRST";
            case 1: return "CURLVERSION_SECOND";
            case 2: return "CURLVERSION_THIRD";
            case 3: return "CURLVERSION_FOURTH";
            case 12: return "CURLVERSION_LAST";
            default: return "UNKNOWN";
        }
    }

    // libcurl leaves the version string of a library it was built without null, and passing null
    // for %s is undefined behaviour.
    const char* Text(const char* in_text)
    {
        return (nullptr == in_text) ? "" : in_text;
    }

    // The versioned constants set a lowest version, not an exact one: CURL_SSLVERSION_TLSv1_2
    // still lets the peers agree on TLS 1.3. A value outside the list leaves the choice to
    // libcurl.
    long SslVersionOption(DSMinTLSVersion in_version)
    {
        switch (in_version)
        {
            case DS_MIN_TLS_1_0: return CURL_SSLVERSION_TLSv1_0;
            case DS_MIN_TLS_1_1: return CURL_SSLVERSION_TLSv1_1;
            case DS_MIN_TLS_1_2: return CURL_SSLVERSION_TLSv1_2;
            case DS_MIN_TLS_1_3: return CURL_SSLVERSION_TLSv1_3;
            default: return CURL_SSLVERSION_DEFAULT;
        }
    }

    std::string Trimmed(const std::string& in_text)
    {
        const size_t first = in_text.find_first_not_of(" \t");
        if (std::string::npos == first)
        {
            return std::string();
        }
        // For "  Cookie " the first kept index is 2 and the last is 7, so 7 + 1 - 2 = 6 characters
        // remain. The second search cannot fail, because the blank-only case has returned already.
        return in_text.substr(first, in_text.find_last_not_of(" \t") + 1 - first);
    }
}

// Gives a set one entry for "Cookie" and "cookie", since neither sorts before the other. HTTP
// header names ignore case, so a lookup must match whatever spelling a peer uses.
bool DSHeaderNameLess::operator()(const std::string& in_left, const std::string& in_right) const
{
    return ::strcasecmp(in_left.c_str(), in_right.c_str()) < 0;
}

void DSCURLInfoHelper::LogCURLVersionInfo(Support::ILogger& in_logger)
{
    Support::ILogger* log = &in_logger;
    const char* const fn = "LogCURLVersionInfo";
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (nullptr == info)
    {
        TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "cURL version info unavailable.");
        return;
    }
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "age: %s", AgeName(info->age));
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "version: %s", Text(info->version));
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "version_num: %s", std::to_string(info->version_num).c_str());
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "host: %s", Text(info->host));
    // The loop is bounded by the name table, so feature bits beyond its last entry are not
    // reported.
    for (size_t bit = 0; bit < (sizeof(FEATURE_NAMES) / sizeof(FEATURE_NAMES[0])); ++bit)
    {
        const bool enabled = 0 != (static_cast<unsigned long>(info->features) & (1UL << bit));
        TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "%s: %s", FEATURE_NAMES[bit],
                        enabled ? "ENABLED" : "DISABLED");
    }
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "ssl_version: %s", Text(info->ssl_version));
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "ssl_version_num: %s",
                    std::to_string(info->ssl_version_num).c_str());
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "libz_version: %s", Text(info->libz_version));
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "ares: %s", Text(info->ares));
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "ares_num: %s", std::to_string(info->ares_num).c_str());
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "libidn: %s", Text(info->libidn));
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "iconv_ver_num: %s",
                    std::to_string(info->iconv_ver_num).c_str());
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "libssh_version: %s", Text(info->libssh_version));
}

// Splits the block at line feeds and rebuilds it line by line. The result is collected in a local
// string and stored at the end, so in_text and out_text may be the same object.
void DSCURLInfoHelper::HideSensitiveHeaders(
    const std::string& in_text,
    const DSSensitiveHeaderNames& in_names,
    std::string& out_text)
{
    if (in_names.empty())
    {
        out_text = in_text;
        return;
    }
    std::string result;
    size_t start = 0;
    while (start < in_text.size())
    {
        size_t end = in_text.find('\n', start);
        if (std::string::npos == end)
        {
            end = in_text.size();
        }
        const std::string line = in_text.substr(start, end - start);
        const size_t colon = line.find(':');
        const std::string name = (std::string::npos == colon) ? std::string() : Trimmed(line.substr(0, colon));
        if ((std::string::npos != colon) && (0 != in_names.count(name)))
        {
            // The whole value goes, including the carriage return at its end; unmasked lines keep
            // theirs. Both branches add the line feed that the split removed, so a last line
            // without one gains it.
            result += name + MASKED_VALUE + "\n";
        }
        else
        {
            result += line + "\n";
        }
        start = end + 1;
    }
    out_text = result;
}

std::string DSCURLInfoHelper::StripQuery(const std::string& in_text)
{
    const size_t lineEnd = in_text.find_first_of("\r\n");
    const size_t question = in_text.find('?');
    // Only a '?' on the first line counts. In a header block that is the request line; a '?' in a
    // later header must not cut the text there.
    if ((std::string::npos == question) || ((std::string::npos != lineEnd) && (question > lineEnd)))
    {
        return in_text;
    }
    const size_t blank = in_text.find(' ', question);
    // npos is the largest size_t, so the minimum picks whichever end exists. "GET /a?b=1 HTTP/1.1"
    // is cut from index 6 up to the blank at 10 and becomes "GET /a HTTP/1.1".
    const size_t cutEnd = std::min(blank, lineEnd);
    return in_text.substr(0, question) + ((std::string::npos == cutEnd) ? std::string() : in_text.substr(cutEnd));
}

std::string DSCURLInfoHelper::ShownUrl(const std::string& in_url)
{
    // A fragment is never sent, and may hold anything.
    std::string shown = StripQuery(in_url.substr(0, in_url.find('#')));
    const size_t scheme = shown.find("://");
    // Text without "://" is taken to start with the authority, so "u:p@h" is masked as well.
    const size_t begin = (std::string::npos == scheme) ? 0 : scheme + 3;
    const size_t end = std::min(shown.find_first_of("/?#", begin), shown.size());
    // The last "@" of the authority ends the user information, as libcurl reads it.
    const size_t at = shown.rfind('@', end);
    if ((std::string::npos != at) && (begin <= at) && (at < end))
    {
        shown.replace(begin, at - begin, DS_REDACTED_STR);
    }
    return shown;
}

// Works in two passes: the first cuts queries and URL fragments from the whole record, the second
// masks header values line by line. Neither adds or removes a line break.
std::string DSCURLInfoHelper::MaskTextRecord(const std::string& in_text, const DSSensitiveHeaderNames& in_names)
{
    std::string cut;
    for (size_t at = 0; at < in_text.size();)
    {
        const size_t mark = in_text.find_first_of("?#", at);
        if (std::string::npos == mark)
        {
            cut += in_text.substr(at);
            break;
        }
        // A "#" cuts only a URL's fragment: libcurl writes "#0" for its connections.
        const size_t word = in_text.find_last_of(" '\"[\r\n", mark);
        const size_t wordStart = (std::string::npos == word) ? 0 : word + 1;
        if (('#' == in_text[mark]) && (std::string::npos == in_text.substr(wordStart, mark - wordStart).find("://")))
        {
            cut += in_text.substr(at, mark + 1 - at);
            at = mark + 1;
            continue;
        }
        cut += in_text.substr(at, mark - at);
        at = std::min(in_text.size(), in_text.find_first_of(" '\"]\r\n", mark));
    }
    // libcurl's HTTP/2 and HTTP/3 code logs each request header as "[HTTP/2] [stream] [name: value]".
    std::string result;
    for (size_t start = 0; start < cut.size();)
    {
        size_t end = cut.find('\n', start);
        end = (std::string::npos == end) ? cut.size() : end + 1;
        std::string line = cut.substr(start, end - start);
        start = end;
        if (0 == line.rfind("[HTTP/", 0))
        {
            // Finds the second "] [", after which the header name starts. In "[HTTP/2] [1]
            // [cookie: a=b]" the separators are at 7 and 11, so the name starts at 14. When the
            // first search fails, npos + 1 wraps to 0 and the second search fails too.
            const size_t open = line.find("] [", line.find("] [") + 1);
            const size_t nameStart = (std::string::npos == open) ? std::string::npos : open + 3;
            const size_t colon = (std::string::npos == nameStart) ? std::string::npos : line.find(": ", nameStart);
            // The last bracket closes the header, so a value that contains "]" itself is masked in
            // full.
            const size_t close = line.rfind(']');
            if ((std::string::npos != colon) && (std::string::npos != close) && (colon < close) &&
                (0 != in_names.count(line.substr(nameStart, colon - nameStart))))
            {
                line = line.substr(0, colon) + MASKED_VALUE + line.substr(close);
            }
        }
        result += line;
    }
    return result;
}

const DSSensitiveHeaderNames& DSCURLInfoHelper::GetCredentialHeaderNames()
{
    // Built once and shared by every caller. A caller that needs more names copies the set, as
    // DSCURLDebugCallback does.
    static const DSSensitiveHeaderNames s_names = { "Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie" };
    return s_names;
}

std::string DSCURLInfoHelper::GetTrustedCertsFile(const DSSSLSettings& in_settings)
{
    const std::string& path = in_settings.m_trustedCerts;
    if (in_settings.m_useSystemTrustStore || path.empty())
    {
        return std::string();
    }
    // The default beside the driver counts only when it is there; a configured file always does,
    // so a wrong path fails instead of trusting the system's CAs.
    const std::string besideDriver =
        (DSProductHelper::GetDirectoryPath() + "cacerts.pem").GetAsAnsiString(Support::talvo_wstring::s_appCharEncoding);
    // Equality with the default path is what tells the default from a configured file. A missing
    // default yields the empty result that selects the system's CA locations; another missing path
    // is returned unchanged.
    if ((path == besideDriver) && (0 != ::access(path.c_str(), F_OK)))
    {
        return std::string();
    }
    return path;
}

int DSCURLDebugCallback(CURL*, curl_infotype in_type, char* in_data, size_t in_size, void* in_context)
{
    const auto* context = static_cast<const DSCURLDebugTraceContext*>(in_context);
    // Checked before any text is copied or masked, so a handle whose logger is below DEBUG pays
    // almost nothing for having the callback installed.
    if ((nullptr == context) || (nullptr == context->m_logger) ||
        (context->m_logger->GetLogLevel() < Support::LOG_DEBUG))
    {
        return 0;
    }
    Support::ILogger* log = context->m_logger;
    const char* const fn = "DSCURLDebugCallback";
    const size_t type = static_cast<size_t>(in_type);
    // The range check keeps a record type outside the table from reading past its end; such a
    // record is logged as "UNKNOWN".
    const char* name = (type < (sizeof(INFO_TYPE_NAMES) / sizeof(INFO_TYPE_NAMES[0]))) ? INFO_TYPE_NAMES[type] : "UNKNOWN";
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "Info type: %s", name);
    if ((nullptr == in_data) || (0 == in_size))
    {
        return 0;
    }
    switch (in_type)
    {
        case CURLINFO_DATA_IN:
        case CURLINFO_DATA_OUT:
        case CURLINFO_SSL_DATA_IN:
        case CURLINFO_SSL_DATA_OUT:
            // Bodies carry secrets and tokens; TLS records are binary.
            TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "Byte size: \n%d", static_cast<int>(in_size));
            return 0;
        default:
            break;
    }
    // A copy, because the connection's own names are added to it and the shared set must not
    // change.
    DSSensitiveHeaderNames names = DSCURLInfoHelper::GetCredentialHeaderNames();
    if (nullptr != context->m_sensitiveHeaderNames)
    {
        names.insert(context->m_sensitiveHeaderNames->begin(), context->m_sensitiveHeaderNames->end());
    }
    std::string text;
    if ((CURLINFO_HEADER_OUT == in_type) || (CURLINFO_HEADER_IN == in_type))
    {
        // The length is passed explicitly because libcurl does not terminate the data with a NUL.
        // The query goes first, since HideSensitiveHeaders looks only at header names and would
        // leave the request line whole.
        DSCURLInfoHelper::HideSensitiveHeaders(DSCURLInfoHelper::StripQuery(std::string(in_data, in_size)), names, text);
    }
    else
    {
        // libcurl's own messages name the URLs it follows, and with HTTP/2 the request headers.
        text = DSCURLInfoHelper::MaskTextRecord(std::string(in_data, in_size), names);
    }
    // Runs last, on text whose headers and queries are already masked, to catch secret values that
    // turn up anywhere else.
    if (context->m_maskSecrets)
    {
        text = context->m_maskSecrets(text);
    }
    TALVO_LOG_DEBUG(log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "Info data: \n%s", text.c_str());
    return 0;
}

bool IsHttpsUrl(const std::string& in_url)
{
    return 0 == strncasecmp(in_url.c_str(), "https://", 8);
}

bool IsSafeHeaderValue(const std::string& in_text)
{
    for (const char c : in_text)
    {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20. As an unsigned value it is 195 and passes.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (((byte < 0x20) && ('\t' != c)) || (0x7f == byte))
        {
            return false;
        }
    }
    return true;
}

curl_socket_t DSCURLOpenSocketCallback(void* /* in_context */, curlsocktype /* in_purpose */,
                                       curl_sockaddr* in_address)
{
    // Set as the socket is made: a flag set afterwards leaves a window for another thread's fork.
    const int descriptor =
        ::socket(in_address->family, in_address->socktype | SOCK_CLOEXEC, in_address->protocol);
    // CURL_SOCKET_BAD tells libcurl that no socket could be made, so it gives up on this address.
    return (descriptor < 0) ? CURL_SOCKET_BAD : descriptor;
}

// Each step runs only while the code is still CURLE_OK, so the first failure is what the caller
// gets. An empty user name, password or ignore list leaves that option on the handle untouched.
CURLcode SetProxyOptions(CURL* in_handle, const Proxy& in_proxy)
{
    // libcurl copies every string it is given.
    CURLcode code = curl_easy_setopt(in_handle, CURLOPT_PROXY, in_proxy.GetHost().c_str());
    if (CURLE_OK == code)
    {
        code = curl_easy_setopt(in_handle, CURLOPT_PROXYPORT, static_cast<long>(in_proxy.GetPort()));
    }
    if ((CURLE_OK == code) && !in_proxy.GetUid().empty())
    {
        code = curl_easy_setopt(in_handle, CURLOPT_PROXYUSERNAME, in_proxy.GetUid().c_str());
    }
    if ((CURLE_OK == code) && !in_proxy.GetPwd().empty())
    {
        code = curl_easy_setopt(in_handle, CURLOPT_PROXYPASSWORD, in_proxy.GetPwd().c_str());
    }
    if ((CURLE_OK == code) && !in_proxy.GetIgnoreList().empty())
    {
        code = curl_easy_setopt(in_handle, CURLOPT_NOPROXY, in_proxy.GetIgnoreList().c_str());
    }
    return code;
}

DSAutoCurlList::~DSAutoCurlList()
{
    // Frees the nodes and their strings, so the list must outlive every transfer that uses it:
    // libcurl does not copy a header list given to an easy handle. An empty list is null, which
    // this call accepts.
    curl_slist_free_all(m_list);
}

void DSAutoCurlList::AppendHeader(const std::string& in_name, const std::string& in_value)
{
    AppendLine(in_name + ": " + in_value);
}

void DSAutoCurlList::AppendLine(const std::string& in_line)
{
    // curl_slist_append copies the line. On failure it returns null and leaves the old list
    // intact, so the result is checked before m_list is replaced; otherwise the existing nodes
    // would leak.
    curl_slist* list = curl_slist_append(m_list, in_line.c_str());
    if (nullptr == list)
    {
        TALVO_THROW(std::bad_alloc());
    }
    m_list = list;
}

DSAutoTraceLogger::DSAutoTraceLogger(Support::ILogger* in_logger, std::string in_message) :
    m_message(std::move(in_message)),
    m_logger(in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, "DSAutoTraceLogger", "DSAutoTraceLogger");
}

DSAutoTraceLogger::~DSAutoTraceLogger()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, "DSAutoTraceLogger", "~DSAutoTraceLogger");
    TALVO_LOG_TRACE(m_logger, DS_LOG_NAMESPACE, "DSAutoTraceLogger", "~DSAutoTraceLogger", "%s", m_message.c_str());
}

// Does nothing unless the settings switch standardization on. Codes without a standardized error
// return normally, so the caller still has to handle the failure itself.
void CheckAndThrowStandardizedError(
    CURLcode in_code,
    const DSSSLSettings& in_settings,
    Support::ILogger&,
    const char* in_errorBuffer)
{
    if (!in_settings.m_enableErrorMessageStandardization)
    {
        return;
    }
    switch (in_code)
    {
        case CURLE_SSL_CONNECT_ERROR:
            DSCommonSSLUtils::ThrowStandardizedSslConnectError(in_settings);
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
            // With TLS enabled a broken receive is left to the caller; only a plain connection
            // gets the standardized receive error.
            if (!in_settings.m_isSslEnabled)
            {
                DSThrowError(L"DSCurlRecvError");
            }
            return;
        case CURLE_SSL_CERTPROBLEM:
            DSThrowError(L"DSClientCertOrKeyFileLoadError");
        case CURLE_PEER_FAILED_VERIFICATION:
        {
            const std::string caFile = DSCURLInfoHelper::GetTrustedCertsFile(in_settings);
            // Tested first, because an unreadable CA file explains the failed verification better
            // than the certificate error does. An empty path means the system's store, where there
            // is no single file to test.
            if (!caFile.empty() && (0 != ::access(caFile.c_str(), R_OK)))
            {
                DSThrowError(L"DSSslNoCaError");
            }
            if ((nullptr != in_errorBuffer) && in_settings.m_allowSslNewErrorMessage)
            {
                DSThrowError(L"DSSLError", { Support::talvo_wstring(in_errorBuffer) });
            }
            // The detailed check gets a copy because in_settings is const here. If it finds
            // nothing to throw, the generic error below ends the case.
            DSSSLSettings copy(in_settings);
            DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(copy);
            DSThrowError(L"DSSLError", { Support::talvo_wstring(L"undetermined error.") });
        }
        case CURLE_SSL_CACERT_BADFILE:
            DSThrowError(L"DSCaCertsFileLoadError");
        default:
            return;
    }
}

// A result other than CURLE_OK makes libcurl abandon the connection, so a version floor or trust
// store that cannot be applied stops the handshake before it starts.
CURLcode SslCtx_Callback(CURL*, void* in_sslContext, void* in_settings)
{
    auto* context = static_cast<SSL_CTX*>(in_sslContext);
    auto* settings = static_cast<DSSSLSettings*>(in_settings);
    if ((nullptr == context) || (nullptr == settings))
    {
        return CURLE_OK;
    }
    // The floor itself: the per-version option bits are deprecated in OpenSSL 3.
    if (!DSCommonSSLUtils::SetMinProtocolVersion(context, settings->m_minTlsVersion))
    {
        return CURLE_SSL_CONNECT_ERROR;
    }
    // No CA file: libcurl was told to load none, so the system's locations are the trust store
    // (they honour SSL_CERT_FILE and SSL_CERT_DIR).
    if (DSCURLInfoHelper::GetTrustedCertsFile(*settings).empty() && (1 != SSL_CTX_set_default_verify_paths(context)))
    {
        return CURLE_SSL_CACERT_BADFILE;
    }
    // The context keeps only the pointer, under an index shared through DSCommonSSLUtils, which is
    // how code holding just the OpenSSL objects can reach these settings.
    SSL_CTX_set_ex_data(context, DSCommonSSLUtils::GetSslSettingsUserDataIdx(), settings);
    // Replaces the verify mode and callback set earlier on this context. The host name is not
    // covered here; libcurl checks it under CURLOPT_SSL_VERIFYHOST.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &SslVerifyCertCallback);
    return CURLE_OK;
}

CURLcode SetVerifiedTlsOptions(CURL* in_handle, DSSSLSettings& in_settings, Support::ILogger* in_log)
{
    const char* const fn = "SetVerifiedTlsOptions";
    CURLcode code = curl_easy_setopt(in_handle, CURLOPT_SSL_VERIFYPEER, 1L);
    if (CURLE_OK == code)
    {
        // 2 requires the certificate to name the host and 0 skips that comparison. The certificate
        // chain is verified in both cases.
        code = curl_easy_setopt(in_handle, CURLOPT_SSL_VERIFYHOST, in_settings.m_allowHostNameCnMismatch ? 0L : 2L);
    }
    if (CURLE_OK == code)
    {
        code = curl_easy_setopt(in_handle, CURLOPT_SSLVERSION, SslVersionOption(in_settings.m_minTlsVersion));
    }
    const std::string caFile = DSCURLInfoHelper::GetTrustedCertsFile(in_settings);
    if (CURLE_OK == code)
    {
        if (caFile.empty())
        {
            TALVO_LOG_DEBUG(in_log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "Using the system's CA locations.");
            // The CA locations built into libcurl would stand in for the system's otherwise.
            code = curl_easy_setopt(in_handle, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
            if (CURLE_OK == code)
            {
                code = curl_easy_setopt(in_handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
            }
        }
        else
        {
            TALVO_LOG_DEBUG(in_log, DS_LOG_NAMESPACE, CURL_LOG_CLASS, fn, "Using pem file: %s", caFile.c_str());
            code = curl_easy_setopt(in_handle, CURLOPT_CAINFO, caFile.c_str());
        }
    }
    // The settings object may have served an earlier transfer, so its last verification error is
    // cleared before the handle is used again.
    in_settings.m_certVerifyError = 0;
    if (CURLE_OK == code)
    {
        // Hands libcurl the address of the caller's object, not a copy; SslCtx_Callback receives
        // it as its last argument.
        code = curl_easy_setopt(in_handle, CURLOPT_SSL_CTX_DATA, static_cast<void*>(&in_settings));
    }
    if (CURLE_OK == code)
    {
        code = curl_easy_setopt(in_handle, CURLOPT_SSL_CTX_FUNCTION, &SslCtx_Callback);
    }
    return code;
}
}
}
