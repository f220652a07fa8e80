/*
 * Holds what the predicates over a value and a subquery share: opening and closing both operands
 * as a pair, and the two requests their values land in. An evaluation clears both requests, reads
 * the value once into m_leftData, then moves the subquery row by row. FillRightData() must follow
 * each successful move, before the comparison.
 */
#include "SQLEngine/ETree/Boolean/ETComplexBooleanExpr.h"

#include "DSI/Core/DSIResultTypes.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETComplexBooleanExpr::ETComplexBooleanExpr(const Support::SqlTypeMetadata& in_metadata,
                                           Support::SharedPtr<ETValueExpr> in_left,
                                           Support::AutoPtr<ETRelationalExpr> in_subquery)
    : ETBinaryExprT(std::move(in_left), std::move(in_subquery)),
      m_leftData(in_metadata, true),
      m_rightData(in_metadata, true),
      m_moveRequest(DSI::DSI_DIR_NEXT, 0)
{
    m_leftData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    m_rightData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
}

void ETComplexBooleanExpr::Open()
{
    m_leftOperand->Open();
    try
    {
        // Close() acts only when both operands are open, so a value left open by a failure here
        // could not be closed through it.
        m_rightOperand->Open(ETRelationalExpr::Context());
    }
    catch (...)
    {
        m_leftOperand->Close();
        TALVO_RETHROW();
    }
}

bool ETComplexBooleanExpr::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETComplexBooleanExpr::Close()
{
    if (IsOpen())
    {
        m_leftOperand->Close();
        m_rightOperand->Close();
    }
}

void ETComplexBooleanExpr::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

void ETComplexBooleanExpr::ResetCache()
{
    m_leftData.GetSqlData()->SetNull(false);
    m_leftData.GetSqlData()->SetLength(0);
    m_rightData.GetSqlData()->SetNull(false);
    m_rightData.GetSqlData()->SetLength(0);
}

void ETComplexBooleanExpr::FillRightData()
{
    // Drops the NULL flag a previous row may have left, so it cannot carry over to this one.
    m_rightData.GetSqlData()->SetNull(false);
    m_rightOperand->RetrieveData(0, m_rightData);
}
}
}
