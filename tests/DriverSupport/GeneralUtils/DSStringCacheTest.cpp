// Caches of expiring text: acceptance and eviction in memory, the shared cache file between
// caches of one process and between processes, damaged files and masking.

#include "DriverSupport/GeneralUtils/DSStringCache.h"

#include "DriverSupport/DataConversion/DSConversionUtils.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Talvo::DriverSupport;

namespace
{
talvo_uint64 Now()
{
    return DSConversionUtils::GetCurrTimeAsUnixTimestamp(nullptr);
}


TEST(DSStringMemoryCacheTest, AcceptanceRules)
{
    TalvoTest::RecordingLogger log;
    DSStringMemoryCache cache(log, false, false, true);
    const talvo_uint64 now = Now();
    std::string value;
    talvo_uint64 expiry = 0;

    EXPECT_FALSE(cache.SetValue("k", "expired", now));
    EXPECT_FALSE(cache.GetValue("k", value, expiry));

    EXPECT_TRUE(cache.SetValue("k", "v1", now + 100));
    EXPECT_FALSE(cache.SetValue("k", "same expiry", now + 100));
    EXPECT_FALSE(cache.SetValue("k", "earlier", now + 50));
    ASSERT_TRUE(cache.GetValue("k", value, expiry));
    EXPECT_EQ("v1", value);
    EXPECT_EQ(now + 100, expiry);

    EXPECT_TRUE(cache.SetValue("k", "v2", now + 200));
    ASSERT_TRUE(cache.GetValue("k", value, expiry));
    EXPECT_EQ("v2", value);

    EXPECT_TRUE(cache.SetValue("later", "x", now + 300));
    EXPECT_TRUE(cache.SetValue("sooner", "y", now + 150));
    std::vector<DSStringCacheEntry> entries;
    ASSERT_TRUE(cache.GetValues(entries));
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("later", entries[0].m_key);
    EXPECT_EQ("k", entries[1].m_key);
    EXPECT_EQ("sooner", entries[2].m_key);

    EXPECT_TRUE(cache.ReadAndClearCacheUpdatedFlag());
    EXPECT_FALSE(cache.ReadAndClearCacheUpdatedFlag());
    EXPECT_FALSE(cache.SetValues({{"a", "1", now + 10}, {"b", "2", now}}));
    EXPECT_TRUE(cache.GetValue("a", value, expiry));
}

TEST(DSStringMemoryCacheTest, ARemovedValueMakesRoomForOneOfTheSameExpiry)
{
    TalvoTest::RecordingLogger log;
    DSStringMemoryCache cache(log, false, false, true);
    const talvo_uint64 now = Now();
    ASSERT_TRUE(cache.SetValue("k", "refused", now + 100));
    cache.ReadAndClearCacheUpdatedFlag();
    EXPECT_FALSE(cache.RemoveValue("k", "another value"));
    EXPECT_FALSE(cache.RemoveValue("other key", "refused"));
    EXPECT_FALSE(cache.ReadAndClearCacheUpdatedFlag());
    EXPECT_TRUE(cache.RemoveValue("k", "refused"));
    EXPECT_TRUE(cache.ReadAndClearCacheUpdatedFlag());
    std::string value;
    talvo_uint64 expiry = 0;
    EXPECT_FALSE(cache.GetValue("k", value, expiry));
    EXPECT_TRUE(cache.SetValue("k", "renewed", now + 100));
    ASSERT_TRUE(cache.GetValue("k", value, expiry));
    EXPECT_EQ("renewed", value);
    EXPECT_FALSE(cache.RemoveValue("k", "refused"));
}

TEST(DSStringMemoryCacheTest, EntriesExpire)
{
    TalvoTest::RecordingLogger log;
    DSStringMemoryCache cache(log, false, false, true);
    // Two seconds ahead: expiries count whole seconds, and one second ahead could pass before
    // the read on a loaded machine.
    ASSERT_TRUE(cache.SetValue("k", "v", Now() + 2));
    std::string value;
    talvo_uint64 expiry = 0;
    EXPECT_TRUE(cache.GetValue("k", value, expiry));
    ::usleep(3100000);
    EXPECT_FALSE(cache.GetValue("k", value, expiry));
    EXPECT_TRUE(cache.ReadAndClearCacheUpdatedFlag());
}

TEST(DSStringMemoryCacheTest, MaskedCachesLogNoKeyOrValue)
{
    TalvoTest::RecordingLogger log;
    {
        DSStringMemoryCache cache(log, true, true, true);
        cache.SetValue("secretkey", "secretvalue", Now() + 100);
        cache.SetValue("secretkey", "secretvalue2", Now() + 10);
        std::string value;
        talvo_uint64 expiry;
        cache.GetValue("secretkey", value, expiry);
        cache.GetValue("otherkey", value, expiry);
    }
    ASSERT_FALSE(log.GetRecords().empty());
    for (const std::string& record : log.GetRecords())
    {
        EXPECT_EQ(std::string::npos, record.find("secret")) << record;
        EXPECT_EQ(std::string::npos, record.find("otherkey")) << record;
    }
}

class DSStringFileCacheTest : public ::testing::Test
{
protected:
    std::unique_ptr<DSStringFileCache> MakeCache(talvo_uint32 in_attempts = 3)
    {
        return std::unique_ptr<DSStringFileCache>(
            new DSStringFileCache(Talvo::Support::talvo_wstring(m_path), m_log, false, false, true, in_attempts, ','));
    }

