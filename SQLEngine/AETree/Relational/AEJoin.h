#pragma once
// A join with a condition: INNER, LEFT, RIGHT or FULL OUTER JOIN ... ON. Child 0 is the left
// operand, child 1 the right one, child 2 the condition (null until it is set).

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEJoinColumns.h"
#include "SQLEngine/Core/AEJoinType.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The enumerator's name; a value outside the enumeration throws SEInvalidArgumentException.
    Support::talvo_wstring GetJoinTypeLogString(AEJoinType in_joinType);

    class AEJoin : public AEBinaryRelationalExpr
    {
    public:
        /// Without a condition yet. A join type outside the enumeration or a null operand throws
        /// SEInvalidArgumentException, more than 65535 columns in all "NumberCastError"; the
        /// node then destroys what it was given.
        AEJoin(AEJoinType in_joinType, Support::AutoPtr<AERelationalExpr> in_leftOperand,
               Support::AutoPtr<AERelationalExpr> in_rightOperand);

        /// The same with its condition, which must not be null.
        AEJoin(AEJoinType in_joinType, Support::AutoPtr<AERelationalExpr> in_leftOperand,
               Support::AutoPtr<AERelationalExpr> in_rightOperand, Support::AutoPtr<AEBooleanExpr> in_joinCond);

        ~AEJoin() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The condition must be present (an assertion error).
        AEJoin* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_JOIN; }

        /// "AEJoin: " and the join type's name.
        Support::talvo_wstring GetLogString() const override;

        /// Always 3.
        size_t GetChildCount() const override;

        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The left operand's columns, then the right's.
        talvo_uint16 GetColumnCount() const override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// Marks the right operand's subtree as one whose results may be cached; the left one's
        /// for a right outer join.
        void EvaluateUseCaching() override;

        bool FindQColumn(const AEQColumnName& in_name, bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive,
                         AEColumnInfo& out_info) override;

        AEJoin* GetAsJoin() override { return this; }
        const AEJoin* GetAsJoin() const override { return this; }

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        AEJoinType GetJoinType() const { return m_joinType; }

        /// Null until set.
        AEBooleanExpr* GetJoinCond() const { return m_joinCond.Get(); }

        /// A null condition throws SEInvalidArgumentException, a join that has one
        /// SEInvalidOperationException.
        void SetJoinCond(Support::AutoPtr<AEBooleanExpr> in_joinCond);

        /// Hands the condition over, detached; without one throws SEInvalidOperationException.
        Support::AutoPtr<AEBooleanExpr> TakeJoinCond();

        /// The same node type and join type.
        bool IsEqual(const AENode* in_another) const override;

    protected:
        /// Both operands and the condition must be present, else AEInvalidAetException.
        void ValidateNode() override;

    private:
        AEJoin(const AEJoin& in_other);

        AENode* ChildAt(size_t in_index) const;

        AEJoinType m_joinType;
        AEJoinColumns m_columns;

        friend class AEJoinColumns;
        Support::AutoPtr<AEBooleanExpr> m_joinCond;
    };
}
}
