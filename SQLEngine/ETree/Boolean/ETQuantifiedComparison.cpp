/*
 * Holds what the ANY and ALL comparisons share whatever their value type: the stored quantifier,
 * the visitor callback and the log name built from the quantifier.
 */
#include "SQLEngine/ETree/Boolean/ETQuantifiedComparison.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
// The stored quantifier serves the name; ETQuantifiedComparisonT chooses its evaluation from its
// template argument, which it also passes here.
ETQuantifiedComparison::ETQuantifiedComparison(SEQuantifierType in_quantifier,
                                               const Support::SqlTypeMetadata& in_metadata,
                                               Support::SharedPtr<ETValueExpr> in_left,
                                               Support::AutoPtr<ETRelationalExpr> in_subquery)
    : ETComplexBooleanExpr(in_metadata, std::move(in_left), std::move(in_subquery)), m_quantifier(in_quantifier)
{
}

void ETQuantifiedComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitQuantifiedComparison(this);
}

Support::talvo_wstring ETQuantifiedComparison::GetLogString() const
{
    return Support::talvo_wstring(L"ETQuantifiedComparison ") + GetQuantifierName();
}

Support::talvo_wstring ETQuantifiedComparison::GetQuantifierName() const
{
    switch (m_quantifier)
    {
        case SE_QUANT_ALL: return Support::talvo_wstring(L"ALL");
        case SE_QUANT_ANY: return Support::talvo_wstring(L"ANY");
    }
    // Reached for a quantifier without a case above, so GetLogString raises too.
    SE_THROW_INVALID_ARG();
}
}
}
