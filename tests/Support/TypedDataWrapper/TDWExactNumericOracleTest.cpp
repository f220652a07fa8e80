// TDWExactNumericType against GMP on random values: arithmetic, and round trips through
// text, sort keys and hashes.

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/NumericTestSupport.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::Support;
using NumericTestSupport::ErrorOf;

namespace
{
    // An exact value as integer x 10^exponent, in GMP.
    struct Exact
    {
        // Owned by the object: initialized in the constructor and cleared once in the destructor.
        // A copy would share the same GMP storage and clear it twice, so copying is deleted.
        mpz_t digits;
        long exponent = 0;
        Exact() { mpz_init(digits); }
        ~Exact() { mpz_clear(digits); }
        Exact(const Exact&) = delete;
        Exact& operator=(const Exact&) = delete;
    };

    // Goes through the scientific text, so the comparison uses only public output. The part before
    // 'e' must be a plain integer, since mpz_set_str takes no decimal point; without an 'e' the
    // exponent is 0.
    void FromValue(const TDWExactNumericType& in_value, Exact& out_exact)
    {
        char text[400];
        const talvo_size_t length = in_value.ToCharArrayInScientific(text);
        std::string mantissa(text, length);
        out_exact.exponent = 0;
        const size_t e = mantissa.find('e');
        if (std::string::npos != e)
        {
            out_exact.exponent = std::stol(mantissa.substr(e + 1));
            // Cut only after the exponent has been read, because this removes it from the string.
            mantissa.resize(e);
        }
        mpz_set_str(out_exact.digits, mantissa.c_str(), 10);
    }

    // in_value x 10^(in_value.exponent - in_exponent), for in_exponent at most the value's.
    void ScaledTo(const Exact& in_value, long in_exponent, mpz_t out_scaled)
    {
        // The difference must not be negative, since the cast would turn it into a huge power. For
        // example, 12 x 10^3 brought to exponent 1 is 12 x 10^2 = 1200.
        mpz_ui_pow_ui(out_scaled, 10, static_cast<unsigned long>(in_value.exponent - in_exponent));
        mpz_mul(out_scaled, out_scaled, in_value.digits);
    }

    // Exact equality of two values given as integer x 10^exponent.
    bool SameValue(const Exact& in_a, const Exact& in_b)
    {
        // The smaller exponent lets both sides be scaled up without losing digits: 5 x 10^2 and 50
        // x 10^1 both become 50 at exponent 1.
        const long exponent = std::min(in_a.exponent, in_b.exponent);
        mpz_t a, b;
        mpz_inits(a, b, nullptr);
        ScaledTo(in_a, exponent, a);
        ScaledTo(in_b, exponent, b);
        const bool same = (0 == mpz_cmp(a, b));
        mpz_clears(a, b, nullptr);
        return same;
    }

    // The minus sign is not counted, and zero has one digit.
    long DigitCount(const mpz_t in_value)
    {
        char* text = mpz_get_str(nullptr, 10, in_value);
        const long count = static_cast<long>(std::strlen(text)) - (('-' == text[0]) ? 1 : 0);
        // Given a null buffer, mpz_get_str allocates with GMP's own allocator, so the text must go
        // back through GMP's matching free function, which also wants the size including the
        // terminator.
        void (*freeFunction)(void*, size_t) = nullptr;
        mp_get_memory_functions(nullptr, nullptr, &freeFunction);
        freeFunction(text, std::strlen(text) + 1);
        return count;
    }

    // Produces the same sequence for the same seed, so a failing case can be repeated. Each test
    // uses its own seed.
    class RandomNumerics
    {
    public:
        explicit RandomNumerics(unsigned in_seed) : m_random(in_seed) {}

