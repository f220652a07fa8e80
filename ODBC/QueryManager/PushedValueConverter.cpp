/*
 * Turns a data-at-execution value that arrives in pieces into SQL chunks and hands them to a
 * ConversionTarget. ChooseKind picks the conversion from the type pair, and PutData then runs a
 * small state machine that sends each piece to the copying, string, hexadecimal or whole-value
 * path. Those paths write into the one shared m_target, count the result against the column limit
 * in AddConverted, and then call Push. The next chunk overwrites m_target, so a target has to use
 * or copy a chunk within Process. Complete must follow the last piece to flush what was held back,
 * and Restart readies the same object for another value.
 */
#include "ODBC/QueryManager/PushedValueConverter.h"

#include "ODBC/QueryManager/ParamValueConverter.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // SQL_C_DEFAULT takes its meaning from the SQL side: against a character column it counts as
    // text, against a binary or numeric column it does not.
    bool IsTextCType(const SqlCTypeMetadata& in_cType, const SqlTypeMetadata& in_sqlType)
    {
        const talvo_int16 cType = in_cType.GetCType();
        return (SQL_C_CHAR == cType) || (SQL_C_WCHAR == cType) || ((SQL_C_DEFAULT == cType) && in_sqlType.IsAnyCharacterType());
    }

    bool IsBinaryCType(const SqlCTypeMetadata& in_cType, const SqlTypeMetadata& in_sqlType)
    {
        const talvo_int16 cType = in_cType.GetCType();
        return (SQL_C_BINARY == cType) || ((SQL_C_DEFAULT == cType) && in_sqlType.IsBinaryType());
    }
}

// The order of the tests decides the result. Binary C data is tested first, so its bytes go
// unconverted into a character column as well as into a binary one. Text bound to a binary column
// is read as hexadecimal digits instead.
PushedValueConverter::Kind PushedValueConverter::ChooseKind(const SqlCTypeMetadata& in_cType, const SqlTypeMetadata& in_sqlType)
{
    const bool isSqlText = in_sqlType.IsAnyCharacterType();
    const bool isSqlBinary = in_sqlType.IsBinaryType();
    if (IsBinaryCType(in_cType, in_sqlType) && (isSqlText || isSqlBinary))
    {
        return COPIER;
    }
    if (IsTextCType(in_cType, in_sqlType))
    {
        if (isSqlText)
        {
            const EncodingType cEncoding = in_cType.GetEncoding();
            const EncodingType sqlEncoding = in_sqlType.GetEncoding();
            // ASCII text has the same bytes in every ASCII-compatible encoding, so it can be
            // copied. The reverse does not hold: UTF-8 into an ASCII column goes through the
            // stream converter. The range test has to come before the table lookup, because the
            // encoding is used as its index.
            const bool isSameBytes = (cEncoding == sqlEncoding) ||
                                     ((ENC_US_ASCII == cEncoding) && (0 <= sqlEncoding) && (sqlEncoding <= ENC_MAX) &&
                                      Impl::s_isAsciiCompatible[sqlEncoding]);
            return isSameBytes ? COPIER : STRING_CONVERTER;
        }
        if (isSqlBinary)
        {
            return STRING_TO_BINARY;
        }
    }
    // An integer bound to a character column becomes BOUNDED_VALUE, since its text may be too long
    // for the column. An integer or a text bound to an integer column becomes SINGLE_VALUE, which
    // has no length check here.
    return (isSqlText || isSqlBinary) ? BOUNDED_VALUE : SINGLE_VALUE;
}

// The unit of the limit must match what AddConverted counts. A UTF-8 column of length 10 gives 10
// characters, a binary column of length 10 gives 10 bytes, and length 0 gives the largest integer,
// which serves as no limit.
PushedValueConverter::Limit PushedValueConverter::GetLimit(const SqlTypeMetadata& in_sqlType)
{
    const talvo_uint64 length = in_sqlType.GetLength();
    constexpr talvo_uint64 all = std::numeric_limits<talvo_uint64>::max();
    if (0 == length)
    {
        return {all, false};
    }
    if (!in_sqlType.IsAnyCharacterType())
    {
        return {length, false};
    }
    const EncodingType encoding = in_sqlType.GetEncoding();
    if (IsCountedByCharacter(encoding))
    {
        return {length, true};
    }
    // A character of this encoding cannot be told from its bytes alone: the most bytes the
    // column's characters can take.
    const talvo_uint64 width = EncodingInfo::GetMaxBytesInCodePoint(encoding);
    // The division tests for overflow before multiplying, and a product that would wrap becomes no
    // limit. With length 10 and a width of 2 bytes the limit is 20 bytes.
    return {(length > all / width) ? all : length * width, false};
}

