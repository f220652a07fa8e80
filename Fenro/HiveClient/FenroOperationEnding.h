#pragma once
// Who ends one server operation when two threads may: a cancel from another thread (SQLCancel)
// and the statement's own thread, at its query time-out or after the call the cancel cut. Each
// of the cancel and the close is sent once, by whoever takes it first, and the close never
// overtakes a cancel on its way.

#include "Protocol/TCLIService.h"

#include <mutex>

namespace Talvo
{
namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroOperationEnding
    {
    public:
        enum class CancelClaim
        {
            /// No operation handle is known yet.
            UNKNOWN,
            /// The caller sends the cancel, then calls EndCancel.
            TAKEN,
            /// The cancel or the close is someone else's already: nothing is to be sent.
            ENDED
        };

        /// The operation of the execution that just got its reply (an empty handle while none
        /// came): nobody has ended it.
        void Publish(const hs2::TOperationHandle& in_handle);

        /// From the cancelling thread; with TAKEN, out_handle names the operation.
        CancelClaim TakeCancel(hs2::TOperationHandle& out_handle);

        /// The cancel of TakeCancel went, or failed; true when the statement's thread handed its
        /// close over meanwhile: the caller sends it now.
        bool EndCancel();

        /// From the statement's thread, about to cancel (io_isCancel) and close (io_isClose)
        /// in_handle: each flag is cleared when that part is someone else's; a close is handed over
        /// to a cancel on its way. Another handle than the published one is the caller's alone.
        void TakeEnding(const hs2::TOperationHandle& in_handle, bool& io_isCancel, bool& io_isClose);

    private:
        std::mutex m_mutex;
        hs2::TOperationHandle m_handle;
        bool m_isCancelTaken = false;
        bool m_isCancelOnItsWay = false;
        bool m_isCloseTaken = false;
        bool m_isCloseHandedOver = false;
    };
}
}
