/*
 * Exercises an unsigned integer held in up to fourteen 32-bit words, from construction through
 * arithmetic, scaling and text to conversion into machine types. Small builders make operands from
 * decimal digits, raw words or powers of two, so an expected value rarely depends on the operation
 * under test. Results are compared as values and often by word count as well, because a value must
 * carry no leading zero words. Failing calls run through ErrorOf, which turns the outcome into a
 * text, "ok" when nothing failed. The tests keep their values in locals and can run in any order.
 */
#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/NumericTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

// The file's own names, apart from the other test files of its unity batch.
namespace LargeIntegerTestScope
{

using namespace Talvo::Support;
using NumericTestSupport::ErrorOf;

namespace
{
    // The length is passed along with the pointer, so the length checks for empty and overlong
    // texts can be reached from here.
    LargeInteger Dec(const std::string& in_digits)
    {
        return LargeInteger(in_digits.data(), static_cast<int>(in_digits.size()));
    }

    // Also checks that the returned length agrees with the terminator. The longest value has 135
    // digits, so 160 bytes leave room for the point and the terminator.
    std::string Text(const LargeInteger& in_value, int in_fracDigits = 0)
    {
        char buffer[160];
        const int length = in_value.ToString(buffer, in_fracDigits);
        EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(length));
        return std::string(buffer, static_cast<size_t>(length));
    }

    // The least significant word comes first: {5, 1} is 2^32 + 5.
    LargeInteger Words(std::initializer_list<talvo_uint32> in_words)
    {
        return LargeInteger(in_words.begin(), static_cast<talvo_uint16>(in_words.size()));
    }

    // 2^k for k below 448.
    LargeInteger PowerOfTwo(int in_k)
    {
        // The whole array is handed over, zero words included, so the constructor has to trim the
        // count. For k = 63 the bit lands in word 1 at position 31, and the value ends up with two
        // words.
        talvo_uint32 words[LargeInteger::WORD_ARRAY_SIZE] = {};
        words[in_k / 32] = 1U << (in_k % 32);
        return LargeInteger(words, LargeInteger::WORD_ARRAY_SIZE);
    }

    // The largest value, 2^448 - 1; adding one to it must overflow.
    LargeInteger AllOnes()
    {
        talvo_uint32 words[LargeInteger::WORD_ARRAY_SIZE];
        std::memset(words, 0xFF, sizeof(words));
        return LargeInteger(words, LargeInteger::WORD_ARRAY_SIZE);
    }

    // 2^448 - 1 in decimal, 135 digits. It serves both as parser input and as expected output.
    const char* const kMaxDigits =
        "7268387242956068905493238078880045343536413606873180602814901991806392881133979233"
        "26191050713763565560762521606266177933534601628614655";

    const char* const kLine = "TypedDataWrapper/LargeInteger";

    // The last field tells apart the checks inside one operation, such as 2540, 2541 and 2542 in
    // FromString. It is compared as text, so it must match exactly what the operation reports.
    std::string ArgParamError(const char* in_operation, const char* in_line)
    {
        return std::string("InvalidArgumentParam|") + in_operation + "|" + kLine + "|" + in_line;
    }

