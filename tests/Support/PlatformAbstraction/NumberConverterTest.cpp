#include "Support/PlatformAbstraction/NumberConverter.h"

#include "Support/NumericTestSupport.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::Support;
using NumericTestSupport::ErrorOf;
using NumericTestSupport::Utf8;

namespace
{
    enum class IntType { Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64 };

    // Result of a counted parse as text: the value, or the error line.
    std::string ParseCounted(IntType in_type, const std::string& in_text, bool in_strict)
    {
        std::string result;
        const std::string error = ErrorOf([&] {
            const char* text = in_text.data();
            const size_t length = in_text.size();
            switch (in_type)
            {
                case IntType::Int8: result = std::to_string(NumberConverter::ConvertStringToInt8(text, length, in_strict)); break;
                case IntType::Int16: result = std::to_string(NumberConverter::ConvertStringToInt16(text, length, in_strict)); break;
                case IntType::Int32: result = std::to_string(NumberConverter::ConvertStringToInt32(text, length, in_strict)); break;
                case IntType::Int64: result = std::to_string(NumberConverter::ConvertStringToInt64(text, length, in_strict)); break;
                case IntType::UInt8: result = std::to_string(NumberConverter::ConvertStringToUInt8(text, length, in_strict)); break;
                case IntType::UInt16: result = std::to_string(NumberConverter::ConvertStringToUInt16(text, length, in_strict)); break;
                case IntType::UInt32: result = std::to_string(NumberConverter::ConvertStringToUInt32(text, length, in_strict)); break;
                case IntType::UInt64: result = std::to_string(NumberConverter::ConvertStringToUInt64(text, length, in_strict)); break;
            }
        });
        return ("ok" == error) ? result : error;
    }

    // The same through the std::string (NUL-terminated) and wide forms, which must agree.
    std::string ParseTerminated(IntType in_type, const std::string& in_text, bool in_strict)
    {
        std::string result;
        const std::string error = ErrorOf([&] {
            switch (in_type)
            {
                case IntType::Int8: result = std::to_string(NumberConverter::ConvertStringToInt8(in_text, in_strict)); break;
                case IntType::Int16: result = std::to_string(NumberConverter::ConvertStringToInt16(in_text, in_strict)); break;
                case IntType::Int32: result = std::to_string(NumberConverter::ConvertStringToInt32(in_text, in_strict)); break;
                case IntType::Int64: result = std::to_string(NumberConverter::ConvertStringToInt64(in_text, in_strict)); break;
                case IntType::UInt8: result = std::to_string(NumberConverter::ConvertStringToUInt8(in_text, in_strict)); break;
                case IntType::UInt16: result = std::to_string(NumberConverter::ConvertStringToUInt16(in_text, in_strict)); break;
                case IntType::UInt32: result = std::to_string(NumberConverter::ConvertStringToUInt32(in_text, in_strict)); break;
                case IntType::UInt64: result = std::to_string(NumberConverter::ConvertStringToUInt64(in_text, in_strict)); break;
            }
        });
        return ("ok" == error) ? result : error;
    }

    std::string ParseWide(IntType in_type, const std::string& in_text, bool in_strict)
    {
        const talvo_wstring text(in_text.c_str());
        std::string result;
        const std::string error = ErrorOf([&] {
            switch (in_type)
            {
                case IntType::Int8: result = std::to_string(NumberConverter::ConvertWStringToInt8(text, in_strict)); break;
                case IntType::Int16: result = std::to_string(NumberConverter::ConvertWStringToInt16(text, in_strict)); break;
                case IntType::Int32: result = std::to_string(NumberConverter::ConvertWStringToInt32(text, in_strict)); break;
                case IntType::Int64: result = std::to_string(NumberConverter::ConvertWStringToInt64(text, in_strict)); break;
                case IntType::UInt8: result = std::to_string(NumberConverter::ConvertWStringToUInt8(text, in_strict)); break;
                case IntType::UInt16: result = std::to_string(NumberConverter::ConvertWStringToUInt16(text, in_strict)); break;
                case IntType::UInt32: result = std::to_string(NumberConverter::ConvertWStringToUInt32(text, in_strict)); break;
                case IntType::UInt64: result = std::to_string(NumberConverter::ConvertWStringToUInt64(text, in_strict)); break;
            }
        });
        return ("ok" == error) ? result : error;
    }

    struct ParseCase
    {
        IntType type;
        const char* text;
        bool strict;
        const char* expected;
    };

