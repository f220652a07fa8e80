/*
 * Carries out the statement calls that run as tasks and hands wide output back to the call that
 * collects it. DoSynchronously forwards its parameters to the statement or its connection, and the
 * narrow variants convert text around the same wide functions. For wide text, the constructors
 * first swap the caller's pointers for storage that the task owns, so the work does not depend on
 * the starting call's buffers. GetResults later copies from that storage through the pointers of
 * the collecting call, whose buffer may have another size. A task must therefore be built, run and
 * collected in that order.
 */
#include "ODBC/CInterface/StatementTasks.h"

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <vector>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Decides when a collecting call may have its outputs written. With other codes, such as
    // SQL_ERROR or SQL_NO_DATA, the application's variables stay as they were.
    bool IsResultWithOutput(SQLRETURN in_result)
    {
        return (SQL_SUCCESS == in_result) || (SQL_SUCCESS_WITH_INFO == in_result) || (SQL_NEED_DATA == in_result);
    }

    // Adds the record without clearing earlier ones and without leaving the caller, which has to
    // return SQL_ERROR itself.
    void PostInvalidLength(Statement& in_statement)
    {
        in_statement.GetDiagManager()->PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                                 talvo_wstring("InvalidStrOrBuffLen"), NO_ROW_NUMBER,
                                                 NO_COLUMN_NUMBER);
    }

    // Output pointers are optional in ODBC, so a null one means the value is not wanted and is
    // skipped.
    template <class V>
    void CopyOut(V* out_value, V in_value)
    {
        if (nullptr != out_value)
        {
            *out_value = in_value;
        }
    }

    /// Wide output copied back on collection; 01004 only when the collecting call's buffer is
    /// the smaller one (the task's own cut was reported by the statement already).
    SQLRETURN ReturnWideText(SQLRETURN in_result, Statement& in_statement, const AutoArrayPtr<unsigned char>& in_buffer,
                             int in_length, int in_taskBufferLength, SQLPOINTER out_buffer, int in_bufferLength,
                             bool in_isLengthInBytes)
    {
        // The task has no buffer when the starting call gave none or one without room. There is no
        // text to copy then, and GetResults has already delivered the lengths.
        if (in_buffer.IsNull())
        {
            return in_result;
        }
        // Space for the terminator is one whole unit in bytes, or simply 1 when lengths count
        // characters.
        const int unit = in_isLengthInBytes ? GetUnitSize() : 1;
        // The reported length is that of the full text, which can exceed what the task's buffer
        // holds, so it is cut to the buffer less its terminator. With 10 bytes, two-byte units and
        // a reported 30, 8 bytes are copied. A buffer of 1 byte would give -1, which the outer
        // bound raises to 0.
        const int length = std::max(0, std::min(in_length, in_taskBufferLength - unit));
        bool truncated = false;
        CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(in_buffer, length, static_cast<SQLWCHAR*>(out_buffer),
                                                               in_bufferLength, in_isLengthInBytes, truncated, true);
        // If the task ran with 20 characters and the collecting call offers 10, the cut happens
        // here and needs a warning. With equal sizes the statement has already posted it, and a
        // second record would be a duplicate.
        if (truncated && (in_bufferLength < in_taskBufferLength))
        {
            PostTruncationWarning(*in_statement.GetDiagManager());
            // Only a plain success is changed. SQL_NEED_DATA has to survive, because the
            // application must still act on it.
            if (SQL_SUCCESS == in_result)
            {
                return SQL_SUCCESS_WITH_INFO;
            }
        }
        return in_result;
    }

    /// Wide input capture of a statement text (int32 length).
    template <class Char>
    void CaptureStatementText(Char*& io_text, SQLINTEGER& io_length, AutoArrayPtr<unsigned char>& out_copy)
    {
        // A null text gets length 0, so a leftover length or SQL_NTS is not passed on beside a
        // null pointer. The copy stays empty.
        if (nullptr == io_text)
        {
            io_length = 0;
            return;
        }
        // The length returned by the copy replaces the caller's, so pointer and length describe
        // the same text from here on. The pointer leads into out_copy, which must live as long as
        // the parameters are used.
        io_length = CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<SQLWCHAR*>(io_text),
                                                                             io_length, out_copy);
        io_text = reinterpret_cast<Char*>(out_copy.Get());
    }
}