    // The word count leaves out zero words at the top, which makes zero a value of no words.
    // Comparison and arithmetic tests below rely on this form.
    TEST(LargeIntegerTest, ConstructionIsCanonical)
    {
        EXPECT_EQ(0, LargeInteger().GetWordCount());
        EXPECT_EQ(0, Words({0, 0, 0}).GetWordCount());
        EXPECT_EQ(2, Words({1, 2, 0, 0}).GetWordCount());
        EXPECT_EQ(0, LargeInteger(static_cast<talvo_uint64>(0)).GetWordCount());
        EXPECT_EQ(1, LargeInteger(static_cast<talvo_uint64>(0xFFFFFFFFULL)).GetWordCount());
        EXPECT_EQ(2, LargeInteger(static_cast<talvo_uint64>(0x100000000ULL)).GetWordCount());
        EXPECT_EQ(1, LargeInteger(static_cast<talvo_uint8>(200)).GetWordCount());

        LargeInteger value(static_cast<talvo_uint32>(99));
        // Signed assignment keeps the magnitude and drops the sign.
        value = static_cast<talvo_int64>(-5);
        EXPECT_EQ(Words({5}), value);
        // The minimum has no positive counterpart in its own type, so its magnitude 2^63 must be
        // formed without a signed negation.
        value = std::numeric_limits<talvo_int64>::min();
        EXPECT_EQ(PowerOfTwo(63), value);
        EXPECT_EQ(2, value.GetWordCount());
        value = std::numeric_limits<talvo_int32>::min();
        EXPECT_EQ(PowerOfTwo(31), value);
        value = static_cast<talvo_uint32>(0);
        EXPECT_TRUE(value.IsZero());
        value = Dec("123456789012345678901234567890");
        value.Clear();
        EXPECT_EQ(LargeInteger(), value);

        // A 64-bit assignment writes two words in place: over a longer value every word above
        // them must still end up zero, as over a shorter one.
        const talvo_uint64 assigned[] = {0, 7, 0xFFFFFFFFULL, 0x100000000ULL, ~0ULL};
        for (const talvo_uint64 small : assigned)
        {
            // The earlier values have 14, 3, 1 and 0 words, so the assignment meets longer, equal
            // and shorter predecessors.
            for (const LargeInteger& before : {AllOnes(), PowerOfTwo(64), Words({3}), LargeInteger()})
            {
                SCOPED_TRACE(std::to_string(small) + " over " + std::to_string(before.GetWordCount()) + " words");
                LargeInteger target = before;
                target = small;
                EXPECT_EQ(LargeInteger(small).GetWordCount(), target.GetWordCount());
                // Reads past the word count on purpose: the count alone would not reveal stale
                // words left above the two that were written.
                for (talvo_uint16 i = 2; i < LargeInteger::WORD_ARRAY_SIZE; ++i)
                {
                    EXPECT_EQ(0u, target.GetWords()[i]) << "word " << i;
                }
                EXPECT_EQ(0, target.Compare(LargeInteger(small)));
            }
        }

        // One word more than the capacity. The count itself is refused, although the words are
        // zero and would trim away.
        const talvo_uint32 tooMany[15] = {};
        EXPECT_EQ("assert", ErrorOf([&] { LargeInteger(tooMany, 15); }));
    }

    TEST(LargeIntegerTest, PowerTables)
    {
        // Entry i holds 10^(i+1), with no entry for 10^0. Entry 9 is therefore 10^10 = 2 * 2^32 +
        // 0x540BE400.
        EXPECT_EQ(Words({10}), LargeInteger::s_powersOfTen[0]);
        EXPECT_EQ(Words({0x540BE400, 0x2}), LargeInteger::s_powersOfTen[9]);
        // 10^38 is the last power of ten below 2^128, so the next entry needs a fifth word.
        EXPECT_EQ(4, LargeInteger::s_powersOfTen[37].GetWordCount());
        EXPECT_EQ(5, LargeInteger::s_powersOfTen[38].GetWordCount());
        const LargeInteger& top = LargeInteger::s_powersOfTen[133];
        EXPECT_EQ(14, top.GetWordCount());
        EXPECT_EQ(0x233894A7U, top.GetWords()[13]);
        EXPECT_EQ("1" + std::string(134, '0'), Text(top));

        // The same shift by one applies here: entry 12 is 5^13 = 1220703125, the last power of
        // five that fits one word.
        EXPECT_EQ(Words({0x48C27395}), LargeInteger::s_powersOfFive[12]);
        EXPECT_EQ(2, LargeInteger::s_powersOfFive[13].GetWordCount());
        const LargeInteger& five = LargeInteger::s_powersOfFive[164];
        EXPECT_EQ(12, five.GetWordCount());
        EXPECT_EQ(0x458A77B5U, five.GetWords()[0]);
        EXPECT_EQ(0x8AEC23D6U, five.GetWords()[11]);
    }

