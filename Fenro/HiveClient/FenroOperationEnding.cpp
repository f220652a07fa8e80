/*
 * Keeps, under one mutex, the handle of the current operation and who has claimed its cancel and
 * its close. Nothing is sent from here: callers take a claim, send what it allows without the
 * lock, and the cancelling thread then reports back through EndCancel.
 */
#include "Fenro/HiveClient/FenroOperationEnding.h"

namespace Talvo
{
namespace Fenro
{
void FenroOperationEnding::Publish(const hs2::TOperationHandle& in_handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handle and flags change under one lock, so no thread meets the new operation with the claims
    // of the last one.
    m_handle = in_handle;
    m_isCancelTaken = false;
    m_isCancelOnItsWay = false;
    m_isCloseTaken = false;
    m_isCloseHandedOver = false;
}

FenroOperationEnding::CancelClaim FenroOperationEnding::TakeCancel(hs2::TOperationHandle& out_handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_handle.operationId.guid.empty())
    {
        return CancelClaim::UNKNOWN;
    }
    // A cancel after the close would only be refused.
    if (m_isCancelTaken || m_isCloseTaken)
    {
        return CancelClaim::ENDED;
    }
    m_isCancelTaken = true;
    // From here until EndCancel, a close asked for in TakeEnding is left to the cancelling thread.
    m_isCancelOnItsWay = true;
    out_handle = m_handle;
    return CancelClaim::TAKEN;
}

bool FenroOperationEnding::EndCancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isCancelOnItsWay = false;
    const bool isCloseHandedOver = m_isCloseHandedOver;
    // Cleared as it is read, so the close is handed out only once.
    m_isCloseHandedOver = false;
    return isCloseHandedOver;
}

void FenroOperationEnding::TakeEnding(const hs2::TOperationHandle& in_handle, bool& io_isCancel, bool& io_isClose)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (in_handle.operationId.guid != m_handle.operationId.guid)
    {
        return;
    }
    if (io_isCancel)
    {
        // False when the other thread took the cancel before; otherwise it is claimed for this
        // caller.
        io_isCancel = !m_isCancelTaken;
        m_isCancelTaken = true;
    }
    if (io_isClose)
    {
        io_isClose = !m_isCloseTaken;
        m_isCloseTaken = true;
        if (io_isClose && m_isCancelOnItsWay)
        {
            // The statement's thread waits for no reply: the cancelling thread closes once its
            // cancel is answered.
            m_isCloseHandedOver = true;
            io_isClose = false;
        }
    }
}
}
}