        // Returns an optional minus sign, one to in_maxDigits digits and an exponent between
        // -in_maxExponent and +in_maxExponent. Leading zeros and all-zero digits can occur, so
        // callers must be ready for zero, also with a minus sign.
        std::string NextText(int in_maxDigits = 60, int in_maxExponent = 40)
        {
            std::string text;
            if (m_random() % 2)
            {
                text += '-';
            }
            const int digits = 1 + static_cast<int>(m_random() % in_maxDigits);
            for (int i = 0; i < digits; ++i)
            {
                // Runs of zeros and nines make carries, borrows and trailing zeros likely.
                const unsigned kind = m_random() % 4;
                text += static_cast<char>('0' + ((0 == kind) ? 0 : (1 == kind) ? 9 : m_random() % 10));
            }
            // The remainder is cast to int before the subtraction, which would otherwise wrap in
            // unsigned arithmetic. With a maximum of 40, the range 0 to 80 becomes -40 to 40.
            const int exponent = static_cast<int>(m_random() % (2 * in_maxExponent + 1)) - in_maxExponent;
            text += "e" + std::to_string(exponent);
            return text;
        }

        TDWExactNumericType Next(int in_maxDigits = 60, int in_maxExponent = 40)
        {
            const std::string text = NextText(in_maxDigits, in_maxExponent);
            return TDWExactNumericType(text.data(), text.size(), true);
        }

    private:
        std::mt19937 m_random;
    };

    // Both operands are converted to GMP integers over one common exponent, and each operator's
    // result is compared with what GMP computes. The seed is fixed, so the 5000 pairs are the same
    // on each run.
    TEST(TDWExactNumericOracleTest, ArithmeticMatchesGmp)
    {
        RandomNumerics random(1);
        mpz_t a, b, expected;
        mpz_inits(a, b, expected, nullptr);
        for (int i = 0; i < 5000; ++i)
        {
            const TDWExactNumericType x = random.Next();
            const TDWExactNumericType y = random.Next();
            Exact ex, ey, er;
            FromValue(x, ex);
            FromValue(y, ey);
            SCOPED_TRACE(x.ToString(true) + " , " + y.ToString(true));
            // With a and b in the same unit, sums, differences, order and remainders become plain
            // integer operations.
            const long common = std::min(ex.exponent, ey.exponent);
            ScaledTo(ex, common, a);
            ScaledTo(ey, common, b);

            // The operand with the larger exponent is aligned, and may not pass 134 digits.
            const Exact& largerExact = (ex.exponent >= ey.exponent) ? ex : ey;
            const long shift = largerExact.exponent - common;
            // Scaling to the smaller exponent appends shift zeros: 60 digits with a shift of 80
            // would need 140, so the sum must fail. Zero is exempt because appending zeros leaves
            // it zero.
            const bool alignOverflows = (0 != mpz_sgn(largerExact.digits)) && (shift > 0) &&
                (DigitCount(largerExact.digits) + shift > 134);
            // The expected failure is worked out independently first, so both a missing error and
            // an unexpected one fail the test.
            std::string error = ErrorOf([&] { x + y; });
            ASSERT_EQ(alignOverflows, "ok" != error) << error;
            if ("ok" == error)
            {
                FromValue(x + y, er);
                mpz_add(expected, a, b);
                Exact sum;
                mpz_set(sum.digits, expected);
                sum.exponent = common;
                ASSERT_TRUE(SameValue(sum, er)) << (x + y).ToString(true);
                // Subtraction is tried only after the addition went through, because it aligns the
                // same operands.
                FromValue(x - y, er);
                mpz_sub(sum.digits, a, b);
                ASSERT_TRUE(SameValue(sum, er)) << (x - y).ToString(true);
            }
            else
            {
                ASSERT_EQ("TDWNumericArithmeticError|+", error);
            }

            FromValue(x * y, er);
            Exact product;
            // Operands of at most 60 digits give at most 120, so the product has to be exact and
            // no rounding is allowed for.
            mpz_mul(product.digits, ex.digits, ey.digits);
            product.exponent = ex.exponent + ey.exponent;
            ASSERT_TRUE(SameValue(product, er));

            const int order = mpz_cmp(a, b);
            // mpz_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1 before
            // being compared with Compare.
            ASSERT_EQ((order > 0) - (order < 0), x.Compare(y));

            // Quotient and remainder have no meaning for a zero divisor; the checks above have
            // already run for this pair.
            if (y.IsZero())
            {
                continue;
            }
            // Quotient: truncated at the exponent the result carries.
            const TDWExactNumericType q = x / y;
            FromValue(q, er);
            if (!x.IsZero())
            {
                // The result's own exponent fixes how many digits were kept. Counted in that unit,
                // the quotient is ex.digits x 10^k / ey.digits. For 1 / 3 with a result exponent
                // of -5, k is 5 and 100000 / 3 truncates to 33333. A negative k could not be cast
                // for the power below.
                const long k = ex.exponent - ey.exponent - er.exponent;
                ASSERT_GE(k, 0);
                mpz_ui_pow_ui(expected, 10, static_cast<unsigned long>(k));
                mpz_mul(expected, expected, ex.digits);
                mpz_tdiv_q(expected, expected, ey.digits);
                ASSERT_EQ(0, mpz_cmp(expected, er.digits)) << q.ToString(true);
            }

            // Remainder: sign of the dividend, magnitude below the divisor's.
            error = ErrorOf([&] { x % y; });
            if ("ok" == error)
            {
                FromValue(x % y, er);
                Exact remainder;
                // mpz_tdiv_r gives the remainder the sign of a, so -7 and 3 leave -1. Both inputs
                // are in units of 10^common, hence so is the remainder.
                mpz_tdiv_r(remainder.digits, a, b);
                remainder.exponent = common;
                ASSERT_TRUE(SameValue(remainder, er)) << (x % y).ToString(true);
            }
            else
            {
                // A remainder may fail, but only with an out-of-range error; finding the name at
                // position 0 makes it a prefix test.
                ASSERT_EQ(0u, error.find("TDWNumericOutOfRangeError|"));
            }
        }
        mpz_clears(a, b, expected, nullptr);
    }

