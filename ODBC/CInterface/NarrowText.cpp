/*
 * Carries narrow application text into wide buffers for the handle operations and brings their
 * wide results back. Input is converted once, in the NarrowInput constructor. For output,
 * NarrowOutput first sizes a wide buffer, the caller runs the wide operation on it, and
 * ConvertBack then fills the application's buffer. ConvertOutputBack adds the truncation warning
 * and the return code for a whole call.
 */
#include "ODBC/CInterface/NarrowText.h"

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <sql.h>

#include <algorithm>
#include <cstdint>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const talvo_int64 MAX_LENGTH_16 = INT16_MAX;
    const talvo_int64 MAX_LENGTH_32 = INT32_MAX;

    // A multiple of 4 holds whole units whether a unit takes 2 or 4 bytes: 10 becomes 8.
    talvo_int64 RoundDownTo4(talvo_int64 in_value)
    {
        return in_value - (in_value % 4);
    }
}

int Talvo::ODBC::GetUnitSize()
{
    return CInterfaceUtilities::GetCodeUnitSize(talvo_wstring::s_driverManagerEncoding);
}

NarrowInput::NarrowInput(const SQLCHAR* in_text, talvo_int64 in_length, NarrowLengthUnit in_unit) :
    m_text(nullptr),
    m_length(in_length)
{
    // Null is passed on with its length unchanged, so the wide operation sees the same arguments
    // the application gave.
    if (nullptr == in_text)
    {
        return;
    }
    const bool inBytes = (LENGTH_IN_BYTES == in_unit);
    talvo_int64 size =
        Platform::GetODBCStringConverter()->GetSQLCHARToSQLWCHARMaxBufferLength(in_text, in_length, inBytes, true);
    // The converter calls below take an int, so the bound must fit into one.
    size = std::min(size, MAX_LENGTH_32);
    // Characters are converted once, into a buffer of the units the text takes and a terminator
    // of the widest unit: the bound above allows the most units a code point may take for each
    // narrow byte, and at 4 bytes a unit that was 8 bytes a byte of a statement's text for a
    // UTF-16 driver manager, all cleared.
    talvo_wstring text;
    talvo_int64 bytes = 0;
    if (inBytes)
    {
        bytes = RoundDownTo4(size);
        size = bytes;
    }
    else
    {
        text = talvo_wstring(reinterpret_cast<const char*>(in_text), talvo_number_cast<int>(in_length));
        IODBCStringConverter& converter = *Platform::GetODBCStringConverter();
        // The size counts units with one for the NUL, while the allocation counts bytes with 4 for
        // it. For "abc" and 2-byte units that is a size of 4 and 6 + 4 = 10 bytes.
        size = std::min(size, converter.GetLengthAsSQLWCHARString(text, false) + 1);
        bytes = converter.GetLengthAsSQLWCHARString(text, true) + 4;
    }
    m_buffer = AutoArrayPtr<unsigned char>(static_cast<talvo_size_t>(bytes));
    m_text = reinterpret_cast<SQLWCHAR*>(m_buffer.Get());
    bool overflow = false;
    const int length = inBytes ? CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
                                     in_text, talvo_number_cast<int>(in_length), m_text, talvo_number_cast<int>(size),
                                     inBytes, overflow)
                               : Platform::GetODBCStringConverter()->ConvertWStringToSQLWCHARString(
                                     text, m_buffer.Get(), talvo_number_cast<int>(size), false, overflow);
    // A cut input text must not reach the wide operation, where it could pass for a different name
    // or statement.
    if (overflow)
    {
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, talvo_wstring("InputStringToUnicodeConvErr"));
    }
    m_length = length;
}

