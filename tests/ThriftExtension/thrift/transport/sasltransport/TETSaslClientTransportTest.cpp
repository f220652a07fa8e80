// The driver's SASL transport: callback lists and answers, the password block, the process-wide
// start of the library with its plug-in folder, and a refused sign-in against the test server.
// The library's start is process-wide: ctest runs each case in a process of its own, and the
// cases that need a fresh library skip themselves when run after another in one process.

#include "ThriftExtension/thrift/transport/sasltransport/TETSaslClientTransport.h"

#include "DriverSupport/DSTestSupport.h"
#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSocket.h"
#include "common/RecordingLogger.h"
#include "common/SaslPluginFolderLock.h"
#include "common/TempDirectory.h"
#include "common/TestServerProcess.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <algorithm>
#include <sys/stat.h>

using namespace Talvo::ThriftExtension;
using apache::thrift::transport::TMemoryBuffer;
namespace hs2 = apache::hive::service::cli::thrift;

namespace
{
const char* const USER = "tester";
const char* const PASSWORD = "s3cret";

// Says whether a transport has already been built in this process, and with it whether the library
// may have been started. MakeTransport sets it too, so a case that needs a fresh start skips
// itself even when the case before it did not use the macro below.
bool g_isLibraryTouched = false;

/// A callback's procedure with its own signature (the list stores every one as int (*)()).
template <typename F>
F Procedure(int (*in_procedure)())
{
    // The detour over void (*)() keeps the compiler from warning about a cast between unrelated
    // function types. F must match the signature the entry's id calls for, as nothing checks it at
    // run time.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(in_procedure));
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and from
// a helper it would leave the test running. It expands to two statements, the last without its
// semicolon, so it belongs at the top of a test body and not under an if without braces.
#define SKIP_UNLESS_FRESH_PROCESS()                                                                                    \
    if (g_isLibraryTouched)                                                                                            \
    {                                                                                                                  \
        GTEST_SKIP() << "needs a process of its own; ctest runs each case alone";                                     \
    }                                                                                                                  \
    g_isLibraryTouched = true

// Looks for the text anywhere inside a record, so whatever the logger puts around the message does
// not matter.
bool Logged(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    const auto& records = in_log.GetRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& r) { return std::string::npos != r.find(in_text); });
}

// Builds a transport without opening it. The default inner transport is an empty memory buffer,
// enough for cases that look at the callbacks alone. Settings and logger come in by reference and
// have to outlive the result: CallbackAnswers changes the settings afterwards and expects the
// option callback to see it.
std::unique_ptr<TETSaslClientTransport> MakeTransport(const TESettings& in_settings,
                                                      Talvo::Support::ILogger& in_logger,
                                                      std::shared_ptr<apache::thrift::transport::TTransport> in_inner =
                                                          std::make_shared<TMemoryBuffer>())
{
    // Set before the constructor runs, so that a constructor that throws also marks the process as
    // used.
    g_isLibraryTouched = true;
    return std::unique_ptr<TETSaslClientTransport>(
        new TETSaslClientTransport(in_inner, in_settings, "Server.Example", in_logger));
}

// The end marker is part of the result, so comparing with an expected list also checks that the
// list is terminated and in which order its entries stand.
std::vector<unsigned long> Ids(const TETSaslClientTransport& in_transport)
{
    std::vector<unsigned long> ids;
    for (const sasl_callback_t* c = in_transport.GetCallbacks();; ++c)
    {
        ids.push_back(c->id);
        if (SASL_CB_LIST_END == c->id)
        {
            return ids;
        }
    }
}

// Gives null when the list has no such entry. The callers use the result unchecked, so they ask
// for ids that their mechanism and settings are known to offer, as pinned by CallbackLists.
const sasl_callback_t* Find(const TETSaslClientTransport& in_transport, unsigned long in_id)
{
    for (const sasl_callback_t* c = in_transport.GetCallbacks(); SASL_CB_LIST_END != c->id; ++c)
    {
        if (in_id == c->id)
        {
            return c;
        }
    }
    return nullptr;
}

