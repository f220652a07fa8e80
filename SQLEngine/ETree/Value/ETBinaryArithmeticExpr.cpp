/*
 * Evaluates binary and unary arithmetic nodes by reading operands into requests the node owns and
 * letting a functor, or an override of the compute step, produce the result. Binary nodes nested
 * through their left operands form a chain, which is opened, closed, reset, read and released in
 * loops, so a long sum such as a+b+c+... does not use one set of stack frames per operator. The
 * chain is found on first use and kept as raw pointers, outermost node first, so left operands
 * must stay in place from then on.
 */
#include "SQLEngine/ETree/Value/ETBinaryArithmeticExpr.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
// The chained flag is taken from m_leftOperand, which the base has already filled, because in_left
// has been moved from by then.
ETBinaryArithmeticExpr::ETBinaryArithmeticExpr(SEArithmeticExprType in_operator,
                                               const Support::SqlTypeMetadata& in_leftMetadata,
                                               Support::SharedPtr<ETValueExpr> in_left,
                                               const Support::SqlTypeMetadata& in_rightMetadata,
                                               Support::SharedPtr<ETValueExpr> in_right,
                                               Support::AutoPtr<DSIExtBinaryValueFunctor> in_functor)
    : ETBinaryValueOperandsT(in_leftMetadata, std::move(in_left), in_rightMetadata, std::move(in_right)),
      m_operator(in_operator),
      m_functor(std::move(in_functor)),
      m_chainEnd(nullptr),
      m_isLeftChained(nullptr != dynamic_cast<ETBinaryArithmeticExpr*>(m_leftOperand.Get()))
{
    // A derived node may pass no functor and override Compute instead. Otherwise the functor
    // receives the addresses of this node's requests once, and every later read refills those same
    // objects.
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETBinaryArithmeticExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitBinaryArithmeticExpr(this);
}

ETNodeType ETBinaryArithmeticExpr::GetNodeType() const
{
    switch (m_operator)
    {
        case SE_ARITH_ADDITION: return ET_NT_ADD;
        case SE_ARITH_SUBTRACTION: return ET_NT_SUBTRACT;
        case SE_ARITH_MULTIPLICATION: return ET_NT_MULTIPLY;
        case SE_ARITH_DIVISION: return ET_NT_DIVIDE;
        default: break;
    }
    SE_THROW_INVALID_ARG();
}

Support::talvo_wstring ETBinaryArithmeticExpr::GetLogString() const
{
    switch (m_operator)
    {
        case SE_ARITH_ADDITION: return Support::talvo_wstring(L"ETBinaryArithmeticExpr +");
        case SE_ARITH_SUBTRACTION: return Support::talvo_wstring(L"ETBinaryArithmeticExpr -");
        case SE_ARITH_MULTIPLICATION: return Support::talvo_wstring(L"ETBinaryArithmeticExpr *");
        case SE_ARITH_DIVISION: return Support::talvo_wstring(L"ETBinaryArithmeticExpr \\");
        default: break;
    }
    SE_THROW_INVALID_ARG();
}

ETBinaryArithmeticExpr::~ETBinaryArithmeticExpr()
{
    m_rightOperand.Reset();
    ReleaseChain(m_leftOperand);
}

// Takes the left chain apart from the outside in. For ((a+b)+c)+d, the outer node hands over
// (a+b)+c; c is released, a+b is moved out, and the assignment then destroys a link whose left
// operand is empty, so its destructor's own call here returns at once and nothing nests.
void ETBinaryArithmeticExpr::ReleaseChain(Support::SharedPtr<ETValueExpr>& io_operand)
{
    Support::SharedPtr<ETValueExpr> pending(std::move(io_operand));
    for (;;)
    {
        ETBinaryArithmeticExpr* link = dynamic_cast<ETBinaryArithmeticExpr*>(pending.Get());
        // Anything else, or a link another holder keeps, is released as it is.
        if ((nullptr == link) || (1 != link->m_refCount))
        {
            return;
        }
        link->m_rightOperand.Reset();
        Support::SharedPtr<ETValueExpr> next(std::move(link->m_leftOperand));
        // The link goes with its left operand already taken from it.
        pending = std::move(next);
    }
}

// For ((a+b)+c)+d, m_chain becomes the nodes adding d, c and b, in that order, and m_chainEnd is
// a. A non-null m_chainEnd marks the work as done.
void ETBinaryArithmeticExpr::FindChain()
{
    if (nullptr != m_chainEnd)
    {
        return;
    }
    ETBinaryArithmeticExpr* node = this;
    for (;;)
    {
        m_chain.push_back(node);
        if (!node->m_isLeftChained)
        {
            m_chainEnd = node->m_leftOperand.Get();
            return;
        }
        // The unchecked cast holds because m_isLeftChained records that the dynamic_cast of this
        // operand succeeded.
        node = static_cast<ETBinaryArithmeticExpr*>(node->m_leftOperand.Get());
    }
}

