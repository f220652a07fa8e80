/*
 * Answers the Hive CLI Thrift calls from SQLite databases. Supported calls run through Serve,
 * which settles held statements, applies a matching fault rule, runs the call's body and turns its
 * exceptions into a status. Sessions and operations live in two maps keyed by GUID and guarded by
 * m_mutex, which is held for lookups and changes but not while a statement runs. ExecuteStatement
 * rewrites Spark SQL into SQLite text; it and the catalog calls pass a QuerySpec to
 * StartOperation, which registers the operation that later status, fetch and close calls look up.
 */
#include "testserver/protocol/ServiceHandler.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/protocol/CatalogQueries.h"
#include "testserver/protocol/ConnectionContext.h"
#include "testserver/faults/FaultInjector.h"
#include "testserver/faults/FaultTransport.h"
#include "testserver/storage/GlobalTempViews.h"
#include "testserver/protocol/InfoAnswers.h"
#include "testserver/dialect/InsertColumnList.h"
#include "testserver/protocol/Operation.h"
#include "testserver/protocol/ParameterBinding.h"
#include "testserver/dialect/QuotedIdentifiers.h"
#include "testserver/protocol/RequestFields.h"
#include "testserver/protocol/RequestLog.h"
#include "testserver/dialect/SparkForms.h"
#include "testserver/dialect/SparkNames.h"
#include "testserver/dialect/SparkPivot.h"
#include "testserver/dialect/SparkValuesNames.h"
#include "testserver/dialect/SparkRefusals.h"
#include "testserver/protocol/RowSetBuilder.h"
#include "testserver/protocol/TypeMapping.h"
#include "testserver/protocol/ValuesQuery.h"
#include "testserver/commands/ServerCommands.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTypes.h"
#include "testserver/dialect/SparkViewTypes.h"
#include "testserver/protocol/Session.h"
#include "testserver/storage/SessionTables.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/StaleReads.h"
#include "testserver/dialect/StoreAssignment.h"
#include "testserver/dialect/TableClauses.h"
#include "testserver/commands/TruncateTable.h"
#include "testserver/dialect/VariableSubstitution.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    /// A handle the server does not know (or whose secret does not match).
    class InvalidHandleError : public SqlError
    {
    public:
        // A type of its own lets Serve answer INVALID_HANDLE_STATUS. Its handler there must stay
        // ahead of the one for SqlError, the base class, which would otherwise catch it.
        explicit InvalidHandleError(const std::string& in_message) : SqlError("HY000", 0, in_message) {}
    };

    // The session speaks one of the Spark protocols, with their extensions (direct results,
    // Arrow); Spark's own Thrift server speaks Hive's.
    bool IsSparkProtocol(const Session& in_session)
    {
        // One lower bound is enough, since Spark's protocol numbers lie above all of Hive's.
        return TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V1 <= in_session.GetProtocolVersion();
    }

    std::string KeyOf(const THandleIdentifier& in_id)
    {
        // The guid alone is the key of the maps; the secret is compared separately by FindSession
        // and RequireOperation.
        return in_id.guid;
    }

    void SetError(TStatus& out_status, TStatusCode::type in_code, const std::string& in_sqlState, int in_errorCode,
                  const std::string& in_message)
    {
        // The __set_ calls also raise the __isset flags, without which Thrift leaves an optional
        // field out of the reply.
        out_status.__set_statusCode(in_code);
        // Spark's errors without a SQLSTATE (its legacy ones) leave it out.
        if (!in_sqlState.empty())
        {
            out_status.__set_sqlState(in_sqlState);
        }
        out_status.__set_errorCode(in_errorCode);
        out_status.__set_errorMessage(in_message);
    }

    // How long an asynchronous statement with this text runs (0: it finishes as it is started).
    int HeldRunMs(const TestServerConfig& in_config, const std::string& in_sql)
    {
        // The first entry whose text occurs anywhere in the statement wins, and case counts. With
        // an entry of slow_t and 500, INSERT INTO slow_t VALUES (1) is held for 500 ms.
        for (const auto& held : in_config.m_heldRuns)
        {
            if (std::string::npos != in_sql.find(held.first))
            {
                return held.second;
            }
        }
        return 0;
    }

    // A text whose first word starts a query, which has its result at once.
    bool IsQueryText(const std::string& in_sql)
    {
        // Blanks and opening parentheses are skipped, so "  (select 1)" gives SELECT. If nothing
        // else is there, start is npos; the min turns it into the text's size, the word is empty
        // and the answer is false.
        const std::size_t start = in_sql.find_first_not_of(" \t\r\n(");
        std::string word = in_sql.substr(std::min(start, in_sql.size()), 6);
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The word holds up to six characters, so the shorter keyword is compared over its own
        // four: "with a as" gives "WITH A", which still counts as WITH.
        return (0 == word.compare(0, 6, "SELECT")) || (0 == word.compare(0, 4, "WITH")) ||
            (0 == word.compare(0, 6, "VALUES"));
    }

    // The ERROR_STATE fault of the request this thread serves, for the operation it starts.
    thread_local const FaultRule* t_operationFault = nullptr;

    // Makes the detail text that the log keeps and fault rules are matched against. An absent
    // field is written as <null>, which keeps it apart from an empty one: catalog main with no
    // schema gives main,<null>.
    std::string Names(std::initializer_list<std::pair<bool, const std::string*>> in_names)
    {
        std::string text;
        for (const auto& name : in_names)
        {
            text += (text.empty() ? "" : ",") + (name.first ? *name.second : std::string("<null>"));
        }
        return text;
    }
}

    ServiceHandler::ServiceHandler(const TestServerConfig& in_config, DatabaseLayout in_layout, FaultInjector& in_faults,
                                   RequestLog& in_log)
        : m_config(in_config), m_layout(std::move(in_layout)), m_faults(in_faults), m_log(in_log),
          m_random(std::random_device()())
    {
    }

    ServiceHandler::~ServiceHandler() = default;

    std::size_t ServiceHandler::GetSessionCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sessions.size();
    }

    std::size_t ServiceHandler::GetOperationCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_operations.size();
    }

    bool ServiceHandler::IsCommandOperation(const std::string& in_operationGuid) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Both lookups are needed. ExecuteStatement records a command's guid after StartOperation
        // has returned, which may already have closed the operation with its direct results; such
        // a guid is in the second set but no longer in m_operations.
        return m_operations.count(in_operationGuid) && m_commandOperations.count(in_operationGuid);
    }

    namespace
    {
        // DESC QUERY or DESCRIBE QUERY before a query: true, and the statement is the query alone.
        bool IsDescribeQuery(SparkStatement& io_statement)
        {
            const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
            const std::size_t first = SparkTokens::NextSolid(tokens, 0, tokens.size());
            const std::size_t second = (first < tokens.size()) ? SparkTokens::NextSolid(tokens, first + 1, tokens.size()) : first;
            // When the tokens run out, an index hands its out-of-range value on to the next one.
            // The test of query, which comes first below, therefore guards the reads of all three
            // tokens.
            const std::size_t query = (second < tokens.size()) ? SparkTokens::NextSolid(tokens, second + 1, tokens.size()) : second;
            // Only a query follows: QUERY before anything else may be a table's name.
            if ((query >= tokens.size()) ||
                !(SparkTokens::IsWord(tokens[first], "desc") || SparkTokens::IsWord(tokens[first], "describe")) ||
                !SparkTokens::IsWord(tokens[second], "query") ||
                !(SparkTokens::IsWord(tokens[query], "select") || SparkTokens::IsWord(tokens[query], "with") ||
                  SparkTokens::IsWord(tokens[query], "values") || SparkTokens::IsWord(tokens[query], "from") ||
                  SparkTokens::IsPunct(tokens, query, '(')))
            {
                return false;
            }
            // The tail is copied into a vector of its own before Assign replaces the statement's
            // tokens, which tokens may refer to. DESC QUERY SELECT 1 leaves SELECT 1.
            io_statement.Assign(std::vector<SparkTokens::Token>(tokens.begin() + static_cast<std::ptrdiff_t>(query), tokens.end()));
            return true;
        }

        // The answer of DESCRIBE QUERY: the query's columns, each with its name, its Spark type (a
        // query's CHAR and VARCHAR are STRING) and no comment.
        QuerySpec DescribedColumns(const std::shared_ptr<SqliteDatabase>& in_db, const QuerySpec& in_query)
        {
            std::vector<std::vector<BindValue>> rows;
            {
                // Opened for its column list alone, no row is fetched here. The inner scope ends
                // the cursor before the answer is put together.
                const SqliteCursor cursor(in_db, in_query);
                for (const ResultColumn& column : cursor.Columns())
                {
                    ColumnType type = column.m_type;
                    const bool isText = (TTypeId::VARCHAR_TYPE == type.m_typeId) || (TTypeId::CHAR_TYPE == type.m_typeId);
                    // A default ColumnType stands for STRING.
                    type = isText ? ColumnType() : type;
                    rows.push_back({BindValue::Text(column.m_name), BindValue::Text(GetTypeText(type)), BindValue::Null()});
                }
            }
            return MakeValuesQuery({MakeColumn("col_name", "STRING"), MakeColumn("data_type", "STRING"),
                                    MakeColumn("comment", "STRING")},
                                   rows);
        }

        // Set by a FORGET_SESSION rule for the call this thread serves.
        thread_local bool t_isSessionToForget = false;
        // Set by a DROP_CONNECTION rule that loses the session of the call this thread serves.
        thread_local bool t_isSessionToLose = false;
    }

    // Drops all sessions with their operations, so that handles clients still hold become unknown.
    // in_asErrorStatus decides how RequireSession reports an unknown session from then on.
    void ServiceHandler::ForgetSessions(bool in_asErrorStatus)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isLostSessionErrorStatus = in_asErrorStatus;
        m_operations.clear();
        m_sessions.clear();
    }

    // in_detail is what the log shows; in_faultText, when given, replaces it for the matching of
    // fault rules only. The body reports a failure by throwing, and an exception derived from
    // std::exception that leaves the body ends up in io_status, so the client still gets a regular
    // reply.
    template <typename Body>
    void ServiceHandler::Serve(const char* in_method, const std::string& in_user, const std::string& in_detail,
                               TStatus& io_status, Body&& in_body,
                               std::map<std::string, std::string> in_fields,
                               const std::string* in_faultText)
    {
        if (!m_config.m_heldRuns.empty())
        {
            // A held statement takes effect when its time has come, whether or not anyone asks.
            std::vector<std::shared_ptr<Operation>> operations;
            {
                // The pointers are copied under the lock and settled after it is released: Settle
                // may run a statement, and other connections should not wait for it. The shared
                // ownership keeps an operation alive if another call erases it meanwhile.
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const auto& entry : m_operations)
                {
                    operations.push_back(entry.second);
                }
            }
            for (const std::shared_ptr<Operation>& operation : operations)
            {
                operation->Settle();
            }
        }
        FaultRule fault;
        bool failed = false;
        if (m_faults.Match(in_method, (nullptr != in_faultText) ? *in_faultText : in_detail, fault))
        {
            // Runs ahead of the action itself, so the hook also fires for a rule that keeps the
            // body from running.
            if (fault.m_onFire)
            {
                fault.m_onFire();
            }
            ConnectionContext* connection = GetConnectionContext();
            switch (fault.m_action)
            {
                case FaultAction::ERROR_STATUS:
                    SetError(io_status, static_cast<TStatusCode::type>(fault.m_statusCode), fault.m_sqlState,
                             fault.m_errorCode, fault.m_message);
                    // The body is skipped, so the call changes no session, operation or data. It
                    // is logged all the same, with the rule's status code.
                    failed = true;
                    break;
                case FaultAction::DELAY:
                    // Only this request's thread waits, without holding m_mutex, so other
                    // connections go on. The body runs normally afterwards.
                    std::this_thread::sleep_for(std::chrono::milliseconds(fault.m_delayMs));
                    break;
                case FaultAction::DROP_CONNECTION:
                    if (connection && connection->m_replies)
                    {
                        // This only arms the reply transport. The body still runs, so what it does
                        // to the data remains even though the client loses the connection.
                        connection->m_replies->ArmDrop();
                    }
                    // Acted on in RequireSession or in FetchResults, whichever the call's body
                    // reaches.
                    t_isSessionToLose = fault.m_isSessionLost;
                    break;
                case FaultAction::MALFORMED_REPLY:
                    if (connection && connection->m_replies)
                    {
                        connection->m_replies->ArmMalformed(in_method);
                    }
                    break;
                case FaultAction::ERROR_STATE:
                    // Points to the local fault, so it has to be cleared before Serve returns.
                    // StartOperation reads it and puts the error into the operation's state
                    // instead of this call's status.
                    t_operationFault = &fault;
                    break;
                case FaultAction::FORGET_SESSION:
                    // FetchResults acts on this one; for other calls it is simply reset below.
                    t_isSessionToForget = true;
                    break;
            }
        }
        if (!failed)
        {
            try
            {
                in_body();
                t_operationFault = nullptr;
            }
            catch (const InvalidHandleError& e)
            {
                SetError(io_status, TStatusCode::INVALID_HANDLE_STATUS, e.GetSqlState(), e.GetErrorCode(), e.what());
            }
            catch (const SqlError& e)
            {
                SetError(io_status, TStatusCode::ERROR_STATUS, e.GetSqlState(), e.GetErrorCode(), e.StatusMessage());
            }
            catch (const std::exception& e)
            {
                // Whatever else the body throws, such as a failed allocation, is reported with the
                // general SQLSTATE HY000.
                SetError(io_status, TStatusCode::ERROR_STATUS, "HY000", 0, e.what());
            }
            t_operationFault = nullptr;
        }
        // Not each body looks at these flags. They belong to the thread, so one left set would
        // strike the next call that the thread serves.
        t_isSessionToForget = false;
        t_isSessionToLose = false;
        // Logged last, so that the entry carries the status code the client receives, be it from a
        // rule, an exception or the body.
        if (m_log.IsKept())
        {
            m_log.Add(RequestLogEntry{in_method, in_user, in_detail, static_cast<int>(io_status.statusCode),
                                      std::move(in_fields)});
        }
    }

    THandleIdentifier ServiceHandler::NewIdentifier()
    {
        // Takes m_mutex itself, which protects the shared generator. The mutex is not recursive,
        // so callers must not hold it.
        std::lock_guard<std::mutex> lock(m_mutex);
        THandleIdentifier id;
        for (std::string* bytes : {&id.guid, static_cast<std::string*>(&id.secret)})
        {
            bytes->resize(16);
            for (std::size_t i = 0; i < 16; i += 8)
            {
                // Each draw fills eight bytes, lowest byte first, so the 16-byte guid and the
                // 16-byte secret take two draws each.
                const uint64_t word = m_random();
                for (std::size_t b = 0; b < 8; ++b)
                {
                    (*bytes)[i + b] = static_cast<char>(word >> (8 * b));
                }
            }
        }
        return id;
    }

    std::shared_ptr<Session> ServiceHandler::FindSession(const TSessionHandle& in_handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_sessions.find(KeyOf(in_handle.sessionId));
        // An unknown guid and a wrong secret give the same null result, so the caller cannot tell
        // them apart. The returned pointer shares ownership: the session stays usable after the
        // lock is gone, even if another call closes it.
        if (found == m_sessions.end() || found->second->GetId().secret != in_handle.sessionId.secret)
        {
            return nullptr;
        }
        return found->second;
    }

    // Removes a session together with its operations, since these are of no use without it. An
    // unknown key is no error. Takes m_mutex itself, so it must be called without it.
    void ServiceHandler::EraseSession(const std::string& in_key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions.erase(in_key);
        for (auto it = m_operations.begin(); it != m_operations.end();)
        {
            // erase returns the position after the removed entry. The removed iterator must not be
            // advanced, hence the two ways to step on.
            it = it->second->GetSessionKey() == in_key ? m_operations.erase(it) : std::next(it);
        }
    }

    std::shared_ptr<Session> ServiceHandler::RequireSession(const TSessionHandle& in_handle)
    {
        // For a rule that loses the session, it is erased before the lookup. The lookup then fails
        // and the body stops here, before it has done any work for the session.
        if (t_isSessionToLose)
        {
            t_isSessionToLose = false;
            EraseSession(KeyOf(in_handle.sessionId));
        }
        std::shared_ptr<Session> session = FindSession(in_handle);
        if (!session)
        {
            // As last chosen through ForgetSessions, a lost session appears either as an ordinary
            // error, recognizable only by its message, or as an invalid handle status.
            if (m_isLostSessionErrorStatus)
            {
                throw SqlError("HY000", 0, "Error: Invalid SessionHandle: the session is not known to the server");
            }
            throw InvalidHandleError("Invalid SessionHandle");
        }
        return session;
    }

    // Never returns null: an unknown guid or a wrong secret throws. The caller works on the
    // operation without the lock, and the shared pointer keeps it alive if it is closed at the
    // same time.
    std::shared_ptr<Operation> ServiceHandler::RequireOperation(const TOperationHandle& in_handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_operations.find(KeyOf(in_handle.operationId));
        if (found == m_operations.end() || found->second->GetHandle().operationId.secret != in_handle.operationId.secret)
        {
            throw InvalidHandleError("Invalid OperationHandle");
        }
        return found->second;
    }

    // Gives an empty name for an unknown session instead of throwing. It is called to fill Serve's
    // arguments, thus outside of the handlers that turn exceptions into a status.
    std::string ServiceHandler::UserOf(const TSessionHandle& in_handle)
    {
        std::shared_ptr<Session> session = FindSession(in_handle);
        return session ? session->GetUser() : std::string();
    }

    std::string ServiceHandler::UserOf(const TOperationHandle& in_handle)
    {
        // The operation and its session are looked up under one lock. FindSession would try to
        // take the same mutex again, so m_sessions is searched directly.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto operation = m_operations.find(KeyOf(in_handle.operationId));
        if (operation == m_operations.end())
        {
            return std::string();
        }
        const auto session = m_sessions.find(operation->second->GetSessionKey());
        return session == m_sessions.end() ? std::string() : session->second->GetUser();
    }

    int64_t ServiceHandler::FetchLimit(int64_t in_requested) const
    {
        // With a limit of 1000 rows, a request for 5000 gives 1000, one for 20 gives 20 and a
        // negative one gives 0.
        return std::max<int64_t>(0, std::min(in_requested, m_config.m_maxRowsPerFetch));
    }

    void ServiceHandler::OpenSession(TOpenSessionResp& out_reply, const TOpenSessionReq& in_request)
    {
        ConnectionContext* connection = GetConnectionContext();
        // A name signed in on the connection counts more than the one in the request. The log gets
        // both: this one as the user, the request's as the detail.
        std::string user = connection && !connection->m_user.empty() ? connection->m_user : in_request.username;
        Serve("OpenSession", user, in_request.username, out_reply.status, [&]() {
            // Only the mode without SASL compares the request's login here; PLAIN has done so in
            // its negotiation. With no configured user the comparison is skipped.
            if (TransportMode::NO_SASL == m_config.m_transportMode && !m_config.m_user.empty() &&
                (in_request.username != m_config.m_user || in_request.password != m_config.m_password))
            {
                throw SqlError("28000", 0, "Error validating the login");
            }

            // The client's offer: the 64-bit field when present, else the enumeration field.
            int64_t offered = m_config.m_protocolVersion;
            if (in_request.__isset.client_protocol_i64)
            {
                offered = in_request.client_protocol_i64;
            }
            else if (in_request.__isset.client_protocol)
            {
                offered = in_request.client_protocol;
            }
            // The lower of both sides' versions is used, and never one below 0: with a server at
            // 7, an offer of 9 gives 7, 5 gives 5 and -1 gives 0. A client that offers nothing
            // gets the server's version.
            const int32_t version = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(offered, m_config.m_protocolVersion)));

            // Each session has a SqliteDatabase of its own over the same layout, which keeps the
            // session tables in SQLite's temp schema apart from those of other sessions.
            auto session = std::make_shared<Session>(NewIdentifier(), user, version,
                                                     std::make_shared<SqliteDatabase>(m_layout));
            session->SetGlobalViews(m_globalViews);
            // Spark's own server grants no catalogs and reads no initial namespace.
            session->SetCatalogsGranted(m_config.HasCatalogs() && in_request.__isset.canUseMultipleCatalogs &&
                                        in_request.canUseMultipleCatalogs);
            InstallSessionReads(*session, m_tableVersions, m_config.m_sparkRelease);
            // The server's settings go in first, so a client's entry for the same key is applied
            // after them.
            for (const auto& setting : m_config.m_sessionSettings)
            {
                session->SetConfigurationValue(setting.first, setting.second);
            }
            std::string schema;
            for (const auto& entry : in_request.configuration)
            {
                // The order matters, since "set:" also fits keys with the longer prefixes: tried
                // first, it would turn set:hivevar:x into hivevar:x. As it stands, the result is
                // x. Only one prefix is removed.
                static const std::string SET_PREFIXES[] = {"set:hiveconf:", "set:hivevar:", "set:"};
                if (entry.first == "use:database")
                {
                    // Only remembered here: the initial namespace may still name another schema,
                    // and the catalog to look it up in is not set yet.
                    schema = entry.second;
                    continue;
                }
                std::string key = entry.first;
                for (const std::string& prefix : SET_PREFIXES)
                {
                    if (0 == key.compare(0, prefix.size(), prefix))
                    {
                        key.erase(0, prefix.size());
                        break;
                    }
                }
                session->SetConfigurationValue(key, entry.second);
            }
            if (m_config.HasCatalogs() && in_request.__isset.initialNamespace)
            {
                const TNamespace& space = in_request.initialNamespace;
                if (space.__isset.catalogName && !space.catalogName.empty())
                {
                    // The catalog has to be set before the schema is checked below, because
                    // HasSchema is asked about the current catalog.
                    SetCurrentCatalog(*session, m_config, space.catalogName);
                }
                if (space.__isset.schemaName && !space.schemaName.empty())
                {
                    schema = space.schemaName;
                }
            }
            if (!schema.empty())
            {
                // A missing schema throws before the session is entered into m_sessions, so a
                // refused open leaves nothing behind for the client to close.
                if (!session->GetDatabase()->HasSchema(CurrentCatalog(*session, m_config), schema))
                {
                    throw SqlError("42704", 0, "[SCHEMA_NOT_FOUND] The schema `" + schema + "` cannot be found.");
                }
                session->SetCurrentSchema(schema);
            }

            if (connection && connection->m_isDelegated)
            {
                // Tells the client's test that its forwarded credentials arrived.
                session->SetConfigurationValue(DELEGATED_CREDENTIALS_KEY, "true");
            }

            TSessionHandle handle;
            handle.sessionId = session->GetId();
            handle.__set_serverProtocolVersion(static_cast<TProtocolVersion::type>(version));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Entered only once the session is fully set up, because from here on other
                // threads can find it.
                m_sessions[KeyOf(handle.sessionId)] = session;
            }

            out_reply.serverProtocolVersion = static_cast<TProtocolVersion::type>(version);
            out_reply.__set_sessionHandle(handle);
            // Sent after all the settings were applied, so the client sees the server's defaults
            // along with its own entries.
            out_reply.__set_configuration(session->GetConfiguration());
            if (in_request.__isset.getInfos)
            {
                // Raised by hand because the items are added to the list directly. An empty
                // request list is thereby still answered with an empty list and not with a missing
                // field.
                out_reply.__isset.getInfos = true;
                for (TGetInfoType::type item : in_request.getInfos)
                {
                    TGetInfoValue value;
                    // An item without an answer keeps its place, with no alternative set.
                    AnswerInfo(item, m_config, user, value);
                    out_reply.getInfos.push_back(value);
                }
            }
            if (m_config.HasCatalogs() && in_request.__isset.initialNamespace)
            {
                // Read back from the session instead of copied from the request, so a client that
                // named only one part learns which value the other one has.
                TNamespace space;
                space.__set_catalogName(CurrentCatalog(*session, m_config));
                space.__set_schemaName(session->GetCurrentSchema());
                out_reply.__set_initialNamespace(space);
            }
            if (m_config.HasCatalogs() && in_request.__isset.canUseMultipleCatalogs)
            {
                out_reply.__set_canUseMultipleCatalogs(session->IsCatalogsGranted());
            }
        }, m_log.IsKept() ? FieldsOf(in_request) : RequestFields());
    }

    void ServiceHandler::CloseSession(TCloseSessionResp& out_reply, const TCloseSessionReq& in_request)
    {
        Serve("CloseSession", UserOf(in_request.sessionHandle), std::string(), out_reply.status, [&]() {
            // Called for its check alone: an unknown handle throws and nothing is erased. It has
            // released m_mutex by the time the lock below takes it.
            RequireSession(in_request.sessionHandle);
            const std::string key = KeyOf(in_request.sessionHandle.sessionId);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sessions.erase(key);
            for (auto it = m_operations.begin(); it != m_operations.end();)
            {
                it = it->second->GetSessionKey() == key ? m_operations.erase(it) : std::next(it);
            }
        });
    }

    void ServiceHandler::GetInfo(TGetInfoResp& out_reply, const TGetInfoReq& in_request)
    {
        Serve("GetInfo", UserOf(in_request.sessionHandle), to_string(in_request.infoType), out_reply.status, [&]() {
            std::shared_ptr<Session> session = RequireSession(in_request.sessionHandle);
            // Asked for a single item, an unknown type is an error, whereas OpenSession answers it
            // with an empty value in its list.
            if (!AnswerInfo(in_request.infoType, m_config, session->GetUser(), out_reply.infoValue))
            {
                throw SqlError("HY096", 0, "Unrecognized GetInfoType value: " + to_string(in_request.infoType));
            }
        });
    }

    // Opens the query and, when it meets a lock conflict, gets the session's other operations to
    // give up their reads and tries once more. A second conflict goes to the caller.
    std::unique_ptr<SqliteCursor> ServiceHandler::OpenCursor(const std::shared_ptr<Session>& in_session,
                                                            const QuerySpec& in_query)
    {
        try
        {
            return std::make_unique<SqliteCursor>(in_session->GetDatabase(), in_query);
        }
        catch (const SqlError& e)
        {
            // Syntax errors, missing tables and the like go straight on; only a lock conflict can
            // be cured by releasing reads.
            if (!IsLockConflict(e))
            {
                throw;
            }
            std::vector<std::shared_ptr<Operation>> operations;
            {
                const std::string key = KeyOf(in_session->GetId());
                // Only this session's operations are collected. They are asked after the lock is
                // released, as ReleaseRead may take its time and needs nothing from the map.
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const auto& entry : m_operations)
                {
                    if (entry.second->GetSessionKey() == key)
                    {
                        operations.push_back(entry.second);
                    }
                }
            }
            bool isReleased = false;
            for (const std::shared_ptr<Operation>& operation : operations)
            {
                // The call stands left of the || on purpose: the other way round, the first
                // success would keep the remaining operations from being asked, and one open read
                // is enough to keep the conflict.
                isReleased = operation->ReleaseRead() || isReleased;
            }
            // No read was given up, so a second attempt would meet the same conflict. The bare
            // throw passes on the original error, which is still being handled here.
            if (!isReleased)
            {
                throw;
            }
        }
        // Without a read of its own the connection waits for the write lock.
        return std::make_unique<SqliteCursor>(in_session->GetDatabase(), in_query);
    }

    // Opens the query, registers an operation for it and, if the client asked and its protocol
    // allows, adds the first results to the same reply. A synchronous failure throws before
    // anything is registered. An asynchronous one gives a valid handle whose operation carries the
    // error.
    void ServiceHandler::StartOperation(const std::shared_ptr<Session>& in_session, TOperationType::type in_type,
                                        const QuerySpec& in_query, bool in_runAsync,
                                        const TSparkGetDirectResults* in_direct, TOperationHandle& out_handle,
                                        TSparkDirectResults& out_direct, bool& out_hasDirect,
                                        const ArrowResultForm& in_arrowForm)
    {
        std::unique_ptr<SqliteCursor> cursor;
        std::unique_ptr<SqlError> error;
        const bool isStatement = in_runAsync && (TOperationType::EXECUTE_STATEMENT == in_type);
        // The held times are looked up in the client's own text where there is one, as the
        // rewritten SQL may no longer contain the marked words.
        const int heldMs =
            isStatement ? HeldRunMs(m_config, in_query.m_statement.empty() ? in_query.m_sql : in_query.m_statement) : 0;
        // A held statement without a result runs when its time has come, and only then.
        const bool isRunLater = (0 < heldMs) && !IsQueryText(in_query.m_sql);
        try
        {
            // An empty m_sql means that the work is already done, as after the creation of a
            // global view. The operation then exists without a cursor and has no result set.
            if (!in_query.m_sql.empty() && !isRunLater)
            {
                cursor = OpenCursor(in_session, in_query);
            }
        }
        catch (const SqlError& e)
        {
            // A synchronous statement fails in its reply; an asynchronous one in its state.
            if (!in_runAsync)
            {
                throw;
            }
            error = std::make_unique<SqlError>(e);
        }
        // Only the outcome is replaced: unless it is held for later, the statement has been opened
        // by now. The error goes into the operation's state, for a synchronous statement too, and
        // the reply itself succeeds.
        if (t_operationFault)
        {
            error = std::make_unique<SqlError>(t_operationFault->m_sqlState, t_operationFault->m_errorCode,
                                               t_operationFault->m_message);
            cursor.reset();
        }

        out_handle.operationId = NewIdentifier();
        out_handle.operationType = in_type;
        // Without a cursor, that is after an error or for a statement that is run later, the
        // handle announces no result set.
        out_handle.hasResultSet = cursor && cursor->HasResultSet();
        if (cursor && !cursor->HasResultSet())
        {
            out_handle.__set_modifiedRowCount(static_cast<double>(cursor->ChangedRows()));
        }
        FetchBehaviour fetch = m_config.m_fetch;
        // Column-based results came with version 6 of Hive's protocol; a session below it has to
        // get rows.
        fetch.m_isRowBased = in_session->GetProtocolVersion() < TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V6;
        // The pending and running polls apply to asynchronous requests only; a synchronous one
        // gets 0 for both.
        auto operation = std::make_shared<Operation>(out_handle, KeyOf(in_session->GetId()), std::move(cursor),
                                                     std::move(error), in_runAsync ? m_config.m_runningPolls : 0, in_arrowForm,
                                                     in_runAsync ? m_config.m_pendingPolls : 0, fetch);
        if (0 < heldMs)
        {
            std::function<std::unique_ptr<SqliteCursor>()> run;
            if (isRunLater)
            {
                // Captures the database pointer and the query by value: the function is called
                // after this method has returned, when in_session and in_query may be gone.
                run = [database = in_session->GetDatabase(), query = in_query]() {
                    return std::make_unique<SqliteCursor>(database, query);
                };
            }
            // The steady clock keeps the held time right when the system's time is changed.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(heldMs);
            operation->HoldUntil(until, std::move(run));
        }
        const std::string key = KeyOf(out_handle.operationId);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Registered before the direct results are made, so that the erase at the end finds
            // the entry. From here on other calls can find the operation as well.
            m_operations[key] = operation;
        }

        // Direct results are a Spark protocol extension; below it the request's field is unknown.
        out_hasDirect = (nullptr != in_direct) && IsSparkProtocol(*in_session) && !m_config.m_isDirectResultsIgnored;
        if (!out_hasDirect)
        {
            return;
        }
        const DirectResultParts& parts = m_config.m_directResultParts;
        // Read in any case, since the state decides what follows; the configured parts only
        // determine whether the client gets to see it.
        operation->GetStatus(out_direct.operationStatus, false);
        out_direct.__isset.operationStatus = parts.m_operationStatus;
        if (TOperationState::FINISHED_STATE != out_direct.operationStatus.operationState)
        {
            // An operation that is still running or has failed has no results to add. The client
            // goes on with GetOperationStatus.
            return;
        }
        // A statement without a result set has nothing left to fetch and counts as complete right
        // away.
        bool closed = !out_handle.hasResultSet;
        if (out_handle.hasResultSet)
        {
            if (parts.m_resultSetMetadata)
            {
                operation->GetMetadata(out_direct.resultSetMetadata);
                out_direct.__isset.resultSetMetadata = true;
            }
            // Stays false when the configuration leaves the rows out, because the client has yet
            // to fetch them from the open operation.
            closed = false;
            if (parts.m_resultSet)
            {
                // This is a regular fetch with the same row limit as FetchResults, so the client's
                // next FETCH_NEXT goes on after these rows.
                operation->Fetch(TFetchOrientation::FETCH_NEXT, FetchLimit(in_direct->maxRows),
                                 in_direct->__isset.maxBytes ? in_direct->maxBytes : 0, out_direct.resultSet);
                out_direct.__isset.resultSet = true;
                closed = !out_direct.resultSet.hasMoreRows;
            }
        }
        // A result that came whole with the reply is closed by the server at once, when the
        // reply may say so.
        if (closed && parts.m_closeOperation)
        {
            out_direct.__isset.closeOperation = true;
            std::lock_guard<std::mutex> lock(m_mutex);
            // From now on the handle is unknown, and a CloseOperation for it gets an invalid
            // handle status. The local pointer keeps the operation alive until after the lock is
            // released.
            m_operations.erase(key);
        }
    }

    // Reads the statement into tokens, lets the rules rewrite them and offers the result to the
    // command handlers. The first to set m_handled supplies the query; if none does, the tokens
    // are translated into SQLite text. Both ways end in one StartOperation. The rules see the
    // tokens as the earlier ones left them, so their order is part of the behaviour.
    void ServiceHandler::ExecuteStatement(TExecuteStatementResp& out_reply, const TExecuteStatementReq& in_request)
    {
        // A fault's text finds a value bound to a marker as it finds one written into the text.
        std::string faultText = in_request.statement;
        // SELECT ? with the value abc becomes SELECT ?, a line break and abc. Only fault rules see
        // this text; the log keeps the statement as it was sent.
        for (const TSparkParameter& parameter : in_request.parameters)
        {
            if (parameter.__isset.value && parameter.value.__isset.stringValue)
            {
                faultText += "\n" + parameter.value.stringValue;
            }
        }
        Serve("ExecuteStatement", UserOf(in_request.sessionHandle), in_request.statement, out_reply.status, [&]() {
            std::shared_ptr<Session> session = RequireSession(in_request.sessionHandle);
            // Set for each statement, since an earlier one may have changed the session's mode.
            session->GetDatabase()->SetAnsiMode(session->IsAnsiMode());
            const bool sessionTables = TemporaryTableMode::ACCEPT == m_config.m_temporaryTables;
            // Finds the SQLite schema and table that stand for a Spark name, trying global views,
            // then the session's own tables, then permanent ones. The lambdas and rules below
            // share it, so a name means the same table in all of them. True tells that the schema
            // is known, not that the table exists.
            const auto resolve = [&session, sessionTables](const std::string& in_catalog, const std::string& in_schema,
                                                           const std::string& in_table, std::string& out_sqliteSchema,
                                                           std::string& out_table) {
                if (ResolveGlobalView(*session, in_catalog, in_schema, in_table, out_sqliteSchema, out_table))
                {
                    return true;
                }
                const std::string catalog = in_catalog.empty() ? CurrentCatalog(*session) : in_catalog;
                // An unknown schema is answered with false and not with an exception, which leaves
                // the reaction to the rule that asked.
                if (!session->GetDatabase()->HasSchema(catalog, in_schema))
                {
                    return false;
                }
                out_sqliteSchema = session->GetDatabase()->ToSqliteSchema(catalog, in_schema);
                // The session's own table of that name comes before a permanent one.
                out_table = sessionTables ? FindSessionTable(session->GetDatabase(), out_sqliteSchema, in_table)
                                          : std::string();
                if (!out_table.empty())
                {
                    out_sqliteSchema = "temp";
                }
                else
                {
                    // Rows another session wrote since this one read the table stay out.
                    session->GetReads()->Resolve(out_sqliteSchema, in_table, out_sqliteSchema, out_table);
                }
                return true;
            };
            const auto relations = [&](const std::string& in_relation) {
                return ReadRelationColumns(session->GetDatabase()->Handle(), in_relation, resolve);
            };
            // Tells the declared type a query would have. It works on a copy because the
            // translation rewrites the tokens in place. An SqlError becomes an empty result: a
            // rule that finds no type must not make the whole statement fail.
            const auto probe = [&](const SparkStatement& in_query) {
                try
                {
                    SparkStatement query = in_query;
                    SparkFormsToSqlite(query, resolve);
                    return session->GetDatabase()->DeclaredColumnType(SparkToSqliteText(query));
                }
                catch (const SqlError&)
                {
                    return std::optional<ColumnType>();
                }
            };
            TableClauseContext clauses;
            clauses.m_release = m_config.m_sparkRelease;
            clauses.m_catalog = CurrentCatalog(*session);
            clauses.m_schema = session->GetCurrentSchema();
            // The names and declared types SQLite gives a query's columns once Spark has named them.
            const auto describeQuery = [&](const SparkStatement& in_query) {
                std::optional<std::vector<DeclaredColumn>> columns;
                sqlite3_stmt* prepared = nullptr;
                try
                {
                    SparkStatement query(in_query);
                    // Done in the same order as for the real statement below, names first and
                    // SQLite forms second, so that the names agree with those the statement will
                    // have.
                    WithSparkColumnNames(query);
                    SparkFormsToSqlite(query, resolve);
                    const std::string probe = SparkToSqliteText(query);
                    // The query is prepared but never stepped, so its columns become known without
                    // running it.
                    if (SQLITE_OK ==
                        sqlite3_prepare_v2(session->GetDatabase()->Handle(), probe.c_str(), -1, &prepared, nullptr))
                    {
                        columns.emplace();
                        for (int i = 0; i < sqlite3_column_count(prepared); ++i)
                        {
                            const char* declared = sqlite3_column_decltype(prepared, i);
                            // SQLite has a declared type only for a column taken straight from a
                            // table. For an expression such as a + 1 it returns null, which is
                            // kept as an empty type.
                            columns->push_back({sqlite3_column_name(prepared, i), declared ? declared : ""});
                        }
                    }
                }
                catch (const SqlError&)
                {
                    columns.reset();
                }
                // Outside the try block, so the prepared statement is released after an exception
                // too. With nothing prepared, the pointer is null and the call does nothing.
                sqlite3_finalize(prepared);
                return columns;
            };
            // Keeps references to describeQuery and, through it, to the session and resolve. The
            // clauses are therefore usable only within this body.
            clauses.m_queryColumns = [&](const SparkStatement& in_query) {
                std::optional<std::vector<std::string>> names;
                if (const std::optional<std::vector<DeclaredColumn>> columns = describeQuery(in_query))
                {
                    names.emplace();
                    for (const DeclaredColumn& column : *columns)
                    {
                        names->push_back(column.m_name);
                    }
                }
                return names;
            };
            // The statement is read once, after its variables are substituted; each rule below
            // reads and rewrites its tokens in this order.
            SparkStatement statement(SubstituteVariables(in_request.statement, *session));
            // DESC[RIBE] QUERY q: q runs through every rule, and its columns are the answer.
            const bool isDescribeQuery = IsDescribeQuery(statement);
            ReadTableClauses(statement, clauses);
            // Comes before the first rule that can look up a table, because resolve gets the names
            // of permanent tables from GetReads().
            session->GetReads()->Prepare(*session->GetDatabase(), statement);
            // Below the protocol that brought them, the parameters are a field the server does
            // not know, and a marker stays unbound.
            const bool isParameterized = !in_request.parameters.empty() &&
                (TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V7 <= session->GetProtocolVersion());
            // Where parameters count, the markers stay in the text and get their values through
            // m_binds further down.
            if (!isParameterized)
            {
                RefuseUnboundMarkers(statement, m_config.m_dbmsVersion);
            }
            CheckQuotedIdentifiers(statement, *session);
            RefuseUpdateValueTypes(statement, probe, relations, m_config.m_sparkRelease, session->IsAnsiMode());
            RefuseWhatSparkRefuses(statement, session->GetCurrentSchema(), m_config.m_isRowLevelDml,
                                   m_config.m_sparkRelease, relations);
            SyncGlobalViews(*session);
            std::string globalView;
            bool isGlobalViewReplaced = false;
            // For a statement that defines a global view, globalView receives its name. The
            // statement then runs through the same rules as any other, and the name decides near
            // the end that its text becomes the view's.
            ReadGlobalViewDefinition(statement, *session, globalView, isGlobalViewReplaced);
            ReadViewDefinition(statement, *session);
            std::optional<TableFormat> format;
            ReadTableDefinition(statement, *session, m_config.m_temporaryTables, format);
            // Remembered in the handler and not in the session, because RunLoadData reads the
            // formats when a later statement loads a file, whichever session sends it.
            if (format)
            {
                m_formats.Set(*format);
            }
            // The handlers below are tried one after another while m_handled is false. A handler
            // that takes the statement provides m_query itself, and the whole translation block is
            // skipped.
            ServerCommand command;
            if (!m_config.m_hdfsRoot.empty())
            {
                command = RunLoadData(statement, *session, m_config.m_hdfsRoot,
                                      TemporaryTableMode::ACCEPT == m_config.m_temporaryTables, m_formats);
            }
            if (!command.m_handled)
            {
                command = RunGlobalViewCommand(statement, *session);
            }
            if (!command.m_handled)
            {
                command = RunRefreshCommand(statement, *session);
            }
            if (!command.m_handled)
            {
                command = RunCatalogCommand(statement, *session, m_config);
            }
            if (!command.m_handled)
            {
                command = RunServerCommand(statement, *session);
            }
            if (!command.m_handled)
            {
                command = RunTruncateCommand(statement, *session, m_config.m_sparkRelease);
            }
            if (!command.m_handled)
            {
                RefuseInsertColumnList(statement, m_config.m_dbmsVersion, [&](const std::string& in_table) {
                    // Counts a table's columns by preparing a SELECT * on it, without reading a
                    // row. A table that cannot be prepared gives -1, which cannot be mistaken for
                    // a count.
                    SparkStatement everyColumn("SELECT * FROM " + in_table);
                    SparkFormsToSqlite(everyColumn, resolve);
                    const std::string probe = SparkToSqliteText(everyColumn);
                    sqlite3_stmt* prepared = nullptr;
                    const int count = (SQLITE_OK == sqlite3_prepare_v2(session->GetDatabase()->Handle(), probe.c_str(), -1,
                                                                       &prepared, nullptr))
                                          ? sqlite3_column_count(prepared)
                                          : -1;
                    sqlite3_finalize(prepared);
                    return count;
                }, m_config.m_sparkRelease);
                // PIVOT and UNPIVOT become the queries that give their rows, before any rule reads
                // the statement's columns.
                WithSparkPivots(statement, PivotContext{clauses.m_queryColumns, probe, relations, m_config.m_sparkRelease,
                                                        CurrentCatalog(*session), session->GetCurrentSchema()});
                // An INSERT's values are checked and cast to the columns' types as Spark stores them.
                std::string policy;
                // If the session has no such setting, policy stays empty and WithStoreAssignment
                // gets it that way.
                session->GetConfigurationValue("spark.sql.storeAssignmentPolicy", policy);
                // The statement as written, before the store assignment: the table an INSERT
                // OVERWRITE replaces the rows of.
                const SparkStatement defined = statement;
                // Changes the tokens of an INSERT, which is why the copy above was taken first:
                // OverwrittenTable reads that one later.
                WithStoreAssignment(statement, probe, relations,
                                    StoreTarget{CurrentCatalog(*session), session->GetCurrentSchema(), m_config.m_sparkRelease},
                                    policy);
                WithSessionFunctionNames(statement, m_config.m_sparkRelease);
                WithSparkValuesNames(statement);
                // A date plus a number becomes the call Spark reads it as, and a text operand of
                // arithmetic is marked, before the columns are named and a view's are typed.
                WithSparkArithmetic(statement, probe, relations, m_config.m_sparkRelease, session->IsAnsiMode());
                WithViewColumnTypes(statement, probe, relations);
                // The result's types are read from the statement before its columns are named.
                command.m_query.m_resultTypes =
                    SparkResultTypes(statement, probe, relations, m_config.m_sparkRelease, session->IsAnsiMode());
                // CREATE TABLE ... AS: the table gets the Spark types of its query's columns (a
                // stored column's declared one), unless it is there already and may stay.
                std::vector<DeclaredColumn> tableOfQuery;
                // The new table's column types are worked out here, before the columns are named,
                // and put to use only after the naming. Until then they wait in tableOfQuery.
                if (const std::optional<TableAsQuery> found = FindTableAsQuery(statement))
                {
                    const SparkStatement query = SubStatement(statement.Tokens(), found->m_query, statement.Tokens().size());
                    std::string name;
                    for (std::size_t i = found->m_name; i < found->m_nameEnd; ++i)
                    {
                        name += statement.Tokens()[i].m_text;
                    }
                    const std::optional<std::vector<DeclaredColumn>> columns = describeQuery(query);
                    // For IF NOT EXISTS on a table that is there, or a query that cannot be
                    // described, tableOfQuery stays empty and the statement is later not split.
                    if (columns && !columns->empty() && !(found->m_isIfNotExists && relations(name)))
                    {
                        const std::vector<std::optional<ColumnType>> types =
                            SparkResultTypes(query, probe, relations, m_config.m_sparkRelease, session->IsAnsiMode());
                        tableOfQuery = *columns;
                        for (std::size_t i = 0; i < tableOfQuery.size(); ++i)
                        {
                            std::string& type = tableOfQuery[i].m_type;
                            // Prefers the type Spark gives the result, if one is known for this
                            // position; types may be shorter than the column list. Otherwise a
                            // declared type is mapped to its Spark text, and an empty one stays
                            // empty.
                            type = ((i < types.size()) && types[i]) ? GetTypeText(*types[i])
                                   : type.empty()                   ? type
                                                                    : GetTypeText(MapDeclaredType(type));
                        }
                    }
                }
                WithSparkColumnNames(statement, SparkRelease::SPARK_3_5 != m_config.m_sparkRelease);
                // Named before current_catalog() and the like become literals, as Spark names its column.
                WithSessionValues(statement, *session, CurrentCatalog(*session));
                // Searched for again because found holds token positions, and the naming and the
                // session's values may have shifted the tokens since.
                const std::optional<TableAsQuery> tableAsQuery = FindTableAsQuery(statement);
                if (tableAsQuery && !tableOfQuery.empty())
                {
                    // The table's creation becomes a statement of its own in m_created, with the
                    // column list from tableOfQuery, and goes through the same translation as the
                    // main text.
                    SparkStatement created = SplitTableAsQuery(statement, *tableAsQuery, tableOfQuery);
                    SparkFormsToSqlite(created, resolve);
                    command.m_query.m_created = SparkToSqliteText(created);
                }
                // The translation comes last, because the rules above read Spark's forms and would
                // not recognize SQLite's.
                SparkFormsToSqlite(statement, resolve);
                command.m_query.m_sql = SparkToSqliteText(statement, SparkRelease::SPARK_3_5 != m_config.m_sparkRelease);
                // Read from the copy made before the store assignment. The result is empty for a
                // statement that overwrites nothing, and m_overwritten is then left alone.
                const std::string overwritten = OverwrittenTable(defined, SparkRelease::SPARK_3_5 != m_config.m_sparkRelease,
                                                                 CurrentCatalog(*session), session->GetCurrentSchema());
                if (!overwritten.empty())
                {
                    SparkStatement replaced(overwritten);
                    SparkFormsToSqlite(replaced, resolve);
                    command.m_query.m_overwritten = SparkToSqliteText(replaced);
                }
                // The values are added in the request's order, each with its index. For a session
                // below the parameters' protocol the loop does not run at all.
                for (std::size_t i = 0; isParameterized && (i < in_request.parameters.size()); ++i)
                {
                    command.m_query.m_binds.push_back(ToBindValue(in_request.parameters[i], i));
                }
                // The translated text becomes the view's definition and is not run. The emptied
                // QuerySpec makes StartOperation register an operation without a cursor or a
                // result set.
                if (!globalView.empty())
                {
                    CreateGlobalView(*session, globalView, command.m_query.m_sql, isGlobalViewReplaced);
                    command.m_query = QuerySpec();
                }
            }
            // Replaces the query by the list of its columns, which needs the finished SQLite text.
            // A command keeps the answer its handler gave.
            if (isDescribeQuery && !command.m_handled)
            {
                command.m_query = DescribedColumns(session->GetDatabase(), command.m_query);
            }
            // The limit and the client's text are set only here because m_query may have been
            // replaced as a whole above, which would have dropped them.
            if (in_request.__isset.resultRowLimit)
            {
                command.m_query.m_rowLimit = in_request.resultRowLimit;
            }
            // The server's rewrites change the text; the marks of held runs name the client's.
            command.m_query.m_statement = in_request.statement;
            ArrowResultForm form;
            // Arrow needs a Spark protocol and the client's consent. Compression and result files
            // build on it: each also needs its own flag from the client, and files need a
            // configured folder.
            form.m_isArrow = IsSparkProtocol(*session) && in_request.__isset.canReadArrowResult &&
                in_request.canReadArrowResult;
            form.m_isLz4Compressed =
                form.m_isArrow && in_request.__isset.canDecompressLZ4Result && in_request.canDecompressLZ4Result;
            form.m_isResultFiles = form.m_isArrow && in_request.__isset.canDownloadResult &&
                in_request.canDownloadResult && !m_config.m_resultFiles.m_folder.empty();
            form.m_resultFiles = m_config.m_resultFiles;
            form.m_isStagingOperation = command.m_query.m_isStagingOperation;
            // A staging operation never gets result files, whatever the client allows.
            form.m_isResultFiles = form.m_isResultFiles && !form.m_isStagingOperation;
            bool hasDirect = false;
            out_reply.__isset.operationHandle = true;
            // Fills the handle inside the reply directly, which is why its __isset flag is raised
            // by hand above. Direct results are only known to exist when the call returns.
            StartOperation(session, TOperationType::EXECUTE_STATEMENT, command.m_query,
                           in_request.__isset.runAsync && in_request.runAsync,
                           in_request.__isset.getDirectResults ? &in_request.getDirectResults : nullptr,
                           out_reply.operationHandle, out_reply.directResults, hasDirect, form);
            out_reply.__isset.directResults = hasDirect;
            if (command.m_handled)
            {
                // The guid exists only after StartOperation, so it is recorded here.
                // IsCommandOperation uses the mark to tell commands from translated statements.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_commandOperations.insert(KeyOf(out_reply.operationHandle.operationId));
            }
        }, m_log.IsKept() ? FieldsOf(in_request) : RequestFields(), &faultText);
    }

    // The common path of the metadata calls: check the session, build the query, start it as an
    // operation. in_makeQuery gets the request and whether the session was granted catalogs, so a
    // call has to supply just its query and the detail text for log and fault rules.
    template <typename Reply, typename Request, typename MakeQuery>
    void ServiceHandler::ServeCatalog(const char* in_method, TOperationType::type in_type, const Request& in_request,
                                      const std::string& in_detail, const MakeQuery& in_makeQuery, Reply& out_reply)
    {
        Serve(in_method, UserOf(in_request.sessionHandle), in_detail, out_reply.status, [&]() {
            std::shared_ptr<Session> session = RequireSession(in_request.sessionHandle);
            // The global views are held in common by all sessions. One that another session made
            // or dropped has to be taken over before the metadata query runs.
            SyncGlobalViews(*session);
            bool hasDirect = false;
            out_reply.__isset.operationHandle = true;
            StartOperation(session, in_type, in_makeQuery(in_request, session->IsCatalogsGranted()),
                           in_request.__isset.runAsync && in_request.runAsync,
                           in_request.__isset.getDirectResults ? &in_request.getDirectResults : nullptr,
                           out_reply.operationHandle, out_reply.directResults, hasDirect);
            out_reply.__isset.directResults = hasDirect;
        });
    }

    void ServiceHandler::GetTypeInfo(TGetTypeInfoResp& out_reply, const TGetTypeInfoReq& in_request)
    {
        ServeCatalog("GetTypeInfo", TOperationType::GET_TYPE_INFO, in_request, std::string(),
                     [](const TGetTypeInfoReq&, bool) { return MakeTypeInfoQuery(); }, out_reply);
    }

    void ServiceHandler::GetCatalogs(TGetCatalogsResp& out_reply, const TGetCatalogsReq& in_request)
    {
        ServeCatalog("GetCatalogs", TOperationType::GET_CATALOGS, in_request, std::string(),
                     [this](const TGetCatalogsReq&, bool in_isCatalogs) {
                         return MakeCatalogsQuery(in_isCatalogs, KnownCatalogs(m_config));
                     }, out_reply);
    }

    void ServiceHandler::GetSchemas(TGetSchemasResp& out_reply, const TGetSchemasReq& in_request)
    {
        const auto& r = in_request;
        // The names as the client sent them are what a fault rule can match: no catalog and the
        // schema default give <null>,default.
        ServeCatalog("GetSchemas", TOperationType::GET_SCHEMAS, in_request,
                     Names({{r.__isset.catalogName, &r.catalogName}, {r.__isset.schemaName, &r.schemaName}}),
                     [](const TGetSchemasReq& in_r, bool in_isCatalogs) { return MakeSchemasQuery(in_isCatalogs, in_r); },
                     out_reply);
    }

    void ServiceHandler::GetTables(TGetTablesResp& out_reply, const TGetTablesReq& in_request)
    {
        const auto& r = in_request;
        ServeCatalog("GetTables", TOperationType::GET_TABLES, in_request,
                     Names({{r.__isset.catalogName, &r.catalogName}, {r.__isset.schemaName, &r.schemaName},
                            {r.__isset.tableName, &r.tableName}}),
                     [](const TGetTablesReq& in_r, bool in_isCatalogs) { return MakeTablesQuery(in_isCatalogs, in_r); },
                     out_reply);
    }

    void ServiceHandler::GetTableTypes(TGetTableTypesResp& out_reply, const TGetTableTypesReq& in_request)
    {
        ServeCatalog("GetTableTypes", TOperationType::GET_TABLE_TYPES, in_request, std::string(),
                     [](const TGetTableTypesReq&, bool) { return MakeTableTypesQuery(); }, out_reply);
    }

    void ServiceHandler::GetColumns(TGetColumnsResp& out_reply, const TGetColumnsReq& in_request)
    {
        const auto& r = in_request;
        // Four parts, always in the order catalog, schema, table, column: only the schema sales
        // and the table pattern % give <null>,sales,%,<null>.
        ServeCatalog("GetColumns", TOperationType::GET_COLUMNS, in_request,
                     Names({{r.__isset.catalogName, &r.catalogName}, {r.__isset.schemaName, &r.schemaName},
                            {r.__isset.tableName, &r.tableName}, {r.__isset.columnName, &r.columnName}}),
                     [this](const TGetColumnsReq& in_r, bool in_isCatalogs) {
                         return MakeColumnsQuery(in_isCatalogs, m_config.m_sparkRelease, in_r);
                     },
                     out_reply);
    }

    void ServiceHandler::GetFunctions(TGetFunctionsResp& out_reply, const TGetFunctionsReq& in_request)
    {
        const auto& r = in_request;
        ServeCatalog("GetFunctions", TOperationType::GET_FUNCTIONS, in_request,
                     Names({{r.__isset.catalogName, &r.catalogName}, {r.__isset.schemaName, &r.schemaName},
                            {r.__isset.functionName, &r.functionName}}),
                     [this](const TGetFunctionsReq& in_r, bool in_isCatalogs) {
                         return MakeFunctionsQuery(in_isCatalogs, m_config.m_catalogName, in_r);
                     },
                     out_reply);
    }

    void ServiceHandler::GetPrimaryKeys(TGetPrimaryKeysResp& out_reply, const TGetPrimaryKeysReq& in_request)
    {
        const auto& r = in_request;
        // Key results have no operation type of their own.
        ServeCatalog("GetPrimaryKeys", TOperationType::UNKNOWN, in_request,
                     Names({{r.__isset.catalogName, &r.catalogName}, {r.__isset.schemaName, &r.schemaName},
                            {r.__isset.tableName, &r.tableName}}),
                     [](const TGetPrimaryKeysReq& in_r, bool) { return MakePrimaryKeysQuery(in_r); }, out_reply);
    }

    void ServiceHandler::GetCrossReference(TGetCrossReferenceResp& out_reply, const TGetCrossReferenceReq& in_request)
    {
        const auto& r = in_request;
        // The detail holds the parent's schema and table, then the foreign ones. The catalog names
        // are not part of it, so a fault rule cannot match on them.
        ServeCatalog("GetCrossReference", TOperationType::UNKNOWN, in_request,
                     Names({{r.__isset.parentSchemaName, &r.parentSchemaName},
                            {r.__isset.parentTableName, &r.parentTableName},
                            {r.__isset.foreignSchemaName, &r.foreignSchemaName},
                            {r.__isset.foreignTableName, &r.foreignTableName}}),
                     [](const TGetCrossReferenceReq& in_r, bool) { return MakeCrossReferenceQuery(in_r); }, out_reply);
    }

    void ServiceHandler::GetOperationStatus(TGetOperationStatusResp& out_reply, const TGetOperationStatusReq& in_request)
    {
        // The detail is the operation's guid as text, which ties the log entries of a status,
        // cancel or close call to one operation.
        Serve("GetOperationStatus", UserOf(in_request.operationHandle),
              RequestLog::IdText(in_request.operationHandle.operationId.guid), out_reply.status,
              [&]() { RequireOperation(in_request.operationHandle)->GetStatus(out_reply, true); });
    }

    void ServiceHandler::CancelOperation(TCancelOperationResp& out_reply, const TCancelOperationReq& in_request)
    {
        // Cancelling leaves the operation registered. The client can still ask for its status, and
        // it goes away when it or its session is closed.
        Serve("CancelOperation", UserOf(in_request.operationHandle),
              RequestLog::IdText(in_request.operationHandle.operationId.guid), out_reply.status,
              [&]() { RequireOperation(in_request.operationHandle)->Cancel(); });
    }

    void ServiceHandler::CloseOperation(TCloseOperationResp& out_reply, const TCloseOperationReq& in_request)
    {
        Serve("CloseOperation", UserOf(in_request.operationHandle),
              RequestLog::IdText(in_request.operationHandle.operationId.guid), out_reply.status, [&]() {
            // Called for its check alone, so a second close of the same handle reports an invalid
            // handle. It takes m_mutex and releases it again, so it has to stand before the lock
            // below.
            RequireOperation(in_request.operationHandle);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_operations.erase(KeyOf(in_request.operationHandle.operationId));
            // Removed together with the operation, so that the set does not keep guids of closed
            // commands.
            m_commandOperations.erase(KeyOf(in_request.operationHandle.operationId));
        });
    }

    void ServiceHandler::GetResultSetMetadata(TGetResultSetMetadataResp& out_reply,
                                              const TGetResultSetMetadataReq& in_request)
    {
        Serve("GetResultSetMetadata", UserOf(in_request.operationHandle), std::string(), out_reply.status,
              [&]() { RequireOperation(in_request.operationHandle)->GetMetadata(out_reply); });
    }

    void ServiceHandler::FetchResults(TFetchResultsResp& out_reply, const TFetchResultsReq& in_request)
    {
        // Holds the row count as requested, before FetchLimit cuts it, so that the log and fault
        // rules see what the client asked for.
        const std::string detail = to_string(in_request.orientation) + " " + std::to_string(in_request.maxRows);
        Serve("FetchResults", UserOf(in_request.operationHandle), detail, out_reply.status, [&]() {
            std::shared_ptr<Operation> operation = RequireOperation(in_request.operationHandle);
            if (t_isSessionToLose)
            {
                // Cut with its connection: the operation's session goes, and the operation with it.
                t_isSessionToLose = false;
                // The operation was looked up beforehand and is held by the local pointer, so the
                // fetch below still works. Later calls with the session's or the operation's
                // handle find nothing.
                EraseSession(operation->GetSessionKey());
            }
            if (t_isSessionToForget)
            {
                t_isSessionToForget = false;
                EraseSession(operation->GetSessionKey());
                // Unlike the case above, the connection stays and the client is told: the fetch is
                // not done, and the reply has the invalid handle status.
                throw InvalidHandleError("Invalid SessionHandle");
            }
            // Fields the client left out are passed as 0 for maxBytes and -1 for the start row, a
            // value that no real offset has.
            operation->Fetch(in_request.orientation, FetchLimit(in_request.maxRows),
                             in_request.__isset.maxBytes ? in_request.maxBytes : 0, out_reply,
                             in_request.__isset.startRowOffset ? in_request.startRowOffset : -1);
        });
    }

    namespace
    {
        template <typename Reply>
        void NotSupported(const char* in_method, RequestLog& io_log, Reply& out_reply)
        {
            // HYC00 is the SQLSTATE for an optional feature that is not implemented. These calls
            // do not go through Serve, so no fault rule applies to them, held statements are not
            // settled, and the log entry has neither user nor detail.
            SetError(out_reply.status, TStatusCode::ERROR_STATUS, "HYC00", 0,
                     std::string(in_method) + " is not supported by this server");
            io_log.Add(RequestLogEntry{in_method, std::string(), std::string(), TStatusCode::ERROR_STATUS, {}});
        }
    }

    void ServiceHandler::Compile(TCompileResp& out_reply, const TCompileReq&)
    {
        NotSupported("Compile", m_log, out_reply);
    }

    void ServiceHandler::CloseImpalaOperation(TCloseImpalaOperationResp& out_reply, const TCloseImpalaOperationReq&)
    {
        NotSupported("CloseImpalaOperation", m_log, out_reply);
    }

    void ServiceHandler::GetDelegationToken(TGetDelegationTokenResp& out_reply, const TGetDelegationTokenReq&)
    {
        NotSupported("GetDelegationToken", m_log, out_reply);
    }

    void ServiceHandler::CancelDelegationToken(TCancelDelegationTokenResp& out_reply, const TCancelDelegationTokenReq&)
    {
        NotSupported("CancelDelegationToken", m_log, out_reply);
    }

    void ServiceHandler::RenewDelegationToken(TRenewDelegationTokenResp& out_reply, const TRenewDelegationTokenReq&)
    {
        NotSupported("RenewDelegationToken", m_log, out_reply);
    }

    void ServiceHandler::GetQueryId(TGetQueryIdResp& out_reply, const TGetQueryIdReq&)
    {
        NotSupported("GetQueryId", m_log, out_reply);
    }

    void ServiceHandler::SetClientInfo(TSetClientInfoResp& out_reply, const TSetClientInfoReq& in_request)
    {
        // The client's information is accepted and dropped; the call only checks that the session
        // exists. Going through Serve keeps it open to fault rules.
        Serve("SetClientInfo", UserOf(in_request.sessionHandle), std::string(), out_reply.status,
              [&]() { RequireSession(in_request.sessionHandle); });
    }

    void ServiceHandler::GetLog(TGetLogResp& out_reply, const TGetLogReq&)
    {
        NotSupported("GetLog", m_log, out_reply);
    }
}
}
