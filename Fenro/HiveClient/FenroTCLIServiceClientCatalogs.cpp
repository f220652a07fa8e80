// The catalog, schema and per-schema table listings of the HiveServer2 client.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroHS2AutoQueryExecutionContextForMetadata.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <algorithm>

using namespace Talvo::Support;
using namespace Talvo::Fenro::CatalogSupport;

namespace Talvo
{
namespace Fenro
{
const talvo_wstring NO_REMARK_AVAILABLE;

namespace
{
    const char* const TEMP_SCHEMA = "#temp";

    template <typename Resp>
    hs2::TSparkDirectResults* DirectResultsOf(Resp& in_reply)
    {
        return in_reply.__isset.directResults ? &in_reply.directResults : nullptr;
    }

    template <typename Resp>
    bool IsClosedByServer(const Resp& in_reply)
    {
        return in_reply.__isset.directResults && in_reply.directResults.__isset.closeOperation;
    }

    /// The pattern that matches only this name, with the server's backslash escapes.
    std::string EscapedName(const std::string& in_name)
    {
        return FenroUtils::WriteServerSearchPattern(
            ToUtf8(FenroUtils::EscapeCatalogFunctionFilter(Wide(in_name), talvo_wstring())));
    }

    std::string ShowStatement(const char* in_keywords, const std::string& in_schema)
    {
        std::string quoted;
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_schema, quoted);
        return std::string(in_keywords) + quoted;
    }

    // Removes from io_names every name also in in_sortedOther; both sorted.
    void RemoveNamesIn(std::vector<std::string>& io_names, const std::vector<std::string>& in_sortedOther)
    {
        io_names.erase(std::remove_if(io_names.begin(), io_names.end(),
                                      [&](const std::string& in_name) {
                                          return std::binary_search(in_sortedOther.begin(), in_sortedOther.end(),
                                                                    in_name);
                                      }),
                       io_names.end());
    }

    void AppendDescriptions(const std::vector<std::string>& in_names, const char* in_type,
                            std::vector<FenroTableDescription>& io_out)
    {
        for (const std::string& name : in_names)
        {
            io_out.push_back(FenroTableDescription{ name, NO_REMARK_AVAILABLE, in_type });
        }
    }
}

void FenroTCLIServiceClient::GetCatalogs(std::vector<std::string>& out_catalogs)
{
    if (!m_settings->m_isServerSupportsCatalogs)
    {
        out_catalogs.push_back(FENRO_CATALOG);
        return;
    }
    // Each attempt reads afresh: a retried listing must not add its first rows twice.
    std::vector<std::string> catalogs;
    RunCatalogCall("GetCatalogs", L"FenroGetCatalogsError", nullptr, [&](hs2::TStatus& io_status) {
        catalogs.clear();
        GetCatalogsInternal(io_status, catalogs);
    });
    out_catalogs.insert(out_catalogs.end(), catalogs.begin(), catalogs.end());
}

void FenroTCLIServiceClient::GetCatalogsInternal(hs2::TStatus& io_status, std::vector<std::string>& out_catalogs)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetCatalogsInternal");
    hs2::TGetCatalogsReq request;
    const bool isAsync = m_settings->m_useAsyncMetadata;
    if (isAsync)
    {
        request.__set_runAsync(true);
    }
    SetDirectResults(request, IsDirectResultsInUse(), m_settings->m_rowsFetchedPerBlock, m_log,
                     "Setting the getDirectResults field in TGetSchemasReq");
    AutoPtr<FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetCatalogsResp>> context(
        new FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetCatalogsResp>(m_backendCxn, *m_settings,
                                                                                std::string(), WILL_NOT_CANCEL, *m_log));
    hs2::TGetCatalogsResp& reply = context->m_resp;
    FenroTCLIServiceIf* cxn = GetBackendCxn();
    request.sessionHandle = m_sessionManager->GetSession(*cxn);
    cxn->GetCatalogs(reply, request);
    io_status = reply.status;
    if (!IsSuccess(io_status))
    {
        return;
    }
    if (isAsync)
    {
        PollAsyncOpStatus(*context, "GetCatalogsInternal");
        io_status = reply.status;
        if (!IsSuccess(io_status))
        {
            return;
        }
    }
    FenroAutoCloseTOperationHandle handle{ &reply.operationHandle, !IsClosedByServer(reply), &m_backendCxn, m_log, m_settings };
    ColumnDescs& descs = RetrieveAndCacheResultSetMetadata(reply.operationHandle, m_catalogColumnDescs.m_getCatalogs,
                                                DirectResultsOf(reply));
    FetchEntireStringColumn(handle, 0, LISTING_MAX_ROWS, out_catalogs, &descs, nullptr, DirectResultsOf(reply));
}

