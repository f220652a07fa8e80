#pragma once
// The bases of the arithmetic nodes: a request for each operand, made from the operand's own
// type, and the data store's own arithmetic when it brings one. The result type is the node
// template's business. A chain of binary nodes down their left operands (a + b - c ..., as the
// parser builds it, tens of thousands long) is opened, read, reset, closed and destroyed along
// the chain in a loop, so its length does not deepen the call stack; the operands' calls come in
// the order of one node calling the next.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/ETBinaryValueOperandsT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETUnaryValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <vector>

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

        /// The right operand goes before the left one.
        ~ETBinaryArithmeticExpr() override;

        void Open() override;

        /// False without asking the right operand when the left one is closed.
        bool IsOpen() override;

        void Close() override;

        void Reset() override;

        /// Through the data store's arithmetic; only a node that has one may ask.
        bool RetrieveData(Support::DataRequest& io_request) override;

    protected:
        /// Clears both operands' NULL flags and lengths, then retrieves the left operand and the
        /// right one: both are always read, left first.
        void RetrieveOperands();

        /// Whether the left operand is itself a binary arithmetic node.
        bool IsLeftChained() const { return m_isLeftChained; }

        /// RetrieveData of a node whose left operand is chained: the chain's operands are read
        /// and its links computed in a loop from the innermost one.
        bool RetrieveChain(Support::DataRequest& io_request);

        /// The node's operation on the values already in its operand requests, into io_request.
        virtual bool Compute(Support::DataRequest& io_request);

        SEArithmeticExprType m_operator;
        Support::AutoPtr<DSIExtBinaryValueFunctor> m_functor;

    private:
        // The links from this node down the left operands, this one first, and the first left
        // operand that is not a link. Built at the first use by a node whose left operand is a
        // link: the tree does not change.
        void FindChain();

        // Calls the chain's innermost left operand, then each link's right operand from the
        // innermost link up.
        void CallAlongChain(void (ETValueExpr::*in_call)());

        // Releases what io_operand holds; links held nowhere else are taken apart in a loop.
        static void ReleaseChain(Support::SharedPtr<ETValueExpr>& io_operand);

        std::vector<ETBinaryArithmeticExpr*> m_chain;
        ETValueExpr* m_chainEnd;
        bool m_isLeftChained;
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
