#include "ODBC/Connection/Connection.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIConnProperties.h"
#include "DSI/Core/DSIDriverProperties.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIEnvProperties.h"
#include "DSI/Core/ICredentials.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Connection/ConnectionState.h"
#include "ODBC/Connection/HandleMethodFrame.h"
#include "ODBC/ConnectionSettings/ConnectionSettings.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/StepUtilities.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <dlfcn.h>
#include <sqlext.h>

#include <cstring>

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";

    const std::map<int, const char*> s_connAttrStrings = {
        {0, "SQL_ATTR_QUERY_TIMEOUT"}, {1, "SQL_ATTR_MAX_ROWS"}, {4, "SQL_ATTR_ASYNC_ENABLE"},
        {101, "SQL_ATTR_ACCESS_MODE"}, {102, "SQL_ATTR_AUTOCOMMIT"}, {103, "SQL_ATTR_LOGIN_TIMEOUT"},
        {106, "SQL_ATTR_TRANSLATE_LIB"}, {107, "SQL_ATTR_TRANSLATE_OPTION"}, {108, "SQL_ATTR_TXN_ISOLATION"},
        {109, "SQL_ATTR_CURRENT_CATALOG"}, {111, "SQL_ATTR_QUIET_MODE"}, {112, "SQL_ATTR_PACKET_SIZE"},
        {113, "SQL_ATTR_CONNECTION_TIMEOUT"}, {114, "SQL_ATTR_DISCONNECT_BEHAVIOR"}, {115, "SQL_ATTR_ANSI_APP"},
        {116, "SQL_ATTR_RESET_CONNECTION"}, {117, "SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE"}, {122, "SQL_ATTR_CREDENTIALS"},
        {123, "SQL_ATTR_REFRESH_CONNECTION"}, {1207, "SQL_ATTR_ENLIST_IN_DTC"}, {1208, "SQL_ATTR_ENLIST_IN_XA"},
        {1209, "SQL_ATTR_CONNECTION_DEAD"}, {10001, "SQL_ATTR_AUTO_IPD"}, {10014, "SQL_ATTR_METADATA_ID"},
    };

    // Names of the information types as the ODBC headers spell them; where a code has two names
    // the older one is shown.
    const std::map<SQLUSMALLINT, const char*> s_infoTypeStrings = {
        {0, "SQL_ACTIVE_CONNECTIONS"},
        {1, "SQL_ACTIVE_STATEMENTS"},
        {2, "SQL_DATA_SOURCE_NAME"},
        {3, "SQL_DRIVER_HDBC"},
        {4, "SQL_DRIVER_HENV"},
        {5, "SQL_DRIVER_HSTMT"},
        {6, "SQL_DRIVER_NAME"},
        {7, "SQL_DRIVER_VER"},
        {8, "SQL_FETCH_DIRECTION"},
        {9, "SQL_ODBC_API_CONFORMANCE"},
        {10, "SQL_ODBC_VER"},
        {11, "SQL_ROW_UPDATES"},
        {12, "SQL_ODBC_SAG_CLI_CONFORMANCE"},
        {13, "SQL_SERVER_NAME"},
        {14, "SQL_SEARCH_PATTERN_ESCAPE"},
        {15, "SQL_ODBC_SQL_CONFORMANCE"},
        {16, "SQL_DATABASE_NAME"},
        {17, "SQL_DBMS_NAME"},
        {18, "SQL_DBMS_VER"},
        {19, "SQL_ACCESSIBLE_TABLES"},
        {20, "SQL_ACCESSIBLE_PROCEDURES"},
        {21, "SQL_PROCEDURES"},
        {22, "SQL_CONCAT_NULL_BEHAVIOR"},
        {23, "SQL_CURSOR_COMMIT_BEHAVIOR"},
        {24, "SQL_CURSOR_ROLLBACK_BEHAVIOR"},
        {25, "SQL_DATA_SOURCE_READ_ONLY"},
        {26, "SQL_DEFAULT_TXN_ISOLATION"},
        {27, "SQL_EXPRESSIONS_IN_ORDERBY"},
        {28, "SQL_IDENTIFIER_CASE"},
        {29, "SQL_IDENTIFIER_QUOTE_CHAR"},
        {30, "SQL_MAX_COLUMN_NAME_LEN"},
        {31, "SQL_MAX_CURSOR_NAME_LEN"},
        {32, "SQL_MAX_SCHEMA_NAME_LEN"},
        {33, "SQL_MAX_PROCEDURE_NAME_LEN"},
        {34, "SQL_MAX_CATALOG_NAME_LEN"},
        {35, "SQL_MAX_TABLE_NAME_LEN"},
        {36, "SQL_MULT_RESULT_SETS"},
        {37, "SQL_MULTIPLE_ACTIVE_TXN"},
        {38, "SQL_OUTER_JOINS"},
        {39, "SQL_OWNER_TERM"},
        {40, "SQL_PROCEDURE_TERM"},
        {41, "SQL_CATALOG_NAME_SEPARATOR"},
        {42, "SQL_CATALOG_TERM"},
        {43, "SQL_SCROLL_CONCURRENCY"},
        {44, "SQL_SCROLL_OPTIONS"},
        {45, "SQL_TABLE_TERM"},
        {46, "SQL_TXN_CAPABLE"},
        {47, "SQL_USER_NAME"},
        {48, "SQL_CONVERT_FUNCTIONS"},
        {49, "SQL_NUMERIC_FUNCTIONS"},
        {50, "SQL_STRING_FUNCTIONS"},
        {51, "SQL_SYSTEM_FUNCTIONS"},
        {52, "SQL_TIMEDATE_FUNCTIONS"},
        {53, "SQL_CONVERT_BIGINT"},
        {54, "SQL_CONVERT_BINARY"},
        {55, "SQL_CONVERT_BIT"},
        {56, "SQL_CONVERT_CHAR"},
        {57, "SQL_CONVERT_DATE"},
        {58, "SQL_CONVERT_DECIMAL"},
        {59, "SQL_CONVERT_DOUBLE"},
        {60, "SQL_CONVERT_FLOAT"},
        {61, "SQL_CONVERT_INTEGER"},
        {62, "SQL_CONVERT_LONGVARCHAR"},
        {63, "SQL_CONVERT_NUMERIC"},
        {64, "SQL_CONVERT_REAL"},
        {65, "SQL_CONVERT_SMALLINT"},
        {66, "SQL_CONVERT_TIME"},
        {67, "SQL_CONVERT_TIMESTAMP"},
        {68, "SQL_CONVERT_TINYINT"},
        {69, "SQL_CONVERT_VARBINARY"},
        {70, "SQL_CONVERT_VARCHAR"},
        {71, "SQL_CONVERT_LONGVARBINARY"},
        {72, "SQL_TXN_ISOLATION_OPTION"},
        {73, "SQL_INTEGRITY"},
        {74, "SQL_CORRELATION_NAME"},
        {75, "SQL_NON_NULLABLE_COLUMNS"},
        {76, "SQL_DRIVER_HLIB"},
        {77, "SQL_DRIVER_ODBC_VER"},
        {78, "SQL_LOCK_TYPES"},
        {79, "SQL_POS_OPERATIONS"},
        {80, "SQL_POSITIONED_STATEMENTS"},
        {81, "SQL_GETDATA_EXTENSIONS"},
        {82, "SQL_BOOKMARK_PERSISTENCE"},
        {83, "SQL_STATIC_SENSITIVITY"},
        {84, "SQL_FILE_USAGE"},
        {85, "SQL_NULL_COLLATION"},
        {86, "SQL_ALTER_TABLE"},
        {87, "SQL_COLUMN_ALIAS"},
        {88, "SQL_GROUP_BY"},
        {89, "SQL_KEYWORDS"},
        {90, "SQL_ORDER_BY_COLUMNS_IN_SELECT"},
        {91, "SQL_OWNER_USAGE"},
        {92, "SQL_CATALOG_USAGE"},
        {93, "SQL_QUOTED_IDENTIFIER_CASE"},
        {94, "SQL_SPECIAL_CHARACTERS"},
        {95, "SQL_SUBQUERIES"},
        {96, "SQL_UNION"},
        {97, "SQL_MAX_COLUMNS_IN_GROUP_BY"},
        {98, "SQL_MAX_COLUMNS_IN_INDEX"},
        {99, "SQL_MAX_COLUMNS_IN_ORDER_BY"},
        {100, "SQL_MAX_COLUMNS_IN_SELECT"},
        {101, "SQL_MAX_COLUMNS_IN_TABLE"},
        {102, "SQL_MAX_INDEX_SIZE"},
        {103, "SQL_MAX_ROW_SIZE_INCLUDES_LONG"},
        {104, "SQL_MAX_ROW_SIZE"},
        {105, "SQL_MAX_STATEMENT_LEN"},
        {106, "SQL_MAX_TABLES_IN_SELECT"},
        {107, "SQL_MAX_USER_NAME_LEN"},
        {108, "SQL_MAX_CHAR_LITERAL_LEN"},
        {109, "SQL_TIMEDATE_ADD_INTERVALS"},
        {110, "SQL_TIMEDATE_DIFF_INTERVALS"},
        {111, "SQL_NEED_LONG_DATA_LEN"},
        {112, "SQL_MAX_BINARY_LITERAL_LEN"},
        {113, "SQL_LIKE_ESCAPE_CLAUSE"},
        {114, "SQL_CATALOG_LOCATION"},
        {115, "SQL_OJ_CAPABILITIES"},
        {116, "SQL_ACTIVE_ENVIRONMENTS"},
        {117, "SQL_ALTER_DOMAIN"},
        {118, "SQL_SQL_CONFORMANCE"},
        {119, "SQL_DATETIME_LITERALS"},
        {120, "SQL_BATCH_ROW_COUNT"},
        {121, "SQL_BATCH_SUPPORT"},
        {122, "SQL_CONVERT_WCHAR"},
        {123, "SQL_CONVERT_INTERVAL_DAY_TIME"},
        {124, "SQL_CONVERT_INTERVAL_YEAR_MONTH"},
        {125, "SQL_CONVERT_WLONGVARCHAR"},
        {126, "SQL_CONVERT_WVARCHAR"},
        {127, "SQL_CREATE_ASSERTION"},
        {128, "SQL_CREATE_CHARACTER_SET"},
        {129, "SQL_CREATE_COLLATION"},
        {130, "SQL_CREATE_DOMAIN"},
        {131, "SQL_CREATE_SCHEMA"},
        {132, "SQL_CREATE_TABLE"},
        {133, "SQL_CREATE_TRANSLATION"},
        {134, "SQL_CREATE_VIEW"},
        {135, "SQL_DRIVER_HDESC"},
        {136, "SQL_DROP_ASSERTION"},
        {137, "SQL_DROP_CHARACTER_SET"},
        {138, "SQL_DROP_COLLATION"},
        {139, "SQL_DROP_DOMAIN"},
        {140, "SQL_DROP_SCHEMA"},
        {141, "SQL_DROP_TABLE"},
        {142, "SQL_DROP_TRANSLATION"},
        {143, "SQL_DROP_VIEW"},
        {144, "SQL_DYNAMIC_CURSOR_ATTRIBUTES1"},
        {145, "SQL_DYNAMIC_CURSOR_ATTRIBUTES2"},
        {146, "SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1"},
        {147, "SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2"},
        {148, "SQL_INDEX_KEYWORDS"},
        {149, "SQL_INFO_SCHEMA_VIEWS"},
        {150, "SQL_KEYSET_CURSOR_ATTRIBUTES1"},
        {151, "SQL_KEYSET_CURSOR_ATTRIBUTES2"},
        {152, "SQL_ODBC_INTERFACE_CONFORMANCE"},
        {153, "SQL_PARAM_ARRAY_ROW_COUNTS"},
        {154, "SQL_PARAM_ARRAY_SELECTS"},
        {155, "SQL_SQL92_DATETIME_FUNCTIONS"},
        {156, "SQL_SQL92_FOREIGN_KEY_DELETE_RULE"},
        {157, "SQL_SQL92_FOREIGN_KEY_UPDATE_RULE"},
        {158, "SQL_SQL92_GRANT"},
        {159, "SQL_SQL92_NUMERIC_VALUE_FUNCTIONS"},
        {160, "SQL_SQL92_PREDICATES"},
        {161, "SQL_SQL92_RELATIONAL_JOIN_OPERATORS"},
        {162, "SQL_SQL92_REVOKE"},
        {163, "SQL_SQL92_ROW_VALUE_CONSTRUCTOR"},
        {164, "SQL_SQL92_STRING_FUNCTIONS"},
        {165, "SQL_SQL92_VALUE_EXPRESSIONS"},
        {166, "SQL_STANDARD_CLI_CONFORMANCE"},
        {167, "SQL_STATIC_CURSOR_ATTRIBUTES1"},
        {168, "SQL_STATIC_CURSOR_ATTRIBUTES2"},
        {169, "SQL_AGGREGATE_FUNCTIONS"},
        {170, "SQL_DDL_INDEX"},
        {171, "SQL_DM_VER"},
        {172, "SQL_INSERT_STATEMENT"},
        {173, "SQL_CONVERT_GUID"},
        {174, "SQL_SCHEMA_INFERENCE"},
        {175, "SQL_BINARY_FUNCTIONS"},
        {176, "SQL_ISO_STRING_FUNCTIONS"},
        {177, "SQL_ISO_BINARY_FUNCTIONS"},
        {178, "SQL_LIMIT_ESCAPE_CLAUSE"},
        {180, "SQL_RETURN_ESCAPE_CLAUSE"},
        {181, "SQL_FORMAT_ESCAPE_CLAUSE"},
        {189, "SQL_NATIVE_ESCAPE_CLAUSE"},
        {1750, "SQL_DTC_TRANSITION_COST"},
        {10000, "SQL_XOPEN_CLI_YEAR"},
        {10001, "SQL_CURSOR_SENSITIVITY"},
        {10002, "SQL_DESCRIBE_PARAMETER"},
        {10003, "SQL_CATALOG_NAME"},
        {10004, "SQL_COLLATION_SEQ"},
        {10005, "SQL_MAX_IDENTIFIER_LEN"},
        {10021, "SQL_ASYNC_MODE"},
        {10022, "SQL_MAX_ASYNC_CONCURRENT_STATEMENTS"},
        {10023, "SQL_ASYNC_DBC_FUNCTIONS"},
        {10024, "SQL_DRIVER_AWARE_POOLING_SUPPORTED"},
        {10025, "SQL_ASYNC_NOTIFICATION"},
    };

    const char* AttributeName(int in_attribute)
    {
        const auto found = s_connAttrStrings.find(in_attribute);
        return (s_connAttrStrings.end() == found) ? "Unknown Attribute" : found->second;
    }

    EncodingType ReadEncoding(DSI::IConnection& in_connection, DSI::DSIConnPropertyKey in_key)
    {
        return static_cast<EncodingType>(in_connection.GetProperty(in_key)->GetInt16Value());
    }

    /// The file name (without folders) of the library or program holding this code.
    talvo_wstring LoadedFileName()
    {
        Dl_info info;
        if ((0 == ::dladdr(reinterpret_cast<void*>(&LoadedFileName), &info)) || (nullptr == info.dli_fname))
        {
            return talvo_wstring("");
        }
        const char* slash = std::strrchr(info.dli_fname, '/');
        return talvo_wstring((nullptr == slash) ? info.dli_fname : slash + 1);
    }

    IMessageSource& MessageSourceOf(DSI::IConnection* in_connection)
    {
        TALVO_ASSERT(in_connection);
        // The driver's message source outlives every connection.
        return *in_connection->GetMessageSource().Get();
    }
}

