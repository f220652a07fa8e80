#pragma once
// The base of AND and OR. A chain of them down their left operands (a AND b AND c ..., as the parser builds
// it, tens of thousands long) is opened, evaluated, reset, closed and destroyed along the chain
// in a loop, so its length does not deepen the call stack; the outcome and the order of the
// operands' calls are those of one node calling the next.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETBinaryExprT.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanChain;

    class ETBinaryBooleanExpr : public ETBinaryExprT<ETBooleanExpr, ETBooleanExpr, ETBooleanExpr>
    {
    public:
        /// The right operand goes before the left one.
        ~ETBinaryBooleanExpr() override;

        /// Opens the left operand, then the right one; when the right one fails, the left one is
        /// closed again.
        void Open() override;

        /// Open when the left operand is, and then the right one.
        bool IsOpen() override;

        /// Nothing unless open; then the left operand, then the right one.
        void Close() override;

        void Reset() override;

        /// The right operand only when the left one does not decide.
        ETBoolean Evaluate() override;

    protected:
        /// A null operand raises SEInvalidArgumentException.
        ETBinaryBooleanExpr(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right);

    private:
        friend class ETBooleanChain;

        // The connectives from this one down the left operands, this one first, and the first
        // left operand that is not one. Built at the first use: the tree does not change.
        void FindChain();

        // Whether the chain from link in_from down is open.
        bool IsChainOpen(size_t in_from);

        // Closes the chain from link in_from down, as Close of that node does.
        void CloseChain(size_t in_from);

        struct Link
        {
            ETBooleanExpr* m_right;
            bool m_isAnd;
        };

        std::vector<Link> m_chain;
        ETBooleanExpr* m_chainEnd;
    };
}
}