    // For caches used from several threads: the recording logger keeps no lock.
    std::unique_ptr<DSStringFileCache> MakeQuietCache()
    {
        return std::unique_ptr<DSStringFileCache>(
            new DSStringFileCache(Talvo::Support::talvo_wstring(m_path), m_quiet, false, false, true, 3, ','));
    }

    TalvoTest::TempDirectory m_dir;
    std::string m_path = m_dir.File("tokens.cache");
    TalvoTest::RecordingLogger m_log;
    TalvoTest::RecordingLogger m_quiet{Talvo::Support::LOG_OFF};
};

TEST_F(DSStringFileCacheTest, FileIsCreatedOwnerOnlyWithLiveEntriesLatestFirst)
{
    auto cache = MakeCache();
    struct stat info;
    EXPECT_NE(0, ::stat(m_path.c_str(), &info));
    const talvo_uint64 now = Now();
    ASSERT_TRUE(cache->SetValue("a", "1", now + 100));
    ASSERT_TRUE(cache->SetValue("b", "2", now + 200));
    ASSERT_EQ(0, ::stat(m_path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(std::to_string(now + 200) + ",b,2\n" + std::to_string(now + 100) + ",a,1\n", TalvoTest::ReadFileText(m_path));
}

TEST_F(DSStringFileCacheTest, AnExistingFileOthersCanReadIsMadeOwnerOnly)
{
    for (const mode_t loose : {0644, 0666, 0640, 0604})
    {
        SCOPED_TRACE(loose);
        std::ofstream(m_path) << "";
        ASSERT_EQ(0, ::chmod(m_path.c_str(), loose));
        auto cache = MakeCache();
        ASSERT_TRUE(cache->SetValue("k", "v", Now() + 100));
        struct stat info;
        ASSERT_EQ(0, ::stat(m_path.c_str(), &info));
        EXPECT_EQ(0600u, info.st_mode & 0777);
        ::unlink(m_path.c_str());
    }
}

TEST_F(DSStringFileCacheTest, AFreshCacheReadsTheFile)
{
    const talvo_uint64 now = Now();
    std::ofstream(m_path) << (now + 100) << ",k,v\n" << (now - 5) << ",old,x\n";
    auto cache = MakeCache();
    std::string value;
    talvo_uint64 expiry = 0;
    ASSERT_TRUE(cache->GetValue("k", value, expiry));
    EXPECT_EQ("v", value);
    EXPECT_EQ(now + 100, expiry);
    EXPECT_FALSE(cache->GetValue("old", value, expiry));
    EXPECT_EQ(std::to_string(now + 100) + ",k,v\n", TalvoTest::ReadFileText(m_path));
}

TEST_F(DSStringFileCacheTest, DamagedFilesAreEmptiedThenRewritten)
{
    for (const char* damage : {"1,2,3,4,5\n", "\n", "soon,k,v\n"})
    {
        SCOPED_TRACE(damage);
        std::ofstream(m_path) << damage;
        auto cache = MakeCache();
        std::string value;
        talvo_uint64 expiry;
        EXPECT_FALSE(cache->GetValue("k", value, expiry));
        EXPECT_EQ("", TalvoTest::ReadFileText(m_path));
        EXPECT_TRUE(cache->SetValue("k", "v", Now() + 100));
        EXPECT_NE(std::string::npos, TalvoTest::ReadFileText(m_path).find(",k,v\n"));
    }
}

TEST_F(DSStringFileCacheTest, EntriesThatWouldBreakTheFormatAreRefused)
{
    auto cache = MakeCache();
    EXPECT_FALSE(cache->SetValue("k,1", "v", Now() + 100));
    EXPECT_FALSE(cache->SetValue("k", "line\nbreak", Now() + 100));
    EXPECT_TRUE(cache->SetValue("k", "v", Now() + 100));
}

TEST_F(DSStringFileCacheTest, WithoutAttemptsTheFileIsNeverTouched)
{
    auto cache = MakeCache(0);
    EXPECT_TRUE(cache->SetValue("k", "v", Now() + 100));
    std::string value;
    talvo_uint64 expiry;
    EXPECT_TRUE(cache->GetValue("k", value, expiry));
    struct stat info;
    EXPECT_NE(0, ::stat(m_path.c_str(), &info));
}

TEST_F(DSStringFileCacheTest, TwoCachesOfOneProcessKeepEachOthersUpdates)
{
    auto first = MakeQuietCache();
    auto second = MakeQuietCache();
    const talvo_uint64 now = Now();
    std::thread one([&] {
        for (int i = 0; i < 40; ++i)
        {
            first->SetValue("a" + std::to_string(i), "1", now + 100);
        }
    });
    std::thread two([&] {
        for (int i = 0; i < 40; ++i)
        {
            second->SetValue("b" + std::to_string(i), "2", now + 100);
        }
    });
    one.join();
    two.join();
    // One more synchronisation each merges what the other wrote last.
    first->SetValue("z", "z", now + 100);
    const std::string text = TalvoTest::ReadFileText(m_path);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_NE(std::string::npos, text.find(",a" + std::to_string(i) + ",1\n")) << i;
        EXPECT_NE(std::string::npos, text.find(",b" + std::to_string(i) + ",2\n")) << i;
    }
}

TEST_F(DSStringFileCacheTest, ARefusedValueLeavesTheFileAndANewerOneStays)
{
    const talvo_uint64 now = Now();
    auto first = MakeCache();
    ASSERT_TRUE(first->SetValue("k", "refused", now + 100));
    ASSERT_TRUE(first->SetValue("other", "o", now + 100));
    std::string value;
    talvo_uint64 expiry = 0;

    // A store that never read the entry drops it from the file; the one it writes next, of the
    // same expiry, is taken.
    auto second = MakeCache();
    EXPECT_TRUE(second->RemoveValue("k", "refused"));
    EXPECT_EQ(std::string::npos, TalvoTest::ReadFileText(m_path).find(",k,"));
    EXPECT_FALSE(MakeCache()->GetValue("k", value, expiry));
    ASSERT_TRUE(second->SetValue("k", "renewed", now + 100));
    EXPECT_NE(std::string::npos, TalvoTest::ReadFileText(m_path).find(",k,renewed\n"));
    EXPECT_NE(std::string::npos, TalvoTest::ReadFileText(m_path).find(",other,o\n"));

    // The first store still holds the old value; when the server refuses it there, the newer value
    // in the file stays and takes its place.
    EXPECT_TRUE(first->RemoveValue("k", "refused"));
    ASSERT_TRUE(first->GetValue("k", value, expiry));
    EXPECT_EQ("renewed", value);
    EXPECT_NE(std::string::npos, TalvoTest::ReadFileText(m_path).find(",k,renewed\n"));
    EXPECT_FALSE(MakeCache()->RemoveValue("k", "refused"));
    ASSERT_TRUE(MakeCache()->GetValue("k", value, expiry));
    EXPECT_EQ("renewed", value);
}

TEST_F(DSStringFileCacheTest, TwoProcessesShareTheFile)
{
    const talvo_uint64 now = Now();
    auto cache = MakeCache();
    ASSERT_TRUE(cache->SetValue("shared", "parent", now + 100));
    const pid_t child = ::fork();
    ASSERT_NE(-1, child);
    if (0 == child)
    {
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_OFF);
        DSStringFileCache other(Talvo::Support::talvo_wstring(m_path), log, false, false, false, 3, ',');
        bool ok = true;
        for (int i = 0; i < 30; ++i)
        {
            ok = other.SetValue("child" + std::to_string(i), "c", now + 100) && ok;
        }
        ok = other.SetValue("shared", "child", now + 200) && ok;
        ::_exit(ok ? 0 : 1);
    }
    for (int i = 0; i < 30; ++i)
    {
        cache->SetValue("parent" + std::to_string(i), "p", now + 100);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    cache->SetValue("last", "x", now + 100);
    const std::string text = TalvoTest::ReadFileText(m_path);
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_NE(std::string::npos, text.find(",child" + std::to_string(i) + ",c\n")) << i;
        EXPECT_NE(std::string::npos, text.find(",parent" + std::to_string(i) + ",p\n")) << i;
    }
    std::string value;
    talvo_uint64 expiry;
    ASSERT_TRUE(cache->GetValue("shared", value, expiry));
    EXPECT_EQ("child", value);
    EXPECT_EQ(now + 200, expiry);
}
}