// The frame every connection handle method runs in: connection lock (skippable for allocating
// and freeing when the data store allows more statement concurrency), cancel section, entrance
// line, cleared diagnostics.
namespace Talvo
{
namespace ODBC
{
class ConnectionMethodFrame
{
public:
    ConnectionMethodFrame(Connection& io_connection, const char* in_method, bool in_cancelable, bool in_lockSkippable,
                          const char* in_stepLabel)
        : m_connection(io_connection),
          m_cancelable(in_cancelable),
          m_hasLock(!(in_lockSkippable && Driver::s_allowIncreasedStmtConc)),
          m_stepLabel(in_stepLabel)
    {
        if (m_hasLock)
        {
            m_connection.m_criticalSection.Enter();
        }
        SendStep("GetConnectionLock_");
        if (m_cancelable)
        {
            CriticalSectionLock lock(m_connection.m_cancelCriticalSection);
            m_connection.m_isInCancelableCall = true;
        }
        else
        {
            m_connection.m_cancelCriticalSection.Enter();
            m_connection.m_isInCancelableCall = false;
        }
        TALVO_LOG_FUNCTION_ENTRANCE(m_connection.m_log, NS, "Connection", in_method);
        m_connection.m_diagMgr.Clear();
    }

    ~ConnectionMethodFrame()
    {
        if (m_cancelable)
        {
            CriticalSectionLock lock(m_connection.m_cancelCriticalSection);
            m_connection.m_isInCancelableCall = false;
        }
        else
        {
            m_connection.m_cancelCriticalSection.Leave();
        }
        SendStep("FreeConnectionLock_");
        if (m_hasLock)
        {
            m_connection.m_criticalSection.Leave();
        }
    }

private:
    void SendStep(const char* in_prefix)
    {
        if (nullptr != m_stepLabel)
        {
            StepUtilities::SendStepMessage(in_prefix, m_stepLabel);
        }
    }

