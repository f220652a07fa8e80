/*
 * Answers IS NULL by reading the operand into one request, built in the constructor and reused for
 * each evaluation, then looking at the NULL flag and, where empty text counts as NULL, the length.
 */
#include "SQLEngine/ETree/Boolean/ETNullPredicate.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETNullPredicate::ETNullPredicate(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_operand,
                                 bool in_isEmptyStringNull)
    : ETUnaryExprT(std::move(in_operand)),
      m_request(in_metadata, true),
      m_data(m_request.GetSqlData()),
      m_isEmptyStringNull(in_isEmptyStringNull)
{
    // No limit: a converting source sizes its buffer from a finite limit.
    m_request.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
}

void ETNullPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitNullPredicate(this);
}

Support::talvo_wstring ETNullPredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETNullPredicate");
}

ETBoolean ETNullPredicate::Evaluate()
{
    // The request still holds the previous row's state, so both fields are cleared before the
    // read.
    m_data->SetNull(false);
    m_data->SetLength(0);
    m_operand->RetrieveData(m_request);
    if (m_data->IsNull())
    {
        return ET_TRUE;
    }
    if (!m_isEmptyStringNull)
    {
        return ET_FALSE;
    }
    // With the empty-string rule on, length 0 gives TRUE and length 3 gives FALSE.
    return (0 == m_data->GetLength()) ? ET_TRUE : ET_FALSE;
}
}
}
