/*
 * Presents server tables to the SQL engine as result sets that can be read repeatedly, and builds
 * the CREATE and DROP statements for them. Columns are fetched through the metadata cache, copied,
 * and placed in the reading context's schema; rows come through that context when the engine
 * moves. Closing or rewinding just sets a flag, and the next move decides where the rows come
 * from. An ordinary table then switches to a FenroRowsCopy filled by a clone, while the
 * system-environment table replays buffers it fills itself. Before a statement is executed again,
 * the columns it was built with can be compared with the server's current ones.
 */
#include "Fenro/DataEngine/FenroTable.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIResultTypes.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/FenroTableDescription.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroFetchThread.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/DataEngine/FenroRowsCopy.h"
#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLizer/FenroSQLizer.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* TABLE_LOG_CLASS = "GVTable";
    constexpr const char* SYS_ENV_LOG_CLASS = "GVSysEnvTable";
    constexpr const char* FENRO_TABLE_NAME_DELIMITER = ".";

    // Being noreturn lets WriteData, which has to return a bool, end with this call and no return
    // statement.
    [[noreturn]] void ThrowTableReadOnly(const wchar_t* in_key, const std::string& in_name)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(in_key),
                                   std::vector<talvo_wstring>{ Wide(in_name) }));
    }

    /// A copy of in_columns whose text and binary types own their buffers.
    AutoPtr<DSI::DSIResultSetColumns> WithOwnedBuffers(const DSI::IColumns& in_columns)
    {
        AutoPtr<DSI::DSIResultSetColumns> copy(new DSI::DSIResultSetColumns(true));
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            const DSI::IColumn& column = *in_columns.GetColumn(i);
            // The type is cloned before its ownership is changed, so the metadata in in_columns,
            // which may be the cache's, stays as it was.
            AutoPtr<SqlTypeMetadata> type = column.GetMetadata()->Clone();
            type->SetBufferOwnership(TDW_BUFFER_OWNED);
            copy->AddColumn(AutoPtr<DSI::IColumn>(
                new DSI::DSIResultSetColumn(std::move(type), column.GetColumnMetadata()->Clone())));
        }
        return copy;
    }

    // All three parts have to match, ignoring case. A match keeps the catalog from being resolved
    // in LookupCatalog and keeps ThrowIfColumnsChanged from asking the server.
    bool IsSysEnvTableName(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table)
    {
        return IsEqualCI(in_catalog, FENRO_CATALOG) && IsEqualCI(in_schema, SYS_ENV_SCHEMA) &&
            IsEqualCI(in_table, SYS_ENV_TABLE);
    }
}

// The base starts without a context (nullptr); m_context is set by CreateReadingContext, either
// here or from a derived constructor.
FenroTable::FenroTable(FenroStatement& in_statement, FenroSettings& in_settings, FenroMetadataCache* in_metadataCache,
                       const std::string& in_catalog, const std::string& in_currentCatalog,
                       const std::string& in_schema, const std::string& in_table, bool in_openForRead) :
    FenroResultSetBase(in_statement, in_settings, nullptr),
    m_catalogName(in_catalog),
    m_currentCatalog(in_currentCatalog),
    m_schemaName(in_schema),
    m_tableName(in_table),
    m_metadataCache(in_metadataCache)
{
    if ((in_catalog.empty() && !in_settings.m_isServerSupportsCatalogs) || in_schema.empty() || in_table.empty())
    {
        TALVO_THROW(SQLEngine::SEInvalidArgumentException(
            std::vector<talvo_wstring>{ talvo_wstring(L"FenroTable.cpp"), talvo_wstring(L"60") }));
    }
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "GVTable");
    if (in_openForRead)
    {
        // A virtual call made during this constructor reaches FenroTable's own
        // GetTableDataRetrievalStatment, not an override. A derived class with a different
        // statement therefore passes false for in_openForRead and calls CreateReadingContext from
        // its own constructor, as FenroSysEnvTable does.
        CreateReadingContext();
    }
}

FenroTable::~FenroTable()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "~GVTable");
}

