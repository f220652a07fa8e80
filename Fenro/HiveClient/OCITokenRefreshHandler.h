#pragma once
// The background refresh of a connection's OCI session token: shortly before the token expires it
// posts the token to the refresh endpoint in a request signed with the token's private key, and
// stores the new token and its expiry where the transport's request signing reads them.

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <string>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    struct DSCURLDebugTraceContext;
}

namespace ThriftExtension
{
    class TESettings;
}

namespace Fenro
{
    class OCITokenRefreshHandler : public DriverSupport::DSHeartbeatHandler
    {
    public:
        /// Failed attempts retried before refreshing stops.
        static constexpr talvo_int32 MAX_REFRESH_RETRIES = 5;
        /// Seconds between a failed attempt and the next.
        static constexpr talvo_int32 REFRESH_RETRY_INTERVAL = 3;

        /// in_settings and in_logger outlive the handler's runs.
        OCITokenRefreshHandler(ThriftExtension::TESettings& in_settings, Support::ILogger& in_logger);

        ~OCITokenRefreshHandler() override;

        /// A random UUID made at construction.
        std::string GetUniqueId() override;

        /// Seconds from the last run to the next: the refresh buffer before expiry, the retry
        /// interval after a failure, and never once the retries are spent or the token expired.
        talvo_uint64 GetHeartbeatInterval() const override;

        /// One refresh attempt. A failure is retried later; the last one is thrown.
        void HandleSendHeartbeat() override;

        /// The signed header lines of the refresh request for the body, path and token of the
        /// last PrepareRequest; "FenroFailedToGetPrivateKey" without a private key.
        std::vector<std::string> CreateHttpHeaders();

        /// Stores the token of the last response and its expiry; the old token stays on failure.
        void ParseToken();

        /// Splits the refresh URL into base URL and path, and builds the body from the token.
        void PrepareRequest();

        const std::string& GetBody() const { return m_body; }

        const std::string& GetPath() const { return m_path; }

        /// Failed attempts since the last success.
        talvo_int32 GetRetryCounter() const { return m_retryCounter.load(); }

        /// Replaces the response (the body collector's target).
        void SetResponse(std::string in_response) { m_response = std::move(in_response); }

    private:
        /// One attempt; throws on any failure.
        void RefreshToken();

        ThriftExtension::TESettings& m_settings;
        Support::CriticalSection m_lock;
        Support::AutoPtr<DriverSupport::DSCURLDebugTraceContext> m_debugData;
        std::string m_uniqueId;
        std::string m_response;
        std::string m_baseUrl;
        std::string m_path;
        std::string m_body;
        /// The token the body carries, named by the key id too.
        std::string m_currentToken;
        /// Written by the manager's thread, read through GetHeartbeatInterval.
        std::atomic<talvo_int32> m_retryCounter;
    };
}
}