    TEST(TDWExactNumericOracleTest, TextRoundTrips)
    {
        RandomNumerics random(2);
        for (int i = 0; i < 5000; ++i)
        {
            // Up to 134 digits, the same bound the alignment check above uses, with exponents from
            // -200 to 200.
            const TDWExactNumericType value = random.Next(134, 200);
            for (bool keepLeadingZero : {true, false})
            {
                const std::string text = value.ToString(keepLeadingZero);
                const TDWExactNumericType back(text.data(), text.size(), true);
                ASSERT_EQ(0, back.Compare(value)) << text;
                // Printing the parsed value must reproduce the text exactly, which is stricter
                // than the numeric comparison before it.
                ASSERT_EQ(text, back.ToString(keepLeadingZero));
                // Plain text writes positive exponents out as zeros, so 12 x 10^3 returns as 12000
                // with scale 0. Negative scales are therefore counted as 0 on both sides.
                ASSERT_EQ(value.GetScale() < 0 ? 0 : value.GetScale(), back.GetScale() < 0 ? 0 : back.GetScale()) << text;
            }
            char scientific[400];
            const talvo_size_t length = value.ToCharArrayInScientific(scientific);
            const TDWExactNumericType back(scientific, length, true);
            ASSERT_EQ(0, back.Compare(value)) << scientific;
        }
    }

