// The listeners of single-value and many-row conversions, and the helpers shared by the
// conversions of every direction.

#include "ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/MultiRowsConversionListener.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"

#include <gtest/gtest.h>

#include <set>

using namespace Talvo::Support;
using ConvTest::RecordingWarningListener;
using ConvTest::StateOf;

namespace
{
    // Posts predefined conversion results to the single-row and many-row listeners and checks what
    // they keep, then exercises the shared helpers that check a result, format a leading interval
    // field and strip a sign. The small accessors here return references to the predefined
    // results, so a test can tell a copy from the original by its address.
    // RecordingWarningListener gathers posts as text, which puts severity, state, row and column
    // into one comparison.
    const ConversionResult& Trunc() { return ConversionResult::MAKE_STRING_TRUNCATION(); }
    const ConversionResult& Frac() { return ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN); }
    const ConversionResult& Range() { return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE); }
    const ConversionResult& Cast() { return ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST(); }
}

TEST(ConversionListenersTest, SingleRowListenerKeepsTheMostSevereResult)
{
    struct Case
    {
        // Function pointers, so that a row lists its results in posting order; the captureless
        // lambdas convert to them.
        std::vector<const ConversionResult* (*)()> m_posts;
        const char* m_kept;
    };
    const Case cases[] = {
        { {}, "" },
        { { [] { return &Trunc(); } }, "01004" },
        { { [] { return &Range(); }, [] { return &Trunc(); } }, "22003" },   // an error then a warning: the error
        { { [] { return &Trunc(); }, [] { return &Range(); } }, "22003" },
        { { [] { return &Trunc(); }, [] { return &Frac(); } }, "01S07" },    // among warnings the newest
        { { [] { return &Range(); }, [] { return &Cast(); } }, "22018" },    // among errors the newest
    };
    for (const Case& c : cases)
    {
        SingleRowConversionListener listener;
        for (auto post : c.m_posts)
        {
            listener.Post(*post());
        }
        // Ownership of the kept result passes to the AutoPtr. The first row posts nothing, hence
        // the null test before addresses are compared.
        AutoPtr<ConversionResult> kept = listener.TakeResult();
        EXPECT_EQ(c.m_kept, StateOf(kept.Get()));
        // The listener keeps a copy, never the shared object.
        if (!kept.IsNull())
        {
            EXPECT_NE(&Trunc(), kept.Get());
        }
    }
}

TEST(ConversionListenersTest, MultiRowListenerSortsRowsAndNamesColumnsFromOne)
{
    RecordingWarningListener diagnostics;
    // The listener refers to this variable itself, so assigning to it moves later posts to another
    // row.
    unsigned long row = 4;
    MultiRowsConversionListener listener(0, row, diagnostics);
    listener.Post(Trunc());
    listener.Post(Range());
    listener.Post(Frac());
    row = 9;
    listener.Post(Trunc());
    // Row 4 received warnings and an error and therefore stands in both sets.
    EXPECT_EQ((std::set<unsigned long>{ 4, 9 }), listener.GetRowsWithWarnings());
    EXPECT_EQ((std::set<unsigned long>{ 4 }), listener.GetRowsWithErrors());
    ASSERT_EQ(4u, diagnostics.m_records.size());
    EXPECT_EQ("W 01004 StrRightTrunc r4 c1", diagnostics.m_records[0]);
    EXPECT_EQ("E 22003 NumericValOutOfRange (1,4) r4 c1", diagnostics.m_records[1]);

    row = 11;
    // Carries no result: row 11 joins the warning set, but no diagnostic record is added.
    listener.OnWarning();
    EXPECT_EQ(3u, listener.GetRowsWithWarnings().size());
    EXPECT_EQ(4u, diagnostics.m_records.size());

    // Empties both row sets, while the column number and the row source stay as they were.
    listener.Reset();
    EXPECT_TRUE(listener.GetRowsWithWarnings().empty());
    EXPECT_TRUE(listener.GetRowsWithErrors().empty());
    EXPECT_EQ(1, listener.GetColumnNumber());
    EXPECT_EQ(&row, &listener.GetRowNumberSource());
    unsigned long other = 42;
    // The value of the new source is expected in row itself, which goes from 11 to 42.
    listener.RegisterRowNumberSource(other);
    EXPECT_EQ(42u, row);
}