    Connection& m_connection;
    bool m_cancelable;
    bool m_hasLock;
    const char* m_stepLabel;
};
}
}

// Runs in_body in the frame; the entrance line and the clearing happen in the frame's
// constructor, exceptions become one record.
#define CONNECTION_METHOD(method, cancelable, skippable, label, body)                                 \
    try                                                                                              \
    {                                                                                                \
        ConnectionMethodFrame frame(*this, method, cancelable, skippable, label);                     \
        try                                                                                          \
        {                                                                                            \
            body                                                                                     \
        }                                                                                            \
        catch (...)                                                                                  \
        {                                                                                            \
            return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Connection", method);   \
        }                                                                                            \
    }                                                                                                \
    catch (...)                                                                                      \
    {                                                                                                \
        return SQL_ERROR;                                                                            \
    }

OdbcContextImpl::OdbcContextImpl(DSI::IConnection* in_connection) : m_sqlCCharEncoding(ENC_INVALID)
{
    TALVO_ASSERT(in_connection);
    in_connection->SetDataAccessApiContext(this);
    m_sqlCCharEncoding = ReadEncoding(*in_connection, DSI::DSI_CONN_APP_CHAR_ENCODING);
}

EncodingType OdbcContextImpl::GetSqlCWCharEncoding() const
{
    return talvo_wstring::s_driverManagerEncoding;
}

void OdbcContextImpl::RefreshSqlCCharEncoding(DSI::IConnection& in_connection)
{
    m_sqlCCharEncoding = ReadEncoding(in_connection, DSI::DSI_CONN_APP_CHAR_ENCODING);
}

Connection::Connection(Environment* in_environment, DSI::IConnection* in_dsiConnection,
                       AutoPtr<DSI::ICredentials> in_credentials)
    : OdbcContextImpl(in_dsiConnection),
      m_transactionManager(*this),
      m_stateManager(m_transactionManager),
      m_dsiConnection(in_dsiConnection),
      m_diagMgr(MessageSourceOf(in_dsiConnection), talvo_wstring::Empty(), talvo_wstring::Empty()),
      m_environment(in_environment),
      m_log(in_dsiConnection->GetLog()),
      m_defaultQueryTimeout(0),
      m_isInCancelableCall(false),
      m_credentials(std::move(in_credentials)),
      m_delayedAutocommitOff(false),
      m_numChildStatementsInAsync(0),
      m_numChildStatementsInNeedData(0),
      m_statementAsyncEnableMode(false),
      m_attributes(nullptr)
{
    try
    {
        m_attributes = new ConnectionAttributes(this, in_environment->GetAttributes());
        m_diagMgr.SetODBCVersion(in_environment->GetDiagManager()->GetODBCVersion());
        const bool anyOrder =
            1 == DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_RETRIEVE_DATA_ANY_ORDER)->GetInt16Value();
        const std::pair<SQLUSMALLINT, AutoPtr<AttributeData>> values[] = {
            {SQL_FETCH_DIRECTION, AttributeData::MakeNewInt32AttributeData(SQL_FD_FETCH_NEXT)},
            {SQL_ODBC_API_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OAC_LEVEL2)},
            {SQL_ODBC_SAG_CLI_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(0)},
            {SQL_SCROLL_CONCURRENCY, AttributeData::MakeNewInt32AttributeData(SQL_SCCO_READ_ONLY)},
            {SQL_SCROLL_OPTIONS, AttributeData::MakeNewUInt32AttributeData(SQL_SO_FORWARD_ONLY)},
            {SQL_LOCK_TYPES, AttributeData::MakeNewInt32AttributeData(2)},
            {SQL_POS_OPERATIONS, AttributeData::MakeNewInt32AttributeData(0)},
            {SQL_POSITIONED_STATEMENTS, AttributeData::MakeNewInt32AttributeData(0)},
            {SQL_GETDATA_EXTENSIONS,
             AttributeData::MakeNewUInt32AttributeData(anyOrder ? (SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND) : 0)},
            {SQL_STATIC_SENSITIVITY, AttributeData::MakeNewInt32AttributeData(3)},
            {SQL_NEED_LONG_DATA_LEN, AttributeData::MakeNewWStringAttributeData(talvo_wstring("N"))},
        };
        for (const auto& value : values)
        {
            if (0 == m_infoValues.count(value.first))
            {
                m_infoValues[value.first] = const_cast<AutoPtr<AttributeData>&>(value.second).Detach();
            }
        }
        m_dsiConnection->RegisterTransactionStateListener(&m_transactionManager);
        SqlTypeMetadataFactory& factory = m_dsiConnection->GetSqlTypeMetadataFactory();
        factory.SetSqlCharEncoding(ReadEncoding(*m_dsiConnection, DSI::DSI_CONN_STRING_DATA_ENCODING));
        factory.SetSqlWCharEncoding(ReadEncoding(*m_dsiConnection, DSI::DSI_CONN_WIDE_STRING_DATA_ENCODING));
    }
    catch (...)
    {
        delete m_attributes;
        for (auto& entry : m_infoValues)
        {
            delete entry.second;
        }
        m_dsiConnection->RegisterTransactionStateListener(nullptr);
        throw;
    }
}

