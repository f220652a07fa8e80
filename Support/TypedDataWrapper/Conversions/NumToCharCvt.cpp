/*
 * Turns integers, approximate and exact numerics into decimal text inside a SqlData target, as
 * plain bytes or widened to the target's encoding. The converter templates in the header read and
 * null-check the source, then hand the value to the writers here. Integers and approximate values
 * are first composed as ASCII in a small stack buffer and then copied; exact numerics are
 * formatted straight into the target. The writers request a size with SetLength and then read
 * GetLength back, because the target may grant less than was asked. That granted size decides
 * between whole text, cut text with a warning, and an overflow error.
 */
#include "Support/TypedDataWrapper/Conversions/NumToCharCvt.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    // Longest text accepted from WriteShortestText, for example -1.7976931348623157e+308: sign, 17
    // digits, point and a five-character exponent make 24.
    constexpr talvo_int32 DOUBLE_FLOAT_DISPLAY_SIZE = 24;

    // Bytes per code unit of the target; the encoding is consulted only for wide text.
    talvo_uint32 Unit(const SqlData& in_target, bool in_wide)
    {
        return in_wide ? static_cast<talvo_uint32>(ConversionBufferFill::UnitWidth(in_target.GetMetadata()->GetEncoding())) : 1;
    }

    // Copies without checking room, so callers must have compared in_count with the granted length
    // first.
    void Put(const char* in_text, talvo_int32 in_count, SqlData& io_target, bool in_wide)
    {
        unsigned char* buffer = static_cast<unsigned char*>(io_target.GetBuffer());
        if (in_wide)
        {
            ConversionBufferFill::WidenAscii(in_text, in_count, buffer, io_target.GetMetadata()->GetEncoding());
        }
        else if (in_count > 0)
        {
            // The zero-count guard keeps memcpy away from a buffer that may be null when nothing
            // is kept.
            std::memcpy(buffer, in_text, static_cast<size_t>(in_count));
        }
    }
}

namespace NumTextImpl
{
    talvo_int32 ComposeInteger(unsigned long long in_magnitude, bool in_isNegative, char* out_text)
    {
        // 20 digits hold the largest 64-bit magnitude, 18446744073709551615; the sign makes the 21
        // bytes out_text must have.
        char digits[20];
        talvo_int32 count = 0;
        // Digits come out lowest first, and testing at the end makes zero yield one digit. For 305
        // the array holds 5, 0, 3 and is read backwards below.
        do
        {
            digits[count++] = static_cast<char>('0' + in_magnitude % 10);
            in_magnitude /= 10;
        } while (0 != in_magnitude);
        talvo_int32 length = 0;
        if (in_isNegative)
        {
            out_text[length++] = '-';
        }
        while (count > 0)
        {
            out_text[length++] = digits[--count];
        }
        // No terminator is written; callers rely on the returned length.
        return length;
    }

