#pragma once
// What every TLS user of the driver shares: the minimum protocol version, the standardized and
// detailed connect errors, and the ex-data index that carries a connection's SSL settings.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace Talvo
{
namespace DriverSupport
{
    class DSSSLSettings;

    /// The lowest protocol version a connection accepts.
    enum DSMinTLSVersion : talvo_int32
    {
        DS_MIN_TLS_1_0 = 0,
        DS_MIN_TLS_1_1 = 1,
        DS_MIN_TLS_1_2 = 2,
        DS_MIN_TLS_1_3 = 3,
        DS_MIN_TLS_UNRESTRICTED = 4
    };

    class DSCommonSSLUtils
    {
    public:
        /// "1.0"/"0" ... "1.3"/"3" or "unrestricted" (trimmed, any case); other text leaves
        /// io_version as it was.
        static void ParseMinTlsVersion(const Support::talvo_wstring& in_text, DSMinTLSVersion& io_version);

        /// The product's default minimum, when it defines one.
        static void GetDefaultMinTlsFromDID(DSMinTLSVersion& io_version);

        /// SSL_OP_NO_* bits that switch off every protocol below the minimum.
        static unsigned long GetSSslProtocolVersionRestrictionFlag(const DSMinTLSVersion& in_version);

        /// Makes the minimum the floor of the context with SSL_CTX_set_min_proto_version;
        /// unrestricted lets OpenSSL's lowest supported version through. False when OpenSSL refuses.
        static bool SetMinProtocolVersion(SSL_CTX* in_context, const DSMinTLSVersion& in_version);

        /// The product switch that allows SSL 2 and 3 with an unrestricted minimum.
        static bool IsAllowSsl2AndSsl3();

        [[noreturn]] static void ThrowStandardizedSslConnectError(const DSSSLSettings& in_settings);
        [[noreturn]] static void ThrowStandardizedSslConnectError(const DSMinTLSVersion& in_version,
                                                                  talvo_int32 in_component);

        /// Throws "DSSslErrorMessage" with OpenSSL's reason when a certificate verification
        /// failure is recorded in the settings; returns otherwise.
        static void CheckAndThrowDetailedSSLErrorException(DSSSLSettings& in_settings);

        /// The ex-data index of a connection's DSSSLSettings on SSL and SSL_CTX objects.
        static int GetSslSettingsUserDataIdx();

        DSCommonSSLUtils() = delete;
    };
}
}