Connection::~Connection()
{
    try
    {
        DeleteAllStatements();
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_log, __FILE__, NS, "Connection", "~Connection", __LINE__);
    }
    try
    {
        if (m_stateManager.GetIsConnected() || m_stateManager.GetNeedsData())
        {
            m_dsiConnection->Disconnect();
        }
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_log, __FILE__, NS, "Connection", "~Connection", __LINE__);
    }
    delete m_attributes;
    m_attributes = nullptr;
    Driver* driver = Driver::GetDriverUnchecked();
    for (AppDescriptor* descriptor : m_explicitAppDescriptors)
    {
        TALVO_FATAL_ASSERT(descriptor);
        driver->UnregisterAppDescriptor(descriptor->GetHandle());
        delete descriptor;
    }
    m_dsiConnection->RegisterTransactionStateListener(nullptr);
    delete m_dsiConnection;
    for (auto& entry : m_infoValues)
    {
        delete entry.second;
    }
}

// Bookkeeping.

void Connection::AddStatement(Statement* in_statement)
{
    {
        CriticalSectionLock lock(m_statementListCriticalSection);
        TALVO_ASSERT(m_statements.end() == std::find(m_statements.begin(), m_statements.end(), in_statement));
        m_statements.push_back(in_statement);
    }
    m_stateManager.NotifyStatementAllocated();
}

