#pragma once
// The engine's cancellation check, which every long-running step of an execution calls, and the
// error that takes the cancel's place when the statement's query time-out raised the flag.

namespace Talvo
{
namespace SQLEngine
{
    class SESqlEngineException;

    /// Returns when in_canceled is false; otherwise raises the engine error "OperationCanceled"
    /// (HY008) without row or column. The caller passes the statement's flag as its memory
    /// context reads it.
    void CheckAndThrowIfCanceled(bool in_canceled);

    /// The engine error "QueryTimeoutExpired" (HYT00) without row or column.
    SESqlEngineException QueryTimeoutError();
}
}
