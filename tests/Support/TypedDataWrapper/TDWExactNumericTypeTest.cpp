/*
 * Parses, prints, compares, sorts, hashes, calculates and converts exact decimal values, and
 * checks the outcomes against literal text, scales and error lines. Most operands are built from
 * text by Num, in the mode that throws on bad input, and read back through Text or Scientific. A
 * value behaves as digits plus a scale; a negative scale stands for zeros at the end of a whole
 * number, so 1200 is the digits 12 with scale -2. Expected failures run inside ErrorOf, which
 * gives "ok" when nothing was thrown and otherwise a line such as
 * TDWNumericStringError|abc|ToString. The tests share no state, so each can run alone and in any
 * order.
 */
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/NumericTestSupport.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Talvo::Support;
using NumericTestSupport::ErrorOf;

namespace
{
    // The final true selects throwing: bad text raises an error here, while the same constructor
    // with false returns an object whose IsValid is false. Tests of the quiet mode therefore call
    // the constructor directly.
    TDWExactNumericType Num(const std::string& in_text)
    {
        return TDWExactNumericType(in_text.data(), in_text.size(), true);
    }

    // Zeros at the end of a fraction are printed, so comparing this text also tells 12.50 from
    // 12.5, which Compare treats as equal. With false, the zero before the point is left out and
    // 0.05 becomes .05.
    std::string Text(const TDWExactNumericType& in_value, bool in_keepLeadingZero = true)
    {
        return in_value.ToString(in_keepLeadingZero);
    }

    // Gives the whole digits followed by an exponent that is the negated scale: -123.45 becomes
    // -12345e-2 and 1200 becomes 12e2. The string is built from the returned length, so it does
    // not depend on a terminating NUL.
    std::string Scientific(const TDWExactNumericType& in_value)
    {
        // The parser stops at 134 significant digits, so a sign, the digits and an exponent part
        // fit in 200 characters.
        char buffer[200];
        const talvo_size_t length = in_value.ToCharArrayInScientific(buffer);
        return std::string(buffer, length);
    }

    // The same value to the digit, the scale and the sign.
    void ExpectSameValue(const TDWExactNumericType& in_expected, const TDWExactNumericType& in_actual)
    {
        // No single check is enough. Compare accepts 1.50 and 1.5 as equal, Scientific prints zero
        // as a bare 0 whatever its scale, and printed zeros carry no sign, hence the separate
        // checks of scale and sign.
        EXPECT_EQ(Text(in_expected), Text(in_actual));
        EXPECT_EQ(Scientific(in_expected), Scientific(in_actual));
        EXPECT_EQ(in_expected.GetScale(), in_actual.GetScale());
        EXPECT_EQ(in_expected.IsPositive(), in_actual.IsPositive());
        EXPECT_EQ(0, in_expected.Compare(in_actual));
    }

    // One row of the parse table. For a row that fails, the text to match is the error line and
    // the scale is never read.
    struct ParseCase
    {
        const char* text;
        const char* printed;   // ToString(true), or the error line
        // Number of digits after the point, or minus the number of zeros taken off a whole number:
        // 12.50 has 2, 100000 has -5.
        int scale;
    };

    // The scale is the count of fraction digits minus the exponent: 1.5E-3 gives 1 + 3 = 4, and
    // 2.50e1 gives 2 - 1 = 1 and prints 25.0. A lone sign reads as zero, but a lone point or empty
    // text is an error, and so is a blank on either side.
    TEST(TDWExactNumericTypeTest, ParsesDecimalText)
    {
        // Two rows sit just past the exponent limit once the digits are settled: 10e32767 becomes
        // 1 with exponent 32768 when its zero is taken off, and 1.5e-32767 would need scale 32768.
        const ParseCase cases[] = {
            {"+", "0", 0},
            {"-", "0", 0},
            {"0", "0", 0},
            {"-0", "0", 0},
            {"000", "0", 0},
            {"1200", "1200", -2},
            {"12.50", "12.50", 2},
            {"0.0012", "0.0012", 4},
            {"0.000", "0.000", 3},
            {".5", "0.5", 1},
            {"5.", "5", 0},
            {"-007.10", "-7.10", 2},
            {"1.5E-3", "0.0015", 4},
            {"1e5", "100000", -5},
            {"12e+2", "1200", -2},
            {"2.50e1", "25.0", 1},
            {"12 ", "TDWNumericStringError|12 |ToString", 0},
            {" 12", "TDWNumericStringError| 12|ToString", 0},
            {"1.2.3", "TDWNumericStringError|1.2.3|ToString", 0},
            {".", "TDWNumericStringError|.|ToString", 0},
            {"", "TDWNumericStringError||ToString", 0},
            {"abc", "TDWNumericStringError|abc|ToString", 0},
            {"1e", "TDWNumericStringError|1e|ToString", 0},
            {"1e5x", "TDWNumericStringError|1e5x|ToString", 0},
            {"1e99999", "TDWNumericStringError|1e99999|ToString", 0},
            {"10e32767", "TDWNumericStringError|10e32767|ToString", 0},
            {"1.5e-32767", "TDWNumericStringError|1.5e-32767|ToString", 0},
            {"0x", "TDWNumericStringError|0x|ToString", 0},
            {"+-1", "TDWNumericStringError|+-1|ToString", 0},
        };
        for (const ParseCase& c : cases)
        {
            SCOPED_TRACE(c.text);
            // Assigned inside the lambda, so it stays empty when Num throws; the returned error
            // line must be looked at first.
            std::string printed;
            const std::string error = ErrorOf([&] { printed = Text(Num(c.text)); });
            // The loop has to move on after a failed parse, because the scale check below parses
            // the same text again outside ErrorOf and would let the exception escape.
            if ("ok" != error)
            {
                EXPECT_EQ(c.printed, error);
                continue;
            }
            EXPECT_EQ(c.printed, printed);
            EXPECT_EQ(c.scale, Num(c.text).GetScale());
        }
        // The stored digits are 15 and 1, so comparing them without first lining up the scales
        // would give the opposite order.
        EXPECT_EQ(-1, Num("1.5e-3").Compare(Num("0.01")));
        // A zero keeps exponent 0 whatever its exponent part.
        EXPECT_EQ("0", Text(Num("0.00e5")));
    }

