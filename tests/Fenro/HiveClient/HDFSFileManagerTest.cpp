// The WebHDFS client against the loopback stand-in: the requests each operation sends and the user
// it names, the redirect rules, the checks of status replies, the buffering and resending of
// appended text, and the stall time-out.

#include "Fenro/HiveClient/HDFSFileManager.h"

#include "Fenro/DataEngine/FenroEngineServices.h"
#include "Fenro/HiveClient/HDFSFile.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/WebHdfsEndpoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <strings.h>
#include <memory>

namespace
{
using Talvo::Fenro::FenroSettings;
using Talvo::Fenro::HDFSFile;
using Talvo::Fenro::HDFSFileManager;
using Talvo::Fenro::HDFSFileStatus;
using Talvo::Support::AutoPtr;
using TalvoTest::ErrorOf;
using TalvoTest::ErrorPrefix;
using TalvoTest::WebHdfsRequest;

class HDFSFileManagerTest : public ::testing::Test
{
protected:
    // The user is set before any manager exists; tests that need another one change it before they
    // call NewManager.
    HDFSFileManagerTest() { m_settings.m_hdfsUser = "alice"; }

    // Managers are made on request rather than in the fixture, so a test can change m_settings or
    // seed files first.
    std::unique_ptr<HDFSFileManager> NewManager()
    {
        return std::unique_ptr<HDFSFileManager>(new HDFSFileManager(m_hdfs.Address(), m_settings, m_log));
    }

    /// "METHOD path?query" of each request from in_from on.
    std::vector<std::string> Lines(size_t in_from = 0) const
    {
        std::vector<std::string> lines;
        const std::vector<WebHdfsRequest> requests = m_hdfs.Requests();
        for (size_t i = in_from; i < requests.size(); ++i)
        {
            const WebHdfsRequest& r = requests[i];
            // Requests that reach the data node are told apart by their path: "/data/create/x"
            // gets the prefix "data ", "/webhdfs/v1/x" gets none. A path shorter than six
            // characters simply does not match.
            const std::string node = (r.m_path.compare(0, 6, "/data/") == 0) ? "data " : "";
            lines.push_back(node + r.m_method + " " + r.m_path + (r.m_query.empty() ? "" : "?" + r.m_query));
        }
        return lines;
    }

    // The locks come before m_settings because it takes their addresses.
    Talvo::Support::CriticalSection m_locks[3];
    FenroSettings m_settings{ &m_locks[0], &m_locks[1], &m_locks[2] };
    TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_WARNING };
    TalvoTest::WebHdfsEndpoint m_hdfs;
};

TEST_F(HDFSFileManagerTest, RequestsOfEachOperationAndTheirUser)
{
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    // The file has content beforehand, so the empty text read after CREATE proves that it was
    // overwritten.
    m_hdfs.Seed("tmp/old", "old rows");
    manager->CreateHDFSFile("/tmp/old");
    EXPECT_EQ("", m_hdfs.Content("tmp/old"));
    // A path without a leading "/" gets one.
    manager->CreateHDFSFile("tmp/new");
    {
        // Insert only buffers this short text. It is sent when the AutoPtr destroys the file at
        // the end of the block, which is why the content is checked after it.
        AutoPtr<HDFSFile> file(manager->OpenHDFSFile("/tmp/new"));
        file->Insert("a\tb\n");
    }
    EXPECT_EQ("a\tb\n", m_hdfs.Content("tmp/new"));
    manager->GetHDFSFileStatus("/tmp/new");
    std::vector<HDFSFileStatus> statuses;
    // Listed before the DELETE, so the entries checked at the end still include the new file.
    manager->GetStatusOfFilesInDirectory("/tmp", statuses);
    // With an empty user argument, DELETE names the user from the settings.
    manager->Delete("/tmp/new", "");
    EXPECT_FALSE(m_hdfs.Exists("tmp/new"));
    // CREATE takes two requests, the name node's redirect and then the data node's PUT; an append
    // does the same with POST. With two creates, one append, two status reads and one delete that
    // makes nine lines. The two reads name no user.
    const std::vector<std::string> expected = {
        "PUT /webhdfs/v1/tmp/old?op=CREATE&overwrite=true&permission=644&user.name=alice",
        "data PUT /data/create/tmp/old?user=alice",
        "PUT /webhdfs/v1/tmp/new?op=CREATE&overwrite=true&permission=644&user.name=alice",
        "data PUT /data/create/tmp/new?user=alice",
        "POST /webhdfs/v1/tmp/new?op=APPEND&user.name=alice",
        "data POST /data/append/tmp/new?user=alice",
        "GET /webhdfs/v1/tmp/new?op=GETFILESTATUS",
        "GET /webhdfs/v1/tmp?op=LISTSTATUS",
        "DELETE /webhdfs/v1/tmp/new?OP=DELETE&recursive=true&user.name=alice",
    };
    EXPECT_EQ(expected, Lines());
    // Checked on every request, to the name node and the data node alike. HTTP header names ignore
    // letter case, hence strcasecmp.
    for (const WebHdfsRequest& request : m_hdfs.Requests())
    {
        for (const auto& header : request.m_headers)
        {
            EXPECT_NE(0, ::strcasecmp("Authorization", header.first.c_str()));
            EXPECT_NE(0, ::strcasecmp("Cookie", header.first.c_str()));
        }
    }
    // The file was made for its user only.
    EXPECT_EQ("644", statuses.at(0).permission);
    EXPECT_EQ("alice", statuses.at(0).owner);
}