    const ParseCase kParseCases[] = {
        // Type limits.
        {IntType::Int8, "127", true, "127"},
        {IntType::Int8, "128", true, "range:StrToNumConvFailedOverflow|128"},
        {IntType::Int8, "-128", true, "-128"},
        {IntType::Int8, "-129", true, "range:StrToNumConvFailedUnderflow|-129"},
        {IntType::Int16, "32767", true, "32767"},
        {IntType::Int16, "-32769", false, "range:StrToNumConvFailedUnderflow|-32769"},
        {IntType::Int32, "-2147483648", true, "-2147483648"},
        {IntType::Int32, "2147483648", true, "range:StrToNumConvFailedOverflow|2147483648"},
        {IntType::Int64, "9223372036854775807", true, "9223372036854775807"},
        {IntType::Int64, "-9223372036854775808", true, "-9223372036854775808"},
        {IntType::Int64, "9223372036854775808", true, "range:StrToNumConvFailedOverflow|9223372036854775808"},
        {IntType::Int64, "-9223372036854775809", true, "range:StrToNumConvFailedUnderflow|-9223372036854775809"},
        {IntType::UInt8, "255", true, "255"},
        {IntType::UInt8, "256", true, "range:StrToNumConvFailedOverflow|256"},
        {IntType::UInt16, "65536", true, "range:StrToNumConvFailedOverflow|65536"},
        {IntType::UInt32, "4294967295", true, "4294967295"},
        {IntType::UInt32, "4294967296", true, "range:StrToNumConvFailedOverflow|4294967296"},
        {IntType::UInt64, "18446744073709551615", true, "18446744073709551615"},
        {IntType::UInt64, "18446744073709551616", true, "range:StrToNumConvFailedOverflow|18446744073709551616"},
        // Leading zeros never overflow.
        {IntType::Int8, "0000000000000000000000042", true, "42"},
        {IntType::UInt8, "0000000000000000000000042", true, "42"},
        {IntType::Int64, "0000000000000000000000042", true, "42"},
        {IntType::UInt64, "0000000000000000000000042", true, "42"},
        // Signs.
        {IntType::Int32, "+17", true, "17"},
        {IntType::Int32, "+", true, "data:StrToNumConvFailed|+"},
        {IntType::Int32, "+", false, "0"},
        {IntType::Int32, "-", true, "data:StrToNumConvFailed|-"},
        {IntType::Int32, "-", false, "0"},
        {IntType::Int32, "+-5", true, "data:StrToNumConvFailed|+-5"},
        {IntType::Int32, "+-5", false, "0"},
        {IntType::UInt32, "-", false, "range:StrToNumConvFailedUnsigned|-"},
        {IntType::UInt32, "-0", true, "range:StrToNumConvFailedUnsigned|-0"},
        {IntType::UInt8, "-0", false, "range:StrToNumConvFailedUnsigned|-0"},
        {IntType::UInt16, "+", true, "data:StrToNumConvFailed|+"},
        {IntType::UInt16, "+", false, "0"},
        // Strict rejects, lenient stops at the first non-digit.
        {IntType::Int32, "12a", true, "data:StrToNumConvFailed|12a"},
        {IntType::Int32, "12a", false, "12"},
        {IntType::Int32, "12.9", true, "data:StrToNumConvFailed|12.9"},
        {IntType::Int32, "12.9", false, "12"},
        {IntType::Int32, "7 ", false, "7"},
        {IntType::Int32, " 7", false, "0"},
        {IntType::Int32, " 7", true, "data:StrToNumConvFailed| 7"},
        {IntType::Int32, "abc", false, "0"},
        // A bad byte wins over an earlier overflow in strict mode, not in lenient mode.
        {IntType::Int32, "999999999999x", true, "data:StrToNumConvFailed|999999999999x"},
        {IntType::Int32, "999999999999x", false, "range:StrToNumConvFailedOverflow|999999999999x"},
        // Bytes from 128 up are not digits.
        {IntType::Int16, "1\xD9\xA3", true, "data:StrToNumConvFailed|1\xD9\xA3"},
    };

    TEST(NumberConverterTest, ParsesIntegersInEveryForm)
    {
        for (const ParseCase& c : kParseCases)
        {
            SCOPED_TRACE(std::string(c.text) + (c.strict ? " strict" : " lenient"));
            EXPECT_EQ(c.expected, ParseCounted(c.type, c.text, c.strict));
            EXPECT_EQ(c.expected, ParseTerminated(c.type, c.text, c.strict));
            EXPECT_EQ(c.expected, ParseWide(c.type, c.text, c.strict));
        }
    }

    TEST(NumberConverterTest, EmptyTextDependsOnForm)
    {
        const char* const emptyCounted = "data:StrToNumConvFailed|Cannot convert an empty string to an integer";
        for (bool strict : {true, false})
        {
            SCOPED_TRACE(strict);
            EXPECT_EQ(emptyCounted, ParseCounted(IntType::Int32, "", strict));
            EXPECT_EQ(emptyCounted, ParseCounted(IntType::UInt64, "", strict));
        }
        // The NUL-terminated forms treat empty text as "nothing after the sign".
        EXPECT_EQ("data:StrToNumConvFailed|", ParseTerminated(IntType::Int32, "", true));
        EXPECT_EQ("0", ParseTerminated(IntType::Int32, "", false));
        EXPECT_EQ("data:StrToNumConvFailed|", ParseWide(IntType::UInt16, "", true));
        EXPECT_EQ("0", ParseWide(IntType::UInt16, "", false));
        EXPECT_EQ(0, NumberConverter::ConvertWStringToInt32(talvo_wstring(), false));
    }

