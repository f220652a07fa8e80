// LargeInteger against GMP on random values: arithmetic, overflow detection, text, digit
// counts, scaling and the binary conversions.

#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/NumericTestSupport.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace Talvo::Support;
using NumericTestSupport::ErrorOf;

namespace
{
    // RAII holder of one mpz_t.
    class Mpz
    {
    public:
        Mpz() { mpz_init(m_value); }
        explicit Mpz(const LargeInteger& in_value)
        {
            mpz_init(m_value);
            // Copies the words with the least significant first (-1), each in the byte order of
            // the machine (0) and with all its bits in use (the last 0). A word count of 0 gives
            // zero.
            mpz_import(m_value, in_value.GetWordCount(), -1, sizeof(talvo_uint32), 0, 0, in_value.GetWords());
        }
        ~Mpz() { mpz_clear(m_value); }
        // A copied mpz_t would share its limbs with the first one, and both destructors would free
        // them.
        Mpz(const Mpz&) = delete;
        Mpz& operator=(const Mpz&) = delete;

        mpz_ptr get() { return m_value; }
        mpz_srcptr get() const { return m_value; }

        std::string ToString() const
        {
            char* text = mpz_get_str(nullptr, 10, m_value);
            std::string result(text);
            // GMP allocated the text with its own allocator, which may not be malloc, so it must
            // go back through the matching free function. That function wants the allocated size,
            // which is the length plus the terminator.
            void (*freeFunction)(void*, size_t) = nullptr;
            mp_get_memory_functions(nullptr, nullptr, &freeFunction);
            freeFunction(text, std::strlen(text) + 1);
            return result;
        }

    private:
        mpz_t m_value;
    };

    // A result fits as long as it is below 2 to this power.
    const int kCapacityBits = 32 * LargeInteger::WORD_ARRAY_SIZE;

    std::string Text(const LargeInteger& in_value)
    {
        char buffer[160];
        in_value.ToString(buffer, 0);
        return buffer;
    }

    // Values with a random size and a mix of zero, full and random words, so that carries,
    // borrows and skipped zero words all occur.
    class RandomValues
    {
    public:
        // A fixed seed makes each run draw the same numbers, so a failure can be repeated.
        explicit RandomValues(unsigned in_seed) : m_random(in_seed) {}

        LargeInteger Next(int in_maxWords = LargeInteger::WORD_ARRAY_SIZE)
        {
            talvo_uint32 words[LargeInteger::WORD_ARRAY_SIZE] = {};
            // The count can be 0, so the value zero turns up as well.
            const int count = static_cast<int>(m_random() % (in_maxWords + 1));
            for (int i = 0; i < count; ++i)
            {
                switch (m_random() % 4)
                {
                    case 0: words[i] = 0; break;
                    case 1: words[i] = 0xFFFFFFFF; break;
                    default: words[i] = static_cast<talvo_uint32>(m_random()); break;
                }
            }
            // Random bit length within the top word.
            if ((count > 0) && (m_random() % 2))
            {
                // The shift may leave the top word zero, so the constructor also gets counts that
                // include leading zero words.
                words[count - 1] >>= m_random() % 32;
            }
            return LargeInteger(words, static_cast<talvo_uint16>(count));
        }

        unsigned Below(unsigned in_limit) { return static_cast<unsigned>(m_random() % in_limit); }

    private:
        std::mt19937 m_random;
    };

    bool FitsCapacity(const Mpz& in_value)
    {
        // In base 2 mpz_sizeinbase is exact: 2^kCapacityBits needs one bit too many and fails, one
        // less than that passes.
        return mpz_sizeinbase(in_value.get(), 2) <= static_cast<size_t>(kCapacityBits) || (0 == mpz_sgn(in_value.get()));
    }

