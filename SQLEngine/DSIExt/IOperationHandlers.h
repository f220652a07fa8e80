#pragma once
// The data store's handlers of relational operations, made by DSIExtOperationHandlerFactory and
// owned by the pass-down visit that made them. A handler answers the result set that evaluates
// the operation, or null when the store leaves it to the engine.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEAggregate;
    class AEDistinct;
    class AEExcept;
    class AEIntersect;
    class AENativeRelationalExpr;
    class AEPivot;
    class AEProject;
    class AERelationalExpr;
    class AESort;
    class AETop;
    class AEUnion;
    class AEUnpivot;
    class DSIExtResultSet;

    /// A handler with one operation: the node passed down gives the result set, or null.
    template <typename NodeT>
    class IOperationHandlerT
    {
    public:
        virtual ~IOperationHandlerT() {}

        virtual Support::SharedPtr<DSIExtResultSet> Passdown(NodeT* in_node) = 0;
    };

    class IAggregationHandler : public IOperationHandlerT<AEAggregate>
    {
    };

    class IDistinctHandler : public IOperationHandlerT<AEDistinct>
    {
    };

    class ITopHandler : public IOperationHandlerT<AETop>
    {
    };

    class IPivotHandler : public IOperationHandlerT<AEPivot>
    {
    };

    class IUnpivotHandler : public IOperationHandlerT<AEUnpivot>
    {
    };

    class IUnionHandler : public IOperationHandlerT<AEUnion>
    {
    };

    class IExceptHandler : public IOperationHandlerT<AEExcept>
    {
    };

    class IIntersectHandler : public IOperationHandlerT<AEIntersect>
    {
    };

    class INativeRelationalHandler : public IOperationHandlerT<AENativeRelationalExpr>
    {
    };

    class IProjectionHandler
    {
    public:
        virtual ~IProjectionHandler() {}

        /// The node that replaces the projection, or null.
        virtual Support::AutoPtr<AERelationalExpr> Passdown(AEProject* in_node) = 0;
    };

    class ISortHandler
    {
    public:
        virtual ~ISortHandler() {}

        /// How many of the sort's specifications the store can honour, from the first; the
        /// store's sort state goes into io_sortState (1 declines).
        virtual talvo_uint16 CanSort(AESort* in_node, talvo_int32& io_sortState) = 0;

        /// The sorted result set.
        virtual Support::SharedPtr<DSIExtResultSet> Sort() = 0;
    };
}
}