SQLRETURN SQLExecuteTask::DoSynchronously(Statement& in_statement, const TaskParameters&)
{
    // Execution starts at the connection, with the statement as an argument, unlike most calls
    // here, which go to the statement itself.
    return in_statement.GetParentConnection().SQLExecute(in_statement);
}

SQLRETURN SQLFetchTask::DoSynchronously(Statement& in_statement, const TaskParameters&)
{
    return in_statement.SQLFetch();
}

SQLRETURN SQLFetchScrollTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLFetchScroll(in_parameters.m_fetchOrientation, in_parameters.m_fetchOffset);
}

SQLRETURN SQLGetDataTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    // This is the road for SQLGetData when it runs as a task; the export's short road calls
    // GetDataFrame instead. The target buffer is used directly, without a copy made here.
    return in_statement.SQLGetData(in_parameters.m_columnNumber, in_parameters.m_targetType,
                                   in_parameters.m_targetValue, in_parameters.m_bufferLength,
                                   in_parameters.m_strLenOrIndPtr);
}

SQLRETURN SQLPutDataTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLPutData(in_parameters.m_data, in_parameters.m_strLenOrInd);
}

SQLRETURN SQLParamDataTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLParamData(in_parameters.m_valuePtrPtr);
}

SQLRETURN SQLMoreResultsTask::DoSynchronously(Statement& in_statement, const TaskParameters&)
{
    return in_statement.SQLMoreResults();
}

SQLRETURN SQLNumParamsTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLNumParams(in_parameters.m_parameterCountPtr);
}

SQLRETURN SQLNumResultColsTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLNumResultCols(in_parameters.m_columnCountPtr);
}

SQLRETURN SQLDescribeParamTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLDescribeParam(in_parameters.m_parameterNumber, in_parameters.m_dataTypePtr,
                                         in_parameters.m_parameterSizePtr, in_parameters.m_decimalDigitsPtr,
                                         in_parameters.m_nullablePtr);
}

SQLRETURN SQLSetPosTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    return in_statement.SQLSetPos(in_parameters.m_rowNumber, in_parameters.m_operation, in_parameters.m_lockType);
}

SQLRETURN SQLGetTypeInfoTask::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    // Type information is fetched as a catalog function whose single restriction is the requested
    // data type. The cast fixes the integer type from which the Variant is built.
    std::vector<Variant> restrictions;
    restrictions.emplace_back(static_cast<talvo_int16>(in_parameters.m_dataType));
    return in_statement.GetParentConnection().ExecuteCatalogFunction(in_statement, CATALOG_FUNCTION_TYPE_INFO,
                                                                     restrictions);
}

// ---------------------------------------------------------------------------------------------

template <bool wide>
SQLExecDirectTask<wide>::SQLExecDirectTask(Statement& in_statement, const TaskParameters& in_parameters) :
    StatementTask<SQLExecDirectTask<wide>>(in_statement),
    m_parameters(in_parameters)
{
    // Only the wide text is captured. The changes go to m_parameters, the task's own copy, so the
    // parameters of the caller keep their pointer and length.
    if constexpr (wide)
    {
        CaptureStatementText(m_parameters.m_statementText, m_parameters.m_textLength, m_statementTextCopy);
    }
}

// Reads nothing but its arguments, so it works the same with the caller's parameters and with the
// task's redirected ones.
template <bool wide>
SQLRETURN SQLExecDirectTask<wide>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_statement.GetParentConnection().SQLExecDirectW(in_statement, in_parameters.m_statementText,
                                                                 in_parameters.m_textLength);
    }
    else
    {
        // Owns the converted text and has to outlive the call below. The length passed on is that
        // of the converted text, because the narrow length may be SQL_NTS or differ after
        // conversion.
        NarrowInput text(in_parameters.m_statementText, in_parameters.m_textLength, LENGTH_IN_CHARACTERS);
        return in_statement.GetParentConnection().SQLExecDirectW(in_statement, text.GetText(),
                                                                 talvo_number_cast<SQLINTEGER>(text.GetLength()));
    }
}

