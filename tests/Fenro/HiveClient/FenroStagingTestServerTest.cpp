// Staging statements: the local-path check against allowed directories and symbolic links, and
// PUT, GET and REMOVE from the test server's one-row replies to the loopback file server, with
// retries, a redirect, malformed and hostile replies, reading the statement, https only on a TLS
// connection, TLS verification and a DEBUG log that keeps no secret.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"

#include "common/ErrorText.h"
#include "common/FileText.h"
#include "common/ResultFileServer.h"
#include "common/TempDirectory.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;

namespace
{
    namespace fs = std::filesystem;

    // Resolves symbolic links in the path, which must exist or fs::canonical throws. Expected
    // paths are compared as plain text with resolved ones, so a temporary folder that is itself
    // reached through a link would otherwise fail the tests.
    std::string Canonical(const std::string& in_path)
    {
        return fs::canonical(in_path).string();
    }

    /// Runs from in_folder until it goes out of scope.
    struct WorkingDirectory
    {
        // The initializer saves the current folder before the body changes it. The current folder
        // belongs to the whole process, so leaving it changed would affect later relative paths,
        // in this test and others.
        explicit WorkingDirectory(const std::string& in_folder) : m_saved(fs::current_path()) { fs::current_path(in_folder); }
        ~WorkingDirectory() { fs::current_path(m_saved); }
        fs::path m_saved;
    };

