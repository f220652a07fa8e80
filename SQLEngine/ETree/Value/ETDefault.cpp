/*
 * Implements a leaf node that carries no value and answers a read by flagging the request.
 */
#include "SQLEngine/ETree/Value/ETDefault.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
void ETDefault::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitDefault(this);
}

ETNode* ETDefault::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

Support::talvo_wstring ETDefault::GetLogString() const
{
    return Support::talvo_wstring(L"ETDefault");
}

bool ETDefault::RetrieveData(Support::DataRequest& io_request)
{
    // Only the marker is set; the request's value buffer stays untouched, so a reader checks the
    // marker before it looks at the value.
    io_request.SetIsDefault(true);
    return false;
}
}
}