bool PushedValueConverter::IsCountedByCharacter(EncodingType in_encoding)
{
    // Keep this list in step with the switch in CountCharacters. A multi-byte encoding accepted
    // here without a case there would be counted at one character per byte, and values that fit
    // would be refused.
    switch (in_encoding)
    {
        case ENC_UTF8:
        case ENC_UTF16_LE:
        case ENC_UTF16_BE:
        case ENC_UTF32_LE:
        case ENC_UTF32_BE:
            return true;
        default:
            return 1 == EncodingInfo::GetMaxBytesInCodePoint(in_encoding);
    }
}

talvo_uint64 PushedValueConverter::CountCharacters(const unsigned char* in_bytes, talvo_uint64 in_length,
                                                   talvo_uint64 in_offset, EncodingType in_encoding)
{
    // Each character is counted at one byte of its own, so a value may be counted piece by
    // piece wherever the pieces cut it: in_offset is where in_bytes starts within the value.
    talvo_uint64 count = 0;
    switch (in_encoding)
    {
        case ENC_UTF8:
            for (talvo_uint64 i = 0; i < in_length; ++i)
            {
                // Continuation bytes have the form 10xxxxxx and add nothing. The two bytes C3 A9
                // count once: C3 masks to C0 and is counted, A9 masks to 80 and is not, even if a
                // piece ends between them.
                count += (0x80 != (in_bytes[i] & 0xC0)) ? 1 : 0;
            }
            return count;
        case ENC_UTF16_LE:
        case ENC_UTF16_BE:
        {
            // At the high byte of each code unit; a low surrogate ends a character begun before.
            const talvo_uint64 high = (ENC_UTF16_LE == in_encoding) ? 1 : 0;
            // The start index finds the first high byte in this piece. For little endian at offset
            // 3 it is (3 + 1) % 2 = 0, because byte 3 of the value is the high byte of its second
            // code unit.
            for (talvo_uint64 i = (in_offset + high) % 2; i < in_length; i += 2)
            {
                // Low surrogates have high bytes DC to DF, which all mask to DC. The pair D83D
                // DE00 is therefore counted once, at its D8 byte.
                count += (0xDC != (in_bytes[i] & 0xFC)) ? 1 : 0;
            }
            return count;
        }
        // Rounding up to whole units counts a unit where its first byte lies. Six bytes at offset
        // 0 give 9/4 - 3/4 = 2, and the two bytes that follow at offset 6 give 11/4 - 9/4 = 0.
        case ENC_UTF32_LE:
        case ENC_UTF32_BE:
            // The code units that begin in this piece.
            return (in_offset + in_length + 3) / 4 - (in_offset + 3) / 4;
        default:
            return in_length;
    }
}

