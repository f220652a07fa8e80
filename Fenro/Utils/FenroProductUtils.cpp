// The operations of FenroUtils over the built-in product settings: defaults and restrictions of
// the edition, the consistency of mechanism, transport and TLS, cloud hosts and the credential
// property sets.

#include "Fenro/Utils/FenroUtils.h"

#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Fenro/Utils/FenroProductSettings.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSEncryptionProperties;
using Talvo::DriverSupport::DSHttpProxyProperties;
using Talvo::DriverSupport::DSSSLProperties;
using Talvo::DriverSupport::DSUidPwdProperties;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";

    bool IsSetting(const char* in_name, const char* in_value)
    {
        std::string value;
        return FenroProductSettings::GetSetting(in_name, value) && (in_value == value);
    }

    bool EndsWithHost(const std::string& in_host, const char* in_suffix)
    {
        const std::string suffix(in_suffix);
        return (in_host.size() > suffix.size()) &&
            (0 == in_host.compare(in_host.size() - suffix.size(), suffix.size(), suffix));
    }

    const char* const Velmora_AZURE_NET_HostSuffix = ".azure.velmora.net";
    const char* const Velmora_AZURE_CN_HostSuffix = ".azure.velmora.cn";
    const char* const Velmora_AZURE_US_HostSuffix = ".azure.velmora.us";
    const char* const Velmora_GCP_HostSuffix = ".gcp.velmora.com";
    const char* const Velmora_AWS_HostSuffix = ".cloud.velmora.com";
    const char* const Velmora_AWS_GOV_HostSuffix = ".cloud.velmora.us";
    const char* const Velmora_AWS_GOV_DOD_HostSuffix = ".cloud.velmora.mil";

    // The values stored secrets were always enciphered with; they stay the default so that those
    // values still read, and a driver-wide setting replaces them.
    const char DEFAULT_PASS_PHRASE[] = "Gravlin-Stored-Credential-Key";
    const char DEFAULT_SALT[] = "GrvSalt8";

    /// The pass phrase and salt in force, kept for the process.
    struct EncryptionKeyMaterial
    {
        std::string m_passPhrase;
        std::string m_salt;
        DSEncryptionProperties m_properties;
    };

    [[noreturn]] void ThrowKeyFileError(const std::string& in_path)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroCredentialKeyFileError"),
                                   std::vector<talvo_wstring>(1, talvo_wstring(in_path.c_str()))));
    }

    std::string DriverWide(const wchar_t* in_key)
    {
        const talvo_wstring value =
            DriverSupport::DSProductHelper::GetDriverConfiguration(talvo_wstring(in_key), CaseInsensitiveBehaviour::CI_DEFAULT);
        return value.IsNull() ? std::string() : value.GetAsAnsiString(ENC_UTF8);
    }

    void LoadKeyMaterial(EncryptionKeyMaterial& io_material)
    {
        io_material.m_passPhrase = DEFAULT_PASS_PHRASE;
        io_material.m_salt = DEFAULT_SALT;
        const std::string keyFile = DriverWide(L"CredentialKeyFile");
        if (!keyFile.empty())
        {
            FenroUtils::ReadCredentialKeyFile(keyFile, io_material.m_passPhrase, io_material.m_salt);
        }
        else
        {
            const std::string passPhrase = DriverWide(L"CredentialPassPhrase");
            const std::string salt = DriverWide(L"CredentialSalt");
            if (!passPhrase.empty())
            {
                io_material.m_passPhrase = passPhrase;
            }
            if (!salt.empty())
            {
                io_material.m_salt = salt;
            }
        }
        // The key derivation takes 8 bytes of salt.
        io_material.m_salt.resize(8, '\0');
        io_material.m_properties.m_passPhrase = reinterpret_cast<const unsigned char*>(io_material.m_passPhrase.data());
        io_material.m_properties.m_passPhraseLength = static_cast<talvo_int16>(io_material.m_passPhrase.size());
        io_material.m_properties.m_salt = reinterpret_cast<const unsigned char*>(io_material.m_salt.data());
        io_material.m_properties.m_isSaltRequired = true;
    }
}

