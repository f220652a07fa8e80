#include "SQLEngine/AETree/Statement/AESearchedDelete.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AEValidatedClone.h"

namespace Talvo
{
namespace SQLEngine
{
AESearchedDelete::AESearchedDelete(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AEBooleanExpr> in_condition)
    : AEBinaryExprT(std::move(in_table), std::move(in_condition))
{
}

void AESearchedDelete::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedDelete(this);
}

AESearchedDelete* AESearchedDelete::Clone() const
{
    return AEValidatedClone(new AESearchedDelete(*this));
}

Support::talvo_wstring AESearchedDelete::GetLogString() const
{
    return Support::talvo_wstring(L"AESearchedDelete");
}

const DSI::ExecutedSQLInfo& AESearchedDelete::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::DELETE_WHERE;
}
}
}
