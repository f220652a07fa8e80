#pragma once
// This driver's connection object: its settings, the backend connection established within the
// connect time-out, the per-connection services and their tear-down.

#include "DriverOAuthSupport/Core/OAuthConnection.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroQuotedIDManager.h"
#include "Fenro/Core/FenroTableColumnsStore.h"
#include "Fenro/Core/FenroUniqueColumnNameManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSLogger;
}

namespace Fenro
{
    class FenroConnEstablishThread;
    class FenroCurrentDatabaseManager;
    class IFenroConnectionService;
    class IFenroHiveClientFactory;

    class FenroConnection : public DriverOAuthSupport::OAuthConnection, public IFenroCurrentCatalogOwner
    {
    public:
        /// in_credentials (may be null) is not owned.
        FenroConnection(DSI::IEnvironment* in_environment, DSI::ICredentials* in_credentials);

        ~FenroConnection() override;

        DSI::IStatement* CreateStatement() override;

        /// Waits for (and first aborts) an establishment left running by a time-out, removes the
        /// backend objects and returns the settings to their defaults.
        void Disconnect() override;

        /// The whole teardown (the statements' endings, the session's close) waits for a server
        /// that froze at most the cancel time-out.
        void BeginDisconnect() override;

        const Support::AttributeData* GetCustomProperty(talvo_int32 in_key) override;
        Support::AttributeType GetCustomPropertyType(talvo_int32 in_key) override;
        bool IsCustomProperty(talvo_int32 in_key) override;

        /// Changes nothing: the one custom property is read-only.
        void SetCustomProperty(talvo_int32 in_key, Support::AttributeData* in_value) override;

        /// The connection log, made on first use with the next connection number.
        Support::ILogger* GetLog() override;
        DriverSupport::DSLogger* GetDSLogger() override;

        /// The names whose values the settings logs and the browse-connect maps mask: the OAuth
        /// base's and the driver's own (every name that carries a secret is masked besides).
        static std::vector<std::string> GetSettingsToBlur();

        /// The driver's secret keys in any letter case, then the bases' answer.
        bool IsSensitiveAttribute(const Support::talvo_wstring& in_name) override;

        /// The driver never shows a dialog.
        bool PromptDialog(DSI::DSIConnSettingResponseMap& io_responses, DSI::DSIConnSettingRequestMap& io_settings,
                          void* in_parentWindow, DSI::PromptType in_promptType) override;

        void SetProperty(DSI::DSIConnPropertyKey in_key, Support::AttributeData* in_value) override;

        /// The text the driver would send for in_sql.
        void ToNativeSQL(const Support::talvo_wstring& in_sql, Support::talvo_wstring& out_nativeSql) override;

        /// Whether in_catalog may become the current catalog; may ask the server for its list.
        bool IsValidCatalog(const Support::talvo_wstring& in_catalog) override;

        DriverSupport::DSConnectionSettingProperties* GetConnectionSettingProperties(
            const DriverSupport::DSSettingsMap* in_settings) override;

        /// Establishes the backend connection: on this thread when in_timeoutSeconds is below
        /// 1, else on the connect thread while this one waits at most the time-out.
        void EstablishInternal(talvo_int64 in_timeoutSeconds);

        /// Creates a backend client and opens the server session with it.
        void Establish();

        IFenroHiveClientFactory* GetClientFactory();
        FenroCurrentDatabaseManager* GetCurrentDatabaseManager();

        /// Made on first use, for "m_webHdfsHost:m_webHdfsPort".
        IFenroConnectionService& GetHDFSFileManager();

        /// Made on first use, under its own lock: result threads ask for it too.
        IFenroConnectionService& GetTemporaryTableManager();

        // ---- Server facts and the connection properties that follow from them ----

        /// The initial values of the connection properties (construction and reset).
        void SetConnectionPropertyValues();