    TEST(NumberConverterTest, TextBoundaries)
    {
        // The counted form reads exactly its length; the string form stops at the first NUL.
        EXPECT_EQ(123, NumberConverter::ConvertStringToInt32("123456", 3, true));
        EXPECT_EQ(12, NumberConverter::ConvertStringToInt32(std::string("12\0" "34", 5), true));
        EXPECT_EQ(65535, NumberConverter::ConvertStringToUInt16("65535", true));
        EXPECT_EQ(4000000000U, NumberConverter::ConvertStringToUInt32("4000000000", true));
        EXPECT_EQ(123, NumberConverter::Int_And_Float_Impl<int>::ConvertStringToType("123", 3, true));
        EXPECT_EQ(18446744073709551615UL, NumberConverter::ConvertStringToUIntNative("18446744073709551615", true));
        EXPECT_EQ(-42L, NumberConverter::ConvertWStringToIntNative(talvo_wstring(L"-42"), true));
        EXPECT_EQ("assert", ErrorOf([] { NumberConverter::ConvertStringToInt32(nullptr, 3, true); }));
        EXPECT_EQ("assert", ErrorOf([] { NumberConverter::ConvertStringToInt32(static_cast<const char*>(nullptr), true); }));
    }

    TEST(NumberConverterTest, WideTextOfAnyLengthReadsAsItsBytes)
    {
        // Up to 32 units, past 32 units, and a NUL that ends the text as the narrow forms end it.
        const std::string zeros32 = std::string(30, '0') + "42";
        const std::string zeros40 = std::string(38, '0') + "42";
        EXPECT_EQ("42", ParseWide(IntType::UInt64, zeros32, true));
        EXPECT_EQ("42", ParseWide(IntType::UInt64, zeros40, true));
        EXPECT_EQ("data:StrToNumConvFailed|" + zeros40 + "x", ParseWide(IntType::Int32, zeros40 + "x", true));
        const talvo_wstring withNul("12\0" "34", 5);
        ASSERT_EQ(5, withNul.GetLength());
        EXPECT_EQ(12, NumberConverter::ConvertWStringToInt32(withNul, true));
        EXPECT_EQ(12u, NumberConverter::ConvertWStringToUInt16(withNul, false));
    }

    TEST(NumberConverterTest, WideNonAsciiDigitIsNotANumber)
    {
        const talvo_wstring arabicThree(L"\u0663");
        EXPECT_EQ("data:StrToNumConvFailed|\xD9\xA3", ErrorOf([&] { NumberConverter::ConvertWStringToInt32(arabicThree, true); }));
        EXPECT_EQ(0, NumberConverter::ConvertWStringToInt32(arabicThree, false));
    }

    TEST(NumberConverterTest, RandomIntegersRoundTrip)
    {
        std::mt19937_64 random(20261217);
        for (int i = 0; i < 20000; ++i)
        {
            const std::int64_t value = static_cast<std::int64_t>(random()) >> (random() % 64);
            const std::string text = NumberConverter::ConvertInt64ToString(value);
            ASSERT_EQ(std::to_string(value), text);
            ASSERT_EQ(value, NumberConverter::ConvertStringToInt64(text.data(), text.size(), true));
            const std::uint64_t unsignedValue = random() >> (random() % 64);
            const std::string unsignedText = NumberConverter::ConvertUInt64ToString(unsignedValue);
            ASSERT_EQ(std::to_string(unsignedValue), unsignedText);
            ASSERT_EQ(unsignedValue, NumberConverter::ConvertStringToUInt64(unsignedText, true));
        }
    }

    TEST(NumberConverterTest, FormatsWholeIntegers)
    {
        EXPECT_EQ("-9223372036854775808", NumberConverter::ConvertInt64ToString(std::numeric_limits<std::int64_t>::min()));
        EXPECT_EQ("-9223372036854775808", NumberConverter::ConvertIntNativeToString(std::numeric_limits<long>::min()));
        EXPECT_EQ("18446744073709551615", Utf8(NumberConverter::ConvertUInt64ToWString(std::numeric_limits<std::uint64_t>::max())));
        EXPECT_EQ("18446744073709551615", NumberConverter::Int_And_Float_Impl<unsigned long long>::ConvertToString(~0ULL));
        EXPECT_EQ("-128", NumberConverter::ConvertInt8ToString(-128));
        EXPECT_EQ("255", NumberConverter::ConvertUInt8ToString(255));
        EXPECT_EQ("0", NumberConverter::ConvertInt32ToString(0));
        EXPECT_EQ("-32768", Utf8(NumberConverter::ConvertInt16ToWString(-32768)));
        EXPECT_EQ("-2147483648", Utf8(NumberConverter::Int_And_Float_Impl<int>::ConvertToWString(std::numeric_limits<int>::min())));
        EXPECT_EQ("-7", Utf8(NumberConverter::Int_And_Float_Impl<signed char>::ConvertToWString(-7)));
        EXPECT_EQ("4294967295", Utf8(NumberConverter::ConvertUInt32ToWString(4294967295U)));
        EXPECT_EQ("18446744073709551615", NumberConverter::ConvertUIntNativeToString(~0UL));
        EXPECT_EQ("-1", Utf8(NumberConverter::ConvertIntNativeToWString(-1)));
    }