void FenroUtils::ReadCredentialKeyFile(const std::string& in_path, std::string& out_passPhrase, std::string& out_salt)
{
    struct stat status;
    // A key that others can read protects nothing.
    if ((0 != ::stat(in_path.c_str(), &status)) || !S_ISREG(status.st_mode) ||
        (0 != (status.st_mode & (S_IRWXG | S_IRWXO))))
    {
        ThrowKeyFileError(in_path);
    }
    std::ifstream file(in_path);
    std::string passPhrase;
    std::string salt;
    if (!std::getline(file, passPhrase) || !std::getline(file, salt) || passPhrase.empty() || salt.empty())
    {
        ThrowKeyFileError(in_path);
    }
    out_passPhrase.swap(passPhrase);
    out_salt.swap(salt);
}

talvo_int32 FenroUtils::GetBrandingSpecificDefaultAuthMech()
{
    return FenroProductSettings::GetDefaultAuthMech();
}

bool FenroUtils::GetBrandingSpecificBooleanSetting(const std::string& in_name, bool& out_value)
{
    std::string value;
    if (!FenroProductSettings::GetSetting(in_name, value))
    {
        return false;
    }
    out_value = ("1" == value) || IsEqualCI(value, "true");
    return true;
}

bool FenroUtils::IsOciDriver()
{
    return FenroProductSettings::IsOciDriver();
}

talvo_int32 FenroUtils::GetDefaultStringColumnLengthDefault()
{
    return FenroProductSettings::GetDefaultStringColumnLength();
}

bool FenroUtils::IsEnableNativeParameterizedQueryByDefault()
{
    return FenroProductSettings::IsEnableNativeParameterizedQuery();
}

bool FenroUtils::IsSupportLocalFilesystem()
{
    return !IsSetting("support-local-fs", "0");
}

bool FenroUtils::IsSupportMaprSASL()
{
    return IsSetting("support-maprsasl", "1");
}

bool FenroUtils::IsSuppressServiceDiscoveryMode()
{
    return IsSetting("supress-service-discovery", "1");
}

bool FenroUtils::IsSuppressKSDMServiceDiscovery()
{
    return IsSuppressServiceDiscoveryMode() || IsSetting("suppress-ksdm", "1");
}

bool FenroUtils::IsSupportServiceDiscoveryMode(talvo_int32 in_mode)
{
    if (FENRO_SD_NONE == in_mode)
    {
        return true;
    }
    if (IsSuppressServiceDiscoveryMode())
    {
        return false;
    }
    std::string modes;
    if (FenroProductSettings::GetSetting("supported-service-discovery-modes", modes))
    {
        std::vector<std::string> items;
        ExtractCommaSeparatedList(modes, items, false);
        const char* const wanted = (FENRO_SD_ZOOKEEPER == in_mode) ? "ZooKeeper" : (FENRO_SD_KSDM == in_mode) ? "KSDM" : "";
        for (const std::string& item : items)
        {
            if (item == wanted)
            {
                return true;
            }
        }
        return false;
    }
    return (FENRO_SD_KSDM == in_mode) && !IsSuppressKSDMServiceDiscovery();
}

talvo_int32 FenroUtils::ConvertStrToServiceDiscoveryMode(const talvo_wstring& in_text, ILogger& in_logger,
                                                        CaseInsensitiveBehaviour in_behaviour)
{
    const char* const function = "ConvertStrToServiceDiscoveryMode";
    const std::string text = in_text.GetAsAnsiString(ENC_UTF8);
    talvo_int32 mode = -1;
    try
    {
        if ((text == "0") || in_text.IsEqual(talvo_wstring(FENRO_SD_MODE_NAMES[0]), in_behaviour))
        {
            mode = FENRO_SD_NONE;
        }
        else if (in_text.IsEqual(talvo_wstring(FENRO_SD_MODE_NAMES[1]), in_behaviour))
        {
            mode = FENRO_SD_ZOOKEEPER;
        }
        else if (in_text.IsEqual(talvo_wstring(FENRO_SD_MODE_NAMES[2]), in_behaviour))
        {
            mode = FENRO_SD_KSDM;
        }
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, "FenroUtils", function,
                          "Error occurred while converting %s to a Service Discovery Mode. Error detail: %s",
                          text.c_str(),
                          DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(e).GetAsAnsiString(ENC_UTF8).c_str());
    }
    catch (...)
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, "GVUtils", function,
                          "Unknown error occurred while converting %s to a Service Discovery Mode.", text.c_str());
    }
    if (mode < 0)
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, "GVUtils", function,
                          "Unable to derive Service Discovery Mode from value \"%s\". Using default Service Discovery "
                          "Mode \"%s\".",
                          text.c_str(), FENRO_SD_MODE_NAMES[0]);
        return FENRO_SD_NONE;
    }
    if (!IsSupportServiceDiscoveryMode(mode))
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, "GVUtils", function,
                          "Service discovery mode \"%s\" not supported. Using \"%s\" instead.", FENRO_SD_MODE_NAMES[mode],
                          FENRO_SD_MODE_NAMES[0]);
        return FENRO_SD_NONE;
    }
    return mode;
}