    // Short plain text takes a one-pass road; text past 48 characters never does. Padding a
    // text with leading zeros keeps its value and scale, so each row is read both ways and the
    // two must agree to the digit, the scale and the sign.
    TEST(TDWExactNumericTypeTest, ShortTextReadsAsTheGeneralParse)
    {
        // Besides signs and bare points, the rows crowd around 18 to 20 digits and the largest
        // unsigned 64-bit value, 18446744073709551615, with its successor, where a result held in
        // one machine word would run over.
        const char* const texts[] = {
            "0", "-0", "+0", "0.", ".0", "0.0000", "-0.00", "7", "-7", "+7", "100", "-1000", "00100",
            "1.", "-1.", ".5", "-.5", "+.5", "0.5", "00.050", "12345.6789", "-12345.6789", "1.0000",
            "10.0100", "99999999999999.9999", "-99999999999999.9999", "9999999999999999999",
            "-9999999999999999999", "999999999999999999.9", ".9999999999999999999", "1000000000000000000",
            "10000000000000000000", "18446744073709551615", "18446744073709551616", "99999999999999999999",
            "1234567890123456789.0", "0.00000000000000000001", "12e3", "1.5E-3", "-", "+",
            "-0.0001", "000123.4500", "-000.000", "123456789012345678", "-12345678901234.5678",
            "1234567890123456789", "-123456789012345.6789", "12345678901234567890", "1234567890123456.7890",
        };
        for (const char* text : texts)
        {
            SCOPED_TRACE(text);
            const std::string shortText = text;
            // The padding has to go behind the sign: -7 becomes a minus, sixty zeros and 7. Zeros
            // in front of the sign would make the text unparsable.
            const size_t digitsAt = (!shortText.empty() && (('-' == shortText[0]) || ('+' == shortText[0]))) ? 1 : 0;
            const std::string padded = shortText.substr(0, digitsAt) + std::string(60, '0') + shortText.substr(digitsAt);
            ExpectSameValue(Num(padded), Num(shortText));
        }
        // The one-pass road leaves errors to the general parse, with the text as given.
        EXPECT_EQ("TDWNumericStringError|1.2.|ToString", ErrorOf([&] { Num("1.2."); }));
        EXPECT_EQ("TDWNumericStringError|-.|ToString", ErrorOf([&] { Num("-."); }));
        for (const char* text : {"1..2", "1-2", "1.2-", "--1", "1 ", "+.", "1e", "1.5x"})
        {
            EXPECT_EQ(std::string("TDWNumericStringError|") + text + "|ToString", ErrorOf([&] { Num(text); }));
        }

        // A fetched cell's value is parsed over the previous row's: whatever that held (a long
        // magnitude, another sign or scale, an invalid mark), the result is as a fresh parse.
        const char* const previous[] = {"-123456789012345678901234567890.12", "1e40", "-7", "0.00001"};
        for (const char* before : previous)
        {
            for (const char* text : {"5", "-0.0001", "12345.6789", "1200", "-0"})
            {
                SCOPED_TRACE(std::string(text) + " over " + before);
                // A new object for each pair, so that every text is parsed over exactly the
                // earlier value named in the trace.
                TDWExactNumericType reused = Num(before);
                reused.Set(text, std::strlen(text), true);
                const TDWExactNumericType fresh = Num(text);
                ExpectSameValue(fresh, reused);
                // The hash, and the product below, work on the stored digits rather than the
                // printed form, which gives remains of a longer earlier value two more places to
                // show up.
                EXPECT_EQ(fresh.Hash(7), reused.Hash(7));
                EXPECT_EQ(Text(fresh * Num("1e30")), Text(reused * Num("1e30")));
            }
        }
        // 135 digits is one over the limit, and false turns the error into an invalid mark. The
        // temporary string lives until the end of this statement, long enough for the constructor
        // to read its characters.
        TDWExactNumericType invalid(std::string(135, '7').data(), 135, false);
        ASSERT_FALSE(invalid.IsValid());
        // A successful Set must clear the mark left by the earlier failure, not just replace the
        // digits.
        invalid.Set("1.5", 3, true);
        EXPECT_TRUE(invalid.IsValid());
        EXPECT_EQ("1.5", Text(invalid));
    }

    // The one-pass road reads eight digits a step: every digit count up to 21, the point at
    // every place or absent, each sign, against the general parse of the padded text; and a
    // stray byte either side of the digits' range ('/' and ':') at every place is refused.
    TEST(TDWExactNumericTypeTest, ShortTextReadsAsTheGeneralParseAtEveryOffset)
    {
        // Neighbouring digits mostly differ, so a lost, repeated or swapped digit changes the
        // value and is noticed.
        const std::string digits = "908172635445362718901";
        for (size_t count = 1; count <= digits.size(); ++count)
        {
            // Positions 0 to count place the point, and count + 1 leaves it out. For three digits
            // that gives .908, 9.08, 90.8, 908. and 908.
            for (size_t pointAt = 0; pointAt <= count + 1; ++pointAt)
            {
                std::string body = digits.substr(0, count);
                if (pointAt <= count)
                {
                    body.insert(pointAt, ".");
                }
                for (const char* sign : {"", "-", "+"})
                {
                    const std::string text = sign + body;
                    SCOPED_TRACE(text);
                    ExpectSameValue(Num(sign + std::string(40, '0') + body), Num(text));
                }
                for (const char stray : {'/', ':'})
                {
                    // The upper bound is inclusive so that the stray byte is also tried after the
                    // last character: 9 is read as /9 and as 9/. The error must quote the whole
                    // text unchanged.
                    for (size_t at = 0; at <= body.size(); ++at)
                    {
                        std::string text = body;
                        text.insert(at, 1, stray);
                        EXPECT_EQ("TDWNumericStringError|" + text + "|ToString", ErrorOf([&] { Num(text); }));
                    }
                }
            }
        }
    }