// An empty realm or service name drops its callback from the Kerberos list, so the library is not
// offered a question that has no answer. The PLAIN case sets a realm as well, to show that it adds
// no SASL_CB_GETREALM there.
TEST(TETSaslClientTransportTest, CallbackLists)
{
    struct Case
    {
        const char* m_name;
        TESaslAuthMech m_mechanism;
        const char* m_service;
        const char* m_realm;
        std::vector<unsigned long> m_ids;
    };
    const Case cases[] = {
        { "Kerberos with realm and service", TE_SASL_KERBEROS, "spark", "EXAMPLE.COM",
          { SASL_CB_LOG, SASL_CB_AUTHNAME, SASL_CB_GETREALM, SASL_CB_GETOPT, SASL_CB_LIST_END } },
        { "Kerberos without realm and service", TE_SASL_KERBEROS, "", "",
          { SASL_CB_LOG, SASL_CB_GETOPT, SASL_CB_LIST_END } },
        { "PLAIN", TE_SASL_PLAIN, "spark", "R", { SASL_CB_LOG, SASL_CB_AUTHNAME, SASL_CB_PASS, SASL_CB_LIST_END } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        settings.m_saslAuthMech = c.m_mechanism;
        settings.m_krbServiceName = c.m_service;
        settings.m_krbRealm = c.m_realm;
        std::unique_ptr<TETSaslClientTransport> transport = MakeTransport(settings, log);
        EXPECT_EQ(c.m_ids, Ids(*transport));
    }
}

TEST(TETSaslClientTransportTest, MechanismOutsideTheTableIsRefused)
{
    SKIP_UNLESS_FRESH_PROCESS();
    // The value -1 covers a code below the table's range. It has to be refused like the unknown
    // one and appear in the message as "code -1", hence the cast to a signed int in the expected
    // text.
    for (const TESaslAuthMech mechanism : { TE_SASL_UNKNOWN, static_cast<TESaslAuthMech>(-1) })
    {
        TalvoTest::RecordingLogger log;
        TESettings settings;
        settings.m_saslAuthMech = mechanism;
        EXPECT_EQ(std::string("HY000|200|TESaslError|unsupported SASL mechanism code ") +
                      std::to_string(static_cast<int>(mechanism)),
                  DSTest::ErrorOf([&] { MakeTransport(settings, log); }));
        // Refused before the library is started.
        EXPECT_FALSE(Logged(log, "Initializing the SASL layer."));
    }
}

// Calls the callbacks directly, as the library would, with the context pointer stored beside each
// procedure. Arguments the library would not normally send are included, to pin which error code
// comes back for them.
TEST(TETSaslClientTransportTest, CallbackAnswers)
{
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_TRACE);
    TESettings settings;
    settings.m_saslAuthMech = TE_SASL_KERBEROS;
    settings.m_krbServiceName = "spark";
    settings.m_krbRealm = "EXAMPLE.COM";
    settings.m_krbADUserNameCase = TE_UNCHANGED;
    settings.m_canonicalizePrincipalFqdn = false;
    std::unique_ptr<TETSaslClientTransport> transport = MakeTransport(settings, log);

    const sasl_callback_t* logEntry = Find(*transport, SASL_CB_LOG);
    auto logProc = Procedure<int (*)(void*, int, const char*)>(logEntry->proc);
    // Without a context there is no logger to write to, and the callback still reports success. A
    // null message with a valid context is a bad parameter instead.
    EXPECT_EQ(SASL_OK, logProc(nullptr, SASL_LOG_ERR, "ignored"));
    EXPECT_EQ(SASL_BADPARAM, logProc(logEntry->context, SASL_LOG_ERR, nullptr));
    // The library's text must not be used as a format string: %s and %n have to reach the log as
    // they stand, since formatting them would read or write through arguments that do not exist.
    EXPECT_EQ(SASL_OK, logProc(logEntry->context, SASL_LOG_NOTE, "literal %s %n text"));
    EXPECT_TRUE(Logged(log, "literal %s %n text"));

    const sasl_callback_t* option = Find(*transport, SASL_CB_GETOPT);
    auto optionProc = Procedure<int (*)(void*, const char*, const char*, const char**, unsigned*)>(option->proc);
    struct OptionCase
    {
        const char* m_plugin;
        const char* m_option;
        TEUserNameCase m_case;
        int m_result;
        const char* m_value;
    };
    // Plug-in and option names match whatever their case, as the "gssapi" row shows. For GSSAPI,
    // an option without a value of its own gives SASL_OK and a null value, while another plug-in
    // name, or none, gives SASL_BADPARAM.
    const OptionCase optionCases[] = {
        { "GSSAPI", "ADUserNameCase", TE_UNCHANGED, SASL_OK, nullptr },
        { "gssapi", "aduserNameCase", TE_UPPER_CASE, SASL_OK, "Upper" },
        { "GSSAPI", "ADUserNameCase", TE_LOWER_CASE, SASL_OK, "Lower" },
        { "GSSAPI", "ServicePrincipalCanonicalization", TE_UNCHANGED, SASL_OK, "0" },
        { "GSSAPI", "other", TE_UNCHANGED, SASL_OK, nullptr },
        { "PLAIN", "ADUserNameCase", TE_UPPER_CASE, SASL_BADPARAM, nullptr },
        { nullptr, "ADUserNameCase", TE_UPPER_CASE, SASL_BADPARAM, nullptr },
    };
    for (const OptionCase& c : optionCases)
    {
        SCOPED_TRACE(std::string(c.m_plugin ? c.m_plugin : "(none)") + "/" + c.m_option);
        // Changes the settings under the living transport, so that one transport serves the whole
        // table.
        settings.m_krbADUserNameCase = c.m_case;
        // Starting values that no answer uses: a callback that returned SASL_OK without setting
        // its outputs would leave "stale" or 99 behind and fail the comparison. After
        // SASL_BADPARAM the outputs are not looked at.
        const char* value = "stale";
        unsigned length = 99;
        EXPECT_EQ(c.m_result, optionProc(option->context, c.m_plugin, c.m_option, &value, &length));
        if (SASL_OK == c.m_result)
        {
            // Building the string from the returned length checks that length too: "Upper" matches
            // only when it is 5.
            EXPECT_EQ(c.m_value ? std::string(c.m_value) : std::string("(none)"),
                      value ? std::string(value, length) : std::string("(none)"));
        }
    }

    const sasl_callback_t* realm = Find(*transport, SASL_CB_GETREALM);
    auto realmProc = Procedure<int (*)(void*, int, const char**, const char**)>(realm->proc);
    const char* result = nullptr;
    // A wrong id gives SASL_FAIL here, but SASL_BADPARAM from the name callback below.
    EXPECT_EQ(SASL_FAIL, realmProc(realm->context, SASL_CB_USER, nullptr, &result));
    EXPECT_EQ(SASL_OK, realmProc(realm->context, SASL_CB_GETREALM, nullptr, &result));
    EXPECT_STREQ("EXAMPLE.COM", result);

    const sasl_callback_t* name = Find(*transport, SASL_CB_AUTHNAME);
    auto nameProc = Procedure<int (*)(void*, int, const char**, unsigned*)>(name->proc);
    unsigned length = 0;
    EXPECT_EQ(SASL_BADPARAM, nameProc(name->context, SASL_CB_USER, &result, &length));
    EXPECT_EQ(SASL_BADPARAM, nameProc(name->context, SASL_CB_AUTHNAME, nullptr, &length));
    // With Kerberos the name given out is the service name from the settings, not a user name.
    EXPECT_EQ(SASL_OK, nameProc(name->context, SASL_CB_AUTHNAME, &result, &length));
    EXPECT_EQ("spark", std::string(result, length));
}