void FenroTable::CreateReadingContext()
{
    m_ownedContext.Attach(m_client->CreateQueryExecutionContext(GetTableDataRetrievalStatment(), WILL_NOT_CANCEL,
                                                                false, nullptr, nullptr));
    // m_ownedContext keeps the context alive; m_context is a plain pointer to the same object.
    m_context = m_ownedContext.Get();
}

void FenroTable::GetCatalogName(talvo_wstring& out_name)
{
    out_name = Wide(m_catalogName);
}

void FenroTable::GetSchemaName(talvo_wstring& out_name)
{
    out_name = Wide(m_schemaName);
}

void FenroTable::GetTableName(talvo_wstring& out_name)
{
    out_name = Wide(m_tableName);
}

SharedPtr<SQLEngine::DSIExtResultSet> FenroTable::Clone() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "Clone");
    // The clone takes over neither the columns nor the row copy nor the read flags, so its first
    // move begins a first reading. MoveToNextRow relies on this when it hands a clone to
    // FenroRowsCopy.
    return SharedPtr<SQLEngine::DSIExtResultSet>(new FenroTable(*m_statement, *m_settings, m_metadataCache,
        m_catalogName, m_currentCatalog, m_schemaName, m_tableName, nullptr != m_context));
}

std::string FenroTable::GetBackendTableName()
{
    return m_tableName;
}

std::string FenroTable::GetTableDataRetrievalStatment()
{
    // An empty string means not built yet. For schema sales and table a.b the text selects from
    // two separately quoted names, so the dot in a.b isn't taken for a separator.
    if (m_dataRetrievalStatement.empty())
    {
        // Names reach the server as quoted identifiers: a back quote or a dot inside a name must
        // not change the statement.
        std::string schema;
        std::string table;
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(m_schemaName, schema);
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(GetBackendTableName(), table);
        m_dataRetrievalStatement = "SELECT * FROM " + schema + FENRO_TABLE_NAME_DELIMITER + table;
    }
    return m_dataRetrievalStatement;
}

std::string FenroTable::QualifiedName(const std::string& in_catalog) const
{
    return in_catalog + FENRO_TABLE_NAME_DELIMITER + m_schemaName + FENRO_TABLE_NAME_DELIMITER + m_tableName;
}

std::string FenroTable::LookupCatalog() const
{
    // This table's catalog must reach the cache exactly as given; RectifyCatalogName could replace
    // it with the current catalog.
    if (IsSysEnvTableName(m_catalogName, m_schemaName, m_tableName))
    {
        return m_catalogName;
    }
    std::string catalog;
    FenroUtils::RectifyCatalogName(Wide(m_catalogName), m_currentCatalog, catalog, *m_settings, *m_log);
    return catalog;
}

void FenroTable::ForgetCachedTable()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "ForgetCachedTable");
    // Uses the same catalog lookup as GetSelectColumns; under any other catalog name the entry
    // stored for this table would be missed.
    m_metadataCache->ForgetTable(LookupCatalog(), m_schemaName, m_tableName);
}