    // Each case yields one string, either the resolved path or the key of the error thrown, so a
    // single comparison covers acceptance, refusal and a check that could not be made.
    TEST(StagingPathsTest, AllowedDirectoriesAgainstLocalPaths)
    {
        TalvoTest::TempDirectory root;
        const std::string allowed = Canonical(root.Path()) + "/allowed";
        const std::string outside = Canonical(root.Path()) + "/outside";
        fs::create_directories(allowed + "/sub");
        fs::create_directories(outside);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the links and checks below use it.
        std::ofstream(allowed + "/in.txt") << "x";
        std::ofstream(outside + "/out.txt") << "x";
        // By name this link lies inside the allowed folder, but it resolves outside; link-in below
        // is the reverse. Together they show that the target decides, not the spelling.
        fs::create_symlink(outside + "/out.txt", allowed + "/link-out");
        fs::create_symlink(allowed + "/in.txt", outside + "/link-in");
        fs::create_symlink(outside, allowed + "/dir-link");
        // The target is never created, so the link exists but cannot be resolved. That is expected
        // to end as a checking error, not as a new file.
        fs::create_symlink(allowed + "/nothing-here", allowed + "/dangling");
        const std::vector<std::string> allowedList = { allowed };
        // The key is compared letter for letter with the one in the exception, so its unusual
        // capitals have to stay.
        const std::string NOT_ALLOWED = "FenroQuarnVolumeOPerationLocalFilePathNotAllowed";
        const std::string CHECK_ERROR = "FenroAllowedPathsCheckingError";

        struct Case
        {
            const char* m_name;
            std::string m_file;
            std::vector<std::string> m_allowed;
            // Name of a folder below the root to run the case from, or null to keep the current
            // one.
            const char* m_cwd;
            /// The resolved file, or the error key.
            std::string m_outcome;
        };
        // A new file is accepted when its parent exists, so allowed/missing/new.txt is a checking
        // error while allowed/sub/new.txt passes. allowed/dir-link/new.txt begins with the allowed
        // path but resolves to outside/new.txt and is refused. An empty list allows nothing. A
        // list entry that does not exist, such as outside/x, is passed over and the next one still
        // counts.
        const Case cases[] = {
            { "inside, existing", allowed + "/in.txt", allowedList, nullptr, allowed + "/in.txt" },
            { "inside, new", allowed + "/new.txt", allowedList, nullptr, allowed + "/new.txt" },
            { "deeper inside", allowed + "/sub/new.txt", allowedList, nullptr, allowed + "/sub/new.txt" },
            { "the directory itself", allowed, allowedList, nullptr, NOT_ALLOWED },
            { "the directory with a slash", allowed + "/", allowedList, nullptr, NOT_ALLOWED },
            { "a directory inside", allowed + "/sub", allowedList, nullptr, NOT_ALLOWED },
            { "missing parent", allowed + "/missing/new.txt", allowedList, nullptr, CHECK_ERROR },
            { "last component a link out", allowed + "/link-out", allowedList, nullptr, NOT_ALLOWED },
            { "a link outside pointing in", outside + "/link-in", allowedList, nullptr, allowed + "/in.txt" },
            { "a dangling link", allowed + "/dangling", allowedList, nullptr, CHECK_ERROR },
            { "an ancestor that is a link out", allowed + "/dir-link/new.txt", allowedList, nullptr, NOT_ALLOWED },
            { "dot-dot out", allowed + "/../outside/new.txt", allowedList, nullptr, NOT_ALLOWED },
            { "outside", outside + "/new.txt", allowedList, nullptr, NOT_ALLOWED },
            { "empty list", allowed + "/in.txt", {}, nullptr, NOT_ALLOWED },
            { "relative, from inside", "sub/new.txt", allowedList, "allowed", allowed + "/sub/new.txt" },
            { "relative, from outside", "new.txt", allowedList, "outside", NOT_ALLOWED },
            { "after a vanished one", allowed + "/in.txt", { outside + "/x", allowed }, nullptr, allowed + "/in.txt" },
            { "second of two existing", allowed + "/in.txt", { outside, allowed }, nullptr, allowed + "/in.txt" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Declared inside the loop so that the previous folder is restored at the end of each
            // case, before the next one runs and before root is removed.
            std::unique_ptr<WorkingDirectory> cwd;
            if (nullptr != c.m_cwd)
            {
                cwd = std::make_unique<WorkingDirectory>(Canonical(root.Path()) + "/" + c.m_cwd);
            }
            std::string outcome;
            try
            {
                outcome = FenroTCLIServiceClient::ResolveStagingLocalFile(c.m_file, c.m_allowed);
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                outcome = e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
                // A refusal also has to carry the path unresolved as its first parameter: for the
                // case run from the outside folder that is "new.txt", not the absolute path.
                if (NOT_ALLOWED == outcome)
                {
                    // The error names the file as the server sent it.
                    EXPECT_EQ(c.m_file, e.GetMessageParams().at(0).GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
                }
            }
            EXPECT_EQ(c.m_outcome, outcome);
        }
    }

    // The check looks at the first whole word, in either letter case, after white space and
    // comments. Letters, digits and underscores continue a word, so GETS, GET_1 and PUT2 do not
    // count. Block comments nest, and one that is never closed hides everything after it. A true
    // result says only that the statement may be one; ReadStagingStatement reads the rest.
    TEST(StagingPathsTest, OnlyPutGetAndRemoveCanBeStagingStatements)
    {
        const std::pair<const char*, bool> cases[] = {
            { "PUT '/a' INTO '/b'", true },
            { "get 'u' TO 'l'", true },
            { "  Remove 'u'", true },
            { "/* a /* nested */ comment */ GET 'u' TO 'l'", true },
            { "-- a comment\nPUT 'l' INTO 'u'", true },
            { "SELECT 'GET'", false },
            { "GETS", false },
            { "GET_1", false },
            { "PUT2", false },
            { "", false },
            { "/* never closed GET", false },
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.second, CanBeStagingStatement(c.first)) << c.first;
        }
    }

    // Fixture that joins the test server of the base class to a file server and one allowed local
    // folder. Tests change m_settings between statements, and the next statement is expected to
    // follow the new values.
    class StagingTest : public ClientBackendTest
    {
    protected:
        void SetUp() override
        {
            ClientBackendTest::SetUp();
            // The canonical form is needed because files are resolved before they are compared
            // with the allowed folder.
            m_local = Canonical(m_folder.Path());
            m_settings.m_stagingAllowedLocalPaths = { m_local };
            // With the system store off, the file server's own CA is the sole trust anchor, so the
            // outcome of the certificate tests does not depend on the machine.
            m_settings.m_sslSettings.m_useSystemTrustStore = false;
            m_settings.m_sslSettings.m_trustedCerts = m_files.CaFile();
            RESTActionRetrySettings& retry = m_settings.m_stagingRetrySettings;
            // 500 and 404 are left out on purpose: tests below rely on a single failure with
            // either status ending the statement, while 503 is tried again.
            retry.m_retriableHttpCodes = { "408", "429", "502", "503", "504" };
            // The interval is in seconds and the timeout in milliseconds: waits of 1 second
            // against a limit of 60. The case with two 503 replies therefore ends well before the
            // limit.
            retry.m_defaultRetryIntervalSec = 1;
            retry.m_retryTimeoutMs = 60000;
            Start();
        }

        /// "" or the key of the error a staging statement ends with.
        std::string Stage(const std::string& in_statement)
        {
            // Keeps the text up to the first space, so "Key and details" becomes "Key". Without a
            // space find returns npos and substr keeps the whole text; an empty outcome stays
            // empty.
            const std::string outcome = Run(in_statement);
            return outcome.substr(0, outcome.find(' '));
        }

        // Only builds the path; the file need not exist.
        std::string Local(const std::string& in_name) const { return m_local + "/" + in_name; }

        TalvoTest::ResultFileServer m_files;
        TalvoTest::TempDirectory m_folder;
        // Canonical path of m_folder, set in SetUp and used for the allowed list and by Local().
        std::string m_local;
    };

    // One round trip for each way of fetching results. The rounds share file names, so the second
    // also covers overwriting up.bin and down.bin.
    TEST_F(StagingTest, PutGetAndRemoveMoveTheFiles)
    {
        struct Case
        {
            const char* m_name;
            bool m_directResults;
        };
        for (const Case& c : { Case{ "direct results", true }, Case{ "without direct results", false } })
        {
            SCOPED_TRACE(c.m_name);
            // Both switches are changed together, as in the other tests that run with and without
            // direct results.
            m_settings.m_isUseDirectResults = c.m_directResults;
            m_settings.m_enableDirectResults = c.m_directResults;
            // The case name at the end makes the content differ between rounds: 300014 bytes in
            // the first, 300022 in the second. A file left from the first round cannot pass for
            // the result of the second.
            const std::string bytes = std::string(300000, 'p') + c.m_name;
            std::ofstream(Local("up.bin"), std::ios::binary) << bytes;

            // x-size is a JSON number, while a header value is text. The client has to accept it
            // and send "7".
            EXPECT_EQ("", Stage("PUT '" + Local("up.bin") + "' INTO '" + m_files.Url("volume.bin", "sig=1") +
                                "' HEADERS '{\"x-volume\": \"v1\", \"x-size\": 7}'"));
            EXPECT_EQ(bytes, TalvoTest::ReadFileText(m_files.FilesFolder() + "/volume.bin"));
            // Taken right after the PUT, since back() is the newest request and the GET below adds
            // another. The copy keeps the headers for the lambda.
            const TalvoTest::ResultFileRequest put = m_files.Requests().back();
            EXPECT_EQ("PUT", put.m_method);
            const auto has = [&](const char* in_name, const char* in_value) {
                for (const auto& header : put.m_headers)
                {
                    if ((header.first == in_name) && (header.second == in_value))
                    {
                        return true;
                    }
                }
                return false;
            };
            EXPECT_TRUE(has("x-volume", "v1"));
            EXPECT_TRUE(has("x-size", "7"));

            EXPECT_EQ("", Stage("GET '" + m_files.Url("volume.bin", "sig=2") + "' TO '" + Local("down.bin") + "'"));
            EXPECT_EQ(bytes, TalvoTest::ReadFileText(Local("down.bin")));

            EXPECT_EQ("", Stage("REMOVE '" + m_files.Url("volume.bin") + "'"));
            // The file being gone also means that the next round's PUT has to create it anew.
            EXPECT_FALSE(fs::exists(m_files.FilesFolder() + "/volume.bin"));
            EXPECT_EQ("DELETE", m_files.Requests().back().m_method);
        }
        // Only the two files of the test, no temporary file left beside them.
        size_t entries = 0;
        // The folder belongs to this test alone, so any extra entry would come from a transfer.
        // The expected two are up.bin and down.bin.
        for (const auto& entry : fs::directory_iterator(m_local))
        {
            (void)entry;
            ++entries;
        }
        EXPECT_EQ(2u, entries);
    }

    // Without direct results the metadata costs a request of its own, so a plain query should not
    // pay for it. The first word decides: SELECT 'GET' contains a staging word but asks for
    // nothing.
    TEST_F(StagingTest, WithoutDirectResultsOnlyStagingWordsAskForTheMetadata)
    {
        m_settings.m_isUseDirectResults = false;
        m_settings.m_enableDirectResults = false;
        m_files.Put("doc", "the document");
        m_files.Put("gone", "to be removed");
        struct Case
        {
            std::string m_statement;
            size_t m_metadataRequests;
        };
        const Case cases[] = {
            { "SELECT 1", 0 },
            { "  get '" + m_files.Url("doc") + "' TO '" + Local("out") + "'", 1 },
            { "\n REMOVE '" + m_files.Url("gone") + "'", 1 },
            { "SELECT 'GET'", 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            // The server's counter runs on across cases, so each case is judged by the difference.
            const size_t before = ServerCount("GetResultSetMetadata");
            EXPECT_EQ("", Stage(c.m_statement));
            EXPECT_EQ(c.m_metadataRequests, ServerCount("GetResultSetMetadata") - before);
        }
        EXPECT_EQ("the document", TalvoTest::ReadFileText(Local("out")));
        EXPECT_FALSE(fs::exists(m_files.FilesFolder() + "/gone"));
    }

    // A statement with REPLY makes the server answer with the columns given after it: operation,
    // URL, headers as JSON and, except in the three-column form, the local file. Without REPLY the
    // row follows from the statement itself.
    TEST_F(StagingTest, RepliesRetriesRedirectsAndFailures)
    {
        m_files.Put("doc", "the document");
        m_files.Put("moved", "the moved document");
        m_files.Put("gone", "to be removed");
        // Serves twice: as the source of the PUT that gets a 307, and as the file a failed GET
        // must leave alone.
        std::ofstream(Local("kept")) << "old content";
        const std::string url = m_files.Url("doc");
        struct Case
        {
            const char* m_name;
            std::string m_statement;
            std::string m_outcome;
            /// When not empty, what Local("out") then holds.
            std::string m_written;
        };
        // Stops after REPLY so that a case can append the columns it wants the server to send.
        const std::string get = "GET '" + url + "' TO '" + Local("out") + "' REPLY ";
        // The 500 case fails just once (fail=1), so a wrong retry would fetch the document and the
        // case would end without an error. The 503 case fails twice and then succeeds, after waits
        // of 1 second. Letter case is treated differently by operation: 'get' in a reply works as
        // GET, 'put' is reported as unsupported.
        const Case cases[] = {
            { "three columns, REMOVE", "REMOVE '" + m_files.Url("gone") + "' REPLY 'REMOVE' '" + m_files.Url("gone") +
                  "' '{}'", "", "" },
            { "three columns, GET", get + "'GET' '" + url + "' '{}'", "FenroQuarnVolumeOperationNoLocalFile", "" },
            { "lower-case get is a GET", get + "'get' '" + url + "' '{}' '" + Local("out") + "'", "", "the document" },
            { "lower-case put is not a PUT", "PUT '" + Local("out") + "' INTO '" + url + "' REPLY 'put' '" + url +
                  "' '{}' '" + Local("out") + "'", "FenroUnsupportedQuarnVolumeOperation", "" },
            { "headers not JSON", get + "'GET' '" + url + "' 'not json' '" + Local("out") + "'", "JSONParseError", "" },
            { "a header that is an object", get + "'GET' '" + url + "' '{\"a\": {}}' '" + Local("out") + "'",
              "JSONParseError", "" },
            { "outside the allowed directory", "GET '" + url + "' TO '/tmp/staging-not-allowed'",
              "FenroQuarnVolumeOPerationLocalFilePathNotAllowed", "" },
            { "503 twice with Retry-After", "GET '" + m_files.Url("doc", "fail=2&retry_after=1") + "' TO '" +
                  Local("out") + "'", "", "the document" },
            { "a 307 is followed", "GET '" + m_files.Url("doc", "redirect=moved") + "' TO '" + Local("out") + "'", "",
              "the moved document" },
            { "a lower-case Location is followed", "GET '" + m_files.Url("doc", "redirect=moved&redirect_header=location") +
                  "' TO '" + Local("out") + "'", "", "the moved document" },
            { "a relative Location is followed", "GET '" + m_files.Url("doc", "redirect_to=/files/moved") + "' TO '" +
                  Local("out") + "'", "", "the moved document" },
            { "a GET's 307 without a Location", "GET '" + m_files.Url("doc", "redirect=moved&redirect_header=X-Elsewhere") +
                  "' TO '" + Local("out") + "'", "FenroRESTErr", "" },
            { "a PUT's 307 without a Location", "PUT '" + Local("kept") + "' INTO '" +
                  m_files.Url("put-target", "redirect=moved&redirect_header=X-Elsewhere") + "'", "FenroRESTErr", "" },
            { "from https down to http", "GET '" + m_files.Url("doc", "redirect_to=" + m_files.Url("moved", "", "http")) +
                  "' TO '" + Local("out") + "'", "FenroRESTErr", "" },
            { "a 500 is not retried", "GET '" + m_files.Url("doc", "fail=1&fail_status=500") + "' TO '" +
                  Local("out") + "'", "FenroRESTErr", "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Without this, a document from an earlier case could satisfy the content check or
            // break the check that a failure leaves no file. Removing a file that does not exist
            // is no error.
            fs::remove(Local("out"));
            EXPECT_EQ(c.m_outcome, Stage(c.m_statement));
            // Empty for cases that write nothing here, such as the REMOVE, and for the failing
            // ones, which are checked below.
            if (!c.m_written.empty())
            {
                EXPECT_EQ(c.m_written, TalvoTest::ReadFileText(Local("out")));
            }
            if (!c.m_outcome.empty())
            {
                EXPECT_FALSE(fs::exists(Local("out")));
            }
        }
        // The 307 without a Location must not have stored the uploaded content either.
        EXPECT_FALSE(fs::exists(m_files.FilesFolder() + "/put-target"));

        // A failed GET leaves the file it would have replaced as it was, and no partial file.
        EXPECT_EQ("FenroRESTErr", Stage("GET '" + m_files.Url("missing") + "' TO '" + Local("kept") + "'"));
        EXPECT_EQ("old content", TalvoTest::ReadFileText(Local("kept")));
        // A GET to a link inside the allowed directory replaces the file it resolves to; the link
        // stays.
        fs::create_symlink(Local("kept"), Local("link"));
        EXPECT_EQ("", Stage("GET '" + url + "' TO '" + Local("link") + "'"));
        EXPECT_EQ("the document", TalvoTest::ReadFileText(Local("kept")));
        EXPECT_TRUE(fs::is_symlink(Local("link")));
    }

    // The server's reply says how, the statement says what: a staging reply to another statement
    // is only rows, and one that names another operation or local file than the statement moves
    // nothing.
    TEST_F(StagingTest, OnlyTheStatementChoosesWhatMovesAndWhere)
    {
        // Stays on the server through the whole test; the loop checks that no reply gets it
        // deleted or changed.
        m_files.Put("doc", "the server's document");
        const std::string url = m_files.Url("doc");
        const std::string secret = "the user's private key";
        struct Case
        {
            const char* m_name;
            std::string m_statement;
            std::string m_outcome;
        };
        const std::string mismatch = "FenroQuarnVolumeOperationStatementMismatch";
        // The first two statements start with STAGING, which is no staging word, so their rows are
        // plain data and they end without error. The others start with GET, PUT or REMOVE, and
        // their reply differs in the operation, the local file or both, which is a mismatch error.
        const Case cases[] = {
            { "a staging reply to a query", "STAGING 'GET' '" + url + "' '{}' '" + Local("target") + "'", "" },
            { "a staging reply to a query, upload", "STAGING 'PUT' '" + m_files.Url("stolen") + "' '{}' '" +
                  Local("private") + "'", "" },
            { "a GET naming another local file", "GET '" + url + "' TO '" + Local("out") + "' REPLY 'GET' '" + url +
                  "' '{}' '" + Local("target") + "'", mismatch },
            { "an upload in reply to a GET", "GET '" + url + "' TO '" + Local("private") + "' REPLY 'PUT' '" +
                  m_files.Url("stolen") + "' '{}' '" + Local("private") + "'", mismatch },
            { "a PUT of another local file", "PUT '" + Local("out") + "' INTO '" + m_files.Url("stolen") +
                  "' REPLY 'PUT' '" + m_files.Url("stolen") + "' '{}' '" + Local("private") + "'", mismatch },
            { "a download in reply to a REMOVE", "REMOVE '" + url + "' REPLY 'GET' '" + url + "' '{}' '" +
                  Local("target") + "'", mismatch },
            { "a REMOVE in reply to a GET", "GET '" + url + "' TO '" + Local("out") + "' REPLY 'REMOVE' '" + url +
                  "' '{}'", mismatch },
        };
        // The check has to hold for either way of receiving the row, so all cases run twice.
        for (const bool isDirect : { true, false })
        {
            m_settings.m_isUseDirectResults = isDirect;
            m_settings.m_enableDirectResults = isDirect;
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.m_name) + (isDirect ? ", direct results" : ""));
                // Both files are written afresh in each pass, so damage from one case cannot hide
                // in or spread to the next.
                std::ofstream(Local("target")) << "the user's file";
                std::ofstream(Local("private")) << secret;
                const size_t requests = m_files.Requests().size();
                EXPECT_EQ(c.m_outcome, Stage(c.m_statement));
                EXPECT_EQ("the user's file", TalvoTest::ReadFileText(Local("target")));
                EXPECT_FALSE(fs::exists(Local("out")));
                EXPECT_FALSE(fs::exists(m_files.FilesFolder() + "/stolen"));
                // An unchanged count shows that the refusal comes before the file server gets a
                // request, not after a transfer that is then undone.
                EXPECT_EQ(requests, m_files.Requests().size());
                EXPECT_EQ("the server's document", TalvoTest::ReadFileText(m_files.FilesFolder() + "/doc"));
            }
        }
        // What the statement names still moves.
        EXPECT_EQ("", Stage("GET '" + url + "' TO '" + Local("out") + "'"));
        EXPECT_EQ("the server's document", TalvoTest::ReadFileText(Local("out")));
    }

