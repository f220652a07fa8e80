// The credential cache: where its file lies, the retry setting, owner-only file and salt,
// refusal of files another user or a symbolic link put in place, a wrong pass phrase, and two
// processes sharing one file.

#include "ThriftExtension/thrift/transport/TECredentialCache.h"

#include "ThriftExtension/thrift/transport/CredentialCacheEnvironment.h"

#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/GeneralUtils/DSStringCache.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
using Talvo::ThriftExtension::TECredentialCache;

namespace
{
/// A cache path in the private folder, two that are not valid, and a retry count that is not a
/// number.
class CacheEnvironment : public CredentialCacheTest::CacheEnvironment
{
public:
    // Each line of the text is one setting, with %DIR% standing for the private folder: PathRules
    // expects GoodCachePath to come out as Dir().File("tokens.cache"). RelativeCachePath lacks a
    // leading slash and ParentCachePath contains "..", the two shapes the path check has to turn
    // down.
    CacheEnvironment() :
        CredentialCacheTest::CacheEnvironment("GoodCachePath=%DIR%/tokens.cache\nRelativeCachePath=cache/tokens\n"
                                              "ParentCachePath=/tmp/../etc/tokens\nCredentialFileCacheMaxRetries=abc\n")
    {
    }

    // This must name the same file as the GoodCachePath setting. The tests plant, chmod, read and
    // unlink through this path while the cache under test finds it through the setting, so if the
    // two drift apart the file checks look at the wrong place. The salt lies beside it under the
    // same name plus ".salt".
    std::string CachePath() const { return Dir().File("tokens.cache"); }
};

// Registered during static initialization, so the environment is set up before the first test
// runs. GoogleTest owns the object from then on and it must not be deleted here. All tests of the
// file share its one folder, which is why those that plant files unlink leftovers first.
CacheEnvironment* const g_environment =
    static_cast<CacheEnvironment*>(::testing::AddGlobalTestEnvironment(new CacheEnvironment()));

/// What a token or cookie cache does over the base: its entry key enciphered with the key
/// properties, and an encrypting cache over the shared file cache.
class TestCredentialCache : public TECredentialCache
{
public:
    // Two objects built with the same settings, salt and key arrive at the same entry key, which
    // is how a reader finds what a separate writer stored. A change in the salt gives another
    // entry key.
    TestCredentialCache(Talvo::Support::ILogger& in_logger, const Talvo::ThriftExtension::TESettings& in_settings,
                        Talvo::DriverSupport::DSStringCache* in_fileCache, const std::string& in_salt,
                        const std::string& in_key) :
        TECredentialCache(in_logger, in_settings)
    {
        // Without a file cache the entry key stays empty and no encrypting cache is attached. The
        // lookups must then answer false rather than fail, as the last lines of
        // StoresOwnerOnlyAndRefusesAWrongPassPhrase check.
        if (nullptr == in_fileCache)
        {
            return;
        }
        // The salt has to be set before the entry key is enciphered, because the key depends on
        // it. With the two steps swapped, caches over different salts would no longer differ in
        // their entry keys.
        SetSalt(in_salt);
        Talvo::DriverSupport::DSEncryptionUtils::EncryptToHex(in_key, m_entryKey, m_keyEncryptionProperties, false);
        // The file cache is handed on by reference and stays owned by the SharedCache it came
        // from. The tests declare the SharedCache before the caches built on it, so that it is
        // destroyed after them.
        m_cache.Attach(new Talvo::DriverSupport::DSEncryptedStringCache(m_valueEncryptionProperties, *in_fileCache,
                                                                         in_logger, true, true, false));
    }

    // Lets a test address the entry in the file cache directly, past the encrypting cache, and
    // compare the keys that two salts give.
    const std::string& EntryKey() const { return m_entryKey; }

