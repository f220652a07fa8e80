#include "SQLEngine/ETree/Value/ETNull.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
void ETNull::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitNull(this);
}

ETNode* ETNull::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

Support::talvo_wstring ETNull::GetLogString() const
{
    return Support::talvo_wstring(L"ETNull");
}

bool ETNull::RetrieveData(Support::DataRequest& io_request)
{
    io_request.GetSqlData()->SetNull(true);
    return false;
}
}
}