void Connection::DeleteStatement(Statement* in_statement)
{
    {
        CriticalSectionLock lock(m_statementListCriticalSection);
        const auto found = std::find(m_statements.begin(), m_statements.end(), in_statement);
        if (m_statements.end() == found)
        {
            TALVO_THROW(ODBCInternalException("InvalidStmt"));
        }
        std::iter_swap(found, m_statements.end() - 1);
        m_statements.pop_back();
    }
    // Retired first, so a stale statement handle is refused instead of reaching freed memory;
    // then the calls that found it before are waited out (they are refused, and touch only its
    // records).
    in_statement->BeginTeardown();
    Driver::GetDriverUnchecked()->UnregisterStatement(in_statement->GetHandle());
    in_statement->WaitForLastCalls();
    // Read only now: until it left the list a transaction end could close its cursor, and until
    // its calls left they could open or close one; either would be counted twice.
    const bool hadCursor = in_statement->HasCursor();
    // Deleted once unlisted, outside the list lock: the statement's attribute store leaves the
    // connection's, whose lock comes before the list lock.
    delete in_statement;
    if (hadCursor)
    {
        m_stateManager.NotifyCursorClosed(1);
    }
    m_stateManager.NotifyStatementFreed(1);
}

void Connection::DeleteAllStatements()
{
    size_t withCursor = 0;
    std::vector<Statement*> unlisted;
    {
        CriticalSectionLock lock(m_statementListCriticalSection);
        Driver* driver = Driver::GetDriverUnchecked();
        for (Statement* statement : m_statements)
        {
            // Retired first, so a stale statement handle is refused instead of reaching freed memory.
            statement->BeginTeardown();
            driver->UnregisterStatement(statement->GetHandle());
        }
        unlisted.swap(m_statements);
    }
    // Deleted outside the list lock, as in DeleteStatement, once the calls that found them
    // before have left.
    for (Statement* statement : unlisted)
    {
        statement->WaitForLastCalls();
        // Read once no call is left to open or close its cursor, as in DeleteStatement.
        withCursor += statement->HasCursor() ? 1 : 0;
        delete statement;
    }
    const size_t deleted = unlisted.size();
    if (0 != deleted)
    {
        m_stateManager.NotifyCursorClosed(withCursor);
        m_stateManager.NotifyStatementFreed(deleted);
    }
}

bool Connection::HasStatements()
{
    CriticalSectionLock lock(m_statementListCriticalSection);
    return !m_statements.empty();
}

void Connection::AddExplicitAppDescriptor(AppDescriptor* in_descriptor)
{
    CriticalSectionLock lock(m_descriptorListCriticalSection);
    TALVO_ASSERT(m_explicitAppDescriptors.end() ==
                 std::find(m_explicitAppDescriptors.begin(), m_explicitAppDescriptors.end(), in_descriptor));
    m_explicitAppDescriptors.push_back(in_descriptor);
}

void Connection::DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor)
{
    CriticalSectionLock lock(m_descriptorListCriticalSection);
    const auto found = std::find(m_explicitAppDescriptors.begin(), m_explicitAppDescriptors.end(), in_descriptor);
    if (m_explicitAppDescriptors.end() == found)
    {
        TALVO_THROW(ODBCInternalException("InvalidExplAppDesc"));
    }
    std::iter_swap(found, m_explicitAppDescriptors.end() - 1);
    m_explicitAppDescriptors.pop_back();
    delete in_descriptor;
}

void Connection::SetCursorNameForStatement(const talvo_wstring& in_name, Statement& in_statement)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Connection", "SetCursorNameForStatement");
    const AttributeData* limit = GetInfo(SQL_MAX_CURSOR_NAME_LEN);
    if ((nullptr != limit) && (0 != limit->GetUInt16Value()) &&
        (limit->GetUInt16Value() < static_cast<talvo_uint32>(in_name.GetLength())))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, "CursorNameTooLong"));
    }
    CriticalSectionLock lock(m_statementListCriticalSection);
    for (Statement* statement : m_statements)
    {
        if ((statement != &in_statement) && (statement->GetCursorName() == in_name))
        {
            TALVO_THROW(ErrorException(DIAG_DUPLICATE_CURSOR_NAME, ODBC_ERROR, "DuplicateCursorName"));
        }
    }
    in_statement.SetCursorName(in_name);
}

void Connection::SetStatementExecutionMode(bool in_asyncEnabled)
{
    CriticalSectionLock lock(m_statementListCriticalSection);
    for (Statement* statement : m_statements)
    {
        statement->SQLSetStmtAttrW(SQL_ATTR_ASYNC_ENABLE,
                                   reinterpret_cast<SQLPOINTER>(static_cast<talvo_uintnative>(in_asyncEnabled ? 1 : 0)),
                                   SQL_IS_UINTEGER);
    }
    m_statementAsyncEnableMode = in_asyncEnabled;
}

bool Connection::GetStatementExecutionMode()
{
    CriticalSectionLock lock(m_statementListCriticalSection);
    return m_statementAsyncEnableMode;
}

void Connection::OnChildStatementStartAsync()
{
    CriticalSectionLock lock(m_asyncCountCriticalSection);
    if (std::numeric_limits<talvo_uint32>::max() == m_numChildStatementsInAsync)
    {
        throw std::overflow_error("Too many async statements.");
    }
    ++m_numChildStatementsInAsync;
}

void Connection::OnChildStatementFinishAsync()
{
    CriticalSectionLock lock(m_asyncCountCriticalSection);
    TALVO_ASSERT_MSG(0 != m_numChildStatementsInAsync, "Should not be called when no m_numChildStatementsInAsync is 0.");
    --m_numChildStatementsInAsync;
}

