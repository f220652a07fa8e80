#pragma once
// The backend layer against the project's test server in the test's own process: settings that
// reach it, and a connection wrapper that records what the driver sends and can answer in the
// server's place.

#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroSSPropertyManager.h"
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Fenro/HiveClient/FenroHiveCxnFactory.h"
#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "testserver/protocol/TestServer.h"

#include "common/RecordingLogger.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TalvoTest
{
namespace HiveClient
{
    namespace hs2 = apache::hive::service::cli::thrift;

    /// The type factories that result and catalog columns are made through, for a suite that
    /// runs without a driver.
    struct TypeFactories
    {
        static void Install()
        {
            Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
            Talvo::Support::SqlTypeMetadataFactorySingleton::SetInstance(
                new Talvo::Fenro::FenroSqlTypeMetadataFactory(nullptr));
        }
        static void Remove()
        {
            Talvo::Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
            Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
        }
    };

    /// What the driver sent, call by call, across every connection of a pool.
    struct SentCalls
    {
        std::mutex m_lock;
        std::vector<std::string> m_methods;
        std::vector<hs2::TOpenSessionReq> m_openSessions;
        std::vector<hs2::TExecuteStatementReq> m_executes;
        /// The thread each ExecuteStatement was sent on.
        std::vector<std::thread::id> m_executeThreads;

        std::vector<std::string> Methods()
        {
            std::lock_guard<std::mutex> lock(m_lock);
            return m_methods;
        }

        size_t Count(const std::string& in_method)
        {
            std::lock_guard<std::mutex> lock(m_lock);
            size_t count = 0;
            for (const std::string& method : m_methods)
            {
                count += (method == in_method) ? 1 : 0;
            }
            return count;
        }

        std::vector<std::string> Statements()
        {
            std::lock_guard<std::mutex> lock(m_lock);
            std::vector<std::string> statements;
            for (const hs2::TExecuteStatementReq& request : m_executes)
            {
                statements.push_back(request.statement);
            }
            return statements;
        }
    };

    /// Answers in the server's place: returns true when it filled the reply itself.
    struct Script
    {
        std::function<bool(hs2::TOpenSessionResp&, const hs2::TOpenSessionReq&)> m_openSession;
        std::function<bool(hs2::TExecuteStatementResp&, const hs2::TExecuteStatementReq&)> m_execute;
        std::function<bool(hs2::TGetOperationStatusResp&, const hs2::TGetOperationStatusReq&)> m_status;
    };

    /// A backend connection around a real one (or none, when the script answers everything).
    class RecordingCxn : public Talvo::Fenro::FenroTCLIServiceIf
    {
    public:
        RecordingCxn(Talvo::Fenro::FenroTCLIServiceIf* in_inner, SentCalls& in_sent, Script& in_script,
                     Talvo::Support::ILogger& in_log) :
            // The inner connection's socket, so that aborting this one shuts it down.
            FenroTCLIServiceIf(in_inner ? in_inner->GetTSocketPtrRef() : NoSocket(), in_log),
            m_inner(in_inner),
            m_sent(in_sent),
            m_script(in_script)
        {
        }

        void OpenSession(hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq& in_request) override
        {
            {
                std::lock_guard<std::mutex> lock(m_sent.m_lock);
                m_sent.m_methods.push_back("OpenSession");
                m_sent.m_openSessions.push_back(in_request);
            }
            if (!(m_script.m_openSession && m_script.m_openSession(out_reply, in_request)))
            {
                Inner().OpenSession(out_reply, in_request);
            }
        }
        void ExecuteStatement(hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq& in_request) override
        {
            {
                std::lock_guard<std::mutex> lock(m_sent.m_lock);
                m_sent.m_methods.push_back("ExecuteStatement");
                m_sent.m_executes.push_back(in_request);
                m_sent.m_executeThreads.push_back(std::this_thread::get_id());
            }
            if (!(m_script.m_execute && m_script.m_execute(out_reply, in_request)))
            {
                Inner().ExecuteStatement(out_reply, in_request);
            }
        }
        void GetOperationStatus(hs2::TGetOperationStatusResp& out_reply,
                                const hs2::TGetOperationStatusReq& in_request) override
        {
            Note("GetOperationStatus");
            if (!(m_script.m_status && m_script.m_status(out_reply, in_request)))
            {
                Inner().GetOperationStatus(out_reply, in_request);
            }
        }
        void CloseSession(hs2::TCloseSessionResp& r, const hs2::TCloseSessionReq& q) override
        {
            Note("CloseSession");
            if (m_inner)
            {
                m_inner->CloseSession(r, q);
            }
        }
        void CloseOperation(hs2::TCloseOperationResp& r, const hs2::TCloseOperationReq& q) override
        {
            Note("CloseOperation");
            if (m_inner)
            {
                m_inner->CloseOperation(r, q);
            }
        }
        void CancelOperation(hs2::TCancelOperationResp& r, const hs2::TCancelOperationReq& q) override
        {
            Note("CancelOperation");
            if (m_inner)
            {
                m_inner->CancelOperation(r, q);
            }
        }
        void GetInfo(hs2::TGetInfoResp& r, const hs2::TGetInfoReq& q) override { Note("GetInfo"); Inner().GetInfo(r, q); }
        void Compile(hs2::TCompileResp& r, const hs2::TCompileReq& q) override { Inner().Compile(r, q); }
        void GetTypeInfo(hs2::TGetTypeInfoResp& r, const hs2::TGetTypeInfoReq& q) override { Inner().GetTypeInfo(r, q); }
        void GetCatalogs(hs2::TGetCatalogsResp& r, const hs2::TGetCatalogsReq& q) override { Inner().GetCatalogs(r, q); }
        void GetSchemas(hs2::TGetSchemasResp& r, const hs2::TGetSchemasReq& q) override { Inner().GetSchemas(r, q); }
        void GetTables(hs2::TGetTablesResp& r, const hs2::TGetTablesReq& q) override { Inner().GetTables(r, q); }
        void GetTableTypes(hs2::TGetTableTypesResp& r, const hs2::TGetTableTypesReq& q) override
        {
            Inner().GetTableTypes(r, q);
        }
        void GetColumns(hs2::TGetColumnsResp& r, const hs2::TGetColumnsReq& q) override { Inner().GetColumns(r, q); }
        void GetFunctions(hs2::TGetFunctionsResp& r, const hs2::TGetFunctionsReq& q) override
        {
            Inner().GetFunctions(r, q);
        }
        void GetPrimaryKeys(hs2::TGetPrimaryKeysResp& r, const hs2::TGetPrimaryKeysReq& q) override
        {
            Inner().GetPrimaryKeys(r, q);
        }
        void GetCrossReference(hs2::TGetCrossReferenceResp& r, const hs2::TGetCrossReferenceReq& q) override
        {
            Inner().GetCrossReference(r, q);
        }
        void GetResultSetMetadata(hs2::TGetResultSetMetadataResp& r, const hs2::TGetResultSetMetadataReq& q) override
        {
            Inner().GetResultSetMetadata(r, q);
        }
        void FetchResults(hs2::TFetchResultsResp& r, const hs2::TFetchResultsReq& q) override
        {
            Inner().FetchResults(r, q);
        }
        void GetDelegationToken(hs2::TGetDelegationTokenResp& r, const hs2::TGetDelegationTokenReq& q) override
        {
            Inner().GetDelegationToken(r, q);
        }
        void CancelDelegationToken(hs2::TCancelDelegationTokenResp& r, const hs2::TCancelDelegationTokenReq& q) override
        {
            Inner().CancelDelegationToken(r, q);
        }
        void RenewDelegationToken(hs2::TRenewDelegationTokenResp& r, const hs2::TRenewDelegationTokenReq& q) override
        {
            Inner().RenewDelegationToken(r, q);
        }
        void GetQueryId(hs2::TGetQueryIdResp& r, const hs2::TGetQueryIdReq& q) override { Inner().GetQueryId(r, q); }
        void SetClientInfo(hs2::TSetClientInfoResp& r, const hs2::TSetClientInfoReq& q) override
        {
            Inner().SetClientInfo(r, q);
        }

        bool IsBroken() const override { return m_inner ? m_inner->IsBroken() : FenroTCLIServiceIf::IsBroken(); }
        bool CloseOperationLater(const hs2::TOperationHandle& in_handle) override
        {
            return (nullptr != m_inner) && m_inner->CloseOperationLater(in_handle);
        }
        bool GetResultSetMetadataThenFetchResults(hs2::TGetResultSetMetadataResp& r,
                                                  const hs2::TGetResultSetMetadataReq& q, hs2::TFetchResultsResp& rows,
                                                  const hs2::TFetchResultsReq& rowsRequest, bool& isFetched) override
        {
            return (nullptr != m_inner) && m_inner->GetResultSetMetadataThenFetchResults(r, q, rows, rowsRequest, isFetched);
        }
        void SetRpcTimeout(int in_milliseconds) override
        {
            if (m_inner)
            {
                m_inner->SetRpcTimeout(in_milliseconds);
            }
        }
        void SetRpcDeadline(talvo_int64 in_steadyMilliseconds) override
        {
            if (m_inner)
            {
                m_inner->SetRpcDeadline(in_steadyMilliseconds);
            }
        }
        void AbortTransport() override
        {
            if (m_inner)
            {
                m_inner->AbortTransport();
            }
        }
        apache::thrift::transport::TSocket* const* GetReplySocketSlot() override
        {
            return m_inner ? m_inner->GetReplySocketSlot() : FenroTCLIServiceIf::GetReplySocketSlot();
        }
        void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply) override
        {
            Inner().ReceiveLateExecuteStatement(out_reply);
        }

    private:
        static apache::thrift::transport::TSocket*& NoSocket()
        {
            static apache::thrift::transport::TSocket* s_none = nullptr;
            return s_none;
        }

        Talvo::Fenro::FenroTCLIServiceIf& Inner()
        {
            if (!m_inner)
            {
                throw apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::NOT_OPEN, "no server behind the script");
            }
            return *m_inner;
        }

        void Note(const char* in_method)
        {
            std::lock_guard<std::mutex> lock(m_sent.m_lock);
            m_sent.m_methods.push_back(in_method);
        }

        std::unique_ptr<Talvo::Fenro::FenroTCLIServiceIf> m_inner;
        SentCalls& m_sent;
        Script& m_script;
    };

    /// The connection side of the current-database manager: keeps the catalog it is handed and
    /// gives the session manager a test installs.
    struct CatalogOwner : Talvo::Fenro::IFenroCurrentCatalogOwner
    {
        void SetCurrentCatalogProperty(const std::string& in_catalog) override { m_catalog = in_catalog; }
        Talvo::Fenro::IFenroInitialNamespace* GetInitialNamespace() override { return m_namespace; }

        std::string m_catalog;
        Talvo::Fenro::IFenroInitialNamespace* m_namespace = nullptr;
    };

    /// The test server, the connection's settings pointed at it, and a pool whose connections
    /// record what they send.
    class BackendTest : public ::testing::Test
    {
    protected:
        BackendTest() :
            m_settings(&m_lock1, &m_lock2, &m_lock3),
            m_currentDatabaseManager(m_log, m_settings, m_catalogOwner)
        {
        }

        /// Starts the server; call from the test (or SetUp) after choosing m_serverConfig.
        void StartServer()
        {
            m_server = std::make_unique<Talvo::TestServer::TestServer>(m_serverConfig);
            m_server->Start();
            m_settings.m_host = "127.0.0.1";
            m_settings.m_transportHost = "127.0.0.1";
            m_settings.m_port = static_cast<talvo_uint16>(m_server->GetPort());
            m_settings.m_transportMode = Talvo::ThriftExtension::TE_TRANSPORT_BINARY;
            m_settings.m_socketTimeout = 20;
        }

        void SetUp() override
        {
            m_serverConfig.m_transportMode = Talvo::TestServer::TransportMode::NO_SASL;
            m_serverConfig.m_user.clear();
            m_serverConfig.m_extraSchemas = { "sales", "my db", "table" };
        }

        /// A pool whose new connections record into m_sent.
        std::unique_ptr<Talvo::Fenro::FenroHiveCxnPool> MakePool()
        {
            auto pool = std::make_unique<Talvo::Fenro::FenroHiveCxnPool>(m_settings, m_log, nullptr,
                                                                         &m_currentDatabaseManager);
            pool->SetCxnMaker([this](Talvo::Fenro::FenroHiveCxnFactory& in_factory, bool in_force) {
                Talvo::Fenro::FenroTCLIServiceIf* inner = m_isScriptOnly ? nullptr : in_factory.CreateHS2Cxn(in_force);
                return new RecordingCxn(inner, m_sent, m_script, m_log);
            });
            return pool;
        }

        /// One more call on in_cxn (GetInfo, its reply not read): it carries the closes of the
        /// operations left for the connection's next call.
        static void SendNextCall(Talvo::Fenro::FenroTCLIServiceIf& in_cxn)
        {
            hs2::TGetInfoReq request;
            hs2::TGetInfoResp reply;
            in_cxn.GetInfo(reply, request);
        }

        /// The server's log of one RPC.
        size_t ServerCount(const std::string& in_method)
        {
            return m_server->GetRequestLog().Entries(in_method).size();
        }

        Talvo::Support::CriticalSection m_lock1;
        Talvo::Support::CriticalSection m_lock2;
        Talvo::Support::CriticalSection m_lock3;
        RecordingLogger m_log{ Talvo::Support::LOG_OFF };
        Talvo::Fenro::FenroSettings m_settings;
        CatalogOwner m_catalogOwner;
        Talvo::Fenro::FenroCurrentDatabaseManager m_currentDatabaseManager;
        /// The client's Spark protocol paths (direct results, Arrow, catalogs) need a server above
        /// Hive's V10, and its statements write tables that take UPDATE and DELETE; a test that
        /// reads the V10 forms sets its own version.
        Talvo::TestServer::TestServerConfig m_serverConfig = SparkProtocolServer();
        std::unique_ptr<Talvo::TestServer::TestServer> m_server;

        static Talvo::TestServer::TestServerConfig SparkProtocolServer()
        {
            Talvo::TestServer::TestServerConfig config;
            config.m_protocolVersion = 0xA508;
            config.m_isRowLevelDml = true;
            return config;
        }
        SentCalls m_sent;
        Script m_script;
        bool m_isScriptOnly = false;
    };

    /// An error's message key and SQLSTATE (the server's own when it sent one).
    inline std::string KeyAndState(const Talvo::Support::ErrorException& in_error)
    {
        const std::string state = in_error.HasCustomState() ? in_error.GetCustomState().c_str()
                                                            : Talvo::Support::SQLState(in_error.GetStateKey()).c_str();
        return in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8) + " " + state;
    }

    /// BackendTest with a pool, a session manager and one backend client over them.
    class ClientBackendTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            BackendTest::SetUp();
            m_settings.m_asyncExecPollInterval = 1;
        }

        /// Starts the server, then the pool, the session manager and the client.
        void Start()
        {
            StartServer();
            m_pool = MakePool();
            m_sessionManager = std::make_unique<Talvo::Fenro::FenroSessionManager>(
                m_log, m_settings, *m_pool, m_currentDatabaseManager, nullptr, nullptr);
            m_client = std::make_unique<Talvo::Fenro::FenroTCLIServiceClient>(m_log, m_settings, m_warnings, nullptr,
                                                                              *m_pool, *m_sessionManager);
        }

        /// Ends the client, the pool and the server, so a test can start again.
        void TearDown() override
        {
            m_client.reset();
            m_sessionManager.reset();
            m_pool.reset();
            m_server.reset();
        }

        /// Runs a statement through the client: "" or the error's key and SQLSTATE.
        std::string Run(const std::string& in_statement, const Talvo::Fenro::FenroStatementLimits* in_limits = nullptr)
        {
            static const std::atomic<bool> NOT_CANCELED{ false };
            Talvo::Support::AutoPtr<Talvo::Fenro::FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(in_statement, NOT_CANCELED, true, in_limits, nullptr));
            try
            {
                m_client->Execute(*context);
                return std::string();
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                return KeyAndState(e);
            }
        }

        ConvTest::RecordingWarningListener m_warnings;
        std::unique_ptr<Talvo::Fenro::FenroHiveCxnPool> m_pool;
        std::unique_ptr<Talvo::Fenro::FenroSessionManager> m_sessionManager;
        std::unique_ptr<Talvo::Fenro::FenroTCLIServiceClient> m_client;
    };

    /// Follows one property that the server can be asked for.
    class ServerReadManager : public Talvo::Fenro::FenroSSPropertyManager
    {
    public:
        using FenroSSPropertyManager::FenroSSPropertyManager;

        const char* GetLowerCaseSspKeyName() const override { return "spark.sql.ansi.enabled"; }
        void ApplySettingsFromSSPValue(const std::string& in_value) override { m_value = in_value; }

        std::string m_value;

    protected:
        bool IsSspSupportedByServer() override { return true; }
    };
}
}
