/*
 * Gives scalar-function nodes their shared tree behaviour: visitors get one common callback, and
 * asking for a child throws.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
void ETScalarFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitScalarFn(this);
}

ETNode* ETScalarFn::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}
}
}
