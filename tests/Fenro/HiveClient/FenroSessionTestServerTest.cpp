// Opening and setting up the session: protocol negotiation, the switches that follow from the
// server's version, server information, catalogs and the schema statement.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;
using Talvo::Support::talvo_wstring;

namespace
{
    // Gives the message key where the error has one, so tests compare keys and not message
    // wording.
    std::string KeyOf(const ErrorException& in_error)
    {
        return in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    // Holds one pool, one connection and a manager built on demand. Tests with several cases call
    // TearDown and build these again for each.
    class SessionTest : public BackendTest
    {
    protected:
        // The server's configuration must be set before this call. Settings that only the manager
        // reads can still change afterwards, until the first call of Manager().
        void Prepare()
        {
            StartServer();
            m_pool = MakePool();
            m_cxn = m_pool->GetHS2Cxn();
        }

        // Built at first use, so the constructor sees the settings a test has just changed. If the
        // constructor throws, m_manager stays empty and the next call tries again.
        FenroSessionManager& Manager()
        {
            if (!m_manager)
            {
                m_manager = std::make_unique<FenroSessionManager>(m_log, m_settings, *m_pool, m_currentDatabaseManager,
                                                                  &m_warnings);
                // A plain pointer, so it has to be set again whenever a new manager is built.
                m_catalogOwner.m_namespace = m_manager.get();
            }
            return *m_manager;
        }

        /// The error key of opening a session, or "" when it opened.
        std::string OpenSession()
        {
            // Turns an ErrorException into its key, so a table can hold success and failure in one
            // column. Other exceptions pass through and fail the test.
            try
            {
                Manager().GetSession(*m_cxn->Get());
                return std::string();
            }
            catch (const ErrorException& e)
            {
                return KeyOf(e);
            }
        }

        // Releases the manager first, then the connection it used, then the pool that both came to
        // depend on. Tests also call it between cases, so it must work when everything is already
        // empty; m_server is left running.
        void TearDown() override
        {
            m_manager.reset();
            m_cxn.Attach(nullptr);
            m_pool.reset();
        }

        // Declared before its users so that it is destroyed after them.
        std::unique_ptr<FenroHiveCxnPool> m_pool;
        AutoPtr<FenroPooledHS2Cxn> m_cxn;
        std::unique_ptr<FenroSessionManager> m_manager;
        ConvTest::RecordingWarningListener m_warnings;
        /// A connection of its own for scripts that change what the server answers.
        std::unique_ptr<FenroTCLIServiceIf> m_cxnInner;
    };

    TEST_F(SessionTest, ProtocolNegotiation)
    {
        // The expected fields follow the inputs. m_lastClientProtocol is compared only when the
        // last request carries that field, so 0 stands in rows where it does not.
        struct Case
        {
            int32_t m_serverVersion;
            const char* m_useNativeQuery;
            bool m_passMax;
            bool m_isHiveVersionDetermined;
            talvo_uint16 m_hiveMajor;
            talvo_uint16 m_hiveMinor;
            size_t m_openSessions;
            bool m_firstHasClientProtocol;
            int32_t m_lastClientProtocol;
            int32_t m_sessionVersion;
            bool m_directResults;
            bool m_globalTempViews;
            bool m_nativeMode;
        };
        // Setting "2" keeps native mode from 0xA503 on and drops it at 0xA502, while "1" keeps it
        // even at 5 and "0" leaves it off. Direct results are on at 0xA501 and off at 5; global
        // temporary views need 0xA502. A known Hive version picks the request: 0.12 gives 2, 1.1
        // gives 5 and 3.0 gives 0xA508.
        const Case cases[] = {
            // A newer server: the first request asks for its highest, then ours is sent.
            { 0xA509, "2", false, false, 0, 0, 2, false, 0xA508, 0xA508, true, true, true },
            { 0xA509, "2", true, false, 0, 0, 1, false, 0, 0xA508, true, true, true },
            { 0xA508, "0", false, false, 0, 0, 1, false, 0, 0xA508, true, true, false },
            { 0xA502, "2", false, false, 0, 0, 1, false, 0, 0xA502, true, true, false },
            { 0xA503, "2", false, false, 0, 0, 1, false, 0, 0xA503, true, true, true },
            { 0xA501, "1", false, false, 0, 0, 1, false, 0, 0xA501, true, false, true },
            { 5, "1", false, false, 0, 0, 1, false, 0, 5, false, false, true },
            // A Hive version known at connect fixes the request before the first OpenSession.
            { 0xA508, "0", false, true, 0, 12, 1, true, 2, 2, false, false, false },
            { 0xA508, "0", false, true, 1, 1, 1, true, 5, 5, false, false, false },
            { 0xA509, "0", false, true, 3, 0, 1, true, 0xA508, 0xA508, true, true, false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_serverVersion) + " native " + c.m_useNativeQuery + " passMax " +
                         std::to_string(c.m_passMax) + " hive " + std::to_string(c.m_hiveMajor) + "." +
                         std::to_string(c.m_hiveMinor));
            // The sent records are cleared with the old objects, so the counts below belong to
            // this row alone.
            TearDown();
            m_sent.m_openSessions.clear();
            m_sent.m_methods.clear();
            m_serverConfig.m_protocolVersion = c.m_serverVersion;
            // The text and the flag are set together, as the flag is also an output: with "2" it
            // starts true and is false after a session at 0xA502.
            m_settings.m_useNativeQueryText = c.m_useNativeQuery;
            m_settings.m_useNativeQuery = ("0" != std::string(c.m_useNativeQuery));
            m_settings.m_isPassMaxProtocolVerInOpenSessionReq = c.m_passMax;
            m_settings.m_isHiveVersionDetermined = c.m_isHiveVersionDetermined;
            m_settings.m_hiveMajorVersion = c.m_hiveMajor;
            m_settings.m_hiveMinorVersion = c.m_hiveMinor;
            // Generated structures cannot tell an absent client_protocol from its default, so the
            // server is told of the absence through the 64-bit offer: its highest version.
            const int32_t serverVersion = c.m_serverVersion;
            m_script.m_openSession = [this, serverVersion](hs2::TOpenSessionResp& out_reply,
                                                           const hs2::TOpenSessionReq& in_request) {
                // The request is const, so a copy is changed; m_sent still shows what the client
                // really sent.
                hs2::TOpenSessionReq request = in_request;
                if (!request.__isset.client_protocol && !request.__isset.client_protocol_i64)
                {
                    request.__set_client_protocol_i64(serverVersion);
                }
                // Passed on over the separate connection, whose calls do not add to the counts in
                // m_sent.
                m_cxnInner->OpenSession(out_reply, request);
                return true;
            };
            Prepare();
            // Must exist before the first OpenSession, because the script dereferences it.
            m_cxnInner.reset(FenroHiveCxnFactory(m_settings, m_log, nullptr, &m_currentDatabaseManager).CreateHS2Cxn(false));
            ASSERT_EQ("", OpenSession());
            // Fatal on a mismatch, because front() and back() below need at least one request.
            ASSERT_EQ(c.m_openSessions, m_sent.m_openSessions.size());
            // A session opened at the wrong version is closed before the next: two opens give one
            // close. This has to be checked before the test closes a session itself.
            EXPECT_EQ(c.m_openSessions - 1, m_sent.Count("CloseSession"));
            EXPECT_EQ(c.m_firstHasClientProtocol, m_sent.m_openSessions.front().__isset.client_protocol);
            const hs2::TOpenSessionReq& last = m_sent.m_openSessions.back();
            // An unset field still reads as its default value in the generated structure, so it is
            // compared only when marked as set.
            if (last.__isset.client_protocol)
            {
                EXPECT_EQ(c.m_lastClientProtocol, last.client_protocol);
            }
            EXPECT_EQ(c.m_passMax, last.__isset.client_protocol_i64);
            EXPECT_EQ(c.m_sessionVersion, Manager().GetProtocolVersion());
            // Opening the session writes these switches into the shared settings, which is where
            // the rest of the client finds them.
            EXPECT_EQ(c.m_directResults, m_settings.m_isUseDirectResults);
            EXPECT_EQ(c.m_globalTempViews, m_settings.m_isGlobalTempViewListed);
            EXPECT_EQ(c.m_globalTempViews, m_settings.m_isEmptyTableTypeReportedAsTable);
            EXPECT_EQ(c.m_nativeMode, m_settings.m_useNativeQuery);
            // A later session asks for the settled version explicitly.
            Manager().CloseSession(*m_cxn->Get());
            ASSERT_EQ("", OpenSession());
            EXPECT_TRUE(m_sent.m_openSessions.back().__isset.client_protocol);
            // For the 0xA509 row this is 0xA508, so the detour through two requests is not
            // repeated.
            EXPECT_EQ(c.m_sessionVersion, m_sent.m_openSessions.back().client_protocol);
        }
        // Drops the script, which would otherwise stay in force with its use of m_cxnInner.
        m_script = Script();
    }

