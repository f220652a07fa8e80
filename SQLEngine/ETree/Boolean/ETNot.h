#pragma once
// NOT: TRUE and FALSE swap, UNKNOWN stays.

#include "SQLEngine/ETree/Boolean/ETUnaryBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNot : public ETUnaryBooleanExpr
    {
    public:
        explicit ETNot(Support::AutoPtr<ETBooleanExpr> in_operand);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NOT; }

        Support::talvo_wstring GetLogString() const override;

        void Open() override;

        bool IsOpen() override;

        void Close() override;

        void Reset() override;

        /// The negation of the operand's value.
        ETBoolean Evaluate() override;

    private:
        // Finds, at the first use, the first operand down the chain of negations that is not one,
        // and whether an odd number of negations stands above it.
        ETBooleanExpr* ChainEnd();

        ETBooleanExpr* m_chainEnd = nullptr;
        bool m_isNegated = true;
    };
}
}
