#include "testserver/protocol/HiveServer1Handler.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/protocol/ConnectionContext.h"
#include "testserver/faults/FaultInjector.h"
#include "testserver/faults/FaultTransport.h"
#include "testserver/dialect/QuotedIdentifiers.h"
#include "testserver/protocol/RequestLog.h"
#include "testserver/protocol/RowSetBuilder.h"
#include "testserver/commands/ServerCommands.h"
#include "testserver/protocol/Session.h"
#include "testserver/dialect/SparkForms.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/protocol/TestServerConfig.h"
#include "testserver/protocol/UnknownMethodProcessor.h"
#include "testserver/protocol/ValuesQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>
#include <thread>

using namespace Apache::Hadoop::Hive;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Request-log status codes, as the HiveServer2 mode writes them.
    constexpr int STATUS_SUCCESS = 0;
    constexpr int STATUS_ERROR = 3;

    // Hive's error number for a table it cannot find.
    constexpr int TABLE_NOT_FOUND_CODE = 10001;

    bool IsTableNotFound(const SqlError& in_error)
    {
        const std::string message = in_error.what();
        return 0 == message.compare(0, 14, "no such table:") ||
               std::string::npos != message.find("[TABLE_OR_VIEW_NOT_FOUND]");
    }

    HiveServerException ToHiveServerException(const SqlError& in_error)
    {
        HiveServerException error;
        error.message = in_error.what();
        error.errorCode = IsTableNotFound(in_error) ? TABLE_NOT_FOUND_CODE : in_error.GetErrorCode();
        error.SQLState = IsTableNotFound(in_error) ? "42000" : in_error.GetSqlState();
        error.__isset.message = error.__isset.errorCode = error.__isset.SQLState = true;
        return error;
    }

    template <typename Error>
    Error WithMessage(const std::string& in_message)
    {
        Error error;
        error.__set_message(in_message);
        return error;
    }

    // The statement's words in lower case, up to in_count of them.
    std::vector<std::string> LeadingWords(const std::string& in_statement, std::size_t in_count)
    {
        std::istringstream stream(in_statement);
        std::vector<std::string> words;
        std::string word;
        while (words.size() < in_count && stream >> word)
        {
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            words.push_back(word);
        }
        return words;
    }

    // Back quotes a name, doubling those inside it.
    std::string Quoted(const std::string& in_name)
    {
        std::string text = "`";
        for (char c : in_name)
        {
            text += c;
            if ('`' == c)
            {
                text += c;
            }
        }
        return text + "`";
    }

    // The methods the mode serves; every other is refused.
    const char* const SERVED_METHODS[] = {"execute", "fetchOne", "fetchN", "fetchAll", "getSchema", "clean",
                                          "get_all_databases", "get_all_tables", "get_schema"};

    // One-way calls: refused without a reply, since the client reads none.
    const char* const ONE_WAY_METHODS[] = {"shutdown", "reinitialize"};

    bool IsOneOf(const std::string& in_name, const char* const* in_begin, const char* const* in_end)
    {
        return std::find_if(in_begin, in_end, [&](const char* in_entry) { return in_name == in_entry; }) != in_end;
    }

    class HiveServer1Processor : public ThriftHiveProcessor
    {
    public:
        explicit HiveServer1Processor(std::shared_ptr<HiveServer1Handler> in_handler)
            : ThriftHiveProcessor(in_handler), m_handler(std::move(in_handler))
        {
        }

    protected:
        bool dispatchCall(apache::thrift::protocol::TProtocol* in_input, apache::thrift::protocol::TProtocol* in_output,
                          const std::string& in_name, int32_t in_sequenceId, void* in_context) override
        {
            if (IsOneOf(in_name, std::begin(SERVED_METHODS), std::end(SERVED_METHODS)))
            {
                return ThriftHiveProcessor::dispatchCall(in_input, in_output, in_name, in_sequenceId, in_context);
            }
            m_handler->LogRefused(in_name);
            if (IsOneOf(in_name, std::begin(ONE_WAY_METHODS), std::end(ONE_WAY_METHODS)))
            {
                in_input->skip(apache::thrift::protocol::T_STRUCT);
                in_input->readMessageEnd();
                in_input->getTransport()->readEnd();
                return true;
            }
            AnswerUnknownMethod(in_input, in_output, in_name, in_sequenceId);
            return true;
        }

    private:
        std::shared_ptr<HiveServer1Handler> m_handler;
    };
}

    /// The last statement's rows: its cursor, and which of its columns the rows carry.
    struct HiveServer1Handler::Result
    {
        std::unique_ptr<SqliteCursor> m_cursor;
        std::vector<int> m_cellColumns;
        std::vector<std::string> m_names;
    };

    HiveServer1Handler::HiveServer1Handler(const TestServerConfig& in_config, const DatabaseLayout& in_layout,
                                           FaultInjector& in_faults, RequestLog& in_log)
        : m_config(in_config), m_faults(in_faults), m_log(in_log),
          m_session(std::make_shared<Session>(apache::hive::service::cli::thrift::THandleIdentifier(), std::string(), 0,
                                              std::make_shared<SqliteDatabase>(in_layout)))
    {
    }

    HiveServer1Handler::~HiveServer1Handler() = default;

    void HiveServer1Handler::LogRefused(const std::string& in_method)
    {
        m_log.Add(RequestLogEntry{in_method, std::string(), std::string(), STATUS_ERROR, {}});
    }

    template <typename Body, typename MakeError>
    void HiveServer1Handler::Serve(const char* in_method, const std::string& in_detail, const MakeError& in_makeError,
                                   const Body& in_body)
    {
        int status = STATUS_SUCCESS;
        FaultRule fault;
        try
        {
            if (m_faults.Match(in_method, in_detail, fault))
            {
                ConnectionContext* connection = GetConnectionContext();
                FaultTransport* replies = connection ? connection->m_replies : nullptr;
                switch (fault.m_action)
                {
                    case FaultAction::ERROR_STATUS:
                    case FaultAction::ERROR_STATE:
                        in_makeError(fault);
                        break;
                    case FaultAction::DELAY:
                        std::this_thread::sleep_for(std::chrono::milliseconds(fault.m_delayMs));
                        break;
                    case FaultAction::DROP_CONNECTION:
                        if (replies)
                        {
                            replies->ArmDrop();
                        }
                        break;
                    case FaultAction::MALFORMED_REPLY:
                        if (replies)
                        {
                            replies->ArmMalformed(in_method, true);
                        }
                        break;
                    case FaultAction::FORGET_SESSION:
                        break;
                }
            }
            in_body();
        }
        catch (...)
        {
            status = STATUS_ERROR;
            m_log.Add(RequestLogEntry{in_method, std::string(), in_detail, status, {}});
            throw;
        }
        m_log.Add(RequestLogEntry{in_method, std::string(), in_detail, status, {}});
    }

    template <typename Body>
    void HiveServer1Handler::ServeStatement(const char* in_method, const std::string& in_detail, const Body& in_body)
    {
        Serve(in_method, in_detail,
              [](const FaultRule& in_rule) {
                  HiveServerException error;
                  error.__set_message(in_rule.m_message);
                  error.__set_errorCode(in_rule.m_errorCode);
                  error.__set_SQLState(in_rule.m_sqlState);
                  throw error;
              },
              [&]() {
                  try
                  {
                      in_body();
                  }
                  catch (const SqlError& e)
                  {
                      throw ToHiveServerException(e);
                  }
              });
    }

    template <typename Body>
    void HiveServer1Handler::ServeMetastore(const char* in_method, const std::string& in_detail, const Body& in_body)
    {
        Serve(in_method, in_detail,
              [](const FaultRule& in_rule) { throw WithMessage<MetaException>(in_rule.m_message); },
              [&]() {
                  try
                  {
                      in_body();
                  }
                  catch (const SqlError& e)
                  {
                      throw WithMessage<MetaException>(e.what());
                  }
              });
    }

    QuerySpec HiveServer1Handler::MakeEnvironmentQuery() const
    {
        const std::string& version = m_config.m_hiveVersion;
        std::vector<std::vector<BindValue>> rows;
        const auto add = [&rows](const std::string& in_key, const std::string& in_value) {
            rows.push_back({BindValue::Text(in_key + "=" + in_value)});
        };
        // The class path comes first: a client takes the Hive version from the first match, and
        // stops reading at the java command, which comes last.
        const std::string lib = "/opt/hive-" + version + ".1/lib/";
        add("system:java.class.path", "/opt/shark/conf:" + lib + "hive-exec-" + version + ".1.jar:" + lib +
                                          "hive-metastore-" + version + ".1.jar");
        add("javax.jdo.option.ConnectionURL", "jdbc:derby:;databaseName=metastore_db;create=true");
        for (const auto& entry : m_session->GetConfiguration())
        {
            add(entry.first, entry.second);
        }
        if (!m_config.m_isJavaCommandOmitted)
        {
            add("system:sun.java.command", "shark.SharkServer --hiveconf hive.server.port=10000");
        }
        return MakeValuesQuery({MakeColumn("set", "STRING")}, rows);
    }

    void HiveServer1Handler::execute(const std::string& in_query)
    {
        ServeStatement("execute", in_query, [&]() {
            m_result.reset();
            const std::vector<std::string> words = LeadingWords(in_query, 3);
            QuerySpec query;
            bool isShowTables = false;
            if (!words.empty() && "set" == words[0] && (words.size() == 1 || (words.size() == 2 && "-v" == words[1])))
            {
                query = MakeEnvironmentQuery();
            }
            else
            {
                CheckQuotedIdentifiers(in_query, *m_session);
                ServerCommand command = RunCatalogCommand(in_query, *m_session, m_config);
                if (!command.m_handled)
                {
                    command = RunServerCommand(in_query, *m_session);
                }
                if (!command.m_handled)
                {
                    SparkStatement statement(in_query);
                    SparkFormsToSqlite(statement);
                    command.m_query.m_sql = SparkToSqliteText(statement);
                }
                // "set k=v" answers no rows here.
                if (words.empty() || "set" != words[0])
                {
                    query = command.m_query;
                }
                isShowTables = words.size() >= 2 && "show" == words[0] && ("tables" == words[1] || "views" == words[1]);
            }
            if (query.m_sql.empty())
            {
                return;
            }
            auto result = std::make_unique<Result>();
            result->m_cursor = std::make_unique<SqliteCursor>(m_session->GetDatabase(), query);
            if (!result->m_cursor->HasResultSet())
            {
                return;
            }
            const std::vector<ResultColumn>& columns = result->m_cursor->Columns();
            // A Hive listing of tables carries the names alone.
            if (isShowTables && columns.size() > 1)
            {
                result->m_cellColumns = {1};
                result->m_names = {"tab_name"};
            }
            else
            {
                for (std::size_t c = 0; c < columns.size(); ++c)
                {
                    result->m_cellColumns.push_back(static_cast<int>(c));
                    result->m_names.push_back(columns[c].m_name);
                }
            }
            m_result = std::move(result);
        });
    }

    std::vector<std::string> HiveServer1Handler::FetchRows(int64_t in_maxRows)
    {
        std::vector<std::string> rows;
        if (!m_result)
        {
            return rows;
        }
        SqliteCursor& cursor = *m_result->m_cursor;
        while (cursor.HasRow() && static_cast<int64_t>(rows.size()) < in_maxRows)
        {
            std::string row;
            for (std::size_t i = 0; i < m_result->m_cellColumns.size(); ++i)
            {
                const int column = m_result->m_cellColumns[i];
                row += (0 == i ? "" : "\t") +
                       CellText(cursor.Statement(), column, cursor.Columns()[static_cast<std::size_t>(column)].m_type);
            }
            rows.push_back(std::move(row));
            cursor.Next();
        }
        return rows;
    }

    void HiveServer1Handler::fetchOne(std::string& out_row)
    {
        ServeStatement("fetchOne", std::string(), [&]() {
            const std::vector<std::string> rows = FetchRows(1);
            out_row = rows.empty() ? std::string() : rows[0];
        });
    }

    void HiveServer1Handler::fetchN(std::vector<std::string>& out_rows, int32_t in_numRows)
    {
        ServeStatement("fetchN", std::to_string(in_numRows), [&]() {
            if (in_numRows < 0)
            {
                throw SqlError("42000", 0, "Invalid argument for number of rows: " + std::to_string(in_numRows));
            }
            out_rows = FetchRows(in_numRows);
        });
    }

    void HiveServer1Handler::fetchAll(std::vector<std::string>& out_rows)
    {
        ServeStatement("fetchAll", std::string(), [&]() { out_rows = FetchRows(INT64_MAX); });
    }

    void HiveServer1Handler::getSchema(Schema& out_schema)
    {
        ServeStatement("getSchema", std::string(), [&]() {
            out_schema.__isset.fieldSchemas = true;
            out_schema.__isset.properties = true;
            if (!m_result)
            {
                return;
            }
            for (std::size_t i = 0; i < m_result->m_cellColumns.size(); ++i)
            {
                const auto column = static_cast<std::size_t>(m_result->m_cellColumns[i]);
                FieldSchema field;
                field.__set_name(m_result->m_names[i]);
                field.__set_type(GetTypeText(m_result->m_cursor->Columns()[column].m_type));
                field.__set_comment(std::string());
                out_schema.fieldSchemas.push_back(field);
            }
        });
    }

    void HiveServer1Handler::clean()
    {
        Serve("clean", std::string(),
              [](const FaultRule& in_rule) {
                  throw SqlError(in_rule.m_sqlState, in_rule.m_errorCode, in_rule.m_message);
              },
              [&]() { m_result.reset(); });
    }

    std::vector<std::vector<std::string>> HiveServer1Handler::RunCommand(const std::string& in_statement)
    {
        const QuerySpec query = RunServerCommand(in_statement, *m_session).m_query;
        SqliteCursor cursor(m_session->GetDatabase(), query);
        std::vector<std::vector<std::string>> rows;
        for (; cursor.HasRow(); cursor.Next())
        {
            std::vector<std::string> cells;
            for (std::size_t c = 0; c < cursor.Columns().size(); ++c)
            {
                const bool isNull = SQLITE_NULL == sqlite3_column_type(cursor.Statement(), static_cast<int>(c));
                cells.push_back(isNull ? std::string()
                                       : CellText(cursor.Statement(), static_cast<int>(c), cursor.Columns()[c].m_type));
            }
            rows.push_back(std::move(cells));
        }
        return rows;
    }

    void HiveServer1Handler::get_all_databases(std::vector<std::string>& out_names)
    {
        ServeMetastore("get_all_databases", std::string(), [&]() {
            for (const std::vector<std::string>& row : RunCommand("SHOW DATABASES"))
            {
                out_names.push_back(row.at(0));
            }
        });
    }

    void HiveServer1Handler::get_all_tables(std::vector<std::string>& out_names, const std::string& in_database)
    {
        ServeMetastore("get_all_tables", in_database, [&]() {
            if (!m_session->GetDatabase()->HasSchema(CurrentCatalog(*m_session), in_database))
            {
                throw SqlError("42000", 0, "There is no database named " + in_database);
            }
            for (const std::vector<std::string>& row : RunCommand("SHOW TABLES FROM " + Quoted(in_database)))
            {
                out_names.push_back(row.at(1));
            }
        });
    }

    void HiveServer1Handler::get_schema(std::vector<FieldSchema>& out_fields, const std::string& in_database,
                                        const std::string& in_table)
    {
        ServeMetastore("get_schema", in_database + "." + in_table, [&]() {
            if (!m_session->GetDatabase()->HasSchema(CurrentCatalog(*m_session), in_database))
            {
                throw WithMessage<UnknownDBException>("Database " + in_database + " does not exist");
            }
            std::vector<std::vector<std::string>> rows;
            try
            {
                rows = RunCommand("DESC " + Quoted(in_database) + "." + Quoted(in_table));
            }
            catch (const SqlError& e)
            {
                if (!IsTableNotFound(e))
                {
                    throw;
                }
                throw WithMessage<UnknownTableException>("Table " + in_database + "." + in_table + " does not exist");
            }
            for (const std::vector<std::string>& row : rows)
            {
                FieldSchema field;
                field.__set_name(row.at(0));
                field.__set_type(row.at(1));
                field.__set_comment(row.at(2));
                out_fields.push_back(field);
            }
        });
    }

    std::shared_ptr<apache::thrift::TProcessor> MakeHiveServer1Processor(std::shared_ptr<HiveServer1Handler> in_handler)
    {
        return std::make_shared<HiveServer1Processor>(std::move(in_handler));
    }
}
}