    TEST_F(SessionTest, ServerInformationComesWithTheFirstSession)
    {
        m_serverConfig.m_serverName = "Test Spark";
        m_serverConfig.m_dbmsVersion = "3.4.1";
        Prepare();
        ASSERT_EQ("", OpenSession());
        EXPECT_EQ("Test Spark", m_settings.m_serverName);
        EXPECT_EQ("3.4.1", m_settings.m_serverVersion);
        // Two values are asked for, the server's name and its version.
        EXPECT_EQ(2u, m_sent.m_openSessions.front().getInfos.size());
        Manager().CloseSession(*m_cxn->Get());
        ASSERT_EQ("", OpenSession());
        // Once both are known, a later session leaves the question out.
        EXPECT_FALSE(m_sent.m_openSessions.back().__isset.getInfos);

        // A reply with one value only stores nothing, and the next session asks again.
        TearDown();
        m_sent.m_openSessions.clear();
        // With the name forgotten and a new manager built below, the next session has to ask
        // again.
        m_settings.m_serverName.clear();
        m_script.m_openSession = [this](hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq& in_request) {
            hs2::TOpenSessionReq request = in_request;
            // The client asked for two values but the server sees one question, so the reply comes
            // back one value short.
            request.getInfos.resize(1);
            m_cxnInner->OpenSession(out_reply, request);
            return true;
        };
        m_pool = MakePool();
        m_cxnInner.reset(FenroHiveCxnFactory(m_settings, m_log, nullptr, &m_currentDatabaseManager).CreateHS2Cxn(false));
        m_cxn = m_pool->GetHS2Cxn();
        ASSERT_EQ("", OpenSession());
        // The single value is not stored, since a short reply cannot be matched with what was
        // asked.
        EXPECT_EQ("", m_settings.m_serverName);
        Manager().CloseSession(*m_cxn->Get());
        ASSERT_EQ("", OpenSession());
        // The question is repeated because the first answer was not usable.
        EXPECT_TRUE(m_sent.m_openSessions.back().__isset.getInfos);
        m_script = Script();
    }

