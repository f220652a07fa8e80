/*
 * Gives the character forms of op ANY and op ALL one shared, non-template identity and passes
 * their operands on to the quantified base.
 */
#include "SQLEngine/ETree/Boolean/ETCharQuantifiedComparison.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETCharQuantifiedComparison::ETCharQuantifiedComparison(SEQuantifierType in_quantifier,
                                                       const Support::SqlTypeMetadata& in_metadata,
                                                       Support::SharedPtr<ETValueExpr> in_left,
                                                       Support::AutoPtr<ETRelationalExpr> in_subquery)
    : ETQuantifiedComparison(in_quantifier, in_metadata, std::move(in_left), std::move(in_subquery))
{
}

// The template subclasses don't override this, so a visitor gets the same callback for each
// functor and quantifier, and GetLogString is where the quantifier shows.
void ETCharQuantifiedComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCharQuantifiedComparison(this);
}

Support::talvo_wstring ETCharQuantifiedComparison::GetLogString() const
{
    return Support::talvo_wstring(L"ETCharQuantifiedComparison ") + GetQuantifierName();
}
}
}
