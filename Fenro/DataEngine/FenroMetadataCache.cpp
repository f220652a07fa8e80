/*
 * Caches what the server says of catalogs, schemas, tables and columns, so that repeated questions
 * can be answered without a request. Lists sit in a tree, m_catalogCache, from catalog to schema
 * to tables, where fetched flags tell an empty answer from one not yet asked for. Columns take
 * another way: GetTableColumns looks in m_readColumns, then in the optional m_tableColumnsStore,
 * then in the tree, and only then asks m_client. The prefetch methods fill the tree and end in
 * MarkLoaded, which sets the flags. Replaced or forgotten column sets move to m_forgottenColumns,
 * because callers hold raw pointers to them.
 */
#include "Fenro/DataEngine/FenroMetadataCache.h"

#include "DSI/Client/IColumn.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <algorithm>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVMetadataCache";
    // The schema name under which the session's temporary tables and views are cached. Compare
    // with IsTempSchema, which ignores case; as a cache key this exact spelling is used.
    constexpr const char* TEMP_SCHEMA = "#temp";

    // Null and empty text both become an empty string, so a caller for whom the two differ has to
    // test IsNull before converting, as the prefetch methods do.
    std::string ToUtf8(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string() : in_text.GetAsAnsiString(ENC_UTF8);
    }

    // The key of m_readColumns: catalog, schema and table with NUL between.
    std::string ColumnsKey(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table)
    {
        // The separators keep different names apart: schema "a" with table "bc" and schema "ab"
        // with table "c" would otherwise give the same key. Each '\0' is appended as a single
        // char, so it does not end the string.
        return in_catalog + '\0' + in_schema + '\0' + in_table;
    }

    bool IsTempSchema(const std::string& in_name)
    {
        return IsEqualCI(in_name, TEMP_SCHEMA);
    }

    // Merges rather than replaces: a set insert leaves an equal entry as it is, so a table already
    // listed keeps its old description, a shortened remark included.
    void InsertAll(const std::vector<FenroTableDescription>& in_from, FenroTableDescriptionSet& io_to)
    {
        for (const FenroTableDescription& table : in_from)
        {
            io_to.insert(table);
        }
    }
}

FenroMetadataCache::FenroMetadataCache(IFenroHiveClient& in_client, FenroSettings& in_settings, ILogger& in_log,
                                       const std::string& in_currentCatalog, IWarningListener* in_warningListener) :
    m_client(in_client),
    m_settings(in_settings),
    m_log(&in_log),
    m_currentCatalog(in_currentCatalog),
    m_warningListener(in_warningListener)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVMetadataCache");
    // Adding the system schema marks the schemas of FENRO_CATALOG as fetched. Without server
    // catalogs that is the very catalog GetSchemas asks the server about, and marking it here
    // would suppress that request. In the cases left out here GetSchemas adds the system schema
    // itself, after the server's names are in.
    if (m_settings.m_isServerSupportsCatalogs && !m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog)
    {
        AddSystemEnvSchemaAndTablesMetadataToCache();
    }
}

FenroMetadataCache::~FenroMetadataCache()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVMetadataCache");
}

// Works in two steps with a flag each, because MarkLoaded can declare the catalogs fetched without
// the wide names having been built. If the request throws, neither flag is set and the next call
// asks again.
const std::set<std::string>& FenroMetadataCache::GetCatalogs()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetCatalogs");
    FenroCatalogMetadataCache& cache = m_catalogCache;
    if (!cache.m_isCatalogsFetched)
    {
        std::vector<std::string> names;
        if (m_settings.m_isServerSupportsCatalogs)
        {
            m_client.GetCatalogs(names);
            if (m_settings.m_showSystemTable)
            {
                names.push_back(FENRO_CATALOG);
            }
            // Temporary tables and views belong to no catalog.
            names.push_back(std::string());
        }
        else
        {
            names.push_back(FENRO_CATALOG);
        }
        // The assignment drops what the set held before, including the FENRO_CATALOG entered by
        // the constructor, which is why that name is pushed again above. The set also sorts the
        // names and removes duplicates.
        cache.m_catalogs = std::set<std::string>(names.begin(), names.end());
        cache.m_isCatalogsFetched = true;
    }
    if (!cache.m_isCatalogNamesBuilt)
    {
        for (const std::string& name : cache.m_catalogs)
        {
            // The empty name stands for temporary objects in m_catalogs and is no catalog to show,
            // so it stays out of the wide list.
            if (!name.empty())
            {
                cache.m_catalogNames.push_back(FromUtf8(name));
            }
        }
        cache.m_isCatalogNamesBuilt = true;
    }
    return cache.m_catalogs;
}

// GetCatalogs is called for its side effect: it builds m_catalogNames on the first call. The
// reference returned is to the cache's own list.
const std::vector<talvo_wstring>& FenroMetadataCache::GetCatalogsForSQLTablesCatalogOnly()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetCatalogsForSQLTablesCatalogOnly");
    GetCatalogs();
    return m_catalogCache.m_catalogNames;
}