    TEST(NumberConverterTest, DigitCounts)
    {
        EXPECT_EQ(1, NumberConverter::Integer_Only_Impl<int>::GetNumberOfDigits(0));
        EXPECT_EQ(1, NumberConverter::Integer_Only_Impl<int>::GetNumberOfDigits(-1));
        EXPECT_EQ(3, NumberConverter::Integer_Only_Impl<signed char>::GetNumberOfDigits(-128));
        EXPECT_EQ(5, NumberConverter::Integer_Only_Impl<unsigned short>::GetNumberOfDigits(65535));
        EXPECT_EQ(19, NumberConverter::Integer_Only_Impl<long long>::GetNumberOfDigits(std::numeric_limits<long long>::min()));
        EXPECT_EQ(20, NumberConverter::Integer_Only_Impl<unsigned long long>::GetNumberOfDigits(10000000000000000000ULL));
        // Every power of ten and its predecessor.
        unsigned long long power = 1;
        for (int digits = 1; digits <= 19; ++digits, power *= 10)
        {
            SCOPED_TRACE(digits);
            EXPECT_EQ(digits, NumberConverter::Integer_Only_Impl<unsigned long long>::GetNumberOfDigits(power));
            EXPECT_EQ(digits, NumberConverter::Integer_Only_Impl<unsigned long long>::GetNumberOfDigits(power * 10 - 1));
        }
    }

    // Right-aligned writer: guard bytes around the field show what it touches.
    TEST(NumberConverterTest, BufferWriter)
    {
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        char* first = NumberConverter::Int_And_Float_Impl<int>::ConvertToString(7, 3, buffer + 1, true);
        EXPECT_EQ(buffer + 2, first);
        EXPECT_EQ(std::string("##7\0####", 8), std::string(buffer, 8));

        std::memset(buffer, '#', sizeof(buffer));
        first = NumberConverter::Int_And_Float_Impl<short>::ConvertToString(-5, 2, buffer + 1, false);
        EXPECT_EQ(buffer + 1, first);
        EXPECT_EQ("#-5#####", std::string(buffer, 8));

        // A zero-filled field stays zero-filled in front of the digits.
        std::memset(buffer, '0', sizeof(buffer));
        first = NumberConverter::Int_And_Float_Impl<unsigned short>::ConvertToString(42, 4, buffer, false);
        EXPECT_EQ(buffer + 2, first);
        EXPECT_EQ("0042", std::string(buffer, 4));

        first = NumberConverter::Int_And_Float_Impl<short>::ConvertToString(-32768, 7, buffer, true);
        EXPECT_STREQ("-32768", first);
        char wide[11];
        first = NumberConverter::ConvertUInt32ToString(4294967295U, sizeof(wide), wide);
        EXPECT_STREQ("4294967295", first);
        EXPECT_EQ(wide, first);
        first = NumberConverter::Int_And_Float_Impl<unsigned int>::ConvertToString(0, 2, buffer, true);
        EXPECT_STREQ("0", first);

        struct Failure { int value; size_t length; bool terminate; };
        const Failure failures[] = {
            {-5, 1, false}, // no room for the sign
            {0, 0, false},
            {0, 1, true},   // only the NUL fits
            {12345, 4, true},
            {-1234, 4, false},
        };
        for (const Failure& f : failures)
        {
            SCOPED_TRACE(f.value);
            EXPECT_EQ("data:NumToStrConvFailed", ErrorOf([&] {
                NumberConverter::Int_And_Float_Impl<int>::ConvertToString(f.value, f.length, buffer, f.terminate);
            }));
        }
        EXPECT_EQ("assert", ErrorOf([] { NumberConverter::ConvertUInt32ToString(1, 4, nullptr); }));

        // A field too short keeps the digits that fit, and nothing before the field changes.
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ("data:NumToStrConvFailed", ErrorOf([&] {
            NumberConverter::Int_And_Float_Impl<int>::ConvertToString(-12345, 4, buffer + 1, true);
        }));
        EXPECT_EQ(std::string("##45\0###", 8), std::string(buffer, 8));
    }