    // The limit of 134 applies to the digits that must be stored, not to the length of the text. A
    // 1 followed by 200 zeros passes because its zeros go into the scale.
    TEST(TDWExactNumericTypeTest, DigitLimit)
    {
        const std::string digits134(134, '7');
        EXPECT_EQ(digits134, Text(Num(digits134)));
        // Trailing zeros without a point are not significant digits.
        EXPECT_EQ("1" + std::string(200, '0'), Text(Num("1" + std::string(200, '0'))));

        const std::string digits135(135, '7');
        EXPECT_EQ("TDWNumericOutOfRangeError|" + digits135 + "|ToString", ErrorOf([&] { Num(digits135); }));
        // The same 135 digits as above: in quiet mode the failure shows up in IsValid instead of
        // an exception.
        TDWExactNumericType quiet(digits135.data(), digits135.size(), false);
        EXPECT_FALSE(quiet.IsValid());
        // With a point every digit counts, trailing zeros included.
        const std::string withPoint = "1." + std::string(134, '0');
        // Pins that the text is refused, not which error is raised. The 1 and its 134 zeros make
        // 135 digits, one too many.
        EXPECT_NE("ok", ErrorOf([&] { Num(withPoint); }));
    }

    // Follows the invalid mark through copying, assignment and reparsing. Code that stores a
    // quietly parsed value has to know which of these steps keep the mark and which drop it.
    TEST(TDWExactNumericTypeTest, InvalidMark)
    {
        TDWExactNumericType bad("12x", 3, false);
        EXPECT_FALSE(bad.IsValid());
        // Copy construction yields a valid object even from an invalid one, while the copy
        // assignment below carries the mark along. Check IsValid before copying, as the copy no
        // longer tells.
        EXPECT_TRUE(TDWExactNumericType(bad).IsValid());
        TDWExactNumericType assigned;
        assigned = bad;
        EXPECT_FALSE(assigned.IsValid());
        // Assigning an integer replaces the value and clears the mark.
        assigned = 5;
        EXPECT_TRUE(assigned.IsValid());
        assigned.Set("1.5", 3, false);
        EXPECT_TRUE(assigned.IsValid());
        EXPECT_EQ("1.5", Text(assigned));

        // The wide-string overloads take the string without a length; the flag has the same
        // meaning as for narrow text.
        TDWExactNumericType wide(talvo_wstring(L"-3.25"), true);
        EXPECT_EQ("-3.25", Text(wide));
        wide.Set(talvo_wstring(L"x"), false);
        EXPECT_FALSE(wide.IsValid());
    }

    // Negative zero prints without a sign but keeps its places, so -0.000 gives 0.000. The
    // scientific form drops the exponent when the scale is 0, and drops the places of a zero
    // altogether.
    TEST(TDWExactNumericTypeTest, PrintsPlainAndScientific)
    {
        EXPECT_EQ(".05", Text(Num("0.05"), false));
        EXPECT_EQ("0.05", Text(Num("0.05"), true));
        EXPECT_EQ("-0.05", Text(Num("-0.05"), true));
        EXPECT_EQ("-.05", Text(Num("-0.05"), false));
        EXPECT_EQ("1.05", Text(Num("1.05"), true));
        EXPECT_EQ("0", Text(Num("-0")));
        EXPECT_EQ("0.000", Text(Num("-0.000")));

        EXPECT_EQ("-12345e-2", Scientific(Num("-123.45")));
        EXPECT_EQ("12e2", Scientific(Num("1200")));
        EXPECT_EQ("7", Scientific(Num("7")));
        EXPECT_EQ("0", Scientific(Num("0.00")));

        // The buffer size covers the longest text for the value, NUL included.
        for (const char* text : {"0", "0.000", "-0.001", "-123.45", "1200", "7"})
        {
            SCOPED_TRACE(text);
            const TDWExactNumericType value = Num(text);
            const talvo_size_t size = value.GetCharArraySize(true);
            char buffer[64];
            // The filler makes an overrun visible: the byte just behind the span handed out must
            // still be # afterwards.
            std::memset(buffer, '#', sizeof(buffer));
            const talvo_size_t length = value.ToCharArray(talvo_thirdparty_zrk::span<char>(buffer, size), true);
            // Strictly less, because the returned length leaves out the terminating NUL that the
            // size has to cover.
            EXPECT_LT(length, size);
            EXPECT_EQ('\0', buffer[length]);
            EXPECT_EQ('#', buffer[size]);
        }
        char small[2];
        // 12.5 needs four characters and a NUL, so a span of two must trip the assertion instead
        // of giving a shortened text.
        EXPECT_EQ("assert", ErrorOf([&] { Num("12.5").ToCharArray(talvo_thirdparty_zrk::span<char>(small, 2), true); }));
    }

