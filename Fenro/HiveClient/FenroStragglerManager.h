#pragma once
// Learns the throughput of the finished downloads of one batch of result-file links and, once
// enough of the batch is done, tells a running transfer that takes far longer than its siblings
// that it is a straggler.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSettings;
    class IFenroDownloadClock;

    class FenroStragglerManager
    {
    public:
        /// in_clock null: the system clock. Settings, log and clock outlive the tracker.
        FenroStragglerManager(const FenroSettings& in_settings, Support::ILogger& in_log,
                              IFenroDownloadClock* in_clock = nullptr);

        virtual ~FenroStragglerManager();

        FenroStragglerManager(const FenroStragglerManager&) = delete;
        FenroStragglerManager& operator=(const FenroStragglerManager&) = delete;

        /// Whether a transfer started at in_startTime (whole local seconds) and predicted to move
        /// in_predictedBytes has taken longer than the batch's typical time allows.
        bool CheckIfStraggler(const std::string& in_prefix, talvo_int64 in_startTime, talvo_int64 in_predictedBytes);

        /// One download of the batch completed successfully.
        void DownloadCompleted(const std::string& in_prefix, talvo_int64 in_startTime, talvo_uint64 in_bytes);

        /// Records the throughput of one finished download.
        void TrackThroughput(const std::string& in_prefix, talvo_int64 in_startTime, talvo_uint64 in_bytes);

        /// Recomputes the median throughput.
        void CalculateStragglerMitigationThreshold();

        /// Forgets the batch.
        void ResetStragglerMitigation();

        void SetNumUrlsInBatch(talvo_uint64 in_count) { m_numUrlsInBatch.store(in_count); }

        /// Whether checks are made (enough of the batch has completed).
        bool IsActive() const { return m_isActive.load(); }

        /// The median computed last.
        double GetMedianThroughput() const;

        /// The clock of this tracker, which the handlers of the query use too.
        IFenroDownloadClock& GetClock() const { return *m_clock; }

    private:
        // Whole seconds from in_startTime to now, as a 32-bit number.
        talvo_int32 ElapsedSeconds(talvo_int64 in_startTime) const;

        const FenroSettings& m_settings;
        Support::ILogger* m_log;
        IFenroDownloadClock* m_clock;
        // Guards m_throughputs and m_medianThroughput.
        Support::CriticalSection m_throughputLock;
        // Guards m_numCompletedDownloads and the activation; taken before m_throughputLock.
        Support::CriticalSection m_countLock;
        std::vector<double> m_throughputs;
        double m_medianThroughput;
        talvo_uint64 m_numCompletedDownloads;
        // Read by every progress callback without a lock.
        std::atomic<talvo_uint64> m_numUrlsInBatch;
        std::atomic<bool> m_isActive;
    };
}
}