    // Every digit count and sign, against std::to_chars, with guard bytes around the field.
    TEST(NumberConverterTest, BufferWriterMatchesToChars)
    {
        std::mt19937_64 random(5);
        std::vector<long long> values = {0, 1, -1, 9, 10, -10, 99, 100, 2147483647LL, -2147483647LL - 1,
                                         4294967295LL, 999999999, 1000000000};
        for (int i = 0; i < 20000; ++i)
        {
            values.push_back(static_cast<long long>(random() >> (random() % 64)) * ((i & 1) ? -1 : 1));
        }
        for (long long value : values)
        {
            const bool asSigned = (value >= INT32_MIN) && (value <= INT32_MAX);
            char expected[16];
            const std::to_chars_result result = asSigned
                ? std::to_chars(expected, expected + sizeof(expected), static_cast<int>(value))
                : std::to_chars(expected, expected + sizeof(expected), static_cast<unsigned int>(value));
            const std::string text(expected, result.ptr);

            char buffer[16];
            std::memset(buffer, '#', sizeof(buffer));
            char* const field = buffer + 2;
            const char* first = asSigned
                ? NumberConverter::Int_And_Float_Impl<int>::ConvertToString(static_cast<int>(value), 12, field, true)
                : NumberConverter::ConvertUInt32ToString(static_cast<unsigned int>(value), 12, field);
            ASSERT_STREQ(text.c_str(), first) << value;
            ASSERT_EQ(field + 11 - text.size(), first) << value;
            ASSERT_EQ(std::string(static_cast<size_t>(first - buffer), '#'), std::string(static_cast<const char*>(buffer), first)) << value;
            ASSERT_EQ(std::string("##"), std::string(field + 12, buffer + sizeof(buffer))) << value;
        }
    }

    struct DoubleCase
    {
        double value;
        const char* expected;
        const char* exponentForm;
    };

