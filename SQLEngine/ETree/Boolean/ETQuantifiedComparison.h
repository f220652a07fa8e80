#pragma once
// The base of the comparisons of a value with ANY or ALL rows of a subquery.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/Boolean/ETComplexBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETQuantifiedComparison : public ETComplexBooleanExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_QUANTIFIED_COMPARISON; }

        /// "ETQuantifiedComparison ALL" or "ETQuantifiedComparison ANY".
        Support::talvo_wstring GetLogString() const override;

    protected:
        /// A null value or subquery raises SEInvalidArgumentException.
        ETQuantifiedComparison(SEQuantifierType in_quantifier, const Support::SqlTypeMetadata& in_metadata,
                               Support::SharedPtr<ETValueExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_subquery);

        /// "ALL" or "ANY"; another quantifier raises SEInvalidArgumentException.
        Support::talvo_wstring GetQuantifierName() const;

        SEQuantifierType m_quantifier;
    };
}
}
