/*
 * Authenticates a Thrift connection through the SASL library and turns a refusal by the server
 * into an authentication error. The first transport of the process starts the library under
 * SASL_LIB_CRITICAL_SECTION; later ones find s_teAutoSasl set and skip that step. Each constructor
 * then fills m_callbacks for the configured mechanism and builds the SASL client from them, and
 * open() leaves the exchange to the base class. The library asks for name, realm, options and
 * password through the callback functions, which answer from the settings or from m_passwordBlock.
 */
#include "ThriftExtension/thrift/transport/sasltransport/TETSaslClientTransport.h"

#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TETSaslClientTransport";
    const char* const PEER_FAILURE_TEXT = "sasl Peer indicated failure: ";

    /// Marks the started library. Its destruction shuts the library down; the process's object
    /// is never destroyed (see s_teAutoSasl).
    class TEAutoSasl
    {
    public:
        TEAutoSasl() : m_isUsingSSPI(false) {}
        ~TEAutoSasl() { sasl_client_done(); }

        bool m_isUsingSSPI;
    };

    // Guards s_teAutoSasl, s_saslPluginsDirs and s_useCustomPlugins.
    CriticalSection SASL_LIB_CRITICAL_SECTION;
    // Not shut down at process exit: sasl_client_done unloads the plug-ins under connections that
    // other threads may still be closing while static objects are destroyed.
    TEAutoSasl* s_teAutoSasl = nullptr;
    std::string s_saslPluginsDirs;
    bool s_useCustomPlugins = false;
    // The library keeps this pointer, hence the static storage. The list holds only its end
    // marker; the callbacks in use are given per connection.
    sasl_callback_t s_initSaslCallbacks[] = { { SASL_CB_LIST_END, nullptr, nullptr } };

    // sasl_callback_t has one function type for all callbacks, and the library casts back
    // according to the id. The signature is not checked here: a function paired with the wrong id
    // would be called with the wrong arguments.
    template <typename F>
    int (*AsCallback(F in_function))()
    {
        return reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(in_function));
    }

    // stat follows links, so a link to a folder counts. Any stat failure reads as no folder.
    bool IsDirectory(const std::string& in_path)
    {
        struct stat status;
        return (0 == stat(in_path.c_str(), &status)) && S_ISDIR(status.st_mode);
    }

    // Without a logger the message is accepted and dropped. Levels other than error and note,
    // SASL_LOG_WARN and SASL_LOG_FAIL among them, go to the debug log.
    int SaslLoggingCallback(void* in_context, int in_level, const char* in_message)
    {
        ILogger* logger = static_cast<ILogger*>(in_context);
        if (nullptr == logger)
        {
            return SASL_OK;
        }
        if (nullptr == in_message)
        {
            return SASL_BADPARAM;
        }
        const char* const function = "SaslLoggingCallback";
        // The library's text is data, never a format.
        if (SASL_LOG_ERR == in_level)
        {
            TALVO_LOG_ERROR(logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", in_message);
        }
        else if (SASL_LOG_NOTE == in_level)
        {
            TALVO_LOG_INFO(logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", in_message);
        }
        else
        {
            TALVO_LOG_DEBUG(logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", in_message);
        }
        return SASL_OK;
    }

    // Hands out a pointer into the settings' string, not a copy, so that string must not change
    // while the connection lives. For "alice" the length is 5; the length pointer may be null.
    int SaslAuthNameCallback(void* in_context, int in_id, const char** out_result, unsigned* out_length)
    {
        if ((SASL_CB_AUTHNAME != in_id) || (nullptr == out_result))
        {
            return SASL_BADPARAM;
        }
        const std::string* name = static_cast<const std::string*>(in_context);
        *out_result = name->c_str();
        if (nullptr != out_length)
        {
            *out_length = static_cast<unsigned>(name->size());
        }
        return SASL_OK;
    }

    // The realms on offer are ignored: the configured one is the answer whatever the list holds.
    int SaslRealmCallback(void* in_context, int in_id, const char** /*in_availableRealms*/, const char** out_result)
    {
        if ((SASL_CB_GETREALM != in_id) || (nullptr == out_result))
        {
            return SASL_FAIL;
        }
        *out_result = static_cast<const std::string*>(in_context)->c_str();
        return SASL_OK;
    }

    // SASL_OK with a null result means that the option has no value here. That is the outcome for
    // an unknown GSSAPI option and for a name case that is neither upper nor lower. Other plug-ins
    // get SASL_BADPARAM.
    int SaslOptionCallback(void* in_context, const char* in_pluginName, const char* in_option, const char** out_result,
                           unsigned* out_length)
    {
        if ((nullptr == in_context) || (nullptr == in_pluginName) || (nullptr == in_option) ||
            (nullptr == out_result) || (nullptr == out_length))
        {
            return SASL_BADPARAM;
        }
        *out_result = nullptr;
        *out_length = 0;
        if (0 != strcasecmp(in_pluginName, "GSSAPI"))
        {
            return SASL_BADPARAM;
        }
        const TESettings* settings = static_cast<const TESettings*>(in_context);
        if (0 == strcasecmp(in_option, "ADUserNameCase"))
        {
            if (TE_UPPER_CASE == settings->m_krbADUserNameCase)
            {
                *out_result = "Upper";
                *out_length = 5;
            }
            else if (TE_LOWER_CASE == settings->m_krbADUserNameCase)
            {
                *out_result = "Lower";
                *out_length = 5;
            }
        }
        else if (0 == strcasecmp(in_option, "ServicePrincipalCanonicalization"))
        {
            *out_result = settings->m_canonicalizePrincipalFqdn ? "1" : "0";
            *out_length = 1;
        }
        return SASL_OK;
    }

    // The secret remains the transport's property: it is the block built in FillCallbacks(), wiped
    // and freed by the destructor.
    int SaslPasswordCallback(sasl_conn_t* /*in_connection*/, void* in_context, int in_id, sasl_secret_t** out_secret)
    {
        if ((SASL_CB_PASS != in_id) || (nullptr == out_secret))
        {
            return SASL_FAIL;
        }
        *out_secret = static_cast<sasl_secret_t*>(in_context);
        return SASL_OK;
    }

    /// Under SASL_LIB_CRITICAL_SECTION, on the first transport of the process.
    void InitializeSaslLibrary(TESaslAuthMech in_mechanism, ILogger& in_logger)
    {
        const char* const function = "InitializeSaslLibrary";
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", "Initializing the SASL layer.");
        // Holds the library until release() at the end, so leaving by an exception shuts it down
        // again.
        std::unique_ptr<TEAutoSasl> autoSasl(new TEAutoSasl());
        std::string directory = TalvoSettingReader::ReadSetting("SaslPlugDir");
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "sasl plugins dirs: %s", directory.c_str());
        // A configured folder is taken as it stands, without the IsDirectory() test made for the
        // one beside the driver.
        if (directory.empty())
        {
            // A plug-in folder beside the driver when there is one; otherwise the library keeps
            // the system's folder.
            const talvo_wstring& driverPath = DriverSupport::DSDirectoryUtils::GetDirectoryPath();
            const std::string driverDirectory = driverPath.IsNull() ? std::string() : driverPath.GetAsAnsiString(ENC_UTF8);
            // No separator is added, so the driver path must end in one: "/opt/driver/" gives
            // "/opt/driver/sasl2".
            const std::string beside =
                driverDirectory + ((TE_SASL_MAPR_SECURITY == in_mechanism) ? "saslMAPRSASL" : "sasl2");
            // With an empty driver path the candidate would be a bare name, looked up in the
            // working directory.
            if (!driverDirectory.empty() && IsDirectory(beside))
            {
                directory = beside;
            }
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "driver path: %s, sasl plugins dirs: %s",
                            driverDirectory.c_str(), directory.c_str());
        }
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "use custom plugins: %d",
                        s_useCustomPlugins ? 1 : 0);
        // Kept in the process-wide string: the library is handed its storage.
        s_saslPluginsDirs = directory;
        // sasl_client_init loads the plug-ins, so the path must be set before it. With custom
        // plug-ins off the folder is still kept for GetSaslPluginsDir(), but the library is not
        // told of it.
        if (s_useCustomPlugins && !s_saslPluginsDirs.empty())
        {
            sasl_set_path(SASL_PATH_TYPE_PLUGIN, &s_saslPluginsDirs[0]);
        }
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", "callback set");
        const int result = sasl_client_init(s_initSaslCallbacks);
        if (SASL_OK != result)
        {
            const char* text = sasl_errstring(result, nullptr, nullptr);
            // Shuts the half-started library down; the next connection tries again.
            autoSasl.reset();
            s_saslPluginsDirs.clear();
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                       talvo_wstring(L"TEFailedInitializeSaslClientLib"),
                                       { talvo_wstring((nullptr != text) ? text : "") }));
        }
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s", "Sasl inited");
        // Set last, since a non-null pointer tells later transports that the library is ready.
        s_teAutoSasl = autoSasl.release();
    }
}