    // The shortest text that reads back as the value: "%g"'s layout with the type's digits.
    TEST(NumberConverterTest, FormatsDoubles)
    {
        const DoubleCase cases[] = {
            {0.0, "0", "0e+000"},
            {-0.0, "0", "-0e+000"},
            {1.0, "1", "1e+000"},
            {-2.5, "-2.5", "-2.5e+000"},
            {0.1, "0.1", "1e-001"},
            {1.0 / 3, "0.3333333333333333", "3.333333333333333e-001"},
            {3.14159, "3.14159", "3.14159e+000"},
            {0.000123, "0.000123", "1.23e-004"},
            {1.5041323464075795e-05, "1.5041323464075795e-005", "1.5041323464075795e-005"},
            {1.5041323464075795e-16, "1.5041323464075794e-016", "1.5041323464075794e-016"},
            {-1.2345678901234567e-4, "-0.00012345678901234567", "-1.2345678901234567e-004"},
            {1e-17, "1e-017", "1e-017"},
            {2147483647.0, "2147483647", "2.147483647e+009"},
            {999999999999999.0, "999999999999999", "9.99999999999999e+014"},
            {1e15, "1e+015", "1e+015"},
            {-174263143383.10547, "-174263143383.10547", "-1.7426314338310547e+011"},
            {1.2345678901234567e16, "1.2345678901234568e+016", "1.2345678901234568e+016"},
                        {1.5e300, "1.5e+300", "1.5e+300"},
            {-2.5e-300, "-2.5e-300", "-2.5e-300"},
            {9.2077089343205572e-297, "9.207708934320557e-297", "9.207708934320557e-297"},
            {std::numeric_limits<double>::denorm_min(), "5e-324", "5e-324"},
            {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308", "-1.7976931348623157e+308"},
            {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
            {std::numeric_limits<double>::infinity(), "INFINITY", "INFINITY"},
            {-std::numeric_limits<double>::infinity(), "-INFINITY", "-INFINITY"},
        };
        for (const DoubleCase& c : cases)
        {
            SCOPED_TRACE(c.expected);
            EXPECT_EQ(c.expected, NumberConverter::ConvertDouble64ToString(c.value));
            EXPECT_EQ(c.expected, Utf8(NumberConverter::ConvertDouble64ToWString(c.value)));
            EXPECT_EQ(c.exponentForm, NumberConverter::ConvertDouble64ToExponentString(c.value));
        }
    }

    TEST(NumberConverterTest, FormatsFloats)
    {
        EXPECT_EQ("0.1", NumberConverter::ConvertDouble32ToString(0.1f));
        EXPECT_EQ("1.5041323e-005", NumberConverter::ConvertDouble32ToString(1.50413234e-05f));
        EXPECT_EQ("1e-010", NumberConverter::ConvertDouble32ToString(1e-10f));
        EXPECT_EQ("16777216", NumberConverter::ConvertDouble32ToString(16777216.0f));
        EXPECT_EQ("1e+009", NumberConverter::ConvertDouble32ToString(1e9f));
        EXPECT_EQ("3.4e+038", NumberConverter::ConvertDouble32ToString(3.4e38f));
        EXPECT_EQ("NaN", NumberConverter::ConvertDouble32ToString(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ("-INFINITY", NumberConverter::ConvertDouble32ToString(-std::numeric_limits<float>::infinity()));
        char buffer[25];
        EXPECT_EQ(6, WriteShortestText(0.1f, true, true, buffer));
        EXPECT_STREQ("1e-001", buffer);
    }

    // One value per decade from 1e-30 to 1e30, with every digit a double (or float) holds: each
    // text reads back as the same bits, whichever form it takes.
    TEST(NumberConverterTest, EveryMagnitudeReadsBackExactly)
    {
        for (int exponent = -30; exponent <= 30; ++exponent)
        {
            SCOPED_TRACE(exponent);
            const double value = std::stod("1.5041323464075795e" + std::to_string(exponent));
            for (const std::string& text : {NumberConverter::ConvertDouble64ToString(value),
                                            NumberConverter::ConvertDouble64ToExponentString(value),
                                            Utf8(NumberConverter::ConvertDouble64ToWString(value))})
            {
                EXPECT_EQ(value, NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(text.data(), text.size(), true))
                    << text;
            }
            const float single = std::stof("1.50413234e" + std::to_string(exponent));
            char buffer[25];
            for (bool exponentForm : {false, true})
            {
                const int length = WriteShortestText(single, true, exponentForm, buffer);
                EXPECT_EQ(single, NumberConverter::Float_only_Impl<float>::ConvertStringToFloatingPoint(buffer, static_cast<size_t>(length), true))
                    << buffer;
            }
            const std::string text = NumberConverter::ConvertDouble32ToString(single);
            EXPECT_EQ(single, NumberConverter::Float_only_Impl<float>::ConvertStringToFloatingPoint(text.data(), text.size(), true))
                << text;
        }
    }

    TEST(NumberConverterTest, ModpDtoa3Precision)
    {
        struct Case
        {
            double value;
            unsigned short precision;
            const char* expected;
        };
        const Case cases[] = {
            {123456792.0, 7, "123456792"},
            // Precision 0: the rounded whole number, half away from zero; "%.0g" below 1.
            {2.5, 0, "3"},
            {-2.5, 0, "-3"},
            {0.25, 0, "0.2"},
            // Precisions above 17 behave as 17.
            {0.1, 40, "0.10000000000000001"},
            {0.1, 15, "0.1"},
            // An exact tie between two fractions goes to the even digit.
            {0.125, 2, "0.12"},
            {0.375, 2, "0.38"},
            // Rounding the fraction up carries into the whole part.
            {0.99999999, 3, "1"},
            {-0.99999999, 3, "-1"},
            {1.96, 2, "2"},
            // Above the fixed range printf's rules hold: a half goes to even, and rounding up to
            // 10^precision switches to an exponent.
            {2147483648.5, 10, "2147483648"},
            {999999999999999.9, 15, "1e+15"},
            // Below 1 the precision counts significant digits, in fixed notation down to 10^-4.
            {0.000123, 3, "0.000123"},
            {0.00099996, 3, "0.001"},
            {0.0000123, 3, "1.23e-05"},
            {1e-7, 15, "1e-07"},
            {1.5041323464075795e-05, 17, "1.5041323464075795e-05"},
            {-1.2345678901234567e-4, 17, "-0.00012345678901234567"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.expected);
            char buffer[25];
            EXPECT_EQ(static_cast<int>(std::strlen(c.expected)), modp_dtoa3(c.value, buffer, c.precision));
            EXPECT_STREQ(c.expected, buffer);
        }
    }

    // The C library's exactly rounded printf as an independent oracle: from 1 to 2^31 fixed
    // notation is "%.*f" with the places the precision leaves beside the whole part, trailing
    // zeros dropped; other magnitudes are "%.*g" with a two-digit exponent widened to three.
    std::string PrintfReference(double in_value, int in_precision)
    {
        char text[64];
        const double magnitude = std::fabs(in_value);
        if (0.0 == magnitude)
        {
            return "0";
        }
        if ((magnitude > 2147483647.0) || (magnitude < 1.0))
        {
            std::snprintf(text, sizeof(text), "%.*g", in_precision, in_value);
            std::string result(text);
            const size_t e = result.find('e');
            if ((std::string::npos != e) && (result.size() - e == 4))
            {
                result.insert(e + 2, "0");
            }
            return result;
        }
        const unsigned long long whole = static_cast<unsigned long long>(magnitude);
        const int wholeDigits = static_cast<int>(std::to_string(whole).size());
        std::snprintf(text, sizeof(text), "%.*f", std::max(0, in_precision - wholeDigits), in_value);
        std::string result(text);
        if (std::string::npos != result.find('.'))
        {
            result.erase(result.find_last_not_of('0') + 1);
            if ('.' == result.back())
            {
                result.pop_back();
            }
        }
        return result;
    }

    // Checks the shortest text against printf: it reads back as the value, one significant digit
    // fewer does not, and it has an exponent exactly where "%.15g" ("%.9g" for a float) has one.
    template <typename T>
    void ExpectShortest(T in_value, const std::string& in_text)
    {
        const int layoutDigits = std::is_same<T, float>::value ? 9 : 15;
        const bool isSingle = std::is_same<T, float>::value;
        const auto readsBack = [&](const char* in_candidate) {
            return isSingle ? (std::strtof(in_candidate, nullptr) == static_cast<float>(in_value))
                            : (std::strtod(in_candidate, nullptr) == static_cast<double>(in_value));
        };
        ASSERT_TRUE(readsBack(in_text.c_str())) << in_text;
        std::string digits = in_text.substr(0, in_text.find('e'));
        digits.erase(std::remove_if(digits.begin(), digits.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }),
                     digits.end());
        digits.erase(0, digits.find_first_not_of('0'));
        digits.erase(digits.find_last_not_of('0') + 1);
        char text[64];
        if (digits.size() > 1)
        {
            std::snprintf(text, sizeof(text), "%.*e", static_cast<int>(digits.size()) - 2, static_cast<double>(in_value));
            ASSERT_FALSE(readsBack(text)) << in_text << " is not the shortest: " << text;
        }
        std::snprintf(text, sizeof(text), "%.*g", layoutDigits, static_cast<double>(in_value));
        ASSERT_EQ(std::string::npos != std::string(text).find('e'), std::string::npos != in_text.find('e')) << in_text << " " << text;
    }

    TEST(NumberConverterTest, FormattedDigitsAreCorrectlyRounded)
    {
        struct Range
        {
            const char* name;
            double low;   // magnitudes drawn log-uniformly from [low, high)
            double high;
        };
        const Range ranges[] = {
            {"everyday", 1e-3, 1e3},
            {"whole part up to 2^31", 1.0, 2147483647.0},
            {"below one", 1e-17, 1.0},
            {"above 2^31, below 10^17", 2147483648.0, 1e17},
            {"large", 1e17, 1e300},
            {"tiny", 1e-300, 1e-17},
        };
        std::mt19937_64 random(11);
        for (const Range& range : ranges)
        {
            SCOPED_TRACE(range.name);
            std::uniform_real_distribution<double> exponent(std::log10(range.low), std::log10(range.high));
            for (int i = 0; i < 5000; ++i)
            {
                const double value = ((0 == (i & 1)) ? 1 : -1) * std::pow(10.0, exponent(random));
                ExpectShortest(value, NumberConverter::ConvertDouble64ToString(value));
                const float single = static_cast<float>(value);
                if (std::isfinite(single) && (0.0f != single))
                {
                    ExpectShortest(single, NumberConverter::ConvertDouble32ToString(single));
                }
                char buffer[25];
                for (unsigned short precision : {7, 15, 17})
                {
                    modp_dtoa3(value, buffer, precision);
                    std::string expected = PrintfReference(value, precision);
                    // modp_dtoa3 itself leaves the C library's two-digit exponent.
                    const size_t e = expected.find('e');
                    if ((std::string::npos != e) && (expected.size() - e == 5) && ('0' == expected[e + 2]))
                    {
                        expected.erase(e + 2, 1);
                    }
                    ASSERT_EQ(expected, buffer) << precision << " " << std::hexfloat << value;
                }
            }
        }
    }

    TEST(NumberConverterTest, RandomDoublesRoundTripThroughText)
    {
        std::mt19937_64 random(7);
        for (int i = 0; i < 20000; ++i)
        {
            std::uint64_t bits = random();
            double value;
            std::memcpy(&value, &bits, sizeof(value));
            if (!std::isfinite(value))
            {
                continue;
            }
            for (const std::string& text : {NumberConverter::ConvertDouble64ToString(value), NumberConverter::ConvertDouble64ToExponentString(value)})
            {
                const double back = NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(text.data(), text.size(), true);
                ASSERT_EQ(value == 0 ? 0.0 : value, back) << text;
            }

            const std::uint32_t floatBits = static_cast<std::uint32_t>(random());
            float single;
            std::memcpy(&single, &floatBits, sizeof(single));
            if (!std::isfinite(single))
            {
                continue;
            }
            const std::string singleText = NumberConverter::ConvertDouble32ToString(single);
            const float singleBack = NumberConverter::Float_only_Impl<float>::ConvertStringToFloatingPoint(
                singleText.data(), singleText.size(), true);
            ASSERT_EQ(single == 0 ? 0.0f : single, singleBack) << singleText;
        }
    }

    struct FloatParseCase
    {
        const char* text;
        double expected; // NaN for "NaN expected"
        bool fails;
    };

    TEST(NumberConverterTest, ParsesFloatingText)
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const FloatParseCase cases[] = {
            {"INF", inf, false},
            {"Infin", inf, false},
            {"infinity", inf, false},
            {"-Inf", -inf, false},
            {"-INFINITY", -inf, false},
            {"NAN", nan, false},
            {"nan", nan, false},
            {"+inf", inf, false},
            {" 1.5", 1.5, false},
            {"\t-2", -2.0, false},
            {"1e400", inf, false},
            {"-1e400", -inf, false},
            {"1e-400", 0.0, false},
            {".5", 0.5, false},
            {"5.", 5.0, false},
            {"1.5E+3", 1500.0, false},
            {"infinityx", 0, true},
            {"infx", 0, true},
            {"1.5 ", 0, true},
            {"+-1", 0, true},
            {"1e", 0, true},
            {"", 0, true},
            {".", 0, true},
            {"1,5", 0, true},
            {"0x10", 0, true},
        };
        for (const FloatParseCase& c : cases)
        {
            SCOPED_TRACE(c.text);
            const size_t length = std::strlen(c.text);
            bool failed = true;
            const double lenient = NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(c.text, length, false, &failed);
            EXPECT_EQ(c.fails, failed);
            if (c.fails)
            {
                EXPECT_EQ(0.0, lenient);
                EXPECT_EQ(std::string("data:StrToNumConvFailed|") + c.text, ErrorOf([&] {
                    NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(c.text, length, true);
                }));
            }
            else if (std::isnan(c.expected))
            {
                EXPECT_TRUE(std::isnan(lenient));
            }
            else
            {
                EXPECT_EQ(c.expected, lenient);
                EXPECT_EQ(c.expected, NumberConverter::ConvertWStringToDouble(talvo_wstring(c.text), true));
            }
        }
        EXPECT_EQ("assert", ErrorOf([] { NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(nullptr, 1, true); }));
    }

    TEST(NumberConverterTest, ParsesSingles)
    {
        EXPECT_EQ(std::numeric_limits<float>::infinity(), NumberConverter::ConvertWStringToSingle(talvo_wstring("3.4e39"), true));
        EXPECT_EQ(0.0f, NumberConverter::ConvertWStringToSingle(talvo_wstring("1e-50"), true));
        EXPECT_EQ(0.1f, NumberConverter::ConvertWStringToSingle(talvo_wstring("0.1"), true));
        EXPECT_EQ(0.0f, NumberConverter::ConvertWStringToSingle(talvo_wstring("x"), false));
        bool failed = true;
        EXPECT_EQ(2.5f, NumberConverter::Float_only_Impl<float>::ConvertStringToFloatingPoint("2.5", 3, false, &failed));
        EXPECT_FALSE(failed);
    }

    TEST(NumberConverterTest, StrtodReportsThroughErrno)
    {
        const char text[] = "+-1";
        const char* stop = nullptr;
        errno = 0;
        EXPECT_EQ(0.0, talvo_strtod(text, text + 3, &stop));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(text + 1, stop);

        const char partial[] = "  12.5xyz";
        errno = 0;
        EXPECT_EQ(12.5, talvo_strtod(partial, partial + 9, &stop));
        EXPECT_EQ(0, errno);
        EXPECT_EQ(partial + 6, stop);

        // Out of the double range: ERANGE with the infinity or zero of the text's sign.
        const char large[] = "-1e400";
        EXPECT_EQ(-std::numeric_limits<double>::infinity(), talvo_strtod(large, large + 6, &stop));
        EXPECT_EQ(ERANGE, errno);
        EXPECT_EQ(large + 6, stop);
        const char small[] = "-1e-400";
        const double tiny = talvo_strtod(small, small + 7, &stop);
        EXPECT_EQ(0.0, tiny);
        EXPECT_TRUE(std::signbit(tiny));
        EXPECT_EQ(ERANGE, errno);

        stop = partial;
        EXPECT_EQ(0.0, talvo_strtod(nullptr, partial, &stop));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(partial, stop);
    }

    TEST(NumberConverterTest, SpecialValuesAndNanTest)
    {
        EXPECT_EQ("INFINITY", POS_INF_STR);
        EXPECT_EQ("-INFINITY", NEG_INF_STR);
        EXPECT_EQ("NaN", NAN_STR);
        EXPECT_EQ("INFINITY", Utf8(POS_INF_WSTR));
        EXPECT_EQ("-INFINITY", Utf8(NEG_INF_WSTR));
        EXPECT_EQ("NaN", Utf8(NAN_WSTR));

        EXPECT_TRUE(NumberConverter::IsNan(std::numeric_limits<double>::quiet_NaN()));
        EXPECT_TRUE(NumberConverter::IsNan(-std::numeric_limits<double>::signaling_NaN()));
        EXPECT_FALSE(NumberConverter::IsNan(std::numeric_limits<double>::infinity()));
        EXPECT_FALSE(NumberConverter::IsNan(std::numeric_limits<double>::max()));
        EXPECT_TRUE(NumberConverter::IsNan(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FALSE(NumberConverter::IsNan(-std::numeric_limits<float>::infinity()));
        EXPECT_FALSE(NumberConverter::IsNan(0.0f));
    }
}
