#pragma once
// The base of EXCEPT, INTERSECT and UNION: two relational operands and the ALL flag.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESetOperation
        : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>,
                               Support::AutoPtr<AERelationalExpr>>
    {
    public:
        AESetOperation* Clone() const override = 0;

        bool IsAllOptPresent() const { return m_isAllOptPresent; }

        void SetAllOptPresent(bool in_isAllOptPresent) { m_isAllOptPresent = in_isAllOptPresent; }

        bool IsBinaryRelationalExpr() const override { return true; }

    protected:
        AESetOperation(Support::AutoPtr<AERelationalExpr> in_left, Support::AutoPtr<AERelationalExpr> in_right,
                       bool in_isAllOptPresent)
            : AEBinaryExprT(std::move(in_left), std::move(in_right)), m_isAllOptPresent(in_isAllOptPresent)
        {
        }

        AESetOperation(const AESetOperation& in_other)
            : AEBinaryExprT(in_other), m_isAllOptPresent(in_other.m_isAllOptPresent)
        {
        }

    private:
        bool m_isAllOptPresent;
    };
}
}