    TEST(LargeIntegerOracleTest, ArithmeticMatchesGmp)
    {
        RandomValues random(12345);
        for (int i = 0; i < 20000; ++i)
        {
            const LargeInteger a = random.Next();
            const LargeInteger b = random.Next();
            const Mpz ma(a);
            const Mpz mb(b);
            SCOPED_TRACE(Text(a) + " , " + Text(b));

            Mpz expected;
            mpz_add(expected.get(), ma.get(), mb.get());
            if (FitsCapacity(expected))
            {
                ASSERT_EQ(expected.ToString(), Text(a + b));
            }
            else
            {
                // ErrorOf turns the exception into text that names the error and its parameter,
                // and gives "ok" when nothing was thrown.
                ASSERT_EQ("TDWNumericArithmeticError|Add", ErrorOf([&] { a + b; }));
            }

            if (mpz_cmp(ma.get(), mb.get()) >= 0)
            {
                mpz_sub(expected.get(), ma.get(), mb.get());
                ASSERT_EQ(expected.ToString(), Text(a - b));
            }
            else
            {
                // The type holds no negative values, so taking a larger value from a smaller one
                // must raise an error; which one is left open here.
                ASSERT_NE("ok", ErrorOf([&] { a - b; }));
            }

            mpz_mul(expected.get(), ma.get(), mb.get());
            if (FitsCapacity(expected))
            {
                ASSERT_EQ(expected.ToString(), Text(a * b));
            }
            else
            {
                const std::string error = ErrorOf([&] { a * b; });
                // An overflow can show up while a row of the product is formed or while the rows
                // are added, so either error is accepted.
                ASSERT_TRUE(("TDWNumericArithmeticError|Multiply" == error) || ("TDWNumericArithmeticError|Add" == error)) << error;
            }

            // Zero divisors are left out because GMP itself stops the program on a division by
            // zero. For values that aren't negative, its truncating division matches plain
            // unsigned division.
            if (!b.IsZero())
            {
                mpz_tdiv_q(expected.get(), ma.get(), mb.get());
                ASSERT_EQ(expected.ToString(), Text(a / b));
                mpz_tdiv_r(expected.get(), ma.get(), mb.get());
                ASSERT_EQ(expected.ToString(), Text(a % b));
            }

            const int order = mpz_cmp(ma.get(), mb.get());
            // mpz_cmp promises only the sign of its answer, so it is reduced to -1, 0 or 1, the
            // exact values Compare must return.
            ASSERT_EQ((order > 0) - (order < 0), a.Compare(b));
        }
    }

    // Divisors whose top words make the quotient estimate overshoot exercise the correction
    // and add-back steps of long division.
    TEST(LargeIntegerOracleTest, LongDivisionCorrections)
    {
        RandomValues random(99);
        for (int i = 0; i < 20000; ++i)
        {
            talvo_uint32 divisorWords[LargeInteger::WORD_ARRAY_SIZE] = {};
            const int n = 2 + static_cast<int>(random.Below(6));
            for (int k = 0; k < n; ++k)
            {
                // Gives words very close to zero or to the maximum: 0 to 3, or FFFFFFFC to
                // FFFFFFFF.
                divisorWords[k] = (random.Below(2) ? 0xFFFFFFFFU : 0U) ^ random.Below(4);
            }
            // A top word of 80000000 or just above already has its highest bit set, yet is as
            // small as that allows, which makes estimates from it run highest. Dividing 2^95 by
            // 80000000 FFFFFFFF, the top word alone suggests 2^32 as the quotient digit, while the
            // true one is 2^32 - 2.
            divisorWords[n - 1] = 0x80000000U | random.Below(3);
            const LargeInteger divisor(divisorWords, static_cast<talvo_uint16>(n));
            const LargeInteger dividend = random.Next();
            const Mpz md(dividend);
            const Mpz mv(divisor);
            Mpz quotient;
            Mpz remainder;
            mpz_tdiv_qr(quotient.get(), remainder.get(), md.get(), mv.get());
            ASSERT_EQ(quotient.ToString(), Text(dividend / divisor));
            ASSERT_EQ(remainder.ToString(), Text(dividend % divisor));
        }
    }