// Covers the empty password and one with a character outside ASCII. The length counts bytes and
// not characters: stored as UTF-8, "pässword" has 8 characters and a len of 9.
TEST(TETSaslClientTransportTest, PasswordBlock)
{
    for (const char* password : { "", "pässword" })
    {
        SCOPED_TRACE(password);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        settings.m_saslAuthMech = TE_SASL_PLAIN;
        settings.m_userName = USER;
        settings.m_password = password;
        std::unique_ptr<TETSaslClientTransport> transport = MakeTransport(settings, log);
        const sasl_callback_t* entry = Find(*transport, SASL_CB_PASS);
        auto proc = Procedure<int (*)(sasl_conn_t*, void*, int, sasl_secret_t**)>(entry->proc);
        sasl_secret_t* secret = nullptr;
        EXPECT_EQ(SASL_FAIL, proc(nullptr, entry->context, SASL_CB_USER, &secret));
        // Has to stop the test on failure, since the lines below read through secret. The same
        // goes for the length check, which keeps memcmp within the password's bytes.
        ASSERT_EQ(SASL_OK, proc(nullptr, entry->context, SASL_CB_PASS, &secret));
        ASSERT_EQ(std::strlen(password), secret->len);
        EXPECT_EQ(0, std::memcmp(password, secret->data, secret->len));
        // The block holds one byte more than len says, a closing zero, so that code treating the
        // data as a C string also stops in time.
        EXPECT_EQ(0, secret->data[secret->len]);
    }
}

TEST(TETSaslClientTransportTest, SecondConnectionDoesNotStartTheLibraryAgain)
{
    SKIP_UNLESS_FRESH_PROCESS();
    TESettings settings;
    settings.m_saslAuthMech = TE_SASL_PLAIN;
    TalvoTest::RecordingLogger first;
    // The transport is a temporary and is gone at the end of this statement. The library's start
    // must outlast it, or the second transport would have to start the library again.
    MakeTransport(settings, first);
    EXPECT_TRUE(Logged(first, "Sasl inited"));
    TalvoTest::RecordingLogger second;
    MakeTransport(settings, second);
    EXPECT_TRUE(Logged(second, "The SASL layer had already been initialized by a previous connection attempt."));
    EXPECT_FALSE(Logged(second, "Sasl inited"));
    EXPECT_TRUE(Logged(second, "Using SSPI: false"));
}

