#pragma once
// The base of NOT. A chain of negations passes its calls to the first operand that is not one, and is
// destroyed in a loop.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanChain;

    class ETUnaryBooleanExpr : public ETUnaryExprT<ETBooleanExpr, ETBooleanExpr, Support::AutoPtr<ETBooleanExpr>>
    {
    public:
        ~ETUnaryBooleanExpr() override;

    protected:
        /// A null operand raises SEInvalidArgumentException.
        explicit ETUnaryBooleanExpr(Support::AutoPtr<ETBooleanExpr> in_operand) : ETUnaryExprT(std::move(in_operand)) {}

    private:
        friend class ETBooleanChain;
    };
}
}
