/*
 * Frees a chain of connectives iteratively, following the one operand of each node that continues
 * the chain; an empty pointer ends it at once.
 */
#include "SQLEngine/ETree/Boolean/ETBooleanChain.h"

#include "SQLEngine/ETree/Boolean/ETBinaryBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETUnaryBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
void ETBooleanChain::Destroy(Support::AutoPtr<ETBooleanExpr>& io_operand)
{
    ETBooleanExpr* next = io_operand.Detach();
    while (nullptr != next)
    {
        ETBooleanExpr* inner = nullptr;
        switch (next->GetNodeType())
        {
        case ET_NT_AND:
        case ET_NT_OR:
            inner = static_cast<ETBinaryBooleanExpr*>(next)->m_leftOperand.Detach();
            break;
        case ET_NT_NOT:
            inner = static_cast<ETUnaryBooleanExpr*>(next)->m_operand.Detach();
            break;
        default:
            break;
        }
        // The chain operand was detached above, so this destructor finds it empty and does not
        // descend the chain again.
        delete next;
        next = inner;
    }
}
}
}
