#pragma once
// One HiveServer1 connection as the driver uses it: the generated HiveServer1 client (which is
// also the metastore client), with the calls the driver sends run under the connection's lock
// and written to the connection log, so that a statement's thread and its fetch thread never
// interleave two exchanges on one socket.

#include "Protocol/ThriftHive.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Protocol
{
    class BoundedBinaryProtocol;
}

namespace Fenro
{
    class FenroThriftHiveThreadSafeClient : public Apache::Hadoop::Hive::ThriftHiveClient
    {
    public:
        /// in_protocol serves as input and output protocol; in_logger must not be null.
        FenroThriftHiveThreadSafeClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                        Support::ILogger* in_logger);

        ~FenroThriftHiveThreadSafeClient() override;

        FenroThriftHiveThreadSafeClient(const FenroThriftHiveThreadSafeClient&) = delete;
        FenroThriftHiveThreadSafeClient& operator=(const FenroThriftHiveThreadSafeClient&) = delete;

        void execute(const std::string& in_query) override;
        void fetchOne(std::string& out_row) override;
        void fetchN(std::vector<std::string>& out_rows, const int32_t in_numRows) override;
        void fetchAll(std::vector<std::string>& out_rows) override;
        void getSchema(Apache::Hadoop::Hive::Schema& out_schema) override;
        void clean() override;
        void get_all_databases(std::vector<std::string>& out_names) override;
        void get_all_tables(std::vector<std::string>& out_names, const std::string& in_dbName) override;
        void get_schema(std::vector<Apache::Hadoop::Hive::FieldSchema>& out_fields, const std::string& in_dbName,
                        const std::string& in_tableName) override;

        /// False once a call failed part-way through a message: the connection is out of step
        /// and every later call fails; the pool drops such a connection.
        bool IsUsable() const;

    private:
        /// Profile records around the generated call, under the lock; written on a throw too.
        template <typename Call>
        void Forward(const char* in_api, Call&& in_call);

        /// Whether parameter lines are written: a log at DEBUG or finer, or a debug trace at
        /// level 3 or higher.
        bool IsParameterLineOn() const;

        Support::CriticalSection m_lock;
        Support::ILogger* m_logger;
        /// The protocol below the client when it is the bounded one; else null.
        Protocol::BoundedBinaryProtocol* m_boundedProtocol;
    };
}
}
