// Exact numerics for the C-to-SQL converters: integer parts, bits, text and intervals.
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/DecimalDigitWords.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Tools/TalvoBuf.h"

#include <sqltypes.h>

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    /// Releases a scratch Buf on every way out of the scope that made its block.
    class ScratchRelease
    {
    public:
        // Keeps a reference, not a copy, so the Buf has to be declared before its guard. Locals
        // are destroyed in reverse order, which lets the guard run while the Buf still exists.
        explicit ScratchRelease(Buf& in_buf) : m_buf(in_buf) {}
        ~ScratchRelease() { buf_exit(m_buf.Get()); }
        ScratchRelease(const ScratchRelease&) = delete;
        ScratchRelease& operator=(const ScratchRelease&) = delete;

    private:
        Buf& m_buf;
    };

    char* TextOf(Buf& in_buf)
    {
        return reinterpret_cast<char*>(in_buf.Get()->m_data);
    }

    /// Scales up to this size take the short road of a 64-bit magnitude: its text, at most 20
    /// digits, the scale's zeros, sign, leading zero and point, fits SHORT_TEXT_SIZE bytes.
    const talvo_int64 SHORT_ROAD_MAX_SCALE = 38;
    // The longest text comes from a negative scale: sign, 20 digits and 38 zeros make 59 bytes. At
    // scale 38 a value below one needs sign, zero, point and 38 digits, 41 bytes. Raising
    // SHORT_ROAD_MAX_SCALE means working this out again. No NUL is stored here.
    const talvo_size_t SHORT_TEXT_SIZE = 64;

    /// The digits of in_value right-aligned before in_end; returns the first. Eight digits at a
    /// time leave the 64-bit arithmetic to one division per eight digits.
    char* WriteDigits(talvo_uint64 in_value, char* in_end)
    {
        // Two characters for each number from 0 to 99, the pair of n starting at index 2 * n.
        const char* const pairs = NumberConverterImpl::DIGIT_PAIRS;
        char* pos = in_end;
        while (in_value >= 100000000u)
        {
            const talvo_uint64 upper = in_value / 100000000u;
            // Multiplying back gives the remainder without a second 64-bit division; it is below
            // 100,000,000 and so fits 32 bits.
            talvo_uint32 lower = static_cast<talvo_uint32>(in_value - upper * 100000000u);
            in_value = upper;
            // Four pairs whatever the value of lower, because higher digits still follow to the
            // left and its zeros count. 1200000034 splits into 12 and 34, and the 34 must go out
            // as "00000034".
            for (int i = 0; i < 4; ++i)
            {
                const talvo_uint32 pair = (lower % 100) * 2;
                lower /= 100;
                *--pos = pairs[pair + 1];
                *--pos = pairs[pair];
            }
        }
        talvo_uint32 rest = static_cast<talvo_uint32>(in_value);
        while (rest >= 100)
        {
            const talvo_uint32 pair = (rest % 100) * 2;
            rest /= 100;
            *--pos = pairs[pair + 1];
            *--pos = pairs[pair];
        }
        // One or two leading digits are left, and they take no padding: 1234 leaves 12, written as
        // a pair, while 123 leaves 1, written alone. A value of 0 comes through here as a single
        // "0".
        if (rest >= 10)
        {
            *--pos = pairs[rest * 2 + 1];
            *--pos = pairs[rest * 2];
        }
        else
        {
            *--pos = static_cast<char>('0' + rest);
        }
        return pos;
    }

    /// The text TDWExactNumericType::ToCharArray writes for a non-zero value, from its digits,
    /// sign and scale (|scale| at most SHORT_ROAD_MAX_SCALE); returns its length.
    talvo_int64 WriteShortText(const char* in_digits, talvo_int64 in_digitCount, bool in_isNegative, talvo_int64 in_scale,
                               bool in_keepLeadingZero, char* out_text)
    {
        char* pos = out_text;
        if (in_isNegative)
        {
            *pos++ = '-';
        }
        // No fraction, so no point. A negative scale stands for zeros after the digits: "12" at
        // scale -3 becomes "12000". At scale 0 the fill has length zero.
        if (in_scale <= 0)
        {
            std::memcpy(pos, in_digits, static_cast<size_t>(in_digitCount));
            pos += in_digitCount;
            std::memset(pos, '0', static_cast<size_t>(-in_scale));
            pos += -in_scale;
        }
        else if (in_digitCount <= in_scale)
        {
            // A value below one. The gap between the point and the first digit is filled with
            // zeros: "5" at scale 3 is "0.005", or ".005" without the leading zero. When digit
            // count and scale are equal, the fill is empty.
            if (in_keepLeadingZero)
            {
                *pos++ = '0';
            }
            *pos++ = '.';
            std::memset(pos, '0', static_cast<size_t>(in_scale - in_digitCount));
            pos += in_scale - in_digitCount;
            std::memcpy(pos, in_digits, static_cast<size_t>(in_digitCount));
            pos += in_digitCount;
        }
        else
        {
            // "12345" at scale 2 has 3 digits before the point and gives "123.45".
            const talvo_int64 whole = in_digitCount - in_scale;
            std::memcpy(pos, in_digits, static_cast<size_t>(whole));
            pos += whole;
            *pos++ = '.';
            std::memcpy(pos, in_digits + whole, static_cast<size_t>(in_scale));
            pos += in_scale;
        }
        // The length has no NUL in it, and none was written; the caller terminates the text after
        // deciding how much of it to keep.
        return pos - out_text;
    }
}

    template <>
    void NumericTypesConversion::ConvertNumToBit<TDWExactNumericType>(const TDWExactNumericType& in_value, unsigned char& out_bit, IConversionListener& in_listener)
    {
        // The order of the tests carries the meaning. The exact values 0 and 1 leave first,
        // without a post; once negatives and values from 2 up are gone, the last two branches can
        // hold nothing but true fractions such as 0.5 and 1.5.
        if (in_value == 0)
        {
            out_bit = 0;
        }
        else if (in_value == 1)
        {
            out_bit = 1;
        }
        else if (in_value < 0)
        {
            // Reached for -0.5 as well, although its integer part is 0. As with 2 or more, out_bit
            // keeps what the caller had in it.
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
        }
        else if (in_value >= 2)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        }
        else if (in_value < 1)
        {
            out_bit = 0;
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_UP));
        }
        else
        {
            out_bit = 1;
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    talvo_int64 NumericTypesConversion::WriteWholeExactNumericText(
        const TDWExactNumericType& in_value,
        char* in_target,
        talvo_int64 in_capacity,
        bool in_keepLeadingZero,
        bool in_nulTerminate)
    {
        const talvo_int64 scale = in_value.GetScale();
        talvo_uint64 magnitude = 0;
        // Zero has to be turned away before __builtin_clzll below, whose result is undefined for
        // 0. The scale limit keeps the fraction inside the 48 padded digits used further down.
        if ((scale < 0) || (scale > SHORT_ROAD_MAX_SCALE) || !in_value.GetMagnitude64(magnitude) || (0 == magnitude))
        {
            return -1;
        }
        const bool isNegative = !in_value.IsPositive();
        const talvo_int64 sign = isNegative ? 1 : 0;
        const talvo_int64 nul = in_nulTerminate ? 1 : 0;
        // The digit count from the bit length: log10(2) is about 1233 / 4096.
        const int estimate = ((64 - __builtin_clzll(magnitude)) * 1233) >> 12;
        // The estimate is either the digit count or one short of it, and the comparison settles
        // which. 12345 has 14 bits: 14 * 1233 >> 12 is 4, and 12345 >= 10000 makes it 5. 999 has
        // 10 bits, which gives 3, and being below 1000 it stays 3. The largest index, for 64 bits,
        // is 19.
        const talvo_int64 digitCount = estimate + ((magnitude >= POWERS_OF_TEN[estimate]) ? 1 : 0);
        talvo_int64 length = sign + digitCount + ((0 == scale) ? 0 : 1);
        // Below one, the digits after the point number scale, not digitCount: 5 at scale 3 is
        // "0.005", 1 + 1 + 3 = 5 characters. Scale 0 cannot come here, as a non-zero magnitude has
        // at least one digit.
        if (digitCount <= scale)
        {
            length = sign + (in_keepLeadingZero ? 1 : 0) + 1 + scale;
        }
        // Decided before the first store into in_target, which is what lets the caller start over
        // with the same buffer after a -1.
        if (length + nul > in_capacity)
        {
            return -1;
        }
        const talvo_uint64 low = magnitude % 100000000u;
        const talvo_uint64 upper = magnitude / 100000000u;
        // Each limit matches a word used below: 16 digits fill two words, and neither side of the
        // point may exceed the one word that is stored for it. digitCount > scale leaves out
        // values below one, whose leading zero depends on the switch. -12345.67 qualifies with 7
        // digits at scale 2.
        if ((digitCount <= 16) && (scale <= 8) && (digitCount > scale) && (digitCount - scale <= 8))
        {
            // Nearly every fetched value: at most eight digits each side of the point. The text
            // is put together in words on the stack and copied out to its NUL, so nothing past
            // it changes in the target.
            // The digits right-aligned in the first 16 bytes; the integer part is then one word
            // from its first digit (what follows it is overwritten or left out).
            char digits[24];
            DecimalDigitWords::Store(digits, (0 != upper) ? DecimalDigitWords::Text(static_cast<talvo_uint32>(upper)) : DecimalDigitWords::ZEROS);
            const talvo_uint64 lowText = DecimalDigitWords::Text(static_cast<talvo_uint32>(low));
            DecimalDigitWords::Store(digits + 8, lowText);
            // The load from the first digit reads eight bytes whatever the count. With one digit
            // it starts at byte 15 and runs to byte 22, so the third word must hold defined bytes.
            DecimalDigitWords::Store(digits + 16, DecimalDigitWords::ZEROS);
            // The furthest store is the fraction word: sign, eight digits and point put it at
            // offset 10, ending at 18. The NUL lands at offset 18 at the latest.
            char text[24];
            char* pos = text;
            *pos = '-';
            // The '-' is stored without a branch. For a positive value pos does not move, and the
            // first digit overwrites it.
            pos += sign;
            // For 1234567 at scale 2 this stores "12345670" and pos moves on by 5; the point and
            // the fraction then replace the surplus "670".
            DecimalDigitWords::Store(pos, DecimalDigitWords::Load(digits + 16 - digitCount));
            pos += digitCount - scale;
            if (0 != scale)
            {
                // The last `scale` digits of the low word moved to its front.
                *pos++ = '.';
                // The shift drops the bytes before the fraction: "01234567" at scale 2 moves by 48
                // bits and leaves "67" in front. Scale 0 would mean a shift by 64, which is
                // undefined, hence the test around it.
                DecimalDigitWords::Store(pos, lowText >> (8 * (8 - scale)));
                pos += scale;
            }
            *pos = '\0';
            DecimalDigitWords::CopyShort(in_target, text, length + nul);
            return length;
        }
        // Every digit zero-padded to 48, eight at a time: the fraction is then the last `scale`
        // of them whatever the digit count, and the text two copies and the point.
        char padded[48];
        // A 64-bit magnitude has at most 20 digits, so the first three words are plain padding.
        // They supply the zeros of a small value at a large scale: 5 at scale 12 takes the last
        // twelve characters, "000000000005".
        DecimalDigitWords::Store(padded, DecimalDigitWords::ZEROS);
        DecimalDigitWords::Store(padded + 8, DecimalDigitWords::ZEROS);
        DecimalDigitWords::Store(padded + 16, DecimalDigitWords::ZEROS);
        DecimalDigitWords::Store(padded + 24, (upper >= 100000000u) ? DecimalDigitWords::Text(static_cast<talvo_uint32>(upper / 100000000u))
                                                                    : DecimalDigitWords::ZEROS);
        DecimalDigitWords::Store(padded + 32, (0 != upper) ? DecimalDigitWords::Text(static_cast<talvo_uint32>(upper % 100000000u))
                                                           : DecimalDigitWords::ZEROS);
        DecimalDigitWords::Store(padded + 40, DecimalDigitWords::Text(static_cast<talvo_uint32>(low)));
        const char* const digitsEnd = padded + sizeof(padded);
        char* pos = in_target;
        if (isNegative)
        {
            *pos++ = '-';
        }
        // The integer part starts digitCount characters before the end. 12345678901 at scale 2
        // copies nine characters from there, "123456789", and the fraction below adds "01".
        if (digitCount > scale)
        {
            DecimalDigitWords::CopyShort(pos, digitsEnd - digitCount, digitCount - scale);
            pos += digitCount - scale;
        }
        else if (in_keepLeadingZero)
        {
            *pos++ = '0';
        }
        if (0 != scale)
        {
            *pos++ = '.';
            DecimalDigitWords::CopyShort(pos, digitsEnd - scale, scale);
            pos += scale;
        }
        if (in_nulTerminate)
        {
            *pos = '\0';
        }
        // Ties the length worked out in advance to the characters really placed. The room check
        // relied on that length, so a change to either side has to be made in both.
        TALVO_ASSERT(pos == in_target + length);
        return length;
    }

    bool NumericTypesConversion::ConvertExactNumericToChar(
        const TDWExactNumericType* in_value,
        talvo_int64,
        char* in_target,
        talvo_int64& io_length,
        IConversionListener& in_listener,
        bool in_keepLeadingZero,
        bool in_truncateZero,
        bool in_nulTerminate,
        talvo_int64* out_wholeLength)
    {
        const TDWExactNumericType& value = *in_value;
        talvo_int64 wholeLength = 0;
        if (nullptr != in_target)
        {
            // On entry io_length is the room in bytes, the NUL included. A -1 covers too little
            // room as well as unsuitable values, so everything below begins again from an
            // untouched target.
            const talvo_int64 whole = WriteWholeExactNumericText(value, in_target, io_length, in_keepLeadingZero, in_nulTerminate);
            if (whole >= 0)
            {
                io_length = whole;
                if (nullptr != out_wholeLength)
                {
                    *out_wholeLength = whole;
                }
                return true;
            }
        }
        const talvo_int64 scale = value.GetScale();
        const bool isZero = value.IsZero();
        // A magnitude within 64 bits gives its digits, and so its precision, in one pass.
        talvo_uint64 magnitude = 0;
        // Negative scales are admitted here, unlike in WriteWholeExactNumericText. Zero is kept
        // out because it has its own branch, where in_truncateZero counts.
        const bool isShort = !isZero && (scale <= SHORT_ROAD_MAX_SCALE) && (-scale <= SHORT_ROAD_MAX_SCALE) &&
                             value.GetMagnitude64(magnitude);
        char digits[20];
        const char* firstDigit = digits + sizeof(digits);
        talvo_int64 precision = 0;
        if (isShort)
        {
            firstDigit = WriteDigits(magnitude, digits + sizeof(digits));
            const talvo_int64 digitCount = digits + sizeof(digits) - firstDigit;
            // Precision here takes in the zeros the scale implies: 12 at scale -3 has 5 digits,
            // "12000", and 5 at scale 3 has 3, "005".
            precision = (scale <= 0) ? digitCount - scale : std::max(digitCount, scale);
        }
        else
        {
            precision = value.GetPrecision();
        }
        const bool isNegative = !value.IsPositive();
        // 12345 at scale 2 needs 5 - 2 = 3. A value below one counts one character even when its
        // leading zero is switched off, the least that a lone "0" takes.
        const talvo_int64 integerWidth = isZero ? 1 : ((scale <= 0) ? precision : ((scale >= precision) ? 1 : precision - scale));
        // The sign of a value below one is not demanded, because that value may still shrink to an
        // unsigned "0".
        const talvo_int64 signWidth = (isNegative && (scale < precision)) ? 1 : 0;
        const talvo_int64 nul = in_nulTerminate ? 1 : 0;
        const talvo_int64 needed = integerWidth + signWidth + nul;
        // Losing digits before the point would change the value, so this is an error and not a
        // truncation. 12345.67 with a NUL needs 6 bytes; at 5 nothing is written and io_length
        // stays as it was.
        if (needed > io_length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        // The room check above applies to a null target too. The length handed back includes the
        // terminator when one was asked for, and out_wholeLength is left alone.
        if (nullptr == in_target)
        {
            io_length = needed;
            return true;
        }
        talvo_int64 room = io_length - nul;
        talvo_int64 written = 0;
        bool cut = false;
        if (isZero)
        {
            const bool withFraction = !in_truncateZero && (scale > 0);
            wholeLength = ((in_truncateZero || in_keepLeadingZero || (scale <= 0)) ? 1 : 0) + (withFraction ? 1 + scale : 0);
            // With room for one character the zero is written even if the leading zero is switched
            // off, since otherwise the text would be a bare point.
            if ((1 == room) || in_truncateZero || in_keepLeadingZero || (scale <= 0))
            {
                in_target[written++] = '0';
                --room;
            }
            if (withFraction)
            {
                if (room > 0)
                {
                    in_target[written++] = '.';
                    --room;
                    const talvo_int64 zeros = (room < scale) ? room : scale;
                    std::memset(in_target + written, '0', static_cast<size_t>(zeros));
                    written += zeros;
                    cut = (zeros < scale);
                }
                else
                {
                    cut = true;
                }
            }
        }
        else if ((scale >= precision) && (io_length < (isNegative ? 4 : 3) + nul) &&
                 (io_length < (isNegative ? 1 : 0) + (in_keepLeadingZero ? 1 : 0) + 1 + scale + nul))
        {
            // Too little room for the whole text or any digit of a value below 1: it is given up
            // for a lone "0".
            in_target[written++] = '0';
            // Example: 5 at scale 2 with a NUL and io_length 3. "0.05" needs 5 bytes and even one
            // fraction digit needs 4, so "0" goes out with a whole length of 4. A minus sign is
            // dropped with the digits.
            wholeLength = (isNegative ? 1 : 0) + (in_keepLeadingZero ? 1 : 0) + 1 + scale;
            cut = true;
        }
        else
        {
            // The whole text, or what fits: the digits before the point stay whole and a point
            // never ends the text.
            const auto place = [&](const char* in_text, talvo_int64 in_length) {
                wholeLength = in_length;
                if (in_length <= room)
                {
                    written = in_length;
                }
                else
                {
                    const talvo_int64 beforePoint = needed - nul;
                    // If the room ends right after the integer digits or right after the point,
                    // the text stops before the point. 12345.67 gives "12345" for a room of 5 or 6
                    // and "12345.6" for 7. Room cannot be smaller than beforePoint, as the check
                    // on needed has already returned.
                    written = ((scale < precision) && ((room == beforePoint) || (room == beforePoint + 1))) ? beforePoint : room;
                    cut = true;
                }
                std::memcpy(in_target, in_text, static_cast<size_t>(written));
            };
            if (isShort)
            {
                // Mostly a text cut short: a whole one at a scale of 0 or more was written above.
                const talvo_int64 digitCount = digits + sizeof(digits) - firstDigit;
                char text[SHORT_TEXT_SIZE];
                // WriteShortText fills text while the arguments are evaluated, before place runs,
                // and place copies it out while text is still in scope.
                place(text, WriteShortText(firstDigit, digitCount, isNegative, scale, in_keepLeadingZero, text));
            }
            else
            {
                // Digits, exponent zeros, sign, leading zero, point and NUL: precision + |scale| + 4
                // bounds the text without counting the digits again.
                const talvo_size_t size = static_cast<talvo_size_t>(precision + ((scale < 0) ? -scale : scale) + 4);
                Buf scratch(TALVO_MALLOCA(size), size, Buf::WasMallocaD());
                const ScratchRelease release(scratch);
                place(TextOf(scratch), static_cast<talvo_int64>(value.ToCharArray(talvo_thirdparty_zrk::span<char>(TextOf(scratch), size),
                                                                                  in_keepLeadingZero)));
            }
        }
        if (in_nulTerminate)
        {
            // written is at most io_length less the byte set aside for the NUL, so this index lies
            // inside the target.
            in_target[written] = '\0';
        }
        io_length = written;
        if (nullptr != out_wholeLength)
        {
            *out_wholeLength = wholeLength;
        }
        if (cut)
        {
            // A cut text still returns true; false is kept for the integer digits not fitting.
            // Callers learn of the cut from the listener or by comparing io_length with
            // out_wholeLength.
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
        return true;
    }

    bool NumericTypesConversion::ConvertExactNumericToWChar(
        const TDWExactNumericType* in_value,
        talvo_int64 in_sourceLength,
        char* in_target,
        talvo_int64& io_length,
        EncodingType in_encoding,
        IConversionListener& in_listener,
        bool in_keepLeadingZero,
        bool in_truncateZero,
        bool in_nulTerminate,
        talvo_int64* out_wholeLength)
    {
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        const talvo_int64 capacity = ConversionBufferFill::Capacity(io_length);
        // Whole code units only: 11 bytes at a width of 2 make 5 characters, and the odd byte is
        // left unused.
        talvo_int64 characters = capacity / unit;
        // One byte at least, so that an empty target still has a block to adopt.
        const talvo_size_t size = static_cast<talvo_size_t>(characters) + 1;
        Buf scratch(TALVO_MALLOCA(size), size, Buf::WasMallocaD());
        const ScratchRelease release(scratch);
        talvo_int64 wholeLength = 0;
        // characters goes in as the room in code units and comes back as the count written. The
        // narrow conversion sets aside one character for the NUL, which becomes one whole unit in
        // the wide target. On failure io_length is not changed.
        if (!ConvertExactNumericToChar(in_value, in_sourceLength, TextOf(scratch), characters, in_listener, in_keepLeadingZero, in_truncateZero,
                                       in_nulTerminate, &wholeLength))
        {
            return false;
        }
        io_length = unit * characters;
        if (nullptr != out_wholeLength)
        {
            *out_wholeLength = unit * wholeLength;
        }
        // The conversion has already run into the scratch block, so for a null target the lengths
        // are set and any truncation or range error has been posted.
        if (nullptr == in_target)
        {
            return true;
        }
        unsigned char* target = reinterpret_cast<unsigned char*>(in_target);
        // The text consists of digits, sign and point, so each character becomes exactly one code
        // unit and the byte lengths above hold.
        ConversionBufferFill::WidenAscii(TextOf(scratch), characters, target, in_encoding);
        if (in_nulTerminate)
        {
            std::memset(target + characters * unit, 0, static_cast<size_t>(unit));
        }
        return true;
    }

    void NumericTypesConversion::ConvertCNumToSqlSingleFieldInterval(
        TDWExactNumericType in_value, void* io_target, talvo_int64& io_length, talvo_int32 in_leadingPrecision, IConversionListener& in_listener)
    {
        // Layout: the field in the first 4 bytes, the sign flag at offset 4. Length and sign are
        // set before the range check, so after an overflow they are filled in while the field is
        // not.
        io_length = 8;
        unsigned char* target = static_cast<unsigned char*>(io_target);
        const bool isNegative = !in_value.IsPositive();
        std::memcpy(target + 4, &isNegative, sizeof(bool));
        if (isNegative)
        {
            -in_value;
        }
        bool overflow = false;
        const talvo_int32 whole = in_value.GetInt32(overflow);
        // The precision compared covers the digits on both sides of the point: 12.345 has 5 and is
        // refused at a leading precision of 4, although 12 itself has two digits.
        if (overflow || (whole > 999999999) || (static_cast<talvo_int64>(in_value.GetPrecision()) > in_leadingPrecision))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        const talvo_uint32 field = static_cast<talvo_uint32>(whole);
        std::memcpy(target, &field, 4);
        // Checked after the store: the warning goes with a field that is already valid.
        if (in_value.HasFraction())
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    void NumericTypesConversion::ConvertCNumToSqlSecondInterval(
        const void* in_numeric,
        talvo_int16,
        talvo_int16 in_scale,
        void* io_target,
        talvo_int64& io_length,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        IConversionListener& in_listener)
    {
        // Layout: seconds at offset 0, fraction at 4, sign flag at 8. An overflow leaves the first
        // two unwritten, with length and sign already set.
        io_length = 12;
        SQL_NUMERIC_STRUCT numeric;
        // Copied out because a void pointer promises no alignment for the structure; the fields of
        // the target are written through memcpy for the same reason.
        std::memcpy(&numeric, in_numeric, sizeof(numeric));
        TDWExactNumericType value(numeric, in_scale);
        unsigned char* target = static_cast<unsigned char*>(io_target);
        const bool isNegative = !value.IsPositive();
        std::memcpy(target + 8, &isNegative, sizeof(bool));
        if (isNegative)
        {
            -value;
        }
        bool overflow = false;
        const talvo_int32 whole = value.GetInt32(overflow);
        // Starts at 1 so that 0 seconds count as one digit; 345 goes to 34 and then 3, making 3.
        // Fraction digits stay out of it, so 12.345 passes a leading precision of 2 here, unlike
        // in the single-field conversion.
        talvo_int64 digits = 1;
        for (talvo_int64 rest = whole; rest >= 10; rest /= 10)
        {
            ++digits;
        }
        if (overflow || (whole > 999999999) || (digits > in_leadingPrecision))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        const talvo_uint32 seconds = static_cast<talvo_uint32>(whole);
        std::memcpy(target, &seconds, 4);
        talvo_uint32 fraction = 0;
        bool truncated = false;
        // Without a positive scale there are no digits after the point, and the fraction is stored
        // as 0 so the field does not keep old bytes.
        if (value.GetScale() > 0)
        {
            bool fractionOverflow = false;
            // A negative precision is taken as 0; cast directly to unsigned short, -1 would become
            // 65535.
            fraction = value.GetFraction(truncated, fractionOverflow, static_cast<unsigned short>((in_fractionalPrecision < 0) ? 0 : in_fractionalPrecision));
        }
        std::memcpy(target + 4, &fraction, 4);
        if (truncated)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }
}
}