// Looks in three places in turn: the copy made by an earlier call, columns already present in the
// context's schema, and finally the metadata cache. Past the first check it dereferences
// m_context, so the reading context must have been created.
DSI::IColumns* FenroTable::GetSelectColumns()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "GetSelectColumns");
    // Kept when the table's SELECT runs: the client then describes the server's columns.
    if (!m_engineColumns.IsNull())
    {
        return m_engineColumns.Get();
    }
    _FenroResultSetSchema& schema = *m_context->m_resultSetSchema;
    // On this path m_columnsReadAtMs stays 0, so ForgetColumns does nothing and
    // ThrowIfColumnsChanged returns without asking the server.
    if (nullptr != schema.m_currentColumns)
    {
        return schema.m_currentColumns;
    }
    const std::string catalog = LookupCatalog();
    // Asked while the statement is prepared: the request ends at the statement's query time-out (HYT00).
    m_client->SetStatementLimits(ReadStatementLimits(*m_statement));
    talvo_int64 readAtMs = 0;
    DSI::DSIResultSetColumns* columns =
        m_metadataCache->GetTableColumns(catalog, m_schemaName, m_tableName, &readAtMs);
    // A null set and a set with no columns both count as a table that is gone.
    if ((nullptr == columns) || (0 == columns->GetColumnCount()))
    {
        TALVO_THROW(ErrorException(DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, FENRO_ERROR,
                                   talvo_wstring(L"FenroTableNoLongerExistError"),
                                   std::vector<talvo_wstring>{ Wide(QualifiedName(catalog)) }));
    }
    // A deep copy, so the pointers held by the engine and the schema don't depend on what later
    // happens to the cache's entry.
    m_engineColumns = WithOwnedBuffers(*columns);
    // Both schema pointers refer to the set owned by m_engineColumns. m_givenColumns is also the
    // reference that ThrowIfColumnsChanged later compares the server's columns with.
    schema.m_givenColumns = m_engineColumns.Get();
    schema.m_currentColumns = m_engineColumns.Get();
    // The catalog is remembered as resolved now, so later checks and forgets address the same
    // cache entry.
    m_columnsCatalog = catalog;
    m_columnsReadAtMs = readAtMs;
    return m_engineColumns.Get();
}

// Compares the columns the statement was built with against a new reading from the server. A match
// restarts the age count and passes the new set to the cache; a difference throws.
void FenroTable::ThrowIfColumnsChanged(bool in_isAnyAge)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "ThrowIfColumnsChanged");
    const DSI::IColumns* built = m_context->m_resultSetSchema->m_givenColumns;
    // Returns without a request when no columns were given, when none were read through the cache,
    // for the system-environment table, or when the last reading is recent enough. If CURRENT_MS
    // is 1000, columns read at 10000 ms need no request at 10999 ms and are read again at 11000
    // ms, unless in_isAnyAge is set.
    if ((nullptr == built) || (0 == m_columnsReadAtMs) ||
        IsSysEnvTableName(m_columnsCatalog, m_schemaName, m_tableName) ||
        (!in_isAnyAge && (FenroTableColumnsStore::NowMs() - m_columnsReadAtMs < FenroTableColumnsStore::CURRENT_MS)))
    {
        return;
    }
    m_client->SetStatementLimits(ReadStatementLimits(*m_statement));
    // The reading goes into a separate set, so the columns the engine is using aren't altered by
    // the check. The shared pointer lets the cache take that set over afterwards.
    auto current = std::make_shared<DSI::DSIResultSetColumns>(true);
    m_metadataCache->ReadTableColumns(m_columnsCatalog, m_schemaName, m_tableName, *current);
    // Comparing the counts first keeps every index in the loop valid for both sets: with 3 columns
    // now and 4 before, the loop body never runs.
    bool isSame = (current->GetColumnCount() == built->GetColumnCount());
    for (talvo_uint16 i = 0; isSame && (i < built->GetColumnCount()); ++i)
    {
        DSI::IColumn* now = current->GetColumn(i);
        DSI::IColumn* then = built->GetColumn(i);
        talvo_wstring nowName;
        talvo_wstring thenName;
        now->GetName(nowName);
        then->GetName(thenName);
        // Columns are compared position by position, by name and SQL type alone. Swapping two
        // columns with different names is a change; a different length under the same SQL type
        // isn't.
        isSame = nowName.IsEqual(thenName, false) &&
            (now->GetMetadata()->GetSqlType() == then->GetMetadata()->GetSqlType());
    }
    if (isSame)
    {
        // Starts a new age period, so checks soon after this one need no request. The set is moved
        // into the cache on the next line and must not be used after that.
        m_columnsReadAtMs = FenroTableColumnsStore::NowMs();
        m_metadataCache->KeepTableColumns(m_columnsCatalog, m_schemaName, m_tableName, std::move(current));
    }
    else
    {
        // Every later execution asks again, and fails as long as the change stands.
        ThrowColumnsChanged();
    }
}

