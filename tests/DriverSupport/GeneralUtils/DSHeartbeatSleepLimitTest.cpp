// A driver-wide sleep limit that is not a number keeps the default.

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"

#include "DriverSupport/DSTestSupport.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Talvo::DriverSupport;

namespace
{
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(
    new DSTest::DriverWideEnvironment("[Driver]\nHeartBeatManagerMaxSleepInterval=abc\n"));

TEST(DSHeartbeatSleepLimitTest, UnreadableValueKeepsThirtySeconds)
{
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
    DSHeartbeatManager manager(log);
    EXPECT_EQ(30000u, manager.GetMaxSleepInterval());
    const auto& records = log.GetRecords();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const std::string& r) {
        return std::string::npos != r.find("An error had occurred while attempting to convert the value abc passed in "
                                           "for the configuration HeartBeatManagerMaxSleepInterval");
    }));
}
}