    // Covers integers, floating-point numbers, the ODBC numeric structure and raw bytes. Integers
    // are taken exactly, doubles are read to 17 significant digits and floats to 9.
    TEST(TDWExactNumericTypeTest, Construction)
    {
        EXPECT_EQ("-128", Text(TDWExactNumericType(static_cast<signed char>(-128))));
        // The smallest long long has no positive counterpart in its own type, so its magnitude
        // cannot be formed by a plain signed negation.
        EXPECT_EQ("-9223372036854775808", Text(TDWExactNumericType(std::numeric_limits<long long>::min())));
        EXPECT_EQ("18446744073709551615", Text(TDWExactNumericType(std::numeric_limits<unsigned long long>::max())));
        EXPECT_EQ("-1.25", Text(TDWExactNumericType(static_cast<short>(-125), 2)));
        // Magnitude, scale and sign given separately: 4 with scale -2 is 400, and -1 makes it
        // negative.
        EXPECT_EQ("-400", Text(TDWExactNumericType(4U, -2, static_cast<short>(-1))));
        // The seventeenth digit of the binary value nearest to 0.1 becomes visible; with fewer
        // digits, different doubles could end up as the same number.
        EXPECT_EQ("0.10000000000000001", Text(TDWExactNumericType(0.1)));
        EXPECT_EQ("0.100000001", Text(TDWExactNumericType(0.1f)));
        EXPECT_EQ("0", Text(TDWExactNumericType(-0.0)));
        // A floating-point negative zero must lose its sign here, since the printed 0 above would
        // not reveal it.
        EXPECT_TRUE(TDWExactNumericType(-0.0).IsPositive());
        EXPECT_EQ(0, TDWExactNumericType(-2.5).Compare(Num("-2.5")));
        EXPECT_EQ(0, TDWExactNumericType(1e300).Compare(Num("1.0000000000000001e300")));
        EXPECT_EQ(0, TDWExactNumericType(5e-324).Compare(Num("4.9406564584124654e-324")));
        EXPECT_EQ(0, TDWExactNumericType(1e-45f).Compare(Num("1.40129846e-45")));
        // Rounding to 17 (9) significant digits can carry into a new leading digit; the result
        // still has 17 (9) digits, not one more with a trailing zero.
        const TDWExactNumericType carriedDouble(1e-14); // 9.99999999999999998819...e-15
        // Thirteen zeros, the 1 and sixteen more zeros make 30 places, 17 of them significant. The
        // float below has 22 + 1 + 8 = 31 places, 9 of them significant.
        EXPECT_EQ("0.0000000000000" "1" + std::string(16, '0'), Text(carriedDouble));
        EXPECT_EQ(30, carriedDouble.GetScale());
        const TDWExactNumericType carriedFloat(1e-23f); // 9.99999999819958...e-24
        EXPECT_EQ("0." + std::string(22, '0') + "1" + std::string(8, '0'), Text(carriedFloat));
        EXPECT_EQ(31, carriedFloat.GetScale());

        SQL_NUMERIC_STRUCT numeric = {};
        // Precision 99 and scale 9 are there to be ignored: the result -123.45 shows that the
        // scale comes from the constructor's second argument. Sign 2 reads as negative, and sign 1
        // further down as positive.
        numeric.precision = 99;
        numeric.scale = 9;
        numeric.sign = 2;
        // The value bytes run from least to most significant: 0x39 + 0x30 * 256 = 57 + 12288 =
        // 12345.
        numeric.val[0] = 0x39;
        numeric.val[1] = 0x30;  // 12345
        EXPECT_EQ("-123.45", Text(TDWExactNumericType(numeric, 2)));
        numeric.sign = 1;
        // All 16 bytes set give 2^128 - 1, the largest value the structure can carry, with 39
        // digits.
        std::memset(numeric.val, 0xFF, sizeof(numeric.val));
        EXPECT_EQ("340282366920938463463374607431768211455", Text(TDWExactNumericType(numeric, 0)));

        TDWExactNumericType bytes;
        const unsigned char little[5] = {0x00, 0x00, 0x00, 0x00, 0x01};
        // The lowest byte comes first, so the 1 in the fifth place is worth 256^4 = 4294967296;
        // scale 3 and the false for the sign make it -4294967.296.
        bytes.Set(little, 5, false, 3, true);
        EXPECT_EQ("-4294967.296", Text(bytes));
        EXPECT_EQ("TDWNumericOutOfRangeError|Negative value length|Set", ErrorOf([&] { bytes.Set(little, -1, true, 0, true); }));
        // The array holds just five bytes, so this relies on the length being refused before any
        // byte is read.
        EXPECT_EQ("TDWNumericOutOfRangeError|Value length out-of-range|Set", ErrorOf([&] { bytes.Set(little, 56, true, 0, true); }));
        // A quiet failure sets the mark but leaves the earlier value in place, as the last check
        // shows; IsValid has to be asked before the value is used.
        bytes.Set(little, 56, true, 0, false);
        EXPECT_FALSE(bytes.IsValid());
        EXPECT_EQ("-4294967.296", Text(bytes));
    }

    // Values are compared by what they are worth, not by how they are written. The order is
    // exactly -1, 0 or 1, and swapping the sides must negate it.
    TEST(TDWExactNumericTypeTest, ComparesAcrossScales)
    {
        struct Case { const char* left; const char* right; int order; };
        const Case cases[] = {
            {"1.50", "1.5", 0},
            {"-0", "0", 0},
            {"0.000", "0", 0},
            {"1200", "12e2", 0},
            {"-1", "0", -1},
            {"0", "0.001", -1},
            {"-5", "-4.99", -1},
            {"99.9", "100", -1},
            {"1e200", "1e199", 1},
            {"123456789012345678901234567890", "123456789012345678901234567890.0000001", -1},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
            EXPECT_EQ(c.order, Num(c.left).Compare(Num(c.right)));
            EXPECT_EQ(-c.order, Num(c.right).Compare(Num(c.left)));
        }
        EXPECT_TRUE(Num("2.0") == 2);
        EXPECT_TRUE(Num("1.9") < 2);
        EXPECT_TRUE(Num("2.1") > 2);
        EXPECT_TRUE(Num("-2") >= -2);
        EXPECT_TRUE(Num("1.5") != Num("1.51"));
        EXPECT_TRUE(Num("1.5") <= Num("1.50"));
    }