// Answers from the cache once the catalog's list is marked fetched. Without server catalogs the
// only catalog accepted is FENRO_CATALOG, in any case of letters; another name raises the error
// below before a cache entry is made for it.
const std::set<std::string>& FenroMetadataCache::GetSchemas(const std::string& in_catalog)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemas");
    const FenroSettings& s = m_settings;
    if (!s.m_isServerSupportsCatalogs && !IsEqualCI(in_catalog, FENRO_CATALOG))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                   talvo_wstring(L"TEMetadataForNonSyntheticCatalogError"),
                                   std::vector<talvo_wstring>{ FromUtf8(in_catalog) }));
    }
    FenroSchemasMetadataCache& schemas = GetSchemasMetaCache(in_catalog);
    if (schemas.m_isSchemasFetched)
    {
        return schemas.m_schemas;
    }
    std::vector<std::string> names;
    if (!s.m_isServerSupportsCatalogs)
    {
        m_client.GetSchemaNames(in_catalog, m_currentCatalog, names);
    }
    else if (in_catalog.empty())
    {
        // The empty catalog is answered without a request: it holds just the two schemas of
        // temporary objects.
        names.push_back(TEMP_SCHEMA);
        names.push_back(s.m_globalTempViewSchemaName);
    }
    else
    {
        // Queries list the current catalog only: another catalog's list stays empty.
        const bool isQueryOnlyOnCurrent = s.m_isEnableCurrentCatalogCheckOnMetadataQuery &&
            (s.m_getSchemasWithQuery || s.m_getTablesWithQuery || s.m_isGetColumnsWithQuery) &&
            !IsEqualCI(in_catalog, m_currentCatalog) && s.m_isGetMetadataWithQueryFromCurrentCatalogOnly;
        if (!isQueryOnlyOnCurrent)
        {
            m_client.GetSchemaNames(in_catalog, m_currentCatalog, names);
        }
    }
    schemas.m_schemas.insert(names.begin(), names.end());
    if (!s.m_isServerSupportsCatalogs || s.m_isSyntheticCatalogValidServerSideCurrentCatalog)
    {
        // Has to come after the request above, since it may set the fetched flag of this same
        // catalog. It may also insert into m_schemasCaches while the reference schemas is in use,
        // so that container must keep references valid on insertion, as std::map does.
        AddSystemEnvSchemaAndTablesMetadataToCache();
        if (!s.m_isServerSupportsCatalogs)
        {
            schemas.m_schemas.insert(TEMP_SCHEMA);
            schemas.m_schemas.insert(s.m_globalTempViewSchemaName);
        }
    }
    // Set last, so a request that throws leaves the list open for another try. A list left empty
    // because only the current catalog may be queried is marked too and stays empty on later
    // calls.
    schemas.m_isSchemasFetched = true;
    return schemas.m_schemas;
}

// Lists the current catalog's schemas and filters the temporary ones by settings; the filter
// applies only when the server has catalogs. With current catalog "main", schemas "default" and
// "sales", and local temporary schemas shown, the result is "default", "sales", "#temp": the last
// is appended because the catalog's own list lacks it.
std::vector<talvo_wstring> FenroMetadataCache::GetSchemasForSQLTablesSchemaOnly()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemasForSQLTablesSchemaOnly");
    const FenroSettings& s = m_settings;
    const std::set<std::string>& schemas = GetSchemas(m_currentCatalog);
    std::vector<talvo_wstring> names;
    names.reserve(schemas.size() + 1);
    // With no current catalog and temporary objects kept outside catalogs, the list read above is
    // that of the temporary schemas themselves, so the two show settings do not hide them.
    const bool isTempShownAnyway = s.m_isTempTableAndViewsNotInCatalog && m_currentCatalog.empty();
    bool isTempAppended = false;
    for (const std::string& name : schemas)
    {
        const bool isLocal = IsTempSchema(name);
        const bool isGlobal = IsEqualCI(name, "global_temp");
        if (s.m_isServerSupportsCatalogs && !isTempShownAnyway &&
            ((isLocal && !s.m_isShowLocalTempSchemasInSQLTablesSchemasOnly) ||
             (isGlobal && !s.m_isShowGlobalTempSchemasInSQLTablesSchemasOnly)))
        {
            continue;
        }
        names.push_back(FromUtf8(name));
        isTempAppended = isTempAppended || isLocal;
    }
    if (s.m_isServerSupportsCatalogs && s.m_isShowLocalTempSchemasInSQLTablesSchemasOnly && !isTempAppended)
    {
        names.push_back(FromUtf8(TEMP_SCHEMA));
    }
    return names;
}

// Looking up an unknown catalog makes an empty entry for it, so the presence of an entry proves
// nothing about the server; the fetched flag does.
FenroSchemasMetadataCache& FenroMetadataCache::GetSchemasMetaCache(const std::string& in_catalog)
{
    return m_catalogCache.m_schemasCaches[in_catalog];
}

FenroTablesMetadataCache& FenroMetadataCache::GetTablesMetaCache(const std::string& in_catalog,
                                                                 const std::string& in_schema)
{
    return GetTablesMetaCache(GetSchemasMetaCache(in_catalog), in_schema);
}

