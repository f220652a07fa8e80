// Reading the OCI sign-in settings: connection keys, the OCI configuration file, the security
// token file and the private key file.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    // Gathers what is needed to sign OCI requests: a private key together with either a security
    // token or a user, tenancy and fingerprint. ReadOCISettings leads and its order matters:
    // connection keys come first, then the configuration file fills in the rest, then the region
    // is settled because the default URLs contain it, and last the token and key files are opened
    // at the paths the profile gave. Trouble with the files is logged and leaves fields unset, and
    // the final check turns such gaps into a browser sign-in. The token is shared state, read and
    // written under its own lock.
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEConnectionUtils";

    // Host-name parts of OCI endpoints: a Data Flow cluster endpoint reads
    // "<name>.dataflowcluster.<region>.oci.<domain>".
    const char* const OCI_DATAFLOW_CLUSTER_LABEL = "dataflowcluster.";
    const char* const OCI_REGION_END = ".oci";
    const char* const OCI_SIGN_IN_HOST_PREFIX = "identity.";
    const char* const OCI_AUTH_HOST_PREFIX = "auth.";
    const char* const OCI_HOST_SUFFIX = ".oraclecloud.com";

    // Bytes asked for in one read. The size limit is tested after each chunk, so the buffered text
    // can pass the limit by at most one chunk before reading stops.
    const size_t TOKEN_CHUNK_SIZE = 65535;

    // stat follows symbolic links, so a link to a regular file passes, while a missing path, a
    // directory or a pipe does not.
    bool IsRegularFile(const std::string& in_path)
    {
        struct stat status;
        return (0 == stat(in_path.c_str(), &status)) && S_ISREG(status.st_mode);
    }

    /// Reads one profile of an OCI configuration file into out_profile. An absolute name is
    /// opened where it is; any other is looked for as the ini reader looks for files. False when
    /// no file opened.
    bool ReadOciProfile(const std::string& in_file, const std::string& in_profile, IniSettingsMap& out_profile)
    {
        IniFileConfigurationReader reader(false);
        const talvo_wstring section(in_profile.c_str());
        // Only a leading slash makes a name absolute here; a name starting with "~/" is not
        // expanded and goes to the reader's own search.
        if (!in_file.empty() && ('/' == in_file[0]))
        {
            if (!IsRegularFile(in_file))
            {
                return false;
            }
            const std::string::size_type slash = in_file.rfind('/');
            // The reader takes directory and file name apart: "/a/b/config" becomes "/a/b" and
            // "config". For "/config" the slash is at 0 and the part before it would be empty,
            // hence the explicit "/".
            const std::string directory = (0 == slash) ? std::string("/") : in_file.substr(0, slash);
            return reader.LoadConfiguration(out_profile, talvo_wstring(directory.c_str()),
                                            talvo_wstring(in_file.substr(slash + 1).c_str()), &section, false);
        }
        return reader.LoadConfiguration(out_profile, talvo_wstring(), talvo_wstring(in_file.c_str()), &section, false);
    }

    /// "~/x" is HOME-relative, as the provider's command-line tools write it.
    std::string ExpandHome(const std::string& in_path)
    {
        const char* home = std::getenv("HOME");
        // With HOME set to "/u", "~/k.pem" becomes "/u/k.pem", since substr(1) keeps the slash. A
        // lone "~", a "~name/x" form, or an unset or empty HOME leaves the path as it was.
        if ((0 == in_path.compare(0, 2, "~/")) && (nullptr != home) && ('\0' != home[0]))
        {
            return std::string(home) + in_path.substr(1);
        }
        return in_path;
    }

    /// Copies a profile key when present, even an empty one.
    bool CopyProfileValue(const IniSettingsMap& in_profile, const wchar_t* in_key, std::string& out_value)
    {
        const auto found = in_profile.find(talvo_wstring(in_key));
        // An absent key leaves out_value untouched, so a value set earlier survives; the result
        // tells the caller whether there is anything to process further.
        if (in_profile.end() == found)
        {
            return false;
        }
        out_value = DriverSupport::DSToUTF8(found->second.GetWStringValue());
        return true;
    }
}

