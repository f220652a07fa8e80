/*
 * Turns a BIT into one character or one byte, and text into an exact numeric. The two text forms
 * of BitCvt differ only in the encoding they hand to BitIntoText, while the binary form copies the
 * source byte itself. Parse serves CharToExactNumCvt::Convert, which has dealt with nulls, set the
 * converted length and narrowed wide text before calling it.
 */
#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"

#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"

namespace Talvo
{
namespace Support
{
namespace
{
    AutoPtr<ConversionResult> BitIntoText(SqlData& in_source, SqlData& io_target, EncodingType in_encoding)
    {
        TALVO_ASSERT(TDW_SQL_BIT == in_source.GetMetadata()->GetTDWType());
        TALVO_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
        if (NumCvtImpl::PropagateNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        // The converted length is in bytes, not characters, so the one digit counts as a whole
        // code unit of the target's encoding.
        const talvo_uint32 width = static_cast<talvo_uint32>(ConversionBufferFill::UnitWidth(in_encoding));
        const char digit = (0 != *static_cast<const unsigned char*>(in_source.GetBuffer())) ? '1' : '0';
        io_target.SetConvertedLength(width);
        io_target.SetLength(width);
        // The length is read back after SetLength, because the target may end up with less than
        // was asked for. A digit cannot be shortened, so a target below one unit gets an error and
        // no write.
        if (io_target.GetLength() < width)
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        ConversionBufferFill::WidenAscii(&digit, 1, static_cast<unsigned char*>(io_target.GetBuffer()), in_encoding);
        return AutoPtr<ConversionResult>();
    }
}

    template <typename T>
    AutoPtr<ConversionResult> CharToExactNumCvt<T>::Parse(const char* in_text, talvo_uint64 in_length, SqlData& io_target)
    {
        SingleRowConversionListener listener;
        TDWExactNumericType value;
        const char* first = nullptr;
        const char* last = nullptr;
        // On failure the listener holds the reason, and the target buffer has not been touched
        // yet.
        if (!StringTypesConversion::DoConvertCharToSqlExactNumeric(in_text, in_length, value, listener, first, last))
        {
            return listener.TakeResult();
        }
        // The parsed value stays in a local until here; fitting it to the metadata's scale and
        // precision is what writes the target.
        return KIVExactNumToKIVExactNumCvt::ConvertNumeric(&value, static_cast<TDWExactNumericType*>(io_target.GetBuffer()), io_target.GetMetadata());
    }

    // Parse is defined in this file, so a further text type needs its own line here or its users
    // will not link.
    template class CharToExactNumCvt<char*>;
    template class CharToExactNumCvt<wchar_t*>;

    AutoPtr<ConversionResult> BitCvt<char*>::Convert(SqlData& in_source, SqlData& io_target)
    {
        return BitIntoText(in_source, io_target, ENC_UTF8);
    }

    AutoPtr<ConversionResult> BitCvt<wchar_t*>::Convert(SqlData& in_source, SqlData& io_target)
    {
        return BitIntoText(in_source, io_target, io_target.GetMetadata()->GetEncoding());
    }

    AutoPtr<ConversionResult> BitCvt<unsigned char*>::Convert(SqlData& in_source, SqlData& io_target)
    {
        TALVO_ASSERT(TDW_SQL_BIT == in_source.GetMetadata()->GetTDWType());
        TALVO_ASSERT(io_target.GetMetadata()->IsBinaryType());
        if (NumCvtImpl::PropagateNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        // Unlike the text forms, a source byte of 5 arrives as 5, not as 1.
        io_target.SetConvertedLength(1);
        io_target.SetLength(1);
        if (io_target.GetLength() < 1)
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        *static_cast<unsigned char*>(io_target.GetBuffer()) = *static_cast<const unsigned char*>(in_source.GetBuffer());
        return AutoPtr<ConversionResult>();
    }
}
}
