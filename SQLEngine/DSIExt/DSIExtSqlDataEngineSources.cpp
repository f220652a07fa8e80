// The engine's own catalog sources behind the SQL data engine's default catalog results.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

namespace Talvo
{
namespace SQLEngine
{
// The sources of tables, columns, keys, statistics and procedures walk the data store's metadata
// helper; until they exist these requests are refused as not supported (HYC00).
Support::AutoPtr<DSI::DSIMetadataSource> DSIExtSqlDataEngine::CreateEngineMetadataSource(
    DSI::DSIMetadataTableID,
    std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>&)
{
    TALVO_THROW(DSI::DSIException(Support::DIAG_OPTL_FEAT_NOT_IMPLD,
                                  Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
}
}
}