    // Each row of the product fits, but their sum passes the capacity.
    TEST(LargeIntegerOracleTest, ProductOverflowFoundBySum)
    {
        // 2^33 - 1 has the words FFFFFFFF and 1, so the product is made of two rows. With a factor
        // near 2^(kCapacityBits - 33), each row comes to about half the capacity.
        const talvo_uint64 small = (1ULL << 33) - 1;
        Mpz limit;
        mpz_ui_pow_ui(limit.get(), 2, kCapacityBits);
        Mpz factor;
        // Rounding up gives the smallest factor whose product with small passes the capacity. The
        // product with one less stays below the limit, as justBelow shows.
        mpz_cdiv_q_ui(factor.get(), limit.get(), small);
        const std::string factorText = factor.ToString();
        const LargeInteger big(factorText.c_str(), static_cast<int>(factorText.size()));
        EXPECT_EQ("TDWNumericArithmeticError|Add", ErrorOf([&] { LargeInteger(small) * big; }));
        const LargeInteger justBelow = big - LargeInteger(static_cast<talvo_uint32>(1));
        Mpz expected;
        mpz_sub_ui(expected.get(), factor.get(), 1);
        mpz_mul_ui(expected.get(), expected.get(), small);
        EXPECT_EQ(expected.ToString(), Text(LargeInteger(small) * justBelow));
    }

    TEST(LargeIntegerOracleTest, TextAndDigitCountMatchGmp)
    {
        RandomValues random(777);
        for (int i = 0; i < 20000; ++i)
        {
            const LargeInteger value = random.Next();
            const Mpz expected(value);
            const std::string digits = expected.ToString();
            ASSERT_EQ(digits, Text(value));
            // GMP writes zero as "0", so the digit count of zero must be 1.
            ASSERT_EQ(digits.size(), value.DigitCount()) << digits;
            // Leading zeros change nothing.
            const std::string padded = std::string(random.Below(3), '0') + digits;
            if (padded.size() <= 135)
            {
                ASSERT_EQ(value, LargeInteger(padded.data(), static_cast<int>(padded.size())));
            }

            // With a point: the same digits, the point before the last f of them.
            const int fraction = 1 + static_cast<int>(random.Below(140));
            char buffer[160];
            // The value 12345 gives "123.45" with 2 fraction digits and ".0012345" with 7. No zero
            // is written before the point.
            const int length = value.ToString(buffer, fraction);
            if (value.IsZero())
            {
                // Zero is written without a point, whatever the number of fraction digits.
                ASSERT_STREQ("0", buffer);
                continue;
            }
            std::string expectedText;
            if (static_cast<int>(digits.size()) > fraction)
            {
                expectedText = digits.substr(0, digits.size() - fraction) + "." + digits.substr(digits.size() - fraction);
            }
            else
            {
                expectedText = "." + std::string(fraction - digits.size(), '0') + digits;
            }
            // Building the string from the returned length checks that length too: it must count
            // the characters without the terminator.
            ASSERT_EQ(expectedText, std::string(buffer, static_cast<size_t>(length)));
        }
    }