TEST_F(HDFSFileManagerTest, UserNames)
{
    // m_setting is the user in the settings and m_deleteUser the argument of Delete; the other two
    // are the expected queries. A non-empty argument wins: with "alice" set and "bob" passed,
    // CREATE names alice and DELETE names bob.
    struct Case
    {
        const char* m_setting;
        const char* m_deleteUser;
        const char* m_create;
        const char* m_delete;
    };
    const Case cases[] = {
        { "", "", "?op=CREATE&overwrite=true&permission=644", "?OP=DELETE&recursive=true" },
        { "", "bob", "?op=CREATE&overwrite=true&permission=644", "?OP=DELETE&recursive=true&user.name=bob" },
        { "alice", "bob", "?op=CREATE&overwrite=true&permission=644&user.name=alice",
          "?OP=DELETE&recursive=true&user.name=bob" },
        // A user text cannot add parameters or cut the query.
        { "a&op=DELETE b", "x#y", "?op=CREATE&overwrite=true&permission=644&user.name=a%26op%3DDELETE%20b",
          "?OP=DELETE&recursive=true&user.name=x%23y" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_setting);
        m_settings.m_hdfsUser = c.m_setting;
        std::unique_ptr<HDFSFileManager> manager = NewManager();
        // The endpoint keeps its request list across rows, so each row reads only from this
        // position on.
        const size_t from = m_hdfs.Requests().size();
        // The stand-in checks the named user (or the anonymous one) against the file's owner.
        m_hdfs.Seed("u/f", "", "{\"owner\": \"nobody\", \"permission\": \"777\"}");
        // Permission 777 lets every row's user through the owner check, including the anonymous
        // one.
        m_hdfs.Seed("u/g", "", "{\"owner\": \"nobody\", \"permission\": \"777\"}");
        manager->CreateHDFSFile("/u/f");
        // The temporary opens the file and destroys it at once, so only the name node's APPEND
        // request goes out.
        AutoPtr<HDFSFile>(manager->OpenHDFSFile("/u/f"));
        manager->Delete("/u/g", c.m_deleteUser);
        // Expected order: CREATE at the name node, its PUT at the data node, APPEND, DELETE. That
        // puts the three name-node lines at indexes 0, 2 and 3.
        const std::vector<std::string> lines = Lines(from);
        // No row was inserted: the data node gets no POST.
        ASSERT_EQ(4u, lines.size());
        EXPECT_EQ(std::string("PUT /webhdfs/v1/u/f") + c.m_create, lines[0]);
        // APPEND carries the same user part as CREATE, so it is cut out of m_create from
        // "&user.name" on. Without a user there is no such part, and substr at npos would throw,
        // hence the condition.
        EXPECT_EQ(std::string("POST /webhdfs/v1/u/f?op=APPEND") +
                      (*c.m_setting ? std::string(c.m_create).substr(std::string(c.m_create).find("&user.name")) : ""),
                  lines[2]);
        EXPECT_EQ(std::string("DELETE /webhdfs/v1/u/g") + c.m_delete, lines[3]);
    }
}

