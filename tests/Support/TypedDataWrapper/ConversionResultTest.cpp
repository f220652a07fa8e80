// Conversion results: the state each predefined result reports, how Check posts or throws it,
// and the accessors' ownership rules.

#include "ConversionTestSupport.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <gtest/gtest.h>

// The file's own names, apart from the other test files of its unity batch.
namespace ConversionResultTestScope
{

using namespace Talvo::Support;
using ConvTest::RecordingWarningListener;

namespace
{
    // Runs a table of predefined conversion results through Check(), which reports a result by
    // posting it to the listener or, for errors on request, by throwing ErrorException. The first
    // two tests walk the same table with the throw flag off and on, so a new row is covered both
    // ways. The remaining tests deal with unknown positions, specifiers out of range, shared
    // against copied results, and results built with a custom state. The expected records are
    // plain strings that hold severity, state, message key, row and column.
    struct Case
    {
        const char* m_name;
        // Takes no arguments, so makers that need a specifier are wrapped in the small functions
        // below.
        const ConversionResult& (*m_make)();
        // The state has to stay at offset 2 with five characters, because the throwing test cuts
        // it out by position.
        const char* m_record;  // what Check(listener, column 3, row 7, false) posts
        bool m_isError;
    };

    const ConversionResult& NumLarge() { return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE); }
    const ConversionResult& NumSmall() { return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL); }
    const ConversionResult& NumInvalid() { return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID); }
    const ConversionResult& FracUp() { return ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_UP); }
    const ConversionResult& FracDown() { return ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN); }
    const ConversionResult& IvlLarge() { return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE); }
    const ConversionResult& IvlInvalid() { return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID); }

    // In the numeric records the parenthesised pair is column then row, (3,7), while the suffix
    // gives the row first, r7 c3.
    const Case CASES[] = {
        { "InvalidDatetimeFormat", &ConversionResult::MAKE_INVALID_DATETIME_FORMAT, "E 22007 InvalidDatetimeFormat r7 c3", true },
        { "DatetimeFieldOverflow", &ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW, "E 22008 DatetimeFieldOverflow r7 c3", true },
        { "NumericTooLarge", &NumLarge, "E 22003 NumericValOutOfRange (3,7) r7 c3", true },
        { "NumericTooSmall", &NumSmall, "E 22003 NumericValOutOfRange (3,7) r7 c3", true },
        { "NumericInvalid", &NumInvalid, "E 22003 NumericValOutOfRange (3,7) r7 c3", true },
        { "StringTruncation", &ConversionResult::MAKE_STRING_TRUNCATION, "W 01004 StrRightTrunc r7 c3", false },
        { "StringTruncationErr", &ConversionResult::MAKE_STRING_TRUNCATION_ERR, "E 22001 StrRightTruncErr r7 c3", true },
        { "FractionalRoundedUp", &FracUp, "W 01S07 FractionalTrunc r7 c3", false },
        { "FractionalRoundedDown", &FracDown, "W 01S07 FractionalTrunc r7 c3", false },
        { "InvalidLeadingPrecision", &ConversionResult::MAKE_INVALID_LEADING_PRECISION, "E 22015 InvalidLeadingPrecision r7 c3", true },
        { "InvalidFractionalPrecision", &ConversionResult::MAKE_INVALID_FRACTIONAL_PRECISION, "E 22015 InvalidFractionalPrecision r7 c3", true },
        { "IntervalTooLarge", &IvlLarge, "E 22015 IntervalFieldOverflow r7 c3", true },
        { "IntervalInvalid", &IvlInvalid, "E 22015 IntervalFieldOverflow r7 c3", true },
        { "InvalidCharValForCast", &ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST, "E 22018 InvalidCharValForCast r7 c3", true },
        { "IndicatorNotSupplied", &ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED, "E 22002 NullIndPtrNotSupplied r7 c3", true },
    };
}

TEST(ConversionResultTest, EachPredefinedResultPostsItsState)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.m_name);
        RecordingWarningListener listener;
        // The return value tells errors from warnings; with the last argument false, both kinds
        // are posted.
        EXPECT_EQ(c.m_isError, c.m_make().Check(listener, 3, 7, false));
        ASSERT_EQ(1u, listener.m_records.size());
        EXPECT_EQ(c.m_record, listener.m_records[0]);
    }
}

TEST(ConversionResultTest, ErrorsAreThrownOnRequestAndWarningsNever)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.m_name);
        RecordingWarningListener listener;
        if (!c.m_isError)
        {
            // A warning is still posted and returns false when throwing is requested.
            EXPECT_FALSE(c.m_make().Check(listener, 3, 7, true));
            EXPECT_EQ(1u, listener.m_records.size());
            continue;
        }
        try
        {
            c.m_make().Check(listener, 3, 7, true);
            // Reached only if Check() returns, which would mean that the error was not thrown.
            ADD_FAILURE() << "no throw";
        }
        catch (const ErrorException& e)
        {
            // From "E 22003 NumericValOutOfRange (3,7) r7 c3" this takes "22003" to compare with
            // the exception's state.
            EXPECT_EQ(std::string(c.m_record).substr(2, 5), SQLState(e.GetStateKey()).c_str());
            EXPECT_EQ(7, e.GetRowNumber());
            EXPECT_EQ(3, e.GetColumnNumber());
        }
        // A thrown error is not posted as well, so a caller does not see it twice.
        EXPECT_TRUE(listener.m_records.empty());
    }
}

