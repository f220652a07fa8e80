#pragma once
// The arithmetic nodes over one functor each, which fixes the operator and the types: the node
// reads its operands into its own requests and the functor computes the result in place.

#include "SQLEngine/ETree/Value/ETBinaryArithmeticExpr.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename FunctorT>
    class ETBinaryArithmeticExprT : public ETBinaryArithmeticExpr
    {
    public:
        /// The metadata are the operands' types; FunctorT fixes the result's. A null operand
        /// raises SEInvalidArgumentException.
        ETBinaryArithmeticExprT(SEArithmeticExprType in_operator, const Support::SqlTypeMetadata& in_leftMetadata,
                                Support::SharedPtr<ETValueExpr> in_left,
                                const Support::SqlTypeMetadata& in_rightMetadata,
                                Support::SharedPtr<ETValueExpr> in_right)
            : ETBinaryArithmeticExpr(in_operator, in_leftMetadata, std::move(in_left), in_rightMetadata,
                                     std::move(in_right), Support::AutoPtr<DSIExtBinaryValueFunctor>()),
              m_compute(m_leftData, m_rightData)
        {
        }

        /// Both operands are read, left first, whatever they hold; a NULL one makes the result
        /// NULL. The result's NULL flag is left alone for a value.
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            if (IsLeftChained())
            {
                return RetrieveChain(io_request);
            }
            RetrieveOperands();
            return m_compute(io_request);
        }

    protected:
        bool Compute(Support::DataRequest& io_request) override { return m_compute(io_request); }

    private:
        FunctorT m_compute;
    };

    template <typename FunctorT>
    class ETUnaryArithmeticExprT : public ETUnaryArithmeticExpr
    {
    public:
        ETUnaryArithmeticExprT(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_operand)
            : ETUnaryArithmeticExpr(in_metadata, std::move(in_operand), Support::AutoPtr<DSIExtUnaryValueFunctor>()),
              m_negate(m_operandData)
        {
        }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            RetrieveOperand();
            if (m_operandData.GetSqlData()->IsNull())
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            m_negate(io_request);
            return false;
        }

    private:
        FunctorT m_negate;
    };
}
}