void FenroTCLIServiceClient::GetSchemaNames(const std::string& in_catalog, const std::string& in_currentCatalog,
                                            std::vector<std::string>& out_schemas)
{
    std::vector<std::string> schemas;
    RunCatalogCall("GetSchemas", L"FenroGetSchemaNamesError", nullptr, [&](hs2::TStatus& io_status) {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemaNamesInternal");
        schemas.clear();
        if (m_settings->m_getSchemasWithQuery)
        {
            GetSchemaNamesWithQuery(in_catalog, in_currentCatalog, io_status, schemas);
        }
        else
        {
            GetSchemaNamesWithAPI(in_catalog, io_status, schemas);
        }
    });
    out_schemas.insert(out_schemas.end(), schemas.begin(), schemas.end());
}

void FenroTCLIServiceClient::GetSchemaNamesWithAPI(const std::string& in_catalog, hs2::TStatus& io_status,
                                                   std::vector<std::string>& out_schemas)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemaNamesWithAPI");
    AutoPtr<FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetSchemasResp>> context(
        new FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetSchemasResp>(m_backendCxn, *m_settings,
                                                                               std::string(), WILL_NOT_CANCEL, *m_log));
    hs2::TGetSchemasReq request;
    const bool isAsync = m_settings->m_useAsyncMetadata;
    if (isAsync)
    {
        request.__set_runAsync(true);
    }
    SetDirectResults(request, IsDirectResultsInUse(), m_settings->m_rowsFetchedPerBlock, m_log,
                     "Setting the getDirectResults field in TGetSchemasReq");
    FenroTCLIServiceIf* cxn = GetBackendCxn();
    request.sessionHandle = m_sessionManager->GetSession(*cxn);
    if (m_settings->m_isServerSupportsCatalogs)
    {
        ThrowIfSyntheticCatalogUsedWithApiCall(in_catalog, "GetSchemas");
        // The RPC reads the catalog as a pattern.
        request.__set_catalogName(EscapedName(in_catalog));
    }
    hs2::TGetSchemasResp& reply = context->m_resp;
    cxn->GetSchemas(reply, request);
    io_status = reply.status;
    if (!IsSuccess(io_status))
    {
        return;
    }
    if (isAsync)
    {
        PollAsyncOpStatus(*context, "GetSchemaNamesWithAPI");
        io_status = reply.status;
        if (!IsSuccess(io_status))
        {
            return;
        }
    }
    FenroAutoCloseTOperationHandle handle{ &reply.operationHandle, !IsClosedByServer(reply), &m_backendCxn, m_log, m_settings };
    ColumnDescs& descs = RetrieveAndCacheResultSetMetadata(reply.operationHandle, m_catalogColumnDescs.m_getSchemas,
                                                DirectResultsOf(reply));
    FetchEntireStringColumn(handle, 0, LISTING_MAX_ROWS, out_schemas, &descs, nullptr, DirectResultsOf(reply));
}

void FenroTCLIServiceClient::GetSchemaNamesWithQuery(const std::string& in_catalog,
                                                     const std::string& in_currentCatalog, hs2::TStatus& io_status,
                                                     std::vector<std::string>& out_schemas)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemaNamesWithQuery");
    if (m_settings->m_isServerSupportsCatalogs)
    {
        // The statement cannot name a catalog: it lists the current one.
        ThrowIfMetadataExpectedFromSyntheticCatalogForMetadataQuery(in_catalog, "SHOW SCHEMAS");
        ThrowIfNotCurrentCatalogForMetadataQuery(in_catalog, in_currentCatalog);
    }
    AutoPtr<FenroHS2AutoQueryExecutionContext> context(CreateInternalContext("SHOW SCHEMAS"));
    ExecuteWithConnRetry(*context);
    io_status = context->m_executeResp.status;
    if (!IsSuccess(io_status))
    {
        return;
    }
    ColumnDescs& descs =
        RetrieveAndCacheResultSetMetadata(context->m_executeResp.operationHandle, m_catalogColumnDescs.m_showSchemas,
                               context->m_hasDirectResultSetMetadata ? context->m_directResults : nullptr);
    FetchEntireStringColumn(context->m_operationHandle, 0, LISTING_MAX_ROWS, out_schemas, &descs, context.Get(),
                            nullptr);
    // SHOW SCHEMAS leaves out the global temporary view schema.
    if (m_settings->m_isGlobalTempViewListed)
    {
        out_schemas.push_back(m_settings->m_globalTempViewSchemaName);
        std::sort(out_schemas.begin(), out_schemas.end());
    }
}