    // Comparing two keys byte by byte must give the numeric order, across signs and exponents, so
    // that keys can be sorted without decoding them.
    TEST(TDWExactNumericTypeTest, SortKeysOrderAndDecode)
    {
        // Strictly ascending, with no equal neighbours: the loop demands that each key be greater
        // than the one before. New rows must keep this order.
        const char* ordered[] = {"-1e50", "-100", "-5", "-4.5", "-0.05", "0", "0.001", "0.5", "5", "5.01", "100", "1e50"};
        std::string previous;
        for (const char* text : ordered)
        {
            SCOPED_TRACE(text);
            unsigned char key[TDWExactNumericType::SORT_KEY_BUFFER_SIZE];
            const TDWExactNumericType value = Num(text);
            const talvo_size_t length = value.GetSortKey(key, sizeof(key));
            const std::string current(reinterpret_cast<char*>(key), length);
            // std::string compares its characters as unsigned bytes and ranks a prefix first,
            // which is the order wanted for keys. The empty starting string ranks below any key.
            EXPECT_LT(previous, current);
            previous = current;
            const TDWExactNumericType decoded(key, length, false);
            EXPECT_EQ(0, decoded.Compare(value));
        }

        unsigned char zero[TDWExactNumericType::SORT_KEY_BUFFER_SIZE];
        unsigned char negativeZero[TDWExactNumericType::SORT_KEY_BUFFER_SIZE];
        // Zeros of either sign and any scale must share one key, or equal values would sort apart.
        // The bytes are compared with memcmp because the key contains zero bytes.
        ASSERT_EQ(6U, Num("0").GetSortKey(zero, sizeof(zero)));
        ASSERT_EQ(6U, Num("-0.00").GetSortKey(negativeZero, sizeof(negativeZero)));
        EXPECT_EQ(0, std::memcmp(zero, negativeZero, 6));
        EXPECT_EQ(0, std::memcmp(zero, "\x01\0\0\0\0\0", 6));

        // The longest key: a magnitude of 135 significant digits.
        const TDWExactNumericType widest = Num("-5" + std::string(67, '1')) * Num(std::string(67, '9'));
        unsigned char longest[TDWExactNumericType::SORT_KEY_BUFFER_SIZE];
        const talvo_size_t longestLength = widest.GetSortKey(longest, sizeof(longest));
        // Such a value can only be reached by calculation, as the parser stops at 134 digits: 68
        // digits times 67 nines gives 135.
        EXPECT_EQ(74U, longestLength);
        EXPECT_EQ(0, TDWExactNumericType(longest, longestLength, false).Compare(widest));

        // Trailing zeros do not come back.
        unsigned char key[TDWExactNumericType::SORT_KEY_BUFFER_SIZE];
        const talvo_size_t length = Num("1.500").GetSortKey(key, sizeof(key));
        EXPECT_EQ("1.5", Text(TDWExactNumericType(key, length, false)));
        // Refused although the longest key above takes 74 bytes, so the check is on a required
        // buffer size and not on what this value needs. Callers should use SORT_KEY_BUFFER_SIZE.
        EXPECT_EQ("assert", ErrorOf([&] { Num("1").GetSortKey(key, 139); }));
        key[5] = 0xFF; // not a digit pair
        EXPECT_EQ("assert", ErrorOf([&] { TDWExactNumericType(key, length, false); }));
    }

    // Values that compare equal must have equal hashes and character keys, whatever their scale or
    // the sign of a zero; a hash lookup would otherwise miss 1.5 stored as 1.50.
    TEST(TDWExactNumericTypeTest, HashesIgnoreScale)
    {
        struct Case { const char* a; const char* b; };
        const Case equal[] = {{"1.50", "1.5"}, {"120", "12e1"}, {"-0", "0.000"}, {"-7.000", "-7"}, {"0.0500", "5e-2"}};
        for (const Case& c : equal)
        {
            SCOPED_TRACE(std::string(c.a) + " " + c.b);
            EXPECT_EQ(Num(c.a).Hash(17), Num(c.b).Hash(17));
            char keyA[TDWExactNumericType::CHAR_KEY_BUFFER_SIZE];
            char keyB[TDWExactNumericType::CHAR_KEY_BUFFER_SIZE];
            // ToCharKey fills the buffer and returns the length while the arguments are evaluated,
            // so the string constructor sees the finished characters.
            EXPECT_EQ(std::string(keyA, Num(c.a).ToCharKey(keyA)), std::string(keyB, Num(c.b).ToCharKey(keyB)));
        }
        EXPECT_NE(Num("1.5").Hash(17), Num("-1.5").Hash(17));
        // The argument is a seed that takes part in the hash, so hashes can be compared only when
        // made with the same one.
        EXPECT_NE(Num("1.5").Hash(17), Num("1.5").Hash(18));
        char key[TDWExactNumericType::CHAR_KEY_BUFFER_SIZE];
        EXPECT_EQ("-12.5", std::string(key, Num("-12.500").ToCharKey(key)));
        EXPECT_EQ("1200", std::string(key, Num("12e2").ToCharKey(key)));
        // A number this long does not get its digits into the key but the single letter X, so such
        // a key no longer identifies the value.
        EXPECT_EQ("X", std::string(key, Num("1e200").ToCharKey(key)));
    }

    // Validate examines raw memory as a stored value. A null pointer or wrong size trips an
    // assertion, while damaged content raises InvalidNumeric.
    TEST(TDWExactNumericTypeTest, ValidatesStoredValues)
    {
        TDWExactNumericType value = Num("-12.5");
        EXPECT_EQ("ok", ErrorOf([&] { TDWExactNumericType::Validate(nullptr, &value, sizeof(value)); }));
        EXPECT_EQ("assert", ErrorOf([&] { TDWExactNumericType::Validate(nullptr, &value, 4); }));
        EXPECT_EQ("assert", ErrorOf([&] { TDWExactNumericType::Validate(nullptr, nullptr, sizeof(value)); }));

        // The damage is done to a byte copy. The offsets used below follow the object's layout, so
        // moving its fields means adjusting them.
        unsigned char bytes[sizeof(TDWExactNumericType)];
        std::memcpy(bytes, &value, sizeof(bytes));
        bytes[64] = 0; // the sign byte
        EXPECT_EQ("InvalidNumeric", ErrorOf([&] { TDWExactNumericType::Validate(nullptr, bytes, sizeof(bytes)); }));
        // Copied afresh to undo the damaged sign byte; otherwise the second check could pass
        // because of the first defect.
        std::memcpy(bytes, &value, sizeof(bytes));
        bytes[4 + 56] = 15; // the magnitude's word count
        EXPECT_EQ("InvalidNumeric", ErrorOf([&] { TDWExactNumericType::Validate(nullptr, bytes, sizeof(bytes)); }));
    }

