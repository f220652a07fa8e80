#pragma once
// Builds the node of one arithmetic operation: the data store's own arithmetic when its functor
// factory offers one, else a typed node chosen once from the operand types. Numbers and text
// concatenation are built here; date, time and interval arithmetic are not yet.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETValueExpr;
    class IFunctorFactory;

    class ETArithmeticExprFactory
    {
    public:
        /// The node of in_left in_exprType in_right, owned by the caller. The value type follows
        /// the left operand's SQL type; an unsigned integer result takes the unsigned form. A null
        /// operand raises SEInvalidArgumentException; operand types without that operation raise
        /// SE_ERR_INVALID_BINARY_ARITH_TYPE, a type without arithmetic SE_ERR_INVALID_SQL_TYPE.
        static ETValueExpr* MakeNewBinaryExpr(SEArithmeticExprType in_exprType,
                                              const Support::SqlTypeMetadata& in_resultMetadata,
                                              const Support::SqlTypeMetadata& in_lMetadata,
                                              Support::SharedPtr<ETValueExpr> in_lExpr,
                                              const Support::SqlTypeMetadata& in_rMetadata,
                                              Support::SharedPtr<ETValueExpr> in_rExpr,
                                              IFunctorFactory& in_functorFactory);

        /// The negation of in_expr, whose type in_metadata is also the result's; owned by the
        /// caller. Text, bit and binary values raise SE_ERR_INVALID_ARITH_TYPE, an unsigned
        /// integer SEInvalidArgumentException.
        static ETValueExpr* MakeNewUnaryExpr(const Support::SqlTypeMetadata& in_metadata,
                                             Support::SharedPtr<ETValueExpr> in_expr,
                                             IFunctorFactory& in_functorFactory);

        /// Whether the rules of in_metadata's type are the date, time, timestamp or interval
        /// ones, which this factory does not build yet.
        static bool IsDateTimeOrInterval(const Support::SqlTypeMetadata& in_metadata);
    };
}
}
