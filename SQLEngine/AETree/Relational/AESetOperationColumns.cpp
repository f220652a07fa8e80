#include "SQLEngine/AETree/Relational/AESetOperationColumns.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
void AESetOperationColumns::Compute(ICoercionHandler& in_handler, AESetOperation& in_node)
{
    AERelationalExpr* left = in_node.GetLeftOperand();
    AERelationalExpr* right = in_node.GetRightOperand();
    if ((nullptr == left) || (nullptr == right))
    {
        AE_THROW_INVALID_AET();
    }
    Support::AutoPtr<DSI::DSIResultSetColumns> columns =
        AEMetadataUtils::GetMetadataColsForSetOperation(in_handler, *left, *right, m_code, m_error);
    m_columns.Attach(columns.Detach());
}

void AESetOperationColumns::ComputeAfterClone(ICoercionHandler& in_handler, AESetOperation& in_copy)
{
    // The copy owns this object and outlives the copy under way.
    AEAfterClone([this, &in_handler, &in_copy] { Compute(in_handler, in_copy); });
}

talvo_uint16 AESetOperationColumns::GetColumnCount() const
{
    if (m_columns.IsNull())
    {
        AE_THROW_INVALID_AET();
    }
    return m_columns->GetColumnCount();
}

DSI::IColumn* AESetOperationColumns::GetColumn(talvo_uint16 in_column) const
{
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_columns->GetColumn(in_column);
}

void AESetOperationColumns::SetDataNeeded(AESetOperation& in_node, talvo_uint16 in_column, bool in_isNeeded)
{
    // Set operations below pass the call on as this one does, so they are walked from a list: a
    // chain of them as long as a VALUES list of many rows takes no stack.
    std::vector<AERelationalExpr*> pending{&in_node};
    while (!pending.empty())
    {
        AERelationalExpr* node = pending.back();
        pending.pop_back();
        AESetOperation* setOperation = dynamic_cast<AESetOperation*>(node);
        if (nullptr == setOperation)
        {
            node->SetDataNeeded(in_column, in_isNeeded);
            continue;
        }
        AERelationalExpr* left = setOperation->GetLeftOperand();
        AERelationalExpr* right = setOperation->GetRightOperand();
        if ((nullptr == left) || (nullptr == right))
        {
            AE_THROW_INVALID_AET();
        }
        pending.push_back(right);
        pending.push_back(left);
    }
}
}
}
