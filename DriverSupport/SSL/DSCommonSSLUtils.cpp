/*
 * Turns the driver's minimum TLS setting into limits OpenSSL understands and turns failed
 * connections into the driver's standard errors. The minimum comes from setting text or a built-in
 * product default, and is then applied either as option bits or as a protocol floor on the
 * context. The same value later selects the message when a connection fails, while a recorded
 * certificate error gets its own message.
 */
#include "DriverSupport/SSL/DSCommonSSLUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Talvo
{
namespace DriverSupport
{
using Support::talvo_wstring;

namespace
{
    // Reserved once, when the library's statics are built, so that all connections share one slot
    // number. OpenSSL returns -1 if it cannot reserve one. No free callback is registered, so
    // whatever is stored in the slot still belongs to the code that put it there.
    const int SSL_SETTINGS_USER_DATA_IDX =
        CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, const_cast<char*>("sslConn index"), nullptr, nullptr, nullptr);

    struct MinTlsText
    {
        const wchar_t* m_text;
        DSMinTLSVersion m_version;
    };

    const MinTlsText MIN_TLS_TEXTS[] = {
        {L"1.0", DS_MIN_TLS_1_0}, {L"0", DS_MIN_TLS_1_0}, {L"1.1", DS_MIN_TLS_1_1}, {L"1", DS_MIN_TLS_1_1},
        {L"1.2", DS_MIN_TLS_1_2}, {L"2", DS_MIN_TLS_1_2}, {L"1.3", DS_MIN_TLS_1_3}, {L"3", DS_MIN_TLS_1_3},
        {L"unrestricted", DS_MIN_TLS_UNRESTRICTED},
    };
}

// Text that matches no row leaves io_version as it was, so the caller sets its fallback first.
// Blanks around the text and letter case do not matter: " 1.2 " and "2" both give DS_MIN_TLS_1_2,
// but "TLS1.2" matches nothing.
void DSCommonSSLUtils::ParseMinTlsVersion(const talvo_wstring& in_text, DSMinTLSVersion& io_version)
{
    talvo_wstring text(in_text);
    text.Trim();
    text.ToLower();
    for (const MinTlsText& row : MIN_TLS_TEXTS)
    {
        if (text == talvo_wstring(row.m_text))
        {
            io_version = row.m_version;
            return;
        }
    }
}

void DSCommonSSLUtils::GetDefaultMinTlsFromDID(DSMinTLSVersion& io_version)
{
    const talvo_wstring productDefault = DSProductHelper::GetBuiltInSetting(L"DefaultMinTLS");
    if (productDefault.GetLength() > 0)
    {
        ParseMinTlsVersion(productDefault, io_version);
    }
}

unsigned long DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(const DSMinTLSVersion& in_version)
{
    // SSLv3 stays enabled only when the product allows it and the minimum is unrestricted; either
    // condition alone still sets the bit.
    unsigned long flags = (IsAllowSsl2AndSsl3() && (DS_MIN_TLS_UNRESTRICTED == in_version)) ? 0 : SSL_OP_NO_SSLv3;
    switch (in_version)
    {
        case DS_MIN_TLS_1_1:
            flags |= SSL_OP_NO_TLSv1;
            break;
        // Each minimum needs the bits of all lower versions. A minimum of 1.2 returns the SSLv3,
        // TLS 1.0 and TLS 1.1 bits together.
        case DS_MIN_TLS_1_2:
            flags |= SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1;
            break;
        case DS_MIN_TLS_1_3:
            // A minimum of 1.3 must switch 1.2 off as well, or 1.2 stays the real floor.
            flags |= SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1 | SSL_OP_NO_TLSv1_2;
            break;
        default:
            break;
    }
    return flags;
}

bool DSCommonSSLUtils::SetMinProtocolVersion(SSL_CTX* in_context, const DSMinTLSVersion& in_version)
{
    TALVO_ASSERT(nullptr != in_context);
    int floor = 0;
    switch (in_version)
    {
        case DS_MIN_TLS_1_0: floor = TLS1_VERSION; break;
        case DS_MIN_TLS_1_1: floor = TLS1_1_VERSION; break;
        case DS_MIN_TLS_1_2: floor = TLS1_2_VERSION; break;
        case DS_MIN_TLS_1_3: floor = TLS1_3_VERSION; break;
        // OpenSSL takes 0 as the lowest version the library itself supports.
        case DS_MIN_TLS_UNRESTRICTED: floor = 0; break;
        // An unknown value fails before the context is touched.
        default: return false;
    }
    // The floor alone: OpenSSL 3 deprecates the per-version SSL_OP_NO_* bits.
    return 1 == SSL_CTX_set_min_proto_version(in_context, floor);
}

bool DSCommonSSLUtils::IsAllowSsl2AndSsl3()
{
    // Only the exact text "1" enables this; a value such as "true" does not.
    return DSProductHelper::GetBuiltInSetting(L"AllowSsl2AndSsl3") == talvo_wstring(L"1");
}

void DSCommonSSLUtils::ThrowStandardizedSslConnectError(const DSSSLSettings& in_settings)
{
    ThrowStandardizedSslConnectError(in_settings.m_minTlsVersion, DRIVER_SUPPORT_ERROR);
}

void DSCommonSSLUtils::ThrowStandardizedSslConnectError(const DSMinTLSVersion& in_version, talvo_int32 in_component)
{
    talvo_wstring key(L"DSSslConnectErrorLowerThanMinTls");
    std::vector<talvo_wstring> parameters;
    // Key and parameters must fit each other: the default key gets one version text, while the two
    // keys for an unrestricted minimum get none.
    switch (in_version)
    {
        case DS_MIN_TLS_1_0: parameters.emplace_back(L"TLS 1.0"); break;
        case DS_MIN_TLS_1_1: parameters.emplace_back(L"TLS 1.1"); break;
        case DS_MIN_TLS_1_2: parameters.emplace_back(L"TLS 1.2"); break;
        case DS_MIN_TLS_1_3: parameters.emplace_back(L"TLS 1.3"); break;
        case DS_MIN_TLS_UNRESTRICTED:
            key = IsAllowSsl2AndSsl3() ? L"DSSslConnectionToNonSslServerError" : L"DSSslConnectErrorSsl2AndSsl3NotAllowed";
            break;
        default:
            // An unlisted value still yields an error that shows its number, for example "Internal
            // TLS version 99".
            parameters.emplace_back(talvo_wstring(L"Internal TLS version ") +
                                    Support::NumberConverter::ConvertInt32ToWString(in_version));
            break;
    }
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, in_component, key, parameters));
}

void DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(DSSSLSettings& in_settings)
{
    // Read once: a handshake on another thread may record its own result meanwhile.
    const talvo_int64 error = in_settings.m_certVerifyError;
    // Zero is OpenSSL's code for a successful check. The method then returns normally, so the
    // caller must be ready to go on after this call.
    if (0 == error)
    {
        return;
    }
    // OpenSSL supplies the wording; code 10, for example, reads "certificate has expired".
    const char* text = X509_verify_cert_error_string(static_cast<long>(error));
    if ((nullptr != text) && ('\0' != text[0]))
    {
        DSThrowError(L"DSSslErrorMessage", {talvo_wstring(text)});
    }
}

int DSCommonSSLUtils::GetSslSettingsUserDataIdx()
{
    return SSL_SETTINGS_USER_DATA_IDX;
}
}
}