// The target, the C data and both converters are held by reference or pointer and not owned, so
// they must outlive this object. The limit is read from the target's metadata once, here, and is
// not refreshed by Restart.
PushedValueConverter::PushedValueConverter(Kind in_kind, const PushedParamCoord& in_coord, bool in_skip,
                                           IWarningListener* in_warningListener, SqlData& in_target, SqlCData& in_cData,
                                           ParamValueConverter& in_valueConverter, IWStreamConverter* in_streamConverter,
                                           talvo_uint32 in_chunkSize) :
    m_kind(in_kind),
    m_state(in_kind),
    m_coord(in_coord),
    m_skip(in_skip),
    m_warningListener(in_warningListener),
    m_target(in_target),
    m_cData(in_cData),
    m_valueConverter(in_valueConverter),
    m_streamConverter(in_streamConverter),
    m_chunkSize(in_chunkSize),
    m_limit(GetLimit(*in_target.GetMetadata())),
    m_convertedBytes(0),
    m_convertedCount(0),
    m_hasPushed(false),
    m_measuringEncoding(in_cData.GetMetadata()->GetEncoding()),
    m_pairSize(2),
    m_carry(),
    m_carryLength(0)
{
    // A chunk size of 0 would make the loops in CopyPiece and ConvertHexPiece run without
    // consuming input.
    TALVO_ASSERT(0 != m_chunkSize);
    const SqlCTypeMetadata& cType = *in_cData.GetMetadata();
    const SqlTypeMetadata& sqlType = *in_target.GetMetadata();
    if (COPIER == m_kind)
    {
        // This matters for SQL_NTS input. Binary data is measured in one-byte units, while copied
        // text is measured in the column's encoding, whose bytes it already matches.
        m_measuringEncoding = IsBinaryCType(cType, sqlType) ? ENC_US_ASCII : sqlType.GetEncoding();
    }
    else if (STRING_TO_BINARY == m_kind)
    {
        // Two digits of one code unit each: 2 bytes for a single-byte encoding, 4 for UTF-16 and 8
        // for UTF-32. The largest of these is exactly the size of m_carry.
        m_pairSize = static_cast<talvo_uint8>(2 * EncodingInfo::GetNumBytesInCodeUnit(cType.GetEncoding()));
    }
    else if (STRING_CONVERTER == m_kind)
    {
        TALVO_ASSERT(nullptr != m_streamConverter);
        // Clears a partial character that earlier use of the converter may have left, which would
        // otherwise be joined to the start of this value.
        m_streamConverter->ReInitialize();
    }
}

// The row put into the error is the data-store parameter set, not the application's row.
// Execution::MapRowToApplication translates it before the error leaves the executor.
void PushedValueConverter::ThrowError(talvo_int32 in_diagState, talvo_int32 in_component, const char* in_key) const
{
    TALVO_THROW(ErrorException(static_cast<DiagState>(in_diagState), in_component, in_key,
                               static_cast<talvo_int64>(m_coord.ParameterSet), m_coord.ParameterNumber));
}

// Everything counted or held back for the old value has to be cleared. In particular
// m_convertedBytes is the offset given to CountCharacters, so a leftover odd value would shift the
// UTF-16 count.
void PushedValueConverter::Restart(const PushedParamCoord& in_coord, bool in_skip)
{
    m_coord = in_coord;
    m_skip = in_skip;
    m_state = m_kind;
    m_convertedBytes = 0;
    m_convertedCount = 0;
    m_hasPushed = false;
    m_carryLength = 0;
    if (STRING_CONVERTER == m_kind)
    {
        m_streamConverter->ReInitialize();
    }
}

// Runs before Push, so the chunk that crosses the limit is not handed over, though earlier chunks
// of the value already were. m_convertedBytes must still hold the offset of this chunk while it is
// counted, which is why it grows last.
void PushedValueConverter::AddConverted(const unsigned char* in_bytes, talvo_uint64 in_count)
{
    const talvo_uint64 counted =
        m_limit.IsInCharacters
            ? CountCharacters(in_bytes, in_count, m_convertedBytes, m_target.GetMetadata()->GetEncoding())
            : in_count;
    // The first test keeps the subtraction in the second from wrapping. With a limit of 10 and 8
    // already counted, a chunk of 3 fails because 8 > 10 - 3.
    if ((counted > m_limit.Size) || (m_convertedCount > m_limit.Size - counted))
    {
        ThrowError(DIAG_STR_RIGHT_TRUNC_ERR, SUPPORT_ERROR, "StrRightTruncErr");
    }
    m_convertedCount += counted;
    m_convertedBytes += in_count;
}

// A skipped value is converted and checked like any other, and just the hand-over is left out. Its
// input errors are therefore still reported.
void PushedValueConverter::Push(ConversionTarget& io_target)
{
    m_hasPushed = true;
    if (!m_skip)
    {
        io_target.Process(&m_target);
    }
}