template <bool wide>
SQLPrepareTask<wide>::SQLPrepareTask(Statement& in_statement, const TaskParameters& in_parameters) :
    StatementTask<SQLPrepareTask<wide>>(in_statement),
    m_parameters(in_parameters)
{
    // Same capture as in SQLExecDirectTask: the wide text is copied once, when the task is built.
    if constexpr (wide)
    {
        CaptureStatementText(m_parameters.m_statementText, m_parameters.m_textLength, m_statementTextCopy);
    }
}

template <bool wide>
SQLRETURN SQLPrepareTask<wide>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_statement.SQLPrepareW(in_parameters.m_statementText, in_parameters.m_textLength);
    }
    else
    {
        // Preparation also goes through the wide method only, and the converted text is needed
        // just until SQLPrepareW returns.
        NarrowInput text(in_parameters.m_statementText, in_parameters.m_textLength, LENGTH_IN_CHARACTERS);
        return in_statement.SQLPrepareW(text.GetText(), talvo_number_cast<SQLINTEGER>(text.GetLength()));
    }
}

// The wide task gathers its results in members that start at zero, so a value the statement does
// not set is collected as 0. The redirected pointers lead into the object itself, so a task must
// not be copied or moved after construction.
template <bool wide>
SQLDescribeColTask<wide>::SQLDescribeColTask(Statement& in_statement, const TaskParameters& in_parameters) :
    StatementTask<SQLDescribeColTask<wide>>(in_statement),
    m_parameters(in_parameters),
    m_nameLength(0),
    m_dataType(0),
    m_columnSize(0),
    m_decimalDigits(0),
    m_nullable(0)
{
    if constexpr (wide)
    {
        // Without a buffer, or with a size of zero or less, the arguments stay as passed, so the
        // statement sees and judges the original values.
        if ((nullptr != m_parameters.m_columnName) && (m_parameters.m_bufferLength > 0))
        {
            // The size counts characters, so it is multiplied by the unit size: 128 characters of
            // two bytes take 256 bytes.
            m_columnNameBuffer =
                AutoArrayPtr<unsigned char>(static_cast<talvo_size_t>(m_parameters.m_bufferLength) * GetUnitSize());
            m_parameters.m_columnName = reinterpret_cast<SQLWCHAR*>(m_columnNameBuffer.Get());
        }
        // Redirected even where the starting call passed null, because the collecting call may ask
        // for a value that the starting one did not.
        m_parameters.m_nameLengthPtr = &m_nameLength;
        m_parameters.m_dataTypePtr = &m_dataType;
        m_parameters.m_columnSizePtr = &m_columnSize;
        m_parameters.m_decimalDigitsPtr = &m_decimalDigits;
        m_parameters.m_nullablePtr = &m_nullable;
    }
}

