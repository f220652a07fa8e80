/*
 * Holds what the concrete aggregates share: the function's own copy of the operand type, and an
 * updater base that reads the operand into one request reused for each row.
 */
#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETHashAggregateFn::AggrFnStateUpdater::AggrFnStateUpdater(Support::SharedPtr<ETValueExpr> in_operand,
                                                          const Support::SqlTypeMetadata* in_metadata) :
    m_operand(std::move(in_operand)),
    m_metadata(in_metadata)
{
    // Without metadata m_request stays null, so an updater built that way must not call
    // RetrieveOperandIsNull.
    if (nullptr != m_metadata)
    {
        m_request.Attach(new Support::DataRequest(*m_metadata, true));
        // Lifts the size limit, so that a long value arrives in one read instead of in pieces.
        m_request->SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    }
}

ETHashAggregateFn::AggrFnStateUpdater::~AggrFnStateUpdater() {}

ETValueExpr* ETHashAggregateFn::AggrFnStateUpdater::GetOperand()
{
    return m_operand.Get();
}

bool ETHashAggregateFn::AggrFnStateUpdater::RetrieveOperandIsNull()
{
    Support::SqlData* value = m_request->GetSqlData();
    // The request still carries the previous row's flag, and an operand may write only its bytes,
    // as ETFixedLiteral does. After a NULL row, a following 5 would otherwise still count as NULL.
    value->SetNull(false);
    GetOperand()->RetrieveData(*m_request);
    return value->IsNull();
}

ETHashAggregateFn::ETHashAggregateFn(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_functionID,
                                     SESetQuantifier in_setQuantifier, bool in_hasVariableLengthState) :
    m_ownMetadata((nullptr == in_metadata) ? nullptr : in_metadata->Clone().Detach()),
    m_metadata(m_ownMetadata.Get()),
    m_functionID(in_functionID),
    m_setQuantifier(in_setQuantifier),
    m_hasVariableLengthState(in_hasVariableLengthState)
{
}

void ETHashAggregateFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitHashAggregateFn(this);
}

ETNode* ETHashAggregateFn::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}
}
}