    TEST(LargeIntegerTest, AdditionAndSubtraction)
    {
        EXPECT_EQ(0, (LargeInteger() + LargeInteger()).GetWordCount());
        // The carry leaves word 0 at zero and opens a new word 1.
        EXPECT_EQ(Words({0, 1}), Words({0xFFFFFFFF}) + Words({1}));
        EXPECT_EQ(Words({0xFFFFFFFF}), PowerOfTwo(32) - Words({1}));
        // The borrow empties the top word, and the count has to shrink with it.
        EXPECT_EQ(1, (PowerOfTwo(32) - Words({1})).GetWordCount());
        EXPECT_EQ(Words({0, 0xFFFFFFFF}), PowerOfTwo(64) - PowerOfTwo(32));
        EXPECT_EQ(0, (Words({7}) - Words({7})).GetWordCount());
        EXPECT_EQ(Words({7}), Words({7}) - LargeInteger());

        EXPECT_EQ("TDWNumericArithmeticError|Add", ErrorOf([] { AllOnes() + Words({1}); }));
        // A negative difference cannot be represented. The two cases reach different checks: 5 - 7
        // has operands of equal word count, while 2^32 has more words than 5.
        EXPECT_EQ(ArgParamError("Subtract", "2236"), ErrorOf([] { Words({5}) - Words({7}); }));
        EXPECT_EQ(ArgParamError("Subtract", "2177"), ErrorOf([] { Words({5}) - PowerOfTwo(32); }));
    }

    TEST(LargeIntegerTest, Multiplication)
    {
        const LargeInteger x = Dec("98765432109876543210987654321");
        EXPECT_EQ(0, (LargeInteger() * x).GetWordCount());
        EXPECT_EQ(0, (x * LargeInteger()).GetWordCount());
        EXPECT_EQ(x, Words({1}) * x);
        EXPECT_EQ(x, x * Words({1}));
        EXPECT_EQ(Words({15}), Words({3}) * static_cast<talvo_uint64>(5));
        EXPECT_EQ(0, (x * static_cast<talvo_uint64>(0)).GetWordCount());
        EXPECT_EQ(Dec("9753086421975308642"), Dec("4876543210987654321") * static_cast<talvo_uint32>(2));
        // 32 + 63 + 1 = 96, going through the 64-bit and then the 32-bit overload.
        EXPECT_EQ(PowerOfTwo(96), PowerOfTwo(32) * static_cast<talvo_uint64>(1ULL << 63) * static_cast<talvo_uint32>(2));

        // 2^448 is the first power beyond the capacity. The single-word and the general product
        // must both notice it, and 2^300 * 2^200 exceeds it by far more than one bit.
        EXPECT_EQ("TDWNumericArithmeticError|Multiply", ErrorOf([] { PowerOfTwo(447) * static_cast<talvo_uint32>(2); }));
        EXPECT_EQ("TDWNumericArithmeticError|Multiply", ErrorOf([] { PowerOfTwo(447) * Words({2}); }));
        EXPECT_EQ("TDWNumericArithmeticError|Multiply", ErrorOf([] { PowerOfTwo(300) * PowerOfTwo(200); }));

        // A failing in-place product leaves the receiver as it was.
        LargeInteger receiver = PowerOfTwo(447);
        EXPECT_NE("ok", ErrorOf([&] { receiver *= 2U; }));
        EXPECT_EQ(PowerOfTwo(447), receiver);
        receiver = Words({6});
        receiver *= 7U;
        EXPECT_EQ(Words({42}), receiver);
    }

