#pragma once
// A source of servers for one connection attempt, and the server record it hands out.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    /// One discovered server.
    class FenroServerCxnInfo
    {
    public:
        FenroServerCxnInfo(std::string in_host, talvo_uint16 in_port) : m_host(std::move(in_host)), m_port(in_port) {}

        virtual ~FenroServerCxnInfo() = default;

        /// The host as the discovery document names it.
        std::string m_host;
        talvo_uint16 m_port;
    };

    class IFenroServiceDiscoveryClient
    {
    public:
        virtual ~IFenroServiceDiscoveryClient() = default;

        /// The next usable server, owned by the caller; null when none is left. Every failure met
        /// on the way is appended to io_errors; never throws for endpoint or document errors.
        virtual Support::AutoPtr<FenroServerCxnInfo> GetNextServer(std::string& io_errors) = 0;
    };
}
}