    TEST_F(SessionTest, MultipleCatalogsUnaskedForCloseTheSessionFirst)
    {
        Prepare();
        // Changed after Prepare but still in time, as the manager is first built inside
        // OpenSession.
        m_settings.m_isEnableMultipleCatalogsSupport = false;
        m_script.m_openSession = [this](hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq& in_request) {
            m_cxnInner->OpenSession(out_reply, in_request);
            // Claims the feature whatever the request said, which is the mismatch under test.
            out_reply.__set_canUseMultipleCatalogs(true);
            return true;
        };
        m_cxnInner.reset(FenroHiveCxnFactory(m_settings, m_log, nullptr, &m_currentDatabaseManager).CreateHS2Cxn(false));
        EXPECT_EQ("TEServerEnabledMultipleCatalogsButDriverDidNotRequestError", OpenSession());
        // The error must not leave a session behind: one CloseSession was sent and the server
        // holds none.
        EXPECT_FALSE(Manager().IsSessionOpen());
        EXPECT_EQ(1u, m_sent.Count("CloseSession"));
        EXPECT_EQ(0u, m_server->GetSessionCount());
        m_script = Script();
    }

    TEST_F(SessionTest, SessionInitialisation)
    {
        // m_currentCatalog is checked only in rows without an error, so it is empty in the others.
        struct Case
        {
            const char* m_name;
            bool m_catalogs;
            int m_namespace;  // 0 none, 1 without catalog, 2 empty catalog, 3 named
            const char* m_userCatalog;  // null: not given
            bool m_fallback;
            std::vector<std::string> m_statements;
            const char* m_currentCatalog;
            const char* m_error;
        };
        // Without a catalog name the client can fall back to the catalog the user gave, which
        // takes a statement: "main" gives "use CATALOG `main`". "SPARK" is the name reported when
        // catalogs are off and not a catalog to switch to, so that fallback ends in the error.
        const Case cases[] = {
            { "catalogs off", false, 3, nullptr, false, {}, "SPARK", "" },
            { "named", true, 3, nullptr, false, {}, "spark_catalog", "" },
            { "no namespace, no fallback", true, 0, nullptr, false, {}, "", "TEUnsetTNamespaceError" },
            { "no catalog name, no fallback", true, 1, nullptr, false, {}, "", "TEUnsetTNamespaceCatalogNameError" },
            { "no catalog name, fallback to Catalog", true, 1, "main", true, { "use CATALOG `main`" }, "main", "" },
            { "fallback to the synthetic name", true, 1, "SPARK", true, {}, "", "TEUnsetTNamespaceCatalogNameError" },
            { "empty catalog", true, 2, nullptr, false, {}, "", "TEServerReturnsEmptyInitCatalogError" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            m_sent.m_executes.clear();
            m_sent.m_methods.clear();
            m_settings.m_isEnableMultipleCatalogsSupport = c.m_catalogs;
            // Kept apart from the name, so that a catalog not given differs from one given as
            // empty.
            m_settings.m_isCatalogSetByUser = (nullptr != c.m_userCatalog);
            m_settings.m_initialCatalog = c.m_userCatalog ? c.m_userCatalog : "";
            m_settings.m_isEnableUseCatalogFallback = c.m_fallback;
            // TearDown leaves the server running, so one serves all rows.
            if (!m_server)
            {
                StartServer();
            }
            // The replies below are made up: the server knows neither session "s1" nor operation
            // "op".
            m_isScriptOnly = true;
            // The script captures by reference, so this local must outlive it; the script is
            // replaced at the end of the same pass.
            const int kind = c.m_namespace;
            m_script.m_openSession = [&](hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq& in_request) {
                out_reply.serverProtocolVersion = static_cast<hs2::TProtocolVersion::type>(0xA508);
                out_reply.sessionHandle.sessionId.guid = "s1";
                // Echoes the request, so the error for catalogs that were not asked for does not
                // get in the way.
                out_reply.__set_canUseMultipleCatalogs(in_request.canUseMultipleCatalogs);
                if (0 != kind)
                {
                    hs2::TNamespace space;
                    space.__set_schemaName("default");
                    // Kind 1 leaves the field unset and kind 2 sets it to an empty string. Thrift
                    // marks the two differently, and the client reports a different error for
                    // each.
                    if (2 == kind)
                    {
                        space.__set_catalogName("");
                    }
                    else if (3 == kind)
                    {
                        space.__set_catalogName("spark_catalog");
                    }
                    out_reply.__set_initialNamespace(space);
                }
                return true;
            };
            m_script.m_execute = [](hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq&) {
                out_reply.operationHandle.operationId.guid = "op";
                return true;
            };
            m_pool = MakePool();
            m_cxn = m_pool->GetHS2Cxn();
            EXPECT_EQ(c.m_error, OpenSession());
            EXPECT_EQ(c.m_statements, m_sent.Statements());
            if ('\0' == c.m_error[0])
            {
                EXPECT_EQ(c.m_currentCatalog, m_currentDatabaseManager.GetCurrentCatalog());
            }
            if (std::string("TEServerReturnsEmptyInitCatalogError") == c.m_error)
            {
                // The abandoned session is closed, and the next one asks for the default catalog.
                EXPECT_EQ(1u, m_sent.Count("CloseSession"));
                EXPECT_FALSE(Manager().IsSessionOpen());
                // The manager remembers the refusal in its request, so the next attempt names a
                // catalog instead of leaving the choice to the server.
                EXPECT_EQ("hive_metastore", Manager().GetOpenSessionRequest().initialNamespace.catalogName);
            }
            m_isScriptOnly = false;
            m_script = Script();
        }
    }

    TEST_F(SessionTest, SchemaStatement)
    {
        struct Case
        {
            const char* m_schema;
            bool m_setDatabaseWithQuery;
            std::vector<std::string> m_statements;
            const char* m_error;
        };
        // "default" needs no statement even when one is asked for. "my db" is quoted at once
        // because of its blank, while "table" looks plain and is quoted only after the bare form
        // has failed.
        const Case cases[] = {
            { "default", true, {}, "" },
            // Only a server that answered the namespace spares the statement.
            { "sales", false, { "use sales" }, "" },
            { "sales", true, { "use sales" }, "" },
            { "my db", true, { "use `my db`" }, "" },
            // A reserved word is refused bare, then accepted in back quotes.
            { "table", true, { "use table", "use `table`" }, "" },
        };
        // Spark's own server, then one that reads and answers the initial namespace.
        for (bool answersNamespace : { false, true })
        {
            TearDown();
            // Set before StartServer, as the server takes its configuration when it starts.
            m_serverConfig.m_isMultipleCatalogs = answersNamespace;
            StartServer();
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.m_schema) + (c.m_setDatabaseWithQuery ? " with query" : "") +
                             (answersNamespace ? ", namespace answered" : ""));
                TearDown();
                m_sent.m_executes.clear();
                m_settings.m_database = c.m_schema;
                m_settings.m_setDatabaseWithQuery = c.m_setDatabaseWithQuery;
                m_pool = MakePool();
                m_cxn = m_pool->GetHS2Cxn();
                // As the connection does before it opens the session.
                Manager();
                m_currentDatabaseManager.SetCurrentDatabase(c.m_schema);
                EXPECT_EQ(c.m_error, OpenSession());
                // Only "sales" without the query setting is spared, and only on the server that
                // answers the namespace. With the setting on, "use sales" is sent to either
                // server.
                const bool isSpared = answersNamespace && !c.m_setDatabaseWithQuery;
                EXPECT_EQ(isSpared ? std::vector<std::string>{} : c.m_statements, m_sent.Statements());
                // The current database keeps the plain name, without the back quotes used in the
                // statement.
                EXPECT_EQ(c.m_schema, m_currentDatabaseManager.GetCurrentDatabase());
            }
        }
    }

    TEST_F(SessionTest, ServerSidePropertiesAsStatements)
    {
        m_settings.m_isApplySSPWithQueries = true;
        // Given as b, then a, but sent in key order. The value "x=y" goes out whole, as only the
        // first "=" separates.
        m_settings.m_serverSideProperties = { { "b", "2" }, { "a", "x=y" } };
        Prepare();
        ASSERT_EQ("", OpenSession());
        EXPECT_EQ((std::vector<std::string>{ "set a=x=y", "set b=2" }), m_sent.Statements());
        // Sent as statements, so the request must not carry them as well.
        EXPECT_FALSE(Manager().GetOpenSessionRequest().__isset.configuration);
        EXPECT_TRUE(m_warnings.m_records.empty());
    }

    // Spark substitutes ${...} in the request's values and in statements: a property holding one
    // is set by a statement with the substitution off, then the substitution is restored (the
    // application's own setting, or the server's).
    TEST_F(SessionTest, ServerSidePropertiesHoldingAVariableReferenceAreSetWithTheSubstitutionOff)
    {
        const std::string off = "set spark.sql.variable.substitute=false";
        const std::string reset = "reset spark.sql.variable.substitute";
        // m_requestKeys lists what the OpenSession request should still carry, and m_statements
        // what runs after it.
        struct Case
        {
            bool m_isWithQueries;
            std::map<std::string, std::string> m_properties;
            std::vector<std::string> m_statements;
            std::vector<std::string> m_requestKeys;
        };
        // In the first row spark.a and spark.c hold "${", so they are set between the off and
        // reset statements while spark.b stays in the request. In the second, "$x {y}" is no
        // reference, as the "$" and "{" are apart. In the third the application's own value ends
        // the sequence in place of the reset.
        const Case cases[] = {
            { false,
              { { "spark.a", "${system:user.name}" }, { "spark.b", "1" }, { "spark.c", "x${y}" } },
              { off, "set spark.a=${system:user.name}", "set spark.c=x${y}", reset },
              { "spark.b" } },
            { true,
              { { "spark.a", "${x}" }, { "spark.b", "1" }, { "spark.c", "$x {y}" } },
              { off, "set spark.a=${x}", reset, "set spark.b=1", "set spark.c=$x {y}" },
              {} },
            { false,
              { { "spark.a", "${x}" }, { "spark.sql.variable.substitute", "true" } },
              { off, "set spark.a=${x}", "set spark.sql.variable.substitute=true" },
              { "spark.sql.variable.substitute" } },
            { false, { { "spark.b", "$ {x}" } }, {}, { "spark.b" } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_properties.begin()->second);
            TearDown();
            m_sent.m_executes.clear();
            m_settings.m_isApplySSPWithQueries = c.m_isWithQueries;
            m_settings.m_serverSideProperties = c.m_properties;
            Prepare();
            ASSERT_EQ("", OpenSession());
            EXPECT_EQ(c.m_statements, m_sent.Statements());
            std::vector<std::string> requestKeys;
            for (const auto& entry : m_sent.m_openSessions.back().configuration)
            {
                // The configuration is a map, so the keys come out sorted and can be compared as a
                // list.
                requestKeys.push_back(entry.first);
            }
            EXPECT_EQ(c.m_requestKeys, requestKeys);
        }
    }

    TEST_F(SessionTest, RefusedServerSidePropertyIsAWarningNamingTheKeyOnly)
    {
        m_settings.m_isApplySSPWithQueries = true;
        m_settings.m_serverSideProperties = { { "spark.secret.key", "hunter2" } };
        Prepare();
        // Matches on the key and not the value, so only this property's statement is refused.
        Talvo::TestServer::FaultRule refuse;
        refuse.m_method = "ExecuteStatement";
        refuse.m_textContains = "set spark.secret.key";
        m_server->GetFaults().Add(refuse);
        // A logger of its own at trace level, so the search for the value below covers the
        // detailed records too.
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_TRACE);
        // A local manager is needed to use that logger. It is destroyed at the end of the test
        // body, before TearDown releases the connection and the pool.
        FenroSessionManager manager(log, m_settings, *m_pool, m_currentDatabaseManager, &m_warnings);
        // Must not throw: a refused property costs a warning, and the session still opens.
        manager.GetSession(*m_cxn->Get());
        ASSERT_EQ(1u, m_warnings.m_records.size());
        EXPECT_NE(std::string::npos, m_warnings.m_records[0].find("W 01000 FenroServerSidePropertyRefused"));
        EXPECT_NE(std::string::npos, m_warnings.m_records[0].find("spark.secret.key"));
        for (const std::string& record : log.GetRecords())
        {
            // The value may be sensitive, so it must not appear in any record, including those of
            // the statement and its failure.
            EXPECT_EQ(std::string::npos, record.find("hunter2")) << record;
        }
    }

    TEST_F(SessionTest, ServerSidePropertiesInTheRequestAndPropertiesThatCannotBeStatements)
    {
        m_settings.m_serverSideProperties = { { "spark.sql.ansi.enabled", "true" } };
        Prepare();
        ASSERT_EQ("", OpenSession());
        EXPECT_TRUE(m_sent.Statements().empty());
        // Without the query setting the property travels in the request's configuration and no
        // statement runs.
        EXPECT_EQ("true", m_sent.m_openSessions.front().configuration.at("spark.sql.ansi.enabled"));

        TearDown();
        m_settings.m_isApplySSPWithQueries = true;
        // A line break in the value would carry the statement onto a second line. The manager
        // refuses it when it is built, before a session is opened.
        m_settings.m_serverSideProperties = { { "k", "a\nset b=c" } };
        m_pool = MakePool();
        try
        {
            Manager();
            ADD_FAILURE() << "accepted";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("FenroInvalidServerSidePropertyError", KeyOf(e));
        }
        // The length is given because a string built from the literal alone would stop at the null
        // character and hold just "a". The failed construction above left no manager, so this call
        // builds one again.
        m_settings.m_serverSideProperties = { { "k", std::string("a\0b", 3) } };
        EXPECT_THROW(Manager(), ErrorException);
    }

    TEST_F(SessionTest, UserNameButNoPasswordWithoutTls)
    {
        m_settings.m_authMech = 3;
        m_settings.m_userName = "alice";
        m_settings.m_password = "s3cret";
        Prepare();
        ASSERT_EQ("", OpenSession());
        const hs2::TOpenSessionReq& sent = m_sent.m_openSessions.front();
        // The user name travels in the request; the password is not set there, although the
        // settings hold one.
        EXPECT_TRUE(sent.__isset.username);
        EXPECT_EQ("alice", sent.username);
        EXPECT_FALSE(sent.__isset.password);
    }

    TEST_F(SessionTest, OpenNewSessionReplacesOnlyTheCurrentSession)
    {
        Prepare();
        ASSERT_EQ("", OpenSession());
        hs2::TSessionHandle stale = Manager().GetSession(*m_cxn->Get());
        // Stands for a caller whose handle is out of date because the session has since been
        // replaced.
        hs2::TSessionHandle other = stale;
        other.sessionId.guid = "not the current one";
        // The handle does not match the current session, so the caller is given the current one
        // and nothing is closed or opened. Otherwise a late caller would end a session that others
        // are using.
        Manager().OpenNewSession(other, *m_cxn->Get());
        EXPECT_EQ(stale.sessionId.guid, other.sessionId.guid);
        EXPECT_EQ(0u, m_sent.Count("CloseSession"));
        // This handle does match, so its session is closed and a second one opened, which leaves
        // one session on the server.
        Manager().OpenNewSession(stale, *m_cxn->Get());
        EXPECT_EQ(1u, m_sent.Count("CloseSession"));
        EXPECT_EQ(2u, m_sent.Count("OpenSession"));
        EXPECT_EQ(1u, m_server->GetSessionCount());
    }
}