void FenroUtils::RectifyServiceDiscoveryModeBasedOnDriverBranding(talvo_int32& io_mode)
{
    if (IsSuppressServiceDiscoveryMode())
    {
        io_mode = FENRO_SD_NONE;
    }
}

void FenroUtils::RectifyConnectionSettings(talvo_int32 in_serverType, talvo_int32& io_authMech,
                                           talvo_int32& io_transportMode, bool& io_isSslEnabled,
                                           ILogger* in_logger)
{
    const talvo_int32 requested = io_authMech;
    if (FENRO_DFI == in_serverType)
    {
        io_isSslEnabled = true;
        io_transportMode = ThriftExtension::TE_TRANSPORT_HTTP;
    }
    else
    {
        // The mechanisms named for TLS switch it on. The others never switch it off: TLS the user
        // asked for stays, whatever the mechanism.
        if ((4 == io_authMech) || (6 == io_authMech) || (8 == io_authMech) || (10 == io_authMech))
        {
            io_isSslEnabled = true;
        }
        if ((0 <= io_authMech) && (io_authMech < 14))
        {
            const talvo_int32 mode = io_transportMode;
            bool isValid = true;
            switch (io_authMech)
            {
            case 0:
                isValid = (ThriftExtension::TE_TRANSPORT_BINARY == mode) || (ThriftExtension::TE_TRANSPORT_HTTP == mode);
                break;
            case 1:
                isValid = (ThriftExtension::TE_TRANSPORT_SASL == mode) || (ThriftExtension::TE_TRANSPORT_HTTP == mode);
                break;
            case 2:
            case 4:
            case 13:
                isValid = (ThriftExtension::TE_TRANSPORT_SASL == mode);
                break;
            case 3:
                isValid = true;
                break;
            default:
                isValid = (ThriftExtension::TE_TRANSPORT_HTTP == mode);
                break;
            }
            if (!isValid)
            {
                io_transportMode = FENRO_AM_DEFAULT_TT[io_authMech];
            }
        }
    }
    if ((4 == io_authMech) || (7 == io_authMech) || (8 == io_authMech))
    {
        io_authMech = 3;
    }
    else if ((9 == io_authMech) || (10 == io_authMech))
    {
        io_authMech = 1;
    }
    // Passwords, Basic credentials and tokens of these mechanisms are readable on the wire
    // without TLS; the user is told once, without the secret.
    const bool isSecretSent = (3 == io_authMech) || (5 == io_authMech) || (11 == io_authMech) || (12 == io_authMech);
    if ((nullptr != in_logger) && isSecretSent && !io_isSslEnabled && (0 <= requested) && (requested < 14))
    {
        TALVO_LOG_WARNING(in_logger, LOG_NAMESPACE, "GVUtils", "RectifyConnectionSettings",
                          "WARNING: the authentication mechanism \"%s\" sends credentials without TLS. Set SSL=1 "
                          "to protect them.",
                          FENRO_AUTH_MECH_NAMES[requested]);
    }
}

void FenroUtils::RemapHDInsightAuthMechs(talvo_int32& io_authMech)
{
    if ((5 == io_authMech) || (6 == io_authMech))
    {
        io_authMech = 3;
    }
}

