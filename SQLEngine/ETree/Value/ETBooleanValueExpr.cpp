/*
 * Turns a predicate's three-valued result into a nullable one-byte BIT value: RetrieveData
 * evaluates the operand afresh at each call and writes straight into the request's buffer.
 */
#include "SQLEngine/ETree/Value/ETBooleanValueExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
ETBooleanValueExpr::ETBooleanValueExpr(Support::AutoPtr<ETBooleanExpr> in_predicate)
    : ETUnaryExprT(std::move(in_predicate))
{
}

void ETBooleanValueExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitBooleanValue(this);
}

Support::talvo_wstring ETBooleanValueExpr::GetLogString() const
{
    return Support::talvo_wstring(L"ETBooleanValueExpr: ");
}

bool ETBooleanValueExpr::RetrieveData(Support::DataRequest& io_request)
{
    const ETBoolean truth = m_operand->Evaluate();
    Support::SqlData* data = io_request.GetSqlData();
    TALVO_ASSERT(SQL_BIT == data->GetMetadata()->GetSqlType());
    // Unknown needs its own branch: the comparison below would turn it into 0, which is false.
    if (ET_UNKNOWN == truth)
    {
        data->SetNull(true);
        return false;
    }
    data->SetNull(false);
    *static_cast<talvo_uint8*>(data->GetBuffer()) = (ET_TRUE == truth) ? 1 : 0;
    // One byte fits in a single read, so no piece is left to fetch.
    return false;
}
}
}
