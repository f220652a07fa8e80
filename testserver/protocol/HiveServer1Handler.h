#pragma once
// The HiveServer1 mode: one connection's statement and its result, the metastore calls over
// the same schemas, and a processor that answers every other method with an exception reply.

#include "Protocol/ThriftHive.h"

#include "testserver/storage/QuerySpec.h"
#include "testserver/storage/SqliteDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    class FaultInjector;
    class RequestLog;
    class Session;
    struct TestServerConfig;

    /// Serves one connection: a statement's result is kept until the next execute or clean.
    class HiveServer1Handler : public Apache::Hadoop::Hive::ThriftHiveNull
    {
    public:
        HiveServer1Handler(const TestServerConfig& in_config, const DatabaseLayout& in_layout,
                           FaultInjector& in_faults, RequestLog& in_log);

        ~HiveServer1Handler() override;

        void execute(const std::string& in_query) override;
        void fetchOne(std::string& out_row) override;
        void fetchN(std::vector<std::string>& out_rows, int32_t in_numRows) override;
        void fetchAll(std::vector<std::string>& out_rows) override;
        void getSchema(Apache::Hadoop::Hive::Schema& out_schema) override;
        void clean() override;

        void get_all_databases(std::vector<std::string>& out_names) override;
        void get_all_tables(std::vector<std::string>& out_names, const std::string& in_database) override;
        void get_schema(std::vector<Apache::Hadoop::Hive::FieldSchema>& out_fields, const std::string& in_database,
                        const std::string& in_table) override;

        /// Logs a call the mode does not serve.
        void LogRefused(const std::string& in_method);

    private:
        struct Result;

        /// Applies the call's faults, runs in_body and logs the call. An error fault is thrown as
        /// in_makeError builds it from the rule.
        template <typename Body, typename MakeError>
        void Serve(const char* in_method, const std::string& in_detail, const MakeError& in_makeError,
                   const Body& in_body);

        template <typename Body>
        void ServeStatement(const char* in_method, const std::string& in_detail, const Body& in_body);

        template <typename Body>
        void ServeMetastore(const char* in_method, const std::string& in_detail, const Body& in_body);

        /// The rows of "set" or "set -v": "key=value" texts.
        QuerySpec MakeEnvironmentQuery() const;

        /// Up to in_maxRows rows of the current result as texts; none without a result.
        std::vector<std::string> FetchRows(int64_t in_maxRows);

        /// Every row of a server command's query, as cells.
        std::vector<std::vector<std::string>> RunCommand(const std::string& in_statement);

        const TestServerConfig& m_config;
        FaultInjector& m_faults;
        RequestLog& m_log;
        std::shared_ptr<Session> m_session;
        std::unique_ptr<Result> m_result;
    };

    /// The HiveServer1 processor over one connection's handler: the statement and metastore
    /// calls the mode serves reach it; every other call (HiveServer2 ones too) gets an
    /// UNKNOWN_METHOD exception reply, and a one-way call none.
    std::shared_ptr<apache::thrift::TProcessor> MakeHiveServer1Processor(
        std::shared_ptr<HiveServer1Handler> in_handler);
}
}