template <bool wide>
SQLRETURN SQLDescribeColTask<wide>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_statement.SQLDescribeColW(in_parameters.m_columnNumber, in_parameters.m_columnName,
                                            in_parameters.m_bufferLength, in_parameters.m_nameLengthPtr,
                                            in_parameters.m_dataTypePtr, in_parameters.m_columnSizePtr,
                                            in_parameters.m_decimalDigitsPtr, in_parameters.m_nullablePtr);
    }
    else
    {
        // The size is judged only if there is a buffer. A caller that wants just the type or size
        // of a column may pass a null name with any length.
        if ((nullptr != in_parameters.m_columnName) && (in_parameters.m_bufferLength < 0))
        {
            PostInvalidLength(in_statement);
            return SQL_ERROR;
        }
        NarrowOutput name(in_parameters.m_columnName, in_parameters.m_bufferLength, LENGTH_IN_CHARACTERS,
                          WIDE_SIZE_CAPPED_16);
        const SQLRETURN result = in_statement.SQLDescribeColW(
            in_parameters.m_columnNumber, static_cast<SQLWCHAR*>(name.GetWideBuffer()),
            static_cast<SQLSMALLINT>(name.GetWideLength()), in_parameters.m_nameLengthPtr, in_parameters.m_dataTypePtr,
            in_parameters.m_columnSizePtr, in_parameters.m_decimalDigitsPtr, in_parameters.m_nullablePtr);
        // Without a name buffer there is nothing to convert, and the lengths and types written by
        // the wide method are already final.
        if (((SQL_SUCCESS != result) && (SQL_SUCCESS_WITH_INFO != result)) || (nullptr == in_parameters.m_columnName))
        {
            return result;
        }
        return ConvertOutputBack(name, result, in_statement.GetParentConnection().GetSqlCCharEncoding(),
                                 in_parameters.m_nameLengthPtr, *in_statement.GetDiagManager());
    }
}

// In the wide variant in_parameters belongs to the collecting call and m_parameters to the task,
// so the two must not be confused: the first says where to write, the second how much was
// gathered.
template <bool wide>
SQLRETURN SQLDescribeColTask<wide>::GetResults(const TaskParameters& in_parameters)
{
    const SQLRETURN result = this->GetReturnCode();
    if constexpr (wide)
    {
        if (!IsResultWithOutput(result))
        {
            return result;
        }
        // The plain values are delivered before the text, so they arrive even when there is no
        // name buffer or the name is cut.
        CopyOut(in_parameters.m_nameLengthPtr, m_nameLength);
        CopyOut(in_parameters.m_dataTypePtr, m_dataType);
        CopyOut(in_parameters.m_columnSizePtr, m_columnSize);
        CopyOut(in_parameters.m_decimalDigitsPtr, m_decimalDigits);
        CopyOut(in_parameters.m_nullablePtr, m_nullable);
        return ReturnWideText(result, this->m_handle, m_columnNameBuffer, m_nameLength, m_parameters.m_bufferLength,
                              in_parameters.m_columnName, in_parameters.m_bufferLength, false);
    }
    else
    {
        (void)in_parameters;
        // The narrow variant kept the application's pointers, so its outputs were written while it
        // ran and only the code is left to return.
        return result;
    }
}

template <bool wide>
SQLColAttributeTask<wide>::SQLColAttributeTask(Statement& in_statement, const TaskParameters& in_parameters) :
    StatementTask<SQLColAttributeTask<wide>>(in_statement),
    m_parameters(in_parameters),
    m_stringLength(0),
    m_numericAttribute(0),
    m_isStringField(false)
{
    if constexpr (wide)
    {
        // For a numeric field the constructor stops here: pointers stay those of the caller, the
        // statement writes through them directly, and m_isStringField stays false.
        if (!DescriptorHelper::IsStringField(static_cast<short>(m_parameters.m_fieldIdentifier)))
        {
            return;
        }
        if ((nullptr != m_parameters.m_characterAttribute) && (m_parameters.m_bufferLength > 0))
        {
            // The size is already in bytes and is not multiplied, unlike in SQLDescribeColTask: 20
            // means 20 bytes, or 10 units of two bytes.
            m_characterAttributeBuffer =
                AutoArrayPtr<unsigned char>(static_cast<talvo_size_t>(m_parameters.m_bufferLength));
            m_parameters.m_characterAttribute = m_characterAttributeBuffer.Get();
        }
        m_parameters.m_stringLengthPtr = &m_stringLength;
        m_parameters.m_numericAttributePtr = &m_numericAttribute;
        // Tells GetResults that the outputs were redirected and have to be copied out.
        m_isStringField = true;
    }
}