    TEST(LargeIntegerOracleTest, ScalingMatchesGmp)
    {
        RandomValues random(4242);
        for (int i = 0; i < 20000; ++i)
        {
            const LargeInteger value = random.Next();
            // Exponents run from -150 to 149, so many values overflow on the way up and many drop
            // to zero on the way down.
            const int exponent = static_cast<int>(random.Below(300)) - 150;
            const Mpz original(value);
            Mpz power;
            mpz_ui_pow_ui(power.get(), 10, static_cast<unsigned long>(std::abs(exponent)));
            SCOPED_TRACE(original.ToString() + " e" + std::to_string(exponent));

            LargeInteger scaled = value;
            LargeInteger remainder;
            const bool overflow = scaled.ScaleByPow10(exponent, &remainder);
            Mpz expected;
            if (exponent >= 0)
            {
                mpz_mul(expected.get(), original.get(), power.get());
                // The return value is true when the scaled value doesn't fit; what scaled holds
                // then is not checked.
                ASSERT_EQ(!FitsCapacity(expected), overflow);
                if (!overflow)
                {
                    ASSERT_EQ(expected.ToString(), Text(scaled));
                }
                // Scaling up drops no digits, so the remainder must be zero, even after an
                // overflow.
                ASSERT_TRUE(remainder.IsZero());
            }
            else
            {
                Mpz expectedRemainder;
                mpz_tdiv_qr(expected.get(), expectedRemainder.get(), original.get(), power.get());
                ASSERT_FALSE(overflow);
                ASSERT_EQ(expected.ToString(), Text(scaled));
                ASSERT_EQ(expectedRemainder.ToString(), Text(remainder));

                // Rounding half up on the first digit dropped.
                LargeInteger rounded = value;
                rounded.ScaleByPow10AndRound(exponent);
                Mpz twice;
                // Computes floor((2v + p) / 2p), which is v / p rounded half up, in whole numbers.
                // With p = 10, 25 gives 60 / 20 = 3 and 24 gives 58 / 20 = 2. The power must be
                // added before it is doubled.
                mpz_mul_ui(twice.get(), original.get(), 2);
                mpz_add(twice.get(), twice.get(), power.get());
                mpz_mul_ui(power.get(), power.get(), 2);
                mpz_fdiv_q(expected.get(), twice.get(), power.get());
                ASSERT_EQ(expected.ToString(), Text(rounded));
            }
        }
    }

    // Values of 19 digits or fewer at scale 0: the leading 24 bits rounded on the next bit.
    TEST(LargeIntegerOracleTest, Top24BitsMatchGmp)
    {
        RandomValues random(31337);
        for (int i = 0; i < 20000; ++i)
        {
            const LargeInteger value = random.Next();
            if (value.IsZero())
            {
                continue;
            }
            const Mpz exact(value);
            const int topBit = static_cast<int>(mpz_sizeinbase(exact.get(), 2)) - 1;
            Mpz bits;
            talvo_uint32 expected;
            int expectedExponent = topBit;
            if (topBit > 23)
            {
                mpz_tdiv_q_2exp(bits.get(), exact.get(), static_cast<mp_bitcnt_t>(topBit - 23));
                expected = static_cast<talvo_uint32>(mpz_get_ui(bits.get()));
                // The next bit alone decides, whatever follows it, so a tie goes up and not to the
                // even neighbour. 2^24 + 1 has the top bits 8388608 and a next bit of 1, giving
                // 8388609 with exponent 24.
                expected += mpz_tstbit(exact.get(), static_cast<mp_bitcnt_t>(topBit - 24)) ? 1 : 0;
                // Rounding up 24 set bits carries into a 25th. 2^25 - 1 becomes 2^24, which is
                // stored as 2^23 with the exponent raised from 24 to 25.
                if (expected == (1U << 24))
                {
                    expected >>= 1;
                    ++expectedExponent;
                }
            }
            else
            {
                // Short values are moved up until their highest bit is bit 23: 5 becomes A00000
                // with exponent 2.
                expected = static_cast<talvo_uint32>(mpz_get_ui(exact.get())) << (23 - topBit);
            }
            talvo_int16 exponent = 0;
            ASSERT_EQ(expected, value.GetTop24Bits(0, exponent)) << exact.ToString();
            ASSERT_EQ(expectedExponent, exponent);
        }
    }