    // What the warning about such a reply says is what the application gets: the statement's
    // first word decides whether it returns rows, before anything runs.
    TEST_F(StagingTest, AStagingReplyToAnotherStatementIsLoggedAsWhatTheApplicationGets)
    {
        // The first word is STAGING, so the PUT row in the reply must move nothing. The local file
        // named in it does exist, so a missing source cannot be the reason that nothing is
        // uploaded.
        const std::string statement = "STAGING 'PUT' '" + m_files.Url("stolen") + "' '{}' '" + Local("private") + "'";
        std::ofstream(Local("private")) << "the user's private key";
        struct Case
        {
            const char* m_name;
            // Used as m_nonRowcountQueryPrefixes: first words of statements that return rows.
            std::vector<std::string> m_rowPrefixes;
            // End of the expected warning, after the words that no file is moved.
            const char* m_said;
        };
        const Case cases[] = {
            { "a statement that is no query", {},
              "its rows are dropped: a statement that is no query reports a row count." },
            { "a prefix listed as returning rows", { "STAGING" }, "its rows are returned." },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_nonRowcountQueryPrefixes = c.m_rowPrefixes;
            // Ties the wording to the function that decides: with an empty list STAGING reports a
            // row count, with STAGING listed it returns rows. If this did not hold, the expected
            // texts below would be wrong, so the test stops here.
            ASSERT_EQ(c.m_rowPrefixes.empty(),
                      FenroHiveResultSetUtilities::HasRowCountResult(statement, m_settings));
            m_log.SetLogLevel(Talvo::Support::LOG_WARNING);
            // Drops the earlier records, so the text found below has to come from this case's
            // statement.
            m_log.ClearRecords();
            EXPECT_EQ("", Stage(statement));
            EXPECT_NE(std::string::npos, m_log.GetText().find(std::string("no file is moved, and ") + c.m_said))
                << m_log.GetText();
            EXPECT_FALSE(fs::exists(m_files.FilesFolder() + "/stolen"));
        }
    }

