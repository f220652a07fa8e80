#pragma once
// The factory through which the optimizer offers parts of a tree to the data store. The data
// engine creates none (CreateOperationHandlerFactory answers null), so in this driver nothing is
// ever passed down; a data engine that evaluates operations itself supplies one. Each Make
// operation returns an owned handler, or null when the operation is not to be passed down.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtResultSet;
    class IAggregationHandler;
    class IBooleanExprHandler;
    class IDistinctHandler;
    class IExceptHandler;
    class IIntersectHandler;
    class INativeRelationalHandler;
    class IPivotHandler;
    class IProjectionHandler;
    class ISortHandler;
    class ITopHandler;
    class IUnionHandler;
    class IUnpivotHandler;
    enum AEJoinType : talvo_int32;

    class DSIExtOperationHandlerFactory
    {
    public:
        virtual ~DSIExtOperationHandlerFactory() {}

        /// The number of parameter sets of the statement, told before any pass runs.
        virtual void SetParameterSetCount(talvo_uint64 in_count) = 0;

        /// Each result set is that of the operand table the operation reads.
        virtual Support::AutoPtr<IAggregationHandler> MakeAggregateHandler(
            Support::SharedPtr<DSIExtResultSet> in_table) = 0;

        virtual Support::AutoPtr<IBooleanExprHandler> MakeFilterHandler(Support::SharedPtr<DSIExtResultSet> in_table) = 0;

        /// in_joinType is AE_INNER_JOIN for a cross join.
        virtual Support::AutoPtr<IBooleanExprHandler> MakeJoinHandler(Support::SharedPtr<DSIExtResultSet> in_left,
                                                                      Support::SharedPtr<DSIExtResultSet> in_right,
                                                                      AEJoinType in_joinType) = 0;

        virtual Support::AutoPtr<IUnionHandler> MakeUnionHandler() = 0;

        virtual Support::AutoPtr<IUnpivotHandler> MakeUnpivotHandler(Support::SharedPtr<DSIExtResultSet> in_table) = 0;

        virtual Support::AutoPtr<IExceptHandler> MakeExceptHandler() = 0;

        virtual Support::AutoPtr<IIntersectHandler> MakeIntersectHandler() = 0;

        virtual Support::AutoPtr<IProjectionHandler> MakeProjectHandler(Support::SharedPtr<DSIExtResultSet> in_table) = 0;

        /// A projection over no table (a dummy table).
        virtual Support::AutoPtr<IProjectionHandler> MakeProjectHandler() = 0;

        virtual Support::AutoPtr<IPivotHandler> MakePivotHandler(Support::SharedPtr<DSIExtResultSet> in_table) = 0;

        virtual Support::AutoPtr<IDistinctHandler> MakeDistinctHandler() = 0;

        virtual Support::AutoPtr<INativeRelationalHandler> MakeNativeHandler() = 0;

        virtual Support::AutoPtr<ITopHandler> MakeTopHandler(Support::SharedPtr<DSIExtResultSet> in_table) = 0;

        virtual Support::AutoPtr<ISortHandler> MakeSortHandler(Support::SharedPtr<DSIExtResultSet> in_table) = 0;
    };
}
}