    TEST(LargeIntegerTest, DivisionAndRemainder)
    {
        // A dividend smaller than the divisor gives quotient zero and comes back whole as the
        // remainder.
        EXPECT_EQ(0, (Words({7}) / Words({9})).GetWordCount());
        EXPECT_EQ(Words({1}), Words({9}) / Words({9}));
        EXPECT_EQ(0, (Words({9}) % Words({9})).GetWordCount());
        EXPECT_EQ(0, (Words({10}) % Words({5})).GetWordCount());
        EXPECT_EQ(Words({7}), Words({7}) % Words({9}));
        const LargeInteger x = Dec("123456789012345678901234567890123");
        EXPECT_EQ(x, x / Words({1}));
        EXPECT_EQ(0, (x % Words({1})).GetWordCount());

        // Needs the add-back step of long division.
        const LargeInteger divisor = PowerOfTwo(64) + Words({1});
        // 2^32 times the divisor is 2^96 + 2^32, just too much, so the quotient is 2^32 - 1. What
        // is left is 2^96 - (2^32 - 1)(2^64 + 1) = 2^64 - 2^32 + 1.
        EXPECT_EQ(Words({0xFFFFFFFF}), PowerOfTwo(96) / divisor);
        EXPECT_EQ(PowerOfTwo(64) - PowerOfTwo(32) + Words({1}), PowerOfTwo(96) % divisor);

        EXPECT_EQ(ArgParamError("Divide", "954"), ErrorOf([] { Words({7}) / LargeInteger(); }));
        EXPECT_EQ(ArgParamError("Modulus", "1281"), ErrorOf([] { Words({7}) % LargeInteger(); }));
    }

    TEST(LargeIntegerTest, Comparison)
    {
        // With different word counts the longer value is larger, whatever its words hold; this
        // holds only because counts are canonical.
        EXPECT_EQ(1, PowerOfTwo(32).Compare(Words({0xFFFFFFFF})));
        EXPECT_EQ(-1, Words({0xFFFFFFFF}).Compare(PowerOfTwo(32)));
        EXPECT_EQ(0, Dec("4294967296").Compare(PowerOfTwo(32)));
        // Equal top words pass the decision down to word 0. In the next case the top words 2 and 3
        // decide, although the low words point the other way.
        EXPECT_EQ(-1, Words({1, 2}).Compare(Words({2, 2})));
        EXPECT_TRUE(Words({1, 2}) < Words({0, 3}));
        // The signed operand must not be turned into an unsigned one: -1 would then become a huge
        // number instead of lying below zero.
        EXPECT_TRUE(LargeInteger() > -1);
        EXPECT_TRUE(LargeInteger() > std::numeric_limits<talvo_int32>::min());
        EXPECT_FALSE(LargeInteger() > 0);
        EXPECT_TRUE(Words({5}) > 4);
        EXPECT_FALSE(Words({5}) > 5);
        EXPECT_TRUE(Words({0, 1}) > std::numeric_limits<talvo_int32>::max());
    }

    TEST(LargeIntegerTest, Validate)
    {
        EXPECT_EQ("ok", ErrorOf([] { AllOnes().Validate(); }));
        EXPECT_EQ("ok", ErrorOf([] { LargeInteger().Validate(); }));
        // A stored value read from a buffer can carry any count.
        LargeInteger corrupt;
        const talvo_uint16 badCount = 15;
        // Relies on the 16-bit count lying directly behind the fourteen words, at byte 56. A
        // change of the member order would make this write hit something else. 15 is the smallest
        // count above the capacity.
        std::memcpy(reinterpret_cast<unsigned char*>(&corrupt) + 4 * LargeInteger::WORD_ARRAY_SIZE, &badCount, sizeof(badCount));
        EXPECT_EQ("InvalidNumeric", ErrorOf([&] { corrupt.Validate(); }));
    }

    TEST(LargeIntegerTest, FromString)
    {
        // Leading zeros must add no words, however many there are.
        for (const char* zeros : {"0", "000", "0000000000"})
        {
            EXPECT_EQ(0, Dec(zeros).GetWordCount()) << zeros;
        }
        EXPECT_EQ(Words({1000000000}), Dec("1000000000"));
        EXPECT_EQ(PowerOfTwo(32), Dec("4294967296"));
        EXPECT_EQ(2, Dec("4294967296").GetWordCount());
        EXPECT_EQ(AllOnes(), Dec(kMaxDigits));
        EXPECT_EQ(Dec("42"), Dec("00000000000000000000000000042"));

        struct Failure { std::string text; std::string error; };
        // The reported number follows the position counted from the end: 2542 for the last
        // character, 2541 for the one before, 2540 for the third, which is why "-1" and "1a2"
        // agree. A bad character in ninth place from the end gives 2534. An empty text has its own
        // check, and 136 digits trip an assertion on length before any overflow is reported.
        const Failure failures[] = {
            {"12a", ArgParamError("FromString", "2542")},
            {"1a2", ArgParamError("FromString", "2541")},
            {"a12", ArgParamError("FromString", "2540")},
            {"a23456789", ArgParamError("FromString", "2534")},
            {"1a23456789", ArgParamError("FromString", "2534")},
            {"-1", ArgParamError("FromString", "2541")},
            {"1.5", ArgParamError("FromString", "2541")},
            {" 1", ArgParamError("FromString", "2541")},
            {"", ArgParamError("FromString", "4426")},
            // 2^448: also 135 digits, one too many for the capacity.
            {"726838724295606890549323807888004534353641360687318060281490199180639288113397923326191050713763565560762521606266177933534601628614656",
             "TDWNumericArithmeticError|RadixTwoConversion"},
            {std::string(136, '1'), "assert"},
        };
        for (const Failure& f : failures)
        {
            SCOPED_TRACE(f.text);
            EXPECT_EQ(f.error, ErrorOf([&] { Dec(f.text); }));
        }
    }

