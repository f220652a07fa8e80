#include "SQLEngine/ETree/ETResult.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
talvo_uint64 ETResult::BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&)
{
    SE_THROW_INVALID_OPR("BulkFetch");
}

ETProcedureResult* ETResult::GetAsProcedureResult()
{
    SE_THROW_INVALID_OPR("GetAsProcedureResult");
}

ETResultSet* ETResult::GetAsResultSet()
{
    SE_THROW_INVALID_OPR("GetAsResultSet");
}

ETRowCountResult* ETResult::GetAsRowCountResult()
{
    SE_THROW_INVALID_OPR("GetAsRowCountResult");
}
}
}
