/*
 * Asks the data store for a handler matching the set operation and, if it returns a result set,
 * wraps that in a table built with the left operand. One template serves the three operations; the
 * MakeHandler overloads choose the factory call. Null is returned when there is no handler or no
 * result, and the node is then kept.
 */
#include "SQLEngine/AEOptimizer/AEPassdownSetOperation.h"

#include "SQLEngine/AEOptimizer/AEOptimizerUtils.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IOperationHandlers.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The unnamed pointer parameter is never read. Its type alone selects the overload, so a
    // further set operation needs its own MakeHandler and an explicit instantiation at the end.
    Support::AutoPtr<IUnionHandler> MakeHandler(DSIExtOperationHandlerFactory& in_factory, AEUnion*)
    {
        return in_factory.MakeUnionHandler();
    }

    Support::AutoPtr<IExceptHandler> MakeHandler(DSIExtOperationHandlerFactory& in_factory, AEExcept*)
    {
        return in_factory.MakeExceptHandler();
    }

    Support::AutoPtr<IIntersectHandler> MakeHandler(DSIExtOperationHandlerFactory& in_factory, AEIntersect*)
    {
        return in_factory.MakeIntersectHandler();
    }
}

template <typename NodeT>
Support::AutoPtr<AERelationalExpr> AEPassdownSetOperationT<NodeT>::Passdown(NodeT& in_node)
{
    TALVO_ASSERT_MSG(in_node.GetLeftOperand(), "%s", "in_node.GetLeftOperand()");
    TALVO_ASSERT_MSG(in_node.GetRightOperand(), "%s", "in_node.GetRightOperand()");
    AETable* left = AEGetLeftOperandAsTable(&in_node);
    // The returned table is not needed; only the left one is passed on to the result.
    AEGetRightOperandAsTable(&in_node);
    auto handler = MakeHandler(m_factory, &in_node);
    if (handler.IsNull())
    {
        return Support::AutoPtr<AERelationalExpr>();
    }
    Support::SharedPtr<DSIExtResultSet> result = handler->Passdown(&in_node);
    if (result.IsNull())
    {
        return Support::AutoPtr<AERelationalExpr>();
    }
    return Support::AutoPtr<AERelationalExpr>(new AETable(result, left, SESortInfo()));
}

// The template body is visible in this source alone, so the instantiations other sources link
// against are made here.
template class AEPassdownSetOperationT<AEUnion>;
template class AEPassdownSetOperationT<AEExcept>;
template class AEPassdownSetOperationT<AEIntersect>;
}
}