void FenroTable::ForgetColumns()
{
    // Zero means GetSelectColumns never read through the cache, so m_columnsCatalog isn't set and
    // there is no entry to name.
    if (0 != m_columnsReadAtMs)
    {
        m_metadataCache->ForgetTableColumns(m_columnsCatalog, m_schemaName, m_tableName);
    }
}

void FenroTable::ThrowColumnsChanged()
{
    // Forgetting comes before the throw, so that the next prepare doesn't receive the outdated
    // columns. m_columnsReadAtMs isn't renewed, so the columns held here don't become recent
    // again.
    ForgetColumns();
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "ThrowColumnsChanged",
                    "The columns of %s changed since the statement was prepared",
                    QualifiedName(m_columnsCatalog).c_str());
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroTableChangedSincePrepare"),
                               std::vector<talvo_wstring>{ Wide(QualifiedName(m_columnsCatalog)) }));
}

void FenroTable::AppendRow()
{
    ThrowTableReadOnly(L"InsertNotSupportedError", QualifiedName(m_catalogName));
}

void FenroTable::DeleteRow()
{
    ThrowTableReadOnly(L"DeleteNotSupportedError", QualifiedName(m_catalogName));
}

bool FenroTable::WriteData(talvo_uint16 /*in_column*/, SqlData* /*in_data*/, talvo_int64 /*in_offset*/,
                           bool /*in_isDefault*/)
{
    ThrowTableReadOnly(L"WriteBackNotSupportedError", QualifiedName(m_catalogName));
}

// Builds the whole statement in memory and sends nothing, so a column that fails validation leaves
// the server untouched. The quoted names all pass through the same scratch string, which is
// appended before the next call refills it.
std::string FenroTable::CreateTableStatement(const std::string& in_catalog, const std::string& in_schema,
                                             const std::string& in_table, const DSI::IColumns& in_columns,
                                             const FenroSettings& in_settings, bool in_withRowFormat,
                                             const std::string* in_modifier)
{
    std::string text = "CREATE ";
    // A modifier is placed before TABLE with its own space: TEMPORARY gives CREATE TEMPORARY
    // TABLE, and a null pointer gives plain CREATE TABLE.
    if (nullptr != in_modifier)
    {
        text += *in_modifier + " ";
    }
    text += "TABLE ";
    std::string quoted;
    if (in_settings.m_isServerSupportsCatalogs)
    {
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_catalog, quoted);
        text += quoted + FENRO_TABLE_NAME_DELIMITER;
    }
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_schema, quoted);
    text += quoted + FENRO_TABLE_NAME_DELIMITER;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_table, quoted);
    text += quoted + " (";
    // Decides whether the wide or the narrow SQL codes mark the character columns that get a
    // length below.
    const bool isUnicode = in_settings.m_useUnicodeSqlCharacterTypes;
    for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
    {
        DSI::IColumn& column = *in_columns.GetColumn(i);
        const SqlTypeMetadata& type = *column.GetMetadata();
        talvo_wstring name;
        column.GetName(name);
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(name.GetAsAnsiString(ENC_UTF8), quoted);
        // The type name is written first; the branches below add the length, or precision and
        // scale, directly after it. A type that matches no branch keeps its bare name.
        text += ((0 < i) ? ", " : "") + quoted + " " + type.GetTypeName().GetAsAnsiString(ENC_UTF8);
        const talvo_int16 sqlType = type.GetSqlType();
        // Lengths beyond a 32-bit count fail the check as they stand.
        const talvo_int32 length =
            static_cast<talvo_int32>(std::min<talvo_uint64>(type.GetColumnSize(), INT32_MAX));
        bool isValid = true;
        // The number the error message will show: the length, unless the decimal branch replaces
        // it with the precision.
        talvo_int32 offending = length;
        // A varchar column gets a length only when its user data type is 1; otherwise the type
        // name stands alone and no length is checked.
        if ((sqlType == (isUnicode ? SQL_WVARCHAR : SQL_VARCHAR)) && (1 == type.GetUserDataType()))
        {
            isValid = FenroHiveResultSetUtilities::IsValidVarcharColLen(length);
            text += "(" + std::to_string(length) + ")";
        }
        else if (sqlType == (isUnicode ? SQL_WCHAR : SQL_CHAR))
        {
            isValid = FenroHiveResultSetUtilities::IsValidCharColLen(length);
            text += "(" + std::to_string(length) + ")";
        }
        else if ((SQL_DECIMAL == sqlType) && (in_settings.m_hiveTypeLevel > 3))
        {
            // With precision 10 and scale 2 the column ends in (10, 2). At type level 3 or below
            // this branch is skipped and the bare type name is sent.
            offending = type.GetPrecision();
            isValid = FenroHiveResultSetUtilities::IsValidDecimalType(type.GetPrecision(), type.GetScale());
            text += "(" + std::to_string(type.GetPrecision()) + ", " + std::to_string(type.GetScale()) + ")";
        }
        if (!isValid)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"InvalidVarcharColLenError"),
                                       std::vector<talvo_wstring>{ Wide(std::to_string(offending)) }));
        }
        // Only an explicit DSI_NO_NULLS adds the constraint; a column with any other nullability
        // value is left without it.
        if (DSI::DSI_NO_NULLS == column.IsNullable())
        {
            text += " NOT NULL";
        }
    }
    text += ")";
    if (in_withRowFormat)
    {
        std::string field;
        std::string line;
        // Both settings become quoted SQL literals. In the ESCAPED BY clause below, the four
        // backslashes of the C++ literal put two into the statement, which Hive reads as one.
        FenroUtils::EscapeQuotesAndSurroundWithQuotes(in_settings.m_tableFieldDelimiter, "'", field);
        FenroUtils::EscapeQuotesAndSurroundWithQuotes(in_settings.m_tableRowTerminator, "'", line);
        // Row files escape the delimiter and the backslash with a backslash.
        text += " ROW FORMAT DELIMITED FIELDS TERMINATED BY " + field + " ESCAPED BY '\\\\' LINES TERMINATED BY " +
            line;
    }
    return text;
}