    // Byte order of sort keys equals value order; keys decode to equal values.
    TEST(TDWExactNumericOracleTest, SortKeysFollowValueOrder)
    {
        RandomNumerics random(3);
        std::vector<TDWExactNumericType> values;
        for (int i = 0; i < 600; ++i)
        {
            values.push_back(random.Next(40, 20));
        }
        // Near neighbours: equal values at other scales, and values one unit apart.
        for (int i = 0; i < 100; ++i)
        {
            // A copy, so the original keeps its scale and both forms of the same value take part
            // in the comparison.
            TDWExactNumericType rescaled = values[i];
            rescaled.SetScale(static_cast<short>(rescaled.GetScale() + 3));
            values.push_back(rescaled);
            values.push_back(values[i] + 1);
        }
        std::vector<std::string> keys;
        for (const TDWExactNumericType& value : values)
        {
            unsigned char key[TDWExactNumericType::SORT_KEY_BUFFER_SIZE];
            const talvo_size_t length = value.GetSortKey(key, sizeof(key));
            ASSERT_LE(length, 74u);
            // The length is passed explicitly because a key may contain zero bytes, and keys can
            // differ in length.
            keys.emplace_back(reinterpret_cast<char*>(key), length);
            const TDWExactNumericType decoded(key, length, false);
            ASSERT_EQ(0, decoded.Compare(value)) << value.ToString(true);
        }
        for (size_t i = 0; i < values.size(); ++i)
        {
            // The step of 7 thins the pairs: 800 values against 115 instead of 640000 comparisons.
            for (size_t j = 0; j < values.size(); j += 7)
            {
                // std::string compares bytes as unsigned and puts a shorter prefix first, the
                // order the keys must follow. Equal values at different scales must therefore have
                // identical keys.
                const int byKey = keys[i].compare(keys[j]);
                ASSERT_EQ(values[i].Compare(values[j]), (byKey > 0) - (byKey < 0))
                    << values[i].ToString(true) << " vs " << values[j].ToString(true);
            }
        }
    }

    // A double becomes its exact binary value rounded half up to 17 significant digits; beyond
    // the range where that value is built exactly, one unit in the last digit may differ.
    TEST(TDWExactNumericOracleTest, DoublesBecomeNearestDecimal)
    {
        std::mt19937_64 random(5);
        mpz_t exact, power, rounded;
        mpz_inits(exact, power, rounded, nullptr);
        for (int i = 0; i < 3000; ++i)
        {
            // Random bits rather than random numbers spread the values over the whole exponent
            // range. The mask clears the sign bit, so only positive doubles are tested.
            const std::uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFULL;
            const int biased = static_cast<int>(bits >> 52);
            // An exponent field of 2047 means infinity or NaN, which have no decimal value, and
            // all-zero bits mean zero.
            if ((2047 == biased) || (0 == bits))
            {
                continue;
            }
            double value;
            std::memcpy(&value, &bits, sizeof(value));
            // Normal doubles have an implied leading bit that is not stored; subnormals lack it
            // and share the exponent -1074. For 1.0 the field is 1023, which gives 2^52 x 2^-52.
            const std::uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFULL) | ((0 == biased) ? 0 : (1ULL << 52));
            const long pow2 = (0 == biased) ? -1074 : biased - 1075;

            // Exact decimal digits and exponent of mantissa x 2^pow2.
            long exponent = 0;
            mpz_set_ui(exact, mantissa);
            if (pow2 >= 0)
            {
                mpz_mul_2exp(exact, exact, static_cast<mp_bitcnt_t>(pow2));
            }
            else
            {
                // A negative power of two is rewritten to stay in integers: 2^-n equals 5^n x
                // 10^-n, so 2^-2 is 25 x 10^-2.
                mpz_ui_pow_ui(power, 5, static_cast<unsigned long>(-pow2));
                mpz_mul(exact, exact, power);
                exponent = pow2;
            }
            const long digits = DigitCount(exact);
            if (digits > 17)
            {
                mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(digits - 17));
                // Rounds half up in integers as floor((2 x exact + power) / (2 x power)). To drop
                // one digit from 25, power is 10 and (50 + 10) / 20 gives 3.
                mpz_mul_ui(rounded, exact, 2);
                mpz_add(rounded, rounded, power);
                mpz_mul_ui(power, power, 2);
                mpz_fdiv_q(rounded, rounded, power);
                exponent += digits - 17;
            }
            else
            {
                mpz_set(rounded, exact);
            }