// Throws when no region can be found, even if both URLs are given, because the region is settled
// before they are read. Missing or unreadable files do not throw; they lead to the browser
// sign-in.
void TEConnectionUtils::ReadOCISettings(const std::string& in_host, const DSSettingsMap& in_settings,
                                        TESettings& io_settings, const DSConnectionSettingProperties& in_properties,
                                        const DriverSupport::DSEncryptionProperties& in_encryption,
                                        ILogger& in_logger)
{
    const char* const function = "ReadOCISettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    TEOCISettings& oci = io_settings.m_ociSettings;
    const auto readText = [&](const wchar_t* in_key, std::string& io_value) {
        DSConnectionUtils::ReadUTF8StringSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };

    // Has to be read before the configuration file: the profile's region is used only while this
    // one is still empty.
    readText(L"OCIRegion", oci.m_region);
    DSConnectionUtils::ReadUInt64Setting(L"OCITokenRefreshBuffer", in_settings, oci.m_ociTokenRefreshBuffer, false,
                                         in_logger, in_properties);
    readBool(L"OCIIgnoreDriverNoPrompt", oci.m_ociIgnoreDriverNoPrompt);
    DSConnectionUtils::ReadInt32Setting(L"OCIWebServerTimeout", in_settings, oci.m_ociWebServerTimeout, false,
                                        in_logger, in_properties);
    readBool(L"OCIWebServerTimeoutTakesPrecedence", oci.m_ociWebServerTimeoutTakesPrecedence);
    readText(L"OCIConfigFile", oci.m_configFile);
    readText(L"OCIProfile", oci.m_profile);
    {
        // The property object is owned by the AutoPtr, and the inner block releases it as soon as
        // the pass phrase has been read.
        AutoPtr<DriverSupport::DSUidPwdProperties> passPhrase(TEUtils::GetOCIPrivateKeyFilePassPhraseProps(in_encryption));
        DSConnectionUtils::ReadUidPwdConnectionSettings(in_settings, oci.m_keyFilePassPhrase, in_logger, *passPhrase,
                                                        in_properties);
    }
    // Must be set before ReadOCITokenFile runs, which stops reading at this limit.
    DSConnectionUtils::ReadUInt64Setting(L"OCIMaxTokenSize", in_settings, oci.m_ociMaxTokenSize, false, in_logger,
                                         in_properties);

    // Supplies the paths and the pass phrase that the two file readers further down depend on.
    ReadSettingsFromOciConfigFile(oci, in_logger);

    if (oci.m_region.empty())
    {
        // In "x.dataflowcluster.r1.oci" the label is found at 2 and is 16 long, so the region
        // starts at 18; ".oci" is found at 20, and substr(18, 2) gives "r1".
        const std::string::size_type label = in_host.find(OCI_DATAFLOW_CLUSTER_LABEL);
        const std::string::size_type end = in_host.find(OCI_REGION_END);
        // The npos case is kept apart because npos + 16 would wrap round to 15 and look like a
        // valid position.
        const std::string::size_type start =
            (std::string::npos == label) ? std::string::npos : label + std::strlen(OCI_DATAFLOW_CLUSTER_LABEL);
        // end <= start covers both an empty region and a first ".oci" that stands before the
        // label; without the test, end - start could wrap to a huge length.
        if ((std::string::npos == label) || (std::string::npos == end) || (end <= start))
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                       talvo_wstring(L"TECouldNotExtractOCIRegion"),
                                       { talvo_wstring(in_host.c_str()), talvo_wstring(L"OCIRegion") }));
        }
        oci.m_region = in_host.substr(start, end - start);
    }

    readText(L"OCIAuthURL", oci.m_authorizeUrl);
    // A URL given by the user is taken as it is; only an empty one is built from the region, which
    // is certain to be set by now.
    if (oci.m_authorizeUrl.empty())
    {
        oci.m_authorizeUrl =
            std::string("https://") + OCI_SIGN_IN_HOST_PREFIX + oci.m_region + OCI_HOST_SUFFIX + "/v1/oauth2/authorize";
    }
    readText(L"OCITokenRefreshURL", oci.m_tokenRefreshUrl);
    if (oci.m_tokenRefreshUrl.empty())
    {
        oci.m_tokenRefreshUrl = std::string("https://") + OCI_AUTH_HOST_PREFIX + oci.m_region + OCI_HOST_SUFFIX +
                                "/v1/authentication/refresh";
    }

    ReadOCITokenFile(oci, in_logger);
    ReadOCIPrivateKeyFile(oci, in_logger);

    // The token is copied under its lock and tested afterwards, which keeps the lock short.
    std::string token;
    {
        CriticalSectionLock lock(oci.m_tokenLock);
        token = oci.m_token;
    }
    // The private key is needed in both cases, as it signs the requests. A key with a token is
    // enough; a key without a token also needs fingerprint, user and tenancy. For example, key,
    // user and tenancy without a fingerprint are incomplete.
    const bool isComplete =
        !oci.m_privateKey.IsNull() &&
        (!token.empty() || (!oci.m_fingerprint.empty() && !oci.m_user.empty() && !oci.m_tenancy.empty()));
    if (!isComplete)
    {
        TALVO_LOG_INFO(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s",
                       "Could not get credentials from the config file. Enabling the browser-based authentication "
                       "flow to get the token.");
        // Only ever set here, never cleared, so a value of true from before the call remains.
        oci.m_isBrowserSignInRequired = true;
    }

    // Switched on before the key is read, so that bind retry is the default for OCI and only an
    // explicit key turns it off.
    io_settings.m_isEnableWebServerSocketBindRetry = true;
    readBool(L"EnableWebServerSocketBindRetry", io_settings.m_isEnableWebServerSocketBindRetry);
}

