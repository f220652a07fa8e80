#pragma once
// Initial Kerberos tokens for HTTP Negotiate authorization, shared by the HTTP transports of one
// connection.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class ICredentials;
}

namespace ThriftExtension
{
    class TESettings;

    class TEKerberosTokenFactory : public ITEKerberosTokenFactory
    {
    public:
        /// Everything given must outlive the factory.
        TEKerberosTokenFactory(const TESettings& in_settings, DSI::ICredentials& in_credentials,
                               Support::ILogger& in_logger);

        /// The first token of a new security context for the service principal; serialised,
        /// since several transports share one factory.
        std::vector<unsigned char> GetToken() override;

        /// The principal the last token was made for.
        std::string GetServicePrincipalName() const;

        /// "service/host[@realm]", the host derived from the transport host and KrbHostFQDN.
        static std::string BuildServicePrincipalName(const TESettings& in_settings, Support::ILogger* in_logger);

    private:
        std::string m_servicePrincipalName;
        Support::CriticalSection m_lock;
        const TESettings* m_settings;
        DSI::ICredentials* m_credentials;
        Support::ILogger* m_logger;
    };
}
}
