#pragma once
// Builds the node of one arithmetic operation of the algebra tree: its operands materialized,
// converted to the types the operation computes in, then handed to the arithmetic factory.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryValueExpr;
    class AENegate;
    class AEValueExpr;
    class ETMaterializer;
    class ETValueExpr;

    class ETArithmeticExprMaterializer
    {
    public:
        /// A null materializer raises SEInvalidArgumentException.
        explicit ETArithmeticExprMaterializer(ETMaterializer* in_materializer);

        /// in_node's operation in_exprType; a null node raises SEInvalidArgumentException.
        Support::SharedPtr<ETValueExpr> Materialize(AEBinaryValueExpr* in_node, SEArithmeticExprType in_exprType);

        /// A null node raises SEInvalidArgumentException.
        Support::SharedPtr<ETValueExpr> Materialize(AENegate* in_node);

    private:
        // Whether in_node is an arithmetic node that a chain walks through, and its operation.
        static bool IsChainLink(AEValueExpr* in_node, SEArithmeticExprType& out_exprType);

        // The node of in_node over its materialized operands, converted as the operation needs.
        Support::SharedPtr<ETValueExpr> Build(AEBinaryValueExpr* in_node, SEArithmeticExprType in_exprType,
                                              Support::SharedPtr<ETValueExpr> in_left,
                                              Support::SharedPtr<ETValueExpr> in_right);

        // Not owned.
        ETMaterializer* m_materializer;
    };
}
}