void PushedValueConverter::PutData(const void* in_data, talvo_int64 in_length, ConversionTarget& io_target)
{
    const bool isDefault = (SQL_DEFAULT_PARAM == in_length);
    // States are the kind plus a step: 0 is fresh, 1 has data, 2 ended by NULL or DEFAULT.
    // Streaming kinds are three apart, so COPIER uses 0 to 2 and STRING_TO_BINARY 3 to 5. The
    // whole-value kinds use two states each, 9 to 10 and 11 to 12.
    switch (m_state)
    {
        case COPIER:
        case STRING_TO_BINARY:
        case STRING_CONVERTER:
        {
            if (isDefault)
            {
                if (!m_skip)
                {
                    io_target.Process(nullptr);
                }
                m_state = m_kind + 2;
                return;
            }
            if (!PrepareStreamInput(in_data, in_length, io_target))
            {
                m_state = m_kind + 2;
                return;
            }
            break;
        }
        case COPIER + 1:
        case STRING_TO_BINARY + 1:
        case STRING_CONVERTER + 1:
            // NULL and DEFAULT can only be the first piece. After data, a null pointer is refused
            // even with length 0, although the same call on a fresh value would mean NULL.
            if (isDefault || (nullptr == in_data) || (SQL_NULL_DATA == in_length))
            {
                ThrowError(DIAG_NULL_CONCAT, ODBC_ERROR, "SendConcatDataForDefaultOrNullParam");
            }
            break;
        case COPIER + 2:
        case STRING_TO_BINARY + 2:
        case STRING_CONVERTER + 2:
            ThrowError(DIAG_NULL_CONCAT, ODBC_ERROR, "SendConcatDataForDefaultOrNullParam");
        case SINGLE_VALUE:
        case BOUNDED_VALUE:
            if (isDefault)
            {
                if (!m_skip)
                {
                    io_target.Process(nullptr);
                }
            }
            else
            {
                ConvertWhole(in_data, in_length, io_target);
            }
            // Set after the conversion, so a piece that throws leaves the value fresh and
            // HasReceivedData still false.
            m_state = m_kind + 1;
            return;
        case SINGLE_VALUE + 1:
        case BOUNDED_VALUE + 1:
            ThrowError(DIAG_NON_CHAR_NON_BINARY_SENT_IN_PIECES, ODBC_ERROR, "SendNonCharBinaryConcatData");
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(m_state));
    }

    // A streaming kind with data.
    talvo_int64 length = in_length;
    if (SQL_NTS == length)
    {
        length = static_cast<talvo_int64>(EncodingInfo::GetNullTerminatedStringLength(in_data, m_measuringEncoding));
    }
    else if (length < 0)
    {
        ThrowError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, "InvalidStrOrBuffLen");
    }
    // The target is reused between values, and an earlier NULL may have left its null flag set.
    m_target.SetNull(false);
    const unsigned char* data = static_cast<const unsigned char*>(in_data);
    switch (m_kind)
    {
        case COPIER:
            CopyPiece(data, length, io_target);
            break;
        case STRING_TO_BINARY:
            ConvertHexPiece(data, length, io_target);
            break;
        default:
            ConvertStringPiece(data, length, io_target);
            break;
    }
    m_state = m_kind + 1;
}

// NULL is pushed at once as a null SqlData, which differs from the null pointer that stands for
// DEFAULT. A null pointer with length 0 is NULL, while a valid pointer with length 0 is an empty
// value that Complete sends.
bool PushedValueConverter::PrepareStreamInput(const void* in_data, talvo_int64 in_length, ConversionTarget& io_target)
{
    if ((SQL_NULL_DATA == in_length) || ((nullptr == in_data) && (0 == in_length)))
    {
        m_target.SetNull(true);
        Push(io_target);
        return false;
    }
    if (nullptr == in_data)
    {
        ParamValueConverter::ThrowInvalidUseOfNullPointerException(static_cast<talvo_int64>(m_coord.ParameterSet),
                                                                   m_coord.ParameterNumber);
    }
    return true;
}

// With a chunk size of 4096, a piece of 10000 bytes goes out as 4096, 4096 and 1808 bytes. A piece
// of length 0 pushes nothing.
void PushedValueConverter::CopyPiece(const unsigned char* in_data, talvo_int64 in_length, ConversionTarget& io_target)
{
    talvo_uint64 remaining = static_cast<talvo_uint64>(in_length);
    while (0 != remaining)
    {
        const talvo_uint32 piece = static_cast<talvo_uint32>(std::min<talvo_uint64>(remaining, m_chunkSize));
        AddConverted(in_data, piece);
        m_target.SetLength(piece);
        std::memcpy(m_target.GetBuffer(), in_data, piece);
        Push(io_target);
        in_data += piece;
        remaining -= piece;
    }
}

