/*
 * Builds the Kerberos principal of the server from the connection settings and asks the
 * credentials for the first token of a security context made for it. The name is built anew on
 * each GetToken call and kept in a member, which GetServicePrincipalName reads under the same
 * lock; before the first token it is empty.
 */
#include "ThriftExtension/Utils/TEKerberosTokenFactory.h"

#include "DSI/Core/ICredentials.h"
#include "DSI/Core/ISecurityContext.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
TEKerberosTokenFactory::TEKerberosTokenFactory(const TESettings& in_settings, DSI::ICredentials& in_credentials,
                                               ILogger& in_logger) :
    m_settings(&in_settings),
    m_credentials(&in_credentials),
    m_logger(&in_logger)
{
}

std::string TEKerberosTokenFactory::BuildServicePrincipalName(const TESettings& in_settings, ILogger* in_logger)
{
    // Only the host part is lower-cased: service "HTTP", host "Node1" and realm "CORP" give
    // "HTTP/node1@CORP". Without a realm the "@" is left out too.
    std::string principal = in_settings.m_krbServiceName + "/" +
                            TEUtils::DeriveKerberosHostFQDN(in_settings.m_transportHost, in_settings.m_krbHostFQDN,
                                                            in_logger);
    if (!in_settings.m_krbRealm.empty())
    {
        principal += "@" + in_settings.m_krbRealm;
    }
    return principal;
}

std::vector<unsigned char> TEKerberosTokenFactory::GetToken()
{
    CriticalSectionLock lock(m_lock);
    m_servicePrincipalName = BuildServicePrincipalName(*m_settings, m_logger);
    AutoPtr<DSI::ISecurityContext> context(
        m_credentials->GetSecurityContext(talvo_wstring(m_servicePrincipalName.data(), static_cast<talvo_int32>(m_servicePrincipalName.size()), ENC_UTF8)));
    return context->GetToken();
}

std::string TEKerberosTokenFactory::GetServicePrincipalName() const
{
    CriticalSectionLock lock(m_lock);
    return m_servicePrincipalName;
}
}
}