TETSaslClientTransport::TETSaslClientTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_transport,
                                               const TESettings& in_settings, const std::string& in_host,
                                               ILogger& in_logger) :
    TSaslClientTransport(std::shared_ptr<sasl::TSasl>(), in_transport, in_settings.m_saslTransportBufferSize),
    m_settings(in_settings),
    m_log(in_logger),
    m_callbacks(),
    m_callbackCount(0),
    m_passwordBlock(nullptr),
    m_passwordBlockSize(0)
{
    const char* const function = "TETSaslClientTransport";
    const TESaslAuthMech mechanism = in_settings.m_saslAuthMech;
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "sasl auth mech: %d", static_cast<int>(mechanism));
    // This check also covers the AUTH_MECH_NAMES index further down, which has none of its own.
    if ((mechanism < TE_SASL_KERBEROS) || (TE_SASL_MAPR_SECURITY < mechanism))
    {
        // No mechanism name exists for the code: refused before the library is touched.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TESaslError"),
                                   { talvo_wstring(("unsupported SASL mechanism code " +
                                                    std::to_string(static_cast<int>(mechanism))).c_str()) }));
    }
    {
        // Held across both the test and the start, so of two first connections at once, one waits
        // and then finds the library ready.
        CriticalSectionLock lock(SASL_LIB_CRITICAL_SECTION);
        if (s_teAutoSasl)
        {
            TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "%s",
                            "The SASL layer had already been initialized by a previous connection attempt.");
        }
        else
        {
            // The first transport's mechanism picks the plug-in folder for the whole process; a
            // later transport with another mechanism does not change it. If this throws,
            // s_teAutoSasl stays null.
            InitializeSaslLibrary(mechanism, m_log);
        }
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "Using SSPI: %s",
                        s_teAutoSasl->m_isUsingSSPI ? "true" : "false");
    }
    // Must run before the SASL client is built, because the client is handed m_callbacks.
    FillCallbacks();

    std::map<std::string, std::string> properties;
    properties["DelegateKrbCreds"] = in_settings.m_isDelegateKrbCreds ? "1" : "0";
    const std::string serverName = TEUtils::DeriveKerberosHostFQDN(in_host, in_settings.m_krbHostFQDN, &m_log);
    // The base class was constructed with an empty client, as the callbacks did not exist yet; the
    // real one has to be in place before open().
    m_sasl = std::make_shared<sasl::TSaslClient>(AUTH_MECH_NAMES[mechanism], in_settings.m_userName,
                                                 in_settings.m_krbServiceName, serverName, properties, m_callbacks);
}

