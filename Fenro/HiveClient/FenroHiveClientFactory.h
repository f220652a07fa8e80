#pragma once
// The backend client factory of one ODBC connection: it makes a client per statement or task,
// and owns the pool and the session manager that all of them share.

#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Talvo
{
namespace Fenro
{
    class FenroHiveCxnPool;
    class FenroSessionManager;

    class FenroHiveClientFactory : public IFenroHiveClientFactory
    {
    public:
        /// Everything in in_context belongs to the connection and must outlive the factory.
        explicit FenroHiveClientFactory(const FenroClientFactoryContext& in_context);

        /// Closes the session first, then deletes the pool with every connection.
        ~FenroHiveClientFactory() override;

        IFenroHiveClient* CreateClient(Support::IWarningListener* in_listener) override;

        void ResetBackendConnections() override;

        void UpdateHS2BackendCxnsSocketTimeout() override;

        void ReinitializeSession() override;

        void AbortPendingEstablishment() override;
        void BeginEstablishment() override;
        void EndEstablishment() override;
        void BeginTeardown(talvo_int64 in_deadlineMs) override;

        IFenroInitialNamespace* GetInitialNamespace() override;

        talvo_int32 GetProtocolVersion() override;

        FenroHiveCxnPool* GetBackendCxnPool();

        FenroSessionManager* GetSessionManager();

        /// The maker the driver installs.
        static IFenroHiveClientFactory* Make(const FenroClientFactoryContext& in_context);

    private:
        FenroClientFactoryContext m_context;
        Support::AutoPtr<FenroHiveCxnPool> m_pool;
        Support::AutoPtr<FenroSessionManager> m_sessionManager;
        Support::CriticalSection m_lock;
    };

    /// Installs the driver's backend connection layer unless a maker is installed already.
    void InstallFenroHiveClientFactory();
}
}