// Values from the profile do not all rank alike: region and pass phrase only fill gaps left by the
// connection keys, while user, fingerprint, tenancy and the two file paths overwrite what was
// there. When no file can be read, the profile stays empty and the settings do not change.
void TEConnectionUtils::ReadSettingsFromOciConfigFile(TEOCISettings& io_oci, ILogger& in_logger)
{
    const char* const function = "ReadSettingsFromOciConfigFile";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    std::string profileName = io_oci.m_profile;
    if (!profileName.empty())
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Using the %s profile specified by the user.",
                        profileName.c_str());
    }
    else
    {
        profileName = "DEFAULT";
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", "Using the DEFAULT profile.");
    }

    // Filled by whichever read succeeds and used after the branches, so the copying below is the
    // same for each source.
    IniSettingsMap profile;
    const auto readNamedFile = [&](const std::string& in_file) {
        if (ReadOciProfile(in_file, profileName, profile))
        {
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "Successfully read the profile %s from the config file %s.", profileName.c_str(),
                            in_file.c_str());
        }
        else
        {
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Unable to open the config file %s.",
                            in_file.c_str());
        }
    };

    // A file named by the user is the only one tried: if it cannot be opened, neither the default
    // file nor the environment variable is consulted.
    if (!io_oci.m_configFile.empty())
    {
        readNamedFile(io_oci.m_configFile);
    }
    else
    {
        // A relative name, so ReadOciProfile leaves finding it to the ini reader.
        const std::string defaultFile = std::string("oci") + "/" + "config";
        // Opening the file is not enough: one that yields no entries for the profile also passes
        // on to the environment variable.
        if (ReadOciProfile(defaultFile, profileName, profile) && !profile.empty())
        {
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "Successfully read the profile %s from the default config file %s in the user's home "
                            "directory.",
                            profileName.c_str(), defaultFile.c_str());
        }
        else
        {
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "Unable to read the profile %s from the default config file %s in the user's home "
                            "directory.",
                            profileName.c_str(), defaultFile.c_str());
            const char* const variable = "OCI_CLI_CONFIG_FILE";
            const talvo_wstring value = ReadEnvVar(talvo_wstring(variable), in_logger);
            // A variable that is unset and one that is set but empty are treated alike.
            if (!value.IsNull() && (0 < value.GetLength()))
            {
                readNamedFile(value.GetAsAnsiString(ENC_UTF8));
            }
            else
            {
                TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                "The environment variable %s is not defined or the value is an empty string.",
                                variable);
            }
        }
    }

    CopyProfileValue(profile, L"user", io_oci.m_user);
    CopyProfileValue(profile, L"fingerprint", io_oci.m_fingerprint);
    CopyProfileValue(profile, L"tenancy", io_oci.m_tenancy);
    if (io_oci.m_region.empty())
    {
        CopyProfileValue(profile, L"region", io_oci.m_region);
    }
    if (CopyProfileValue(profile, L"key_file", io_oci.m_keyFile))
    {
        // Expanded here because fopen and OpenSSL take "~" literally; the shell, not the file
        // system, gives it a meaning.
        io_oci.m_keyFile = ExpandHome(io_oci.m_keyFile);
    }
    if (CopyProfileValue(profile, L"security_token_file", io_oci.m_securityTokenFile))
    {
        io_oci.m_securityTokenFile = ExpandHome(io_oci.m_securityTokenFile);
    }
    // A pass phrase from the connection keys wins over the one in the file.
    if (io_oci.m_keyFilePassPhrase.m_pwd.empty())
    {
        CopyProfileValue(profile, L"pass_phrase", io_oci.m_keyFilePassPhrase.m_pwd);
    }
}