    // value x 10^scale for scales both ways: the leading bits agree with the exact quotient to
    // within one unit of the last place (the scaling truncates below the top words).
    TEST(LargeIntegerOracleTest, Top24BitsWithScale)
    {
        RandomValues random(5150);
        for (int i = 0; i < 5000; ++i)
        {
            const LargeInteger value = random.Next(4);
            if (value.IsZero())
            {
                continue;
            }
            const int scale = static_cast<int>(random.Below(120)) - 60;
            talvo_int16 exponent = 0;
            const talvo_uint32 bits = value.GetTop24Bits(scale, exponent);
            // A value scaled by as little as 10^-60 can fall below 2^-126; such results are
            // skipped and the checks below do not cover them.
            if (exponent < -126)
            {
                continue;
            }
            const long double exact = std::log2l(std::stold(Text(value))) + scale * std::log2l(10.0L);
            // The result stands for bits x 2^(exponent - 23). Comparing logarithms avoids forming
            // the scaled value. One unit in the last place is at most 2^-23 of the value, about
            // 1.7e-7 in log2, which lies just within the tolerance.
            const long double ours = std::log2l(static_cast<long double>(bits)) + exponent - 23;
            ASSERT_NEAR(static_cast<double>(exact), static_cast<double>(ours), 2e-7) << Text(value) << "e" << scale;
            ASSERT_GE(bits, 1U << 23);
            ASSERT_LT(bits, 1U << 24);
        }
    }

    // mantissa x 2^pow2 = value x 10^d: exact inside the stated ranges, 19 significant digits
    // kept outside them.
    TEST(LargeIntegerOracleTest, BinaryToDecimalMatchesGmp)
    {
        std::mt19937_64 random(2718);
        for (int i = 0; i < 5000; ++i)
        {
            // The shift by 0 to 63 spreads the mantissas over all lengths up to 64 bits.
            const talvo_uint64 mantissa = random() >> (random() % 64);
            if (0 == mantissa)
            {
                continue;
            }
            const int pow2 = static_cast<int>(random() % 2100) - 1100;
            LargeInteger value;
            const talvo_int16 d = value.SetValueScaleByPow2(mantissa, static_cast<talvo_int16>(pow2));
            SCOPED_TRACE(std::to_string(mantissa) + " * 2^" + std::to_string(pow2));

            // Compare mantissa x 2^pow2 x 10^-d with value, as exact rationals scaled to integers.
            Mpz left;
            Mpz right(value);
            mpz_set_ui(left.get(), mantissa);
            // A negative power is multiplied into the other side instead of being divided out, so
            // both sides stay whole numbers. For 3 x 2^-2 = 75 x 10^-2 the comparison is 3 x 100
            // against 75 x 4.
            if (pow2 >= 0) mpz_mul_2exp(left.get(), left.get(), static_cast<mp_bitcnt_t>(pow2));
            else mpz_mul_2exp(right.get(), right.get(), static_cast<mp_bitcnt_t>(-pow2));
            Mpz tenPower;
            mpz_ui_pow_ui(tenPower.get(), 10, static_cast<unsigned long>(std::abs(d)));
            if (d >= 0) mpz_mul(right.get(), right.get(), tenPower.get());
            else mpz_mul(left.get(), left.get(), tenPower.get());

            const bool exact = (pow2 >= -165) && (pow2 < 384);
            if (exact)
            {
                ASSERT_EQ(0, mpz_cmp(left.get(), right.get())) << Text(value) << " e" << d;
            }
            else
            {
                // Relative error below 10^-17 per rounding step (at most seven steps here).
                Mpz difference;
                mpz_sub(difference.get(), left.get(), right.get());
                mpz_abs(difference.get(), difference.get());
                // Multiplying the difference by 10^17 / 7 and comparing it with the exact side
                // tests for a relative error below about 7 x 10^-17 without any division. The
                // factors moved across before don't matter, as they scale the difference and the
                // exact side alike.
                mpz_mul_ui(difference.get(), difference.get(), 100000000000000000ULL / 7);
                ASSERT_LT(mpz_cmp(difference.get(), left.get()), 0) << Text(value) << " e" << d;
            }
        }
    }
}
