#pragma once
// A failure the server reports to its client as an error status: SQLSTATE, the server's own
// error number and message text.

#include <stdexcept>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class SqlError : public std::runtime_error
    {
    public:
        SqlError(std::string in_sqlState, int in_errorCode, const std::string& in_message)
            : std::runtime_error(in_message), m_sqlState(std::move(in_sqlState)), m_errorCode(in_errorCode)
        {
        }

        const std::string& GetSqlState() const { return m_sqlState; }

        int GetErrorCode() const { return m_errorCode; }

        /// The text of the error status. An error in Spark's form ("[CLASS] text") comes as
        /// Spark's Thrift server sends it, after the names of the exceptions that carry it, which
        /// tell a client a syntax or analysis error; any other text as it stands.
        std::string StatusMessage() const
        {
            const std::string text = what();
            const std::size_t close = text.find(']');
            const bool isClassed = (0 == text.compare(0, 1, "[")) && (std::string::npos != close) && (1 < close) &&
                (close == text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.", 1));
            if (!isClassed)
            {
                return text;
            }
            const std::string errorClass = text.substr(0, close + 1);
            std::string thrown = "org.apache.spark.sql.AnalysisException: ";
            if ("42601" == m_sqlState)
            {
                thrown = "org.apache.spark.sql.catalyst.parser.ParseException: \n";
            }
            else if ("[SCHEMA_NOT_FOUND]" == errorClass)
            {
                // Spark 4 names the schema with its catalog and throws the namespace's exception.
                const bool isNamespace = std::string::npos != text.find("`.`", close);
                thrown = std::string("org.apache.spark.sql.catalyst.analysis.") +
                         (isNamespace ? "NoSuchNamespaceException: " : "NoSuchDatabaseException: ");
            }
            return "org.apache.hive.service.cli.HiveSQLException: Error running query: " + errorClass + " " + thrown +
                text;
        }

    private:
        std::string m_sqlState;
        int m_errorCode;
    };
}
}
