#pragma once
// The per-connection record of every setting that governs how the driver talks to the server and
// behaves towards the application. Begins with the transport settings. A value type: copies share
// the connection's three locks.

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "Fenro/Utils/FenroErrorEmulationSettings.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class CriticalSection;
}

namespace Fenro
{
    enum FenroServerType : talvo_int32
    {
        FENRO_SHARK_SERVER = 1,
        FENRO_SHARK_SERVER2 = 2,
        FENRO_SPARK_THRIFT_SERVER = 3,
        FENRO_DFI = 4
    };

    /// Display names by server type minus one.
    extern const char* const FENRO_SERVER_TYPE_NAMES[4];

    enum FenroServiceDiscoveryMode : talvo_int32
    {
        FENRO_SD_NONE = 0,
        FENRO_SD_ZOOKEEPER = 1,
        FENRO_SD_KSDM = 2,
        FENRO_SD_UNKNOWN = 3
    };

    /// Authentication mechanism, 0 to 13.
    typedef talvo_int32 FenroAuthMechanism;

    /// Display names of the authentication mechanisms, by number.
    extern const char* const FENRO_AUTH_MECH_NAMES[14];

    /// Default transport mode of each authentication mechanism.
    extern const talvo_int32 FENRO_AM_DEFAULT_TT[14];

    /// Display names of the service-discovery modes, by number.
    extern const char* const FENRO_SD_MODE_NAMES[4];

    /// Cloud-fetch test switches, changed by download threads under their own lock.
    class FenroCloudFetchTestSettings
    {
    public:
        explicit FenroCloudFetchTestSettings(const Support::CriticalSection* in_lock) : m_lock(in_lock) {}
        virtual ~FenroCloudFetchTestSettings() {}

        const Support::CriticalSection* m_lock;
        talvo_uint32 m_numStragglers = 0;
        talvo_uint32 m_stragglerSleepDurationMs = 0;
        talvo_uint32 m_numEmulationPerStraggler = 0;
        bool m_isEnableStragglerDownloadEmulation = false;
    };

    /// Retries of staging requests.
    struct RESTActionRetrySettings
    {
        std::vector<std::string> m_retriableHttpCodes;
        talvo_int32 m_defaultRetryIntervalSec = 0;
        talvo_int32 m_retryTimeoutMs = 0;
    };

    /// The retriable codes of staging requests when StagingRetriableCode is absent.
    extern const char* const FENRO_DEFAULT_REST_ACTION_RETRIABLE_CODE;

    class FenroSettings : public ThriftExtension::TESettings, public FenroErrorEmulationSettings
    {
    public:
        /// The three locks (server-capability flags, error emulation, cloud-fetch test block)
        /// belong to the connection and outlive the settings and their copies.
        FenroSettings(const Support::CriticalSection* in_capabilityLock,
                      const Support::CriticalSection* in_errorEmulationLock,
                      const Support::CriticalSection* in_cloudFetchTestLock);

        /// Each clears one server capability under m_capabilityLock.
        void SetServerNotSupportsFetchFirst();
        void SetServerNotSupportsFetchPrior();
        void SetServerReportsIncorrectStartRowOffset();

        /// Reads one capability flag under m_capabilityLock.
        bool IsCapabilitySet(const bool& in_flag) const;

        /// Whether a result file or staging transfer may go to a URL that is not https: only on
        /// a connection without TLS, or where AllowHttpFileTransfer says so.
        bool IsPlainHttpTransferAllowed() const { return !m_sslSettings.m_isSslEnabled || m_allowHttpFileTransfer; }

        DriverSupport::DSUidPwdSettings m_ksdmUidPwdSettings;
        DriverSupport::DSSSLSettings m_ksdmSslSettings;

        // Test switches beside the error-emulation block.
        bool m_isEnableDirectResultsTesting = false;
        bool m_isFetchPerformanceBaselineTest = false;

        FenroCloudFetchTestSettings m_cloudFetchTestSettings;
        RESTActionRetrySettings m_stagingRetrySettings;

        std::vector<std::string> m_nonRowcountQueryPrefixes;
        std::set<talvo_uint16> m_resultFileUrlExpiryHttpCodes;
        std::vector<std::string> m_stagingAllowedLocalPaths;
        Support::talvo_wstring m_isEnableCloudFetchResultFileSizeCheck;

        std::string m_host;
        std::string m_database = "default";
        std::string m_distributionVendor = "UNKNOWN";
        std::string m_delegationUid;
        std::string m_hdfsTempTableDir = "/tmp/talvo";
        std::string m_encodedHdfsTempTableDir;
        std::string m_hdfsUser = "hdfs";
        std::string m_tempTableGuid;
        std::string m_tableRowTerminator = "\n";
        std::string m_tableFieldDelimiter = "\t";
        std::string m_webHdfsHost;
        std::string m_tempTableTimestampFilePath;
        std::string m_serverJavaCommand;
        std::string m_serviceDiscoveryHosts;
        std::string m_zkNamespace = "/";
        std::string m_zkUriLookupKey = "serverUri";
        std::string m_zkAuthScheme;
        std::string m_zkAuthCert;
        std::string m_globalTempViewSchemaName = "global_temp";
        std::string m_useNativeQueryText;

