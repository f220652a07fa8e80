#pragma once
// The bases of the arithmetic nodes: a request for each operand, made from the operand's own
// type, and the data store's own arithmetic when it brings one. The result type is the node
// template's business.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/ETBinaryValueOperandsT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETUnaryValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETBinaryArithmeticExpr : public ETBinaryValueOperandsT<ETValueExpr>
    {
    public:
        /// Each operand's request holds a value of that operand's type. A null operand raises
        /// SEInvalidArgumentException; in_functor, when given, is bound to the two requests.
        ETBinaryArithmeticExpr(SEArithmeticExprType in_operator, const Support::SqlTypeMetadata& in_leftMetadata,
                               Support::SharedPtr<ETValueExpr> in_left,
                               const Support::SqlTypeMetadata& in_rightMetadata,
                               Support::SharedPtr<ETValueExpr> in_right,
                               Support::AutoPtr<DSIExtBinaryValueFunctor> in_functor);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        /// The node type of the operator; another operator raises SEInvalidArgumentException.
        ETNodeType GetNodeType() const override;

        /// "ETBinaryArithmeticExpr " and the operator's sign, a backslash for division.
        Support::talvo_wstring GetLogString() const override;

        /// Through the data store's arithmetic; only a node that has one may ask.
        bool RetrieveData(Support::DataRequest& io_request) override;

    protected:
        /// Clears both operands' NULL flags and lengths, then retrieves the left operand and the
        /// right one: both are always read, left first.
        void RetrieveOperands();

        SEArithmeticExprType m_operator;
        Support::AutoPtr<DSIExtBinaryValueFunctor> m_functor;
    };

    class ETUnaryArithmeticExpr : public ETUnaryValueExpr
    {
    public:
        /// A null operand raises SEInvalidArgumentException; in_functor, when given, is bound to
        /// the operand's request.
        ETUnaryArithmeticExpr(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_operand,
                              Support::AutoPtr<DSIExtUnaryValueFunctor> in_functor);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NEGATE; }

        /// "ETUnaryArithmeticExpr - (unary)".
        Support::talvo_wstring GetLogString() const override;

        /// Through the data store's negation; only a node that has one may ask.
        bool RetrieveData(Support::DataRequest& io_request) override;

    protected:
        /// Clears the operand's NULL flag and length, then retrieves it.
        void RetrieveOperand();

        Support::DataRequest m_operandData;
        Support::AutoPtr<DSIExtUnaryValueFunctor> m_functor;
    };
}
}
