/*
 * Compares a value with a subquery's rows through a functor that reads both sides from the
 * inherited requests. The constructor binds the functor to those requests once; Evaluate() then
 * refills m_rightData for each row and asks the functor again. The value itself is read once,
 * before the first row.
 */
#include "SQLEngine/ETree/Boolean/ETInSQPredicate.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETInSQPredicate::ETInSQPredicate(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                                 Support::AutoPtr<ETRelationalExpr> in_subquery,
                                 Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor)
    : ETComplexBooleanExpr(in_metadata, std::move(in_left), std::move(in_subquery)), m_functor(std::move(in_functor))
{
    // A derived class with its own comparison may pass no functor, but must then override
    // Evaluate(), which asserts one.
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETInSQPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInSQPredicate(this);
}

Support::talvo_wstring ETInSQPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETInSQPredicate");
}

ETBoolean ETInSQPredicate::Evaluate()
{
    TALVO_ASSERT(!m_functor.IsNull());
    ResetCache();
    m_leftOperand->RetrieveData(m_leftData);
    m_rightOperand->Reset();
    // No row leaves FALSE. Answers of FALSE, UNKNOWN, FALSE give UNKNOWN, while FALSE, UNKNOWN,
    // TRUE give TRUE, so an UNKNOWN row must not end the scan.
    ETBoolean result = ET_FALSE;
    while (m_rightOperand->Move(m_moveRequest))
    {
        FillRightData();
        const ETBoolean answer = m_functor->Evaluate();
        if (ET_TRUE == answer)
        {
            return ET_TRUE;
        }
        if (ET_UNKNOWN == answer)
        {
            result = ET_UNKNOWN;
        }
    }
    return result;
}
}
}