    TEST(LargeIntegerTest, ToStringPlacesThePoint)
    {
        struct Case { LargeInteger value; int fraction; std::string text; };
        // No zero is written before the point, so 5 with three places is ".005" and 123 is ".123".
        // Zero stays "0" whatever the places, and a negative count acts like none. Values around
        // 1000000000 make sure that zeros inside the number are kept.
        const Case cases[] = {
            {Words({1000000000}), 9, "1.000000000"},
            {Words({1}), 20, "." + std::string(19, '0') + "1"},
            {LargeInteger::s_powersOfTen[125], -1, "1" + std::string(126, '0')},
            {Words({12345}), 2, "123.45"},
            {Words({12300}), 2, "123.00"},
            {Words({5}), 3, ".005"},
            {Words({1000000007}), 9, "1.000000007"},
            {Words({123}), 3, ".123"},
            {LargeInteger(), 3, "0"},
            {Words({12}), 0, "12"},
            {Words({12}), -1, "12"},
            {AllOnes(), 0, kMaxDigits},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(c.text, Text(c.value, c.fraction));
        }
    }

    TEST(LargeIntegerTest, DigitCount)
    {
        struct Case { LargeInteger value; int digits; };
        // Zero counts as one digit. The pairs 9 and 10, 999999999 and 1000000000 sit on both sides
        // of a step in length.
        const Case cases[] = {
            {LargeInteger(), 1},
            {Words({9}), 1},
            {Words({10}), 2},
            {Words({999999999}), 9},
            {Words({1000000000}), 10},
            {Words({0xFFFFFFFF}), 10},
            {PowerOfTwo(128) - Words({1}), 39},
            {AllOnes(), 135},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.digits, c.value.DigitCount()) << Text(c.value);
        }
    }

    TEST(LargeIntegerTest, ScaleByPowersOfTen)
    {
        LargeInteger value = Dec("500000000000000000000");
        LargeInteger remainder;
        // The result reports overflow, so a division returns false. Here 5 * 10^20 divides evenly.
        EXPECT_FALSE(value.ScaleByPow10(-20, &remainder));
        EXPECT_EQ(Words({5}), value);
        EXPECT_EQ(0, remainder.GetWordCount());

        value = Dec("123456000000000000000007");
        // Reset so that the check below sees just what this division leaves: 1234 * 10^20 is taken
        // out and the low twenty digits remain.
        remainder = LargeInteger();
        value.ScaleByPow10(-20, &remainder);
        EXPECT_EQ(Words({1234}), value);
        EXPECT_EQ(Dec("56000000000000000007"), remainder);

        value = LargeInteger::s_powersOfTen[133];
        // 10^134 * 10 needs 449 bits and overflows, while 10^133 * 10 still fits and must equal
        // the next table entry.
        EXPECT_TRUE(value.ScaleByPow10(1));
        value = LargeInteger::s_powersOfTen[132];
        EXPECT_FALSE(value.ScaleByPow10(1));
        EXPECT_EQ(LargeInteger::s_powersOfTen[133], value);

        // A division that empties the value stops; the remainder holds the whole value.
        value = Dec("98765");
        remainder = LargeInteger();
        value.ScaleByPow10(-40, &remainder);
        EXPECT_TRUE(value.IsZero());
        EXPECT_EQ(Dec("98765"), remainder);

        struct RoundCase { talvo_uint32 value; int exponent; talvo_uint32 expected; };
        // Halves round up: 150 / 100 gives 2 and 50 / 100 gives 1, but 149 / 100 gives 1. Rounding
        // may carry into a new digit, as 95 / 10 gives 10. A positive exponent multiplies exactly.
        const RoundCase rounds[] = {
            {149, -2, 1}, {150, -2, 2}, {7, -2, 0}, {50, -2, 1}, {2, 3, 2000}, {95, -1, 10}, {4, -1, 0},
        };
        for (const RoundCase& r : rounds)
        {
            SCOPED_TRACE(r.value);
            LargeInteger rounded(r.value);
            EXPECT_FALSE(rounded.ScaleByPow10AndRound(r.exponent));
            EXPECT_EQ(LargeInteger(r.expected), rounded);
        }
    }

    TEST(LargeIntegerTest, MachineIntegers)
    {
        bool overflow = false;
        // The first argument says whether the result is negative. The magnitude 128 fits a signed
        // byte only as -128; as a positive number it yields 0 and sets the flag.
        EXPECT_EQ(0, Words({128}).GetInt8(false, overflow));
        EXPECT_TRUE(overflow);
        EXPECT_EQ(-128, Words({128}).GetInt8(true, overflow));
        // One flag is shared by the whole test, so each call must clear it on success as well as
        // set it on failure.
        EXPECT_FALSE(overflow);
        Words({129}).GetInt8(true, overflow);
        EXPECT_TRUE(overflow);
        EXPECT_EQ(-32768, Words({32768}).GetInt16(true, overflow));
        EXPECT_FALSE(overflow);
        EXPECT_EQ(std::numeric_limits<talvo_int32>::min(), PowerOfTwo(31).GetInt32(true, overflow));
        EXPECT_FALSE(overflow);
        Words({5, 1}).GetInt32(false, overflow);
        EXPECT_TRUE(overflow);
        EXPECT_EQ(std::numeric_limits<talvo_int64>::min(), PowerOfTwo(63).GetInt64(true, overflow));
        EXPECT_FALSE(overflow);
        EXPECT_EQ(0, PowerOfTwo(63).GetInt64(false, overflow));
        EXPECT_TRUE(overflow);
        EXPECT_EQ(-7, Words({7}).GetInt64(true, overflow));
        EXPECT_FALSE(overflow);

        // Unlike the signed getters above, the unsigned ones return the low bits on overflow: 300
        // - 256 = 44.
        EXPECT_EQ(44, Words({300}).GetUInt8(overflow));
        EXPECT_TRUE(overflow);
        EXPECT_EQ(65535, Words({65535}).GetUInt16(overflow));
        EXPECT_FALSE(overflow);
        EXPECT_EQ(5U, (PowerOfTwo(32) + Words({5})).GetUInt32(overflow));
        EXPECT_TRUE(overflow);
        EXPECT_EQ(~0ULL, (PowerOfTwo(64) - Words({1})).GetUInt64(overflow));
        EXPECT_FALSE(overflow);
        (PowerOfTwo(64)).GetUInt64(overflow);
        EXPECT_TRUE(overflow);
    }

    TEST(LargeIntegerTest, SqlNumericBytes)
    {
        unsigned char bytes[16];
        talvo_uint8 precision = 0;
        // Starts as true so that the first successful call has to clear it.
        bool overflow = true;

        const LargeInteger below = Dec("99999999999999999999999999999999999999");
        below.GetAsSqlStructArr(bytes, precision, overflow);
        EXPECT_FALSE(overflow);
        EXPECT_EQ(38, precision);
        // Little-endian: byte i is bits 8i..8i+7 of the value.
        LargeInteger rebuilt;
        for (int i = 15; i >= 0; --i)
        {
            // Starts at the highest byte, so each round shifts the bytes already read up by eight
            // bits.
            rebuilt = rebuilt * static_cast<talvo_uint32>(256) + LargeInteger(static_cast<talvo_uint32>(bytes[i]));
        }
        EXPECT_EQ(below, rebuilt);

        // 10^38 still fits the 16 bytes, yet its 39 digits exceed the limit of 38, and the
        // precision reports the real count.
        LargeInteger::s_powersOfTen[37].GetAsSqlStructArr(bytes, precision, overflow);
        EXPECT_TRUE(overflow);
        EXPECT_EQ(39, precision);

        // Marker values: 2^128 needs a fifth word, and such a value must be refused before the
        // precision or the first byte is written.
        std::memset(bytes, 0xAB, sizeof(bytes));
        precision = 77;
        PowerOfTwo(128).GetAsSqlStructArr(bytes, precision, overflow);
        EXPECT_TRUE(overflow);
        EXPECT_EQ(77, precision);
        EXPECT_EQ(0xAB, bytes[0]);

        LargeInteger().GetAsSqlStructArr(bytes, precision, overflow);
        EXPECT_FALSE(overflow);
        EXPECT_EQ(1, precision);
        EXPECT_EQ(std::string(16, '\0'), std::string(reinterpret_cast<char*>(bytes), 16));
    }

    TEST(LargeIntegerTest, Top24Bits)
    {
        struct Case { LargeInteger value; int scale; talvo_uint32 bits; int exponent; };
        // The bits are a 24-bit mantissa with its top bit set, and the exponent is that of the
        // leading bit: 3 is 1.5 * 2^1. A cut-off half rounds up, so 2^24 + 1 gives 0x800001.
        // Rounding 0xFFFFFFFF carries through to 2^32. The scale is a power of ten: 5 at -1 is
        // 0.5, and 1 at 1 is 10 = 1.25 * 2^3. Zero has the fixed exponent -127.
        const Case cases[] = {
            {Words({1}), 0, 0x800000, 0},
            {Words({3}), 0, 0xC00000, 1},
            {Words({16777217}), 0, 0x800001, 24},
            {Words({16777219}), 0, 0x800002, 24},
            {Words({5}), -1, 0x800000, -1},
            {LargeInteger(), 0, 0, -127},
            {Words({0xFFFFFFFF}), 0, 0x800000, 32},
            {Words({1}), 1, 0xA00000, 3},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(Text(c.value));
            talvo_int16 exponent = 0;
            EXPECT_EQ(c.bits, c.value.GetTop24Bits(c.scale, exponent));
            EXPECT_EQ(c.exponent, exponent);
        }
    }

    TEST(LargeIntegerTest, FromBinaryMantissaAndExponent)
    {
        LargeInteger value;
        // The result is the power of ten still to be applied. A non-negative binary exponent gives
        // a whole number, so it is 0.
        EXPECT_EQ(0, value.SetValueScaleByPow2(1, 32));
        EXPECT_EQ(PowerOfTwo(32), value);

        value.Clear();
        EXPECT_EQ(0, value.SetValueScaleByPow2(1ULL << 52, 32));
        EXPECT_EQ(PowerOfTwo(84), value);

        value.Clear();
        EXPECT_EQ(0, value.SetValueScaleByPow2(3, 5));
        EXPECT_EQ(Words({96}), value);

        value.Clear();
        // 2^-60 equals 5^60 * 10^-60, so the value becomes the mantissa times 5^60, found in entry
        // 59, and -60 is returned.
        EXPECT_EQ(-60, value.SetValueScaleByPow2((1ULL << 52) + 1, -60));
        EXPECT_EQ(LargeInteger(static_cast<talvo_uint64>((1ULL << 52) + 1)) * LargeInteger::s_powersOfFive[59], value);

        value.Clear();
        // 7 * 5^200 would need more than 448 bits, so the full scale of -200 cannot be kept and a
        // shorter one comes back.
        EXPECT_EQ(-102, value.SetValueScaleByPow2(7, -200));

        value.Clear();
        EXPECT_EQ(0, value.SetValueScaleByPow2(0, 100));
        EXPECT_TRUE(value.IsZero());
    }
}
}  // namespace LargeIntegerTestScope
