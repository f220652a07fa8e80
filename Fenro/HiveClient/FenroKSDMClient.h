#pragma once
// Finds HiveServer2 servers through status endpoints: each endpoint of the Host list answers a GET
// of "/status/json/" with its services, and the running ones are handed out one at a time, in the
// order of the list and of each document.

#include "Fenro/HiveClient/IFenroServiceDiscoveryClient.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSettings;

    class FenroKSDMClient : public IFenroServiceDiscoveryClient
    {
    public:
        /// Splits the discovery host list; sends nothing yet.
        FenroKSDMClient(const FenroSettings& in_settings, Support::ILogger& in_log);

        ~FenroKSDMClient() override;

        FenroKSDMClient(const FenroKSDMClient&) = delete;
        FenroKSDMClient& operator=(const FenroKSDMClient&) = delete;

        /// Asks the endpoints not yet asked, in order, until one yields a server.
        Support::AutoPtr<FenroServerCxnInfo> GetNextServer(std::string& io_errors) override;

        /// Appends the running services of a status document (parsed in place, so io_document
        /// changes) to io_servers, in document order. A document that cannot be read throws; a
        /// service that cannot be read adds one block for in_endpoint to io_errors and is skipped.
        static void ReadStatusDocument(
            std::string& io_document,
            bool in_useConnectionHost,
            const std::string& in_endpoint,
            Support::AutoVector<FenroServerCxnInfo>& io_servers,
            std::string& io_errors,
            Support::ILogger& in_log);

        /// Appends one failure block of in_endpoint to the error text.
        static void AddKsdmError(std::string& io_errors, const std::string& in_message, const std::string& in_endpoint);

    private:
        /// Asks one endpoint; failures go to io_errors and the log only.
        void DiscoverServers(
            const std::string& in_endpoint,
            Support::AutoVector<FenroServerCxnInfo>& io_servers,
            std::string& io_errors);

        /// Endpoints not yet asked, in reverse order of the setting: the next is the last.
        std::vector<std::string> m_endpoints;
        /// Servers not yet handed out, in document order: the next is the first.
        Support::AutoVector<FenroServerCxnInfo> m_servers;
        const FenroSettings& m_settings;
        Support::ILogger& m_log;
    };
}
}