bool FenroUtils::IsCancelQueryAsynchronously(const FenroSettings& in_settings)
{
    return (ThriftExtension::TE_TRANSPORT_HTTP == in_settings.m_transportMode) &&
        in_settings.m_isEnableAsyncQueryCancellation;
}

bool FenroUtils::IsAzureCloud(const std::string& in_host)
{
    return EndsWithHost(in_host, Velmora_AZURE_NET_HostSuffix) || EndsWithHost(in_host, Velmora_AZURE_CN_HostSuffix) ||
        EndsWithHost(in_host, Velmora_AZURE_US_HostSuffix);
}

bool FenroUtils::IsVelmoraCloud(const std::string& in_host)
{
    return EndsWithHost(in_host, Velmora_GCP_HostSuffix) || EndsWithHost(in_host, Velmora_AWS_HostSuffix) ||
        EndsWithHost(in_host, Velmora_AWS_GOV_HostSuffix) || EndsWithHost(in_host, Velmora_AWS_GOV_DOD_HostSuffix) ||
        IsAzureCloud(in_host);
}

bool FenroUtils::DecryptPassword(std::string& io_text)
{
    if (!io_text.empty())
    {
        std::string clear;
        DriverSupport::DSEncryptionUtils::DecryptFromHex(io_text, clear, GetEncryptionProps());
        io_text.swap(clear);
    }
    return true;
}

const DSEncryptionProperties& FenroUtils::GetEncryptionProps()
{
    static EncryptionKeyMaterial s_material;
    static std::once_flag s_loaded;
    std::call_once(s_loaded, [] { LoadKeyMaterial(s_material); });
    return s_material.m_properties;
}

const DSUidPwdProperties& FenroUtils::GetUidPwdProps()
{
    static const DSUidPwdProperties s_props(GetEncryptionProps(), talvo_wstring(L"UID"), talvo_wstring(L"PWD"),
                                            talvo_wstring(L"EncryptedPWD"), true);
    return s_props;
}

const DSUidPwdProperties& FenroUtils::GetKsdmUidPwdProps()
{
    static const DSUidPwdProperties s_props(GetEncryptionProps(), talvo_wstring(L"UID"), talvo_wstring(L"PWD"),
                                            talvo_wstring(L"EncryptedPWD"), true, talvo_wstring(L"KSDM_"),
                                            &GetUidPwdProps());
    return s_props;
}

const DSUidPwdProperties& FenroUtils::GetJwtClientIdProps()
{
    static const DSUidPwdProperties s_props(GetEncryptionProps(), talvo_wstring(L"Auth_Client_ID"),
                                            talvo_wstring(L"Auth_Client_Secret"),
                                            talvo_wstring(L"Auth_Encrypted_Client_Secret"), false);
    return s_props;
}

const DSSSLProperties& FenroUtils::GetSslProps()
{
    static const DSUidPwdProperties s_privateKey(GetEncryptionProps(), true, false, talvo_wstring(L"ClientPrivateKey"),
                                                 talvo_wstring(L"ClientPrivateKeyPWD"),
                                                 talvo_wstring(L"EncryptedClientPrivateKeyPWD"));
    static const DSSSLProperties s_props(&s_privateKey, talvo_wstring::Empty(), nullptr, true, false, false);
    return s_props;
}

const DSSSLProperties& FenroUtils::GetKsdmSslProps()
{
    static const talvo_wstring s_fallback = talvo_wstring::Empty();
    static const DSSSLProperties s_props(nullptr, talvo_wstring(L"KSDM_"), &s_fallback, false, false, true);
    return s_props;
}

const DSHttpProxyProperties& FenroUtils::GetHttpProxyProps()
{
    static const DSHttpProxyProperties s_props(GetEncryptionProps(), talvo_wstring(L"UseProxy"),
                                               talvo_wstring(L"ProxyHost"), talvo_wstring(L"ProxyPort"),
                                               talvo_wstring(L"ProxyUID"), talvo_wstring(L"ProxyPWD"),
                                               talvo_wstring(L"ProxyEncryptedPWD"), false, false, true,
                                               talvo_wstring(L"ProxyIgnoreList"));
    return s_props;
}
}
}
