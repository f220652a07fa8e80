#pragma once
// Sessions over several catalogs: the configured catalog and the extra ones, the session's
// current catalog (from the open request's initial namespace, USE CATALOG, or SET of the
// catalog key), and current_catalog() to read it back.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/commands/ServerCommands.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    class Session;
    class SparkStatement;
    struct TestServerConfig;

    /// The session setting that holds the current catalog.
    constexpr const char* CATALOG_SETTING_KEY = "velmora.catalog";

    /// The configured catalog, then the extra ones.
    std::vector<std::string> KnownCatalogs(const TestServerConfig& in_config);

    std::string CurrentCatalog(const Session& in_session, const TestServerConfig& in_config);

    /// The same, the primary catalog taken from the session's database.
    std::string CurrentCatalog(const Session& in_session);

    /// Makes a known catalog (any letter case) current, in its configured spelling; throws
    /// SqlError 42704 for an unknown one. A switch to another catalog makes its "default" schema
    /// current.
    void SetCurrentCatalog(Session& io_session, const TestServerConfig& in_config, const std::string& in_catalog);

    /// USE CATALOG name and SET velmora.catalog = name; m_handled is
    /// false for any other statement.
    ServerCommand RunCatalogCommand(const SparkStatement& in_statement, Session& io_session,
                                    const TestServerConfig& in_config);
    ServerCommand RunCatalogCommand(const std::string& in_statement, Session& io_session,
                                    const TestServerConfig& in_config);

    /// Writes current_database() and current_schema() both as the name the release gives their
    /// column (3.5: current_database(), 4.3: current_schema()).
    void WithSessionFunctionNames(SparkStatement& io_statement, SparkRelease in_release);

    /// Makes each current_catalog(), current_database(), current_schema() and current_user()
    /// call the session's catalog (in_catalog), schema or user as a literal, so that a query
    /// reads it wherever an expression stands.
    void WithSessionValues(SparkStatement& io_statement, const Session& in_session, const std::string& in_catalog);
}
}