void PushedValueConverter::ConvertStringPiece(const unsigned char* in_data, talvo_int64 in_length, ConversionTarget& io_target)
{
    const EncodingType source = m_cData.GetMetadata()->GetEncoding();
    const EncodingType target = m_target.GetMetadata()->GetEncoding();
    // Room for at least one whole character, so every Convert makes progress.
    const talvo_uint64 needed = EncodingInfo::GetMaxBytesAfterConversion(in_length + 1, source, target);
    const talvo_uint32 chunk = static_cast<talvo_uint32>(
        std::max<talvo_uint64>(std::min<talvo_uint64>(needed, m_chunkSize), 2u * EncodingInfo::GetMaxBytesInCodePoint(target)));

    // Not the last piece: a character cut by the end of this piece stays in the stream
    // converter and is completed by the next piece.
    m_streamConverter->SetSource(in_data, in_length);
    for (;;)
    {
        m_target.SetLength(chunk);
        m_streamConverter->SetTarget(static_cast<unsigned char*>(m_target.GetBuffer()), chunk);
        // A result of -1 means the source is used up, and the bytes written must then be asked for
        // separately. Another result is the size of a filled chunk, with more source still to
        // convert.
        talvo_int64 produced = m_streamConverter->Convert(false);
        const bool isUsedUp = (-1 == produced);
        if (isUsedUp)
        {
            produced = m_streamConverter->GetTargetBytesWritten();
        }
        // Nothing is produced when the piece holds just the beginning of a character, and pushing
        // then would send a needless empty chunk.
        if (0 != produced)
        {
            AddConverted(static_cast<const unsigned char*>(m_target.GetBuffer()), static_cast<talvo_uint64>(produced));
            m_target.SetLength(static_cast<talvo_uint32>(produced));
            Push(io_target);
        }
        if (isUsedUp)
        {
            return;
        }
    }
}

// Points the shared C data at this text for one conversion, so the text must stay valid until the
// call returns. The limit counts the resulting bytes, not the digits: the text 0AFF adds 2.
void PushedValueConverter::ConvertHexText(const unsigned char* in_text, talvo_uint32 in_length, ConversionTarget& io_target)
{
    SQLLEN length = static_cast<SQLLEN>(in_length);
    m_cData.SetDataPointer(const_cast<unsigned char*>(in_text));
    m_cData.SetOffset(0);
    // No declared length: the target is sized to this piece, the running count checks the column.
    m_target.SetLength(0);
    bool isDefault = false;
    m_valueConverter.ConvertInputParamValue(&length, &length, m_cData, static_cast<talvo_int64>(m_coord.ParameterSet),
                                            m_coord.ParameterNumber, m_target, isDefault);
    AddConverted(static_cast<const unsigned char*>(m_target.GetBuffer()), m_target.GetLength());
    Push(io_target);
}

// With one-byte characters, the pieces 0AF and F1 convert 0A and keep F. The second piece
// completes FF and keeps 1, which waits for the next piece or for Complete.
void PushedValueConverter::ConvertHexPiece(const unsigned char* in_data, talvo_int64 in_length, ConversionTarget& io_target)
{
    talvo_uint64 remaining = static_cast<talvo_uint64>(in_length);
    // Complete a pair cut by the end of the previous piece first.
    if (0 != m_carryLength)
    {
        const talvo_uint8 missing = static_cast<talvo_uint8>(m_pairSize - m_carryLength);
        const talvo_uint8 taken = static_cast<talvo_uint8>(std::min<talvo_uint64>(missing, remaining));
        std::memcpy(m_carry + m_carryLength, in_data, taken);
        m_carryLength = static_cast<talvo_uint8>(m_carryLength + taken);
        in_data += taken;
        remaining -= taken;
        // A short piece may not finish the pair. With a pair size of 4, one byte held and one more
        // received still leave two missing.
        if (m_carryLength < m_pairSize)
        {
            return;
        }
        ConvertHexText(m_carry, m_pairSize, io_target);
        m_carryLength = 0;
    }

    // Whole pairs only; at most one chunk of bytes per conversion.
    const talvo_uint64 piecePairs = m_chunkSize;
    // The chunk size bounds the output, not the input: 4096 pairs of UTF-16 digits are 16384 bytes
    // of text and give 4096 bytes.
    while (remaining >= m_pairSize)
    {
        const talvo_uint64 pairs = std::min<talvo_uint64>(remaining / m_pairSize, piecePairs);
        const talvo_uint32 piece = static_cast<talvo_uint32>(pairs * m_pairSize);
        ConvertHexText(in_data, piece, io_target);
        in_data += piece;
        remaining -= piece;
    }
    // Fewer than m_pairSize bytes are left, so they fit into m_carry. The carry is empty by now,
    // so they go to its start.
    std::memcpy(m_carry, in_data, static_cast<size_t>(remaining));
    m_carryLength = static_cast<talvo_uint8>(remaining);
}

