/*
 * Compares two operands through an optional functor that is bound once, at construction, to the
 * node's two data requests. Evaluate refills those requests and the functor takes its input from
 * them, so no values are passed per call. ETComparisonT and ETCharComparisonT leave the functor
 * empty and override Evaluate.
 */
#include "SQLEngine/ETree/Boolean/ETComparison.h"

#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETComparison::ETComparison(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                           Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right,
                           Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor)
    : ETBinaryValueOperandsT(in_metadata, std::move(in_left), in_metadata, std::move(in_right)),
      m_compType(in_compType),
      m_functor(std::move(in_functor))
{
    // An empty functor is legal here. A given one receives the addresses of this node's own
    // members.
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitComparison(this);
}

Support::talvo_wstring ETComparison::GetLogString() const
{
    return Support::talvo_wstring(L"ETComparison: ") + SEGetStringForComparisonType(m_compType);
}

ETBoolean ETComparison::Evaluate()
{
    TALVO_ASSERT(!m_functor.IsNull());
    ResetCache();
    // Both sides are read even when the left one is NULL; the functor decides what NULL means.
    m_leftOperand->RetrieveData(m_leftData);
    m_rightOperand->RetrieveData(m_rightData);
    return m_functor->Evaluate();
}

}
}