    // Sums and differences take the larger scale, so 1.25 - 1.25 is 0.00, and products add the
    // scales, so 1.5 * -0.2 is -0.30. The remainder takes the sign of the left side: -7.5 % 2 is
    // -1.5, but 7.5 % -2 is 1.5.
    TEST(TDWExactNumericTypeTest, Arithmetic)
    {
        struct Case { const char* left; char op; const char* right; const char* result; };
        // Results are matched as text, so the scale is pinned along with the value. Zero divided
        // by zero gives 0, whereas 1 / 0 further down throws.
        const Case cases[] = {
            {"1.25", '+', "2.5", "3.75"},
            {"1.25", '-', "2.5", "-1.25"},
            {"1.25", '-', "1.25", "0.00"},
            {"-3", '+', "3", "0"},
            {"1.5", '*', "-0.2", "-0.30"},
            {"6", '/', "6", "1"},
            {"0", '/', "0", "0"},
            {"7.5", '%', "2", "1.5"},
            {"1.5", '%', "7.5", "1.5"},
            {"-7.5", '%', "2", "-1.5"},
            {"7.5", '%', "-2", "1.5"},
            {"2.50", '%', "2.5", "0.00"},
            {"2.5", '%', "0.25", "0"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.left) + c.op + c.right);
            const TDWExactNumericType a = Num(c.left);
            const TDWExactNumericType b = Num(c.right);
            TDWExactNumericType r;
            switch (c.op)
            {
                case '+': r = a + b; break;
                case '-': r = a - b; break;
                case '*': r = a * b; break;
                case '/': r = a / b; break;
                case '%': r = a % b; break;
            }
            EXPECT_EQ(c.result, Text(r));
        }

        // The endless quotient is cut off after 133 places.
        const TDWExactNumericType third = Num("1") / Num("3");
        EXPECT_EQ(133, third.GetScale());
        EXPECT_EQ("0." + std::string(133, '3'), Text(third));
        // Compared by value, so the number of zeros the quotient ends in is left open.
        const TDWExactNumericType eighth = Num("-1") / Num("8");
        EXPECT_EQ(0, eighth.Compare(Num("-0.125")));
        // Both sides hold the digit 6, so the quotient is 1 and the scales alone decide its size:
        // -3 - 2 = -5, which is 100000.
        const TDWExactNumericType sameMagnitude = Num("6e3") / Num("0.06");
        EXPECT_EQ("100000", Text(sameMagnitude));
        // Division by zero names the operation and the unit; the third parameter is a decimal
        // position within the unit, whose value is not this test's business.
        try
        {
            Num("1") / Num("0");
            // Reached when the division fails to throw, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        }
        catch (const InvalidArgumentException& e)
        {
            EXPECT_EQ(talvo_wstring("InvalidArgumentParam"), e.GetMessageKeyOrText());
            const std::vector<LocalizableString>& parameters = e.GetMessageParams();
            // An assertion that ends the test, because the lines below index into the list.
            ASSERT_EQ(3u, parameters.size());
            EXPECT_EQ(talvo_wstring("Divide"), parameters[0].GetText());
            EXPECT_EQ(talvo_wstring("TypedDataWrapper/LargeInteger"), parameters[1].GetText());
            const std::string position = parameters[2].GetText().GetAsAnsiString(ENC_UTF8);
            // Needed beside the digit check, which an empty string would also pass.
            EXPECT_FALSE(position.empty());
            EXPECT_EQ(std::string::npos, position.find_first_not_of("0123456789")) << position;
        }
        EXPECT_EQ(0, (Num("3") / 2ULL).Compare(Num("1.5")));
        // The digits held are 120 and 12, so unlike 6 / 6 this is divided out and keeps a long
        // scale, though the value is 1.
        EXPECT_EQ(132, (Num("12.0") / Num("12")).GetScale());

        // The 5 with scale -2 has to be widened to 500 before the 1 can be added.
        EXPECT_EQ("501", Text(Num("5e2") + 1));
        EXPECT_EQ("-0.75", Text(Num("1.25") + (-2)));
        EXPECT_EQ("-1", Text(Num("2") + (-3)));
        EXPECT_EQ("-7.5", Text(Num("2.5") * -3));
        EXPECT_EQ("7.5", Text(Num("2.5") * 3U));
        EXPECT_EQ("7.5", Text(Num("2.5") * 3ULL));
        TDWExactNumericType value = Num("1.5");
        value *= -2;
        EXPECT_EQ("-3.0", Text(value));
        value += Num("0.25");
        EXPECT_EQ("-2.75", Text(value));
        value /= Num("-2.75");
        EXPECT_EQ("1", Text(value));
        EXPECT_EQ("-1", Text(-value));
        // Negation returns a new value, so a second negation of the same object must give the same
        // result.
        EXPECT_EQ("-1", Text(value));

        TDWExactNumericType result;
        // Magnitudes and signs are passed apart here: 5 with sign 1 and 5 with sign -1 cancel to
        // zero.
        TDWExactNumericType::DoAdd(result, LargeInteger(static_cast<talvo_uint32>(5)), 1, LargeInteger(static_cast<talvo_uint32>(5)), -1);
        EXPECT_TRUE(result.IsZero());
    }

    TEST(TDWExactNumericTypeTest, AlignmentCapacity)
    {
        // The closing 1 keeps the zeros from moving into the scale, so all 101 digits are held.
        // Lining them up with 1e-40 would take 141 digits, and the addition must report that
        // instead of losing any.
        const std::string digits100 = "1" + std::string(99, '0') + "1";
        EXPECT_EQ("TDWNumericArithmeticError|+", ErrorOf([&] { Num(digits100) + Num("1e-40"); }));
        // Held as the digit 1 with scale -200, the left side would need 201 digits to reach the
        // units place.
        EXPECT_EQ("TDWNumericArithmeticError|+", ErrorOf([&] { Num("1e200") + 1; }));
        // An integer added at a large scale is checked the same way.
        EXPECT_EQ("TDWNumericArithmeticError|+", ErrorOf([&] { Num("1e-130") + 100000; }));
        // The counterpart that fits: 42 digits are enough to hold the sum exactly.
        EXPECT_EQ("1." + std::string(40, '0') + "1", Text(Num("1e-41") + 1));
        EXPECT_EQ("TDWNumericOutOfRangeError|0." + std::string(199, '0') + "1|%", ErrorOf([&] { Num("1e-200") % Num("5"); }));
    }

