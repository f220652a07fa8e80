#pragma once
// Builds the node of one arithmetic operator: the data store's own arithmetic when its functor
// factory offers one, else the one typed node that the operator and the SQL types select. Only
// type metadata is read; the operands arrive already converted.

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
        /// +, -, * or / of two operands; the caller owns the new node. A null operand raises
        /// SEInvalidArgumentException; a pair of types that the operator does not apply to
        /// SE_ERR_INVALID_BINARY_ARITH_TYPE; a type without arithmetic SE_ERR_INVALID_SQL_TYPE.
        static ETValueExpr* MakeNewBinaryExpr(SEArithmeticExprType in_exprType,
                                              const Support::SqlTypeMetadata& in_resultMetadata,
                                              const Support::SqlTypeMetadata& in_lMetadata,
                                              Support::SharedPtr<ETValueExpr> in_lExpr,
                                              const Support::SqlTypeMetadata& in_rMetadata,
                                              Support::SharedPtr<ETValueExpr> in_rExpr,
                                              IFunctorFactory& in_functorFactory);

        /// Unary minus; in_metadata is the operand's type and the result's. A type without
        /// negation raises SE_ERR_INVALID_ARITH_TYPE.
        static ETValueExpr* MakeNewUnaryExpr(const Support::SqlTypeMetadata& in_metadata,
                                             Support::SharedPtr<ETValueExpr> in_expr,
                                             IFunctorFactory& in_functorFactory);

        /// The node over the data store's functor for the operator and result type, or null
        /// when it has none.
        static ETValueExpr* MakeNewCustomBinaryExpr(IFunctorFactory& in_functorFactory,
                                                    SEArithmeticExprType in_exprType,
                                                    const Support::SqlTypeMetadata& in_resultMetadata,
                                                    const Support::SqlTypeMetadata& in_lMetadata,
                                                    Support::SharedPtr<ETValueExpr> in_lExpr,
                                                    const Support::SqlTypeMetadata& in_rMetadata,
                                                    Support::SharedPtr<ETValueExpr> in_rExpr);

        static ETValueExpr* MakeNewCustomUnaryExpr(IFunctorFactory& in_functorFactory,
                                                   const Support::SqlTypeMetadata& in_metadata,
                                                   Support::SharedPtr<ETValueExpr> in_expr);

        /// The engine's own node; in_rMetadata is null for negation only.
        static ETValueExpr* MakeNewExpr(SEArithmeticExprType in_exprType,
                                        const Support::SqlTypeMetadata& in_resultMetadata,
                                        const Support::SqlTypeMetadata& in_lMetadata,
                                        Support::SharedPtr<ETValueExpr> in_lExpr,
                                        const Support::SqlTypeMetadata* in_rMetadata,
                                        Support::SharedPtr<ETValueExpr> in_rExpr);
    };
}
}
