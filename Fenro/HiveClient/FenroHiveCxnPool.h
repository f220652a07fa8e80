#pragma once
// The backend connections of one ODBC connection: lent to clients, kept idle for reuse (last in,
// first out), replaced on reconnect. The connection that opened the session is never closed
// while the session lives.

#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class ICredentials;
}

namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class FenroHiveCxnFactory;
    class FenroLateExecution;
    class FenroSettings;

    class FenroHiveCxnPool
    {
    public:
        FenroHiveCxnPool(FenroSettings& in_settings, Support::ILogger& in_log, DSI::ICredentials* in_credentials,
                         FenroCurrentDatabaseManager* in_currentDatabaseManager);

        /// Deletes every connection, lent ones included: all clients go first.
        ~FenroHiveCxnPool();

        /// The most recently returned idle HiveServer1 connection, else a new one. An idle one
        /// is first switched to the current database when it changed since the connection was
        /// last set to it; one that fails the switch is closed and the next is tried.
        Support::AutoPtr<FenroPooledHS1Cxn> GetHS1Cxn();

        /// Deletes the wrapper's HiveServer1 connection (the wrapper becomes empty) and returns
        /// a new one.
        Support::AutoPtr<FenroPooledHS1Cxn> Reconnect(Support::AutoPtr<FenroPooledHS1Cxn>& io_wrapper);

        /// Keeps the connection idle, or deletes it when the idle stack is full or its protocol
        /// is out of step after a failure. Null does nothing.
        void ReleaseBackendCxn(Apache::Hadoop::Hive::ThriftHiveIf* in_cxn);

        /// The most recently returned idle connection, else a new one.
        Support::AutoPtr<FenroPooledHS2Cxn> GetHS2Cxn();

        /// An idle connection or null; never creates one.
        Support::AutoPtr<FenroPooledHS2Cxn> GetIdleHS2Cxn();

        /// Deletes the wrapper's connection (the wrapper becomes empty) and returns a new one.
        Support::AutoPtr<FenroPooledHS2Cxn> Reconnect(Support::AutoPtr<FenroPooledHS2Cxn>& io_wrapper,
                                                     bool in_forceServiceDiscovery);

        /// Keeps the connection idle, or deletes it when the idle stack is full or the connection
        /// broke on its transport. Null does nothing.
        void ReleaseBackendCxn(FenroTCLIServiceIf* in_cxn);

        /// Deletes every idle connection; lent ones stay.
        void CloseIdleConnections();

        /// The steady-clock time (milliseconds) by which a disconnect's teardown must end, from
        /// any thread; 0: no disconnect under way.
        void SetTeardownDeadline(talvo_int64 in_deadlineMs) { m_teardownDeadlineMs.store(in_deadlineMs); }
        talvo_int64 GetTeardownDeadline() const { return m_teardownDeadlineMs.load(); }

        /// Shuts down the transport of every connection, lent or idle, so that closing them waits
        /// for nothing from a server that stopped answering.
        void AbortHS2Cxns();

        void SetSessionOpeningCxn(FenroTCLIServiceIf& in_cxn);

        FenroTCLIServiceIf* GetCurrentSessionCxn();

        void ClearCurrentSessionCxn();

        /// Applies SocketTimeout to every connection's socket, lent or idle.
        void UpdateHS2BackendCxnsSocketTimeout();

        /// Marks the span of a connection's establishment (FenroHiveCxnFactory::SetEstablishing).
        void SetEstablishing(bool in_isEstablishing);

        /// Shuts the sockets of the establishment under way (login time-out from another thread).
        void AbortPendingCxn();

        /// Builds each new connection instead of the factory's plain call (tests wrap connections
        /// here); the fault-emulation client still goes around what it returns. Called under the
        /// lock.
        typedef std::function<FenroTCLIServiceIf*(FenroHiveCxnFactory&, bool)> CxnMaker;
        void SetCxnMaker(CxnMaker in_maker);

        /// Something to send once a connection works again (the cancel and close of an operation
        /// whose connection a cancel or a frozen server left out of step), so that nobody waits
        /// for a server that may not answer: the next client that holds a working connection
        /// sends it.
        typedef std::function<void(FenroTCLIServiceIf&)> DeferredRequest;
        void Defer(DeferredRequest in_request);

        /// The deferred requests, now the caller's to send.
        std::vector<DeferredRequest> TakeDeferred();

        /// Keeps an ExecuteStatement given up at its query time-out until it ended what it started.
        void KeepLateExecution(Support::AutoPtr<FenroLateExecution> in_execution);

        /// Waits until every kept execution ended (each within the cancel time-out), so that the
        /// server has cancelled and closed their operations before the connection's next
        /// statement; false when the steady-clock time in_deadlineMs (0: none) came first.
        bool WaitForLateExecutions(talvo_int64 in_deadlineMs = 0);

        /// For a session that goes: shuts every kept execution's connection down (the end of the
        /// session ends their operations on the server) and waits for them, at once, for a
        /// handle that may never come.
        void AbortLateExecutions();

        /// Connections created and not yet deleted, lent or idle.
        size_t GetHS2CxnCount();

        size_t GetIdleHS2CxnCount();

        size_t GetHS1CxnCount();

        size_t GetIdleHS1CxnCount();

    private:
        Support::AutoPtr<FenroPooledHS1Cxn> CreateHS1Cxn();

        /// Runs one quoted "use" of the current database on an idle connection that missed a
        /// change; false when that failed.
        bool BringToCurrentDatabase(Apache::Hadoop::Hive::ThriftHiveIf* in_cxn);

        void DeleteHS1Cxn(Apache::Hadoop::Hive::ThriftHiveIf* in_cxn);

        Support::AutoPtr<FenroPooledHS2Cxn> GetIdleHS2CxnInternal();

        Support::AutoPtr<FenroPooledHS2Cxn> CreateHS2Cxn(bool in_forceServiceDiscovery);

        template <typename T>
        Support::AutoPtr<FenroPooledHiveCxnWrapper<T>> Wrap(T* in_cxn);

        FenroHiveCxnFactory* GetCxnFactory();

        void DeleteHS2Cxn(FenroTCLIServiceIf* in_cxn);

        FenroSettings& m_settings;
        Support::ILogger& m_log;
        DSI::ICredentials* m_credentials;
        Support::AutoPtr<FenroHiveCxnFactory> m_cxnFactory;
        FenroCurrentDatabaseManager* m_currentDatabaseManager;
        std::vector<Apache::Hadoop::Hive::ThriftHiveIf*> m_idleHS1Cxns;
        std::vector<FenroTCLIServiceIf*> m_idleHS2Cxns;
        /// Every HiveServer1 connection, with the database change count it was last set to.
        std::map<Apache::Hadoop::Hive::ThriftHiveIf*, talvo_uint64> m_allHS1Cxns;
        std::set<FenroTCLIServiceIf*> m_allHS2Cxns;
        std::atomic<talvo_int64> m_teardownDeadlineMs{ 0 };
        Support::CriticalSection m_lock;
        FenroTCLIServiceIf* m_sessionOpeningCxn;
        CxnMaker m_cxnMaker;
        /// The factory while a connection is built, so AbortPendingCxn needs no pool lock.
        Support::CriticalSection m_factoryLock;
        std::vector<DeferredRequest> m_deferred;
        Support::CriticalSection m_lateLock;
        std::vector<Support::AutoPtr<FenroLateExecution>> m_lateExecutions;
    };

    template <typename T>
    FenroPooledHiveCxnWrapper<T>::~FenroPooledHiveCxnWrapper()
    {
        if (nullptr != m_cxn)
        {
            try
            {
                m_pool->ReleaseBackendCxn(m_cxn);
            }
            catch (...)
            {
            }
            m_cxn = nullptr;
        }
    }
}
}
