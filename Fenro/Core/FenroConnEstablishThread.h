#pragma once
// The thread that establishes a connection's backend connection while the application's thread
// waits at most the connect time-out.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Support/PlatformAbstraction/Thread.h"

namespace Talvo
{
namespace Support
{
    class ErrorException;
}

namespace Fenro
{
    class FenroConnection;

    class FenroConnEstablishThread : public Support::Thread
    {
    public:
        /// in_timeoutMilliseconds may exceed 32 bits: the wait is made in pieces.
        FenroConnEstablishThread(FenroConnection& in_connection, talvo_uint64 in_timeoutMilliseconds);

        ~FenroConnEstablishThread() override;

        /// Waits for the establishment at most the time-out. Returns on success; throws its
        /// error, "FenroFailedToConnectWithUnknownError" when it failed otherwise, or
        /// "FenroConnTimeoutError" (HYT00) when the time ran out.
        void ThrowIfNotSuccess();

        /// Whether the establishment has returned or failed.
        bool IsFinished() const;

    protected:
        void DoExecute() override;

    private:
        FenroConnection& m_connection;
        Support::Semaphore m_semaphore;
        Support::CriticalSection m_lock;
        Support::AutoPtr<Support::ErrorException> m_error;
        talvo_uint64 m_timeoutMilliseconds;
        bool m_isSuccess;
        bool m_isFinished;
    };
}
}
