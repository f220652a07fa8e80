/*
 * Flags downloads that run far slower than the finished ones of their batch. Each completed
 * download adds its throughput to a shared list; once the completed fraction of the batch reaches
 * the configured quantile, the checks become active and the median throughput is recalculated on
 * that and each later completion. A running download is then compared with the time its predicted
 * size would take at that median. Counts and throughputs have separate locks; where both are held,
 * the count lock is taken first. A reset clears the measurements and the batch size.
 */
#include "Fenro/HiveClient/FenroStragglerManager.h"

#include "Fenro/HiveClient/FenroDownloadClock.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <thread>

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroStragglerManager";

    class SystemDownloadClock : public IFenroDownloadClock
    {
    public:
        talvo_int64 GetLocalSeconds() override { return static_cast<talvo_int64>(std::time(nullptr)); }

        talvo_uint64 GetEpochMilliseconds() override
        {
            return static_cast<talvo_uint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
        }

        void Sleep(talvo_uint32 in_milliseconds) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(in_milliseconds));
        }
    };
}

IFenroDownloadClock& GetSystemDownloadClock()
{
    static SystemDownloadClock s_clock;
    return s_clock;
}

FenroStragglerManager::FenroStragglerManager(const FenroSettings& in_settings, Support::ILogger& in_log,
                                             IFenroDownloadClock* in_clock) :
    m_settings(in_settings),
    m_log(&in_log),
    m_clock((nullptr == in_clock) ? &GetSystemDownloadClock() : in_clock),
    m_medianThroughput(0),
    m_numCompletedDownloads(0),
    m_numUrlsInBatch(0),
    m_isActive(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FenroStragglerManager");
}

FenroStragglerManager::~FenroStragglerManager() = default;

// Whole seconds since in_startTime, so 0 within the same second and negative if the clock was set
// back. The 64-bit difference is clamped to the 32-bit range before the cast, which would
// otherwise drop high bits.
talvo_int32 FenroStragglerManager::ElapsedSeconds(talvo_int64 in_startTime) const
{
    const talvo_int64 elapsed = m_clock->GetLocalSeconds() - in_startTime;
    return static_cast<talvo_int32>(std::max<talvo_int64>(std::numeric_limits<talvo_int32>::min(),
                                                          std::min<talvo_int64>(std::numeric_limits<talvo_int32>::max(),
                                                                                elapsed)));
}

void FenroStragglerManager::TrackThroughput(const std::string& in_prefix, talvo_int64 in_startTime,
                                            talvo_uint64 in_bytes)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "TrackThroughput");
    const talvo_int32 seconds = ElapsedSeconds(in_startTime);
    // Within the same second the throughput is infinite: such a file says only that files are fast.
    const double throughput = static_cast<double>(in_bytes) / static_cast<double>(seconds);
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "TrackThroughput", "%sCalculated elapsed %d seconds and throughput: %lf",
                    in_prefix.c_str(), seconds, throughput);
    // Held only for the append and released on return, so DownloadCompleted does not yet hold it
    // when it takes the count lock.
    Support::CriticalSectionLock lock(m_throughputLock);
    m_throughputs.push_back(throughput);
}

void FenroStragglerManager::DownloadCompleted(const std::string& in_prefix, talvo_int64 in_startTime,
                                              talvo_uint64 in_bytes)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "DownloadCompleted");
    // Recorded before the count goes up, so the completion that reaches the quantile is already
    // part of the first median.
    TrackThroughput(in_prefix, in_startTime, in_bytes);
    Support::CriticalSectionLock lock(m_countLock);
    ++m_numCompletedDownloads;
    if (!m_isActive.load())
    {
        // With 10 URLs and a quantile of 0.6, the fifth completion gives 0.5 and returns below;
        // the sixth gives 0.6 and activates the checks. A batch size of 0 gives an infinite
        // fraction, which activates them at once.
        const double fraction =
            static_cast<double>(m_numCompletedDownloads) / static_cast<double>(m_numUrlsInBatch.load());
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "DownloadCompleted", "%sPercentage downloads completed: %lf",
                        in_prefix.c_str(), fraction);
        if (fraction < m_settings.m_stragglerDownloadQuantile)
        {
            return;
        }
        // Stays set until the reset, so later completions skip the quantile test and go straight
        // to the median.
        m_isActive.store(true);
    }
    CalculateStragglerMitigationThreshold();
}

void FenroStragglerManager::CalculateStragglerMitigationThreshold()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CalculateStragglerMitigationThreshold");
    Support::CriticalSectionLock lock(m_throughputLock);
    // Sorts the shared list in place, so arrival order is lost. Throughputs 4, 1, 3 give the
    // median 3; adding 2 gives (2 + 3) / 2 = 2.5. An infinite entry sorts last and shifts the
    // median by position only, where it would make a mean infinite.
    std::sort(m_throughputs.begin(), m_throughputs.end());
    const size_t count = m_throughputs.size();
    if (0 == count)
    {
        m_medianThroughput = 0;
    }
    else if (1 == (count % 2))
    {
        m_medianThroughput = m_throughputs[count / 2];
    }
    else
    {
        m_medianThroughput = (m_throughputs[count / 2 - 1] + m_throughputs[count / 2]) / 2;
    }
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "CalculateStragglerMitigationThreshold",
                    "Calculated median throughput: %lf", m_medianThroughput);
}

// With a padding of 5, a multiplier of 1.5, a median of 2,000,000 bytes per second and 20,000,000
// predicted bytes, the threshold is 5 + 10 * 1.5 = 20 seconds: 21 elapsed seconds are flagged,
// exactly 20 are not.
bool FenroStragglerManager::CheckIfStraggler(const std::string& in_prefix, talvo_int64 in_startTime,
                                             talvo_int64 in_predictedBytes)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckIfStraggler");
    if (!m_isActive.load())
    {
        return false;
    }
    Support::CriticalSectionLock lock(m_throughputLock);
    const talvo_int32 seconds = ElapsedSeconds(in_startTime);
    // A median of 0 makes the threshold infinite (or not a number): nothing is flagged then.
    const double threshold = static_cast<double>(m_settings.m_stragglerDownloadPadding) +
        (static_cast<double>(in_predictedBytes) / m_medianThroughput) * m_settings.m_stragglerDownloadMultiplier;
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckIfStraggler", "%sStraggler Threshold: %lf and Elapsed Time: %d",
                    in_prefix.c_str(), threshold, seconds);
    return static_cast<double>(seconds) > threshold;
}

void FenroStragglerManager::ResetStragglerMitigation()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ResetStragglerMitigation");
    // Cleared first, so new checks return false while the counts and the median are being emptied.
    m_isActive.store(false);
    {
        Support::CriticalSectionLock lock(m_countLock);
        m_numCompletedDownloads = 0;
        // A batch size stored before the reset is lost here, so it has to be set afterwards.
        m_numUrlsInBatch.store(0);
    }
    Support::CriticalSectionLock lock(m_throughputLock);
    m_throughputs.clear();
    m_medianThroughput = 0;
}

// Stays 0 after construction or a reset until enough downloads have completed for a median.
double FenroStragglerManager::GetMedianThroughput() const
{
    Support::CriticalSectionLock lock(m_throughputLock);
    return m_medianThroughput;
}
}
}