// Like the catalog lookup, this makes an unfetched entry for a schema not seen before.
FenroTablesMetadataCache& FenroMetadataCache::GetTablesMetaCache(FenroSchemasMetadataCache& io_schemas,
                                                                 const std::string& in_schema)
{
    return io_schemas.m_tablesCaches[in_schema];
}

// One backend request returns regular, temporary and global temporary tables together, so this
// fills three cache entries and returns the one asked for. With server catalogs on, current
// catalog "main", an empty in_catalog and schema "#temp", the request names "main", regular tables
// go under "main" and the default database, and the other two lists go under the empty catalog.
// The reference is to the cached set itself, so AddTable can insert through it.
FenroTableDescriptionSet& FenroMetadataCache::GetSortedTableList(const std::string& in_catalog,
                                                                 const std::string& in_schema)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSortedTableList");
    const FenroSettings& s = m_settings;
    const std::string& catalog =
        (s.m_isServerSupportsCatalogs && in_catalog.empty()) ? m_currentCatalog : in_catalog;
    const bool isTemp = IsTempSchema(in_schema);
    const bool isGlobal = !isTemp && IsEqualCI(in_schema, s.m_globalTempViewSchemaName);
    // This reference and the two below are held together while later lookups may insert entries,
    // so the caches must be containers whose references survive insertion.
    FenroTablesMetadataCache& regular =
        GetTablesMetaCache(catalog, isTemp ? std::string(FENRO_DEFAULT_DATABASE) : in_schema);
    // Temporary tables and global views sit under the catalog passed in (empty with catalogs on).
    FenroTablesMetadataCache& temp = GetTablesMetaCache(in_catalog, TEMP_SCHEMA);
    FenroTablesMetadataCache& global = GetTablesMetaCache(in_catalog, s.m_globalTempViewSchemaName);
    FenroTablesMetadataCache& target = isTemp ? temp : (isGlobal ? global : regular);
    if (!target.m_isTablesFetched)
    {
        GetTablesFromBackend(catalog, in_schema, regular.m_tables, temp.m_tables, global.m_tables);
        // The flags follow the request, so one that throws leaves them as they were. The global
        // list is marked whichever schema was asked for.
        global.m_isTablesFetched = true;
        // The temporary list counts as complete only after a request for "#temp" or the default
        // database. A request for "sales" may add temporary tables too, but leaves their flag
        // alone.
        if (isTemp || IsEqualCI(in_schema, FENRO_DEFAULT_DATABASE))
        {
            regular.m_isTablesFetched = true;
            temp.m_isTablesFetched = true;
        }
        else if (!isGlobal)
        {
            // The temporary tables stay unfetched: a later "#temp" request asks again.
            regular.m_isTablesFetched = true;
        }
    }
    return target.m_tables;
}

// Asks the server on each call: emptying the list and clearing its flag makes GetSortedTableList
// send the request again. A view dropped since the last call thereby disappears. Pointers and
// references to entries of the former list are invalid after this. The default database's regular
// tables come with the reply and are merged into their list, not replaced.
const FenroTableDescriptionSet& FenroMetadataCache::GetTemporaryViews(const std::string& in_catalog)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTemporaryViews");
    FenroTablesMetadataCache& temp = GetTablesMetaCache(in_catalog, TEMP_SCHEMA);
    temp.m_tables.clear();
    temp.m_isTablesFetched = false;
    return GetSortedTableList(in_catalog, TEMP_SCHEMA);
}

// The reply is collected in local vectors first, so a request that throws leaves the caller's sets
// unchanged.
void FenroMetadataCache::GetTablesFromBackend(const std::string& in_catalog, const std::string& in_schema,
                                              FenroTableDescriptionSet& io_tables,
                                              FenroTableDescriptionSet& io_tempTables,
                                              FenroTableDescriptionSet& io_globalTempTables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTablesFromBackend");
    std::vector<FenroTableDescription> tables;
    std::vector<FenroTableDescription> tempTables;
    std::vector<FenroTableDescription> globalTempTables;
    m_client.GetTables(tables, tempTables, globalTempTables, in_catalog, m_currentCatalog, in_schema);
    InsertAll(tables, io_tables);
    InsertAll(tempTables, io_tempTables);
    InsertAll(globalTempTables, io_globalTempTables);
}

void FenroMetadataCache::GetTables(const std::string& in_catalog, const std::string& in_schema,
                                   FenroTableDescriptionSet& out_tables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTables");
    FenroTableDescriptionSet& tables = GetSortedTableList(in_catalog, in_schema);
    // The caller may pass the cached set itself, in which case there is nothing to copy.
    if (&tables != &out_tables)
    {
        out_tables = tables;
    }
}

// Fetches the schema's list first if needed, then inserts; if an equal entry is there already,
// that one stays and in_table is ignored.
void FenroMetadataCache::AddTable(const std::string& in_catalog, const std::string& in_schema,
                                  const FenroTableDescription& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AddTable");
    GetSortedTableList(in_catalog, in_schema).insert(in_table);
}

// The name passes through unchanged and the first argument has no influence on it.
void FenroMetadataCache::ConverToBackendTableName(const std::string&, const std::string& in_name,
                                                  std::string& out_backendName)
{
    out_backendName = in_name;
}