void Connection::OnChildStatementEnteringNeedData()
{
    CriticalSectionLock lock(m_asyncCountCriticalSection);
    if (std::numeric_limits<talvo_uint32>::max() == m_numChildStatementsInNeedData)
    {
        throw std::overflow_error("Too many NEED DATA statements.");
    }
    ++m_numChildStatementsInNeedData;
}

void Connection::OnChildStatementExitingNeedData()
{
    CriticalSectionLock lock(m_asyncCountCriticalSection);
    TALVO_ASSERT_MSG(0 != m_numChildStatementsInNeedData,
                     "Should not be called when no m_numChildStatementsInNeedData is 0.");
    --m_numChildStatementsInNeedData;
}

void Connection::SetDelayedAutocommitOff(bool in_autocommitSetting)
{
    try
    {
        TALVO_LOG_DEBUG(m_log, NS, "Connection", "SetDelayedAutocommitOff", "in_autocommitSetting=%s",
                        in_autocommitSetting ? "True" : "False");
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_log, __FILE__, NS, "Connection", "SetDelayedAutocommitOff", __LINE__);
    }
    m_delayedAutocommitOff = in_autocommitSetting;
}

void Connection::ApplyDelayedAutocommitSetting()
{
    if (!m_delayedAutocommitOff || !IsTransactionsSupported())
    {
        return;
    }
    m_attributes->SetAttribute(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_INTEGER);
    const AttributeData* value = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
    TALVO_ASSERT_MSG(nullptr != value, "attrData");
    SetAutocommitEnabled(SQL_AUTOCOMMIT_ON == value->GetUInt32Value());
}

bool Connection::IsTransactionsSupported()
{
    const AttributeData* capable = GetInfo(SQL_TXN_CAPABLE);
    return (nullptr != capable) && (SQL_TC_NONE != capable->GetUInt16Value());
}

bool Connection::IsInCancelableCall() const
{
    CriticalSectionLock lock(m_cancelCriticalSection);
    return m_isInCancelableCall;
}

const AttributeData* Connection::GetInfo(SQLUSMALLINT in_infoType)
{
    DSI::IEnvironment* environment = m_dsiConnection->GetParentEnvironment();
    DSI::DSIDriverPropertyKey driverKey;
    if (DSI::DSIDriverProperties::GetInstance().MapDriverInfoKeyToDSIDriverPropKey(in_infoType, driverKey))
    {
        return environment->GetParentDriver()->GetProperty(driverKey);
    }
    // Driver managers and pyodbc ask for the driver's name and version; the data-store driver
    // holds both.
    if (SQL_DRIVER_NAME == in_infoType)
    {
        const AttributeData* name = environment->GetParentDriver()->GetProperty(DSI::DSI_DRIVER_DRIVER_NAME);
        if ((ATTR_WSTRING != name->GetType()) || (0 != name->GetWStringValue().GetLength()))
        {
            return name;
        }
        // A data store that names no file: the file this code was loaded from.
        CriticalSectionLock lock(m_infoCriticalSection);
        AttributeData*& slot = m_infoValues[SQL_DRIVER_NAME];
        if (nullptr == slot)
        {
            slot = AttributeData::MakeNewWStringAttributeData(LoadedFileName()).Detach();
        }
        return slot;
    }
    if (SQL_DRIVER_VER == in_infoType)
    {
        return environment->GetParentDriver()->GetProperty(DSI::DSI_DRIVER_DRIVER_VER);
    }
    DSI::DSIEnvPropertyKey environmentKey;
    if (DSI::DSIEnvProperties::GetInstance().MapEnvInfoKeyToDSIEnvPropKey(in_infoType, environmentKey))
    {
        return environment->GetProperty(environmentKey);
    }
    DSI::DSIConnPropertyKey connectionKey;
    if (DSI::DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(in_infoType, connectionKey))
    {
        return m_dsiConnection->GetProperty(connectionKey);
    }
    CriticalSectionLock lock(m_infoCriticalSection);
    const auto found = m_infoValues.find(in_infoType);
    return (m_infoValues.end() == found) ? nullptr : found->second;
}

void Connection::SetDataSourceName()
{
    AutoPtr<AttributeData> name = AttributeData::MakeNewWStringAttributeData(m_dsiConnection->GetDataSourceName());
    CriticalSectionLock lock(m_infoCriticalSection);
    AttributeData*& slot = m_infoValues[SQL_DATA_SOURCE_NAME];
    delete slot;
    slot = name.Detach();
}

void Connection::CompleteConnection(ConnectionSettings& io_settings)
{
    const talvo_wstring result = io_settings.GetResultConnectionString();
    m_dsiConnection->SetProperty(DSI::DSI_CONN_CONNECTION_STRING, AttributeData::MakeNewWStringAttributeData(result).Detach());
    try
    {
        ODBCConnectionSettingsRequest request = io_settings.GetConnectionSettingRequest();
        m_dsiConnection->Connect(request);
    }
    catch (...)
    {
        m_dsiConnection->SetProperty(DSI::DSI_CONN_CONNECTION_STRING,
                                     AttributeData::MakeNewWStringAttributeData(talvo_wstring()).Detach());
        throw;
    }
    m_diagMgr.SetLocale(m_dsiConnection->GetLocale());
    const DSI::DefaultConnStrBehaviourMap& behaviours = m_dsiConnection->GetDefaultConnStrBehaviour();
    const auto timeoutKey = behaviours.find(DSI::DEFAULT_CONNSTR_QUERY_TIMEOUT);
    if (behaviours.end() != timeoutKey)
    {
        const auto value = io_settings.GetUserInputSettings().find(timeoutKey->second);
        if (io_settings.GetUserInputSettings().end() != value)
        {
            m_defaultQueryTimeout = static_cast<talvo_uint32>(value->second.GetUIntNativeValue());
        }
    }
}