TETSaslClientTransport::~TETSaslClientTransport()
{
    // Only PLAIN allocates the block; for the other mechanisms the pointer is still null from the
    // constructor.
    if (nullptr != m_passwordBlock)
    {
        // The password must not outlive the connection in freed memory.
        OPENSSL_cleanse(m_passwordBlock, m_passwordBlockSize);
        delete[] m_passwordBlock;
    }
}

void TETSaslClientTransport::open()
{
    try
    {
        TSaslClientTransport::open();
    }
    catch (const apache::thrift::transport::TTransportException& e)
    {
        // The match is exact, trailing space included: a failure text with more detail after it is
        // not equal and leaves as the original exception.
        if (0 == std::strcmp(PEER_FAILURE_TEXT, e.what()))
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_AUTH_SPEC, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TEAuthError"),
                                       -1, -1));
        }
        throw;
    }
}

// The flag is read only while the library starts, so setting it after a successful start changes
// nothing for the running library.
void TETSaslClientTransport::UseCustomPlugins(bool in_useCustomPlugins)
{
    CriticalSectionLock lock(SASL_LIB_CRITICAL_SECTION);
    s_useCustomPlugins = in_useCustomPlugins;
}

bool TETSaslClientTransport::IsUsingSaslSSPI()
{
    return false;
}

