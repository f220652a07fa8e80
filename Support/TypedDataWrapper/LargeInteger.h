#pragma once
// Unsigned integer of fixed capacity (448 bits, 14 words, no heap): the magnitude of every
// exact numeric value. The value is kept canonical: m_wordCount is the index of the highest
// non-zero word plus one, and every word at or above it is zero.

#include "Tools/TalvoTypes.h"

#include <array>

namespace Talvo
{
namespace Support
{
    struct LargeIntegerTables;

    class LargeInteger
    {
    public:
        /// Number of 32-bit words of the value.
        static constexpr talvo_uint16 WORD_ARRAY_SIZE = 14;

        /// Number of entries of s_powersOfTen (10^1 .. 10^134) and s_powersOfFive (5^1 .. 5^165).
        static constexpr int POWERS_OF_TEN_COUNT = 134;
        static constexpr int POWERS_OF_FIVE_COUNT = 165;

        /// 10^(k+1) at entry k.
        static const std::array<LargeInteger, POWERS_OF_TEN_COUNT> s_powersOfTen;

        /// 5^(k+1) at entry k.
        static const std::array<LargeInteger, POWERS_OF_FIVE_COUNT> s_powersOfFive;

        /// Zero.
        constexpr LargeInteger() : m_words{}, m_wordCount(0) {}

        /// The given words, least significant first; high zero words are dropped from the count.
        LargeInteger(const talvo_uint32* in_words, talvo_uint16 in_wordCount);

        /// The value of a run of decimal digits (see FromString).
        LargeInteger(const char* in_digits, int in_length);

        LargeInteger(talvo_uint8 in_value);
        LargeInteger(talvo_uint16 in_value);
        LargeInteger(talvo_uint32 in_value);
        LargeInteger(talvo_uint64 in_value);

        LargeInteger& operator=(talvo_uint32 in_value);
        /// Keeps the magnitude; the sign is the caller's.
        LargeInteger& operator=(talvo_int32 in_value);
        /// Writes the two low words in place: the words above a short old value are already
        /// zero, so only a long one needs clearing (fetched decimals are set this way per cell).
        LargeInteger& operator=(talvo_uint64 in_value)
        {
            if (m_wordCount > 2)
            {
                Clear();
            }
            m_words[0] = static_cast<talvo_uint32>(in_value);
            m_words[1] = static_cast<talvo_uint32>(in_value >> 32);
            m_wordCount = (0 != m_words[1]) ? 2 : ((0 != m_words[0]) ? 1 : 0);
            return *this;
        }
        /// Keeps the magnitude; the sign is the caller's.
        LargeInteger& operator=(talvo_int64 in_value);

        /// Sets the value to zero.
        void Clear();

        // Arithmetic. A result of 2^448 or more throws TDWNumericArithmeticError; subtracting a
        // larger value and dividing by zero throw InvalidArgumentParam. Operands never change.
        LargeInteger operator+(const LargeInteger& in_other) const;
        LargeInteger operator-(const LargeInteger& in_other) const;
        LargeInteger operator*(const LargeInteger& in_other) const;
        LargeInteger operator*(talvo_uint32 in_factor) const;
        LargeInteger operator*(talvo_uint64 in_factor) const;
        /// Leaves the receiver unchanged when it throws.
        LargeInteger& operator*=(talvo_uint32 in_factor);
        /// Truncating division.
        LargeInteger operator/(const LargeInteger& in_divisor) const;
        LargeInteger operator%(const LargeInteger& in_divisor) const;

        /// -1, 0 or 1.
        int Compare(const LargeInteger& in_other) const;
        bool operator<(const LargeInteger& in_other) const { return Compare(in_other) < 0; }
        bool operator>(const LargeInteger& in_other) const { return Compare(in_other) > 0; }
        bool operator==(const LargeInteger& in_other) const { return 0 == Compare(in_other); }
        /// Every value is greater than a negative number.
        bool operator>(const talvo_int32& in_value) const;

        /// Throws InvalidNumeric when the stored count is out of range.
        void Validate() const;

        /// Number of significant words (0 for zero).
        talvo_uint16 GetWordCount() const { return m_wordCount; }

        /// The words, least significant first.
        const talvo_uint32* GetWords() const { return m_words; }

        /// True for zero.
        bool IsZero() const { return 0 == m_wordCount; }

        // Text.

        /// Sets the value from `in_length` decimal digits ('0'..'9' only, at most 135).
        void FromString(const char* in_digits, int in_length);

        /// Writes the digits, with a point before the last `in_fracDigitCount` of them when that
        /// is positive (".005" when the value is short), and a NUL. Needs
        /// max(DigitCount(), in_fracDigitCount) + 2 bytes. Returns the length without the NUL.
        int ToString(char* out_string, int in_fracDigitCount) const;

        /// Number of decimal digits; 1 for zero.
        talvo_uint16 DigitCount() const;

        // Machine integers. `in_negative` is the sign the caller will apply.

        talvo_int8 GetInt8(bool in_negative, bool& out_overflow) const;
        talvo_int16 GetInt16(bool in_negative, bool& out_overflow) const;
        talvo_int32 GetInt32(bool in_negative, bool& out_overflow) const;
        talvo_int64 GetInt64(bool in_negative, bool& out_overflow) const;

        /// The low bits, with out_overflow set when the value does not fit.
        talvo_uint8 GetUInt8(bool& out_overflow) const;
        talvo_uint16 GetUInt16(bool& out_overflow) const;
        talvo_uint32 GetUInt32(bool& out_overflow) const;
        talvo_uint64 GetUInt64(bool& out_overflow) const;

        /// The 16 little-endian value bytes of SQL_NUMERIC_STRUCT and the digit count;
        /// out_overflow when the value needs more than 16 bytes or more than 38 digits.
        void GetAsSqlStructArr(unsigned char (&out_value)[16], talvo_uint8& out_precision, bool& out_overflow) const;

        // Scaling.

        /// Multiplies (positive) or divides, truncating (negative), by 10^|exponent|. The part
        /// removed by a division goes to `io_remainder`, which must be zero on entry. Returns
        /// true when a multiplication overflowed; the value is then unusable.
        bool ScaleByPow10(int in_exponent, LargeInteger* io_remainder = nullptr);

        /// As ScaleByPow10, but a division rounds half up on the first digit dropped.
        bool ScaleByPow10AndRound(int in_exponent);

        /// Leading 24 bits of value x 10^scale, rounded half up on the next bit, and the position
        /// of its leading one bit; -127 and subnormal shifting below single precision's range.
        talvo_uint32 GetTop24Bits(int in_scale, talvo_int16& out_binaryExponent) const;

        /// Rewrites io_value so that value x 10^scale (as given) is approximately the number
        /// formed by its two top words times 2^(32 x out_wordExponent).
        static void AdjustLargeIntegerToScale(LargeInteger& io_value, int in_scale, talvo_int16& out_wordExponent);

        /// Sets the value (which must be zero) and returns d such that value x 10^d equals
        /// in_mantissa x 2^in_pow2, exactly for powers of two from 2^-165 to 2^383, otherwise
        /// kept to 19 significant digits per step.
        talvo_int16 SetValueScaleByPow2(talvo_uint64 in_mantissa, talvo_int16 in_pow2);

    private:
        friend struct LargeIntegerTables;

        void SetCountFrom(talvo_uint16 in_upperBound);

        talvo_uint32 m_words[WORD_ARRAY_SIZE];
        talvo_uint16 m_wordCount;
    };
}
}