            Exact ours;
            FromValue(TDWExactNumericType(value), ours);
            Exact expected;
            mpz_set(expected.digits, rounded);
            expected.exponent = exponent;
            // Inside this range an exact match is demanded. Outside it a match also passes, and
            // only a mismatch goes on to the looser check below.
            const bool inExactRange = (pow2 >= -165) && (pow2 < 384);
            if (inExactRange || SameValue(expected, ours))
            {
                ASSERT_TRUE(SameValue(expected, ours)) << value;
                continue;
            }
            // One unit of the 17th digit either way.
            ASSERT_EQ(expected.exponent, ours.exponent) << value;
            // The digit difference measures units in the last place only because the exponents
            // were found equal first.
            mpz_sub(rounded, expected.digits, ours.digits);
            ASSERT_LE(mpz_cmpabs_ui(rounded, 1), 0) << value;
        }
        mpz_clears(exact, power, rounded, nullptr);
    }

    // The single-precision conversion agrees with the C library's correctly rounded one to
    // within one unit in the last place (it rounds on a single bit below the 24 kept).
    TEST(TDWExactNumericOracleTest, SinglesMatchStrtof)
    {
        RandomNumerics random(6);
        for (int i = 0; i < 5000; ++i)
        {
            // Up to 30 digits with exponents from -45 to 45 reach past both ends of the float
            // range, so overflow and underflow occur as well as ordinary values.
            const std::string text = random.NextText(30, 45);
            const TDWExactNumericType value(text.data(), text.size(), true);
            bool outOfRange = false;
            const float ours = value.GetSingle(outOfRange);
            const float expected = std::strtof(text.c_str(), nullptr);
            if (value.IsZero())
            {
                ASSERT_EQ(0.0f, ours); // a negative zero converts like zero
                continue;
            }
            if (std::isinf(expected))
            {
                continue; // just past the largest float ours may also report as out of range
            }
            if (outOfRange)
            {
                // The out-of-range flag is accepted only for values close to the largest float,
                // about 3.4028e38; anywhere lower it is an error.
                ASSERT_GT(std::fabs(expected), 3.4e38f) << text;
                continue;
            }
            if ((0.0f == expected) && !value.IsZero())
            {
                // Where strtof underflows to zero, the conversion may still give the smallest
                // subnormal, one step away.
                ASSERT_LE(std::fabs(ours), std::numeric_limits<float>::denorm_min()) << text;
                continue;
            }
            // Measured towards zero, where the spacing at a power of two is half that on the other
            // side, so the tolerance is the tighter of the two.
            const float gap = std::fabs(std::nextafter(expected, 0.0f) - expected);
            ASSERT_LE(std::fabs(ours - expected), gap) << text;
            ASSERT_EQ(std::signbit(expected), std::signbit(ours)) << text;
        }
    }

    // Values that compare equal must hash alike whatever their scale, or hashed lookups would
    // treat them as different.
    TEST(TDWExactNumericOracleTest, EqualValuesHashAlike)
    {
        RandomNumerics random(4);
        for (int i = 0; i < 3000; ++i)
        {
            const TDWExactNumericType value = random.Next(50, 30);
            TDWExactNumericType rescaled = value;
            // Adds 1 to 20 decimal places. With at most 50 digits to begin with, the rescaled
            // value has at most 70.
            const short extra = static_cast<short>(1 + i % 20);
            rescaled.SetScale(static_cast<short>(value.GetScale() + extra));
            // Equality is established first, since the hash comparison proves nothing for values
            // that differ.
            ASSERT_EQ(0, rescaled.Compare(value));
            ASSERT_EQ(value.Hash(1234), rescaled.Hash(1234)) << value.ToString(true) << " / " << rescaled.ToString(true);
            const std::string text = value.ToString(true);
            // Parsing the plain text gives a third form, in which a positive exponent has been
            // written out as zeros.
            const TDWExactNumericType parsed(text.data(), text.size(), true);
            ASSERT_EQ(value.Hash(99), parsed.Hash(99));
        }
    }
}
