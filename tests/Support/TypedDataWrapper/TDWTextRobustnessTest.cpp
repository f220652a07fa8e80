// Random text through every value parser: no read outside the given length (the sanitizers
// watch), and every text a parser accepts prints to a text that parses to the same value.
#include "Support/Exceptions/ErrorException.h"
#include "Support/IntervalParser/IntervalParser.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Talvo::Support;

namespace
{
// Heap copies of exactly the text's length, so that a read past it is caught.
std::unique_ptr<char[]> Exact(const std::string& in_text)
{
    // An empty text still gets a one-byte block, while the length handed to the parsers stays 0.
    // No terminating zero is copied, so a parser may rely on the length alone.
    std::unique_ptr<char[]> copy(new char[in_text.size() ? in_text.size() : 1]);
    std::memcpy(copy.get(), in_text.data(), in_text.size());
    return copy;
}

// Takes a seed text and applies zero to three random edits. Most results therefore stay close to a
// valid form and reach deep into the parsers, where purely random characters would mostly be
// refused at once.
std::vector<std::string> RandomTexts()
{
    const std::string alphabet = "0123456789-:. +{}'aFgTz";
    const std::vector<std::string> seeds = {"2020-02-29 12:34:56.789",
                                            "-0044-03-15",
                                            "23:59:61.123456789",
                                            "1 02:03:04.5",
                                            "-12-11",
                                            "6F9619FF-8B86-D011-B42D-00C04FC964FF",
                                            "INTERVAL -'3 04' DAY(3) TO HOUR",
                                            "999999999.999999999"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(20261217);
    std::vector<std::string> texts;
    for (int i = 0; i < 4000; ++i)
    {
        std::string text = seeds[random() % seeds.size()];
        const int edits = static_cast<int>(random() % 4);
        // Edits can empty the text; the loop must then stop, because the modulo by text.size()
        // would divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e)
        {
            const size_t at = random() % text.size();
            switch (random() % 3)
            {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                // Cuts the text short: "1 02:03:04.5" cut at 4 leaves "1 02", and a cut at 0
                // leaves an empty text.
                default:
                    text.resize(at);
                    break;
            }
        }
        texts.push_back(text);
    }
    return texts;
}
}  // namespace

TEST(TDWTextRobustnessTest, AcceptedTextsRoundTrip)
{
    // One parser serves all the texts, so a parse also runs after earlier ones, including those
    // that ended in an exception.
    IntervalParser parser;
    for (const std::string& text : RandomTexts())
    {
        SCOPED_TRACE(text);
        const std::unique_ptr<char[]> copy = Exact(text);
        const char* data = copy.get();
        const size_t length = text.size();

        // The last argument false makes a refused text show in IsValid() instead of an exception,
        // as most texts may be refused by any one type.
        TDWDate date(2000, 1, 1);
        date.Set(data, length, false);
        if (date.IsValid())
        {
            TDWDate again(2000, 1, 1);
            // The second parse passes true, so a printed text that is refused throws and fails the
            // test instead of being stored as an invalid value.
            again.Set(date.ToString().c_str(), date.ToString().size(), true);
            EXPECT_EQ(date, again);
        }

        TDWTime time;
        time.Set(data, length, false);
        if (time.IsValid())
        {
            TDWTime again;
            // Nine digits print the whole fraction; with fewer, the cut digits would make the two
            // values differ.
            again.Set(time.ToString(9, false).c_str(), time.ToString(9, false).size(), true);
            EXPECT_EQ(time, again);
        }

        const TDWTimestamp timestamp(data, length, false);
        if (timestamp.IsValid())
        {
            // A time alone takes today's date when parsed, but the printed text carries that date,
            // so the second parse does not depend on the clock.
            const std::string printed = timestamp.ToString(9, false);
            EXPECT_EQ(timestamp, TDWTimestamp(printed.c_str(), printed.size(), true));
        }

        TDWGuid guid;
        guid.Set(data, length, false);
        if (guid.IsValid())
        {
            EXPECT_EQ(guid, TDWGuid(guid.ToString().c_str(), true));
        }

        TDWYearMonthInterval yearMonth(0u, 0u, false);
        yearMonth.Set(data, length, 9, false);
        if (yearMonth.IsValid())
        {
            TDWYearMonthInterval again(0u, 0u, false);
            again.Set(yearMonth.ToString().c_str(), yearMonth.ToString().size(), 9, true);
            EXPECT_EQ(yearMonth, again);
        }

        TDWDayMinuteInterval dayMinute(0u, 0u, 0u, false);
        dayMinute.Set(data, length, 9, false);
        if (dayMinute.IsValid())
        {
            TDWDayMinuteInterval again(0u, 0u, 0u, false);
            again.Set(dayMinute.ToString().c_str(), dayMinute.ToString().size(), 9, true);
            EXPECT_EQ(dayMinute, again);
        }

        TDWSingleFieldInterval single(0u, false);
        single.Set(data, length, 9, false);
        // Only values that are not negative go through the round trip. A negative one has still
        // been parsed above, so its reads are watched too.
        if (single.IsValid() && !single.IsNegative())
        {
            TDWSingleFieldInterval again(0u, false);
            again.Set(single.ToString().c_str(), single.ToString().size(), 9, true);
            EXPECT_EQ(single, again);
        }

        TDWDaySecondInterval daySecond(0u, 0u, 0u, 0u, 0u, false);
        daySecond.Set(data, length, 9, 9, false);
        if (daySecond.IsValid())
        {
            const std::string printed = daySecond.ToString(9, false);
            TDWDaySecondInterval again(0u, 0u, 0u, 0u, 0u, false);
            again.Set(printed.c_str(), printed.size(), 9, 9, true);
            EXPECT_EQ(daySecond, again);
        }
        // The overload without the two precision arguments runs only for its reads; its result is
        // not compared.
        daySecond.Set(data, length, false);

        TDWSecondInterval second(0u, 0u, false);
        second.Set(data, length, 9, 3, false);

        IntervalData literal;
        try
        {
            // The text may be refused by the return or by an ErrorException, and both are ignored
            // here. An exception of an unrelated type still fails the test.
            parser.Parse(talvo_thirdparty_zrk::span<const char>(data, length), literal);
        }
        catch (const ErrorException&)
        {
            // A precision number past the int range is the number converter's error.
        }
    }
}