TEST_F(HDFSFileManagerTest, FailedRequestsAndRedirects)
{
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    std::vector<HDFSFileStatus> statuses;
    // The rows depend on their order, because "call" counts all requests of one operation in this
    // test. "/bobs" is CREATE number 1, so the later rows script CREATE 2, 3, 4 and 5; "/none" is
    // APPEND number 1, so the missing Location is scripted for APPEND 2. A row added in between
    // shifts the numbers after it.
    struct Case
    {
        const char* m_name;
        const char* m_faults;
        std::function<void()> m_call;
        const char* m_error;
        // Number of requests that may arrive. A value of 1 on a redirect row shows that the
        // redirect was not followed; the relative Location gives 2, as its target is asked and
        // answers 400.
        size_t m_requests;
    };
    // Faults are counted by operation over the whole run.
    const Case cases[] = {
        { "GETFILESTATUS of a missing path", "[]", [&] { manager->GetHDFSFileStatus("/none"); },
          "HY000|100|FenroRESTErr|WebHDFS|404", 1 },
        { "LISTSTATUS of a missing path", "[]", [&] { manager->GetStatusOfFilesInDirectory("/none", statuses); },
          "HY000|100|FenroRESTErr|WebHDFS|404", 1 },
        { "APPEND to a missing file", "[]", [&] { AutoPtr<HDFSFile>(manager->OpenHDFSFile("/none")); },
          "HY000|100|FenroRESTErr|WebHDFS|404", 1 },
        { "a refused DELETE", "[{\"op\": \"DELETE\", \"call\": 1, \"status\": 403}]",
          [&] { manager->Delete("/x", ""); }, "HY000|100|FenroRESTErr|WebHDFS|403", 1 },
        { "CREATE over another user's file", "[]", [&] { manager->CreateHDFSFile("/bobs"); },
          "HY000|100|FenroRESTErr|WebHDFS|403", 1 },
        { "CREATE's 307 without a Location", "[{\"op\": \"CREATE\", \"call\": 2, \"location\": \"\"}]",
          [&] { manager->CreateHDFSFile("/x"); },
          "HY000|100|FenroRESTErr|WebHDFS|the CREATE reply names no redirect location", 1 },
        { "APPEND's 307 without a Location", "[{\"op\": \"APPEND\", \"call\": 2, \"location\": \"\"}]",
          [&] { AutoPtr<HDFSFile>(manager->OpenHDFSFile("/seeded")); },
          "HY000|100|FenroRESTErr|WebHDFS|the APPEND reply names no redirect location", 1 },
        { "a file: Location", "[{\"op\": \"CREATE\", \"call\": 3, \"location\": \"file:///tmp/victim\"}]",
          [&] { manager->CreateHDFSFile("/x"); }, "HY000|100|FenroRESTErr|WebHDFS", 1 },
        { "an ftp: Location", "[{\"op\": \"CREATE\", \"call\": 4, \"location\": \"ftp://127.0.0.1/x\"}]",
          [&] { manager->CreateHDFSFile("/x"); }, "HY000|100|FenroRESTErr|WebHDFS", 1 },
        // A relative target is resolved against the name node, which answers no data-node call.
        { "a relative Location", "[{\"op\": \"CREATE\", \"call\": 5, \"location\": \"/data/create_data/x\"}]",
          [&] { manager->CreateHDFSFile("/x"); }, "HY000|100|FenroRESTErr|WebHDFS|400", 2 },
    };
    // This file must exist, otherwise the APPEND would fail with 404 before its redirect is looked
    // at.
    m_hdfs.Seed("seeded", "");
    // Owner bob with permission 600 keeps alice out, which gives the 403 of the CREATE row.
    m_hdfs.Seed("bobs", "", "{\"owner\": \"bob\", \"permission\": \"600\"}");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_hdfs.Script(c.m_faults);
        const size_t from = m_hdfs.Requests().size();
        const std::string error = ErrorOf(c.m_call);
        // Only the start of the message is compared, so rows that end in "WebHDFS" accept whatever
        // detail follows.
        EXPECT_EQ(0u, error.rfind(c.m_error, 0)) << error;
        EXPECT_EQ(c.m_requests, m_hdfs.Requests().size() - from);
    }
    // A followed file: Location could have written to the local disk, so the target must not
    // exist.
    EXPECT_FALSE(std::filesystem::exists("/tmp/victim"));
}

