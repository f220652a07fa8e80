/*
 * Maps the column numbers and names of a join onto the relations beneath it. A lookup by number
 * descends from join to join, picking one operand at each level and renumbering the column, until
 * it meets a relation that is not a join. A lookup by name visits the relations under the joins
 * with an explicit stack. The total is stored at construction and compared with the operands'
 * counts before a column is routed.
 */
#include "SQLEngine/AETree/Relational/AEJoinColumns.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "Support/Exceptions/NumberCast.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    AERelationalExpr& JoinLeft(const AEBinaryRelationalExpr& in_join)
    {
        AERelationalExpr* left = in_join.GetLeftOperand();
        if (nullptr == left)
        {
            AE_THROW_INVALID_AET();
        }
        return *left;
    }

    AERelationalExpr& JoinRight(const AEBinaryRelationalExpr& in_join)
    {
        AERelationalExpr* right = in_join.GetRightOperand();
        if (nullptr == right)
        {
            AE_THROW_INVALID_AET();
        }
        return *right;
    }

    // Joins and cross joins are walked through without recursion, so a chain of any length is.
    bool IsJoin(const AERelationalExpr& in_relation)
    {
        const AENodeType type = in_relation.GetNodeType();
        // The second test backs the callers, which dereference GetAsBinaryRelationalExpr without a
        // null check.
        return ((AE_NT_RX_JOIN == type) || (AE_NT_RX_CROSSJOIN == type)) && in_relation.IsBinaryRelationalExpr();
    }

    // The operand that holds column io_column of in_join, io_column renumbered for it.
    AERelationalExpr& Route(const AEBinaryRelationalExpr& in_join, talvo_uint16& io_column)
    {
        in_join.GetColumnCount(); // refuses a stale count
        AERelationalExpr& left = JoinLeft(in_join);
        const talvo_uint16 leftCount = left.GetColumnCount();
        if (io_column < leftCount)
        {
            return left;
        }
        // With 3 columns on the left, column 4 of the join becomes column 1 of the right operand,
        // while column 2 would have stayed column 2 on the left.
        io_column = static_cast<talvo_uint16>(io_column - leftCount);
        return JoinRight(in_join);
    }
}

// The sum is formed in a wider type, so 40000 and 30000 columns reach the cast as 70000 and are
// refused instead of wrapping to 4464.
AEJoinColumns::AEJoinColumns(const AEBinaryRelationalExpr& in_join)
    : m_count(Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(JoinLeft(in_join).GetColumnCount()) +
                                                       JoinRight(in_join).GetColumnCount()))
{
}

talvo_uint16 AEJoinColumns::GetColumnCount(const AEBinaryRelationalExpr& in_join) const
{
    // Only the direct operands are compared, a nested join by its stored count; Route repeats the
    // check at each join it passes.
    if (CountOf(JoinLeft(in_join)) + CountOf(JoinRight(in_join)) != m_count)
    {
        AE_THROW_INVALID_AET();
    }
    return m_count;
}

unsigned long AEJoinColumns::CountOf(const AERelationalExpr& in_operand)
{
    if (!IsJoin(in_operand))
    {
        return in_operand.GetColumnCount();
    }
    return (AE_NT_RX_JOIN == in_operand.GetNodeType()) ? in_operand.GetAsJoin()->m_columns.m_count
                                                        : in_operand.GetAsCrossJoin()->m_columns.m_count;
}

DSI::IColumn* AEJoinColumns::GetColumn(AEBinaryRelationalExpr& in_join, talvo_uint16 in_column) const
{
    if (in_column >= GetColumnCount(in_join))
    {
        SE_THROW_INVALID_ARG();
    }
    AERelationalExpr* operand = &in_join;
    // The body runs before the test because in_join itself is a join. For (A JOIN B) JOIN C with
    // 2, 3 and 4 columns, column 3 goes left at the outer join, since 3 < 5, and then becomes
    // column 1 of B.
    do
    {
        operand = &Route(*operand->GetAsBinaryRelationalExpr(), in_column);
    } while (IsJoin(*operand));
    return operand->GetColumn(in_column);
}

void AEJoinColumns::SetDataNeeded(AEBinaryRelationalExpr& in_join, talvo_uint16 in_column, bool in_isNeeded)
{
    AERelationalExpr* operand = &in_join;
    do
    {
        operand = &Route(*operand->GetAsBinaryRelationalExpr(), in_column);
    } while (IsJoin(*operand));
    operand->SetDataNeeded(in_column, in_isNeeded);
}

bool AEJoinColumns::FindQColumn(AEBinaryRelationalExpr& in_join, const AEQColumnName& in_name,
                                bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive, AEColumnInfo& out_info)
{
    if (0 == in_name.m_column.m_name.GetLength())
    {
        SE_THROW_INVALID_ARG();
    }
    // Every relation under the joins is asked, left to right; a second one that knows the name
    // makes it ambiguous.
    bool found = false;
    // The right operand goes in before the left because the stack is emptied from the back; (A
    // JOIN B) JOIN C is thus asked in the order A, B, C.
    std::vector<AERelationalExpr*> pending{&JoinRight(in_join), &JoinLeft(in_join)};
    while (!pending.empty())
    {
        AERelationalExpr* operand = pending.back();
        pending.pop_back();
        if (IsJoin(*operand))
        {
            pending.push_back(&JoinRight(*operand->GetAsBinaryRelationalExpr()));
            pending.push_back(&JoinLeft(*operand->GetAsBinaryRelationalExpr()));
            continue;
        }
        // A fresh object for each relation keeps out_info untouched until a match is confirmed.
        AEColumnInfo info;
        if (!operand->FindQColumn(in_name, in_unquotedCaseSensitive, in_quotedCaseSensitive, info))
        {
            continue;
        }
        if (found)
        {
            TALVO_THROW(
                SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), {AEUtils::GetQColString(in_name)}));
        }
        found = true;
        out_info = info;
    }
    return found;
}
}
}