void FenroTCLIServiceClient::GetTables(std::vector<FenroTableDescription>& out_tables,
                                       std::vector<FenroTableDescription>& out_localTempTables,
                                       std::vector<FenroTableDescription>& out_globalTempViews,
                                       const std::string& in_catalog, const std::string& in_currentCatalog,
                                       const std::string& in_schema)
{
    std::vector<FenroTableDescription> tables;
    std::vector<FenroTableDescription> localTemp;
    std::vector<FenroTableDescription> globalTemp;
    RunCatalogCall("GetTables", L"FenroGetTableNamesError", &in_schema, [&](hs2::TStatus& io_status) {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTablesInternal");
        tables.clear();
        localTemp.clear();
        globalTemp.clear();
        if (m_settings->m_getTablesWithQuery || IsEqualCI(in_schema, TEMP_SCHEMA))
        {
            GetTablesWithQuery(in_catalog, in_currentCatalog, in_schema, io_status, tables, localTemp, globalTemp);
        }
        else
        {
            GetTablesWithGetTablesAPICall(in_catalog, in_schema, io_status, tables, localTemp, globalTemp);
        }
    });
    out_tables.insert(out_tables.end(), tables.begin(), tables.end());
    out_localTempTables.insert(out_localTempTables.end(), localTemp.begin(), localTemp.end());
    out_globalTempViews.insert(out_globalTempViews.end(), globalTemp.begin(), globalTemp.end());
}

void FenroTCLIServiceClient::GetTablesWithGetTablesAPICall(const std::string& in_catalog, const std::string& in_schema,
                                                           hs2::TStatus& io_status,
                                                           std::vector<FenroTableDescription>& out_tables,
                                                           std::vector<FenroTableDescription>& out_localTempTables,
                                                           std::vector<FenroTableDescription>& out_globalTempViews)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTablesWithGetTablesAPICall");
    AutoPtr<FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetTablesResp>> context(
        new FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetTablesResp>(m_backendCxn, *m_settings,
                                                                              std::string(), WILL_NOT_CANCEL, *m_log));
    hs2::TGetTablesReq request;
    const bool isAsync = m_settings->m_useAsyncMetadata;
    if (isAsync)
    {
        request.__set_runAsync(true);
    }
    SetDirectResults(request, IsDirectResultsInUse(), m_settings->m_rowsFetchedPerBlock, m_log,
                     "Setting the getDirectResults field in TGetTablesReq");
    FenroTCLIServiceIf* cxn = GetBackendCxn();
    request.sessionHandle = m_sessionManager->GetSession(*cxn);
    if (m_settings->m_isServerSupportsCatalogs)
    {
        ThrowIfSyntheticCatalogUsedWithApiCall(in_catalog, "GetTables");
        request.__set_catalogName(EscapedName(in_catalog));
    }
    request.__set_schemaName(EscapedName(IsEqualCI(in_schema, TEMP_SCHEMA) ? FENRO_DEFAULT_DATABASE : in_schema));
    hs2::TGetTablesResp& reply = context->m_resp;
    cxn->GetTables(reply, request);
    io_status = reply.status;
    if (!IsSuccess(io_status))
    {
        return;
    }
    if (isAsync)
    {
        PollAsyncOpStatus(*context, "GetTablesWithGetTablesAPICall");
        io_status = reply.status;
        if (!IsSuccess(io_status))
        {
            return;
        }
    }
    FenroAutoCloseTOperationHandle handle{ &reply.operationHandle, !IsClosedByServer(reply), &m_backendCxn, m_log, m_settings };
    ColumnDescs& descs =
        RetrieveAndCacheResultSetMetadata(reply.operationHandle, m_catalogColumnDescs.m_getTables, DirectResultsOf(reply));
    std::vector<std::string> schemas;
    std::vector<std::string> names;
    std::vector<std::string> types;
    FetchEntireStringColumns(handle, { 1, 2, 3 }, static_cast<unsigned>(m_settings->m_rowsFetchedPerBlock),
                             { &schemas, &names, &types }, &descs, nullptr, DirectResultsOf(reply));
    for (size_t i = 0; i < names.size(); ++i)
    {
        FenroTableDescription table{ names[i], NO_REMARK_AVAILABLE, types[i] };
        if (table.m_tableType.empty() && m_settings->m_isEmptyTableTypeReportedAsTable)
        {
            table.m_tableType = "TABLE";
        }
        if (schemas[i].empty())
        {
            out_localTempTables.push_back(std::move(table));
        }
        else if (IsEqualCI(schemas[i], m_settings->m_globalTempViewSchemaName))
        {
            out_globalTempViews.push_back(std::move(table));
        }
        else
        {
            out_tables.push_back(std::move(table));
        }
    }
}

