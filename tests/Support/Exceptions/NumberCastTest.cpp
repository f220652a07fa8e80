/*
 * Checks that talvo_number_cast returns a number unchanged when the new type can hold it and
 * throws an ErrorException when it cannot. The failure cases run from a table of lambdas, because
 * source and destination types are fixed at compile time and cannot be table data. Two Impl
 * functions that report failures are then called directly: one to pin the order of the message
 * parameters, the other to show that it ends the process for a failed cast and returns for a good
 * one.
 */
#include "Support/Exceptions/NumberCast.h"

#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace NumberCastTestScope
{

using namespace Talvo::Support;

namespace
{
    // Gives the message text as a UTF-8 std::string, so that it compares by content with the char
    // literals in the tables and prints readably on a mismatch.
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    struct Case
    {
        const char* name;
        // Holds one whole cast call, so casts between different types fit in one array. The lambda
        // discards the result, since these casts are expected to throw.
        std::function<void()> cast;
        const char* value;      // null: the cast fits
        const char* sourceType;
        const char* destinationType;
        // Text of the check expected to reject the value; it differs with the signedness of the
        // two types, not just with the value.
        const char* check;
    };
}

TEST(NumberCastTest, ValuesThatFitPassThrough)
{
    // The values sit on the limits of the destination type, where an off-by-one in a bound check
    // would show: 2147483647 is the largest int and 65535 the largest unsigned short.
    EXPECT_EQ(2147483647, talvo_number_cast<int>(static_cast<std::size_t>(2147483647)));
    EXPECT_EQ(-2147483648LL, talvo_number_cast<int>(-2147483648LL));
    EXPECT_EQ(0u, talvo_number_cast<unsigned int>(0L));
    EXPECT_EQ(4294967295u, talvo_number_cast<unsigned int>(4294967295L));
    EXPECT_EQ(65535, talvo_number_cast<unsigned short>(65535));
    EXPECT_EQ(-32768, talvo_number_cast<short>(-32768L));
    EXPECT_EQ(-5L, talvo_number_cast<long>(-5));
    // Needs a 64-bit long, as do the 64-bit rows of the failure table: 9223372036854775807 is then
    // the largest long and still fits when it comes from unsigned long.
    EXPECT_EQ(9223372036854775807L, talvo_number_cast<long>(9223372036854775807UL));
}

TEST(NumberCastTest, FailuresNameValueTypesCheckAndPlace)
{
    // The wording follows the kind of cast. A negative value for an unsigned type gets the
    // negative-number text, so -70000 to unsigned short reports its sign and not its size.
    // Unsigned to signed reports the "maximum bound", since such a value cannot be too small. The
    // other rows report just the "bound".
    const Case cases[] = {
        {"negative to unsigned", [] { talvo_number_cast<unsigned int>(-1L); }, "-1", "long", "unsigned int",
         "trying to assign a negative number to an unsigned type."},
        {"negative int to unsigned short", [] { talvo_number_cast<unsigned short>(-70000); }, "-70000", "int",
         "unsigned short", "trying to assign a negative number to an unsigned type."},
        {"above max, signed to unsigned", [] { talvo_number_cast<unsigned int>(4294967296L); }, "4294967296", "long",
         "unsigned int", "due to being outside the bound of the new type."},
        {"above max, unsigned to signed", [] { talvo_number_cast<int>(static_cast<unsigned long>(2147483648UL)); },
         "2147483648", "unsigned long", "int", "due to being outside the maximum bound of the new type."},
        {"above max, unsigned 64 to signed 64",
         [] { talvo_number_cast<long>(static_cast<unsigned long>(9223372036854775808UL)); }, "9223372036854775808",
         "unsigned long", "long", "due to being outside the maximum bound of the new type."},
        {"above max, unsigned narrowing", [] { talvo_number_cast<unsigned short>(65536UL); }, "65536",
         "unsigned long", "unsigned short", "due to being outside the bound of the new type."},
        {"above max, signed narrowing", [] { talvo_number_cast<int>(2147483648L); }, "2147483648", "long", "int",
         "due to being outside the bound of the new type."},
        {"below min, signed narrowing", [] { talvo_number_cast<short>(-32769); }, "-32769", "int", "short",
         "due to being outside the bound of the new type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.cast();
            // Reached when the cast returned instead of throwing. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            EXPECT_EQ("NumberCastError", Narrow(e.GetMessageKeyOrText()));
            EXPECT_EQ(NO_ROW_NUMBER, e.GetRowNumber());
            EXPECT_EQ(NO_COLUMN_NUMBER, e.GetColumnNumber());
            const std::vector<LocalizableString>& params = e.GetMessageParams();
            // Must stop the test on a mismatch, because the lines below index params up to 6.
            ASSERT_EQ(7u, params.size());
            EXPECT_EQ(c.value, Narrow(params[0].GetText()));
            EXPECT_EQ(c.sourceType, Narrow(params[1].GetText()));
            EXPECT_EQ(c.destinationType, Narrow(params[2].GetText()));
            EXPECT_EQ(c.check, Narrow(params[3].GetText()));
            // The place is the caller's: this test's lambda in this file.
            EXPECT_EQ("operator()", Narrow(params[4].GetText()));
            // The line number moves whenever this file is edited, so the test asks for a positive
            // number and not an exact one. std::stoi also throws if the text does not start with a
            // number.
            EXPECT_LT(0, std::stoi(Narrow(params[5].GetText())));
            EXPECT_NE(std::string::npos, Narrow(params[6].GetText()).find("NumberCastTest.cpp"));
        }
    }
}

TEST(NumberCastTest, ThrowNumberCastExceptionKeepsParameterOrder)
{
    try
    {
        // The source file is named without the build's path to it.
        Impl::ThrowNumberCastException("Fn", 77, "300", "int", "unsigned char", "/home/build/Support/f.cpp", "check text");
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        std::vector<std::string> texts;
        for (const LocalizableString& p : e.GetMessageParams())
        {
            texts.push_back(Narrow(p.GetText()));
        }
        EXPECT_EQ((std::vector<std::string>{"300", "int", "unsigned char", "check text", "Fn", "77", "f.cpp"}), texts);
    }
}

TEST(NumberCastDeathTest, ReleaseBehaviourEndsTheProcessOnFailureOnly)
{
    // The first argument says that the check passed, so the call returns. If it or the next call
    // ended the process, the whole test program would stop here.
    Impl::ReleaseErrorBehavior(true, "Fn", 1, "1", "int", "short", "f.cpp", "check");
    // This form does the checking itself: 5 fits unsigned short, so it returns too.
    Impl::ReleaseErrorBehavior<unsigned short>(5, "Fn", "f.cpp", 1);
    // EXPECT_DEATH runs the call in a child process and matches its stderr against a regular
    // expression, which is why the parentheses of the message are escaped.
    EXPECT_DEATH(Impl::ReleaseErrorBehavior<unsigned short>(-1, "Fn", "f.cpp", 1),
                 "The cast failed: source value: \\(-1\\), source type: \\(int\\), destination type: "
                 "\\(unsigned short\\). Failed Check: \\(trying to assign a negative number to an unsigned type.\\).");
}
}  // namespace NumberCastTestScope