    /// What an older version stored for in_plain: the value enciphered with the key stream that
    /// every value shared.
    std::string OlderForm(const std::string& in_plain) const
    {
        // The result is plain hex from the value properties, so it cannot contain a colon. The
        // current form has one after its "AES256GCM" mark, and the test of the older format relies
        // on that difference.
        std::string hex;
        Talvo::DriverSupport::DSEncryptionUtils::EncryptToHex(in_plain, hex, m_valueEncryptionProperties, false);
        return hex;
    }
};

// Receives what CreateDriverWideCredentialFileCache hands out. When the files are refused, the
// cache is null and the salt empty, so a caller checks m_cache before using the rest.
struct SharedCache
{
    AutoPtr<Talvo::DriverSupport::DSStringCache> m_cache;
    AutoPtr<Talvo::Support::ILogger> m_logger;
    // Raw bytes, not the hex text of the salt file: 16 hex digits on disk become 8 bytes here, and
    // a zero byte among them is legitimate.
    std::string m_salt;
};

// A fresh SharedCache per call gives a file cache that shares nothing with an earlier one but the
// files on disk. The tests lean on this to act as a later connection or a second process.
void Create(SharedCache& io_shared, Talvo::Support::ILogger& in_logger, const wchar_t* in_key = L"GoodCachePath")
{
    TECredentialCache::CreateDriverWideCredentialFileCache(in_logger, "cache_", "tokens", talvo_wstring(in_key),
                                                           io_shared.m_cache, io_shared.m_logger, io_shared.m_salt);
}

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
// 0600. A file that cannot be examined gives 0, so a missing file fails a comparison with 0600
// instead of passing unnoticed.
mode_t ModeOf(const std::string& in_path)
{
    struct stat info;
    return (0 == ::stat(in_path.c_str(), &info)) ? (info.st_mode & 07777) : 0;
}

// Joins the records one to a line, so that one search covers the whole log and a failed assertion
// can print it.
std::string Records(const TalvoTest::RecordingLogger& in_log)
{
    std::string text;
    for (const std::string& record : in_log.GetRecords())
    {
        text += record + "\n";
    }
    return text;
}

// Separates three outcomes: a usable setting is taken as it is, an unusable one falls back to the
// default path with a warning, and an absent one falls back silently. Checking the path alone
// could not tell the last two apart.
TEST(TECredentialCacheTest, PathRules)
{
    // The fallback is the "swap" folder of the private directory plus a file name that ends in the
    // "tokens" suffix passed to GetCredentialFilePath.
    const std::string defaultPath = g_environment->Dir().File("swap") + "/TalvoGravlinODBCDrivertokens";
    struct Case
    {
        const wchar_t* key;
        std::string path;
        bool isWarned;
    };
    const Case cases[] = {
        { L"GoodCachePath", g_environment->CachePath(), false },
        { L"RelativeCachePath", defaultPath, true },
        { L"ParentCachePath", defaultPath, true },
        { L"AbsentCachePath", defaultPath, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(talvo_wstring(c.key).GetAsAnsiString(Talvo::Support::ENC_UTF8));
        // A log of its own for each row, so that a warning from the row before cannot satisfy this
        // one.
        TalvoTest::RecordingLogger log;
        EXPECT_EQ(c.path, TECredentialCache::GetCredentialFilePath(log, "tokens", talvo_wstring(c.key)));
        const std::string warning = "The directory path passed in via the " +
            talvo_wstring(c.key).GetAsAnsiString(Talvo::Support::ENC_UTF8) + " configuration is not valid";
        bool isWarned = false;
        for (const std::string& record : log.GetRecords())
        {
            // rfind with position 0 is a test for a prefix: the warning counts only in a record
            // that starts with "INFO ". The same text at another level leaves isWarned false.
            isWarned = isWarned || ((0 == record.rfind("INFO ", 0)) && (std::string::npos != record.find(warning)));
        }
        EXPECT_EQ(c.isWarned, isWarned);
    }

    TalvoTest::RecordingLogger log;
    // The environment sets the retry count to "abc". The conversion fails, 20 is used in its
    // place, and the log has to say why, so a mistyped setting does not pass silently.
    EXPECT_EQ(20u, TECredentialCache::GetCredentialFileCacheMaxRetries(log));
    EXPECT_NE(std::string::npos,
              Records(log).find("An error occurred while attempting to convert the value of the configuration "
                                "CredentialFileCacheMaxRetries into talvo_uint32."));
}

// One stored entry is looked up under changed conditions: same pass phrase and salt, another pass
// phrase, another salt, no cache at all. Only the first may return the value; the others must
// report a miss and not throw.
TEST(TECredentialCacheTest, StoresOwnerOnlyAndRefusesAWrongPassPhrase)
{
    TalvoTest::RecordingLogger log;
    SharedCache shared;
    Create(shared, log);
    ASSERT_FALSE(shared.m_cache.IsNull()) << Records(log);
    ASSERT_EQ(8u, shared.m_salt.size());

    Talvo::ThriftExtension::TESettings settings;
    settings.m_password = "pass-one";
    TestCredentialCache writer(log, settings, shared.m_cache.Get(), shared.m_salt, "user@host");
    // Read as seconds since 1970 this expiry lies in the year 2100, so the entry cannot run out
    // while the test is running and a miss further down has to come from the key material.
    ASSERT_TRUE(writer.SetValue("token-value", 4102444800ull));

    const std::string path = g_environment->CachePath();
    // Both files need the check. The stored values are bound to the pass phrase and the salt
    // together, and the two are kept in separate files with separate permissions.
    EXPECT_EQ(0600u, ModeOf(path));
    EXPECT_EQ(0600u, ModeOf(path + ".salt"));
    const std::string stored = TalvoTest::ReadFileText(path);
    // Neither the value nor the name it is stored under may be readable in the file; the key alone
    // would tell who signed in where.
    EXPECT_EQ(std::string::npos, stored.find("token-value"));
    EXPECT_EQ(std::string::npos, stored.find("user@host"));

    std::string value;
    talvo_uint64 expiry = 0;
    // A second object, not the writer asked again, so the value has to come back through keys
    // derived anew from the pass phrase and the salt.
    TestCredentialCache reader(log, settings, shared.m_cache.Get(), shared.m_salt, "user@host");
    ASSERT_TRUE(reader.GetValue(value, expiry));
    EXPECT_EQ("token-value", value);
    EXPECT_EQ(4102444800ull, expiry);

    Talvo::ThriftExtension::TESettings other;
    other.m_password = "pass-two";
    TestCredentialCache wrong(log, other, shared.m_cache.Get(), shared.m_salt, "user@host");
    EXPECT_FALSE(wrong.GetValue(value, expiry));

    // The same pass phrase over another file's salt enciphers differently.
    TestCredentialCache otherSalt(log, settings, shared.m_cache.Get(), "12345678", "user@host");
    EXPECT_NE(writer.EntryKey(), otherSalt.EntryKey());
    // The entry is still in the file. The lookup misses because the other salt leads to an entry
    // key under which nothing is stored.
    EXPECT_FALSE(otherSalt.GetValue(value, expiry));

    // A cache that could not be made answers "not found" and "not stored".
    TestCredentialCache none(log, settings, nullptr, "", "user@host");
    EXPECT_FALSE(none.GetValue(value, expiry));
    EXPECT_FALSE(none.SetValue("v", 1));
}

// Files that already exist with mode 0644 are adopted and tightened, not refused, as long as they
// belong to the current user. The salt in them has to survive, since with a new one the entries
// stored under it could no longer be found.
TEST(TECredentialCacheTest, LooseFilesLeftByAnOlderVersionAreMadeOwnerOnly)
{
    const std::string path = g_environment->CachePath();
    ::unlink(path.c_str());
    ::unlink((path + ".salt").c_str());
    std::ofstream(path) << "";
    std::ofstream(path + ".salt") << "0011223344556677";
    // The modes are set explicitly because those of newly created files depend on the umask, which
    // might already have been strict enough to make the test pass for nothing.
    ASSERT_EQ(0, ::chmod(path.c_str(), 0644));
    ASSERT_EQ(0, ::chmod((path + ".salt").c_str(), 0644));
    TalvoTest::RecordingLogger log;
    SharedCache shared;
    Create(shared, log);
    ASSERT_FALSE(shared.m_cache.IsNull()) << Records(log);
    // The length is given because the first byte is zero: built from the literal alone, the string
    // would end there and be empty.
    EXPECT_EQ(std::string("\x00\x11\x22\x33\x44\x55\x66\x77", 8), shared.m_salt);
    // The salt file is checked right after Create, which has read it. The cache file is checked
    // only after SetValue has written to it.
    EXPECT_EQ(0600u, ModeOf(path + ".salt"));
    Talvo::ThriftExtension::TESettings settings;
    settings.m_password = "pass-one";
    TestCredentialCache writer(log, settings, shared.m_cache.Get(), shared.m_salt, "user@host");
    ASSERT_TRUE(writer.SetValue("token-value", 4102444800ull));
    EXPECT_EQ(0600u, ModeOf(path));
    ::unlink(path.c_str());
    ::unlink((path + ".salt").c_str());
}

// Covers moving from the older value form to the current one without the user noticing more than a
// single new sign-in: the unreadable entry counts as a miss, is removed, and leaves room for the
// new one.
TEST(TECredentialCacheTest, AFileOfTheOlderFormatIsDiscardedThenRewritten)
{
    const std::string path = g_environment->CachePath();
    ::unlink(path.c_str());
    Talvo::ThriftExtension::TESettings settings;
    settings.m_password = "pass-one";
    // Declared outside the block because the second half searches the file for this text after the
    // first file cache is gone.
    std::string older;
    {
        // The file as an older version left it: one entry, enciphered the older way.
        TalvoTest::RecordingLogger log;
        SharedCache shared;
        Create(shared, log);
        TestCredentialCache writer(log, settings, shared.m_cache.Get(), shared.m_salt, "user@host");
        older = writer.OlderForm("old-refresh-token");
        ASSERT_EQ(std::string::npos, older.find(':'));
        // Written straight to the file cache under the enciphered key. Going through
        // writer.SetValue would store the current form and leave nothing to migrate.
        ASSERT_TRUE(shared.m_cache->SetValue(writer.EntryKey(), older, 4102444800ull));
        ASSERT_NE(std::string::npos, TalvoTest::ReadFileText(path).find(older));
    }
    // A process of this version finds nothing there, drops the entry, and its sign-in stores the
    // new form, though it expires sooner than the old one did.
    TalvoTest::RecordingLogger log;
    SharedCache shared;
    Create(shared, log);
    TestCredentialCache reader(log, settings, shared.m_cache.Get(), shared.m_salt, "user@host");
    std::string value;
    talvo_uint64 expiry = 0;
    // The lookup itself removes the entry, as the next line proves from the file before anything
    // new has been stored.
    EXPECT_FALSE(reader.GetValue(value, expiry));
    EXPECT_EQ(std::string::npos, TalvoTest::ReadFileText(path).find(older));
    // The new expiry is 800 seconds earlier than the old one (4102444000 against 4102444800). The
    // store keeps the longer-lived of two values, so if the old entry were still there, this one
    // would lose to it.
    ASSERT_TRUE(reader.SetValue("new-refresh-token", 4102444000ull));
    const std::string file = TalvoTest::ReadFileText(path);
    EXPECT_NE(std::string::npos, file.find(",AES256GCM:")) << file;
    EXPECT_EQ(std::string::npos, file.find(older));
    ASSERT_TRUE(reader.GetValue(value, expiry));
    EXPECT_EQ("new-refresh-token", value);
    EXPECT_NE(std::string::npos, Records(log).find("older, unauthenticated form")) << Records(log);
    ::unlink(path.c_str());
}

// Each row plants one bad file, either the cache or its salt, and expects the whole cache to be
// refused. The two link rows come first because they need no privileges, so they have run before a
// chown that is not permitted ends the test.
TEST(TECredentialCacheTest, FilesOfAnotherUserOrThroughALinkAreRefused)
{
    const std::string path = g_environment->CachePath();
    // The link rows point here. The file belongs to the current user and is writable, so nothing
    // but the link itself can be the reason for the refusal.
    const std::string target = g_environment->Dir().File("elsewhere");
    std::ofstream(target) << "";
    struct Case
    {
        const char* name;
        // GTEST_SKIP and a failed ASSERT return only from this function, not from the test, so the
        // loop has to look at the outcome after calling it.
        std::function<void()> plant;
    };
    const Case cases[] = {
        { "cache file through a link", [&] { ASSERT_EQ(0, ::symlink(target.c_str(), path.c_str())); } },
        { "salt file through a link", [&] { ASSERT_EQ(0, ::symlink(target.c_str(), (path + ".salt").c_str())); } },
        { "cache file of another user",
          [&] {
              std::ofstream(path) << "";
              // Giving a file away normally takes root. Without that right the file would stay the
              // user's own and the cache would rightly accept it, so the row is skipped.
              if (0 != ::chown(path.c_str(), 65534, 65534))
              {
                  GTEST_SKIP() << "files cannot be given to another user here";
              }
          } },
        { "salt file of another user",
          [&] {
              std::ofstream(path + ".salt") << "0011223344556677";
              if (0 != ::chown((path + ".salt").c_str(), 65534, 65534))
              {
                  GTEST_SKIP() << "files cannot be given to another user here";
              }
          } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::unlink(path.c_str());
        ::unlink((path + ".salt").c_str());
        c.plant();
        // Ends the whole test, since going on would check a row whose file was not planted.
        if (::testing::Test::IsSkipped())
        {
            return;
        }
        TalvoTest::RecordingLogger log;
        SharedCache shared;
        Create(shared, log);
        // One bad file is enough to withhold both results: a caller gets no salt without a cache,
        // even when the cache file is the one at fault.
        EXPECT_TRUE(shared.m_cache.IsNull());
        EXPECT_TRUE(shared.m_salt.empty());
        EXPECT_NE(std::string::npos, Records(log).find("is not a")) << Records(log);
    }
    // Still empty, which shows that nothing was written through the links before the refusal.
    EXPECT_EQ("", TalvoTest::ReadFileText(target));
    ::unlink(path.c_str());
    ::unlink((path + ".salt").c_str());
}

// Each step goes through a file cache made for that step alone, so entries can travel between the
// calls and between the processes only by way of the file.
TEST(TECredentialCacheTest, TwoProcessesReadEachOthersEntries)
{
    Talvo::ThriftExtension::TESettings settings;
    settings.m_password = "shared-pass";
    const auto write = [&](const char* in_key, const char* in_value) {
        TalvoTest::RecordingLogger log;
        SharedCache shared;
        Create(shared, log);
        TestCredentialCache cache(log, settings, shared.m_cache.Get(), shared.m_salt, in_key);
        return cache.SetValue(in_value, 4102444800ull);
    };
    const auto read = [&](const char* in_key) {
        TalvoTest::RecordingLogger log;
        SharedCache shared;
        Create(shared, log);
        TestCredentialCache cache(log, settings, shared.m_cache.Get(), shared.m_salt, in_key);
        std::string value;
        talvo_uint64 expiry = 0;
        return cache.GetValue(value, expiry) ? value : std::string("<none>");
    };

    // Stored before the fork, because the child's first step is to look for it.
    ASSERT_TRUE(write("parent", "from-parent"));
    const pid_t child = ::fork();
    ASSERT_LE(0, child);
    // The child reports through its exit status, as its GoogleTest failures would not reach the
    // parent. It has to leave by _exit: returning would let it run the remaining tests a second
    // time.
    if (0 == child)
    {
        // The child reads the parent's entry with a file cache of its own, then adds one.
        const bool isOk = ("from-parent" == read("parent")) && write("child", "from-child");
        ::_exit(isOk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // The exit code is defined only for a child that ended normally, so this check has to come
    // before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The parent's own entry is read as well, to show that the child's write added to the file and
    // did not replace it.
    EXPECT_EQ("from-child", read("child"));
    EXPECT_EQ("from-parent", read("parent"));
}
}