void Connection::SetSettings(AutoPtr<ConnectionSettings> in_settings)
{
    if (in_settings.Get() != m_settings.Get())
    {
        m_settings = std::move(in_settings);
    }
    else
    {
        in_settings.Detach();
    }
}

void Connection::AfterConnect(SQLRETURN in_result, bool in_setLocale)
{
    if ((SQL_SUCCESS == in_result) || (SQL_SUCCESS_WITH_INFO == in_result))
    {
        ApplyDelayedAutocommitSetting();
        m_stateManager.NotifyConnected();
    }
    else if (SQL_NEED_DATA == in_result)
    {
        m_stateManager.NotifyNeedData();
    }
    const AttributeData* autocommit = nullptr;
    try
    {
        autocommit = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
    }
    catch (const ErrorException&)
    {
        autocommit = nullptr;
    }
    m_transactionManager.SetAutoCommitEnabled((nullptr == autocommit) || (SQL_AUTOCOMMIT_ON == autocommit->GetUInt32Value()));
    SetDataSourceName();
    if (in_setLocale)
    {
        m_locale = m_dsiConnection->GetLocale();
        if (m_locale.empty())
        {
            m_locale = TalvoSettingReader::GetDriverLocale();
        }
        m_diagMgr.SetLocale(m_locale);
    }
    RefreshSqlCCharEncoding(*m_dsiConnection);
}

const char* Connection::GetInfoTypeName(SQLUSMALLINT in_infoType)
{
    const auto found = s_infoTypeStrings.find(in_infoType);
    return (s_infoTypeStrings.end() == found) ? "Unknown InfoType" : found->second;
}

// Handle methods.

SQLRETURN Connection::SQLConnectW(SQLWCHAR* in_serverName, SQLSMALLINT in_serverNameLength, SQLWCHAR* in_userName,
                                  SQLSMALLINT in_userNameLength, SQLWCHAR* in_authentication,
                                  SQLSMALLINT in_authenticationLength)
{
    CONNECTION_METHOD("SQLConnectW", true, false, nullptr, {
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = m_stateManager.GetCurrentState()->SQLConnectW(*this, in_serverName, in_serverNameLength, in_userName,
                                                                   in_userNameLength, in_authentication,
                                                                   in_authenticationLength);
        }
        catch (...)
        {
            AfterConnect(SQL_ERROR, true);
            throw;
        }
        AfterConnect(result, true);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    })
}

SQLRETURN Connection::SQLDriverConnectW(SQLHWND in_windowHandle, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                        SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength,
                                        SQLUSMALLINT in_driverCompletion)
{
    CONNECTION_METHOD("SQLDriverConnectW", true, false, nullptr, {
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = m_stateManager.GetCurrentState()->SQLDriverConnectW(*this, in_windowHandle, in_inString, in_inLength,
                                                                         out_outString, in_outMax, out_outLength,
                                                                         in_driverCompletion);
        }
        catch (...)
        {
            AfterConnect(SQL_ERROR, false);
            throw;
        }
        AfterConnect(result, false);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    })
}

SQLRETURN Connection::SQLBrowseConnectW(SQLWCHAR* in_inString, SQLSMALLINT in_inLength, SQLWCHAR* out_outString,
                                        SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength)
{
    CONNECTION_METHOD("SQLBrowseConnectW", true, false, nullptr, {
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = m_stateManager.GetCurrentState()->SQLBrowseConnectW(*this, in_inString, in_inLength, out_outString,
                                                                         in_outMax, out_outLength);
        }
        catch (...)
        {
            AfterConnect(SQL_ERROR, false);
            throw;
        }
        AfterConnect(result, false);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    })
}

SQLRETURN Connection::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_outputHandle)
{
    CONNECTION_METHOD("SQLAllocHandle", false, true, "SQLAllocHandle", {
        const SQLRETURN result =
            m_stateManager.GetCurrentState()->SQLAllocHandle(*this, in_handleType, in_inputHandle, out_outputHandle);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    })
}

SQLRETURN Connection::SQLDisconnect()
{
    CONNECTION_METHOD("SQLDisconnect", true, false, nullptr, {
        if (m_transactionManager.GetTransactionInProgress())
        {
            if (!m_transactionManager.IsInSuspendedState())
            {
                m_diagMgr.PostError(ErrorException(DIAG_INVALID_TRANS_STATE, ODBC_ERROR, "OutstandingTransDuringDisconn"));
                return SQL_ERROR;
            }
            TALVO_LOG_WARNING(m_log, NS, "Connection", "SQLDisconnect",
                              "Allowing disconnect because connection is in suspended state");
            m_transactionManager.SetTransactionInProgress(false);
            m_transactionManager.SetAutoCommitEnabled(true);
            // The abandoned transaction no longer counts in the environment, so it cannot block
            // the next one.
            m_environment->FinishTransaction();
        }
        m_dsiConnection->BeginDisconnect();
        if (m_transactionManager.GetAutoCommitEnabled())
        {
            CriticalSectionLock lock(m_statementListCriticalSection);
            for (Statement* statement : m_statements)
            {
                if (statement->HasCursor())
                {
                    statement->SQLCloseCursor();
                }
            }
        }
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = m_stateManager.GetCurrentState()->SQLDisconnect(*this);
        }
        catch (...)
        {
            m_stateManager.NotifyDisconnected();
            throw;
        }
        m_stateManager.NotifyDisconnected();
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    })
}

SQLRETURN Connection::SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
{
    CONNECTION_METHOD("SQLEndTran", true, false, nullptr, {
        if (!m_transactionManager.GetTransactionInProgress())
        {
            return SQL_SUCCESS;
        }
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = m_stateManager.GetCurrentState()->SQLEndTran(*this, in_handleType, in_completionType);
        }
        catch (...)
        {
            m_transactionManager.OnSQLEndTranError();
            throw;
        }
        m_transactionManager.OnSQLEndTranSuccess();
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result);
    })
}

