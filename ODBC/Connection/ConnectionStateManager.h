#pragma once
// Computes a connection's ODBC state (C2 to C6) from its counters and flags on every call.

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <cstddef>
#include <cstdint>

namespace Talvo
{
namespace ODBC
{
    class ConnectionState;
    class ConnectionTransactionManager;

    class ConnectionStateManager
    {
    public:
        explicit ConnectionStateManager(const ConnectionTransactionManager& in_transactionManager);

        /// The shared state object of the current state.
        ConnectionState* GetCurrentState() const;

        void NotifyStatementAllocated();
        void NotifyStatementFreed(size_t in_numFreed);
        void NotifyCursorOpened();
        void NotifyCursorClosed(size_t in_numClosed);
        bool HasOpenCursors() const;
        void NotifyConnected();
        void NotifyNeedData();
        void NotifyDisconnected();
        bool GetIsConnected() const;
        bool GetNeedsData() const;

    private:
        Support::CriticalSection m_criticalSection;
        const ConnectionTransactionManager& m_transactionManager;
        std::uint64_t m_numChildStatements;
        std::uint64_t m_numOpenedCursors;
        bool m_isConnected;
        bool m_needsData;
    };
}
}
