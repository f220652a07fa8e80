#pragma once
// A clock for download tests that moves only when told to (or by a set step at each reading), and
// a sleep that only advances it.

#include "Fenro/HiveClient/FenroDownloadClock.h"

#include <atomic>

namespace TalvoTest
{
namespace HiveClient
{
    class DownloadTestClock : public Talvo::Fenro::IFenroDownloadClock
    {
    public:
        talvo_int64 GetLocalSeconds() override { return m_seconds.fetch_add(m_stepPerReading.load()); }

        talvo_uint64 GetEpochMilliseconds() override { return m_epochMilliseconds.load(); }

        void Sleep(talvo_uint32 in_milliseconds) override
        {
            m_sleptMilliseconds.fetch_add(in_milliseconds);
            m_sleeps.fetch_add(1);
        }

        std::atomic<talvo_int64> m_seconds{ 1000000 };
        /// Seconds added after each reading of the local clock.
        std::atomic<talvo_int64> m_stepPerReading{ 0 };
        std::atomic<talvo_uint64> m_epochMilliseconds{ 1700000000000ULL };
        std::atomic<talvo_uint64> m_sleptMilliseconds{ 0 };
        std::atomic<talvo_uint32> m_sleeps{ 0 };
    };
}
}
