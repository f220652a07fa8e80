#pragma once
// Value of the SQL NUMERIC and DECIMAL types: sign x magnitude x 10^exponent, held exactly.
// The scale is the negated exponent. A zero may carry the sign -1; it prints, compares, sorts
// and hashes exactly like zero.

#include "Support/PlatformAbstraction/span.h"
#include "Support/TypedDataWrapper/LargeInteger.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

#include <string>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;

    class TDWExactNumericType
    {
    public:
        /// Digits an aligned operand may reach, the width a dividend is widened to, and the
        /// limit of the hash key. Text with more significant digits is out of range.
        static constexpr int MAX_NUMERIC_DIGITS = 134;

        /// Smallest buffer GetSortKey accepts.
        static constexpr size_t SORT_KEY_BUFFER_SIZE = 140;

        /// Smallest buffer ToCharKey accepts.
        static constexpr size_t CHAR_KEY_BUFFER_SIZE = 136;

        /// Zero.
        TDWExactNumericType();

        TDWExactNumericType(signed char in_value);
        TDWExactNumericType(short in_value);
        TDWExactNumericType(int in_value);
        TDWExactNumericType(long in_value);
        TDWExactNumericType(long long in_value);
        TDWExactNumericType(unsigned char in_value);
        TDWExactNumericType(unsigned short in_value);
        TDWExactNumericType(unsigned int in_value);
        TDWExactNumericType(unsigned long in_value);
        TDWExactNumericType(unsigned long long in_value);

        /// in_value x 10^-in_scale.
        TDWExactNumericType(signed char in_value, int in_scale);
        TDWExactNumericType(short in_value, int in_scale);

        /// in_magnitude x 10^-in_scale, negative when in_sign is negative.
        TDWExactNumericType(unsigned char in_magnitude, int in_scale, short in_sign);
        TDWExactNumericType(unsigned short in_magnitude, int in_scale, short in_sign);
        TDWExactNumericType(unsigned int in_magnitude, int in_scale, short in_sign);
        TDWExactNumericType(unsigned long long in_magnitude, int in_scale, short in_sign);

        /// The decimal nearest the binary value, to 9 (float) or 17 (double) significant digits.
        explicit TDWExactNumericType(float in_value);
        explicit TDWExactNumericType(double in_value);

        /// The struct's 16 value bytes, its sign byte (1 positive, anything else negative) and
        /// the given scale; the struct's own precision and scale are ignored.
        TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_numeric, short in_scale);

        /// Parses decimal text; see Set.
        TDWExactNumericType(const char* in_text, talvo_size_t in_length, bool in_throwOnError);
        TDWExactNumericType(const talvo_wstring& in_text, bool in_throwOnError);

        /// Decodes a key written by GetSortKey; in_length is the key's exact length.
        TDWExactNumericType(const unsigned char* in_sortKey, talvo_size_t in_length, bool in_unused);

        /// Copies the value; the copy is valid even when the source is not.
        TDWExactNumericType(const TDWExactNumericType& in_other);

        /// Copies every field, the invalid mark included.
        TDWExactNumericType& operator=(const TDWExactNumericType& in_other);
        TDWExactNumericType& operator=(signed char in_value);
        TDWExactNumericType& operator=(short in_value);
        TDWExactNumericType& operator=(int in_value);
        TDWExactNumericType& operator=(long in_value);
        TDWExactNumericType& operator=(long long in_value);
        TDWExactNumericType& operator=(unsigned char in_value);
        TDWExactNumericType& operator=(unsigned short in_value);
        TDWExactNumericType& operator=(unsigned int in_value);
        TDWExactNumericType& operator=(unsigned long in_value);
        TDWExactNumericType& operator=(unsigned long long in_value);
        TDWExactNumericType& operator=(const float& in_value);
        TDWExactNumericType& operator=(const double& in_value);

        /// Parses decimal text: a sign, digits with at most one point, an optional exponent part
        /// (e or E, then a 16-bit integer). With in_throwOnError false a failure only marks the
        /// value invalid.
        void Set(const char* in_text, talvo_size_t in_length, bool in_throwOnError);
        void Set(const talvo_wstring& in_text, bool in_throwOnError);

        /// Loads a little-endian byte magnitude of at most 55 bytes.
        void Set(const unsigned char* in_bytes, short in_length, bool in_isPositive, short in_scale, bool in_throwOnError);

        /// Sets the nearest decimal of 17 significant digits.
        void FromDouble(double in_value);

        /// Sets the nearest decimal of 9 significant digits.
        void FromSingle(float in_value);

        /// Sets the value of the shortest decimal text that reads back as in_value (finite): 0.29
        /// rather than the 0.28999999999999998 of its binary value.
        void SetShortest(double in_value);
        void SetShortest(float in_value);

        // Text.

        /// Plain decimal text; a value below one starts with the point unless in_keepLeadingZero.
        std::string ToString(bool in_keepLeadingZero) const;

        /// Bytes ToCharArray needs, NUL included.
        talvo_size_t GetCharArraySize(bool in_keepLeadingZero) const;

        /// Writes the text and a NUL; returns the characters written without the NUL.
        talvo_size_t ToCharArray(talvo_thirdparty_zrk::span<char> out_buffer, bool in_keepLeadingZero) const;

        /// All digits, then "e" and the exponent when it is not zero ("-12345e-2").
        talvo_size_t ToCharArrayInScientific(char* out_buffer) const;

        // Comparison across scales.

        /// -1, 0 or 1.
        int Compare(const TDWExactNumericType& in_other) const;
        bool operator==(const TDWExactNumericType& in_other) const { return 0 == Compare(in_other); }
        bool operator!=(const TDWExactNumericType& in_other) const { return 0 != Compare(in_other); }
        bool operator<(const TDWExactNumericType& in_other) const { return Compare(in_other) < 0; }
        bool operator<=(const TDWExactNumericType& in_other) const { return Compare(in_other) <= 0; }
        bool operator>(const TDWExactNumericType& in_other) const { return Compare(in_other) > 0; }
        bool operator>=(const TDWExactNumericType& in_other) const { return Compare(in_other) >= 0; }
        bool operator==(int in_value) const;
        bool operator<(int in_value) const;
        bool operator>(int in_value) const;
        bool operator>=(int in_value) const;

        bool IsZero() const { return m_magnitude.IsZero(); }

        /// True for sign +1 and for zero.
        bool IsPositive() const { return (m_sign > 0) || IsZero(); }

        bool IsValid() const { return !m_isInvalid; }

        // Keys.

        /// Order-preserving binary key into a buffer of at least SORT_KEY_BUFFER_SIZE bytes;
        /// returns its length (at most 74).
        talvo_size_t GetSortKey(unsigned char* out_buffer, talvo_size_t in_bufferLength) const;

        /// Canonical text (no trailing fraction zeros) into CHAR_KEY_BUFFER_SIZE bytes; returns
        /// its length. Equal values give equal keys whatever their scale.
        talvo_size_t ToCharKey(char* out_buffer) const;

        /// Hash of the canonical text with the caller's seed.
        talvo_uint64 Hash(unsigned int in_seed) const;

        /// Checks a stored value: the type descriptor's checking function.
        static void Validate(const void* in_context, const void* in_data, unsigned int in_length);

        // Arithmetic. Results are new valid values; operands are not checked for validity.

        TDWExactNumericType operator+(const TDWExactNumericType& in_other) const;
        TDWExactNumericType operator-(const TDWExactNumericType& in_other) const;
        TDWExactNumericType operator*(const TDWExactNumericType& in_other) const;
        /// Quotient widened to MAX_NUMERIC_DIGITS digits, truncated.
        TDWExactNumericType operator/(const TDWExactNumericType& in_other) const;
        /// Remainder with the dividend's sign.
        TDWExactNumericType operator%(const TDWExactNumericType& in_other) const;
        TDWExactNumericType operator+(int in_value) const;
        TDWExactNumericType operator*(int in_factor) const;
        TDWExactNumericType operator*(unsigned int in_factor) const;
        TDWExactNumericType operator*(unsigned long long in_factor) const;
        TDWExactNumericType operator/(unsigned long long const& in_divisor) const;
        TDWExactNumericType& operator+=(const TDWExactNumericType& in_other);
        TDWExactNumericType& operator/=(const TDWExactNumericType& in_other);
        TDWExactNumericType& operator*=(int in_factor);

        /// Negates the value in place.
        TDWExactNumericType& operator-();

        /// io_result's magnitude and sign become the signed sum of two aligned magnitudes.
        static void DoAdd(
            TDWExactNumericType& io_result,
            const LargeInteger& in_magnitudeA,
            signed char in_signA,
            const LargeInteger& in_magnitudeB,
            signed char in_signB);

        // Scale and precision.

        talvo_int32 GetScale() const { return -m_exponent; }

        /// Rescales, truncating; returns true when non-zero digits were dropped. Throws when the
        /// value does not fit the capacity or loses integer digits at a negative scale.
        bool SetScale(short in_scale);

        /// As SetScale, reporting failure through out_failed (the value is then not meaningful).
        bool SetScale(short in_scale, bool& out_failed);

        /// Fits the value to NUMERIC(precision, scale); throws when it cannot hold the value.
        void Adjust(unsigned short in_precision, short in_scale, bool* out_digitsDropped);

        /// Rescales rounding half away from zero.
        void Round(short in_scale);

        /// Rescales truncating toward zero.
        void Truncate(short in_scale);

        /// Digits needed to hold the value at its scale (1 for zero).
        talvo_uint32 GetPrecision() const;

        /// The unscaled digits as one machine word, when they fit in 64 bits (nearly every value
        /// fetched): the text writers' short road.
        bool GetMagnitude64(talvo_uint64& out_magnitude) const
        {
            const talvo_uint16 count = m_magnitude.GetWordCount();
            if (count > 2)
            {
                return false;
            }
            const talvo_uint32* words = m_magnitude.GetWords();
            out_magnitude = ((2 == count) ? (static_cast<talvo_uint64>(words[1]) << 32) : 0) | ((0 != count) ? words[0] : 0);
            return true;
        }

        /// True when a digit right of the point is not zero.
        bool HasFraction() const;

        /// The first in_precision fraction digits as an integer; sign ignored.
        talvo_uint32 GetFraction(bool& out_truncated, bool& out_overflow, unsigned short in_precision) const;

        // Conversions; fractions truncate toward zero, range trouble sets the flag and gives 0.

        talvo_int8 GetInt8(bool& out_outOfRange) const;
        talvo_int16 GetInt16(bool& out_outOfRange) const;
        talvo_int32 GetInt32(bool& out_outOfRange) const;
        talvo_int64 GetInt64(bool& out_outOfRange) const;
        talvo_uint8 GetUInt8(bool& out_outOfRange) const;
        talvo_uint16 GetUInt16(bool& out_outOfRange) const;
        talvo_uint32 GetUInt32(bool& out_outOfRange) const;
        talvo_uint64 GetUInt64(bool& out_outOfRange) const;

        /// Throwing forms (TDWNumericOutOfRangeError).
        talvo_uint32 GetUInt32() const;
        talvo_uint64 GetUInt64() const;

        float GetSingle(bool& out_outOfRange) const;
        double GetDouble(bool& out_outOfRange) const;
        double GetDouble() const;

        /// Fills an ODBC numeric struct at the given precision (0..127) and scale (-128..127).
        void ToSqlNumericStruct(
            SQL_NUMERIC_STRUCT& out_numeric,
            short in_precision,
            short in_scale,
            bool& out_overflow,
            bool& out_truncated) const;

    private:
        void FromString(const char* in_text, talvo_size_t in_length);

        /// Set's road for short plain text whose digits fit 64 bits; false, leaving the value
        /// as it was, for any other text.
        bool FromShortString(const char* in_text, talvo_size_t in_length);

        template <typename T>
        void SetSigned(T in_value);

        template <typename T>
        void SetUnsigned(T in_value);

        template <typename T>
        T GetSignedInteger(bool& out_outOfRange) const;

        template <typename T>
        T GetUnsignedInteger(bool& out_outOfRange) const;

        void SetToZero();

        /// Rounds the magnitude half away from zero to at most `in_digits` digits, raising the
        /// exponent by the digits removed.
        void KeepSignificantDigits(int in_digits);

        talvo_int32 m_exponent;
        LargeInteger m_magnitude;
        talvo_int8 m_sign;
        bool m_isInvalid;
    };
}
}