void FenroTable::CreateTable(const talvo_wstring& in_catalog, const std::string& in_currentCatalog,
                             const std::string& in_schema, const std::string& in_table,
                             const DSI::IColumns& in_columns, const FenroSettings& in_settings,
                             IFenroHiveClient& in_client, FenroMetadataCache& in_metadataCache, ILogger& in_log,
                             bool in_withRowFormat, const std::string* in_modifier)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "CreateTable");
    std::string catalog;
    FenroUtils::RectifyCatalogName(in_catalog, in_currentCatalog, catalog, in_settings, in_log);
    // The statement is built before Execute is entered, and the cache is changed only afterwards,
    // so an exception from either step leaves the cache as it was.
    in_client.Execute(
        CreateTableStatement(catalog, in_schema, in_table, in_columns, in_settings, in_withRowFormat, in_modifier));
    // What the connection's statements learnt of the table before it existed is wrong now.
    in_metadataCache.ForgetTable(catalog, in_schema, in_table);
    // The new listing is added after ForgetTable; in the opposite order the forget would drop what
    // was just added.
    FenroTableDescription description;
    description.m_tableName = in_table;
    description.m_remarks = NO_REMARK_AVAILABLE;
    description.m_tableType = DEFAULT_TABLE_TYPE_STRING;
    in_metadataCache.AddTable(catalog, in_schema, description);
}

void FenroTable::DropTable(const talvo_wstring& in_catalog, const std::string& in_currentCatalog,
                           const std::string& in_schema, const std::string& in_table, IFenroHiveClient& in_client,
                           const FenroSettings& in_settings, ILogger& in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "DropTable");
    // The catalog CreateTable would name: a NULL or synthetic catalog is the current one.
    std::string catalog;
    FenroUtils::RectifyCatalogName(in_catalog, in_currentCatalog, catalog, in_settings, in_log);
    // No metadata cache is passed in, so a caller that keeps one has to forget the table there
    // itself.
    in_client.Execute(FenroSQLizer::GenerateDropTableStatement(catalog, in_schema, in_table, in_settings));
}

