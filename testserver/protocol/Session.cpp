/*
 * Keeps one client session's changeable state, the current schema and the configuration map,
 * behind a single mutex. Readers get copies rather than references, so a value stays valid while
 * another thread writes. The ANSI check builds on the locked lookup and falls back to the
 * database's release.
 */
#include "testserver/protocol/Session.h"

#include "testserver/storage/SqliteDatabase.h"

#include <strings.h>

namespace Talvo
{
namespace TestServer
{
    Session::Session(apache::hive::service::cli::thrift::THandleIdentifier in_id, std::string in_user,
                     int32_t in_protocolVersion, std::shared_ptr<SqliteDatabase> in_database)
        : m_id(std::move(in_id)),
          m_user(std::move(in_user)),
          m_protocolVersion(in_protocolVersion),
          m_database(std::move(in_database))
    {
    }

    std::string Session::GetCurrentSchema() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_currentSchema;
    }

    void Session::SetCurrentSchema(const std::string& in_schema)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_currentSchema = in_schema;
    }

    std::map<std::string, std::string> Session::GetConfiguration() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_configuration;
    }

    bool Session::GetConfigurationValue(const std::string& in_key, std::string& out_value) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_configuration.find(in_key);
        if (found == m_configuration.end())
        {
            return false;
        }
        out_value = found->second;
        return true;
    }

    void Session::SetConfigurationValue(const std::string& in_key, const std::string& in_value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_configuration[in_key] = in_value;
    }

    bool Session::IsAnsiMode() const
    {
        // No lock is taken here, because GetConfigurationValue locks the same non-recursive mutex
        // and a second lock would deadlock.
        std::string value;
        if (GetConfigurationValue("spark.sql.ansi.enabled", value))
        {
            // Trims blanks and tabs: for "  TRUE " first is 2 and the last letter is at 5, so
            // substr takes 4 characters. An all-blank value becomes empty.
            const std::size_t first = value.find_first_not_of(" \t");
            const std::string word =
                (std::string::npos == first) ? std::string() : value.substr(first, value.find_last_not_of(" \t") + 1 - first);
            if ((0 == strcasecmp(word.c_str(), "true")) || (0 == strcasecmp(word.c_str(), "false")))
            {
                return 0 == strcasecmp(word.c_str(), "true");
            }
        }
        // Reached when the key is unset or its value is neither true nor false.
        return SparkRelease::SPARK_4_3 == m_database->GetRelease();
    }
}
}