// Looks in the cache only and never asks the server: a table not listed gets the default type. The
// reference returned may point into the cached entry, so it ends when that entry is erased, as
// GetTableRemarks and ForgetTable do. The default is static so that a reference to it stays valid.
const std::string& FenroMetadataCache::GetTableType(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                    const talvo_wstring& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableType");
    static const std::string s_defaultType(DEFAULT_TABLE_TYPE_STRING);
    const FenroTablesMetadataCache& tables = GetTablesMetaCache(ToUtf8(in_catalog), ToUtf8(in_schema));
    FenroTableDescription key;
    key.m_tableName = ToUtf8(in_table);
    const auto found = tables.m_tables.find(key);
    return (tables.m_tables.end() == found) ? s_defaultType : found->m_tableType;
}

// Returns whether io_remark was changed. With a maximum of 10 and a remark of 25 characters, 7 are
// kept and "..." is added, which makes 10, so a second call on the same remark changes nothing and
// posts no second warning.
bool FenroMetadataCache::TruncateRemark(talvo_wstring& io_remark)
{
    const talvo_int32 maximum = m_settings.m_maxCommentLen;
    const talvo_int32 length = io_remark.GetLength();
    if (!m_settings.m_truncateComments || (length <= maximum))
    {
        return false;
    }
    // Logged before the cut, while io_remark still has its full text.
    TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "TruncateRemark",
                      "The MaxCommentLen is :%d, however the comments length is %d. Comments are truncated before "
                      "return to the ODBC API call. The untruncated comments are: %s",
                      static_cast<int>(maximum), static_cast<int>(length), ToUtf8(io_remark).c_str());
    // The warning to the application needs both the setting and a listener; the cut itself depends
    // on neither.
    if (m_settings.m_truncateCommentsWithInfo && (nullptr != m_warningListener))
    {
        m_warningListener->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, FENRO_ERROR, talvo_wstring(L"FenroCommentsTruncated"),
                                       NO_ROW_NUMBER, NO_COLUMN_NUMBER);
    }
    // The lower bound of 0 keeps a maximum below 3 from giving Substr a negative length.
    talvo_wstring cut = io_remark.Substr(0, std::max(maximum - 3, 0));
    cut += talvo_wstring(L"...");
    io_remark = cut;
    return true;
}

// Reads the cached list only. An unlisted table and one with a null remark both give
// NO_REMARK_AVAILABLE; an empty remark is returned as it is. The shortened text replaces the
// cached one, so later calls return it too.
const talvo_wstring& FenroMetadataCache::GetTableRemarks(const talvo_wstring& in_catalog,
                                                         const talvo_wstring& in_schema, const talvo_wstring& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableRemarks");
    FenroTablesMetadataCache& tables = GetTablesMetaCache(ToUtf8(in_catalog), ToUtf8(in_schema));
    FenroTableDescription key;
    key.m_tableName = ToUtf8(in_table);
    auto found = tables.m_tables.find(key);
    if ((tables.m_tables.end() == found) || found->m_remarks.IsNull())
    {
        return NO_REMARK_AVAILABLE;
    }
    // Copied before the erase below, which destroys the entry that found points to. The insert
    // then gives the iterator of the new entry, whose remark is returned.
    FenroTableDescription changed = *found;
    if (TruncateRemark(changed.m_remarks))
    {
        // Set entries are constant: the description goes back with its shortened remark.
        tables.m_tables.erase(found);
        found = tables.m_tables.insert(changed).first;
    }
    return found->m_remarks;
}

// Finds remarks stored by GetTableColumns or PrefetchColumnsMetadata and requests none itself, so
// one of them has to run first. The column index is not used.
const talvo_wstring& FenroMetadataCache::GetColumnRemarks(const talvo_wstring& in_catalog,
                                                          const talvo_wstring& in_schema,
                                                          const talvo_wstring& in_table,
                                                          const talvo_wstring& in_column, int /*in_columnIndex*/)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetColumnRemarks");
    FenroTablesMetadataCache& tables = GetTablesMetaCache(ToUtf8(in_catalog), ToUtf8(in_schema));
    const auto table = tables.m_tableMetadata.find(ToUtf8(in_table));
    if (tables.m_tableMetadata.end() == table)
    {
        return NO_REMARK_AVAILABLE;
    }
    const auto column = table->second.m_columnRemarks.find(in_column);
    if ((table->second.m_columnRemarks.end() == column) || column->second.IsNull())
    {
        return NO_REMARK_AVAILABLE;
    }
    // Map values may be changed in place, so unlike a table's remark this one needs no erase and
    // insert. The result is ignored because the same string is returned either way.
    TruncateRemark(column->second);
    return column->second;
}

