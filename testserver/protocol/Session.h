#pragma once
// One client session: its user, protocol version, database connection, current schema and
// configuration, and the operations it started.

#include "Protocol/TCLIService_types.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class GlobalTempViews;
    class SessionReads;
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

        /// The server's global temporary views; null when the server keeps none.
        const std::shared_ptr<GlobalTempViews>& GetGlobalViews() const { return m_globalViews; }

        void SetGlobalViews(std::shared_ptr<GlobalTempViews> in_views) { m_globalViews = std::move(in_views); }

        /// The generation of the global views the session's copies were made from.
        uint64_t GetGlobalViewsGeneration() const { return m_globalViewsGeneration; }

        void SetGlobalViewsGeneration(uint64_t in_generation) { m_globalViewsGeneration = in_generation; }

        /// The tables the session read and keeps as it read them; null when it keeps none.
        const std::shared_ptr<SessionReads>& GetReads() const { return m_reads; }

        void SetReads(std::shared_ptr<SessionReads> in_reads) { m_reads = std::move(in_reads); }

        /// Whether the session was granted several catalogs: its listings then answer per catalog.
        /// Set once, before the session is shared.
        bool IsCatalogsGranted() const { return m_isCatalogsGranted; }

        void SetCatalogsGranted(bool in_isGranted) { m_isCatalogsGranted = in_isGranted; }

        /// spark.sql.ansi.enabled as the session set it, else the release's default (on from 4.0).
        bool IsAnsiMode() const;

    private:
        const apache::hive::service::cli::thrift::THandleIdentifier m_id;
        const std::string m_user;
        const int32_t m_protocolVersion;
        const std::shared_ptr<SqliteDatabase> m_database;
        std::shared_ptr<GlobalTempViews> m_globalViews;
        std::shared_ptr<SessionReads> m_reads;
        std::atomic<uint64_t> m_globalViewsGeneration{0};
        bool m_isCatalogsGranted = false;

        mutable std::mutex m_mutex;
        std::string m_currentSchema = "default";
        std::map<std::string, std::string> m_configuration;
    };
}
}