    AutoPtr<ConversionResult> WriteWholeText(const char* in_text, talvo_int32 in_count, SqlData& io_target, bool in_wide)
    {
        const talvo_uint32 bytes = Unit(io_target, in_wide) * static_cast<talvo_uint32>(in_count);
        io_target.SetLength(bytes);
        // The length is read back after SetLength, since a smaller grant or absent storage shows
        // up only then.
        if ((nullptr == io_target.GetBuffer()) || (io_target.GetLength() < bytes))
        {
            io_target.SetConvertedLength(0);
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        Put(in_text, in_count, io_target, in_wide);
        io_target.SetConvertedLength(bytes);
        return AutoPtr<ConversionResult>();
    }

    talvo_int32 ComposeApprox(double in_value, bool in_isSingle, char* out_text, talvo_int32& out_integerLength, bool& out_isSpecial)
    {
        const std::string* special = nullptr;
        if (std::isnan(in_value))
        {
            special = &NAN_STR;
        }
        else if (std::isinf(in_value))
        {
            special = (in_value > 0) ? &POS_INF_STR : &NEG_INF_STR;
        }
        out_isSpecial = (nullptr != special);
        if (out_isSpecial)
        {
            // The special texts are copied without a terminator and count wholly as integer part,
            // so a caller never cuts them.
            std::memcpy(out_text, special->data(), special->size());
            out_integerLength = static_cast<talvo_int32>(special->size());
            return out_integerLength;
        }
        talvo_int32 n = WriteShortestText(in_value, in_isSingle, false, out_text);
        TALVO_ASSERT_MSG((n > 0) && (n <= DOUBLE_FLOAT_DISPLAY_SIZE), "%s", "numCharacters > 0 && numCharacters <= DOUBLE_FLOAT_DISPLAY_SIZE");
        bool whole = false;
        // Shortest text of a whole number ends in a bare point: "123." becomes "123", and all
        // three characters are then protected from cutting.
        if ('.' == out_text[n - 1])
        {
            --n;
            whole = true;
        }
        else if ((n >= 6) && ('e' == out_text[n - 5]) && ('.' == out_text[n - 6]))
        {
            // Closes the gap left by a point directly before the five-character exponent:
            // "1.e+100" becomes "1e+100". With no fraction to drop, the whole text is protected.
            std::memmove(out_text + n - 6, out_text + n - 5, 5);
            --n;
            whole = true;
        }
        const bool exponent = (nullptr != std::memchr(out_text, 'e', static_cast<size_t>(n)));
        if (whole)
        {
            out_integerLength = n;
        }
        else if (exponent)
        {
            // A fraction together with an exponent, as in "1.5e+100", has no protected part, so a
            // shortage of room is reported as truncation and not as overflow.
            out_integerLength = 0;
        }
        else
        {
            // For "12.5" the protected part is the 2 characters before the point; a minus sign
            // counts too.
            const char* point = static_cast<const char*>(std::memchr(out_text, '.', static_cast<size_t>(n)));
            out_integerLength = point ? static_cast<talvo_int32>(point - out_text) : n;
        }
        return n;
    }

    AutoPtr<ConversionResult> WriteApprox(double in_value, bool in_isSingle, SqlData& io_target, bool in_wide, bool in_terminate)
    {
        char text[32];
        talvo_int32 integerLength = 0;
        bool special = false;
        const talvo_int32 n = ComposeApprox(in_value, in_isSingle, text, integerLength, special);
        const talvo_uint32 unit = Unit(io_target, in_wide);
        // A terminator takes one code unit of room; it is never counted in the lengths.
        const talvo_uint32 nul = in_terminate ? unit : 0;
        // Whole code units available for text after the terminator's share. It is evaluated anew
        // at each use because SetLength changes the answer, and the comparison prevents unsigned
        // wraparound when not even the terminator fits.
        const auto room = [&]() { return (io_target.GetLength() < nul) ? 0 : (io_target.GetLength() - nul) / unit; };
        const auto terminate = [&](talvo_int32 in_count) {
            if (in_terminate)
            {
                std::memset(static_cast<unsigned char*>(io_target.GetBuffer()) + unit * in_count, 0, nul);
            }
        };
        if (special)
        {
            io_target.SetLength(unit * n + nul);
            if (room() < static_cast<talvo_uint32>(n))
            {
                return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
            }
            Put(text, n, io_target, in_wide);
            terminate(n);
            io_target.SetConvertedLength(unit * n);
            return AutoPtr<ConversionResult>();
        }
        // Set before the room check, so an overflow still reports the full length the text needs.
        io_target.SetConvertedLength(unit * n);
        io_target.SetLength(unit * n + nul);
        if (room() < static_cast<talvo_uint32>(integerLength))
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        AutoPtr<ConversionResult> result;
        talvo_int32 kept = n;
        if (room() < static_cast<talvo_uint32>(n))
        {
            kept = static_cast<talvo_int32>(room());
            // The flag is true for values that are not below zero, which includes negative zero.
            result = NumCvtImpl::Truncated(!(in_value < 0));
            // Narrow text keeps the uncut converted length, while wide text reports only what was
            // kept. With "3.14159" and room for 4 characters, both write "3.14", but the narrow
            // converted length stays 7 and the wide one is 4 units.
            if (in_wide)
            {
                io_target.SetConvertedLength(unit * kept);
                io_target.SetLength(unit * kept + nul);
            }
        }
        Put(text, kept, io_target, in_wide);
        terminate(kept);
        return result;
    }

    AutoPtr<ConversionResult> WriteExact(const TDWExactNumericType& in_value, SqlData& io_target, bool in_wide, bool in_keepLeadingZero, bool in_truncateZero)
    {
        // Room for a sign, a point and a leading zero besides the digits: the text fits whole
        // unless the target grants less.
        const talvo_uint32 unit = Unit(io_target, in_wide);
        // A precision of 5 with two-byte units asks for 16 bytes.
        io_target.SetLength(unit * (in_value.GetPrecision() + 3));
        // Carries the granted capacity into the conversion and the produced length back out.
        talvo_int64 length = io_target.GetLength();
        SingleRowConversionListener listener;
        char* target = static_cast<char*>(io_target.GetBuffer());
        if (in_wide)
        {
            NumericTypesConversion::ConvertExactNumericToWChar(&in_value, 0, target, length, io_target.GetMetadata()->GetEncoding(), listener,
                                                               in_keepLeadingZero, in_truncateZero, false);
        }
        else
        {
            NumericTypesConversion::ConvertExactNumericToChar(&in_value, 0, target, length, listener, in_keepLeadingZero, in_truncateZero, false);
        }
        const ConversionResult* result = listener.GetResult();
        // The produced length is applied only when text was written, whole or cut; after an error
        // the target keeps the size granted above.
        if ((nullptr == result) || result->IsWarning())
        {
            io_target.SetLength(static_cast<talvo_uint32>(length));
        }
        return listener.TakeResult();
    }
}

    // Both switches are read once here, so later changes at the flags source do not affect this
    // converter. Without a source both are off.
    template <bool Wide>
    ExactToTextCvt<Wide>::ExactToTextCvt(IConversionFlagsSource* in_flagsSource) :
        m_keepLeadingZero((nullptr != in_flagsSource) && in_flagsSource->ShouldNumericToStringKeepLeadingZero()),
        m_truncateZero((nullptr != in_flagsSource) && in_flagsSource->ShouldNumericToStringTruncateZero())
    {
    }

    // The constructor is defined in this source file, so both variants must be instantiated here
    // for users of the header to link.
    template class ExactToTextCvt<false>;
    template class ExactToTextCvt<true>;
}
}
