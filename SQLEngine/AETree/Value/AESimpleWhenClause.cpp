#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AESimpleWhenClause::AESimpleWhenClause(Support::SharedPtr<AEValueExpr> in_whenValue,
                                       Support::SharedPtr<AEValueExpr> in_thenValue)
    : AEWhenClauseT(std::move(in_whenValue), std::move(in_thenValue)), m_comparisonMetadata(nullptr)
{
}

AESimpleWhenClause::AESimpleWhenClause(const AESimpleWhenClause& in_other)
    : AEWhenClauseT(in_other), m_comparisonMetadata(nullptr)
{
}

void AESimpleWhenClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSimpleWhenClause(this);
}

AESimpleWhenClause* AESimpleWhenClause::Clone() const
{
    return new AESimpleWhenClause(*this);
}

Support::talvo_wstring AESimpleWhenClause::GetLogString() const
{
    return Support::talvo_wstring(L"AESimpleWhenClause");
}

const Support::SqlTypeMetadata* AESimpleWhenClause::GetComparisonMetadata() const
{
    if (nullptr == m_comparisonMetadata)
    {
        SE_THROW_INVALID_OPR("GetComparisonMetadata");
    }
    return m_comparisonMetadata;
}
}
}
