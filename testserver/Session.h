#pragma once
// One client session: its user, protocol version, database connection, current schema and
// configuration, and the operations it started.

#include "Protocol/TCLIService_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class SqliteDatabase;

    class Session
    {
    public:
        Session(apache::hive::service::cli::thrift::THandleIdentifier in_id, std::string in_user,
                int32_t in_protocolVersion, std::shared_ptr<SqliteDatabase> in_database);

        const apache::hive::service::cli::thrift::THandleIdentifier& GetId() const { return m_id; }

        const std::string& GetUser() const { return m_user; }

        int32_t GetProtocolVersion() const { return m_protocolVersion; }

        const std::shared_ptr<SqliteDatabase>& GetDatabase() const { return m_database; }

        std::string GetCurrentSchema() const;

        void SetCurrentSchema(const std::string& in_schema);

        std::map<std::string, std::string> GetConfiguration() const;

        /// The value of a key, or false when the key is not set.
        bool GetConfigurationValue(const std::string& in_key, std::string& out_value) const;

        void SetConfigurationValue(const std::string& in_key, const std::string& in_value);

        /// spark.sql.ansi.enabled as the session set it, else the release's default (on from 4.0).
        bool IsAnsiMode() const;

    private:
        const apache::hive::service::cli::thrift::THandleIdentifier m_id;
        const std::string m_user;
        const int32_t m_protocolVersion;
        const std::shared_ptr<SqliteDatabase> m_database;

        mutable std::mutex m_mutex;
        std::string m_currentSchema = "default";
        std::map<std::string, std::string> m_configuration;
    };
}
}
