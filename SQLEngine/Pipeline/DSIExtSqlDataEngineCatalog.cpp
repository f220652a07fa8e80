// The SQL data engine's catalog results: the default source of each catalog request and the
// order ODBC prescribes for it.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/Core/DSIPropertyUtilities.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Pipeline/DSIExtSortedResultSet.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace SQLEngine
{
using DSI::DSIMetadataSource;
using DSI::DSIMetadataTableID;
using DSI::DSIOutputMetadataColumnTag;
using Support::AutoPtr;
using Support::talvo_wstring;

namespace
{
    [[noreturn]] void ThrowFunctionNotSupported()
    {
        // Same message text as the sorted result's BulkFetch, but under the diagnostic for an
        // optional feature instead of a general error.
        TALVO_THROW(DSI::DSIException(Support::DIAG_OPTL_FEAT_NOT_IMPLD,
                                      Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
    }

    // The connection support a catalog request needs; true when it needs none.
    bool HasNeededSupport(DSIMetadataTableID in_id, DSI::IConnection* in_connection)
    {
        switch (in_id)
        {
            case DSI::DSI_MT_CATALOGS_ONLY:
                return DSI::DSIPropertyUtilities::HasCatalogSupport(in_connection);
            case DSI::DSI_MT_SCHEMAS_ONLY:
            // The combined catalog and schema request is tested for schema support alone. Requests
            // not listed, such as tables or columns, fall to the default and pass.
            case DSI::DSI_MT_CATALOG_SCHEMA_ONLY:
                return DSI::DSIPropertyUtilities::HasSchemaSupport(in_connection);
            case DSI::DSI_MT_PROCEDURES:
            case DSI::DSI_MT_PROCEDURE_COLUMNS:
                return DSI::DSIPropertyUtilities::HasStoredProcedureSupport(in_connection);
            default:
                return true;
        }
    }
}

// Layers the result: a source, the filter over it and, if the request has a prescribed order, the
// sort over the filter. Ownership moves inward at each step, so the returned object owns the whole
// chain.
AutoPtr<DSI::IResult> DSIExtSqlDataEngine::GetMetadataResultImplementation(
    DSIMetadataTableID in_metadataTableID,
    std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIMetadataSource> in_source,
    std::vector<DSI::DSIOutputMetadataColumn*>& io_outputColumns,
    std::vector<DSI::DSIMetadataFilter*>& io_filters)
{
    Support::SharedPtr<DSIExtDataEngineContext> context = GetContext();
    if (in_source.IsNull())
    {
        in_source = CreateDefaultMetadataImplementation(in_metadataTableID, in_restrictions);
    }
    // A default source was already checked while it was made; this catches an unknown identifier
    // that came with a source of the caller's own.
    if (DSI::DSI_MT_LAST < in_metadataTableID)
    {
        ThrowInvalidMetadataTableID(in_metadataTableID);
    }
    // The filter lies under the sort, so the sort copies just the rows that the filter lets
    // through.
    AutoPtr<DSI::IResult> filtered(new DSI::FilteredMetadataResult(std::move(in_source), io_outputColumns, io_filters, GetLog(),
                                                                   ShouldPerformFiltering()));
    std::vector<SESortSpec> specs;
    BuildMetadataSortSpecs(in_metadataTableID, in_restrictions, IsOLEDB(), specs);
    // Without sort keys the filtered result is returned as it is, read row by row by the caller
    // and not copied into a temporary table.
    if (specs.empty())
    {
        return filtered;
    }
    TALVO_ASSERT(m_statement);
    const talvo_uint32 nullCollation = context->GetProperty(DSI::DSI_CONN_NULL_COLLATION)->GetUInt32Value();
    const bool compress = 0 != context->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
    // The constructor reads and sorts all rows, so an error in the source surfaces from this call
    // and not from the first fetch. The result keeps plain references to the statement and the
    // context, and both must outlive it.
    return AutoPtr<DSI::IResult>(new DSIExtSortedResultSet(*m_statement, *context, std::move(filtered), specs,
                                                           context->GetCustomBehaviorProvider(), nullCollation, compress));
}

AutoPtr<DSIMetadataSource> DSIExtSqlDataEngine::CreateDefaultMetadataImplementation(
    DSIMetadataTableID in_metadataTableID,
    std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions)
{
    switch (in_metadataTableID)
    {
        case DSI::DSI_MT_TABLES:
        case DSI::DSI_MT_CATALOGS_ONLY:
        case DSI::DSI_MT_SCHEMAS_ONLY:
        case DSI::DSI_MT_COLUMNS:
        case DSI::DSI_MT_PRIMARY_KEYS:
        case DSI::DSI_MT_STATISTICS:
        case DSI::DSI_MT_PROCEDURES:
        case DSI::DSI_MT_PROCEDURE_COLUMNS:
        case DSI::DSI_MT_CATALOG_SCHEMA_ONLY:
            // Missing support is an error, not an empty result: a schemas-only request on a
            // connection without schema support throws before any source is created.
            if (!HasNeededSupport(in_metadataTableID, m_statement->GetParentConnection()))
            {
                ThrowFunctionNotSupported();
            }
            return CreateEngineMetadataSource(in_metadataTableID, in_restrictions);
        // Needs neither the support check nor a source from the engine; the list of table types is
        // served by its own class.
        case DSI::DSI_MT_TABLE_TYPES_ONLY:
            return AutoPtr<DSIMetadataSource>(new DSI::DSITableTypeOnlyMetadataSource(in_restrictions));
        default:
            // The comparison is strict, so DSI_MT_LAST itself is accepted. An identifier up to it
            // that has no case above gets a source without rows, while one beyond it raises an
            // error.
            if (DSI::DSI_MT_LAST < in_metadataTableID)
            {
                ThrowInvalidMetadataTableID(in_metadataTableID);
            }
            return AutoPtr<DSIMetadataSource>(new DSI::DSIEmptyMetadataSource(in_restrictions));
    }
}
}
}