// Serves the first reading from the server and, once a copy exists, every row from the copy. If
// the engine reads 2 rows, closes and opens again, the next move creates the copy and asks it for
// row 0. A third opening only sets m_nextCopyRow back to 0 and sends nothing.
bool FenroTable::MoveToNextRow()
{
    if (m_isRewound)
    {
        m_isRewound = false;
        // A rewind before anything was read leaves the first reading to begin.
        if (m_isRead && m_rowsCopy.IsNull())
        {
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "MoveToNextRow",
                            "The engine reads %s again: its rows are read once more and kept.",
                            QualifiedName(m_catalogName).c_str());
            // Clone supplies a table with its own context, so the copy reads from the first row
            // however far this table's reading got.
            m_rowsCopy.Attach(new FenroRowsCopy(*m_statement, Clone(), m_dataNeeded));
            if (!m_fetchThread.IsNull())
            {
                // The first reading is not read on.
                m_fetchThread->Shutdown();
                m_fetchThread.Attach(nullptr);
            }
        }
        m_nextCopyRow = 0;
    }
    if (!m_rowsCopy.IsNull())
    {
        // The index is used and then advanced, so the moves after a rewind ask for rows 0, 1, 2
        // and so on.
        return m_rowsCopy->MoveToRow(m_nextCopyRow++);
    }
    // Set before the statement is sent, so a move that throws also counts as a read, and the first
    // move after the next rewind starts the copy.
    m_isRead = true;
    // A context that has already been executed isn't executed again here; later moves just go on
    // reading it.
    if (!m_context->m_isExecuted)
    {
        m_client->Execute(*m_context);
    }
    return FenroResultSetBase::MoveToNextRow();
}

bool FenroTable::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    // The source is chosen by whether the copy exists, not by m_isRewound, so cells come from the
    // same place as the row that the last move made current.
    if (m_rowsCopy.IsNull())
    {
        return FenroResultSetBase::RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    return m_rowsCopy->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

void FenroTable::MoveToBeforeFirstRow()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, TABLE_LOG_CLASS, "MoveToBeforeFirstRow");
    // Nothing is read here. The work waits for the next move, so a table that is closed and not
    // opened again doesn't send its SELECT a second time.
    m_isRewound = true;
}

void FenroTable::DoCloseCursor()
{
    FenroResultSetBase::DoCloseCursor();
    m_isRewound = true;
}

// The base is told not to open for reading, because its constructor would build the context with
// the ordinary SELECT. Here the context is created once the virtual call resolves to this class's
// set statement.
FenroSysEnvTable::FenroSysEnvTable(FenroStatement& in_statement, FenroSettings& in_settings,
                                   FenroMetadataCache* in_metadataCache, const std::string& in_catalog,
                                   const std::string& in_currentCatalog, const std::string& in_schema,
                                   const std::string& in_table) :
    FenroTable(in_statement, in_settings, in_metadataCache, in_catalog, in_currentCatalog, in_schema, in_table,
               false),
    m_envRowsBuffer(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, in_settings)),
    m_serverRowsCopy(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, in_settings)),
    m_ownRowIdx(0),
    m_phase(Phase::SERVER_ROWS),
    m_isServerRowsEnded(false),
    m_isCutAtRowLimit(false),
    m_isRewound(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, SYS_ENV_LOG_CLASS, "GVSysEnvTable");
    CreateReadingContext();
    // The columns are the table's own, never the statement's.
    m_context->m_isSysEnvTable = true;

    // The server's own version text: SQL_DBMS_VER holds it in ODBC's form.
    m_client->AddSysEnvTableRowTorBuffer(ENV_KEY_SERVER_VERSION, in_settings.m_serverVersion, *m_envRowsBuffer);
    m_client->AddSysEnvTableRowTorBuffer(ENV_KEY_DISTRIBUTION_VENDOR, in_settings.m_distributionVendor,
                                         *m_envRowsBuffer);
    // Called for its effect, not its result: it puts the table's columns into the context's schema
    // before the statement runs.
    GetSelectColumns();
    m_client->Execute(*m_context);
    m_client->PrepareSysEnvResultBufferForDataRetrieval(*m_envRowsBuffer, *m_context);
    m_isRowParsingRequired = in_settings.m_systemTableRequresRowParsing;
}

