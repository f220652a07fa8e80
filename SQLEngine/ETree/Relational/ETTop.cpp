/*
 * Limits the operand to a window of its rows, given by a count, a percentage, or a skip and a
 * count. Open evaluates the value expressions into m_skipCount and m_topCount; a percentage
 * becomes a count only after the operand is open and can report its rows. m_position is the number
 * of the operand's current row, counted from 1 with the skipped rows included, and 0 before the
 * first. DoMove keeps it in step with the operand and compares it with the window, which ends at
 * m_skipCount + m_topCount.
 */
#include "SQLEngine/ETree/Relational/ETTop.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

#include <algorithm>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The error of the table's row in_type, its message naming in_cause.
    [[noreturn]] void ThrowTopError(SESqlErrorType in_type, const Support::LocalizableString& in_cause)
    {
        const SESqlError error(in_type);
        TALVO_THROW(SESqlEngineException(
            error.GetDiagState(),
            Support::LocalizableDiagnostic(Support::SQL_ENGINE_ERROR, error.GetMsgKey(), {in_cause}),
            Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER));
    }

    // Reads the open value into a new request of in_sqlType; a failed read raises in_error with
    // the failure's diagnostic. False for NULL.
    template <typename T>
    bool RetrieveValue(ETValueExpr& in_value, talvo_int16 in_sqlType, SESqlErrorType in_error, T& out_value)
    {
        Support::DataRequest request(in_sqlType, false);
        request.GetSqlData()->SetNull(false);
        try
        {
            // Only an ErrorException is turned into the TOP error; other exceptions pass through
            // unchanged.
            in_value.RetrieveData(request);
        }
        catch (const Support::ErrorException& e)
        {
            ThrowTopError(in_error, Support::LocalizableString(e.GetDiagnostic()));
        }
        if (request.GetSqlData()->IsNull())
        {
            return false;
        }
        // The buffer is reinterpreted without a check, so T has to fit in_sqlType: talvo_int64 for
        // SQL_BIGINT, double for SQL_DOUBLE.
        out_value = *static_cast<const T*>(request.GetSqlData()->GetBuffer());
        return true;
    }
}

// m_skipValue stays null in this form, which is why the other methods test it before use, and
// m_skipCount stays 0.
ETTop::ETTop(DSI::IStatement&, Support::AutoPtr<ETRelationalExpr> in_operand, Support::SharedPtr<ETValueExpr> in_topValue,
             bool in_isPercent)
    : ETUnaryRelationalExpr(std::move(in_operand)),
      m_topValue(std::move(in_topValue)),
      m_isPercent(in_isPercent),
      m_position(0),
      m_skipCount(0),
      m_topCount(0),
      m_percentage(0)
{
    if (m_topValue.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETTop::ETTop(DSI::IStatement&, Support::AutoPtr<ETRelationalExpr> in_operand, Support::SharedPtr<ETValueExpr> in_skipValue,
             Support::SharedPtr<ETValueExpr> in_topValue)
    : ETUnaryRelationalExpr(std::move(in_operand)),
      m_skipValue(std::move(in_skipValue)),
      m_topValue(std::move(in_topValue)),
      m_isPercent(false),
      m_position(0),
      m_skipCount(0),
      m_topCount(0),
      m_percentage(0)
{
    if (m_topValue.IsNull() || m_skipValue.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETTop::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitTop(this);
}

Support::talvo_wstring ETTop::GetLogString() const
{
    return Support::talvo_wstring(L"ETTop");
}

void ETTop::Close()
{
    m_operand->Close();
    m_topValue->Close();
    if (!m_skipValue.IsNull())
    {
        m_skipValue->Close();
    }
}

bool ETTop::IsOpen()
{
    return m_operand->IsOpen() && m_topValue->IsOpen() && (m_skipValue.IsNull() || m_skipValue->IsOpen());
}

void ETTop::Reset()
{
    m_operand->Reset();
    m_topValue->Reset();
    if (!m_skipValue.IsNull())
    {
        m_skipValue->Reset();
    }
    m_position = 0;
}

talvo_uint64 ETTop::RetrieveCount(ETValueExpr& in_value)
{
    talvo_int64 count = 0;
    // Serves the skip value as well as the top value, with the same error for both. NULL and
    // negative numbers are refused, the message naming "NULL" or, for example, "-5"; 0 is
    // accepted.
    if (!RetrieveValue(in_value, SQL_BIGINT, SE_ERR_INVALID_VALUE_FOR_TOP, count))
    {
        ThrowTopError(SE_ERR_INVALID_VALUE_FOR_TOP, Support::talvo_wstring(L"NULL"));
    }
    if (count < 0)
    {
        ThrowTopError(SE_ERR_INVALID_VALUE_FOR_TOP, Support::talvo_wstring(std::to_string(count)));
    }
    // Each count is at most the largest signed 64-bit number, so m_skipCount + m_topCount cannot
    // wrap in unsigned 64-bit arithmetic.
    return static_cast<talvo_uint64>(count);
}

void ETTop::ComputePercentageRowCount()
{
    talvo_uint64 rowCount = 0;
    if (!m_operand->GetRowCount(rowCount))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TOP_PERCENT_CANT_GET_ROWCOUNT)));
    }
    // The conversion drops the fraction: 25 percent of 10 rows is 2.5 and gives 2, and 10 percent
    // of 3 rows gives 0.
    m_topCount = static_cast<talvo_uint64>(static_cast<double>(rowCount) * m_percentage / 100.0);
}