    // SetScale and Truncate cut digits off, while Round goes to the nearest and takes a half away
    // from zero: -1.235 becomes -1.24. All of them change the object in place, which is why the
    // value is set anew before each step.
    TEST(TDWExactNumericTypeTest, Rescaling)
    {
        TDWExactNumericType value = Num("1.239");
        // The return value says that digits other than zero were cut off; here it is the 9. Adding
        // places, as with 1.2 to three places below, returns false.
        EXPECT_TRUE(value.SetScale(2));
        EXPECT_EQ("1.23", Text(value));
        value = Num("1.239");
        value.Round(2);
        EXPECT_EQ("1.24", Text(value));
        value = Num("-1.235");
        value.Round(2);
        EXPECT_EQ("-1.24", Text(value));
        value = Num("-1.239");
        value.Truncate(1);
        EXPECT_EQ("-1.2", Text(value));
        value = Num("1.2");
        value.Truncate(4);
        EXPECT_EQ("1.2000", Text(value));
        value = Num("1.2");
        EXPECT_FALSE(value.SetScale(3));
        EXPECT_EQ("1.200", Text(value));

        bool failed = false;
        value = Num("12345");
        // Scale -2 keeps whole hundreds, and 12345 would lose 45 from its whole part, which counts
        // as a failure and not as mere truncation.
        value.SetScale(-2, failed);
        EXPECT_TRUE(failed);
        value = Num("12300");
        // Succeeds because just zeros are given up, and must also reset the flag left true by the
        // failed call.
        EXPECT_FALSE(value.SetScale(-2, failed));
        EXPECT_FALSE(failed);
        EXPECT_EQ(-2, value.GetScale());
        EXPECT_EQ("12300", Text(value));
        value = Num("12300.45");
        // Losing the fraction .45 is reported by the return value but is no failure, since the
        // whole part 12300 survives.
        EXPECT_TRUE(value.SetScale(-2, failed));
        EXPECT_FALSE(failed);
        // Without the flag argument the same failure is thrown, with the value in the message. The
        // errors of Round and Truncate below name the operation alone.
        EXPECT_EQ("TDWNumericArithmeticError|12345|SetScale", ErrorOf([] { Num("12345").SetScale(-2); }));
        EXPECT_EQ("TDWNumericArithmeticError|1|SetScale", ErrorOf([] { Num("1").SetScale(200); }));
        EXPECT_EQ("TDWNumericArithmeticError|Round", ErrorOf([] { Num("1").Round(200); }));
        EXPECT_EQ("TDWNumericArithmeticError|Truncate", ErrorOf([] { Num("1").Truncate(200); }));

        value = Num("123.456");
        bool dropped = false;
        // Allows 5 digits in all, 2 of them after the point. The third place is cut off, not
        // rounded, and the last argument reports the loss.
        value.Adjust(5, 2, &dropped);
        EXPECT_EQ("123.45", Text(value));
        EXPECT_TRUE(dropped);
        // 123.45 still needs five digits. The message shows the value already cut to two places,
        // whereas the next check, with a precision smaller than the scale, fails with 123.456
        // untouched.
        EXPECT_EQ("TDWNumericOutOfRangeError|123.45|Adjust", ErrorOf([] { Num("123.456").Adjust(4, 2, nullptr); }));
        EXPECT_EQ("TDWNumericOutOfRangeError|123.456|Adjust", ErrorOf([] { Num("123.456").Adjust(1, 2, nullptr); }));
    }

    // Precision counts the zeros kept in a negative scale, so 1200 has 4, and is at least the
    // scale, so 0.005 has 3. HasFraction looks at the digits, not the scale: 1.000 has none.
    TEST(TDWExactNumericTypeTest, PrecisionAndFraction)
    {
        EXPECT_EQ(4U, Num("1200").GetPrecision());
        EXPECT_EQ(3U, Num("0.005").GetPrecision());
        EXPECT_EQ(5U, Num("123.45").GetPrecision());
        EXPECT_EQ(1U, Num("0").GetPrecision());
        EXPECT_EQ(3U, Num("0.000").GetPrecision());

        EXPECT_TRUE(Num("1.05").HasFraction());
        EXPECT_FALSE(Num("1.000").HasFraction());
        EXPECT_FALSE(Num("1200").HasFraction());
        EXPECT_TRUE(Num("1e-200").HasFraction());

        bool truncated = false;
        bool overflow = false;
        // Returns the first places after the point as a whole number: .2345 at two places is 23
        // with the rest cut off, and at six places 234500. The sign is ignored.
        EXPECT_EQ(23U, Num("1.2345").GetFraction(truncated, overflow, 2));
        EXPECT_TRUE(truncated);
        EXPECT_FALSE(overflow);
        EXPECT_EQ(234500U, Num("-1.2345").GetFraction(truncated, overflow, 6));
        EXPECT_FALSE(truncated);
        EXPECT_EQ(0U, Num("12").GetFraction(truncated, overflow, 6));
        // Twelve places make 123456789012, too large for the result; the flag reports it, and the
        // returned number is not examined.
        Num("0.123456789012").GetFraction(truncated, overflow, 12);
        EXPECT_TRUE(overflow);
    }

