#pragma once
// The base of the comparisons of a character value with ANY or ALL rows of a subquery.

#include "SQLEngine/ETree/Boolean/ETQuantifiedComparison.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCharQuantifiedComparison : public ETQuantifiedComparison
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CHAR_QUANTIFIED_COMPARISON; }

        /// "ETCharQuantifiedComparison ALL" or "ETCharQuantifiedComparison ANY".
        Support::talvo_wstring GetLogString() const override;

    protected:
        /// A null value or subquery raises SEInvalidArgumentException.
        ETCharQuantifiedComparison(SEQuantifierType in_quantifier, const Support::SqlTypeMetadata& in_metadata,
                                   Support::SharedPtr<ETValueExpr> in_left,
                                   Support::AutoPtr<ETRelationalExpr> in_subquery);
    };
}
}