// Stores the token only once the whole file has been read, so a read error, an oversized file or
// an exception leaves the earlier token in place.
void TEConnectionUtils::ReadOCITokenFile(TEOCISettings& io_oci, ILogger& in_logger)
{
    const char* const function = "ReadOCITokenFile";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    const std::string& path = io_oci.m_securityTokenFile;
    if (path.empty())
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", "No security token file available.");
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (nullptr == file)
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An error occurred while attempting to read the token from the security token file %s. "
                        "Error detail: %s",
                        path.c_str(), "the file could not be opened");
        return;
    }
    std::string content;
    std::vector<char> chunk(TOKEN_CHUNK_SIZE);
    try
    {
        for (;;)
        {
            const size_t count = std::fread(chunk.data(), 1, chunk.size(), file);
            // fread returns 0 both at the end of the file and on failure, and only ferror tells
            // them apart. Without this test, a file cut short by an error would be stored as a
            // complete token.
            if ((0 == count) && std::ferror(file))
            {
                TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                "An error occurred while reading from the security token file %s.", path.c_str());
                break;
            }
            if (0 == count)
            {
                // Worked out before the token is stored: if reading the expiry throws, neither
                // field changes and the handlers below log it.
                io_oci.m_tokenExpiry = static_cast<std::time_t>(TEUtils::RetriveOCITokenExpiry(content));
                CriticalSectionLock lock(io_oci.m_tokenLock);
                io_oci.m_token = content;
                break;
            }
            content.append(chunk.data(), count);
            // A size equal to the limit is accepted: with a limit of 100, a file of 100 bytes is
            // stored and one of 101 is dropped.
            if (content.size() > io_oci.m_ociMaxTokenSize)
            {
                TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                "The size of the token in the security token file %s exceeds the max token size %llu.",
                                path.c_str(), static_cast<unsigned long long>(io_oci.m_ociMaxTokenSize));
                break;
            }
        }
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An error occurred while attempting to read the token from the security token file %s. "
                        "Error detail: %s",
                        path.c_str(), e.what());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                        "An unknown error occurred while attempting to read the token from the security token file "
                        "%s.",
                        path.c_str());
    }
    // The handlers above do not rethrow, so the loop's breaks and the caught exceptions all arrive
    // here and the file is closed once.
    std::fclose(file);
}

// Each failure returns with m_privateKey unchanged; ReadOCISettings then tests it for null to
// choose the sign-in method.
void TEConnectionUtils::ReadOCIPrivateKeyFile(TEOCISettings& io_oci, ILogger& in_logger)
{
    const char* const function = "ReadOCIPrivateKeyFile";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    if (io_oci.m_keyFile.empty())
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", "No private key file available.");
        return;
    }
    BIO* bio = BIO_new(BIO_s_file());
    // One branch serves both failures, since BIO_free accepts null.
    if ((nullptr == bio) || (BIO_read_filename(bio, io_oci.m_keyFile.c_str()) <= 0))
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Failed to BIO_read_filename for %s: %s",
                          io_oci.m_keyFile.c_str(), TEUtils::GetOpenSSLErrorMessage().c_str());
        BIO_free(bio);
        return;
    }
    // The pass phrase goes as the callback's user data, so no prompt is ever shown.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr,
                                            const_cast<char*>(io_oci.m_keyFilePassPhrase.m_pwd.c_str()));
    // The parsed key does not depend on the BIO, so it is freed before the result is checked and
    // the later returns need not do it.
    BIO_free(bio);
    // A wrong pass phrase ends up here just as a damaged or non-PEM file does.
    if (nullptr == key)
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Failed to PEM_read_bio_PrivateKey: %s",
                          TEUtils::GetOpenSSLErrorMessage().c_str());
        return;
    }
    // The request signature is RSA with SHA-256.
    if (EVP_PKEY_RSA != EVP_PKEY_get_base_id(key))
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Failed to assign RSA: %s",
                          "the private key is not an RSA key");
        // The raw key has no owner yet, so this early return has to free it.
        EVP_PKEY_free(key);
        return;
    }
    // From here on the wrapper owns the key, and the shared pointer lets copies of the settings
    // use the same one.
    io_oci.m_privateKey = SharedPtr<TEAutoEVPPKey>(new TEAutoEVPPKey(key));
}
}
}