TEST_F(HDFSFileManagerTest, StatusReplies)
{
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    const std::string complete = "\"accessTime\": 1, \"blockSize\": 2, \"group\": \"g\", \"length\": 3, "
                                 "\"modificationTime\": 4, \"owner\": \"o\", \"pathSuffix\": \"p\", "
                                 "\"permission\": \"644\", \"replication\": 5, \"type\": \"FILE\"";
    const std::string noReplication = "\"accessTime\": 1, \"blockSize\": 2, \"group\": \"g\", \"length\": 3, "
                                      "\"modificationTime\": 4, \"owner\": \"o\", \"pathSuffix\": \"p\", "
                                      "\"permission\": \"644\", \"type\": \"FILE\"";
    // Builds a reply in which one member has another value. The offset skips the quotes, the colon
    // and the space: for "length" that is 6 + 4 characters, up to the 3. The old value runs to the
    // next comma, or to the end of the text for "type", which is last. This works because no value
    // in the text contains a comma.
    auto with = [&](const std::string& in_member, const std::string& in_value) {
        std::string text = complete;
        const size_t at = text.find("\"" + in_member + "\": ") + in_member.size() + 4;
        text.replace(at, text.find_first_of(",", at) == std::string::npos ? text.size() - at : text.find(',', at) - at, in_value);
        return "{\"FileStatus\": {" + text + "}}";
    };
    struct Case
    {
        std::string m_body;
        const char* m_error;
    };
    // The first row shows that an unknown member is ignored. A length given as a string, a
    // negative number or a fraction is refused, not converted, and 18446744073709551616 is 2^64,
    // one more than an unsigned 64-bit integer can hold.
    const Case cases[] = {
        { "{\"FileStatus\": {" + complete + ", \"extra\": [1]}}", "no error" },
        { "{\"FileStatus\": {" + complete, "HY000|100|JSONParseError|DSkParseErrorObjectMissCommaOrCurlyBracket" },
        { "", "HY000|100|JSONParseError|DSkParseErrorDocumentEmpty" },
        { "{\"Status\": {}}", "HY000|110|JSONMemberNotFoundError|FileStatus" },
        { "[1]", "HY000|110|JSONMemberNotFoundError|FileStatus" },
        // The members before it were there.
        { "{\"FileStatus\": {" + noReplication + "}}", "HY000|110|JSONMemberNotFoundError|replication" },
        { "{\"FileStatus\": 7}", "HY000|100|HDFSFileStatusMemberTypeError|FileStatus|an object" },
        { with("length", "\"3\""), "HY000|100|HDFSFileStatusMemberTypeError|length|an unsigned 64-bit integer" },
        { with("length", "-3"), "HY000|100|HDFSFileStatusMemberTypeError|length|an unsigned 64-bit integer" },
        { with("length", "3.5"), "HY000|100|HDFSFileStatusMemberTypeError|length|an unsigned 64-bit integer" },
        { with("length", "18446744073709551616"),
          "HY000|100|HDFSFileStatusMemberTypeError|length|an unsigned 64-bit integer" },
        { with("owner", "12"), "HY000|100|HDFSFileStatusMemberTypeError|owner|a string" },
        { with("type", "null"), "HY000|100|HDFSFileStatusMemberTypeError|type|a string" },
    };
    // Number of the GETFILESTATUS request that gets the scripted body. It is raised before use, so
    // the first row scripts call 1, and each row must send exactly one such request to stay in
    // step.
    int call = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_body);
        m_hdfs.ScriptReply("GETFILESTATUS", ++call, c.m_body);
        HDFSFileStatus status;
        // ErrorPrefix keeps the first five parts of the message, enough for the member name and
        // the expected type; it gives "no error" when nothing is thrown.
        EXPECT_EQ(c.m_error, ErrorPrefix([&] { status = manager->GetHDFSFileStatus("/x"); }, 5));
        if (0 == std::string("no error").compare(c.m_error))
        {
            // The values come from the complete text above: length 3, owner "o", replication 5.
            EXPECT_EQ(3u, status.length);
            EXPECT_EQ("o", status.owner);
            EXPECT_EQ(5u, status.replication);
        }
    }
    // The 13 rows used calls 1 to 13, so this is call 14. Its body is one byte over the limit of
    // 16777216, the smallest size that has to be refused.
    m_hdfs.Script("[{\"op\": \"GETFILESTATUS\", \"call\": " + std::to_string(++call) + ", \"oversize\": 16777217}]");
    EXPECT_EQ("HY000|100|FenroRESTErr|WebHDFS|the response body is larger than 16777216 bytes",
              ErrorOf([&] { manager->GetHDFSFileStatus("/x"); }));
}