    // The fraction is cut off before the range is checked, so 127.9 fits a signed byte, 255.5 an
    // unsigned one, and -0.5 becomes 0 even for unsigned types.
    TEST(TDWExactNumericTypeTest, IntegerConversions)
    {
        // Starts as true so that the first call has to clear it.
        bool outOfRange = true;
        EXPECT_EQ(127, Num("127.9").GetInt8(outOfRange));
        EXPECT_FALSE(outOfRange);
        Num("128").GetInt8(outOfRange);
        EXPECT_TRUE(outOfRange);
        EXPECT_EQ(-128, Num("-128").GetInt8(outOfRange));
        EXPECT_FALSE(outOfRange);
        EXPECT_EQ(-12, Num("-12.99").GetInt16(outOfRange));
        EXPECT_EQ(1200, Num("12e2").GetInt32(outOfRange));
        EXPECT_EQ(std::numeric_limits<talvo_int64>::min(), Num("-9223372036854775808").GetInt64(outOfRange));
        EXPECT_FALSE(outOfRange);
        EXPECT_EQ(0, Num("1e300").GetInt64(outOfRange));
        EXPECT_TRUE(outOfRange);
        EXPECT_EQ(0, Num("1e-300").GetInt32(outOfRange));
        EXPECT_FALSE(outOfRange);

        EXPECT_EQ(0, Num("-0.5").GetUInt16(outOfRange));
        EXPECT_FALSE(outOfRange);
        EXPECT_EQ(0, Num("-1").GetUInt16(outOfRange));
        EXPECT_TRUE(outOfRange);
        EXPECT_EQ(0, Num("-300").GetUInt8(outOfRange));
        EXPECT_TRUE(outOfRange);
        EXPECT_EQ(255, Num("255.5").GetUInt8(outOfRange));
        EXPECT_FALSE(outOfRange);
        Num("256").GetUInt8(outOfRange);
        EXPECT_TRUE(outOfRange);
        // The overloads without a flag throw when out of range, and the message names the target
        // type.
        EXPECT_EQ(std::numeric_limits<talvo_uint64>::max(), Num("18446744073709551615").GetUInt64());
        EXPECT_EQ("TDWNumericOutOfRangeError|4294967296|uint32", ErrorOf([] { Num("4294967296").GetUInt32(); }));
        EXPECT_EQ("TDWNumericOutOfRangeError|-1|uint64", ErrorOf([] { Num("-1").GetUInt64(); }));
    }

    // Results are compared exactly, so a conversion off by one in the last binary digit fails. A
    // value too large gives 0 with the flag set, not infinity.
    TEST(TDWExactNumericTypeTest, FloatingConversions)
    {
        bool outOfRange = true;
        EXPECT_EQ(0.1, Num("0.1").GetDouble(outOfRange));
        EXPECT_FALSE(outOfRange);
        EXPECT_EQ(-1234.5, Num("-12345e-1").GetDouble());
        EXPECT_EQ(0.0, Num("1e400").GetDouble(outOfRange));
        EXPECT_TRUE(outOfRange);
        EXPECT_EQ("TDWNumericOutOfRangeError|-1" + std::string(400, '0') + "|double", ErrorOf([] { Num("-1e400").GetDouble(); }));

        struct Case { const char* text; float expected; bool outOfRange; };
        // 16777217 lies midway between the floats 16777216 and 16777218, and the table expects the
        // upper one.
        const Case cases[] = {
            {"0.1", 0.1f, false},
            {"-2.5", -2.5f, false},
            {"16777217", 16777218.0f, false},
            {"3.4028234e38", 3.4028234e38f, false},
            {"1e39", 0.0f, true},
            {"1.17549435e-38", 1.17549435e-38f, false},
            {"0", 0.0f, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(c.expected, Num(c.text).GetSingle(outOfRange));
            EXPECT_EQ(c.outOfRange, outOfRange);
        }
    }

    TEST(TDWExactNumericTypeTest, SqlNumericStruct)
    {
        SQL_NUMERIC_STRUCT numeric;
        // Both flags start opposite to what the first call should report, so a flag left unwritten
        // is noticed.
        bool overflow = true;
        bool truncated = false;
        // The filler exposes bytes that are not written: the unused value bytes must come back as
        // 0, not 0xEE.
        std::memset(&numeric, 0xEE, sizeof(numeric));
        // Cut to two places the value is 12345, stored lowest byte first as 0x39 and 0x30. The
        // lost 6 sets the truncated flag but is no overflow.
        Num("123.456").ToSqlNumericStruct(numeric, 5, 2, overflow, truncated);
        EXPECT_FALSE(overflow);
        EXPECT_TRUE(truncated);
        EXPECT_EQ(5, numeric.precision);
        EXPECT_EQ(2, numeric.scale);
        EXPECT_EQ(1, numeric.sign);
        EXPECT_EQ(0x39, numeric.val[0]);
        EXPECT_EQ(0x30, numeric.val[1]);
        EXPECT_EQ(0, numeric.val[2]);
        EXPECT_EQ(0, numeric.val[15]);

        Num("-1.5").ToSqlNumericStruct(numeric, 10, 1, overflow, truncated);
        EXPECT_FALSE(truncated);
        // The structure uses 1 for positive and 0 for negative.
        EXPECT_EQ(0, numeric.sign);
        EXPECT_EQ(15, numeric.val[0]);
        EXPECT_EQ(0, TDWExactNumericType(numeric, numeric.scale).Compare(Num("-1.5")));

        // At two places 12345 has five digits, one more than the precision of 4 allows.
        Num("123.456").ToSqlNumericStruct(numeric, 4, 2, overflow, truncated);
        EXPECT_TRUE(overflow);
        // The precision of 127 is no obstacle here; 39 nines exceed 2^128 - 1, the most that the
        // 16 value bytes can hold.
        Num(std::string(39, '9')).ToSqlNumericStruct(numeric, 127, 0, overflow, truncated);
        EXPECT_TRUE(overflow);
        // Scale -2 would drop 45 from the whole part, which is reported as overflow.
        Num("12345").ToSqlNumericStruct(numeric, 10, -2, overflow, truncated);
        EXPECT_TRUE(overflow);
    }
}
