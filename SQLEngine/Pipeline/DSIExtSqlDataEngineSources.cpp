// The engine's own catalog sources behind the SQL data engine's default catalog results.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "SQLEngine/Metadata/DSIExtColumnsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "SQLEngine/Metadata/DSIExtNameOnlyMetadataSources.h"
#include "SQLEngine/Metadata/DSIExtPrimaryKeysMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtProcedureColumnsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtProceduresMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtStatisticsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtTablesMetadataSource.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Every path ends in the throw. [[noreturn]] lets a function that must return a value end on
    // this call, as the default case of CreateEngineMetadataSource does.
    [[noreturn]] void ThrowSourceNotSupported()
    {
        TALVO_THROW(DSI::DSIException(Support::DIAG_OPTL_FEAT_NOT_IMPLD,
                                      Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
    }
}

// Returns a null pointer, which GetMetadataHelper takes to mean that there is no helper and turns
// into the not-supported error.
Support::AutoPtr<DSIExtMetadataHelper> DSIExtSqlDataEngine::CreateMetadataHelper()
{
    return Support::AutoPtr<DSIExtMetadataHelper>();
}

// Asks CreateMetadataHelper anew on each call and caches nothing. The result is never null, so the
// source constructors below can be handed it unchecked.
Support::AutoPtr<DSIExtMetadataHelper> DSIExtSqlDataEngine::GetMetadataHelper()
{
    Support::AutoPtr<DSIExtMetadataHelper> helper = CreateMetadataHelper();
    if (helper.IsNull())
    {
        ThrowSourceNotSupported();
    }
    return helper;
}

// Picks the source by table id and passes the restrictions on to it. Where a case needs the
// helper, GetMetadataHelper runs as a constructor argument, so without a helper the error is
// raised before any source is constructed.
Support::AutoPtr<DSI::DSIMetadataSource> DSIExtSqlDataEngine::CreateEngineMetadataSource(
    DSI::DSIMetadataTableID in_metadataTableID,
    std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions)
{
    typedef Support::AutoPtr<DSI::DSIMetadataSource> Source;
    switch (in_metadataTableID)
    {
        case DSI::DSI_MT_TABLES:
            return Source(new DSIExtTablesMetadataSource(in_restrictions, GetMetadataHelper(), this));
        case DSI::DSI_MT_CATALOGS_ONLY:
            return Source(new DSIExtCatalogsOnlyMetadataSource(in_restrictions, GetMetadataHelper()));
        case DSI::DSI_MT_SCHEMAS_ONLY:
            return Source(new DSIExtSchemasOnlyMetadataSource(in_restrictions, GetMetadataHelper()));
        case DSI::DSI_MT_COLUMNS:
            return Source(new DSIExtColumnsMetadataSource(in_restrictions, GetMetadataHelper(), this));
        case DSI::DSI_MT_CATALOG_SCHEMA_ONLY:
            return Source(new DSIExtCatalogSchemasOnlyMetadataSource(in_restrictions, GetMetadataHelper()));
        // Primary keys and statistics take only the restrictions and this engine, so these two
        // still work when CreateMetadataHelper returns null.
        case DSI::DSI_MT_PRIMARY_KEYS:
            return Source(new DSIExtPrimaryKeysMetadataSource(in_restrictions, this));
        case DSI::DSI_MT_STATISTICS:
            return Source(new DSIExtStatisticsMetadataSource(in_restrictions, this));
        case DSI::DSI_MT_PROCEDURES:
            return Source(new DSIExtProceduresMetadataSource(in_restrictions, GetMetadataHelper(), this));
        case DSI::DSI_MT_PROCEDURE_COLUMNS:
            return Source(new DSIExtProcedureColumnsMetadataSource(in_restrictions, GetMetadataHelper(), this));
        // An id without a case above raises the error instead of yielding a null source.
        default:
            ThrowSourceNotSupported();
    }
}
}
}