FenroSysEnvTable::~FenroSysEnvTable()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, SYS_ENV_LOG_CLASS, "~GVSysEnvTable");
}

SharedPtr<SQLEngine::DSIExtResultSet> FenroSysEnvTable::Clone() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, SYS_ENV_LOG_CLASS, "Clone");
    return SharedPtr<SQLEngine::DSIExtResultSet>(new FenroSysEnvTable(*m_statement, *m_settings, m_metadataCache,
        m_catalogName, m_currentCatalog, m_schemaName, m_tableName));
}

std::string FenroSysEnvTable::GetTableDataRetrievalStatment()
{
    return m_settings->m_useSetCommandForSystemTable ? "set" : "set -v";
}

bool FenroSysEnvTable::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset,
                                    talvo_int64 in_maxSize)
{
    // While the server's rows are being read, the base knows the current row. In the other two
    // phases the row lies in a buffer this table filled, so the retrievers are called directly.
    if (Phase::SERVER_ROWS == m_phase)
    {
        return FenroResultSetBase::RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    // The server's rows may have failed before the base took the retrievers.
    const std::vector<IFenroDataRetriever*>& retrievers = GetResultSetClient(*m_client).GetDataRetrievers(*m_context);
    // Indexes start at 0: with two retrievers, columns 0 and 1 are valid and 2 raises the error.
    if ((in_column >= retrievers.size()) || (nullptr == io_data))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroGenericRSFetchError")));
    }
    return retrievers[in_column]->RetrieveData(*io_data, static_cast<unsigned long>(m_currentRow),
                                               static_cast<long>(in_offset), static_cast<long>(in_maxSize));
}

void FenroSysEnvTable::RetrieveText(talvo_uint16 in_column, std::string& out_text)
{
    if (m_textCells.size() <= in_column)
    {
        m_textCells.resize(in_column + 1u);
    }
    // The reference is taken after the resize, which may move the vector's elements.
    AutoPtr<SqlData>& cell = m_textCells[in_column];
    if (cell.IsNull())
    {
        cell = SqlDataFactory().CreateNewSqlData(*GetSelectColumns()->GetColumn(in_column)->GetMetadata());
    }
    // The cell is reused from row to row, so a NULL left by the previous row has to be cleared
    // before the next value is read.
    cell->SetNull(false);
    RetrieveData(in_column, cell.Get(), 0, DSI::RETRIEVE_ALL_DATA);
    if (cell->IsNull() || (0 == cell->GetLength()))
    {
        out_text.clear();
        return;
    }
    // The value is taken by its byte length, not up to a terminator. Other encodings are
    // converted: ab in UTF-16 occupies 4 bytes and comes out as 2 bytes of UTF-8.
    const EncodingType encoding = cell->GetMetadata()->GetEncoding();
    const char* bytes = static_cast<const char*>(cell->GetBuffer());
    // Narrow text is handed over as the server sent it.
    out_text = (ENC_UTF8 == encoding)
        ? std::string(bytes, cell->GetLength())
        : talvo_wstring(bytes, static_cast<talvo_int32>(cell->GetLength()), encoding).GetAsAnsiString(ENC_UTF8);
}

