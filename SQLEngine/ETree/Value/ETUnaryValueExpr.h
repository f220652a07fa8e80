#pragma once
// A value node over one shared value operand, to which opening, closing and resetting go.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETUnaryValueExpr : public ETUnaryExprT<ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
    {
    public:
        void Open() override { m_operand->Open(); }

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Close() override { m_operand->Close(); }

        void Reset() override { m_operand->Reset(); }

    protected:
        /// A null operand raises SEInvalidArgumentException.
        explicit ETUnaryValueExpr(Support::SharedPtr<ETValueExpr> in_operand) : ETUnaryExprT(std::move(in_operand)) {}
    };
}
}
