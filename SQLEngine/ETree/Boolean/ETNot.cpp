/*
 * Negates a boolean operand. A run of nested negations is walked once, in ChainEnd, and Open,
 * Close, Reset and Evaluate then go straight to the operand below it.
 */
#include "SQLEngine/ETree/Boolean/ETNot.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETNot::ETNot(Support::AutoPtr<ETBooleanExpr> in_operand) : ETUnaryBooleanExpr(std::move(in_operand)) {}

void ETNot::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitNot(this);
}

Support::talvo_wstring ETNot::GetLogString() const
{
    return Support::talvo_wstring(L"ETNot");
}

ETBooleanExpr* ETNot::ChainEnd()
{
    if (nullptr == m_chainEnd)
    {
        ETBooleanExpr* operand = m_operand.Get();
        // Starts true for this node's own NOT and flips for each one below: NOT NOT x ends false,
        // NOT NOT NOT x ends true.
        bool isNegated = true;
        while (ET_NT_NOT == operand->GetNodeType())
        {
            operand = static_cast<ETNot*>(operand)->m_operand.Get();
            isNegated = !isNegated;
        }
        m_isNegated = isNegated;
        m_chainEnd = operand;
    }
    return m_chainEnd;
}

void ETNot::Open()
{
    ChainEnd()->Open();
}

bool ETNot::IsOpen()
{
    return ChainEnd()->IsOpen();
}

void ETNot::Close()
{
    ChainEnd()->Close();
}

void ETNot::Reset()
{
    ChainEnd()->Reset();
}

ETBoolean ETNot::Evaluate()
{
    // ChainEnd must run before m_isNegated is read, since it sets that flag.
    const ETBoolean value = ChainEnd()->Evaluate();
    return m_isNegated ? !value : value;
}
}
}