/// One sign-in with PLAIN against the test server; "no error" or the error.
std::string SignIn(const char* in_password, Talvo::Support::ILogger& in_log)
{
    // Every call starts a server of its own, which knows the one user and password above. The
    // server is declared first and so outlives the socket and the transport.
    TalvoTest::TestServerProcess server({ "--user", USER, "--password", PASSWORD });
    TESettings settings;
    settings.m_saslAuthMech = TE_SASL_PLAIN;
    settings.m_userName = USER;
    settings.m_password = in_password;
    auto socket = std::make_shared<TETSocket>("127.0.0.1", server.Port(), settings);
    // Thirty seconds, so that a server that stops answering fails the test instead of hanging it.
    socket->setRecvTimeout(30000);
    try
    {
        return DSTest::ErrorOf([&] {
            std::unique_ptr<TETSaslClientTransport> transport = MakeTransport(settings, in_log, socket);
            transport->open();
            // The protocol wants a shared_ptr, but the unique_ptr above owns the transport; the
            // empty deleter keeps it from being freed twice. The client is declared after the
            // transport and so is destroyed before it.
            hs2::TCLIServiceClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(
                std::shared_ptr<apache::thrift::transport::TTransport>(transport.get(), [](void*) {})));
            hs2::TOpenSessionResp session;
            client.OpenSession(session, hs2::TOpenSessionReq());
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode);
            transport->close();
        });
    }
    catch (const apache::thrift::transport::TTransportException& e)
    {
        // A transport exception that gets past ErrorOf becomes text as well, so that callers can
        // compare the outcome as one string, whatever kind of error it was.
        return std::string("transport: ") + e.what();
    }
}

TEST(TETSaslClientTransportTest, PlainAgainstTheTestServerFromTheSystemPluginFolder)
{
    SKIP_UNLESS_FRESH_PROCESS();
    TalvoTest::SaslPluginFolderLock folderLock;
    ::unsetenv("SaslPlugDir");
    // Comes before the first transport, because the folder is settled when the library starts and
    // later connections in the process share that start.
    TETSaslClientTransport::UseCustomPlugins(true);
    TalvoTest::RecordingLogger log;
    EXPECT_EQ("no error", SignIn(PASSWORD, log));
    EXPECT_EQ("", TETSaslClientTransport::GetSaslPluginsDir());
    // The second sign-in runs on the library already started by the first. A wrong password has to
    // surface as the driver's authentication error with SQLSTATE 28000, not as a bare transport
    // exception.
    EXPECT_EQ("28000|200|TEAuthError", SignIn("wrong", log));
}

TEST(TETSaslClientTransportTest, PluginFolderFromSaslPlugDir)
{
    SKIP_UNLESS_FRESH_PROCESS();
    // An empty folder offers no mechanism: PLAIN is then missing, which shows the folder is used.
    TalvoTest::TempDirectory empty;
    ::setenv("SaslPlugDir", empty.Path().c_str(), 1);
    TETSaslClientTransport::UseCustomPlugins(true);
    TalvoTest::RecordingLogger log;
    // The result is kept and the variable removed before the checks, so that a failing check does
    // not leave it set.
    const std::string error = SignIn(PASSWORD, log);
    ::unsetenv("SaslPlugDir");
    EXPECT_EQ(empty.Path(), TETSaslClientTransport::GetSaslPluginsDir());
    EXPECT_NE("no error", error);
    EXPECT_TRUE(Logged(log, "sasl plugins dirs: " + empty.Path()));
}

TEST(TETSaslClientTransportTest, PluginFolderBesideTheDriver)
{
    SKIP_UNLESS_FRESH_PROCESS();
    TalvoTest::SaslPluginFolderLock folderLock;
    ::unsetenv("SaslPlugDir");
    // "sasl2" is appended without a slash, so the directory path has to bring its own at the end.
    const std::string beside =
        DSTest::Narrow(Talvo::DriverSupport::DSDirectoryUtils::GetDirectoryPath()) + "sasl2";
    ::rmdir(beside.c_str());
    struct stat status;
    // The rmdir above clears an empty folder left by an earlier run, and fails on one that has
    // contents. In that case the test stops here, before it would use or remove someone's real
    // plug-in folder.
    ASSERT_NE(0, ::stat(beside.c_str(), &status)) << beside << " exists already";
    ASSERT_EQ(0, ::mkdir(beside.c_str(), 0700));
    TETSaslClientTransport::UseCustomPlugins(true);
    TalvoTest::RecordingLogger log;
    // The new folder is empty, so PLAIN is missing and the sign-in fails, which shows that this
    // folder was searched. It is removed before the checks are made.
    const std::string error = SignIn(PASSWORD, log);
    ::rmdir(beside.c_str());
    EXPECT_EQ(beside, TETSaslClientTransport::GetSaslPluginsDir());
    EXPECT_NE("no error", error);
}
}