// Looks in this cache's own m_readColumns, then in the store, and returns null if neither has
// usable columns. Columns taken from the store are copied into m_readColumns, so later calls no
// longer check their age. The pointer is into that map: ForgetTable ends it, and KeepReadColumns
// changes what it points to.
const FenroTableColumnsStore::Kept* FenroMetadataCache::FindReadColumns(const std::string& in_catalog,
                                                                        const std::string& in_schema,
                                                                        const std::string& in_table)
{
    const std::string key = ColumnsKey(in_catalog, in_schema, in_table);
    auto read = m_readColumns.find(key);
    if (m_readColumns.end() == read && (nullptr != m_tableColumnsStore))
    {
        // A null m_columns means the store had nothing to offer. As for age, columns kept at 1000
        // and looked up at 4000 are 3000 ms old, and current only if CURRENT_MS is larger than
        // that.
        const FenroTableColumnsStore::Kept kept = m_tableColumnsStore->Find(in_catalog, in_schema, in_table);
        // Older columns are read again, unless the reply will show a change: the statement is
        // built over what the server has now.
        const bool isCurrent =
            (FenroTableColumnsStore::NowMs() - kept.m_readAtMs < FenroTableColumnsStore::CURRENT_MS);
        if ((nullptr != kept.m_columns) && (m_isKeptColumnsOfAnyAge || isCurrent))
        {
            read = m_readColumns.emplace(key, kept).first;
            if (!isCurrent)
            {
                // Noted once, when the columns enter m_readColumns, so that ForgetAgedColumns can
                // later drop exactly the tables that were used beyond their age.
                m_agedTables.push_back({in_catalog, in_schema, in_table});
            }
        }
    }
    return (m_readColumns.end() != read) ? &read->second : nullptr;
}

// Moves the temporary views' columns out of io_columns and returns them, leaving the table's own
// columns in order. If the schema asked for is the temporary one, the columns are the answer
// itself: they stay, and the list returned is empty.
std::shared_ptr<DSI::DSIResultSetColumns> FenroMetadataCache::TakeTemporaryViewColumns(
    const std::string& in_schema, DSI::DSIResultSetColumns& io_columns)
{
    // The server lists the session's temporary view of a table's name with the columns of every
    // schema, under no schema (read as the temporary one): they are not the table's.
    auto views = std::make_shared<DSI::DSIResultSetColumns>(true);
    if (IsTempSchema(in_schema))
    {
        return views;
    }
    for (talvo_uint16 i = 0; i < io_columns.GetColumnCount();)
    {
        talvo_wstring schema;
        io_columns.GetColumn(i)->GetSchemaName(schema);
        if (IsTempSchema(ToUtf8(schema)))
        {
            // The index stays put after a removal because the next column moves into its place.
            // With columns a, v, w, b, where v and w belong to a view, v and w are both taken at
            // index 1, and a and b remain.
            views->AddColumn(io_columns.RemoveColumn(i));
        }
        else
        {
            ++i;
        }
    }
    return views;
}

// Null means that the request for this table failed earlier; a table the server does not know
// gives an empty set unless its request throws. The pointer stays owned by the cache and remains
// usable after ForgetTable or a newer read, since the old set is then parked in
// m_forgottenColumns.
DSI::DSIResultSetColumns* FenroMetadataCache::GetTableColumns(const std::string& in_catalog,
                                                             const std::string& in_schema,
                                                             const std::string& in_table, talvo_int64* out_readAtMs)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTableColumns");
    const FenroTableColumnsStore::Kept* read = FindReadColumns(in_catalog, in_schema, in_table);
    if (nullptr != read)
    {
        if (nullptr != out_readAtMs)
        {
            *out_readAtMs = read->m_readAtMs;
        }
        return read->m_columns.get();
    }
    if (nullptr != out_readAtMs)
    {
        *out_readAtMs = FenroTableColumnsStore::NowMs();
    }
    FenroTablesMetadataCache& tables = GetTablesMetaCache(in_catalog, in_schema);
    const auto existing = tables.m_tableMetadata.find(in_table);
    // Reached when m_readColumns has nothing. The entry comes either from PrefetchColumnsMetadata,
    // with columns, or from a request that threw, with a null m_columns that is returned as null.
    if (tables.m_tableMetadata.end() != existing)
    {
        return existing->second.m_columns.Get();
    }
    // Entered before asking: a failed request is not sent again for this table.
    FenroTableMetadata& metadata = tables.m_tableMetadata[in_table];
    auto columns = std::make_shared<DSI::DSIResultSetColumns>(true);
    FenroColumnRemarksTable remarks;
    GetColumnsMetadataFromBackend(FromUtf8(in_catalog), FromUtf8(in_schema), FromUtf8(in_table), *columns,
                                  &remarks);
    // GetColumnRemarks later reads these remarks from the tree, while the columns themselves go to
    // m_readColumns.
    FenroUtils::RetrieveColumnRemarks(remarks, in_catalog, in_schema, in_table, metadata.m_columnRemarks);
    const talvo_int64 readAtMs = FenroTableColumnsStore::NowMs();
    if (!IsTempSchema(in_schema))
    {
        // Kept even empty: the reply shows whether the session has a view of that name.
        KeepReadColumns(in_catalog, TEMP_SCHEMA, in_table, TakeTemporaryViewColumns(in_schema, *columns), readAtMs);
    }
    // Comes after the views' columns were taken out, so that neither this cache nor the store
    // keeps them as columns of the table.
    return KeepReadColumns(in_catalog, in_schema, in_table, std::move(columns), readAtMs);
}