        talvo_uint64 m_fetchContinuationThreshold = 10;
        talvo_uint64 m_tempTableGuidLength = 0;
        talvo_int64 m_maxBytesPerFetchReq = 314572800;
        /// The most rows, and bytes of text, of one INSERT statement that the default mode writes
        /// for a parameter array; a set whose rows alone are longer is refused before any is sent.
        /// The byte bound stays below the largest request of common servers (16 MB).
        talvo_uint64 m_maxRowsPerInsert = 10000;
        talvo_uint64 m_maxBytesPerInsert = 16000000;
        talvo_int32 m_defaultStringColumnLength;
        talvo_int32 m_binaryColumnLength = 32767;
        talvo_int32 m_rowsFetchedPerBlock = 10000;
        talvo_int32 m_socketTimeout = 60;
        /// Seconds a result-file transfer may go without a byte before it is aborted: SocketTimeout,
        /// which the connect resets for its RPCs, or 60 when none is given.
        talvo_int32 m_resultFileStallTimeout = 60;
        talvo_int32 m_odbcVersion = 3;
        talvo_uint32 m_sysTblRowLimit = 2048;
        talvo_int32 m_asyncExecPollInterval = 100;
        talvo_uint32 m_tempTableTTL = 10;
        talvo_uint32 m_errMsgMaxLen = 0;
        talvo_int32 m_cancelTimeout = 15;
        talvo_int32 m_connectionTestTimeout = 0;
        talvo_int32 m_stagingTimeout = 3600000;
        talvo_int32 m_zkSessionTimeout = 60000;
        talvo_int32 m_ksdmStatusRequestTimeout = 60000;
        std::string m_hiveVersion;
        std::string m_serverName;
        std::string m_serverVersion = "UNKNOWN";
        bool m_isHiveVersionDetermined = false;
        talvo_int32 m_hiveTypeLevel = 0;
        FenroServiceDiscoveryMode m_serviceDiscoveryMode = FENRO_SD_NONE;
        FenroServerType m_serverType = FENRO_SPARK_THRIFT_SERVER;
        FenroAuthMechanism m_ksdmAuthMech = 0;
        talvo_int32 m_maxConsecutiveResultFileDownloadRetries = 10;
        talvo_uint32 m_resultFileLinkExpiryBuffer = 10;
        /// Seconds a fetch waits for result files while none arrives, restarts of stalled
        /// transfers and renewed links included, before it fails (ResultFileDownloadTimeout); 0
        /// sets no such limit. The statement's query time-out takes its place when one is set.
        talvo_uint32 m_resultFileDownloadTimeout = 300;
        talvo_int16 m_decimalColumnScale = 10;
        talvo_uint16 m_webHdfsPort = 50070;
        talvo_uint16 m_port = 10000;
        talvo_uint16 m_hiveMajorVersion = 0;
        talvo_uint16 m_hiveMinorVersion = 7;
        talvo_uint16 m_maxNumIdleCxns = 5;
        talvo_uint16 m_showTablesTableNameColIdx = 0;
        talvo_uint16 m_showTablesIsTempTableColIdx = 1;
        double m_stragglerDownloadMultiplier = 1.5;
        double m_stragglerDownloadQuantile = 0.6;
        talvo_uint64 m_stragglerDownloadPadding = 5;
        talvo_uint64 m_maximumStragglersPerQuery = 10;
        talvo_int32 m_queryCancellationTestMaxDuration = 4;
        talvo_uint16 m_serverMajorVersion = 0;
        talvo_uint16 m_serverMinorVersion = 8;
        talvo_uint16 m_serverPatchVersion = 0;
        /// The session reads string literals as written (spark.sql.parser.escapedStringLiterals),
        /// as a server-side property or the connection's last SET of it left it.
        bool m_isEscapedStringLiterals = false;