template <bool wide>
SQLRETURN SQLColAttributeTask<wide>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
{
    if constexpr (wide)
    {
        return in_statement.SQLColAttributeW(in_parameters.m_columnNumber, in_parameters.m_fieldIdentifier,
                                             in_parameters.m_characterAttribute, in_parameters.m_bufferLength,
                                             in_parameters.m_stringLengthPtr, in_parameters.m_numericAttributePtr);
    }
    else
    {
        // Numeric fields need no conversion, so all arguments go straight through, and
        // BufferLength is not judged for them.
        if (!DescriptorHelper::IsStringField(static_cast<short>(in_parameters.m_fieldIdentifier)))
        {
            return in_statement.SQLColAttributeW(in_parameters.m_columnNumber, in_parameters.m_fieldIdentifier,
                                                 in_parameters.m_characterAttribute, in_parameters.m_bufferLength,
                                                 in_parameters.m_stringLengthPtr, in_parameters.m_numericAttributePtr);
        }
        if (in_parameters.m_bufferLength < 0)
        {
            PostInvalidLength(in_statement);
            return SQL_ERROR;
        }
        NarrowOutput text(in_parameters.m_characterAttribute, in_parameters.m_bufferLength, LENGTH_IN_BYTES,
                          WIDE_SIZE_CAPPED_16);
        const SQLRETURN result = in_statement.SQLColAttributeW(
            in_parameters.m_columnNumber, in_parameters.m_fieldIdentifier, text.GetWideBuffer(),
            static_cast<SQLSMALLINT>(text.GetWideLength()), in_parameters.m_stringLengthPtr,
            in_parameters.m_numericAttributePtr);
        // The wide method reports bytes and the narrow caller expects characters, so 24 becomes 12
        // with two-byte units. This stands before the return below so that a call without a
        // buffer, made only to learn the length, gets characters too.
        if (nullptr != in_parameters.m_stringLengthPtr)
        {
            *in_parameters.m_stringLengthPtr = static_cast<SQLSMALLINT>(*in_parameters.m_stringLengthPtr / GetUnitSize());
        }
        // Text is converted only after a success and only into a buffer with room; a size of 0
        // ends here as well.
        if (((SQL_SUCCESS != result) && (SQL_SUCCESS_WITH_INFO != result)) ||
            (nullptr == in_parameters.m_characterAttribute) || (in_parameters.m_bufferLength <= 0))
        {
            return result;
        }
        return ConvertOutputBack(text, result, in_statement.GetParentConnection().GetSqlCCharEncoding(),
                                 in_parameters.m_stringLengthPtr, *in_statement.GetDiagManager());
    }
}

template <bool wide>
SQLRETURN SQLColAttributeTask<wide>::GetResults(const TaskParameters& in_parameters)
{
    const SQLRETURN result = this->GetReturnCode();
    if constexpr (wide)
    {
        // For a numeric field nothing was redirected, and copying the members would overwrite the
        // real answer with their initial zeros.
        if (!m_isStringField || !IsResultWithOutput(result))
        {
            return result;
        }
        CopyOut(in_parameters.m_stringLengthPtr, m_stringLength);
        CopyOut(in_parameters.m_numericAttributePtr, m_numericAttribute);
        // The last argument says that the sizes count bytes, where SQLDescribeColTask passes false
        // for characters.
        return ReturnWideText(result, this->m_handle, m_characterAttributeBuffer, m_stringLength,
                              m_parameters.m_bufferLength, in_parameters.m_characterAttribute,
                              in_parameters.m_bufferLength, true);
    }
    else
    {
        (void)in_parameters;
        return result;
    }
}

namespace Talvo
{
namespace ODBC
{
    // The template members are defined in this source file, so other sources can link only against
    // the variants instantiated here. A new text task needs its own pair of lines.
    template class SQLExecDirectTask<false>;
    template class SQLExecDirectTask<true>;
    template class SQLPrepareTask<false>;
    template class SQLPrepareTask<true>;
    template class SQLDescribeColTask<false>;
    template class SQLDescribeColTask<true>;
    template class SQLColAttributeTask<false>;
    template class SQLColAttributeTask<true>;
}
}
