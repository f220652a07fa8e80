/*
 * Refuses child access on nodes without operands, whatever the index.
 */
#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
ETNode* ETLeafValueExpr::GetChild(size_t)
{
    SE_THROW_INVALID_ARG();
}
}
}
