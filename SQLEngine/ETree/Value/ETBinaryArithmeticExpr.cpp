#include "SQLEngine/ETree/Value/ETBinaryArithmeticExpr.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETBinaryArithmeticExpr::ETBinaryArithmeticExpr(SEArithmeticExprType in_operator,
                                               const Support::SqlTypeMetadata& in_leftMetadata,
                                               Support::SharedPtr<ETValueExpr> in_left,
                                               const Support::SqlTypeMetadata& in_rightMetadata,
                                               Support::SharedPtr<ETValueExpr> in_right,
                                               Support::AutoPtr<DSIExtBinaryValueFunctor> in_functor)
    : ETBinaryValueOperandsT(in_leftMetadata, std::move(in_left), in_rightMetadata, std::move(in_right)),
      m_operator(in_operator),
      m_functor(std::move(in_functor))
{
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

bool ETBinaryArithmeticExpr::RetrieveData(Support::DataRequest& io_request)
{
    TALVO_ASSERT(!m_functor.IsNull());
    RetrieveOperands();
    return m_functor->Evaluate(io_request);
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
    m_operandData.GetSqlData()->SetNull(false);
    m_operandData.GetSqlData()->SetLength(0);
    m_operand->RetrieveData(m_operandData);
}
}
}
