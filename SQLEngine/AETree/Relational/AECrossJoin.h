#pragma once
// The cross product of two relations: a comma-separated FROM list or CROSS JOIN.

#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEJoinColumns.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECrossJoin : public AEBinaryRelationalExpr
    {
    public:
        /// A null operand throws SEInvalidArgumentException, more than 65535 columns in all
        /// "NumberCastError"; both operands are then destroyed.
        AECrossJoin(Support::AutoPtr<AERelationalExpr> in_leftOperand,
                    Support::AutoPtr<AERelationalExpr> in_rightOperand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AECrossJoin* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_CROSSJOIN; }

        Support::talvo_wstring GetLogString() const override;

        /// The left operand's columns, then the right's.
        talvo_uint16 GetColumnCount() const override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// Marks the right operand's subtree as one whose results may be cached.
        void EvaluateUseCaching() override;

        bool FindQColumn(const AEQColumnName& in_name, bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive,
                         AEColumnInfo& out_info) override;

        AECrossJoin* GetAsCrossJoin() override { return this; }
        const AECrossJoin* GetAsCrossJoin() const override { return this; }

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// Counts the operands' columns again, after operands of other widths took the place of
        /// the old ones (a cross join below must be recounted first).
        void RecountColumns() { m_columns = AEJoinColumns(*this); }

    private:
        AECrossJoin(const AECrossJoin& in_other) : AEBinaryRelationalExpr(in_other), m_columns(in_other.m_columns) {}

        AEJoinColumns m_columns;

        friend class AEJoinColumns;
    };
}
}
