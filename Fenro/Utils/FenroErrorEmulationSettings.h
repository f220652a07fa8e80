#pragma once
// The connection's error-emulation block: emulated HTTP responses, fetch failures, transport
// failures around the first INSERT, an emulated SQLSTATE and request checks, all inert unless
// "EnableErrorEmulation" is on. The backend layer's test clients act on it.

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <string>

namespace Talvo
{
namespace Support
{
    class CriticalSection;
    class ILogger;
}

namespace Fenro
{
    /// One emulated HTTP response.
    struct FenroHTTPRespEmulationInfo
    {
        talvo_int32 m_statusCode = 429;
        /// Seconds.
        talvo_uint16 m_retryAfter = 1;
        bool m_isWithRetryAfterHeader = true;
        bool m_isFailRequest = false;
    };

    /// Kinds of emulated fetch failure.
    enum FenroFetchErrorKind : talvo_int32
    {
        /// The driver error "FenroEmulatedFetchErrorException".
        FENRO_FETCH_ERR_DRIVER = 0,
        /// A Thrift transport exception.
        FENRO_FETCH_ERR_TRANSPORT = 1,
        /// The SASL client's receive-buffer overflow.
        FENRO_FETCH_ERR_SASL_BUFFER = 2,
        /// An exception that is neither a driver nor a Thrift one.
        FENRO_FETCH_ERR_OTHER = 3
    };

    /// One emulated fetch failure.
    struct FenroFetchErrorEmulationInfo
    {
        talvo_int32 m_errorKind = FENRO_FETCH_ERR_TRANSPORT;
        bool m_isBeforeSending = false;
    };

    typedef std::map<talvo_uint64, FenroFetchErrorEmulationInfo> FenroFetchErrorEmulationMap;
    typedef std::map<talvo_uint64, FenroHTTPRespEmulationInfo> FenroHTTPRespEmulationMap;

    class FenroErrorEmulationSettings
    {
    public:
        explicit FenroErrorEmulationSettings(const Support::CriticalSection* in_errorEmulationLock) :
            m_errorEmulationLock(in_errorEmulationLock)
        {
        }

        FenroFetchErrorEmulationMap m_fetchErrEmulationInfo;
        FenroHTTPRespEmulationMap m_httpRespEmulationInfo;
        std::string m_apiCallForSqlStateEmulation;
        std::string m_emulatedSqlState;
        /// The connection's; guards the request counter.
        const Support::CriticalSection* m_errorEmulationLock;
        talvo_int64 m_expectedMaxBytesPerFetchRequest = 314572800;
        /// Requests seen by the HTTP test client.
        talvo_uint64 m_httpRequestCounter = 0;
        /// On while the connection runs its own queries during connect.
        bool m_isErrorEmulationSuspended = false;
        bool m_isErrorEmulationEnabled = false;
        /// Fetch errors are emulated for SELECT statements only; no key changes it.
        bool m_isFetchErrEmulationForSelectOnly = true;
        bool m_isSuppressReconnect = false;
        bool m_isInsertStmtTTransportExceptionAtGetOperationStatus = false;
        bool m_isInsertStmtTTransportExceptionAtExecuteStatement = false;
        bool m_isConvertDeleteStmtToSelect1 = false;
        bool m_isUseBlockingExecuteStatementFor1stInsert = false;
        bool m_isExpectedMaxBytesPerFetchRequestSet = false;
        bool m_isTestOpenSessionReqMaxClientProtocolVer = false;
        bool m_isEnableTestSetAsyncPkFk = false;
        bool m_isEnableTestGetDirectResultsPkFk = false;
        bool m_isEnableTestGetOperationStatusOnAsyncPkFk = false;
        bool m_isEnableTestSetMaxRowsInResult = false;
        bool m_isEnableTestServerReturnsEmptyCatalog = false;
    };

    /// Parses "HTTPRetryRespEmulationInfo": entries "request[:status[:retryAfter[:header[:fail]]]]"
    /// separated by ",". Malformed entries are skipped with a WARNING; a number that does not
    /// convert leaves io_map as it was and returns false.
    bool ParseHTTPRespEmulationInfo(const std::string& in_value, FenroHTTPRespEmulationMap& io_map,
                                    Support::ILogger& in_log);

    /// Parses "FetchErrEmulationInfo": entries "fetch[:beforeSending[:kind]]", with the same rules.
    bool ParseFetchErrEmulationInfo(const std::string& in_value, FenroFetchErrorEmulationMap& io_map,
                                    Support::ILogger& in_log);

    /// Fills io_settings from the emulation keys; nothing but "EnableErrorEmulation" is read while
    /// it is off. Throws for an empty "ApiCallForSqlStateEmulation" or an "EmulatedSqlState" that is
    /// not five characters.
    void ReadErrorEmulationSettings(const DriverSupport::DSSettingsMap& in_keys,
                                    const DriverSupport::DSConnectionSettingProperties& in_properties,
                                    Support::ILogger& in_log,
                                    FenroErrorEmulationSettings& io_settings);
}
}