void ETTop::OpenForPercent(const Context& in_context)
{
    // For NULL, m_percentage keeps its earlier value, so isValue has to be tested before the
    // range.
    const bool isValue = RetrieveValue(*m_topValue, SQL_DOUBLE, SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT, m_percentage);
    // Written so that NaN fails too.
    if (!isValue || !((0.0 <= m_percentage) && (m_percentage <= 100.0)))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT)));
    }
    // The caller's row limit is not passed on, because the percentage is taken of all the
    // operand's rows.
    m_operand->Open(Context(in_context.GetCursorType()));
    try
    {
        ComputePercentageRowCount();
    }
    catch (...)
    {
        // Open's handlers close only the value expressions, so the operand has to be closed here.
        m_operand->Close();
        throw;
    }
}

void ETTop::OpenForCount(const Context& in_context)
{
    // Both counts are read before the operand is opened, so an invalid one fails without starting
    // it.
    m_topCount = RetrieveCount(*m_topValue);
    m_skipCount = m_skipValue.IsNull() ? 0 : RetrieveCount(*m_skipValue);
    // The caller's limit counts rows of this operator, which come after the skipped ones.
    talvo_uint64 visible = m_topCount;
    if (in_context.HasRowLimit())
    {
        visible = std::min(visible, in_context.GetRowLimit());
    }
    // With skip 10, top 5 and a caller's limit of 3, the operand gets a limit of 13. m_topCount
    // stays 5.
    m_operand->Open(Context(in_context.GetCursorType(), m_skipCount + visible));
}

void ETTop::Open(const Context& in_context)
{
    m_position = 0;
    // The nested handlers undo the opening in reverse: a failure after the top value was opened
    // closes it and then the skip value. If the skip value itself fails to open, there is nothing
    // to close yet.
    if (!m_skipValue.IsNull())
    {
        m_skipValue->Open();
    }
    try
    {
        m_topValue->Open();
        try
        {
            if (m_isPercent)
            {
                OpenForPercent(in_context);
            }
            else
            {
                OpenForCount(in_context);
            }
        }
        catch (...)
        {
            m_topValue->Close();
            throw;
        }
    }
    catch (...)
    {
        if (!m_skipValue.IsNull())
        {
            m_skipValue->Close();
        }
        throw;
    }
}

bool ETTop::GetRowCount(talvo_uint64& out_rowCount)
{
    talvo_uint64 count = 0;
    const bool isKnown = m_operand->GetRowCount(count);
    if (isKnown)
    {
        // With skip 10 and top 5, an operand of 12 rows leaves 2 and one of 8 rows leaves 0. From
        // 15 rows on the other branch gives 5, and its subtraction cannot go below zero. An
        // unknown operand count leaves out_rowCount unset.
        if (m_skipCount + m_topCount > count)
        {
            out_rowCount = (count >= m_skipCount) ? count - m_skipCount : 0;
        }
        else
        {
            out_rowCount = std::min(count - m_skipCount, m_topCount);
        }
    }
    return isKnown;
}

bool ETTop::SkipRows()
{
    // Stops on the last skipped row, not on the first visible one. Once the position is there or
    // beyond, the loop does nothing, so NEXT can call this each time.
    while (m_position < m_skipCount)
    {
        if (!m_operand->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 0)))
        {
            return false;
        }
        ++m_position;
    }
    return true;
}

bool ETTop::DoMove(const ETMoveRequest& in_request)
{
    const talvo_uint64 end = m_skipCount + m_topCount;
    switch (in_request.GetDirection())
    {
        case DSI::DSI_DIR_FIRST:
            // With a top count of 0 the operand is not even moved.
            if ((0 == m_topCount) || !m_operand->Move(in_request))
            {
                return false;
            }
            m_position = 1;
            if (!SkipRows())
            {
                return false;
            }
            // Without a skip, operand row 1 is already visible. With skip 2, SkipRows has ended on
            // row 2, and the shared step below moves on to row 3.
            if (m_position > m_skipCount)
            {
                return true;
            }
            break;
        case DSI::DSI_DIR_NEXT:
            if (!SkipRows())
            {
                return false;
            }
            break;
        case DSI::DSI_DIR_PRIOR:
            // The first visible row is m_skipCount + 1, so with skip 2 a PRIOR on row 3 fails and
            // leaves both the operand and the position where they are.
            if ((m_position <= m_skipCount + 1) || !m_operand->Move(in_request))
            {
                return false;
            }
            --m_position;
            return true;
        case DSI::DSI_DIR_ABSOLUTE:
        case DSI::DSI_DIR_RELATIVE:
        {
            const talvo_int64 offset = in_request.GetOffset();
            const bool isAbsolute = DSI::DSI_DIR_ABSOLUTE == in_request.GetDirection();
            // The target row in 64-bit unsigned arithmetic; a target before row 1 is none.
            if ((isAbsolute && (offset <= 0)) ||
                (!isAbsolute && (offset < 0) && (static_cast<talvo_uint64>(0) - static_cast<talvo_uint64>(offset) >= m_position)))
            {
                return false;
            }
            // A negative offset works through unsigned wrap-around: from position 5, offset -3
            // gives 2. From position 3 the same offset has been refused above, since it would
            // reach row 0.
            const talvo_uint64 target =
                isAbsolute ? static_cast<talvo_uint64>(offset) : m_position + static_cast<talvo_uint64>(offset);
            if ((target <= m_skipCount) || (target > end) || !m_operand->Move(in_request))
            {
                return false;
            }
            m_position = target;
            return true;
        }
        default:
            SE_THROW_INVALID_ARG();
    }
    // On row skip at most: one more NEXT lands on a visible row.
    if (m_position >= end || !m_operand->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 0)))
    {
        // At the end of the window the operand is not moved: with skip 2 and top 3, a NEXT on row
        // 5 fails without fetching row 6.
        return false;
    }
    ++m_position;
    return true;
}
}
}
