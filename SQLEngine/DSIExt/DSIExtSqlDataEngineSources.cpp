// The engine's own catalog sources behind the SQL data engine's default catalog results.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "SQLEngine/Metadata/DSIExtColumnsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "SQLEngine/Metadata/DSIExtNameOnlyMetadataSources.h"
#include "SQLEngine/Metadata/DSIExtTablesMetadataSource.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    [[noreturn]] void ThrowSourceNotSupported()
    {
        TALVO_THROW(DSI::DSIException(Support::DIAG_OPTL_FEAT_NOT_IMPLD,
                                      Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
    }
}

AutoPtr<DSIExtMetadataHelper> DSIExtSqlDataEngine::CreateMetadataHelper()
{
    return AutoPtr<DSIExtMetadataHelper>();
}

AutoPtr<DSIExtMetadataHelper> DSIExtSqlDataEngine::GetMetadataHelper()
{
    AutoPtr<DSIExtMetadataHelper> helper = CreateMetadataHelper();
    if (helper.IsNull())
    {
        ThrowSourceNotSupported();
    }
    return helper;
}

AutoPtr<DSI::DSIMetadataSource> DSIExtSqlDataEngine::CreateEngineMetadataSource(
    DSI::DSIMetadataTableID in_metadataTableID,
    std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions)
{
    switch (in_metadataTableID)
    {
        case DSI::DSI_MT_TABLES:
            return AutoPtr<DSI::DSIMetadataSource>(new DSIExtTablesMetadataSource(in_restrictions, GetMetadataHelper(), this));
        case DSI::DSI_MT_CATALOGS_ONLY:
            return AutoPtr<DSI::DSIMetadataSource>(new DSIExtCatalogsOnlyMetadataSource(in_restrictions, GetMetadataHelper()));
        case DSI::DSI_MT_SCHEMAS_ONLY:
            return AutoPtr<DSI::DSIMetadataSource>(new DSIExtSchemasOnlyMetadataSource(in_restrictions, GetMetadataHelper()));
        case DSI::DSI_MT_COLUMNS:
            return AutoPtr<DSI::DSIMetadataSource>(new DSIExtColumnsMetadataSource(in_restrictions, GetMetadataHelper(), this));
        case DSI::DSI_MT_CATALOG_SCHEMA_ONLY:
            return AutoPtr<DSI::DSIMetadataSource>(new DSIExtCatalogSchemasOnlyMetadataSource(in_restrictions, GetMetadataHelper()));
        default:
            // The sources of keys, statistics, procedures and procedure columns do not exist yet.
            ThrowSourceNotSupported();
    }
}
}
}