// Enters the columns in m_readColumns, replacing any former set, and passes them on to the store,
// so that both share one object. The raw pointer returned is valid while one of the holders keeps
// that object.
DSI::DSIResultSetColumns* FenroMetadataCache::KeepReadColumns(const std::string& in_catalog,
                                                             const std::string& in_schema,
                                                             const std::string& in_table,
                                                             std::shared_ptr<DSI::DSIResultSetColumns> in_columns,
                                                             talvo_int64 in_readAtMs)
{
    FenroTableColumnsStore::Kept& kept = m_readColumns[ColumnsKey(in_catalog, in_schema, in_table)];
    if (nullptr != kept.m_columns)
    {
        // Tables opened over the columns it replaces still read them.
        m_forgottenColumns.push_back(std::move(kept.m_columns));
    }
    kept.m_columns = std::move(in_columns);
    kept.m_readAtMs = in_readAtMs;
    KeepTableColumns(in_catalog, in_schema, in_table, kept.m_columns);
    return kept.m_columns.get();
}

// Tells whether the session has a temporary view of this name, in one of two ways. If the backend
// reads columns by statement, the views are listed afresh and compared by name. Otherwise the
// reply to the table's column request shows it: views' columns found there were kept under
// "#temp", and a count above 0 means there is a view.
bool FenroMetadataCache::IsTemporaryView(const std::string& in_catalog, const std::string& in_schema,
                                         const std::string& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "IsTemporaryView");
    if (m_client.IsTableSchemaReadByStatement(in_schema))
    {
        // Those columns come from a DESC of the schema's table alone: the views are listed apart.
        const FenroTableDescriptionSet& views = GetTemporaryViews(
            m_settings.m_isServerSupportsCatalogs ? std::string() : std::string(FENRO_CATALOG));
        const talvo_wstring wide = FromUtf8(in_table);
        return std::any_of(views.begin(), views.end(), [&](const FenroTableDescription& in_view) {
            return wide.IsEqual(FromUtf8(in_view.m_tableName), false);
        });
    }
    // Called mainly for its side effect: a fresh read also stores the "#temp" entry looked up
    // next. Columns that came from the store or a prefetch bring no such entry with them.
    if (nullptr == GetTableColumns(in_catalog, in_schema, in_table))
    {
        // Their request failed: it is not sent again, and the table's own open tells.
        return false;
    }
    const FenroTableColumnsStore::Kept* view = FindReadColumns(in_catalog, TEMP_SCHEMA, in_table);
    if (nullptr == view)
    {
        // The table's columns were kept without the reply's views: ask again.
        DSI::DSIResultSetColumns columns(true);
        GetColumnsMetadataFromBackend(FromUtf8(in_catalog), FromUtf8(in_schema), FromUtf8(in_table), columns,
                                      nullptr);
        // Only the views' part of this second reply is kept; the table's own columns are dropped
        // with the local set. An empty part is kept as well, so the question is not sent again for
        // this name.
        KeepReadColumns(in_catalog, TEMP_SCHEMA, in_table, TakeTemporaryViewColumns(in_schema, columns),
                        FenroTableColumnsStore::NowMs());
        view = FindReadColumns(in_catalog, TEMP_SCHEMA, in_table);
    }
    return (nullptr != view) && (nullptr != view->m_columns) && (view->m_columns->GetColumnCount() > 0);
}

// Does nothing without a store. An empty set for "sales.orders" makes the store forget that table,
// whereas an empty set for "#temp.orders" is kept as the answer that there is no such view.
void FenroMetadataCache::KeepTableColumns(const std::string& in_catalog, const std::string& in_schema,
                                          const std::string& in_table,
                                          std::shared_ptr<DSI::DSIResultSetColumns> in_columns)
{
    if (nullptr == m_tableColumnsStore)
    {
        return;
    }
    // No columns: the server has no such table now (or the request failed). Kept, the absence
    // would stand for the connection's next statements after another connection makes the table.
    // A temporary view's absence is kept: only this connection's own statements make one, and
    // those statements forget the store.
    if (((nullptr == in_columns) || (0 == in_columns->GetColumnCount())) && !IsTempSchema(in_schema))
    {
        m_tableColumnsStore->Forget(in_catalog, in_schema, in_table);
        return;
    }
    m_tableColumnsStore->Keep(in_catalog, in_schema, in_table, std::move(in_columns), FenroTableColumnsStore::NowMs());
}

// Affects the store alone: columns already in m_readColumns stay in use. ForgetTable drops both.
void FenroMetadataCache::ForgetTableColumns(const std::string& in_catalog, const std::string& in_schema,
                                            const std::string& in_table)
{
    if (nullptr != m_tableColumnsStore)
    {
        m_tableColumnsStore->Forget(in_catalog, in_schema, in_table);
    }
}

// Drops the tables whose columns came from the store past their age, so the next GetTableColumns
// asks the server. True means there was at least one. The swap empties m_agedTables first, so a
// second call without new aged tables returns false.
bool FenroMetadataCache::ForgetAgedColumns()
{
    std::vector<AgedTable> aged;
    aged.swap(m_agedTables);
    for (const AgedTable& table : aged)
    {
        ForgetTable(table.m_catalog, table.m_schema, table.m_table);
    }
    return !aged.empty();
}

