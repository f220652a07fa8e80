/*
 * Wraps one procedure operator as the root of an execution tree and passes it to a visitor or
 * parent walk as the single child. The constructor admits only a node of type ET_NT_PROCEDURE, so
 * the accessors need no check of their own.
 */
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
ETProcedureCall::ETProcedureCall(Support::AutoPtr<ETRelationalExpr> in_procedure) : m_procedure(std::move(in_procedure))
{
    // Reads the member because in_procedure has already been moved from. The null test must stay
    // first, as GetNodeType is called through the pointer.
    if (m_procedure.IsNull() || (ET_NT_PROCEDURE != m_procedure->GetNodeType()))
    {
        SE_THROW_INVALID_ARG();
    }
}

ETProcedureCall::~ETProcedureCall() {}

void ETProcedureCall::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitProcedureCall(this);
}

ETNode* ETProcedureCall::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    return m_procedure.Get();
}

Support::talvo_wstring ETProcedureCall::GetLogString() const
{
    return Support::talvo_wstring(L"ETProcedureCall");
}
}
}
