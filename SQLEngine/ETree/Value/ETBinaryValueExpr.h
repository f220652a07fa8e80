#pragma once
// A value node over two shared value operands; opening, closing and resetting go to the left
// one, then the right one.

#include "SQLEngine/ETree/ETBinaryValueOperandsT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBinaryValueExpr : public ETBinaryValueOperandNodeT<ETValueExpr>
    {
    protected:
        /// A null operand raises SEInvalidArgumentException.
        ETBinaryValueExpr(Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right)
            : ETBinaryValueOperandNodeT(std::move(in_left), std::move(in_right))
        {
        }
    };
}
}
