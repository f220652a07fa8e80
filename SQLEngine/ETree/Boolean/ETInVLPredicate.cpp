/*
 * Tests a value against a list by reading the list's entries one at a time into m_rightData, the
 * request the functor was bound to in the constructor. NULLs are settled here before the functor
 * is asked, so it sees pairs of present values. The scan ends at a match, so entries after it are
 * not retrieved.
 */
#include "SQLEngine/ETree/Boolean/ETInVLPredicate.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETValueBuffers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETInVLPredicate::ETInVLPredicate(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                                 Support::AutoPtr<ETValueList> in_list, DSIExtBinaryBooleanFunctor* in_functor)
    : ETBinaryExprT(std::move(in_left), std::move(in_list)),
      m_leftData(in_metadata, true),
      m_rightData(in_metadata, true),
      m_functor(in_functor)
{
    m_leftData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    m_rightData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETInVLPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInVLPredicate(this);
}

Support::talvo_wstring ETInVLPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETInVLPredicate");
}

void ETInVLPredicate::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
}

bool ETInVLPredicate::IsOpen()
{
    return m_leftOperand->IsOpen();
}

void ETInVLPredicate::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETInVLPredicate::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

ETBoolean ETInVLPredicate::Evaluate()
{
    ClearValueBuffer(m_leftData.GetSqlData());
    ClearValueBuffer(m_rightData.GetSqlData());
    m_leftOperand->RetrieveData(m_leftData);
    const size_t count = m_rightOperand->GetChildCount();
    const bool isLeftNull = m_leftData.GetSqlData()->IsNull();
    ETBoolean result = ET_FALSE;
    // For 5 IN (3, NULL, 5) the result goes FALSE, UNKNOWN, then TRUE is returned; for 5 IN (3,
    // NULL) it ends UNKNOWN. An empty list gives FALSE even for a NULL value.
    for (size_t i = 0; i < count; ++i)
    {
        // Each list value starts from a clear buffer, so a NULL or a longer value before it
        // leaves nothing behind.
        ClearValueBuffer(m_rightData.GetSqlData());
        m_rightOperand->RetrieveData(i, m_rightData);
        if (isLeftNull || m_rightData.GetSqlData()->IsNull())
        {
            result = ET_UNKNOWN;
            continue;
        }
        // Reached only with two present values, so a predicate without a functor can still be
        // evaluated while each pair has a NULL.
        TALVO_ASSERT(!m_functor.IsNull());
        if (ET_TRUE == m_functor->Evaluate())
        {
            return ET_TRUE;
        }
    }
    return result;
}
}
}