void PushedValueConverter::ConvertWhole(const void* in_data, talvo_int64 in_length, ConversionTarget& io_target)
{
    m_cData.SetDataPointer(const_cast<void*>(in_data));
    m_cData.SetOffset(0);
    if (BOUNDED_VALUE == m_kind)
    {
        // Sized to the value by the converter; the column's limit is checked below.
        m_target.SetLength(0);
    }
    SQLLEN length = static_cast<SQLLEN>(in_length);
    bool isDefault = false;
    const bool isConverted = m_valueConverter.ConvertInputParamValue(
        &length, &length, m_cData, static_cast<talvo_int64>(m_coord.ParameterSet), m_coord.ParameterNumber, m_target, isDefault);
    if (!isConverted || isDefault)
    {
        // A data-at-execution length is no length for a piece.
        ThrowError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, "InvalidStrOrBuffLen");
    }
    // A NULL has no bytes to count, but it is still pushed below.
    if ((BOUNDED_VALUE == m_kind) && !m_target.IsNull())
    {
        AddConverted(static_cast<const unsigned char*>(m_target.GetBuffer()), m_target.GetLength());
    }
    Push(io_target);
}

void PushedValueConverter::Complete(ConversionTarget& io_target)
{
    // False for a fresh value, for NULL or DEFAULT, and for whole values, which were pushed in
    // full by PutData. The second test relies on the streaming kinds having the lowest numbers in
    // Kind.
    const bool hasData = (m_kind + 1 == m_state) && (m_kind <= STRING_CONVERTER);
    if (!hasData)
    {
        return;
    }
    if ((STRING_CONVERTER == m_kind) && m_streamConverter->HasUnflushedData())
    {
        m_streamConverter->SetSource(nullptr, 0);
        do
        {
            // Keeps at least 16 bytes of room for the flushed tail, even when the chunk size is
            // smaller.
            const talvo_uint32 chunk = std::max<talvo_uint32>(m_chunkSize, 16);
            m_target.SetLength(chunk);
            m_streamConverter->SetTarget(static_cast<unsigned char*>(m_target.GetBuffer()), chunk);
            // Passing true tells the converter that no more input follows, where
            // ConvertStringPiece passes false so that a cut character is kept.
            const talvo_int32 produced = m_streamConverter->Convert(true);
            if (0 < produced)
            {
                AddConverted(static_cast<const unsigned char*>(m_target.GetBuffer()),
                             static_cast<talvo_uint64>(produced));
                m_target.SetLength(static_cast<talvo_uint32>(produced));
                Push(io_target);
            }
        } while (m_streamConverter->HasTargetDataLeft());
    }
    else if ((STRING_TO_BINARY == m_kind) && (0 != m_carryLength))
    {
        // Text that ends inside a pair of hexadecimal digits.
        ConversionUtilities::CheckConversionResultUnsafe(m_warningListener, &ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST(),
                                                         static_cast<talvo_int16>(m_coord.ParameterNumber),
                                                         static_cast<talvo_int64>(m_coord.ParameterSet));
    }
    if (!m_hasPushed)
    {
        // An empty value still reaches the data store, as an empty chunk.
        m_target.SetLength(0);
        Push(io_target);
    }
}
