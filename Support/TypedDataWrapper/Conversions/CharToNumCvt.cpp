#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"

#include "Support/PlatformAbstraction/WideStringConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"

namespace Talvo
{
namespace Support
{
namespace
{
    const WideStringConverter& Narrower()
    {
        static const WideStringConverter s_converter;
        return s_converter;
    }

    AutoPtr<ConversionResult> BitIntoText(SqlData& in_source, SqlData& io_target, EncodingType in_encoding)
    {
        TALVO_ASSERT(TDW_SQL_BIT == in_source.GetMetadata()->GetTDWType());
        TALVO_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
        if (NumCvtImpl::PropagateNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        const talvo_uint32 width = static_cast<talvo_uint32>(ConversionBufferFill::UnitWidth(in_encoding));
        const char digit = (0 != *static_cast<const unsigned char*>(in_source.GetBuffer())) ? '1' : '0';
        io_target.SetConvertedLength(width);
        io_target.SetLength(width);
        if (io_target.GetLength() < width)
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        ConversionBufferFill::WidenAscii(&digit, 1, static_cast<unsigned char*>(io_target.GetBuffer()), in_encoding);
        return AutoPtr<ConversionResult>();
    }
}

namespace CharCvtImpl
{
    bool NarrowWideText(const void* in_text, talvo_uint32 in_bytes, EncodingType in_encoding, std::vector<char>& io_buffer, talvo_uint64& out_length)
    {
        const talvo_uint64 units = in_bytes / ConversionBufferFill::UnitWidth(in_encoding);
        io_buffer.resize(static_cast<size_t>(units + 1));
        out_length = units;
        return Narrower().ConvertToASCIIString(in_text, static_cast<talvo_int32>(in_bytes), in_encoding, io_buffer.data(), static_cast<talvo_int32>(units + 1));
    }
}

    template <typename T>
    AutoPtr<ConversionResult> CharToExactNumCvt<T>::Parse(const char* in_text, talvo_uint64 in_length, SqlData& io_target)
    {
        if (!StringTypesConversion::TrimBlanks(in_text, in_length))
        {
            return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
        }
        switch (StringTypesConversion::SpecialNumberWord(in_text, in_length))
        {
            case 1: return NumCvtImpl::OutOfRange(true);
            case 2: return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
            case -1: return NumCvtImpl::OutOfRange(false);
            default: break;
        }
        const TDWExactNumericType value(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!value.IsValid())
        {
            return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
        }
        return KIVExactNumToKIVExactNumCvt::ConvertNumeric(&value, static_cast<TDWExactNumericType*>(io_target.GetBuffer()), io_target.GetMetadata());
    }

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
