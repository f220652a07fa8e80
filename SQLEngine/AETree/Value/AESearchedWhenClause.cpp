#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AESearchedWhenClause::AESearchedWhenClause(Support::AutoPtr<AEBooleanExpr> in_condition,
                                           Support::SharedPtr<AEValueExpr> in_thenValue)
    : AEWhenClauseT(std::move(in_condition), std::move(in_thenValue))
{
}

AESearchedWhenClause::AESearchedWhenClause(const AESearchedWhenClause& in_other) : AEWhenClauseT(in_other) {}

void AESearchedWhenClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedWhenClause(this);
}

AESearchedWhenClause* AESearchedWhenClause::Clone() const
{
    return new AESearchedWhenClause(*this);
}

Support::talvo_wstring AESearchedWhenClause::GetLogString() const
{
    return Support::talvo_wstring(L"AESearchedWhenClause");
}
}
}