void FenroTCLIServiceClient::GetTablesWithQuery(const std::string& in_catalog, const std::string& in_currentCatalog,
                                                const std::string& in_schema, hs2::TStatus& io_status,
                                                std::vector<FenroTableDescription>& out_tables,
                                                std::vector<FenroTableDescription>& out_localTempTables,
                                                std::vector<FenroTableDescription>& out_globalTempViews)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTablesWithQuery");
    if (m_settings->m_isServerSupportsCatalogs)
    {
        ThrowIfMetadataExpectedFromSyntheticCatalogForMetadataQuery(in_catalog, "SHOW TABLES");
        ThrowIfNotCurrentCatalogForMetadataQuery(in_catalog, in_currentCatalog);
    }
    const std::string database = IsEqualCI(in_schema, TEMP_SCHEMA) ? FENRO_DEFAULT_DATABASE : in_schema;
    std::vector<std::string> tables;
    std::vector<std::string> tempTables;
    std::vector<std::string> views;
    std::vector<std::string> tempViews;
    std::vector<std::string> globalViews;
    {
        AutoPtr<FenroHS2AutoQueryExecutionContext> context(CreateInternalContext(ShowStatement("SHOW TABLES IN ", database)));
        ExecuteWithConnRetry(*context);
        io_status = context->m_executeResp.status;
        if (IsSuccess(io_status))
        {
            FetchShowTablesOrViewsResults(*context, LISTING_MAX_ROWS, tables, tempTables, globalViews, true);
        }
    }
    if (m_settings->m_isGlobalTempViewListed)
    {
        AutoPtr<FenroHS2AutoQueryExecutionContext> context(CreateInternalContext(ShowStatement("SHOW VIEWS IN ", database)));
        ExecuteWithConnRetry(*context);
        io_status = context->m_executeResp.status;
        if (IsSuccess(io_status))
        {
            FetchShowTablesOrViewsResults(*context, LISTING_MAX_ROWS, views, tempViews, globalViews, false);
        }
    }
    for (std::vector<std::string>* names : { &tables, &tempTables, &views, &tempViews, &globalViews })
    {
        std::sort(names->begin(), names->end());
    }
    // Both statements list a global temporary view.
    globalViews.erase(std::unique(globalViews.begin(), globalViews.end()), globalViews.end());
    // SHOW TABLES lists views too: each is reported once, as a view.
    RemoveNamesIn(tables, views);
    RemoveNamesIn(tempTables, tempViews);
    AppendDescriptions(tables, "TABLE", out_tables);
    AppendDescriptions(views, "VIEW", out_tables);
    AppendDescriptions(tempTables, "TABLE", out_localTempTables);
    AppendDescriptions(tempViews, "VIEW", out_localTempTables);
    AppendDescriptions(globalViews, "VIEW", out_globalTempViews);
}

