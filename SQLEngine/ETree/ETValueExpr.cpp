/*
 * Supplies the default answers of the checked downcasts: each one raises the invalid-operation
 * error with its own name, and a node class overrides those that fit it. The const and non-const
 * forms are separate virtual methods, so a class that overrides just one of them still raises
 * through the other.
 */
#include "SQLEngine/ETree/ETValueExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
ETConvertBase* ETValueExpr::GetAsETConvertBase()
{
    SE_THROW_INVALID_OPR("GetAsETConvertBase");
}

ETParameter* ETValueExpr::GetAsParameter()
{
    SE_THROW_INVALID_OPR("GetAsParameter");
}

const ETParameter* ETValueExpr::GetAsParameter() const
{
    SE_THROW_INVALID_OPR("GetAsParameter");
}

ETColumnRef* ETValueExpr::GetAsColumnRef()
{
    SE_THROW_INVALID_OPR("GetAsColumnRef");
}

const ETColumnRef* ETValueExpr::GetAsColumnRef() const
{
    SE_THROW_INVALID_OPR("GetAsColumnRef");
}

ETNativeValueExpr* ETValueExpr::GetAsNativeValueExpr()
{
    SE_THROW_INVALID_OPR("GetAsNativeValueExpr");
}

const ETNativeValueExpr* ETValueExpr::GetAsNativeValueExpr() const
{
    SE_THROW_INVALID_OPR("GetAsNativeValueExpr");
}

ETHashAggrFnWrapper* ETValueExpr::GetAsHashAggrFnWrapper()
{
    SE_THROW_INVALID_OPR("GetAsHashAggrFnWrapper");
}

const ETHashAggrFnWrapper* ETValueExpr::GetAsHashAggrFnWrapper() const
{
    SE_THROW_INVALID_OPR("GetAsHashAggrFnWrapper");
}
}
}