TEST_F(HDFSFileManagerTest, Listings)
{
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    // Starts with three entries so that leftovers from an earlier listing would be noticed.
    std::vector<HDFSFileStatus> statuses(3);
    struct Case
    {
        std::string m_body;
        const char* m_error;
        size_t m_count;
    };
    const Case cases[] = {
        { "{\"FileStatuses\": {\"FileStatus\": []}}", "no error", 0 },
        { "{\"FileStatuses\": {\"FileStatus\": {}}}", "HY000|100|HDFSFileStatusMemberTypeError|FileStatus|an array", 0 },
        { "{\"FileStatuses\": []}", "HY000|100|HDFSFileStatusMemberTypeError|FileStatuses|an object", 0 },
        { "{\"FileStatuses\": {}}", "HY000|110|JSONMemberNotFoundError|FileStatus", 0 },
        { "{\"FileStatus\": {}}", "HY000|110|JSONMemberNotFoundError|FileStatuses", 0 },
        { "{\"FileStatuses\": {\"FileStatus\": [1]}}",
          "HY000|100|HDFSFileStatusMemberTypeError|FileStatus[0]|an object", 0 },
    };
    int call = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_body);
        m_hdfs.ScriptReply("LISTSTATUS", ++call, c.m_body);
        // Filled up again for every row: an empty listing must bring the size down to 0 rather
        // than leave the three old entries.
        statuses.resize(3);
        EXPECT_EQ(c.m_error, ErrorPrefix([&] { manager->GetStatusOfFilesInDirectory("/d", statuses); }, 5));
        if (0 == std::string("no error").compare(c.m_error))
        {
            // The count is compared on success only; after an error the test says nothing about
            // the vector.
            EXPECT_EQ(c.m_count, statuses.size());
        }
    }
    // Entries in the reply's order, with their names and types.
    m_hdfs.Script("[]");
    m_hdfs.Seed("d/b_1", "12345", "{\"owner\": \"bob\", \"permission\": \"600\", \"modificationTime\": 99}");
    m_hdfs.Seed("d/a", "");
    // Only the direct children of "/d" are listed, so this file shows up as its parent "sub" with
    // type DIRECTORY, which makes three entries.
    m_hdfs.Seed("d/sub/x", "1");
    manager->GetStatusOfFilesInDirectory("/d", statuses);
    // The entries are read by index below, so a wrong count has to stop the test here. "b_1" holds
    // "12345", hence its length of 5.
    ASSERT_EQ(3u, statuses.size());
    EXPECT_EQ("a", statuses[0].pathSuffix);
    EXPECT_EQ("b_1", statuses[1].pathSuffix);
    EXPECT_EQ(5u, statuses[1].length);
    EXPECT_EQ("bob", statuses[1].owner);
    EXPECT_EQ(99u, statuses[1].modificationTime);
    EXPECT_EQ("FILE", statuses[1].type);
    EXPECT_EQ("DIRECTORY", statuses[2].type);
}

// Slashes stay as they are, even doubled or at the end, as do letters, digits and "-", "_", "."
// and "~". Other characters are encoded byte by byte: the two bytes C3 A9 become "%C3%A9".
TEST_F(HDFSFileManagerTest, UrlEncodeHdfsPath)
{
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    const std::pair<const char*, const char*> cases[] = {
        { "/tmp/talvo", "/tmp/talvo" }, { "/tmp/my dir/", "/tmp/my%20dir/" }, { "a//b", "a//b" },
        { "/", "/" },                   { "//", "//" },                       { "a?b/#c", "a%3Fb/%23c" },
        { "/t\xC3\xA9/k=v", "/t%C3%A9/k%3Dv" }, { "A-Z_a.z~0", "A-Z_a.z~0" },
    };
    for (const auto& c : cases)
    {
        // The old text shows that a result replaces the output string and is not added to it.
        std::string out = "kept";
        manager->UrlEncodeHdfsPath(c.first, out);
        EXPECT_EQ(c.second, out) << c.first;
    }
    std::string out = "kept";
    // An empty path is the exception: the output string keeps its former content, so a caller
    // cannot expect it to be emptied.
    manager->UrlEncodeHdfsPath("", out);
    EXPECT_EQ("kept", out);
}

