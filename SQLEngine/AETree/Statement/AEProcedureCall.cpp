#include "SQLEngine/AETree/Statement/AEProcedureCall.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AEValidatedClone.h"

namespace Talvo
{
namespace SQLEngine
{
AEProcedureCall::AEProcedureCall(Support::AutoPtr<AEProcedure> in_procedure) : AEUnaryExprT(std::move(in_procedure)) {}

void AEProcedureCall::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProcedureCall(this);
}

AEProcedureCall* AEProcedureCall::Clone() const
{
    return AEValidatedClone(new AEProcedureCall(*this));
}

Support::talvo_wstring AEProcedureCall::GetLogString() const
{
    return Support::talvo_wstring(L"AEProcedureCall");
}

const DSI::ExecutedSQLInfo& AEProcedureCall::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::CALL;
}
}
}
