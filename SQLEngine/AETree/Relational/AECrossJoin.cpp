/*
 * Implements the join without a condition. Column counting and lookup go through m_columns, which
 * keeps what it worked out from the operands at construction, while name search and needed flags
 * use static helpers that take the join itself.
 */
#include "SQLEngine/AETree/Relational/AECrossJoin.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AEJoinColumns.h"

namespace Talvo
{
namespace SQLEngine
{
// The base takes the operands before m_columns is initialised, so the columns can be counted from
// this node.
AECrossJoin::AECrossJoin(Support::AutoPtr<AERelationalExpr> in_leftOperand,
                         Support::AutoPtr<AERelationalExpr> in_rightOperand)
    : AEBinaryRelationalExpr(std::move(in_leftOperand), std::move(in_rightOperand)), m_columns(*this)
{
}

void AECrossJoin::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCrossJoin(this);
}

AECrossJoin* AECrossJoin::Clone() const
{
    return new AECrossJoin(*this);
}

Support::talvo_wstring AECrossJoin::GetLogString() const
{
    return Support::talvo_wstring(L"AECrossJoin");
}

talvo_uint16 AECrossJoin::GetColumnCount() const
{
    return m_columns.GetColumnCount(*this);
}

// With 3 columns on the left and 2 on the right, column 3 is the right operand's first.
DSI::IColumn* AECrossJoin::GetColumn(talvo_uint16 in_column)
{
    return m_columns.GetColumn(*this, in_column);
}

// Only the right operand is marked; the left keeps its setting.
void AECrossJoin::EvaluateUseCaching()
{
    if (nullptr == GetRightOperand())
    {
        AE_THROW_INVALID_AET();
    }
    GetRightOperand()->SetCanUseCache(true);
}

bool AECrossJoin::FindQColumn(const AEQColumnName& in_name, bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive,
                              AEColumnInfo& out_info)
{
    return AEJoinColumns::FindQColumn(*this, in_name, in_unquotedCaseSensitive, in_quotedCaseSensitive, out_info);
}

void AECrossJoin::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    AEJoinColumns::SetDataNeeded(*this, in_column, in_isNeeded);
}
}
}
