#pragma once
// Builds the DISTINCT aggregates other than MAX and MIN: COUNT over any argument type; AVG and
// SUM over numbers, exact numerics and intervals; VARIANCE and STDDEV over numbers and exact
// numerics. The materializer passes what it reads of the algebra-tree aggregate: its function,
// quantifier and argument type, and the aggregate itself as the result column, whose scale an
// exact AVG, VARIANCE or STDDEV is rounded to.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <atomic>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class DSIExtExecutorContext;
    class ETAggregateFn;
    class ETValueExpr;

    class ETAggrFnFactory
    {
    public:
        /// The caller owns the node, whose store stops on the cancel flag and takes its memory
        /// through the context. A quantifier other than DISTINCT, or MAX, MIN or an unknown
        /// identifier, fails an assertion; an argument type the function does not take raises
        /// SEInvalidArgumentException.
        static ETAggregateFn* MakeNewAggrFn(SEAggrFunctionID in_functionID, SESetQuantifier in_setQuantifier,
                                            const Support::SqlTypeMetadata& in_argumentMetadata,
                                            const DSI::IColumn& in_aggregate, Support::SharedPtr<ETValueExpr> in_operand,
                                            const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context);
    };
}
}