TEST_F(HDFSFileManagerTest, AppendedTextGoesOutPastTenMebibytes)
{
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    manager->CreateHDFSFile("/rows");
    AutoPtr<HDFSFile> file(manager->OpenHDFSFile("/rows"));
    // Counted after opening, which has already sent the name node's APPEND request.
    const size_t opened = m_hdfs.Requests().size();
    // Flushing an empty buffer sends nothing.
    file->Flush();
    EXPECT_EQ(opened, m_hdfs.Requests().size());
    // This insert and the next fill the buffer to exactly MAX_BUFFER_SIZE, which is still held
    // back. Text goes out only when the size is exceeded.
    file->Insert(std::string(HDFSFile::MAX_BUFFER_SIZE - 1, 'r'));
    file->Insert("r");
    EXPECT_EQ(opened, m_hdfs.Requests().size());
    file->Insert("s");
    ASSERT_EQ(opened + 1, m_hdfs.Requests().size());
    // The byte that passed the limit is part of the same POST, so one body can be larger than
    // MAX_BUFFER_SIZE.
    EXPECT_EQ(HDFSFile::MAX_BUFFER_SIZE + 1, m_hdfs.Requests().back().m_bodySize);
    // The append address is asked for once, not at each POST.
    file->Insert("tail");
    file->Flush();
    EXPECT_EQ(opened + 2, m_hdfs.Requests().size());
    file->Insert("forgotten");
    // Without this, destroying the file in the next step would send "forgotten" as a third POST.
    file->DiscardBuffer();
    file.Attach(nullptr);
    EXPECT_EQ(opened + 2, m_hdfs.Requests().size());
    // The first POST brought MAX_BUFFER_SIZE + 1 bytes and "tail" another 4, which makes + 5 with
    // nothing sent twice.
    EXPECT_EQ(HDFSFile::MAX_BUFFER_SIZE + 5, m_hdfs.Content("rows").size());
}

TEST_F(HDFSFileManagerTest, FailedAppendIsResentOnlyWhenTheFileLacksIt)
{
    // "second\n" has 7 bytes, so keep 7 stores all of it and keep 3 only "sec". The last row's
    // numbers follow from that: the file is 9 bytes long, where 6 would mean nothing was kept and
    // 6 + 7 = 13 everything.
    struct Case
    {
        const char* m_name;
        const char* m_fault;
        const char* m_content;
        const char* m_error;
    };
    // The second POST ("second\n") fails: kept in full, kept in part or not kept.
    const Case cases[] = {
        { "not kept: sent again", "{\"op\": \"APPEND_DATA\", \"call\": 2, \"status\": 500}", "first\nsecond\nthird\n",
          "no error" },
        { "kept in full, reply lost: not sent again", "{\"op\": \"APPEND_DATA\", \"call\": 2, \"keep\": 7}",
          "first\nsecond\nthird\n", "no error" },
        { "kept in part", "{\"op\": \"APPEND_DATA\", \"call\": 2, \"keep\": 3}", "first\nsec",
          "HY000|100|HDFSFileAppendOutcomeUnknown|/rows|9|6|13" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each row has its own endpoint, so the count of data POSTs starts again and the scripted
        // call 2 is always the one for "second\n".
        TalvoTest::WebHdfsEndpoint hdfs;
        hdfs.Script(std::string("[") + c.m_fault + "]");
        HDFSFileManager manager(hdfs.Address(), m_settings, m_log);
        manager.CreateHDFSFile("/rows");
        AutoPtr<HDFSFile> file(manager.OpenHDFSFile("/rows"));
        file->Insert("first\n");
        file->Flush();
        file->Insert("second\n");
        // The failure is reported to the caller, but the text is not dropped: whether it must go
        // out again is settled at the next flush.
        EXPECT_NE("no error", ErrorOf([&] { file->Flush(); }));
        file->Insert("third\n");
        // The file's length decides: at 6 bytes "second\n" is sent again ahead of "third\n", at 13
        // only "third\n" is sent, and at 9 nothing is sent and the error is raised.
        EXPECT_EQ(c.m_error, ErrorOf([&] { file->Flush(); }));
        EXPECT_EQ(c.m_content, hdfs.Content("rows"));
        if (0 != std::string("no error").compare(c.m_error))
        {
            // The file stays in doubt.
            EXPECT_EQ(c.m_error, ErrorOf([&] { file->Flush(); }));
            // Otherwise the destructor would try once more to send the text that is still held.
            file->DiscardBuffer();
        }
    }
}

TEST_F(HDFSFileManagerTest, DestructorLogsAFailedFlushWithoutTheText)
{
    // A separate logger at trace level, because m_log records from warning level up and could miss
    // a line that shows the row.
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_TRACE);
    HDFSFileManager manager(m_hdfs.Address(), m_settings, log);
    manager.CreateHDFSFile("/rows");
    AutoPtr<HDFSFile> file(manager.OpenHDFSFile("/rows"));
    file->Insert("SECRET-ROW\t42\n");
    m_hdfs.Script("[{\"op\": \"APPEND_DATA\", \"call\": 1, \"status\": 500}]");
    // Destroying the file starts the flush that fails. There is no caller to give the error to, so
    // the log is the only place to find it.
    file.Attach(nullptr);
    const std::string text = log.GetText();
    // "SECRET-ROW", a tab, "42" and a line feed make 14 bytes. The message gives the size and the
    // path, never the row.
    EXPECT_NE(std::string::npos, text.find("The last 14 bytes for /rows were not sent")) << text;
    EXPECT_EQ(std::string::npos, text.find("SECRET-ROW"));
    EXPECT_EQ("", m_hdfs.Content("rows"));

    // Without a fault the destructor sends the rest.
    file.Attach(manager.OpenHDFSFile("/rows"));
    // The scripted fault was for data POST number 1, so this text goes out as number 2 and is
    // accepted.
    file->Insert("last\n");
    file.Attach(nullptr);
    EXPECT_EQ("last\n", m_hdfs.Content("rows"));
}

