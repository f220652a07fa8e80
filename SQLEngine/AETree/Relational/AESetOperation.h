/*
 * Adds the ALL flag to a node with two relational operands and carries it through copying and
 * comparison, leaving Clone to the derived classes.
 */
#pragma once
// The base of EXCEPT, INTERSECT and UNION: two relational operands and the ALL flag.

#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESetOperation : public AEBinaryRelationalExpr
    {
    public:
        AESetOperation* Clone() const override = 0;

        bool IsAllOptPresent() const { return m_isAllOptPresent; }

        void SetAllOptPresent(bool in_isAllOptPresent) { m_isAllOptPresent = in_isAllOptPresent; }

        /// The same node type and the same ALL flag.
        bool IsEqual(const AENode* in_another) const override
        {
            // The comparison of the base has to come first: the cast relies on both nodes having
            // the same type, and && skips it when they differ. The operands are not compared here,
            // so two nodes of one type with the same flag are equal whatever lies below them.
            return AENode::IsEqual(in_another) &&
                   (m_isAllOptPresent == static_cast<const AESetOperation*>(in_another)->m_isAllOptPresent);
        }

    protected:
        AESetOperation(Support::AutoPtr<AERelationalExpr> in_left, Support::AutoPtr<AERelationalExpr> in_right,
                       bool in_isAllOptPresent)
            : AEBinaryRelationalExpr(std::move(in_left), std::move(in_right)), m_isAllOptPresent(in_isAllOptPresent)
        {
        }

        AESetOperation(const AESetOperation& in_other)
            : AEBinaryRelationalExpr(in_other), m_isAllOptPresent(in_other.m_isAllOptPresent)
        {
        }

    private:
        bool m_isAllOptPresent;
    };
}
}
