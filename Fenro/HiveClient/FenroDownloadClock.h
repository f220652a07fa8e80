#pragma once
// The clocks and the sleep of result-file downloads, behind one interface so that tests can run
// expiry, straggler and emulation timings without waiting.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Fenro
{
    class IFenroDownloadClock
    {
    public:
        virtual ~IFenroDownloadClock() {}

        /// Whole seconds of the local clock: start times and elapsed times of transfers.
        virtual talvo_int64 GetLocalSeconds() = 0;

        /// Milliseconds since 1970-01-01 UTC: link expiry.
        virtual talvo_uint64 GetEpochMilliseconds() = 0;

        /// Waits in_milliseconds on the calling thread.
        virtual void Sleep(talvo_uint32 in_milliseconds) = 0;
    };

    /// The system's clocks and sleep.
    IFenroDownloadClock& GetSystemDownloadClock();
}
}
