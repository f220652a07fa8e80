#pragma once
// The engine's cancellation check, which every long-running step of an execution calls, and the
// error that takes the cancel's place when the statement's query time-out raised the flag.

#include <atomic>

namespace Talvo
{
namespace SQLEngine
{
    class SESqlEngineException;

    /// Returns when in_canceled is false; otherwise raises the engine error "OperationCanceled"
    /// (HY008) without row or column. The caller passes the statement's flag as its memory
    /// context reads it.
    void CheckAndThrowIfCanceled(bool in_canceled);

    /// The same for a hot loop (a step per row or pair): a relaxed read of the flag inline, the
    /// raise out of line.
    inline void PollCanceled(const std::atomic<bool>& in_isCanceled)
    {
        if (in_isCanceled.load(std::memory_order_relaxed))
        {
            CheckAndThrowIfCanceled(true);
        }
    }

    /// The engine error "QueryTimeoutExpired" (HYT00) without row or column.
    SESqlEngineException QueryTimeoutError();
}
}
