#pragma once
// Everything a test or the front end chooses about a server before it starts.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/faults/FaultInjector.h"
#include "testserver/protocol/FetchBehaviour.h"
#include "testserver/protocol/HttpServerTransport.h"
#include "testserver/protocol/ResultFileConfig.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// How a connection is framed below the binary protocol. TLS goes below either when a
    /// certificate is configured; the handlers never see the difference.
    enum class TransportMode
    {
        SASL_PLAIN,  // SASL negotiation with PLAIN, then length-prefixed frames
        NO_SASL,     // the binary protocol straight over the buffered socket
        HTTP,        // one POST per call (HttpServerConfig)
        SASL_GSSAPI  // SASL with Kerberos, frames wrapped by the security layer the qop asks for
    };

    /// What CREATE TEMPORARY TABLE does: SQLite's own TEMP tables (the tests' default), Hive's
    /// session tables, or the refusal of a Spark server from 2.0 on.
    enum class TemporaryTableMode
    {
        SQLITE,
        ACCEPT,
        REFUSE
    };

    /// The session configuration OpenSession answers holds this key, "true", when the client
    /// delegated its Kerberos credentials while signing in.
    constexpr const char* DELEGATED_CREDENTIALS_KEY = "gravlin.testserver.delegatedCredentials";

    /// Each part of the direct results, sent or left out. Without closeOperation the server
    /// keeps a finished operation open for the client to close.
    struct DirectResultParts
    {
        bool m_operationStatus = true;
        bool m_resultSetMetadata = true;
        bool m_resultSet = true;
        bool m_closeOperation = true;
    };

    /// The REMARKS of a table in GetTables; an empty catalog is the configured one.
    struct TableComment
    {
        std::string m_catalog;
        std::string m_schema;
        std::string m_table;
        std::string m_comment;
    };

    /// The REMARKS of a column in GetColumns and its comment in DESC; an empty catalog is the
    /// configured one.
    struct ColumnComment : TableComment
    {
        std::string m_column;
    };

    struct TestServerConfig
    {
        /// Loopback only; port 0 lets the system choose, and the server reports the port.
        std::string m_host = "127.0.0.1";
        int m_port = 0;
        TransportMode m_transportMode = TransportMode::SASL_PLAIN;

        /// Serves the HiveServer1 service (with the metastore calls) instead of TCLIService: the
        /// binary protocol straight over the buffered socket, one statement per connection.
        bool m_isHiveServer1 = false;
        /// The Hive version "M.m" the HiveServer1 mode's "set -v" shows in its class path.
        std::string m_hiveVersion = "0.13";
        /// --temporary-tables accept|refuse.
        TemporaryTableMode m_temporaryTables = TemporaryTableMode::SQLITE;
        /// --row-level-dml: UPDATE and DELETE run, as on a table that takes them (Delta); by
        /// default refused as on Spark's plain tables.
        bool m_isRowLevelDml = false;
        /// --hdfs-root: the folder of HDFS "/" in the WebHDFS stand-in's store, from which LOAD
        /// DATA INPATH moves files into tables; empty refuses LOAD DATA.
        std::string m_hdfsRoot;
        /// The HiveServer1 mode's "set -v" leaves out system:sun.java.command.
        bool m_isJavaCommandOmitted = false;

        /// Credentials a client must present (SASL PLAIN, or OpenSession without SASL).
        std::string m_user = "gravlin";
        std::string m_password = "gravlin-secret";

        /// SASL GSSAPI: the service principal's parts (the key is in KRB5_KTNAME's keytab) and the
        /// quality of protection required: "auth", "auth-int" or "auth-conf".
        std::string m_krbService = "spark";
        std::string m_krbHost = "localhost";
        std::string m_saslQop = "auth";

        /// Highest protocol version the server speaks (a TProtocolVersion value): Hive's V10 by
        /// default, as Spark's Thrift server; the Spark versions above it bring direct results,
        /// Arrow and native parameters.
        int32_t m_protocolVersion = 9;
        /// --spark-release: the release whose defaults and errors it answers with (4.3: ANSI mode
        /// on, UPDATE refused as 4.x refuses it, "SQLSTATE: X" after its runtime errors).
        SparkRelease m_sparkRelease = SparkRelease::SPARK_3_5;
        std::string m_serverName = "Spark SQL";
        std::string m_dbmsName = "Spark SQL";
        std::string m_dbmsVersion = "3.5.0";
        std::string m_catalogName = "spark_catalog";
        /// --multiple-catalogs: grants a session that asks for it several catalogs, reads and
        /// answers its initial namespace, and lists per catalog. Spark's own server does none of it.
        bool m_isMultipleCatalogs = false;
        /// Catalogs a session may switch to besides m_catalogName. Each has a "default" schema of
        /// its own, attached as the SQLite database "<catalog>.default" (a fixture writes
        /// "hive_metastore.default".t); the catalog listings answer per catalog.
        std::vector<std::string> m_extraCatalogs;
        /// Whether the server has catalogs: asked for, or implied by an extra catalog.
        bool HasCatalogs() const { return m_isMultipleCatalogs || !m_extraCatalogs.empty(); }
        /// Further schemas of the extra catalogs, as catalog and schema.
        std::vector<std::pair<std::string, std::string>> m_extraCatalogSchemas;
        /// Table comments the listings report as REMARKS ("" for any other table).
        std::vector<TableComment> m_tableComments;
        /// Column comments the listings report ("" for any other column).
        std::vector<ColumnComment> m_columnComments;

        /// Folder of the database files; empty makes a temporary one, removed at stop.
        std::string m_databaseDirectory;
        /// Schemas beside "default", each an attached database of its own.
        std::vector<std::string> m_extraSchemas;
        /// SQL run once at start, for tables every test of a run shares.
        std::string m_initSql;
        /// Settings every session starts with (key, value), as if SET in it before its first
        /// statement; the session's own configuration at open and its SETs come after them.
        std::vector<std::pair<std::string, std::string>> m_sessionSettings;
        /// When set, the SQL engine's builder tables t and u are made in this schema of the
        /// configured catalog at start, before m_initSql runs.
        std::string m_builderTablesSchema;

        /// GetOperationStatus answers PENDING this many times for an asynchronous operation, then
        /// RUNNING m_runningPolls times.
        int m_pendingPolls = 0;
        /// GetOperationStatus answers RUNNING this many times for an asynchronous operation.
        int m_runningPolls = 0;
        /// An asynchronous statement holding the text runs the milliseconds given: RUNNING until
        /// then, and a statement without a result takes effect only then, never once cancelled
        /// or closed.
        std::vector<std::pair<std::string, int>> m_heldRuns;
        /// The parts of the direct results the server fills when a client asks for them.
        DirectResultParts m_directResultParts;
        /// Requests for direct results are ignored, as Spark's own Thrift server ignores them:
        /// every reply leaves them out and the rows come through FetchResults only.
        bool m_isDirectResultsIgnored = false;
        /// Most rows one FetchResults or direct result carries, whatever the client asks.
        int64_t m_maxRowsPerFetch = 10000;
        /// Largest SASL frame or request accepted from a client.
        uint32_t m_maxFrameBytes = 16u * 1024u * 1024u;
        /// Entries the request log keeps.
        std::size_t m_requestLogLimit = 100000;
        /// When set, every reply is appended to this file exactly as sent (Thrift messages, without
        /// the SASL or HTTP framing).
        std::string m_replyDumpFile;
        /// When set, FetchResults is answered with the FetchResults replies of this dump, in order
        /// for each operation, whatever the query (a FetchResults delay still applies).
        std::string m_replayFetchFile;

        /// TLS below the framing when a certificate is set: its PEM chain and key, and the CA a
        /// client certificate must chain to (empty: none is asked for).
        std::string m_tlsCertificateFile;
        std::string m_tlsKeyFile;
        std::string m_tlsClientCaFile;

        std::vector<FaultRule> m_faults;
        /// RPCs answered as unknown to the server (a Thrift UNKNOWN_METHOD application exception).
        std::vector<std::string> m_unknownMethods;

        /// FetchResults beyond the plain forward cursor.
        FetchBehaviour m_fetch;
        /// Result files for clients that can download them.
        ResultFileConfig m_resultFiles;

        /// The HTTP transport's checks, replies and log.
        HttpServerConfig m_http;
    };
}
}
