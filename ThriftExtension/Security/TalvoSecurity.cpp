#include "ThriftExtension/Security/TalvoSecurity.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <atomic>

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    // Written under the driver's start-up lock, read by connection allocation.
    std::atomic<TalvoSecurity*> s_instance(nullptr);
}

DSI::ICredentials* TalvoCredentialFactory::GetLocalCredentials()
{
    return new TalvoLocalCredentials(m_log);
}

void TalvoSecurity::Create()
{
    if (nullptr == s_instance.load())
    {
        s_instance.store(new TalvoSecurity());
    }
}

void TalvoSecurity::Destroy()
{
    delete s_instance.exchange(nullptr);
}

TalvoSecurity* TalvoSecurity::GetInstance()
{
    return s_instance.load();
}

DSI::ICredentialFactory* TalvoSecurity::CreateCredentialFactory(Support::ILogger* in_log)
{
    return new TalvoCredentialFactory(in_log);
}

DSI::ICredentialFactory* TalvoSecurity::CreateCredentialFactoryHook(Support::ILogger* in_log)
{
    TalvoSecurity* instance = s_instance.load();
    TALVO_ASSERT_MSG(nullptr != instance, "%s", "s_instance");
    return instance->CreateCredentialFactory(in_log);
}
}
}