void ETBinaryArithmeticExpr::Open()
{
    CallAlongChain(&ETValueExpr::Open);
}

// Calls the chain end first, then the right operands from the innermost link outwards, the order
// plain left-then-right recursion would give. Inner links are not called themselves, only their
// operands.
void ETBinaryArithmeticExpr::CallAlongChain(void (ETValueExpr::*in_call)())
{
    if (!m_isLeftChained)
    {
        (m_leftOperand.Get()->*in_call)();
        (m_rightOperand.Get()->*in_call)();
        return;
    }
    FindChain();
    (m_chainEnd->*in_call)();
    for (size_t i = m_chain.size(); 0 < i--;)
    {
        (m_chain[i]->m_rightOperand.Get()->*in_call)();
    }
}

bool ETBinaryArithmeticExpr::IsOpen()
{
    if (!m_isLeftChained)
    {
        return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
    }
    FindChain();
    if (!m_chainEnd->IsOpen())
    {
        return false;
    }
    for (size_t i = m_chain.size(); 0 < i--;)
    {
        if (!m_chain[i]->m_rightOperand->IsOpen())
        {
            return false;
        }
    }
    return true;
}

void ETBinaryArithmeticExpr::Close()
{
    CallAlongChain(&ETValueExpr::Close);
}

void ETBinaryArithmeticExpr::Reset()
{
    CallAlongChain(&ETValueExpr::Reset);
}

bool ETBinaryArithmeticExpr::RetrieveData(Support::DataRequest& io_request)
{
    if (m_isLeftChained)
    {
        return RetrieveChain(io_request);
    }
    RetrieveOperands();
    return Compute(io_request);
}

bool ETBinaryArithmeticExpr::Compute(Support::DataRequest& io_request)
{
    TALVO_ASSERT(!m_functor.IsNull());
    return m_functor->Evaluate(io_request);
}

// For (7-2)*3, 7 goes into the subtraction's left request, 2 into its right, and the 5 is computed
// into the multiplication's left request; then 3 is read and 15 goes to the caller.
bool ETBinaryArithmeticExpr::RetrieveChain(Support::DataRequest& io_request)
{
    FindChain();
    // Each link's caches are cleared before anything below it is read, as its own call would.
    for (ETBinaryArithmeticExpr* link : m_chain)
    {
        link->ResetCache();
    }
    // Cannot wrap below zero, since FindChain always adds this node.
    const size_t innermost = m_chain.size() - 1;
    m_chainEnd->RetrieveData(m_chain[innermost]->m_leftData);
    // Each link computes into the left request of the link above it, the outermost into the
    // caller's request.
    for (size_t i = innermost; 0 < i; --i)
    {
        ETBinaryArithmeticExpr& link = *m_chain[i];
        link.m_rightOperand->RetrieveData(link.m_rightData);
        link.Compute(m_chain[i - 1]->m_leftData);
    }
    m_rightOperand->RetrieveData(m_rightData);
    return Compute(io_request);
}

void ETBinaryArithmeticExpr::RetrieveOperands()
{
    ResetCache();
    m_leftOperand->RetrieveData(m_leftData);
    m_rightOperand->RetrieveData(m_rightData);
}

ETUnaryArithmeticExpr::ETUnaryArithmeticExpr(const Support::SqlTypeMetadata& in_metadata,
                                             Support::SharedPtr<ETValueExpr> in_operand,
                                             Support::AutoPtr<DSIExtUnaryValueFunctor> in_functor)
    : ETUnaryValueExpr(std::move(in_operand)), m_operandData(in_metadata, true), m_functor(std::move(in_functor))
{
    // The operand is requested whole, so RetrieveOperand has no need to look at the returned flag.
    m_operandData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    if (!m_functor.IsNull())
    {
        m_functor->SetData(&m_operandData);
    }
}

void ETUnaryArithmeticExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitUnaryArithmeticExpr(this);
}

Support::talvo_wstring ETUnaryArithmeticExpr::GetLogString() const
{
    return Support::talvo_wstring(L"ETUnaryArithmeticExpr - (unary)");
}

// A NULL operand is answered here and does not reach the functor.
bool ETUnaryArithmeticExpr::RetrieveData(Support::DataRequest& io_request)
{
    TALVO_ASSERT(!m_functor.IsNull());
    RetrieveOperand();
    if (m_operandData.GetSqlData()->IsNull())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_functor->Evaluate(io_request);
}

void ETUnaryArithmeticExpr::RetrieveOperand()
{
    // The request is reused for each read, and an operand may leave the NULL flag alone when it
    // has a value. Without this, a NULL in one row followed by 5 in the next could still read as
    // NULL.
    m_operandData.GetSqlData()->SetNull(false);
    m_operandData.GetSqlData()->SetLength(0);
    m_operand->RetrieveData(m_operandData);
}
}
}
