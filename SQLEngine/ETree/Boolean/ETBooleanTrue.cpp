/*
 * Dispatches the leaf to its own visitor callback, refuses a child request whatever the index, and
 * names the node for the log.
 */
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
void ETBooleanTrue::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitBooleanTrue(this);
}

ETNode* ETBooleanTrue::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

Support::talvo_wstring ETBooleanTrue::GetLogString() const
{
    return Support::talvo_wstring(L"ETBooleanTrue");
}
}
}
