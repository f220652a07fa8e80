/*
 * Supplies the failing default of the kind casts: a statement overrides the one it can answer, as
 * ETQuery does with GetAsQuery, so a wrong cast raises instead of returning null.
 */
#include "SQLEngine/ETree/Statement/ETStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
ETModifiedRowsStatement* ETStatement::GetAsModifiedRowsStatement()
{
    SE_THROW_INVALID_OPR("GetAsModifiedRowsStatement");
}

ETProcedureCall* ETStatement::GetAsProcedureCall()
{
    SE_THROW_INVALID_OPR("GetAsProcedureCall");
}

ETQuery* ETStatement::GetAsQuery()
{
    SE_THROW_INVALID_OPR("GetAsQuery");
}

ETRowCountStatement* ETStatement::GetAsRowCountStatement()
{
    SE_THROW_INVALID_OPR("GetAsRowCountStatement");
}
}
}