// Removes one table from m_readColumns, the tree and the store, so that its columns are read anew.
// The entry kept under "#temp" for a view of the same name is separate and stays.
void FenroMetadataCache::ForgetTable(const std::string& in_catalog, const std::string& in_schema,
                                     const std::string& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ForgetTable");
    const auto read = m_readColumns.find(ColumnsKey(in_catalog, in_schema, in_table));
    if (m_readColumns.end() != read)
    {
        // Parked, not destroyed: callers may still hold the raw pointer GetTableColumns gave them.
        m_forgottenColumns.push_back(std::move(read->second.m_columns));
        m_readColumns.erase(read);
    }
    FenroTablesMetadataCache& tables = GetTablesMetaCache(in_catalog, in_schema);
    const auto metadata = tables.m_tableMetadata.find(in_table);
    if (tables.m_tableMetadata.end() != metadata)
    {
        if (!metadata->second.m_columns.IsNull())
        {
            // Detach gives up the tree's ownership, and the new holder in m_forgottenColumns takes
            // it over. Without the Detach, erasing the entry below would destroy columns still in
            // use.
            m_forgottenColumns.emplace_back(metadata->second.m_columns.Detach());
        }
        tables.m_tableMetadata.erase(metadata);
    }
    FenroTableDescription listed;
    listed.m_tableName = in_table;
    // Only the name is filled in for the lookup; a table that is not listed is no error.
    tables.m_tables.erase(listed);
    ForgetTableColumns(in_catalog, in_schema, in_table);
}

// Asks the server each time and neither reads nor fills the cache. The views' columns are taken
// out as in GetTableColumns, but their list is dropped at once.
void FenroMetadataCache::ReadTableColumns(const std::string& in_catalog, const std::string& in_schema,
                                          const std::string& in_table, DSI::DSIResultSetColumns& out_columns)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ReadTableColumns");
    GetColumnsMetadataFromBackend(FromUtf8(in_catalog), FromUtf8(in_schema), FromUtf8(in_table), out_columns, nullptr);
    TakeTemporaryViewColumns(in_schema, out_columns);
}

// The common way to the server for a table's columns; it adds the current catalog to the request.
// io_remarks is null where the caller has no use for remarks.
void FenroMetadataCache::GetColumnsMetadataFromBackend(const talvo_wstring& in_catalog,
                                                       const talvo_wstring& in_schema, const talvo_wstring& in_table,
                                                       DSI::DSIResultSetColumns& io_columns,
                                                       FenroColumnRemarksTable* io_remarks)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetColumnsMetadataFromBackend");
    m_client.GetTableSchema(io_columns, in_catalog, m_currentCatalog, in_schema, in_table, io_remarks);
}

// Called at the end of both prefetch methods. The system schema is added in either case; the
// remaining flags are set only if in_isFetched is true, after which the marked lists are answered
// from the cache, empty ones included.
void FenroMetadataCache::MarkLoaded(bool in_isFetched)
{
    if (!m_settings.m_isServerSupportsCatalogs || m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog)
    {
        AddSystemEnvSchemaAndTablesMetadataToCache();
    }
    if (!in_isFetched)
    {
        return;
    }
    m_catalogCache.m_isCatalogsFetched = true;
    for (auto& schemas : m_catalogCache.m_schemasCaches)
    {
        schemas.second.m_isSchemasFetched = true;
    }
    // The catalog under which temporary objects are filed: the empty one with server catalogs,
    // FENRO_CATALOG without. It has to match the catalog IsTemporaryView passes to
    // GetTemporaryViews. The empty name is added to the list here because GetCatalogs, now seeing
    // the flag, no longer adds it.
    std::string key = FENRO_CATALOG;
    if (m_settings.m_isServerSupportsCatalogs)
    {
        key.clear();
        m_catalogCache.m_catalogs.insert(key);
    }
    GetTablesMetaCache(key, TEMP_SCHEMA).m_isTablesFetched = true;
    GetTablesMetaCache(key, m_settings.m_globalTempViewSchemaName).m_isTablesFetched = true;
}

// With in_fetch false nothing is requested, yet the lists are marked as loaded, so later questions
// are answered from what the cache holds.
void FenroMetadataCache::PrefetchTablesMetadata(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                const talvo_wstring& in_table, bool in_fetch)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrefetchTablesMetadata");
    bool isFetched = true;
    if (in_fetch)
    {
        // An empty catalog means the current one, a null catalog does not. With current catalog
        // "main", "" is sent as "main", while null is passed on as null.
        const bool isCurrent = m_settings.m_isServerSupportsCatalogs && !in_catalog.IsNull() &&
            (0 == in_catalog.GetLength());
        isFetched = GetCatalogClient(m_client).GetTables(isCurrent ? FromUtf8(m_currentCatalog) : in_catalog,
                                                         in_schema, in_table, m_catalogCache);
    }
    MarkLoaded(isFetched);
}