        bool m_isSparkVersionAtLeast22 = false;
        bool m_isExtendedProtocolServer = false;
        bool m_ksdmUseConnectionHost = true;
        bool m_fastSQLPrepare = false;
        bool m_useNativeQuery = false;
        bool m_fixUnquotedDefaultSchemaNameInQuery = true;
        bool m_enableTempTable = false;
        bool m_useAsyncExec = false;
        bool m_useAsyncMetadata = false;
        bool m_isGetColumnsWithQuery = true;
        bool m_getTablesWithQuery = false;
        bool m_sessionFlag = false;
        bool m_useUnicodeSqlCharacterTypes = false;
        bool m_showSystemTable = false;
        bool m_disableTranslatedToOriginalQueryFallback = false;
        bool m_disableHS1QueryCleanup = false;
        bool m_isHDInsight = false;
        // AuthMech 6 (Windows Azure HDInsight Service), which offers no WebHDFS keys.
        bool m_isHDInsightService = false;
        bool m_enableLogParameters = false;
        bool m_useSetCommandForSystemTable = false;
        bool m_systemTableRequresRowParsing = true;
        bool m_disableLimitZero = false;
        bool m_invalidSessionAutoRecover = true;
        bool m_updatableColumns = true;
        bool m_socketTimeoutAfterConnected = false;
        bool m_getSchemasWithQuery = false;
        bool m_applyFastSQLPrepareToAllQueries = false;
        bool m_autoReconnect = true;
        bool m_enableUniqueColumnName = true;
        bool m_enablePKFK = false;
        bool m_enableMaxRowsInResult = true;
        bool m_enableNativeParameterizedQuery;
        bool m_isNativeParameterizedQueryActive = false;
        bool m_enableAdditionalHttpHeadersForCloudFetch = true;
        bool m_enableTestStopHeartbeat = false;
        bool m_enableZkRoundRobinStrategy = true;
        bool m_zkPrioritizeOriginalServerOnReconnect = true;
        bool m_zkForceActivePassiveHA = false;
        bool m_zkEnableEmulation = false;
        std::string m_zkEmulatedAuthentication;
        std::string m_zkEmulatedTransportMode;
        std::string m_zkEmulatedSSL;
        std::string m_zkEmulatedOriginalServer;
        std::string m_zkEmulatedOldServerList;
        std::string m_zkEmulatedNewServerList;
        bool m_zkSettingsTakePrecedence = true;
        bool m_ksdmFollowRedirect = true;
        /// Basic credentials may go to a status endpoint over plain HTTP.
        bool m_ksdmAllowHttpCredentials = false;
        bool m_allowHttpFileTransfer = false;
        bool m_isFetchRetryEnabled = true;
        /// Transport failures one resume of a fetch survives; 0: no limit. No key sets it.
        talvo_uint64 m_fetchRetryLimit = 10;
        bool m_truncateComments = true;
        bool m_truncateCommentsWithInfo = false;
        talvo_uint16 m_maxCommentLen = 512;
        std::string m_serverNameText;
        bool m_enableDirectResults = true;
        bool m_mixedCaseIdentifier = false;
        bool m_arrowSchemaFlag = false;
        bool m_enableArrow = true;
        bool m_protocolTablesFlag = true;
        bool m_protocolQueryFlag = false;
        bool m_isArrowTimestampAsString = true;
        bool m_isSupportsAtan2ScalarFuncNatively = false;
        bool m_supportsInsertValues = true;
        bool m_isSupportsLeftScalarFuncNatively = false;
        bool m_isSupportsRightScalarFuncNatively = false;
        bool m_isSupportsCharScalarFuncNatively = false;
        bool m_isSetEqualsCommandReturnsResults = false;
        bool m_reexecuteInsertAfterReconnect = false;
        bool m_execWithSameOpHdlAfterReconnect = true;
        bool m_isSparkVersionAtLeast2 = false;
        bool m_isSparkVersionAtLeast3 = false;
        bool m_isSparkVersionAbove300 = false;
        bool m_isEnableQueryResultDownload = true;
        bool m_isEnableQueryResultLZ4Compression = true;
        bool m_isEnableCurlDebugLogging = false;
        bool m_isSslRequiredForQueryResultDownload = true;
        bool m_isDownloadResultFileAsync = true;
        bool m_isConsiderAllResultFileDownloadErrorsRetriable = true;
        bool m_checkResultFileLinkExpiry = true;
        FenroAuthMechanism m_authMech;
        talvo_int32 m_oauthFlow = 0;
        bool m_allowBasicAuthentication = true;
        talvo_int64 m_fetchResultIdleTimeout = 0;
        bool m_testHeartbeatTransportError = false;
        bool m_useDefaultForEmptyInitCatalogName = true;
        bool m_isTimestampNtzSupported = true;
        bool m_useJwtAssertion = false;
        bool m_isLivyServer = false;
        bool m_isEnableStragglerDownloadMitigation = false;
        bool m_isEnableSynchronousDownloadFallback = false;
        bool m_isEnableCurlErrorEmulationForCloudFetch = false;
        bool m_isEnableAsyncQueryCancellation = true;
        bool m_isEnableQueryCancellationTest = false;
        bool m_throwOnPKFKRestriction = false;
        bool m_swallowSQLCancelErrors = true;
        bool m_setDatabaseWithQuery = false;
        // Backend connections and sessions.
        talvo_int64 m_thriftMaxMessageSize = 0;  // 0: the protocol's default
        talvo_uint64 m_defaultQueryTimeout = 0;
        bool m_isGlobalTempViewListed = false;
        bool m_isEmptyTableTypeReportedAsTable = false;
        const Support::CriticalSection* m_capabilityLock;
        bool m_supportsFetchFirst = true;
        bool m_supportsFetchPrior = true;
        bool m_serverReportsCorrectStartRowOffset = true;
    };
}
}