    // The local path is the first literal of a PUT and the second of a GET; a REMOVE has none. The
    // verb comes back in upper case, and the path with its escapes resolved.
    TEST(StagingPathsTest, ReadingTheStagingStatement)
    {
        struct Case
        {
            const char* m_statement;
            const char* m_verb; // "" when the text is no staging command
            const char* m_local;
        };
        const Case cases[] = {
            { "PUT '/a/b.csv' INTO '/Volumes/v/b.csv' OVERWRITE", "PUT", "/a/b.csv" },
            { "get '/Volumes/v/b' to '/tmp/b'", "GET", "/tmp/b" },
            { "REMOVE '/Volumes/v/b'", "REMOVE", "" },
            { "/* a */ GET '/v' -- b\n TO '/l'", "GET", "/l" },
            { "GET \"/v\" TO \"/tmp/it\\'s\"", "GET", "/tmp/it's" },
            { "GET '/v' TO '/tmp/a\\\\b'", "GET", "/tmp/a\\b" },
            { "GET '/v' TO R'/tmp/a\\b'", "GET", "/tmp/a\\b" },
            { "GET '/v' TO '/tmp/a\\tb'", "GET", "/tmp/a\tb" },
            { "GET '/v' TO '/tmp/\\u0041'", "", "" },
            { "GET '/v' INTO '/tmp/b'", "", "" },
            { "PUT '/a' TO '/v'", "", "" },
            { "GET '/v' TO /tmp/b", "", "" },
            { "GET '/v' TO '/tmp/b", "", "" },
            { "REMOVE", "", "" },
            { "SELECT 'GET'", "", "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            // A value that no case expects, so an output left untouched on success is noticed. For
            // REMOVE the local path must be set to empty and not merely skipped.
            std::string verb = "unset";
            std::string local = "unset";
            const bool isRead = ReadStagingStatement(c.m_statement, verb, local);
            // The outputs are compared only after a successful read; what they hold after a failed
            // one is not fixed by this test.
            EXPECT_EQ(std::string(c.m_verb).empty(), !isRead);
            if (isRead)
            {
                EXPECT_EQ(c.m_verb, verb);
                EXPECT_EQ(c.m_local, local);
            }
        }
    }

    TEST_F(StagingTest, OnATlsConnectionOnlyHttpsUrlsAreUsed)
    {
        m_files.Put("doc", "the document");
        std::ofstream(Local("up")) << "the upload";
        // The test server speaks plain Thrift: the pooled connection is made first, then the
        // settings say TLS, as the transfers read them.
        ASSERT_EQ("", Stage("SELECT 1"));
        m_settings.m_sslSettings.m_isSslEnabled = true;
        struct Case
        {
            const char* m_name;
            bool m_isAllowed;
            const char* m_listener;
            std::string m_outcome;
        };
        // Expected for GET, PUT and REMOVE alike, when the URL is http and the setting does not
        // allow it.
        const std::string refused = "FenroQuarnVolumeOperationHttpsRequired";
        const Case cases[] = {
            { "https", false, "https", "" },
            { "http", false, "http", refused },
            { "http, allowed", true, "http", "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_allowHttpFileTransfer = c.m_isAllowed;
            // Three statements run per case, so an accepted case adds three requests and a refused
            // one none. With none sent, the bearer token of the PUT has not left the client
            // either.
            const size_t requests = m_files.Requests().size();
            fs::remove(Local("out"));
            EXPECT_EQ(c.m_outcome, Stage("GET '" + m_files.Url("doc", "", c.m_listener) + "' TO '" + Local("out") + "'"));
            EXPECT_EQ(c.m_outcome, Stage("PUT '" + Local("up") + "' INTO '" + m_files.Url("up", "", c.m_listener) +
                                         "' HEADERS '{\"Authorization\": \"Bearer T\"}'"));
            EXPECT_EQ(c.m_outcome, Stage("REMOVE '" + m_files.Url("up", "", c.m_listener) + "'"));
            EXPECT_EQ(c.m_outcome.empty() ? 3u : 0u, m_files.Requests().size() - requests);
            // The file was removed before the statements ran, so its presence now means that this
            // case's GET wrote it.
            EXPECT_EQ(c.m_outcome.empty(), fs::exists(Local("out")));
        }
    }

    // Both headers must reach the first URL. They may go on to the redirect's target only if
    // scheme, host and port stay the same, since another origin is not the one they were given
    // for.
    TEST_F(StagingTest, RedirectsCarryTheHeadersOnlyToTheSameOrigin)
    {
        m_files.Put("moved", "the moved document");
        struct Case
        {
            const char* m_name;
            std::string m_url;
            bool m_isKept;
        };
        const Case cases[] = {
            { "same origin", m_files.Url("doc", "redirect=moved"), true },
            { "another port", m_files.Url("doc", "redirect_to=" + m_files.Url("moved"), "http"), false },
            { "another host", m_files.Url("doc", "redirect_to=" + m_files.Url("moved", "", "http", "127.0.0.1"), "http"),
              false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            EXPECT_EQ("", Stage("GET '" + c.m_url + "' TO '" + Local("out") +
                                "' HEADERS '{\"x-amz-security-token\": \"T1\", \"Authorization\": \"Bearer T2\"}'"));
            EXPECT_EQ("the moved document", TalvoTest::ReadFileText(Local("out")));
            const std::vector<TalvoTest::ResultFileRequest> requests = m_files.Requests();
            // Needed before the loop: size() is unsigned, so with fewer than two requests size() -
            // 2 would wrap around to a huge index.
            ASSERT_GE(requests.size(), 2u);
            // The list holds the requests of all cases so far. The last two are this case's first
            // request and the one that followed the redirect.
            for (size_t i = requests.size() - 2; i < requests.size(); ++i)
            {
                size_t carried = 0;
                for (const auto& header : requests[i].m_headers)
                {
                    // Each comparison adds 0 or 1, so a request carrying both headers with their
                    // values counts 2.
                    carried += (("x-amz-security-token" == header.first) && ("T1" == header.second)) ||
                               (("Authorization" == header.first) && ("Bearer T2" == header.second));
                }
                // With 6 requests in the list, i = 4 is the original request and always expects 2.
                // i = 5 is the redirected one and expects 2 or 0, depending on m_isKept. A single
                // header passed on would give 1 and fail.
                EXPECT_EQ(((i + 2 == requests.size()) || c.m_isKept) ? 2u : 0u, carried) << "request " << i;
            }
        }
    }

    TEST_F(StagingTest, TransfersVerifyThePeerWhateverTheSslSwitch)
    {
        m_files.Put("doc", "the document");
        // The premise of the test: the switch for the server connection is off, yet the https
        // transfers below must still check the certificate.
        ASSERT_FALSE(m_settings.m_sslSettings.m_isSslEnabled);
        struct Case
        {
            const char* m_listener;
            std::string m_outcome;
        };
        const Case cases[] = {
            { "https", "" },
            { "selfsigned", "DSSslErrorMessage" },
            { "wrongname", "DSSLError" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_listener);
            EXPECT_EQ(c.m_outcome, Stage("GET '" + m_files.Url("doc", "", c.m_listener) + "' TO '" + Local("out") + "'"));
        }
        // The same https URL succeeded in the loop, so a failure now shows that the CA setting is
        // read again for a new transfer.
        m_settings.m_sslSettings.m_trustedCerts = "/nonexistent/ca.pem";
        EXPECT_EQ("DSCaCertsFileLoadError", Stage("GET '" + m_files.Url("doc") + "' TO '" + Local("out") + "'"));
    }

    TEST_F(StagingTest, DebugLogOfATransferHoldsNoSecret)
    {
        // The document is itself a secret, so logging the received body would be caught as well.
        m_files.Put("doc", "BODY-SECRET-4");
        m_log.SetLogLevel(Talvo::Support::LOG_DEBUG);
        // fail=1 with status 404, which is not retried, makes the first GET fail and the second
        // succeed on the same URL. The log then holds both an error path and a complete transfer.
        const std::string url =
            m_files.Url("doc", "X-Amz-Signature=QUERY-SECRET-1&set_cookie=COOKIE-SECRET-5&fail=1&fail_status=404");
        EXPECT_EQ("FenroRESTErr", Stage("GET '" + url + "' TO '" + Local("out") + "' HEADERS '{\"Authorization\": "
                                        "\"Bearer AUTH-SECRET-2\", \"x-amz-security-token\": \"HEADER-SECRET-3\"}'"));
        // Spells the header name in lower case this time, so hiding the value must not depend on
        // the letter case of the name.
        EXPECT_EQ("", Stage("GET '" + url + "' TO '" + Local("out") + "' HEADERS '{\"authorization\": "
                            "\"Bearer AUTH-SECRET-2\", \"x-amz-security-token\": \"HEADER-SECRET-3\"}'"));
        // Proves that the body really arrived; otherwise its absence from the log would mean
        // nothing.
        ASSERT_EQ("BODY-SECRET-4", TalvoTest::ReadFileText(Local("out")));
        // The test server takes the URL and headers from the statement, which the request log
        // shows; a real server sends them only in its reply. Everything else is searched.
        std::string text;
        for (const std::string& record : m_log.GetRecords())
        {
            if (std::string::npos == record.find("TExecuteStatementReq"))
            {
                text += record + "\n";
            }
        }
        // This and the next check make sure that the failure and the sent headers were logged at
        // all. An empty log would pass the search for secrets without testing anything.
        EXPECT_NE(std::string::npos, text.find("Failed to get response from url"));
        EXPECT_NE(std::string::npos, text.find("CURLINFO_HEADER_OUT"));
        // One marker for each place a secret can travel: URL query, two request headers, body and
        // cookie. Distinct texts let a failure tell which one leaked.
        for (const char* secret : { "QUERY-SECRET-1", "AUTH-SECRET-2", "HEADER-SECRET-3", "BODY-SECRET-4",
                                    "COOKIE-SECRET-5" })
        {
            EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
        }
    }
}
