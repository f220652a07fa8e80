// The straggler tracker against a clock the test moves: when checks start, the median and its
// threshold, the batch reset, and concurrent use by download threads.

#include "Fenro/HiveClient/FenroStragglerManager.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Fenro/HiveClient/DownloadTestClock.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace FenroStragglerManagerTestScope
{
using Talvo::Fenro::FenroSettings;
using Talvo::Fenro::FenroStragglerManager;

// Drives a straggler tracker with made-up downloads. The tests here never advance the clock: the
// helpers back-date a start time from its current second, so a transfer of any length is simulated
// without waiting. GoogleTest builds a new fixture for each test, so a changed setting does not
// reach the next one.
class StragglerManagerTest : public ::testing::Test
{
protected:
    StragglerManagerTest() : m_settings(&m_lock, &m_lock, &m_lock) {}

    // One download of in_seconds that moved in_bytes.
    void Complete(FenroStragglerManager& io_tracker, talvo_int64 in_seconds, talvo_uint64 in_bytes)
    {
        io_tracker.DownloadCompleted("File f: ", m_clock.m_seconds.load() - in_seconds, in_bytes);
    }

    bool IsStraggler(FenroStragglerManager& io_tracker, talvo_int64 in_elapsed, talvo_int64 in_bytes)
    {
        return io_tracker.CheckIfStraggler("File f: ", m_clock.m_seconds.load() - in_elapsed, in_bytes);
    }

    // One lock serves for all three that the settings take. It stays declared before them, so that
    // it is constructed first and destroyed last.
    Talvo::Support::CriticalSection m_lock;
    FenroSettings m_settings;
    TalvoTest::RecordingLogger m_log;
    TalvoTest::HiveClient::DownloadTestClock m_clock;
};

TEST_F(StragglerManagerTest, ChecksStartAtTheQuantileAndUseTheMedian)
{
    const double mb = 1000000;
    FenroStragglerManager tracker(m_settings, m_log, &m_clock);
    tracker.SetNumUrlsInBatch(10);
    const double throughputs[] = { 50, 10, 40, 12, 30, 20 };
    for (size_t i = 0; i < 6; ++i)
    {
        // Runs before the completion of its round, so the last round sees five of ten done, 0.5,
        // still below the default quantile. The sixth makes 0.6 and activates the checks.
        EXPECT_FALSE(tracker.IsActive()) << i;
        EXPECT_FALSE(IsStraggler(tracker, 1000, 1)) << "inactive checks flag nothing";
        Complete(tracker, 2, static_cast<talvo_uint64>(2 * throughputs[i] * mb));
    }
    ASSERT_TRUE(tracker.IsActive());
    // An even count averages the two middle values: of 10, 12, 20, 30, 40 and 50 these are 20 and
    // 30.
    EXPECT_DOUBLE_EQ(25 * mb, tracker.GetMedianThroughput());
    // 5 + (100 MB / 25 MB/s) x 1.5 = 11 seconds.
    EXPECT_FALSE(IsStraggler(tracker, 11, 100 * mb));
    // The limit itself still passes; a transfer is flagged only beyond it.
    EXPECT_TRUE(IsStraggler(tracker, 12, 100 * mb));

    // Every later completion recomputes the median: 30 of seven.
    Complete(tracker, 1, 60 * mb);
    EXPECT_DOUBLE_EQ(30 * mb, tracker.GetMedianThroughput());
}

TEST_F(StragglerManagerTest, ActivationAndThresholdEdges)
{
    struct Case
    {
        const char* name;
        double quantile;
        talvo_uint64 links;
        talvo_uint64 completedBytes; // of each completion, in one second
        int completions;
        bool active;
        bool flagged; // a 10-byte transfer after 1000 seconds
    };
    // Where a row flags, 10 bytes at the median of 100 bytes a second allow 5 + 0.1 x 1.5 = 5.15
    // seconds, far below 1000.
    const Case cases[] = {
        { "one link never activates before its download completes", 0.6, 1, 100, 0, false, false },
        { "one link, completed", 0.6, 1, 100, 1, true, true },
        { "quantile 0: the first completion activates", 0, 10, 100, 1, true, true },
        { "quantile 1: only the whole batch activates", 1, 3, 100, 2, false, false },
        { "only empty files: the median 0 flags nothing", 0, 4, 0, 2, true, false },
        { "no links counted: the fraction is infinite", 0.6, 0, 100, 1, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one settings object, so each sets its own quantile, before its tracker is
        // built.
        m_settings.m_stragglerDownloadQuantile = c.quantile;
        FenroStragglerManager tracker(m_settings, m_log, &m_clock);
        tracker.SetNumUrlsInBatch(c.links);
        for (int i = 0; i < c.completions; ++i)
        {
            Complete(tracker, 1, c.completedBytes);
        }
        EXPECT_EQ(c.active, tracker.IsActive());
        EXPECT_EQ(c.flagged, IsStraggler(tracker, 1000, 10));
    }
}

TEST_F(StragglerManagerTest, FilesFinishedWithinTheirSecondReduceTheThresholdToThePadding)
{
    m_settings.m_stragglerDownloadQuantile = 0;
    FenroStragglerManager tracker(m_settings, m_log, &m_clock);
    tracker.SetNumUrlsInBatch(2);
    Complete(tracker, 0, 1000);
    ASSERT_TRUE(tracker.IsActive());
    // Counting the zero-second download as one second would give 1000 bytes a second and allow
    // this transfer about 1.5 million seconds. Instead the size adds nothing and the 5 seconds of
    // padding remain.
    EXPECT_FALSE(IsStraggler(tracker, 5, 1000000000));
    EXPECT_TRUE(IsStraggler(tracker, 6, 1000000000));
}

TEST_F(StragglerManagerTest, ResetMakesTheNextBatchCollectAgain)
{
    m_settings.m_stragglerDownloadQuantile = 0.5;
    FenroStragglerManager tracker(m_settings, m_log, &m_clock);
    tracker.SetNumUrlsInBatch(2);
    // One of two is exactly 0.5: reaching the quantile is enough.
    Complete(tracker, 1, 10);
    ASSERT_TRUE(tracker.IsActive());
    tracker.ResetStragglerMitigation();
    EXPECT_FALSE(tracker.IsActive());
    EXPECT_EQ(0, tracker.GetMedianThroughput());
    EXPECT_FALSE(IsStraggler(tracker, 1000, 10));
    tracker.SetNumUrlsInBatch(4);
    Complete(tracker, 1, 10);
    EXPECT_FALSE(tracker.IsActive()) << "one of four is below the quantile";
    // Two of four reach 0.5, which also shows that the old link count is gone: two of six would
    // not. With the first batch's 10 kept, the median of 10, 10 and 30 would be 10, not 20.
    Complete(tracker, 1, 30);
    EXPECT_TRUE(tracker.IsActive());
    EXPECT_DOUBLE_EQ(20, tracker.GetMedianThroughput()) << "the first batch's file is forgotten";
}

TEST_F(StragglerManagerTest, DownloadThreadsCompleteAndCheckAtOnce)
{
    m_settings.m_stragglerDownloadQuantile = 0.1;
    FenroStragglerManager tracker(m_settings, m_log, &m_clock);
    tracker.SetNumUrlsInBatch(400);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
            {
                // All downloads run at 200 / 2 = 100 bytes a second, so the final median does not
                // depend on how the threads interleave.
                Complete(tracker, 2, 200);
                IsStraggler(tracker, 1, 100);
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // The threads hold the tracker by reference, so they must end before it is read below and
        // destroyed.
        thread.join();
    }
    EXPECT_TRUE(tracker.IsActive());
    EXPECT_DOUBLE_EQ(100, tracker.GetMedianThroughput());
}
}
