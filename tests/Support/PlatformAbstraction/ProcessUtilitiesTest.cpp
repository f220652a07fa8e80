// Step tracing, process-unique identifiers and the cache-size query.
#include "Support/PlatformAbstraction/CacheInfo.h"
#include "Support/PlatformAbstraction/StepUtilities.h"
#include "Support/PlatformAbstraction/Uuid.h"

#include "Tools/TalvoTrace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

using namespace Talvo::Support;

namespace
{
    pthread_key_t s_testKey;

    pthread_key_t HostGetStepKey()
    {
        return s_testKey;
    }

    // Runs in_action with the trace on at level 1 and returns what the trace wrote.
    template <typename Action>
    std::string CaptureTrace(Action in_action)
    {
        Talvo::_talvo_trace_check("1");
        testing::internal::CaptureStderr();
        in_action();
        const std::string output = testing::internal::GetCapturedStderr();
        Talvo::_talvo_trace_check(nullptr);
        return output;
    }
}

TEST(StepUtilitiesTest, HostWithoutHookLeavesStepsOff)
{
    // This test executable exports no "Talvo_GetStepKey".
    const std::string trace = CaptureTrace([] { StepUtilities::GetStepKey(); });
    EXPECT_NE(std::string::npos, trace.find("can't get Talvo_stepKey")) << trace;
    EXPECT_FALSE(StepUtilities::IsEnabled());
    // Never fails, does nothing.
    StepUtilities::SendStepMessage("ignored");
}

TEST(StepUtilitiesTest, StepNamesGoToTheCallingThreadsSlot)
{
    ASSERT_EQ(0, pthread_key_create(&s_testKey, nullptr));
    StepUtilities::UseStepKeyFunction(&HostGetStepKey);
    EXPECT_TRUE(StepUtilities::IsEnabled());

    StepUtilities::SendStepMessage("main step");
    const void* otherThreadValue = nullptr;
    std::thread other([&otherThreadValue] {
        StepUtilities::SendStepMessage("worker step");
        otherThreadValue = pthread_getspecific(s_testKey);
    });
    other.join();
    EXPECT_STREQ("main step", static_cast<const char*>(pthread_getspecific(s_testKey)));
    EXPECT_STREQ("worker step", static_cast<const char*>(otherThreadValue));

    // A joined name is still readable after the call that made it, until the next one.
    {
        std::string label("SQLExecDirect");
        StepUtilities::SendStepMessage("GetConnectionLock_", label.c_str());
        label.assign("overwritten");
    }
    EXPECT_STREQ("GetConnectionLock_SQLExecDirect", static_cast<const char*>(pthread_getspecific(s_testKey)));
    StepUtilities::SendStepMessage("FreeConnectionLock_", "SQLFetch");
    EXPECT_STREQ("FreeConnectionLock_SQLFetch", static_cast<const char*>(pthread_getspecific(s_testKey)));
    StepUtilities::SendStepMessage("main step");

    // Turned off again, messages leave the slot alone.
    StepUtilities::UseStepKeyFunction(nullptr);
    StepUtilities::SendStepMessage("after");
    StepUtilities::SendStepMessage("after_", "joined");
    EXPECT_STREQ("main step", static_cast<const char*>(pthread_getspecific(s_testKey)));
    pthread_key_delete(s_testKey);
}

TEST(UuidTest, DistinctVersion4Identifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i)
    {
        Talvo::UUID id;
        std::memset(&id, 0, sizeof(id));
        Talvo::uuid_gen(&id);
        EXPECT_EQ(0x40, id.bytes[6] & 0xF0);
        EXPECT_EQ(0x80, id.bytes[8] & 0xC0);
        EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(id.bytes), 16)).second);

        Talvo::UUID copy = id;
        EXPECT_TRUE(copy == id);
        copy.bytes[15] ^= 1;
        EXPECT_TRUE(copy != id);
    }
}

TEST(CacheInfoTest, L2CacheSizeIsUnknownHere)
{
    int size = 0;
    const std::string trace = CaptureTrace([&size] { size = Talvo::GetL2CacheSize(); });
    EXPECT_EQ(-1, size);
    EXPECT_NE(std::string::npos, trace.find("Cannot get L2 cache size on current platform.")) << trace;
}
