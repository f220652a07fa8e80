#pragma once
// Builds every aggregate that is not evaluated over DISTINCT values (MAX and MIN with DISTINCT
// too, which DISTINCT does not change): the hash aggregate function of the aggregate and its
// argument's SQL type, wrapped as a value node. The materializer passes what it reads of the
// algebra-tree aggregate: its function, quantifier and argument type, and the aggregate itself
// as the result column (its type, and the collation a character MIN or MAX compares with).

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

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
    class ETHashAggrFnWrapper;
    class ETHashAggregateFn;
    class ETValueExpr;

    class ETHashAggrFnFactory
    {
    public:
        /// The caller owns the wrapper. An argument type the function does not take raises
        /// SEInvalidArgumentException; an identifier outside 0 to 9 fails an assertion.
        static ETHashAggrFnWrapper* MakeNewHashAggrFnWrapper(SEAggrFunctionID in_functionID,
                                                             SESetQuantifier in_setQuantifier,
                                                             const Support::SqlTypeMetadata& in_argumentMetadata,
                                                             const DSI::IColumn& in_aggregate,
                                                             Support::SharedPtr<ETValueExpr> in_operand);

        /// The function alone; COUNT(*) takes no argument type.
        static Support::AutoPtr<ETHashAggregateFn> MakeNewHashAggrFn(SEAggrFunctionID in_functionID,
                                                                     SESetQuantifier in_setQuantifier,
                                                                     const Support::SqlTypeMetadata* in_argumentMetadata,
                                                                     const DSI::IColumn& in_aggregate);
    };
}
}