bool FenroSysEnvTable::MoveToNextServerRow()
{
    // The row about to be read is row m_numRows of the copy.
    m_isCutAtRowLimit = (FENRO_SHARK_SERVER == m_settings->m_serverType) &&
        (m_serverRowsCopy->m_numRows > m_settings->m_sysTblRowLimit);
    bool isRow = false;
    if (!m_isCutAtRowLimit)
    {
        try
        {
            // The base's own rewind flag is never set for this class, since both methods that set
            // it are overridden and set this class's flag instead. The call therefore continues
            // the first reading and never starts a FenroRowsCopy.
            isRow = FenroTable::MoveToNextRow();
        }
        catch (...)
        {
            // A server that refuses its configuration still gets the driver's own rows.
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, SYS_ENV_LOG_CLASS, "MoveToNextServerRow",
                            "Reading the server's environment failed; only the driver's rows follow.");
        }
    }
    if (!isRow)
    {
        // Marks the copy as final, whether the rows ran out, the limit was reached or reading
        // failed. It is prepared for retrieval only now, when no more rows will be added.
        m_isServerRowsEnded = true;
        m_client->PrepareSysEnvResultBufferForDataRetrieval(*m_serverRowsCopy, *m_context);
        return false;
    }
    // The cells are texts; a NULL one would copy as empty text.
    std::string key;
    std::string value;
    // RetrieveData takes these cells from the base only while m_phase is SERVER_ROWS, so the phase
    // must not change before the row has been copied.
    RetrieveText(0, key);
    RetrieveText(1, value);
    m_client->AddSysEnvTableRowTorBuffer(key, value, *m_serverRowsCopy);
    return true;
}

bool FenroSysEnvTable::MoveToOwnRow(FenroRowSetBuffer& in_buffer)
{
    // With the driver's two rows, indexes 0 and 1 succeed and 2 reports the end.
    if (m_ownRowIdx >= in_buffer.m_numRows)
    {
        return false;
    }
    IFenroResultSetClient& resultClient = GetResultSetClient(*m_client);
    FenroResultSetCurrentRowContext& rowContext = resultClient.GetCurrentRowContext(*m_context);
    // The row context borrows the buffer, which stays owned by this table. Buffer and index are
    // both set before the row is parsed, because parsing works on the context's current row.
    rowContext.m_currentBuffer = &in_buffer;
    rowContext.m_currentRowIdx = m_ownRowIdx;
    if (m_isRowParsingRequired)
    {
        resultClient.ParseCurrentRow(*m_context);
    }
    return true;
}

// Runs through the phases in order. With 3 server rows and no cut, the first opening gives those
// 3, then the driver's 2, then false. After a rewind the same 5 rows come from the two buffers.
// The phase never goes back to SERVER_ROWS.
bool FenroSysEnvTable::MoveToNextRow()
{
    if (m_isRewound)
    {
        m_isRewound = false;
        // A reading that stopped part way left server rows the copy still lacks.
        while (!m_isServerRowsEnded && MoveToNextServerRow())
        {
        }
        // Set after the loop, because copying the remaining server rows still needs the
        // SERVER_ROWS phase. If the engine stopped after 1 of 3 rows, the loop first copies the
        // other 2, and the replay then starts at index 0.
        m_phase = Phase::COPIED_ROWS;
        m_ownRowIdx = 0;
    }
    else if (Phase::SERVER_ROWS == m_phase)
    {
        if (MoveToNextServerRow())
        {
            return true;
        }
        m_phase = Phase::DRIVER_ROWS;
        m_ownRowIdx = 0;
    }
    else
    {
        // Advances within the copied or the driver's rows. The server phase doesn't use this
        // index, which is set to 0 whenever a buffer is about to be read from its start.
        ++m_ownRowIdx;
    }
    if (Phase::COPIED_ROWS == m_phase)
    {
        if (MoveToOwnRow(*m_serverRowsCopy))
        {
            return true;
        }
        // When the copy is used up, the same call goes on to the driver's first row, so the engine
        // sees no gap between the two buffers.
        m_phase = Phase::DRIVER_ROWS;
        m_ownRowIdx = 0;
    }
    // A reading cut at the row limit ends here without the driver's rows, and m_isCutAtRowLimit
    // keeps its value, so replays end the same way.
    return !m_isCutAtRowLimit && MoveToOwnRow(*m_envRowsBuffer);
}

void FenroSysEnvTable::MoveToBeforeFirstRow()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, SYS_ENV_LOG_CLASS, "MoveToBeforeFirstRow");
    m_isRewound = true;
}

void FenroSysEnvTable::DoCloseCursor()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, SYS_ENV_LOG_CLASS, "DoCloseCursor");
    // The base's DoCloseCursor is deliberately not called: if the engine closes part way, the next
    // opening still has to fetch the remaining server rows into the copy.
    m_isRewound = true;
}
}
}