        /// "major.minor[.patch]" with strictly converted parts; false (outputs untouched) when
        /// the first two do not convert. A third part that does not convert is logged and
        /// leaves *out_patch alone.
        static bool ParseVersionString(const std::string& in_text, Support::ILogger& in_log,
                                       talvo_uint16& out_major, talvo_uint16& out_minor, talvo_uint16* out_patch);

        /// The server's name (the Livy name counts as "Spark SQL") and version text, asked of
        /// the server only while unknown.
        void GetServerNameAndVersion(bool& out_isSparkSql, std::string& out_version);

        /// Parses m_hiveVersion; on failure the Hive version numbers keep their values.
        void ParseHiveVersion();

        /// The Hive version from the protocol version, else from a scan of the server's system
        /// environment, which also finds the distribution vendor and the server's Java command.
        void SetConnectionPropertiesUsingSysEnvTable(bool& io_isSparkSql, bool& io_hiveVersionFound,
                                                     bool in_throwIfSetDashVUsed);

        /// The SQL_CONVERT_* answers from the Hive type level and the Unicode switch.
        void UpdateSQLtoSQLConversionsConnectionProperties();

        /// Whether statements run asynchronously, and how often they are polled.
        void EnableDisableAsyncExec(const DriverSupport::DSSettingsMap& in_settings,
                                    const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// The properties that depend on the server's versions (after connect and reset).
        void SetConnectionPropertiesAfterConnect();

        /// SQL_NUMERIC_FUNCTIONS and SQL_STRING_FUNCTIONS for the server's version.
        talvo_uint32 GetFNNUMValueByServerVersion();
        talvo_uint32 GetFNSTRValueByServerVersion();

        void SetStringConnectionProperty(DSI::DSIConnPropertyKey in_key, const std::string& in_text);

        FenroSettings& GetSettings() { return m_settings; }

        /// The server-side property managers the backend client calls around each statement.
        const std::vector<FenroSSPropertyManager*>& GetSSPropertyManagers() const { return m_ssPropertyManagers; }

        FenroUniqueColumnNameManager& GetUniqueColumnNameManager() { return *m_uniqueColumnNameManager; }

        /// The columns of the server tables the connection's statements were built over.
        FenroTableColumnsStore& GetTableColumnsStore() { return m_tableColumnsStore; }

        /// Stores the current catalog attribute only; the current-database manager has run
        /// whatever switched it.
        void SetCurrentCatalogProperty(const std::string& in_catalog) override;

        /// The session manager of the backend layer, or null while there is none.
        IFenroInitialNamespace* GetInitialNamespace() override;

        /// The socket time-out in force until connect (0: none), from "SocketTimeout".
        talvo_int32 GetLocalSocketTimeout() const { return m_localSocketTimeout; }

        /// The message key of a JSON parse error code (1 to 17), "DSkParseErrorNone" for others.
        static Support::talvo_wstring GetRapidJsonErrorAsWString(int in_code);

        /// Throws "InvalidHS1AuthMechError" for HiveServer1 with a mechanism other than 0.
        void ValidateSettings();

        /// Reads the error-emulation block of the settings (inert unless "EnableErrorEmulation").
        void ReadErrorEmulationSettings(const DriverSupport::DSSettingsMap& in_keys,
                                        const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// "<prefix>AuthMech" (0 to 13), else "Auth_Type" ("OAuth_2.0" 11, "SAML_2.0" 12);
        /// anything else keeps the mechanism.
        static void ReadAuthMech(const DriverSupport::DSSettingsMap& in_settings, talvo_int32& io_mechanism,
                                 const DriverSupport::DSConnectionSettingProperties& in_properties,
                                 Support::ILogger& in_logger, const Support::talvo_wstring& in_keyPrefix);

        /// "ThriftTransport" when it is 0 to 2.
        static void ReadThriftTransport(const DriverSupport::DSSettingsMap& in_settings, talvo_int32& io_mode,
                                        const DriverSupport::DSConnectionSettingProperties& in_properties,
                                        Support::ILogger& in_logger);

        /// Appends "HTTPPath" to the HTTP path, joined with one "/" when asked.
        static void ReadHTTPPath(const DriverSupport::DSSettingsMap& in_settings, FenroSettings& io_settings,
                                 bool in_joinWithSlash, const DriverSupport::DSConnectionSettingProperties& in_properties,
                                 Support::ILogger& in_logger);

        /// "ServiceDiscoveryMode" converted by the edition's rules; absent keeps the mode.
        static void ReadServiceDiscoveryMode(const DriverSupport::DSSettingsMap& in_settings, talvo_int32& io_mode,
                                             const DriverSupport::DSConnectionSettingProperties& in_properties,
                                             Support::ILogger& in_logger);

        /// The effective settings, one INFO line each, into the connection log at the end of a
        /// connect; in_serverTypeAsGiven is "SparkServerType" before 3 became 2.
        void LogConnectionSettings(talvo_int32 in_connectionTestTimeout, talvo_uint32 in_serverTypeAsGiven);

        /// The lines of LogConnectionSettings for the given settings into in_log.
        static void WriteConnectionSettingsLog(Support::ILogger& in_log, const FenroSettings& in_settings,
                                               const std::string& in_serverVersion,
                                               talvo_int32 in_connectionTestTimeout,
                                               talvo_uint32 in_serverTypeAsGiven);

        /// Connect step for OAuth 2.0 (flows 0 to 3): the endpoints, scope and client id from the
        /// host, discovery and the keys, into the OAuth settings; throws for an endpoint that is
        /// not https:// (and for the configuration test switch).
        void ConfigureOAuthEndpoints(const DriverSupport::DSSettingsMap& in_settings,
                                     const DriverSupport::DSConnectionSettingProperties& in_properties);

        /// How long OpenID Connect discovery waits for the document.
        static constexpr long OIDC_DISCOVERY_TIMEOUT_MS = 30000;

        /// Fetches the OpenID Connect discovery document at in_discoveryUrl with the connection's
        /// TLS and proxy settings; true when it names both endpoints. Never throws: failures are
        /// logged and leave the caller's endpoints as they were.
        bool DiscoverOIDCParameters(const std::string& in_discoveryUrl, std::string& out_authorizationEndpoint,
                                    std::string& out_tokenEndpoint);

        /// The same with the settings, log and wait given.
        static bool DiscoverOIDCParameters(const std::string& in_discoveryUrl,
                                           const ThriftExtension::TESettings& in_settings, Support::ILogger& in_log,
                                           std::string& out_authorizationEndpoint, std::string& out_tokenEndpoint,
                                           long in_timeoutMs);

    protected:
        void HandleConnect(const DriverSupport::DSSettingsMap& in_settings) override;
        void HandleDoReset() override;
        void HandleUpdateConnectionSettings(const DriverSupport::DSSettingsMap& in_settings,
                                            DriverSupport::DSResponseMap& io_responses) override;

    private:
        /// A connect failure: HY000, component 100.
        [[noreturn]] static void ThrowConnectError(const wchar_t* in_key,
                                                   const std::vector<Support::talvo_wstring>& in_parameters = {});
        void CleanUpConnEstablishThread();
        void ReadGeneralSettings(const DriverSupport::DSSettingsMap& in_settings,
                                 const DriverSupport::DSConnectionSettingProperties& in_properties);
        /// The rows and bytes of one INSERT statement of a parameter array; 0 keeps the default.
        void ReadInsertBounds(const DriverSupport::DSSettingsMap& in_settings,
                              const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadServerTypeAndHost(const DriverSupport::DSSettingsMap& in_settings,
                                   const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadAuthenticationAndTransport(const DriverSupport::DSSettingsMap& in_settings,
                                            const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadKerberosSettings(const DriverSupport::DSSettingsMap& in_settings,
                                  const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadHttpAuthorization(const DriverSupport::DSSettingsMap& in_settings,
                                   const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadOAuthHttpSettings(const DriverSupport::DSSettingsMap& in_settings,
                                   const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadHttpKeys(const DriverSupport::DSSettingsMap& in_settings,
                          const DriverSupport::DSConnectionSettingProperties& in_properties, bool in_hasPathPrefix);
        void ReadDfiSettings(const DriverSupport::DSSettingsMap& in_settings,
                             const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadProxySettings(const DriverSupport::DSSettingsMap& in_settings,
                               const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadTempTableSettings(const DriverSupport::DSSettingsMap& in_settings,
                                   const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadDirectResultsSettings(const DriverSupport::DSSettingsMap& in_settings,
                                       const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ReadStagingAndResultSettings(const DriverSupport::DSSettingsMap& in_settings,
                                          const DriverSupport::DSConnectionSettingProperties& in_properties);
        /// Adds the keys of an OAuth provider kind to a browse-connect response.
        void UpdateOAuthProviderSettings(talvo_int32 in_providerKind, const DriverSupport::DSSettingsMap& in_settings,
                                         DriverSupport::DSResponseMap& io_responses);
        void LogActiveTestHooks(const DriverSupport::DSSettingsMap& in_settings,
                                const DriverSupport::DSConnectionSettingProperties& in_properties);
        void InitializeCustomProperties();
        /// The connect steps from validation on: the backend connection and the settings that
        /// depend on the server.
        void ConnectToServer(const DriverSupport::DSSettingsMap& in_settings,
                             const DriverSupport::DSConnectionSettingProperties& in_properties,
                             bool in_isTimeoutGiven);
        void ApplyServerVersionSettings(const DriverSupport::DSSettingsMap& in_settings,
                                        const DriverSupport::DSConnectionSettingProperties& in_properties);
        void ApplySocketTimeoutAfterConnect(const DriverSupport::DSSettingsMap& in_settings,
                                            const DriverSupport::DSConnectionSettingProperties& in_properties);
        void RefreshOAuthParams(const Support::talvo_wstring& in_connectionString);

        Support::CriticalSection m_serverCapabilityLock;
        Support::CriticalSection m_errorEmulationLock;
        Support::CriticalSection m_cloudFetchTestLock;
        Support::AutoPtr<DriverSupport::DSLogger> m_log;
        FenroSettings m_settings;
        FenroSettings m_savedSettings;
        Support::AutoValueMap<talvo_int32, Support::AttributeData> m_customProperties;
        Support::AutoPtr<FenroCurrentDatabaseManager> m_currentDatabaseManager;
        Support::AutoPtr<FenroQuotedIDManager> m_quotedIDManager;
        Support::AutoPtr<FenroUniqueColumnNameManager> m_uniqueColumnNameManager;
        FenroTableColumnsStore m_tableColumnsStore;
        /// Not owning: the managers above.
        std::vector<FenroSSPropertyManager*> m_ssPropertyManagers;
        Support::AutoPtr<IFenroHiveClientFactory> m_clientFactory;
        Support::AutoPtr<IFenroConnectionService> m_hdfsFileManager;
        Support::AutoPtr<IFenroConnectionService> m_tempTableManager;
        Support::AutoPtr<FenroConnEstablishThread> m_connectThread;
        Support::CriticalSection m_tempTableLock;
        DSI::ICredentials* m_credentials;
        /// The settings of the last connect, for later re-reads.
        DriverSupport::DSSettingsMap m_connectSettings;
        /// "SparkServerType" as the connect read it, before 3 became 2 (for the settings log).
        talvo_uint32 m_serverTypeAsGiven = 0;
        /// Whether the socket time-out stays after connect.
        talvo_int32 m_localSocketTimeout = 0;
    };
}
}