void FenroMetadataCache::PrefetchColumnsMetadata(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                 const talvo_wstring& in_table, const talvo_wstring& in_column,
                                                 bool in_fetch)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrefetchColumnsMetadata");
    bool isFetched = true;
    if (in_fetch)
    {
        DSI::DSIResultSetColumns columns(true);
        FenroColumnRemarksTable remarks;
        const bool isCurrent = m_settings.m_isServerSupportsCatalogs && !in_catalog.IsNull() &&
            (0 == in_catalog.GetLength());
        // Temporary tables are asked for through the default database, the same schema
        // GetSortedTableList pairs with "#temp".
        const talvo_wstring schema =
            (!in_schema.IsNull() && IsTempSchema(ToUtf8(in_schema))) ? FromUtf8(FENRO_DEFAULT_DATABASE) : in_schema;
        isFetched = m_client.GetColumns(
            columns, isCurrent ? FromUtf8(m_currentCatalog) : in_catalog, schema, in_table, in_column, &remarks);
        if (isFetched)
        {
            // From the back, each inserted at the front: every table keeps the server's order.
            while (columns.GetColumnCount() > 0)
            {
                // The AutoPtr owns the column until Detach hands it to its table below, so an
                // exception in between does not leak it. For a, b, c from the server, c goes in
                // first, then b before it, then a, which restores a, b, c.
                AutoPtr<DSI::IColumn> column(columns.RemoveColumn(static_cast<talvo_uint16>(columns.GetColumnCount() - 1)));
                talvo_wstring name;
                column->GetCatalogName(name);
                const std::string catalog = ToUtf8(name);
                column->GetSchemaName(name);
                const std::string schemaName = ToUtf8(name);
                column->GetTableName(name);
                const std::string table = ToUtf8(name);
                m_catalogCache.m_catalogs.insert(catalog);
                FenroSchemasMetadataCache& schemas = GetSchemasMetaCache(catalog);
                schemas.m_schemas.insert(schemaName);
                FenroTablesMetadataCache& tables = GetTablesMetaCache(schemas, schemaName);
                // The schema's list now counts as complete with the tables whose columns came
                // back, and GetSortedTableList sends no request for it.
                tables.m_isTablesFetched = true;
                FenroTableMetadata& metadata = tables.m_tableMetadata[table];
                // True at the first column of a table, and also for an entry that a failed request
                // left behind without columns. The table is listed at the same moment, so
                // GetTables and GetTableType find it.
                if (metadata.m_columns.IsNull())
                {
                    metadata.m_columns.Attach(new DSI::DSIResultSetColumns(true));
                    FenroTableDescription description;
                    description.m_tableName = table;
                    description.m_tableType = DEFAULT_TABLE_TYPE_STRING;
                    tables.m_tables.insert(description);
                }
                metadata.m_columns->InsertColumn(column.Detach(), 0);
            }
            // Runs after the columns are sorted into their tables, because the remarks are looked
            // up by the catalog, schema and table keys made above. It goes through the whole tree,
            // tables cached earlier included.
            for (auto& catalog : m_catalogCache.m_schemasCaches)
            {
                for (auto& schemaEntry : catalog.second.m_tablesCaches)
                {
                    for (auto& table : schemaEntry.second.m_tableMetadata)
                    {
                        FenroUtils::RetrieveColumnRemarks(remarks, catalog.first, schemaEntry.first, table.first,
                                                          table.second.m_columnRemarks);
                    }
                }
            }
        }
    }
    MarkLoaded(isFetched);
}

// A null list from the client is answered with an empty one, static so that the reference outlives
// the call. The list is not cached here.
const std::vector<std::string>& FenroMetadataCache::GetFunctions()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetFunctions");
    static const std::vector<std::string> s_none;
    const std::vector<std::string>* functions = m_client.GetFunctions();
    return (nullptr != functions) ? *functions : s_none;
}

bool FenroMetadataCache::HasProcedure(const std::string& in_name)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "HasProcedure");
    const std::vector<std::string>& functions = GetFunctions();
    // The search is correct only if the client's list is in ascending std::string order. The
    // comparison is exact, so a name in other letter case is not found.
    return std::binary_search(functions.begin(), functions.end(), in_name);
}

// Adds the system schema and its one table under FENRO_CATALOG, if system tables are shown at all.
// It is called from several places and may run repeatedly: catalog and schema go into sets, and
// the table is added only once.
void FenroMetadataCache::AddSystemEnvSchemaAndTablesMetadataToCache()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AddSystemEnvSchemaAndTablesMetadataToCache");
    if (!m_settings.m_showSystemTable)
    {
        return;
    }
    m_catalogCache.m_catalogs.insert(FENRO_CATALOG);
    FenroSchemasMetadataCache& schemas = GetSchemasMetaCache(FENRO_CATALOG);
    schemas.m_schemas.insert(SYS_ENV_SCHEMA);
    schemas.m_isSchemasFetched = true;
    if (schemas.m_tablesCaches.end() != schemas.m_tablesCaches.find(SYS_ENV_SCHEMA))
    {
        return;
    }
    FenroTablesMetadataCache& tables = schemas.m_tablesCaches[SYS_ENV_SCHEMA];
    // Marked as fetched because the list is made here in full: GetSortedTableList then returns it
    // without asking the server.
    tables.m_isTablesFetched = true;
    FenroTableDescription description;
    description.m_tableName = SYS_ENV_TABLE;
    description.m_tableType = DEFAULT_TABLE_TYPE_STRING;
    tables.m_tables.insert(description);
}
}
}