TEST(ConversionResultTest, NumericOutOfRangeNamesAMissingRowOrColumnUnknown)
{
    RecordingWarningListener listener;
    // Zero stands for a missing position: the message parameter becomes Unknown, while the
    // listener still receives the plain 0, as in "(3,Unknown) r0 c3".
    ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID).Check(listener, 3, 0, false);
    ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID).Check(listener, 0, 4, false);
    EXPECT_EQ("E 22003 NumericValOutOfRange (3,Unknown) r0 c3", listener.m_records[0]);
    EXPECT_EQ("E 22003 NumericValOutOfRange (Unknown,4) r4 c0", listener.m_records[1]);
}

TEST(ConversionResultTest, SpecifiersOutsideTheirRangeAreRefused)
{
    // The casts make values no named specifier is expected to have, and the factories must reject
    // them with InvalidArgumentException instead of returning a result. Both signs are tried,
    // since a check of the upper bound alone would let -1 through.
    EXPECT_THROW(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(static_cast<TypeConversionFractionalTruncationSpecifier>(3)), InvalidArgumentException);
    EXPECT_THROW(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(static_cast<TypeConversionFractionalTruncationSpecifier>(-1)), InvalidArgumentException);
    EXPECT_THROW(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(static_cast<TypeConversionOverflowSpecifier>(3)), InvalidArgumentException);
    EXPECT_THROW(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(static_cast<TypeConversionOverflowSpecifier>(-1)), InvalidArgumentException);
}

TEST(ConversionResultTest, AccessorsShareAndCopiersCopy)
{
    // The MAKE_ accessor returns a reference to one shared object, which a caller must not delete.
    // The _CONV_RESULT function returns a separate object for each call, and the AutoPtr takes
    // ownership of it.
    EXPECT_EQ(&ConversionResult::MAKE_STRING_TRUNCATION(), &ConversionResult::MAKE_STRING_TRUNCATION());
    AutoPtr<ConversionResult> first(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
    AutoPtr<ConversionResult> second(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
    EXPECT_NE(first.Get(), second.Get());
    // The copies differ in address but agree in message key.
    EXPECT_TRUE(first->GetMessageKey() == second->GetMessageKey());
    EXPECT_EQ(CONV_STRING_TRUNCATION, second->GetConversionState());
    AutoPtr<ConversionResult> multi(ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION());
    EXPECT_EQ("07006", ConvTest::StateOf(multi.Get()));
    EXPECT_EQ(CONV_OVERFLOW_TOO_SMALL, ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL).GetOverflowSpecifier());
}

TEST(ConversionResultTest, CustomStatesReportTheirOwnSqlState)
{
    RecordingWarningListener listener;
    ConversionResult custom(talvo_wstring(L"StoreSaysNo"), 100, SQLState("HY123"));
    EXPECT_TRUE(custom.Check(listener, 2, 5, false));
    // Uses the key of the predefined range error with a state of its own: the record still carries
    // the (column,row) pair, here (2,5), and reports 22XYZ instead of 22003.
    ConversionResult customRange(talvo_wstring(L"NumericValOutOfRange"), 3, SQLState("22XYZ"));
    EXPECT_TRUE(customRange.Check(listener, 2, 5, false));
    ASSERT_EQ(2u, listener.m_records.size());
    EXPECT_EQ("E HY123 StoreSaysNo r5 c2", listener.m_records[0]);
    EXPECT_EQ("E 22XYZ NumericValOutOfRange (2,5) r5 c2", listener.m_records[1]);

    // A result in this conversion state can be neither checked nor copied. Check() throws
    // std::runtime_error although the throw flag is false, so the flag does not rule out
    // exceptions.
    ConversionResult check(talvo_wstring(L"X"), false, 3, CONV_CUSTOM_CHECK);
    EXPECT_THROW(check.Check(listener, 1, 1, false), std::runtime_error);
    // The declaration inside the macro is there to run the copy constructor, which is what has to
    // throw.
    EXPECT_THROW(ConversionResult copy(check), std::runtime_error);
    // This state also throws with the flag off, but as a SupportException.
    ConversionResult retrieval(talvo_wstring(L"X"), false, 3, CONV_RETRIEVAL_ERROR);
    EXPECT_THROW(retrieval.Check(listener, 1, 1, false), SupportException);
}
}  // namespace ConversionResultTestScope