void FenroTCLIServiceClient::FetchShowTablesOrViewsResults(FenroHS2AutoQueryExecutionContext& io_context,
                                                           unsigned in_maxRows, std::vector<std::string>& out_permanent,
                                                           std::vector<std::string>& out_localTemp,
                                                           std::vector<std::string>& out_globalTemp,
                                                           bool in_isShowTables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchShowTablesOrViewsResults");
    hs2::TFetchResultsReq request;
    InitializeFetchResultsReq(request);
    request.operationHandle = io_context.m_executeResp.operationHandle;
    request.maxRows = in_maxRows;
    ColumnDescs& descs = RetrieveAndCacheResultSetMetadata(
        io_context.m_executeResp.operationHandle,
        in_isShowTables ? m_catalogColumnDescs.m_showTables : m_catalogColumnDescs.m_showViews,
        io_context.m_hasDirectResultSetMetadata ? io_context.m_directResults : nullptr);
    AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, *m_settings));
    buffer->SetHS2ResultSetColsMetadata(&descs);
    bool hasMoreRows = true;
    if (!FetchCatalogBlock(*buffer, request, &io_context, nullptr, hasMoreRows))
    {
        return;
    }

    const unsigned nameIdx = m_settings->m_showTablesTableNameColIdx;
    const unsigned tempIdx = m_settings->m_showTablesIsTempTableColIdx;
    // The first page decides the column kinds: a row set's columns, or its first row's cells.
    const hs2::TRowSet& first = buffer->m_fetchResultsResp.results;
    const bool isColumnar = !first.columns.empty();
    const size_t columnCount = isColumnar ? first.columns.size() : first.rows.front().colVals.size();
    auto isText = [&](unsigned in_index) {
        return isColumnar ? first.columns[in_index].__isset.stringVal
                          : first.rows.front().colVals[in_index].__isset.stringVal;
    };
    auto isFlag = [&](unsigned in_index) {
        return isColumnar ? first.columns[in_index].__isset.boolVal
                          : first.rows.front().colVals[in_index].__isset.boolVal;
    };
    if (nameIdx >= columnCount)
    {
        ThrowError(DIAG_GENERAL_ERROR, FENRO_ERROR, L"FenroInvalidTableNameColIdx",
                   { std::to_string(nameIdx), std::to_string(columnCount) });
    }
    if (!isText(nameIdx))
    {
        ThrowError(DIAG_GENERAL_ERROR, FENRO_ERROR, L"FenroTableNameColInvalidDataType", { std::to_string(nameIdx) });
    }
    const bool hasTempFlag = (tempIdx < columnCount) && isFlag(tempIdx);
    const bool hasDatabase = (0 != nameIdx) && isText(nameIdx - 1);

    bool isFilled = true;
    while (isFilled)
    {
        while (buffer->MoveToNextNonEmptySubPage())
        {
            const hs2::TRowSet& rowSet = buffer->m_fetchResultsResp.results;
            for (size_t row = static_cast<size_t>(buffer->m_subPageStartRowIdx); row < buffer->m_subPageEndRowIdx;
                 ++row)
            {
                // Every page must hold the columns the first one had.
                if (isColumnar ? (rowSet.columns.size() != columnCount || !rowSet.columns[nameIdx].__isset.stringVal ||
                                  (hasDatabase && !rowSet.columns[nameIdx - 1].__isset.stringVal))
                               : (rowSet.rows[row].colVals.size() < columnCount))
                {
                    ThrowError(DIAG_GENERAL_ERROR, FENRO_ERROR, L"FenroTableNameColInvalidDataType",
                               { std::to_string(nameIdx) });
                }
                auto text = [&](unsigned in_index) -> const std::string& {
                    return isColumnar ? rowSet.columns[in_index].stringVal.values[row]
                                      : rowSet.rows[row].colVals[in_index].stringVal.value;
                };
                const std::string& name = text(nameIdx);
                bool isTemporary = false;
                if (hasTempFlag)
                {
                    isTemporary = isColumnar ? (row < rowSet.columns[tempIdx].boolVal.values.size() &&
                                                rowSet.columns[tempIdx].boolVal.values[row])
                                             : rowSet.rows[row].colVals[tempIdx].boolVal.value;
                }
                if (!isTemporary)
                {
                    out_permanent.push_back(name);
                }
                // SHOW TABLES lists the global temporary views too: they are not local ones.
                else if (hasDatabase && IsEqualCI(text(nameIdx - 1), m_settings->m_globalTempViewSchemaName))
                {
                    out_globalTemp.push_back(name);
                }
                else
                {
                    out_localTemp.push_back(name);
                }
            }
        }
        isFilled = FetchCatalogBlock(*buffer, request, &io_context, nullptr, hasMoreRows);
    }
}
}
}
