#pragma once
// Helpers shared by the transports, the authentication code and the backend layer: transport and
// TLS failures turned into connection errors, Base64 and header values, token expiry, Kerberos
// host names, splitting, URL decoding and qualifier removal from SQL text.

#include "ThriftExtension/thrift/TEHTTPSettings.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <map>
#include <string>
#include <vector>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TTransportException;
}
}
}

namespace sasl
{
    class SaslException;
}

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSSSLSettings;
    class DSUidPwdProperties;
    struct DSEncryptionProperties;
}

namespace ThriftExtension
{
    class TETSSLException;
    class TEAutoEVPPKey;

    /// Makes Kerberos (SPNEGO) tokens for HTTP Negotiate authorization.
    class ITEKerberosTokenFactory
    {
    public:
        virtual ~ITEKerberosTokenFactory() {}

        /// A fresh token for the server.
        virtual std::vector<unsigned char> GetToken() = 0;
    };

namespace TEUtils
{
    /// What a reply of another protocol than the transport's looks like, appended to the
    /// transport's failure so the connection error can name the settings that do not fit the
    /// server: ": the reply is a TLS record" (the server expects TLS), ": the reply is an HTTP
    /// response" (it uses the HTTP transport), or nothing.
    std::string DescribeForeignReply(const unsigned char* in_bytes, size_t in_length);

    /// Whether a TLS handshake or read failed for running out of time (the receive time-out).
    bool IsTimedOut(const TETSSLException& in_exception);

    /// Raises the TLS exception's standardized error, a time-out (08001), or the mismatch its
    /// text names (SASL or not, TLS or not); returns when the text names none.
    void CheckAndThrowConnectionError(const TETSSLException& in_exception, bool in_isSaslClient);

    /// Raises a connection that could not be made or timed out (08001, with the system's reason),
    /// or the mismatch a transport failure stands for; returns when it stands for none.
    void CheckAndThrowConnectionError(
        const apache::thrift::transport::TTransportException& in_exception,
        bool in_isSaslClient,
        const DriverSupport::DSSSLSettings& in_ssl);

    /// The same, first by transport mode: an HTTP failure with a text of its own.
    void CheckAndThrowConnectionError(
        const apache::thrift::transport::TTransportException& in_exception,
        const DriverSupport::DSSSLSettings& in_ssl,
        const TETransportMode& in_mode);

    /// Throws a TLS exception (internal error) with in_message; with error-message
    /// standardization on it carries the error in_key (component 110).
    [[noreturn]] void ThrowStandardizedSSLException(
        const std::string& in_message,
        const char* in_key,
        const DriverSupport::DSSSLSettings& in_ssl);

    /// Raises the SASL failure as "TESaslError" (28000) with the exception's text.
    [[noreturn]] void RethrowSaslException(const sasl::SaslException& in_exception);

    /// Standard Base64 with padding; a length of 0 leaves out_text unchanged.
    void EncodeBase64(const char* in_data, size_t in_length, std::string& out_text);

    /// Replaces a non-empty text by its Base64 form.
    void EncodeBase64(std::string& io_text);

    /// A Kerberos token of the factory, in Base64.
    void GetBase64KrbToken(ITEKerberosTokenFactory& in_factory, std::string& out_token);

    /// The text after the first "=" at or after the first occurrence of in_name (any letter
    /// case), up to the next ";" or the end; false without the name or the "=".
    bool GetStringValueFromHttpHeader(const std::string& in_header, const std::string& in_name, std::string& out_value);

    /// The same value read as a signed 64-bit decimal number.
    bool GetInt64ValueFromHttpHeader(const std::string& in_header, const std::string& in_name, long long& out_value);

    /// Every entry back to "no Retry-After received".
    void ResetRetryAfterValues(std::map<TEHTTPResponseType, TERetryAfterSettings>& io_settings);

    /// Whether the token's "exp" is less than 30 seconds away or past.
    bool IsJwtTokenExpired(const std::string& in_jwt);

    /// The token's "exp" in milliseconds since the Unix epoch.
    talvo_int64 GetJwtTokenExpiry(const std::string& in_jwt);

    /// The wall clock in whole seconds since the Unix epoch, as token expiries count.
    talvo_int64 GetEpochSeconds();

    /// The "exp" member (Unix seconds) of an OCI token's payload; "JSONParseError" for a payload
    /// that is not JSON.
    talvo_int64 RetriveOCITokenExpiry(const std::string& in_token);

    /// The message key of a JSON parse error code: DriverSupport::GetRapidJsonErrorName.
    const wchar_t* GetJsonParseErrorKey(int in_code);

    /// The property set of the OCI private key's pass phrase; owned by the caller.
    DriverSupport::DSUidPwdProperties* GetOCIPrivateKeyFilePassPhraseProps(
        const DriverSupport::DSEncryptionProperties& in_properties);

    /// Appends the pieces between delimiters; a delimiter after a backslash does not split (the
    /// backslash stays); empty pieces only with in_keepEmpty.
    void Split(const char* in_text, char in_delimiter, std::vector<std::string>& io_parts, bool in_keepEmpty);

    /// Replaces every match of the ECMAScript pattern in a non-empty text.
    void RegexReplace(const char* in_pattern, const char* in_replacement, std::string& io_text,
                      Support::ILogger& in_logger);

    /// Removes a catalog or schema qualifier (in_namePattern, a regular-expression fragment)
    /// from the identifiers of the SQL text, outside its string literals.
    void RemoveCatalogOrTempSchemaFromQueryString(
        const std::string& in_namePattern,
        std::string& io_query,
        bool in_isAlsoBetweenDots,
        Support::ILogger& in_logger);

    /// "+" becomes a blank and "%XX" (upper-case hexadecimal) its byte; other "%" stay and are
    /// warned about (the URL masked when asked). The result ends at a decoded zero byte. With
    /// in_isLowerCaseHexDecoded, "%xx" in lower case is decoded too, as RFC 3986 reads it.
    std::string UrlDecode(const std::string& in_url, Support::ILogger& in_logger, bool in_isMaskedInLog,
                          bool in_isLowerCaseHexDecoded = false);

    /// Unreserved bytes (A-Z, a-z, 0-9, "-", ".", "_", "~") as they are, every other byte as %XX
    /// (upper-case hexadecimal): a value that may go into a query unaltered.
    std::string UrlEncode(const std::string& in_value);

    /// The file name of a path without its last extension.
    std::string GetAppNameFromPath(const std::string& in_path);

    /// The configured host name, or the host itself for "_HOST"; lower case.
    std::string DeriveKerberosHostFQDN(const std::string& in_host, const std::string& in_configuredFqdn,
                                       Support::ILogger* in_logger);

    /// Once per process: the Thrift library's global output discards every message.
    void DisableThriftGlobalLogging();

    /// Does nothing: the driver lives in another program's process and never changes its signal
    /// dispositions; the sockets keep writes from raising SIGPIPE themselves.
    inline void IgnoreSIGPIPE() {}

    /// Base64 (with padding) of the SHA-256 digest of the body.
    void GenerateContentShaHeader(const std::string& in_body, std::string& out_sha);

    /// The current time in UTC as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT").
    std::string GetDFIReqDateHeaderVal();

    /// Base64 of the RSA PKCS #1 v1.5 signature with SHA-256 of the message; "TERSASignatureError"
    /// when there is no key or OpenSSL fails.
    void SignMessage(TEAutoEVPPKey& in_key, const std::string& in_message, std::string& out_signature);

    /// The earliest queued OpenSSL error, taken off the queue: library, function and reason.
    std::string GetOpenSSLErrorMessage();
}
}
}