TEST_F(HDFSFileManagerTest, StalledRequestFailsWithinTheSocketTimeout)
{
    // Set before NewManager so that the manager made next works with the short limit.
    m_settings.m_resultFileStallTimeout = 1;
    std::unique_ptr<HDFSFileManager> manager = NewManager();
    m_hdfs.Seed("x", "");
    m_hdfs.Script("[{\"op\": \"GETFILESTATUS\", \"call\": 1, \"stall_ms\": 5000},"
                  " {\"op\": \"APPEND_DATA\", \"call\": 1, \"stall_ms\": 5000}]");
    // One call stalls on a status read at the name node, the other on the POST to the data node,
    // so the limit is checked on both paths.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { manager->GetHDFSFileStatus("/x"); },
             [&] {
                 AutoPtr<HDFSFile> file(manager->OpenHDFSFile("/x"));
                 file->Insert("row\n");
                 file->Flush();
             } })
    {
        const auto start = std::chrono::steady_clock::now();
        // Four parts are compared; the wording after them is left open.
        EXPECT_EQ("HY000|100|FenroRESTErr|WebHDFS", ErrorPrefix(call, 4));
        // The replies are held for 5000 ms, so a call that ends within 3500 ms cannot have waited
        // for one. For the append this time includes the file's destructor, which runs as the
        // exception leaves the lambda.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
    }
}
}

namespace
{
TEST_F(HDFSFileManagerTest, EngineServicesMakeTheConnectionsManager)
{
    Talvo::Fenro::FenroEngineServices services;
    // The AutoPtr owns the returned service and destroys it at the end of the test.
    AutoPtr<Talvo::Fenro::IFenroConnectionService> service(
        services.CreateHDFSFileManager(m_hdfs.Address(), m_settings, m_log));
    // The factory returns the interface, so a cast is needed to reach the file operations. The
    // pointer is borrowed from the AutoPtr and must not be deleted.
    HDFSFileManager* manager = dynamic_cast<HDFSFileManager*>(service.Get());
    // The pointer is used in the next step, so a failed cast has to end the test here.
    ASSERT_NE(nullptr, manager);
    manager->CreateHDFSFile("/made");
    // The file turns up at this endpoint, so the factory handed the given address on to the
    // manager.
    EXPECT_TRUE(m_hdfs.Exists("made"));
}
}
