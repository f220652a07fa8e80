/*
 * Derives the connection state on demand instead of storing it. Statements, cursors and connect
 * calls report changes through the Notify methods, which update two counters and two flags under
 * one lock; GetCurrentState combines these with the transaction manager's flags. The result is a
 * snapshot, as another thread may report a change once the lock is released.
 */
#include "ODBC/Connection/ConnectionStateManager.h"

#include "ODBC/Connection/ConnectionState.h"
#include "ODBC/Connection/ConnectionTransactionManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

ConnectionStateManager::ConnectionStateManager(const ConnectionTransactionManager& in_transactionManager)
    : m_transactionManager(in_transactionManager),
      m_numChildStatements(0),
      m_numOpenedCursors(0),
      m_isConnected(false),
      m_needsData(false)
{
}

ConnectionState* ConnectionStateManager::GetCurrentState() const
{
    // The transaction flags are read before this manager's lock is taken, so the two locks
    // never nest: statements, whose closing cursors report here, begin transactions under their
    // own locks.
    bool inProgress = false;
    bool autoCommit = true;
    // One call fetches both flags under one lock, so they belong together; two separate getters
    // could mix values from before and after a change.
    m_transactionManager.GetTransactionAndAutoCommitStatus(inProgress, autoCommit);
    CriticalSectionLock lock(m_criticalSection);
    if (m_isConnected)
    {
        // Order matters, as the first match wins. With autocommit on, two statements and one open
        // cursor give C6; closing the cursor gives C5, and freeing both statements gives C4. In
        // manual commit an open cursor alone does not give C6.
        if (inProgress || (autoCommit && (0 != m_numOpenedCursors)))
        {
            return SingletonWrapperT<ConnectionState6>::GetInstance();
        }
        if (0 != m_numChildStatements)
        {
            return SingletonWrapperT<ConnectionState5>::GetInstance();
        }
        return SingletonWrapperT<ConnectionState4>::GetInstance();
    }
    if (m_needsData)
    {
        return SingletonWrapperT<ConnectionState3>::GetInstance();
    }
    return SingletonWrapperT<ConnectionState2>::GetInstance();
}

void ConnectionStateManager::NotifyStatementAllocated()
{
    CriticalSectionLock lock(m_criticalSection);
    ++m_numChildStatements;
}

void ConnectionStateManager::NotifyStatementFreed(size_t in_numFreed)
{
    CriticalSectionLock lock(m_criticalSection);
    // The counter is unsigned: freeing 2 when 1 is counted would wrap to a huge value and keep the
    // connection out of C4.
    TALVO_FATAL_ASSERT(m_numChildStatements >= in_numFreed);
    m_numChildStatements -= in_numFreed;
}

void ConnectionStateManager::NotifyCursorOpened()
{
    CriticalSectionLock lock(m_criticalSection);
    TALVO_ASSERT(m_numChildStatements);
    ++m_numOpenedCursors;
}

void ConnectionStateManager::NotifyCursorClosed(size_t in_numClosed)
{
    CriticalSectionLock lock(m_criticalSection);
    TALVO_ASSERT(m_numChildStatements >= in_numClosed);
    TALVO_ASSERT(m_numOpenedCursors >= in_numClosed);
    m_numOpenedCursors -= in_numClosed;
}

bool ConnectionStateManager::HasOpenCursors() const
{
    CriticalSectionLock lock(m_criticalSection);
    return 0 != m_numOpenedCursors;
}

void ConnectionStateManager::NotifyConnected()
{
    CriticalSectionLock lock(m_criticalSection);
    m_isConnected = true;
}

void ConnectionStateManager::NotifyNeedData()
{
    CriticalSectionLock lock(m_criticalSection);
    m_needsData = true;
}

// Clears both flags, so the next state is C2 whether the connection was complete or still
// browsing. The counters are untouched; they go down only as statements and cursors are reported
// freed and closed.
void ConnectionStateManager::NotifyDisconnected()
{
    CriticalSectionLock lock(m_criticalSection);
    m_isConnected = false;
    m_needsData = false;
}

bool ConnectionStateManager::GetIsConnected() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_isConnected;
}

bool ConnectionStateManager::GetNeedsData() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_needsData;
}