NarrowOutput::NarrowOutput(SQLPOINTER in_buffer, talvo_int64 in_bufferLength, NarrowLengthUnit in_unit,
                           WideSizeRule in_rule) :
    m_buffer(in_buffer),
    m_bufferLength(in_bufferLength),
    m_unit(in_unit),
    m_wideLength(in_bufferLength),
    m_isTruncated(false)
{
    // No wide buffer is made, and GetWideLength keeps giving the application's length.
    if (nullptr == in_buffer)
    {
        return;
    }
    const bool inBytes = (LENGTH_IN_BYTES == in_unit);
    talvo_int64 size =
        Platform::GetODBCStringConverter()->GetSQLCHARToSQLWCHARMaxBufferLength(in_buffer, in_bufferLength, inBytes, false);
    // The cap matches the length type of the wide operation, so callers can cast GetWideLength to
    // it. A bound of 40000 becomes 32767 under the 16-bit rule.
    switch (in_rule)
    {
        case WIDE_SIZE_CAPPED_16:
            size = std::min(size, MAX_LENGTH_16);
            break;
        case WIDE_SIZE_CAPPED_32:
            size = std::min(size, MAX_LENGTH_32);
            break;
    }
    if (inBytes)
    {
        // Rounding has to follow the cap, because 32767 is not a multiple of 4; a capped byte size
        // ends as 32764.
        size = RoundDownTo4(size);
    }
    // A size in characters is allocated at 4 bytes each, the widest unit. The 4 bytes on top are
    // not part of the size given to the wide operation: 100 units take 404 bytes, 100 bytes take
    // 104.
    m_wide = AutoArrayPtr<unsigned char>(static_cast<talvo_size_t>(inBytes ? size : size * 4) + 4);
    m_wideLength = size;
}

bool NarrowOutput::Convert(EncodingType in_encoding, talvo_int64& out_narrowLength)
{
    // Without a buffer to fill, ConvertBack reports no truncation and leaves the caller's length
    // alone.
    if ((nullptr == m_buffer) || (m_bufferLength <= 0))
    {
        return false;
    }
    // The narrow copy takes a 16-bit room; a larger buffer is used up to 32767 bytes, never past
    // its end (the wide text was capped there already).
    const SQLSMALLINT room = static_cast<SQLSMALLINT>(std::min(m_bufferLength, MAX_LENGTH_16));
    SQLSMALLINT narrowLength = 0;
    m_isTruncated = false;
    // SQL_NTS makes the conversion stop at the NUL in the wide buffer, so the wide operation must
    // have left a terminated text there.
    CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(reinterpret_cast<const SQLWCHAR*>(m_wide.Get()), SQL_NTS,
                                                              static_cast<unsigned char*>(m_buffer), room, &narrowLength,
                                                              LENGTH_IN_BYTES == m_unit, in_encoding, m_isTruncated);
    out_narrowLength = narrowLength;
    return true;
}

void Talvo::ODBC::PostTruncationWarning(DiagManager& io_diagnostics)
{
    io_diagnostics.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, talvo_wstring("StrRightTruncWarn"),
                               NO_ROW_NUMBER, NO_COLUMN_NUMBER);
}

template <class LengthType>
SQLRETURN Talvo::ODBC::ConvertOutputBack(NarrowOutput& io_output, SQLRETURN in_result, EncodingType in_encoding,
                                         LengthType* io_length, DiagManager& io_diagnostics)
{
    // The conversion runs whatever in_result is.
    if (io_output.ConvertBack(in_encoding, io_length))
    {
        // The wide operation may have cut its own buffer and said so already.
        if (!io_diagnostics.HasRecordWithODBC3xState(SQLState(DIAG_STR_RIGHT_TRUNC_WARNING)))
        {
            PostTruncationWarning(io_diagnostics);
        }
        // Only plain success changes; an error or SQL_NO_DATA keeps its code even when the text
        // was cut.
        if (SQL_SUCCESS == in_result)
        {
            return SQL_SUCCESS_WITH_INFO;
        }
    }
    return in_result;
}

// The template body is visible only in this source, so each length type in use needs its
// instantiation here; a call with another type would not link.
template SQLRETURN Talvo::ODBC::ConvertOutputBack<SQLSMALLINT>(NarrowOutput&, SQLRETURN, EncodingType, SQLSMALLINT*,
                                                               DiagManager&);
template SQLRETURN Talvo::ODBC::ConvertOutputBack<SQLINTEGER>(NarrowOutput&, SQLRETURN, EncodingType, SQLINTEGER*,
                                                              DiagManager&);
