/*
 * Checks how TDWTimestamp reads and prints text, does calendar arithmetic, and builds sort keys
 * and hashes. Parse is the strict way in, and Full prints nine fraction digits so that results can
 * be compared as text. Set is tested apart from it, because it stores fields unchecked and has two
 * ways of reading a text, which must agree with each other. Invalid values are made by passing
 * false for the throwing flag; they can then be asked IsValid(), while printing or shifting them
 * throws.
 */
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TDWTimestampTestScope
{

using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWTimestamp;
using TDWTest::ExpectError;

namespace
{
// Passes the length along and throws on a bad text. Unlike Set it also checks the calendar, so
// "2020-02-30 10:00:00" is refused here.
TDWTimestamp Parse(const std::string& in_text)
{
    return TDWTimestamp(in_text.c_str(), in_text.size(), true);
}

// Zeros are kept, so each result has the same nine-digit form and can be compared as a plain
// string.
std::string Full(const TDWTimestamp& in_value)
{
    return in_value.ToString(9, true);
}
}  // namespace

TEST(TDWTimestampTest, TextIn)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A date alone, with or without a space after it, means midnight. Years may be negative, and
    // seconds run up to 61.
    const Case cases[] = {
        {"2020-02-29 12:34:56.789", "2020-02-29 12:34:56.789000000"},
        {"2020-02-29", "2020-02-29 00:00:00.000000000"},
        {"2020-02-29 ", "2020-02-29 00:00:00.000000000"},
        {"-0044-03-15 10:00:00", "-0044-03-15 10:00:00.000000000"},
        {"0001-01-01 00:00:00.000000001", "0001-01-01 00:00:00.000000001"},
        {"9999-12-31 23:59:61.999999999", "9999-12-31 23:59:61.999999999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, Full(Parse(c.text)));
        // The wide constructor must read the same texts in the same way.
        EXPECT_EQ(c.expected, Full(TDWTimestamp(talvo_wstring(c.text), true)));
    }
}

TEST(TDWTimestampTest, TimeAloneTakesTodaysDate)
{
    // The clock is read on both sides of the parse. If midnight falls in between, the value may
    // carry either date, and both are right.
    const std::time_t before = std::time(nullptr);
    const TDWTimestamp value = Parse("12:34:56");
    const std::time_t after = std::time(nullptr);
    std::tm first{};
    std::tm last{};
    // The date is the local one, not UTC. In std::tm the year counts from 1900 and the month from
    // 0, hence the additions below.
    localtime_r(&before, &first);
    localtime_r(&after, &last);
    const bool matchesFirst = (value.GetYear() == first.tm_year + 1900) &&
                              (value.GetMonth() == first.tm_mon + 1) &&
                              (value.GetDay() == first.tm_mday);
    const bool matchesLast = (value.GetYear() == last.tm_year + 1900) &&
                             (value.GetMonth() == last.tm_mon + 1) &&
                             (value.GetDay() == last.tm_mday);
    EXPECT_TRUE(matchesFirst || matchesLast);
    EXPECT_EQ(12u, value.GetHour());
    EXPECT_EQ(56u, value.GetSecond());
}

TEST(TDWTimestampTest, TextErrors)
{
    struct Case
    {
        const char* text;
        const char* key;
        // The part of the text the error quotes. A fault in the time quotes only what follows the
        // date, and a fault in the date quotes the whole text.
        const char* parameter;
    };
    // The date takes the first ten characters, so in "2020-02-29T12:34:56" the rest, "T12:34:56",
    // is what gets refused. A sign inside a number, as in "+2", is a value error. The last text is
    // well formed and fails only because February has no day 30.
    const Case cases[] = {
        {"2020-1", "InvalidTimestampFormat", "2020-1"},
        {"2020-02", "InvalidTimestampFormat", "2020-02"},
        {"2020-02/29", "InvalidTimestampFormat", "2020-02/29"},
        {"2020-02-29T12:34:56", "InvalidTimestampFormat", "T12:34:56"},
        {"2020-02-29 12-34-56", "InvalidTimestampFormat", "12-34-56"},
        {"2020-02-29 12:34", "InvalidTimestampFormat", "12:34"},
        {"2020-+2-29 12:34:56", "InvalidTimestampValue", "2020-+2-29 12:34:56"},
        {"2020-02-2x", "InvalidTimestampValue", "2020-02-2x"},
        {"2020-02-29 12:34:5x", "InvalidTimestampValue", "12:34:5x"},
        {"2020-02-29 12:34:56.", "InvalidTimestampValue", "12:34:56."},
        {"12:34:5x", "InvalidTimestampValue", "12:34:5x"},
        {"2020-02-30 10:00:00", "InvalidTimestampValue", "2020-02-30 10:00:00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectError([&] { Parse(c.text); }, c.key, {c.parameter});
        const TDWTimestamp invalid(c.text, std::strlen(c.text), false);
        EXPECT_FALSE(invalid.IsValid());
        // Printing an invalid value throws even though its parse was asked not to.
        ExpectError<Talvo::Support::InvalidOperationException>([&] { invalid.ToString(0, false); },
                                                               "InvalidOperation");
    }
    // The cast picks the char overload. A null pointer with length 0 is handled as an empty text
    // and ends in the ordinary format error.
    ExpectError([] { TDWTimestamp(static_cast<const char*>(nullptr), 0, true); },
                "InvalidTimestampFormat", {""});
    // 2021 is not a leap year, so the constructor from numbers refuses 29 February, with its own
    // key and no parameters.
    ExpectError([] { TDWTimestamp(2021, 2, 29, 0, 0, 0, 0); }, "InvalidDatetimeValue",
                std::vector<std::string>{});
}

// The server's own form "yyyy-mm-dd hh:mm:ss[.f{1,9}]" has a parse of its own; its neighbours
// go to the general one. Set stores the fields as read, unchecked, on either road.
TEST(TDWTimestampTest, ServerFormAndItsNeighbours)
{
    struct Case
    {
        const char* text;
        // Year, month, day, hour, minute, second, fraction; or the error key and its parameter.
        int fields[7];
        const char* key;
        const char* parameter;
    };
    // The digits are taken as they are, so month 19 and minute 69 come back unchanged. A fraction
    // is filled up to nine digits: ".12" is 120000000 and ".000123" is 123000. A date alone leaves
    // the time fields of the old value standing, hence the 7, 8, 9, 10 after "2024-13-01", while a
    // space after the date sets them to zero.
    const Case cases[] = {
        {"2024-06-30 23:59:58", {2024, 6, 30, 23, 59, 58, 0}, nullptr, nullptr},
        {"0000-00-00 00:00:00", {0, 0, 0, 0, 0, 0, 0}, nullptr, nullptr},
        {"9999-19-39 29:69:69", {9999, 19, 39, 29, 69, 69, 0}, nullptr, nullptr},
        {"2024-06-30 23:59:58.1", {2024, 6, 30, 23, 59, 58, 100000000}, nullptr, nullptr},
        {"2024-06-30 23:59:58.12", {2024, 6, 30, 23, 59, 58, 120000000}, nullptr, nullptr},
        {"2024-06-30 23:59:58.000123", {2024, 6, 30, 23, 59, 58, 123000}, nullptr, nullptr},
        {"2024-06-30 23:59:58.12345678", {2024, 6, 30, 23, 59, 58, 123456780}, nullptr, nullptr},
        {"2024-06-30 23:59:58.999999999", {2024, 6, 30, 23, 59, 58, 999999999}, nullptr, nullptr},
        {"2024-13-01", {2024, 13, 1, 7, 8, 9, 10}, nullptr, nullptr},
        {"2024-06-30 ", {2024, 6, 30, 0, 0, 0, 0}, nullptr, nullptr},
        {"-2024-06-30 23:59:58.5", {-2024, 6, 30, 23, 59, 58, 500000000}, nullptr, nullptr},
        {"2024-06-30 23:59:58.1234567890", {}, "InvalidTimestampFormat", "23:59:58.1234567890"},
        {"2024-06-30 23:59:58.", {}, "InvalidTimestampValue", "23:59:58."},
        {"2024-06-30 23:59:58,5", {}, "InvalidTimestampValue", "23:59:58,5"},
        {"2024-06-30 23:59:58.5x", {}, "InvalidTimestampValue", "23:59:58.5x"},
        {"2024-06-30T23:59:58", {}, "InvalidTimestampFormat", "T23:59:58"},
        {"2024-06-30 23.59:58", {}, "InvalidTimestampFormat", "23.59:58"},
        {"2024-06-30  3:59:58", {}, "InvalidTimestampValue", " 3:59:58"},
        {"2024-0a-30 23:59:58", {}, "InvalidTimestampValue", "2024-0a-30 23:59:58"},
        {"2024-06-30 2a:59:58", {}, "InvalidTimestampValue", "2a:59:58"},
        {"2024-06-30 23:59:5 ", {}, "InvalidTimestampValue", "23:59:5 "},
        {"2024-06-30 23:59:58 ", {}, "InvalidTimestampValue", "23:59:58 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The time fields start at distinct values other than zero, so it can be told which of
        // them Set has written.
        TDWTimestamp value(2000, 1, 1, 7, 8, 9, 10);
        if (nullptr != c.key)
        {
            ExpectError([&] { value.Set(c.text, std::strlen(c.text), true); }, c.key, {c.parameter});
            // The same text again without throwing: it must end as an invalid value and not keep
            // the old fields.
            value.Set(c.text, std::strlen(c.text), false);
            EXPECT_FALSE(value.IsValid());
            continue;
        }
        value.Set(c.text, std::strlen(c.text), true);
        const int read[7] = {value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(),
                             value.GetMinute(), value.GetSecond(), static_cast<int>(value.GetFraction())};
        for (int i = 0; i < 7; ++i)
        {
            // The index tells which field is wrong, from 0 for the year to 6 for the fraction.
            EXPECT_EQ(c.fields[i], read[i]) << "field " << i;
        }
    }
}

// The server form's one-pass read against the general parse, over the form with each character
// replaced in turn, cut short and lengthened. A leading "-" sends a text down the general road
// only (the year then comes out negated), so the two readings of each text can be compared.
// Texts go in heap buffers of their own length: a read past the end fails under the sanitizer.
TEST(TDWTimestampTest, ServerFormReadsAsTheGeneralParseDoes)
{
    struct Fields
    {
        bool parsed;
        int values[7];
    };
    // Reads a text without throwing and returns what was stored. With in_negate the year's sign is
    // turned back, so "-2024-06-30 23:59:58" gives 2024 and can be compared with the plain text. A
    // year 0000 stays 0 either way.
    const auto read = [](const std::string& in_text, bool in_negate) {
        const std::vector<char> bytes(in_text.begin(), in_text.end());
        TDWTimestamp value(2000, 1, 1, 7, 8, 9, 10);
        value.Set(bytes.data(), bytes.size(), false);
        // Set leaves its marker, month 65535, on a failed parse.
        Fields fields = {65535 != value.GetMonth(),
                         {in_negate ? -value.GetYear() : value.GetYear(), value.GetMonth(), value.GetDay(),
                          value.GetHour(), value.GetMinute(), value.GetSecond(), static_cast<int>(value.GetFraction())}};
        return fields;
    };
    // The fractions have zero, one, three, six, eight and nine digits, so cutting and lengthening
    // them covers the lengths in between and ten digits as well.
    const char* const bases[] = {
        "2024-06-30 23:59:58",          "1999-12-31 00:00:00.5",      "2024-02-29 12:34:56.123",
        "0001-01-01 01:02:03.000456",   "9999-12-31 23:59:59.12345678", "2020-10-20 10:20:30.987654321",
    };
    // Digits, separators, and bytes that a word-wide digit test could mistake: '/' and ':' beside
    // the digits, bytes whose high nibble differs, bytes that carry when 6 is added.
    const char replacements[] = {'0', '5', '9', '/', ':', ';', '?', '-', ' ', '.', 'a', 'p', 'y', '\0',
                                 '\x10', '\x7f', '\x80', '\xb5', '\xca', '\xcf', '\xff'};
    std::vector<std::string> texts;
    for (const char* base : bases)
    {
        const std::string text(base);
        for (size_t i = 0; i < text.size(); ++i)
        {
            for (char replacement : replacements)
            {
                std::string changed = text;
                changed[i] = replacement;
                texts.push_back(changed);
            }
        }
        // Each shorter beginning is included, from the empty text to the one that lacks only the
        // last character.
        for (size_t length = 0; length < text.size(); ++length)
        {
            texts.push_back(text.substr(0, length));
        }
        // On a base without a fraction the extra digits run on from the seconds; on the nine-digit
        // fraction they make it too long.
        texts.push_back(text + "1");
        texts.push_back(text + "12");
        texts.push_back(text + " ");
    }
    int compared = 0;
    for (const std::string& text : texts)
    {
        // The general road reads a leading "-" as the sign and anything without a "-" after the
        // year as a time alone; such texts cannot be compared this way.
        if ((text.size() < 5) || ('-' == text[0]) || ('-' != text[4]))
        {
            continue;
        }
        SCOPED_TRACE(text);
        const Fields direct = read(text, false);
        const Fields general = read("-" + text, true);
        // When one reading refuses the text and the other does not, comparing their fields would
        // mean nothing, so the test stops here.
        ASSERT_EQ(general.parsed, direct.parsed);
        if (direct.parsed)
        {
            for (int i = 0; i < 7; ++i)
            {
                EXPECT_EQ(general.values[i], direct.values[i]) << "field " << i;
            }
        }
        ++compared;
    }
    // Guards against a filter that skips nearly everything and lets the test pass without
    // comparing. The bases have 146 characters in all, which gives 146 x 21 replaced, 146
    // shortened and 18 lengthened texts, 3230 together; 156 are skipped and 3074 compared.
    EXPECT_LT(2000, compared);
}

TEST(TDWTimestampTest, TextOut)
{
    struct Case
    {
        const char* text;
        unsigned short precision;
        bool keepZero;
        const char* expected;
    };
    // Digits are cut, not rounded: .987654321 at 4 prints ".9876". A precision above nine is
    // accepted and prints at most nine digits. The negative years give the longest texts, which
    // matter for the buffer check below.
    const Case cases[] = {
        {"2020-02-29 12:34:56", 0, true, "2020-02-29 12:34:56"},
        {"2020-02-29 12:34:56", 3, false, "2020-02-29 12:34:56"},
        {"2020-02-29 12:34:56", 3, true, "2020-02-29 12:34:56.000"},
        {"2020-02-29 12:34:56.000000001", 12, false, "2020-02-29 12:34:56.000000001"},
        {"2020-02-29 12:34:56.987654321", 4, false, "2020-02-29 12:34:56.9876"},
        {"-9999-12-31 23:59:59.999999999", 9, false, "-9999-12-31 23:59:59.999999999"},
        {"-9999-12-31 23:59:59.999999999", 8, false, "-9999-12-31 23:59:59.99999999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.precision));
        EXPECT_EQ(c.expected, Parse(c.text).ToString(c.precision, c.keepZero));
        // The documented buffer size is enough, with a guard byte after it untouched.
        const size_t size = (c.precision < 9) ? c.precision + 23u : 32u;
        std::vector<char> buffer(size + 1, '#');
        // The returned length leaves out the terminating zero, which the check at buffer[length]
        // finds right after the text.
        const size_t length = Parse(c.text).ToCharArray(buffer.data(), c.precision, c.keepZero);
        EXPECT_EQ(std::string(c.expected), std::string(buffer.data(), length));
        EXPECT_EQ('\0', buffer[length]);
        EXPECT_EQ('#', buffer[size]);
    }
}

TEST(TDWTimestampTest, Arithmetic)
{
    EXPECT_EQ("2021-01-01 23:59:59.5",
              Parse("2020-12-31 23:59:59.5").AddDays(1).ToString(1, false));
    // The day is drawn back to the end of a shorter month: 31 January plus one month is 29
    // February in 2020.
    EXPECT_EQ("2020-02-29 10:00:00", Parse("2020-01-31 10:00:00").AddMonths(1).ToString(0, false));
    EXPECT_EQ("2019-12-31 10:00:00",
              Parse("2020-01-31 10:00:00").SubtractMonths(1).ToString(0, false));
    EXPECT_EQ("2020-01-30 10:00:00",
              Parse("2020-01-31 10:00:00").SubtractDays(1).ToString(0, false));
    // Half a second on top of 59.5 carries through minute, hour, day and month into the next year.
    EXPECT_EQ("2021-01-01 00:00:00.000000000",
              Full(Parse("2020-12-31 23:59:59.5").AddSeconds(0, 500000000)));
    // There is no year 0: the second after the end of year -1 belongs to year 1, and going back
    // skips it the same way.
    EXPECT_EQ("0001-01-01 00:00:00.000000000",
              Full(Parse("-0001-12-31 23:59:59").AddSeconds(1, 0)));
    EXPECT_EQ("-0001-12-31 23:59:59.000000000",
              Full(Parse("0001-01-01 00:00:00").SubtractSeconds(1, 0)));
    EXPECT_EQ("2020-03-01 00:00:00.000000000",
              Full(Parse("2020-02-28 00:00:00").AddSeconds(2 * 86400, 0)));
    // A plain number added or subtracted by operator counts days and leaves the time alone.
    EXPECT_EQ("2020-03-01 12:00:00", (Parse("2020-02-28 12:00:00") + 2).ToString(0, false));
    EXPECT_EQ("2020-02-28 12:00:00", (Parse("2020-03-01 12:00:00") - 2).ToString(0, false));
    // The difference counts calendar days and ignores the time of day: barely more than one day
    // has passed here, yet the dates lie two apart.
    EXPECT_EQ(2.0, Parse("2020-03-01 00:00:00") - Parse("2020-02-28 23:59:59"));

    // The error names the day that would have come next, beyond the last year a timestamp can
    // hold.
    ExpectError([] { Parse("9999-12-31 23:59:59").AddSeconds(1, 0); }, "InvalidDateValue",
                {"10000-01-01"});
    ExpectError([] { Parse("9999-01-31 00:00:00").AddMonths(12); }, "DatetimeFieldOverflow");
    // 19 is the length of the text. The error parameters below show that the refused fields can
    // still be printed in a message.
    const TDWTimestamp invalid("2020-02-30 10:00:00", 19, false);
    ExpectError([&] { invalid.AddSeconds(1, 0); }, "InvalidTimestampValue",
                {"2020-02-30 10:00:00"});
    ExpectError([&] { invalid.AddDays(1); }, "InvalidTimestampValue", {"2020-02-30 10:00:00"});
    // The operators report another key than the named methods do for the same invalid value.
    ExpectError([&] { invalid + 1; }, "InvalidDatetimeValue");
    ExpectError([&] { invalid - Parse("2020-01-01"); }, "InvalidDatetimeValue");

    TDWTimestamp leap = Parse("2000-02-29 10:00:00");
    // Negation flips the year and keeps month and day. Year -2000 has no 29 February, so a leap
    // day can fail here, while 28 February goes through.
    ExpectError([&] { -leap; }, "InvalidTimestampValue", {"-2000-02-29 10:00:00"});
    TDWTimestamp plain = Parse("2001-02-28 10:00:00");
    EXPECT_EQ("-2001-02-28 10:00:00", (-plain).ToString(0, false));
}

TEST(TDWTimestampTest, SortKeysOrderLikeTimestampsAndHashesFollowEquality)
{
    // Strictly ascending, so indexes stand for the expected order; new entries must keep that. The
    // list crosses from negative to positive years and has two neighbours one nanosecond apart.
    const char* ordered[] = {"-9999-01-01 00:00:00",          "-0001-12-31 23:59:59.999999999",
                             "0001-01-01 00:00:00",           "2020-02-29 12:00:00",
                             "2020-02-29 12:00:00.000000001", "2020-03-01 00:00:00",
                             "9999-12-31 23:59:61.999999999"};
    const size_t count = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < count; ++i)
    {
        unsigned char key[TDWTimestamp::SORTKEY_LENGTH];
        const TDWTimestamp value = Parse(ordered[i]);
        ASSERT_EQ(TDWTimestamp::SORTKEY_LENGTH, value.GetSortKey(key, sizeof(key)));
        // Nothing may be lost in the key: the value rebuilt from it must equal the original, down
        // to the sign of the year and the fraction.
        EXPECT_EQ(value, TDWTimestamp(key, sizeof(key), true));
        for (size_t j = 0; j < count; ++j)
        {
            SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
            const TDWTimestamp other = Parse(ordered[j]);
            unsigned char otherKey[TDWTimestamp::SORTKEY_LENGTH];
            other.GetSortKey(otherKey, sizeof(otherKey));
            EXPECT_EQ((i < j) ? -1 : ((i > j) ? 1 : 0),
                      TDWTest::CompareKeys(key, otherKey, sizeof(key)));
            EXPECT_EQ(i < j, value < other);
            // The fraction counts in this hash, unlike in TDWTime's: the two values one nanosecond
            // apart must differ. It is checked for these seven values only; in general, different
            // values may still share a hash.
            EXPECT_EQ(i == j, TDWTimestamp::Hash(&value, 1) == TDWTimestamp::Hash(&other, 1));
        }
    }
    const TDWTimestamp invalid("2020-02-30 10:00:00", 19, false);
    unsigned char key[TDWTimestamp::SORTKEY_LENGTH];
    // Writing a key from an invalid value does not throw; the check comes when a timestamp is
    // rebuilt from it.
    invalid.GetSortKey(key, sizeof(key));
    ExpectError([&] { TDWTimestamp(key, sizeof(key), true); }, "InvalidTimeValue");
}
}  // namespace TDWTimestampTestScope