SQLRETURN Connection::SQLExecute(Statement& in_statement)
{
    CONNECTION_METHOD("SQLExecute", true, false, "SQLExecute", {
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr,
                                                    m_stateManager.GetCurrentState()->SQLExecute(*this, in_statement));
    })
}

SQLRETURN Connection::SQLExecDirectW(Statement& in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
{
    CONNECTION_METHOD("SQLExecDirectW", true, false, "SQLExecDirect", {
        return HandleMethodFrame::PromoteReturnCode(
            m_diagMgr, m_stateManager.GetCurrentState()->SQLExecDirectW(*this, in_statement, in_text, in_length));
    })
}

SQLRETURN Connection::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    CONNECTION_METHOD("SQLFreeHandle", false, true, "SQLFreeHandle", {
        m_stateManager.GetCurrentState()->SQLFreeHandle(*this, in_handleType, in_handle);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    })
}

SQLRETURN Connection::SQLGetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                        SQLINTEGER* out_stringLength)
{
    CONNECTION_METHOD("SQLGetConnectAttr", false, false, nullptr, {
        try
        {
            TALVO_LOG_INFO(m_log, NS, "Connection", "SQLGetConnectAttr", "Attribute: %s (%d)", AttributeName(in_attribute),
                           static_cast<int>(in_attribute));
            m_stateManager.GetCurrentState()->SQLGetConnectAttr(*this, in_attribute, out_value, in_bufferLength,
                                                                out_stringLength);
        }
        catch (const NoDataException&)
        {
            return SQL_NO_DATA;
        }
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    })
}

SQLRETURN Connection::SQLGetInfoW(SQLUSMALLINT in_infoType, SQLPOINTER out_value, SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_stringLength)
{
    CONNECTION_METHOD("SQLGetInfoW", false, false, nullptr, {
        TALVO_LOG_INFO(m_log, NS, "Connection", "SQLGetInfoW", "InfoType: %s (%u)", GetInfoTypeName(in_infoType),
                       static_cast<unsigned>(in_infoType));
        return HandleMethodFrame::PromoteReturnCode(
            m_diagMgr,
            m_stateManager.GetCurrentState()->SQLGetInfoW(*this, in_infoType, out_value, in_bufferLength, out_stringLength));
    })
}

SQLRETURN Connection::SQLNativeSqlW(SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text,
                                    SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
{
    CONNECTION_METHOD("SQLNativeSqlW", false, false, nullptr, {
        m_stateManager.GetCurrentState()->SQLNativeSqlW(*this, in_text, in_length, out_text, in_bufferLength, out_length);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    })
}

SQLRETURN Connection::SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    CONNECTION_METHOD("SQLSetConnectAttr", true, false, nullptr, {
        TALVO_LOG_INFO(m_log, NS, "Connection", "SQLSetConnectAttr", "Attribute: %s (%d)", AttributeName(in_attribute),
                       static_cast<int>(in_attribute));
        {
            CriticalSectionLock lock(m_asyncCountCriticalSection);
            if ((0 < m_numChildStatementsInAsync) || (0 < m_numChildStatementsInNeedData))
            {
                TALVO_LOG_ERROR(m_log, NS, "Connection", "SQLSetConnectAttr",
                                "Cannot set an attribute, since %u child statements are running asynchronously, and %u "
                                "child statements are in a NEED DATA state.",
                                m_numChildStatementsInAsync, m_numChildStatementsInNeedData);
                TALVO_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, "FuncSeqErr"));
            }
        }
        m_stateManager.GetCurrentState()->SQLSetConnectAttr(*this, in_attribute, in_value, in_length);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    })
}

SQLRETURN Connection::SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported)
{
    CONNECTION_METHOD("SQLGetFunctions", false, false, nullptr, {
        return HandleMethodFrame::PromoteReturnCode(
            m_diagMgr, m_stateManager.GetCurrentState()->SQLGetFunctions(*this, in_functionId, out_supported));
    })
}

namespace
{
    /// "SQLTables(NULL, \"a\", 3)": NULL bare, strings quoted with NUL characters shown as \0.
    std::string CatalogLine(CatalogFunctionId in_id, const std::vector<Variant>& in_restrictions)
    {
        std::string line = std::string(CatalogFunctionInfo::GetString(in_id)) + "(";
        for (size_t i = 0; i < in_restrictions.size(); ++i)
        {
            line += (0 == i) ? "" : ", ";
            const talvo_wstring text = in_restrictions[i].GetWStringValue();
            if (text.IsNull())
            {
                line += "NULL";
                continue;
            }
            std::string value = text.GetAsAnsiString(ENC_UTF8);
            std::string shown;
            for (char c : value)
            {
                shown += ('\0' == c) ? std::string("\\0") : std::string(1, c);
            }
            line += (in_restrictions[i].GetValueType() < 2) ? ("\"" + shown + "\"") : shown;
        }
        return line + ")";
    }
}

SQLRETURN Connection::ExecuteCatalogFunction(Statement& in_statement, CatalogFunctionId in_id,
                                             const std::vector<Variant>& in_restrictions)
{
    CONNECTION_METHOD("ExecuteCatalogFunction", true, false, "ExecuteCatalogFunction", {
        if ((nullptr != m_log) && (m_log->GetLogLevel() >= LOG_INFO))
        {
            TALVO_LOG_INFO(m_log, NS, "Connection", "ExecuteCatalogFunction", "%s",
                           CatalogLine(in_id, in_restrictions).c_str());
        }
        return HandleMethodFrame::PromoteReturnCode(
            m_diagMgr, m_stateManager.GetCurrentState()->ExecuteCatalogFunction(*this, in_statement, in_id, in_restrictions));
    })
}

NonCancelableConnectionSection::NonCancelableConnectionSection(Connection& in_connection) : m_connection(in_connection)
{
    m_connection.m_cancelCriticalSection.Enter();
    m_connection.m_isInCancelableCall = false;
}

NonCancelableConnectionSection::~NonCancelableConnectionSection()
{
    m_connection.m_cancelCriticalSection.Leave();
}
