// The bulk tables listing of the HiveServer2 client: one GetTables request for the application's
// catalog, schema and table patterns, every row stored straight into the catalog metadata cache.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "Fenro/HiveClient/FenroCatalogMetadataCache.h"
#include "Fenro/HiveClient/FenroCatalogRowReader.h"
#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroHS2AutoQueryExecutionContextForMetadata.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

using namespace Talvo::Support;
using namespace Talvo::Fenro::CatalogSupport;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const BULK_TEMP_SCHEMA = "#temp";
    const char* const ANY_NAME = "%";
}

bool FenroTCLIServiceClient::GetTables(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                       const talvo_wstring& in_table, FenroCatalogMetadataCache& io_cache)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTables");
    if (m_settings->m_getTablesWithQuery)
    {
        return false;
    }
    const std::string catalog = ToUtf8(in_catalog);
    const std::string anyName(ANY_NAME);
    RunCatalogCall("GetTables(\"%\")", L"FenroGetTableNamesError", &anyName, [&](hs2::TStatus& io_status) {
        hs2::TGetTablesReq request;
        const bool isAsync = m_settings->m_useAsyncMetadata;
        if (isAsync)
        {
            request.__set_runAsync(true);
        }
        if (m_settings->m_isServerSupportsCatalogs)
        {
            ThrowIfSyntheticCatalogUsedWithApiCall(catalog, "GetTables");
            if (!in_catalog.IsNull())
            {
                request.__set_catalogName(catalog);
            }
        }
        // The application's patterns, as the server reads them.
        std::string schema = in_schema.IsNull() ? anyName : ToUtf8(in_schema);
        if (IsEqualCI(schema, BULK_TEMP_SCHEMA))
        {
            schema = FENRO_DEFAULT_DATABASE;
        }
        request.__set_schemaName(FenroUtils::WriteServerSearchPattern(schema));
        request.__set_tableName(in_table.IsNull() ? anyName : FenroUtils::WriteServerSearchPattern(ToUtf8(in_table)));
        SetDirectResults(request, IsDirectResultsInUse(), m_settings->m_rowsFetchedPerBlock, m_log,
                         "Setting the getDirectResults field in TGetTablesReq");

        AutoPtr<FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetTablesResp>> context(
            new FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetTablesResp>(
                m_backendCxn, *m_settings, std::string(), WILL_NOT_CANCEL, *m_log));
        hs2::TGetTablesResp& reply = context->m_resp;
        FenroTCLIServiceIf* cxn = GetBackendCxn();
        request.sessionHandle = m_sessionManager->GetSession(*cxn);
        cxn->GetTables(reply, request);
        io_status = reply.status;
        if (!IsSuccess(io_status))
        {
            return;
        }
        if (isAsync)
        {
            PollAsyncOpStatus(*context, "GetTables");
            io_status = reply.status;
            if (!IsSuccess(io_status))
            {
                return;
            }
        }
        hs2::TSparkDirectResults* direct = reply.__isset.directResults ? &reply.directResults : nullptr;
        FenroAutoCloseTOperationHandle handle{ &reply.operationHandle,
                                               !((nullptr != direct) && direct->__isset.closeOperation),
                                               &m_backendCxn, m_log, m_settings };
        hs2::TFetchResultsReq fetch;
        InitializeFetchResultsReq(fetch);
        fetch.operationHandle = reply.operationHandle;
        AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, *m_settings));
        buffer->SetHS2ResultSetColsMetadata(
            &RetrieveAndCacheResultSetMetadata(reply.operationHandle, m_catalogColumnDescs.m_bulkGetTables, direct));
        bool hasMoreRows = true;
        while (FetchCatalogBlock(*buffer, fetch, nullptr, direct, hasMoreRows))
        {
            while (buffer->MoveToNextNonEmptySubPage())
            {
                CacheTablesMetadata(catalog, *buffer, io_cache);
            }
        }
    });

    for (auto& schemas : io_cache.m_schemasCaches)
    {
        for (const auto& tables : schemas.second.m_tablesCaches)
        {
            if (!tables.second.m_tables.empty())
            {
                schemas.second.m_schemas.insert(tables.first);
            }
        }
        schemas.second.m_isSchemasFetched = true;
        io_cache.m_catalogs.insert(schemas.first);
    }
    io_cache.m_isCatalogsFetched = true;
    return true;
}

void FenroTCLIServiceClient::CacheTablesMetadata(const std::string& in_catalog, FenroRowSetBuffer& in_buffer,
                                                 FenroCatalogMetadataCache& io_cache)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CacheTablesMetadata");
    const ColumnDescs& descs = m_catalogColumnDescs.m_bulkGetTables;
    const bool hasRemarks = (descs.size() >= 5) && IsEqualCI(descs[4].columnName, "REMARKS");
    const hs2::TRowSet& rowSet = in_buffer.m_fetchResultsResp.results;
    // Rows of one catalog and schema come together: the last maps found serve the next row.
    const std::string* lastCatalog = nullptr;
    std::string lastSchema;
    FenroTablesMetadataCache* tables = nullptr;
    for (size_t row = static_cast<size_t>(in_buffer.m_subPageStartRowIdx); row < in_buffer.m_subPageEndRowIdx; ++row)
    {
        const FenroCatalogRowReader cells(rowSet, row);
        const std::string& catalog = m_settings->m_isServerSupportsCatalogs ? cells.Text(0) : in_catalog;
        std::string schema = cells.Text(1);
        if (schema.empty())
        {
            schema = BULK_TEMP_SCHEMA;
        }
        if ((nullptr == tables) || (*lastCatalog != catalog) || (lastSchema != schema))
        {
            FenroSchemasMetadataCache& schemas = io_cache.m_schemasCaches[catalog];
            auto found = schemas.m_tablesCaches.find(schema);
            if (schemas.m_tablesCaches.end() == found)
            {
                found = schemas.m_tablesCaches.emplace(schema, FenroTablesMetadataCache()).first;
                found->second.m_isTablesFetched = true;
            }
            tables = &found->second;
            lastCatalog = &catalog;
            lastSchema = schema;
        }
        FenroTableDescription table;
        table.m_tableName = cells.Text(2);
        if (hasRemarks && !cells.IsNull(4))
        {
            table.m_remarks = Wide(cells.Text(4));
        }
        table.m_tableType = cells.Text(3);
        if (table.m_tableType.empty() && m_settings->m_isEmptyTableTypeReportedAsTable)
        {
            table.m_tableType = "TABLE";
        }
        tables->m_tables.insert(std::move(table));
    }
}
}
}