TEST(ConversionListenersTest, CheckConversionResultUnsafeThrowsErrorsAndPostsWarnings)
{
    RecordingWarningListener diagnostics;
    EXPECT_FALSE(ConversionUtilities::CheckConversionResultUnsafe(&diagnostics, &Trunc(), 0, 0));
    EXPECT_EQ(1u, diagnostics.m_records.size());
    EXPECT_THROW(ConversionUtilities::CheckConversionResultUnsafe(&diagnostics, &Cast(), 0, 0), ErrorException);
    // Without a listener, or without a result, std::runtime_error is expected.
    EXPECT_THROW(ConversionUtilities::CheckConversionResultUnsafe(nullptr, &Cast(), 0, 0), std::runtime_error);
    EXPECT_THROW(ConversionUtilities::CheckConversionResultUnsafe(&diagnostics, nullptr, 0, 0), std::runtime_error);
}

TEST(ConversionListenersTest, LeadingIntervalFieldIsRightAlignedAndPadded)
{
    struct Case
    {
        talvo_uint32 m_value;
        bool m_negative;
        talvo_int32 m_precision;
        bool m_pad;
        const char* m_text;
    };
    // Precision is a minimum width, not a limit: 123 stays whole at precision 2. The sign is not
    // counted in it, so -5 becomes "-05".
    const Case cases[] = {
        { 5, false, 2, true, "05" }, { 5, true, 2, true, "-05" }, { 123, false, 2, true, "123" },
        { 5, false, 2, false, "5" }, { 0, false, 2, true, "00" }, { 4294967295u, true, 9, true, "-4294967295" },
    };
    for (const Case& c : cases)
    {
        char buffer[16];
        // The text ends at the buffer's last byte, so it must be read through the returned
        // pointer; the start of buffer need not belong to it.
        const char* text = GetLeadingIntervalField(c.m_value, c.m_negative, c.m_precision, buffer, sizeof(buffer), c.m_pad);
        EXPECT_STREQ(c.m_text, text);
        EXPECT_EQ('\0', buffer[sizeof(buffer) - 1]);
    }
    char four[4];
    EXPECT_STREQ("00", GetLeadingIntervalField(0, false, 2, four, 4, true));
    // Three bytes would hold "00" and its terminator, yet are refused. The four that suffice equal
    // two digits, a sign and the terminator, even for a value that is not negative.
    char three[3];
    EXPECT_THROW(GetLeadingIntervalField(0, false, 2, three, 3, true), std::runtime_error);
}

TEST(ConversionListenersTest, LTrimAndGetSignSkipsBlanksAndOneSign)
{
    struct Case
    {
        const char* m_text;
        bool m_positive;
        const char* m_rest;
    };
    // Blank means the space character here: a tab stops the trimming. Without a minus sign the
    // result is positive, even when nothing is left.
    const Case cases[] = {
        { "   -12", false, "12" }, { "  12", true, "12" }, { "+", true, "" }, { "   ", true, "" }, { "\t5", true, "\t5" }, { "--1", false, "-1" },
    };
    for (const Case& c : cases)
    {
        const char* text = c.m_text;
        unsigned long length = std::strlen(text);
        EXPECT_EQ(c.m_positive, LTrimAndGetSign(text, length)) << c.m_text;
        // Both arguments are changed by the call; "   -12" goes from length 6 to 2, and building
        // the string from the pair checks them together.
        EXPECT_EQ(std::string(c.m_rest), std::string(text, length)) << c.m_text;
    }
}
