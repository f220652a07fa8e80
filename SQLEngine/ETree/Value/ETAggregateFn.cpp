/*
 * Sets up the state that the DISTINCT aggregate nodes share and gives them their common visiting
 * and closing steps.
 */
#include "SQLEngine/ETree/Value/ETAggregateFn.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
// The initializers rely on the declaration order of the members: the clone must exist before
// m_metadata refers to it, and m_metadata before m_request is built on it.
ETAggregateFn::ETAggregateFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                             SEAggrFunctionID in_aggrFnID, SESetQuantifier in_setQuantifier) :
    ETUnaryValueExpr(std::move(in_operand)),
    m_ownMetadata(in_metadata.Clone()),
    m_metadata(*m_ownMetadata),
    m_request(m_metadata, false),
    m_aggrFnID(in_aggrFnID),
    m_setQuantifier(in_setQuantifier)
{
    m_request.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
}

void ETAggregateFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitAggregateFn(this);
}

void ETAggregateFn::Close()
{
    m_operand->Close();
    Reset();
}
}
}
