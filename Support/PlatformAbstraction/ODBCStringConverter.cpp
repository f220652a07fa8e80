/*
 * Turns driver manager text into talvo_wstring and back, and works out how much room converted
 * text needs. A conversion first reduces the caller's length, which may be SQL_NTS, a byte count
 * or a code-unit count, to bytes, and only then uses the string class or m_converter. The encoding
 * and its unit size are fixed at construction and drive the SQLWCHAR arithmetic. The operations
 * hold m_criticalSection for their whole run, while the static length helper touches no member and
 * takes no lock.
 */
#include "Support/PlatformAbstraction/ODBCStringConverter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <sql.h>

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    const talvo_int64 MAX_INT32 = std::numeric_limits<talvo_int32>::max();
    const talvo_int64 MAX_INT64 = std::numeric_limits<talvo_int64>::max();

    [[noreturn]] void ThrowInvalidLength()
    {
        TALVO_THROW(ErrorException(
            DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, talvo_wstring(L"InvalidStrOrBuffLen")));
    }

    [[noreturn]] void ThrowSupportError(const wchar_t* in_key)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, talvo_wstring(in_key)));
    }

    // Bytes before the first all-zero unit among in_length bytes of whole units.
    talvo_size_t StopAtNulUnit(const unsigned char* in_text, talvo_size_t in_length, talvo_size_t in_unitSize)
    {
        // Stepping by whole units keeps zero bytes of two neighbouring units from passing as a
        // terminator: with 2-byte units, 41 00 00 42 holds no zero unit and gives 4. An incomplete
        // unit at the end is not examined.
        for (talvo_size_t offset = 0; offset + in_unitSize <= in_length; offset += in_unitSize)
        {
            bool isZero = true;
            for (talvo_size_t b = 0; b < in_unitSize && isZero; ++b)
            {
                isZero = (0 == in_text[offset + b]);
            }
            if (isZero)
            {
                return offset;
            }
        }
        return in_length;
    }
}

    ODBCStringConverter::ODBCStringConverter() :
        ODBCStringConverter(talvo_wstring::s_driverManagerEncoding)
    {
    }

    ODBCStringConverter::ODBCStringConverter(EncodingType in_sqlwcharEncoding) :
        m_encoding(in_sqlwcharEncoding),
        m_codeUnitSize(EncodingInfo::GetNumBytesInCodeUnit(in_sqlwcharEncoding))
    {
    }

    talvo_size_t ODBCStringConverter::GetNullTerminatedSQLWCHARLength(
        const void* in_text,
        EncodingType /* in_encoding: every SQLWCHAR encoding ends with an all-zero unit */,
        talvo_size_t in_codeUnitSize)
    {
        if (nullptr == in_text)
        {
            return 0;
        }
        const unsigned char* text = static_cast<const unsigned char*>(in_text);
        if (1 >= in_codeUnitSize)
        {
            return std::strlen(reinterpret_cast<const char*>(text));
        }
        // The scan has no real upper bound here, so the text must contain an all-zero unit.
        return StopAtNulUnit(text, std::numeric_limits<talvo_size_t>::max(), in_codeUnitSize);
    }

    // Gives an upper bound without converting anything. For UTF-16 in bytes the factor is 2 units
    // of 2 bytes, so three narrow bytes with a terminator need at most (3 + 1) * 4 = 16; counted
    // in code units the answer is 8.
    talvo_int64 ODBCStringConverter::GetSQLCHARToSQLWCHARMaxBufferLength(
        const void* in_text,
        talvo_int64 in_length,
        bool in_inBytes,
        bool in_addTerminator)
    {
        CriticalSectionLock lock(m_criticalSection);

        if (nullptr == in_text)
        {
            ThrowSupportError(L"InvalidNullParam");
        }
        // SQL_NTS is itself negative, so it has to be recognised before the check for negative
        // lengths.
        if (SQL_NTS == in_length)
        {
            in_length = static_cast<talvo_int64>(std::strlen(static_cast<const char*>(in_text)));
        }
        else if (0 > in_length)
        {
            ThrowInvalidLength();
        }

        // Every narrow byte may become a code point of the most code units; the terminator is
        // counted as one more such character so that byte sizes stay whole multiples of 4.
        // A length no buffer can have saturates (callers cap the answer) rather than wrapping.
        const talvo_int64 factor = static_cast<talvo_int64>(EncodingInfo::GetMaxCodeUnitsInCodePoint(m_encoding)) *
            (in_inBytes ? static_cast<talvo_int64>(m_codeUnitSize) : 1);
        const talvo_int64 terminator = in_addTerminator ? 1 : 0;
        // Dividing first avoids an overflow in the test itself. With factor 4 and a terminator,
        // the largest length let through is 2305843009213693950, whose result 9223372036854775804
        // still fits.
        if (MAX_INT64 / factor - terminator < in_length)
        {
            return MAX_INT64;
        }
        return (in_length + terminator) * factor;
    }

    void ODBCStringConverter::ConvertSQLCHARCharsToWString(
        const unsigned char* in_text,
        EncodingType in_encoding,
        talvo_int32 in_length,
        bool in_keepEmbeddedNuls,
        talvo_wstring& out_string)
    {
        CriticalSectionLock lock(m_criticalSection);

        if (nullptr == in_text)
        {
            // A null pointer gives a default-constructed string and zero-length text gives
            // Empty(); keep the two apart, since SQL distinguishes NULL from an empty string.
            out_string = talvo_wstring();
            return;
        }

        talvo_size_t bytes = 0;
        if (SQL_NTS == in_length)
        {
            bytes = EncodingInfo::GetNullTerminatedStringLength(in_text, in_encoding);
        }
        else if (0 > in_length)
        {
            ThrowInvalidLength();
        }
        else
        {
            bytes = static_cast<talvo_size_t>(in_length);
            if (!in_keepEmbeddedNuls)
            {
                // A counted length is then only an upper limit: the five one-byte units a, b, 0,
                // c, d give 2 bytes.
                bytes = StopAtNulUnit(in_text, bytes, EncodingInfo::GetNumBytesInCodeUnit(in_encoding));
            }
        }

        if (0 == bytes)
        {
            out_string = talvo_wstring::Empty();
            return;
        }
        // Only a measured SQL_NTS length can exceed this, because a counted one arrived as
        // talvo_int32.
        if (static_cast<talvo_size_t>(MAX_INT32) < bytes)
        {
            ThrowInvalidLength();
        }
        out_string = talvo_wstring(in_text, static_cast<talvo_int32>(bytes), in_encoding);
    }

    void ODBCStringConverter::ConvertSQLWCHARCharsToWString(
        const unsigned char* in_buffer,
        talvo_int32 in_length,
        bool in_lengthInBytes,
        talvo_wstring& out_string,
        bool in_keepEmbeddedNuls)
    {
        CriticalSectionLock lock(m_criticalSection);

        if (nullptr == in_buffer)
        {
            out_string = talvo_wstring();
            return;
        }

        talvo_int64 bytes = 0;
        if (SQL_NTS == in_length)
        {
            bytes = static_cast<talvo_int64>(GetNullTerminatedSQLWCHARLength(in_buffer, m_encoding, m_codeUnitSize));
        }
        else if (0 > in_length)
        {
            ThrowInvalidLength();
        }
        else
        {
            if (in_lengthInBytes)
            {
                if (0 != static_cast<talvo_size_t>(in_length) % m_codeUnitSize)
                {
                    ThrowSupportError(L"StrByteAlignErr");
                }
                bytes = in_length;
            }
            else
            {
                // Widened before multiplying: 1073741824 units of 2 bytes make 2147483648, one
                // more than talvo_int32 holds.
                bytes = static_cast<talvo_int64>(in_length) * static_cast<talvo_int64>(m_codeUnitSize);
            }
            if (!in_keepEmbeddedNuls)
            {
                bytes = static_cast<talvo_int64>(
                    StopAtNulUnit(in_buffer, static_cast<talvo_size_t>(bytes), m_codeUnitSize));
            }
        }

        if (0 == bytes)
        {
            out_string = talvo_wstring::Empty();
            return;
        }
        if (MAX_INT32 < bytes)
        {
            ThrowInvalidLength();
        }
        out_string = talvo_wstring(in_buffer, static_cast<talvo_int32>(bytes), m_encoding);
    }

    // Writes what fits and ends it with a zero unit. The result leaves that unit out and is in
    // bytes or code units as in_lengthInBytes says. A 10-byte UTF-16 buffer has 8 bytes for text,
    // so at most four units go before the terminator.
    talvo_int32 ODBCStringConverter::ConvertWStringToSQLWCHARString(
        const talvo_wstring& in_string,
        unsigned char* io_buffer,
        talvo_int32 in_bufferLength,
        bool in_lengthInBytes,
        bool& out_truncated)
    {
        CriticalSectionLock lock(m_criticalSection);

        TALVO_ASSERT(nullptr != io_buffer);

        talvo_int64 room = 0;
        if (SQL_NTS == in_bufferLength)
        {
            room = static_cast<talvo_int64>(GetNullTerminatedSQLWCHARLength(io_buffer, m_encoding, m_codeUnitSize));
        }
        else if (0 > in_bufferLength)
        {
            ThrowSupportError(L"ICUBadInputLength");
        }
        else
        {
            room = in_lengthInBytes ? in_bufferLength
                                    : static_cast<talvo_int64>(in_bufferLength) * static_cast<talvo_int64>(m_codeUnitSize);
        }

        const talvo_int64 unit = static_cast<talvo_int64>(m_codeUnitSize);
        // Without space for the terminator the buffer is left untouched, and even a null string is
        // reported as truncated.
        if (room < unit)
        {
            out_truncated = true;
            return 0;
        }

        talvo_int32 written = 0;
        out_truncated = false;
        // A null string skips the conversion and comes out as a lone terminator, with length 0 and
        // not truncated.
        if (!in_string.IsNull())
        {
            talvo_int64 dataRoom = room - unit;
            if (MAX_INT32 < dataRoom)
            {
                dataRoom = MAX_INT32;
            }
            written = m_converter.ConvertFromWString(
                in_string, io_buffer, static_cast<talvo_int32>(dataRoom), m_encoding, out_truncated);
        }
        std::memset(io_buffer + written, 0, m_codeUnitSize);
        return in_lengthInBytes ? written : static_cast<talvo_int32>(written / unit);
    }

    talvo_int64 ODBCStringConverter::GetLengthAsSQLWCHARString(
        const talvo_wstring& in_string,
        bool in_lengthInBytes)
    {
        CriticalSectionLock lock(m_criticalSection);

        const talvo_size_t bytes = m_converter.GetLengthAsEncoding(in_string, m_encoding);
        if (in_lengthInBytes)
        {
            return static_cast<talvo_int64>(bytes);
        }
        // Dividing would silently drop a partial unit, so an uneven byte count is an error here;
        // the byte answer above is returned as it is.
        if (0 != bytes % m_codeUnitSize)
        {
            ThrowSupportError(L"StrByteAlignErr");
        }
        return static_cast<talvo_int64>(bytes / m_codeUnitSize);
    }
}
}