// Returns a copy made under the lock. It is empty before the first start, after sasl_client_init
// has failed, and when no folder was configured or found.
std::string TETSaslClientTransport::GetSaslPluginsDir()
{
    CriticalSectionLock lock(SASL_LIB_CRITICAL_SECTION);
    return s_saslPluginsDirs;
}

void TETSaslClientTransport::AddCallback(unsigned long in_id, int (*in_procedure)(), void* in_context,
                                         const char* in_name)
{
    // The end marker takes a slot too. Kerberos with both a service name and a realm needs the
    // most: log, name, realm, options and marker, five entries. A new callback has to fit within
    // MAX_CALLBACKS.
    TALVO_ASSERT_MSG(m_callbackCount < MAX_CALLBACKS, "%s", "callback list full");
    m_callbacks[m_callbackCount++] = { in_id, in_procedure, in_context };
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "FillCallbacks", "%s added", in_name);
}

void TETSaslClientTransport::FillCallbacks()
{
    // The library keeps the contexts for the connection's life: they point into this object and
    // the settings, which outlive the SASL client.
    AddCallback(SASL_CB_LOG, AsCallback(&SaslLoggingCallback), &m_log, "SASL_CB_LOG");
    // The context field is a plain void pointer, so const is cast away here; SaslOptionCallback
    // restores it and only reads.
    void* settings = const_cast<TESettings*>(&m_settings);
    switch (m_settings.m_saslAuthMech)
    {
        case TE_SASL_KERBEROS:
            // An empty setting leaves the callback off the list instead of answering with an empty
            // string.
            if (!m_settings.m_krbServiceName.empty())
            {
                AddCallback(SASL_CB_AUTHNAME, AsCallback(&SaslAuthNameCallback),
                            const_cast<std::string*>(&m_settings.m_krbServiceName), "SASL_CB_AUTHNAME");
            }
            if (!m_settings.m_krbRealm.empty())
            {
                AddCallback(SASL_CB_GETREALM, AsCallback(&SaslRealmCallback),
                            const_cast<std::string*>(&m_settings.m_krbRealm), "SASL_CB_GETREALM");
            }
            AddCallback(SASL_CB_GETOPT, AsCallback(&SaslOptionCallback), settings, "SASL_CB_GETOPT");
            break;
        case TE_SASL_PLAIN:
        {
            AddCallback(SASL_CB_AUTHNAME, AsCallback(&SaslAuthNameCallback),
                        const_cast<std::string*>(&m_settings.m_userName), "SASL_CB_AUTHNAME");
            const std::string& password = m_settings.m_password;
            // sasl_secret_t ends in a one-byte data array, and the text runs on into the extra
            // bytes. Where the struct takes 16 bytes with data at offset 8, an 8-character
            // password gives a block of 24: the text fills bytes 8 to 15 and zeros follow.
            m_passwordBlockSize = sizeof(sasl_secret_t) + password.size();
            m_passwordBlock = new unsigned char[m_passwordBlockSize]();
            sasl_secret_t* secret = reinterpret_cast<sasl_secret_t*>(m_passwordBlock);
            secret->len = password.size();
            std::memcpy(secret->data, password.data(), password.size());
            AddCallback(SASL_CB_PASS, AsCallback(&SaslPasswordCallback), secret, "SASL_CB_PASS");
            break;
        }
        case TE_SASL_MAPR_SECURITY:
            // With a null procedure the library has nothing to call and reports SASL_INTERACT when
            // the value is needed.
            AddCallback(SASL_CB_PASS, nullptr, nullptr, "SASL_CB_PASS");
            break;
        // Any other mechanism gets just the log callback and the end marker.
        default:
            break;
    }
    // The list is passed on without a count; the library stops at this entry, so it has to come
    // last.
    AddCallback(SASL_CB_LIST_END, nullptr, nullptr, "SASL_CB_LIST_END");
}
}
}
