#pragma once
// The engine's cancellation check, which every long-running step of an execution calls.

namespace Talvo
{
namespace SQLEngine
{
    /// Returns when in_canceled is false; otherwise raises the engine error "OperationCanceled"
    /// (HY008) without row or column. The caller passes the statement's flag as its memory
    /// context reads it.
    void CheckAndThrowIfCanceled(bool in_canceled);
}
}
