/*
 * Checks what failed assertions, traced throws and aborts write, and which exceptions reach the
 * caller. Assertions that throw are read back as text through RuntimeErrorText. Tests of the trace
 * hold a TraceCapture, which must exist before the throw and be read before it goes out of scope,
 * since it owns both the trace setting and the file. Helpers that end the process run in death
 * tests, where a child process dies and its error output is matched against a pattern.
 */
#include "Support/Exceptions/AssertHelpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Talvo::Support;

namespace
{
    // Catches what a callable throws and returns its what() text.
    template <typename F>
    std::string RuntimeErrorText(F in_callable)
    {
        try
        {
            in_callable();
        }
        catch (const std::runtime_error& e)
        {
            // An exception of another type is not caught here and fails the calling test, so a
            // returned text also proves the type.
            return e.what();
        }
        return "(nothing thrown)";
    }

    // Has no standard base class and carries a value, so a test can tell whether exactly this type
    // and its content arrive.
    struct CountedError
    {
        explicit CountedError(int in_code) : m_code(in_code) {}
        int m_code;
    };

    // Has a standard base class, so a throw that cut it down to std::logic_error would miss a
    // handler for DerivedError.
    struct DerivedError : std::logic_error
    {
        DerivedError() : std::logic_error("derived") {}
    };

    // Sends the debug trace to a file for the scope of one test.
    class TraceCapture
    {
    public:
        // One file per process: ctest runs the cases of this file in parallel processes.
        TraceCapture()
            : m_path(testing::TempDir() + "talvo_assert_trace_" + std::to_string(::getpid()) + ".log")
        {
            // The name depends only on the process, so tests run in one process share it, and a
            // process id can come round again. Text() must not find what an earlier run left.
            std::remove(m_path.c_str());
            // The 1 before the colon turns tracing on and the rest names the file; a plain 0 turns
            // it off, as ThrowWritesNoTraceWhenOff does.
            Talvo::_talvo_trace_check(("1:" + m_path).c_str());
        }

        // Also runs when a test leaves early through a failed ASSERT or an exception, so the file
        // does not stay behind.
        ~TraceCapture()
        {
            Talvo::_talvo_trace_check(nullptr);
            std::remove(m_path.c_str());
        }

        std::string Text() const
        {
            // Opens the file anew on each call and so reads what has been written up to then. If
            // there is no file, the result is an empty string.
            std::ifstream in(m_path);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }

    private:
        std::string m_path;
    };

    // The 3 is the distance from this line to the TALVO_ASSERT in CheckedDivide. A line added or
    // removed between them, even a comment, makes the expected text wrong. The condition fails for
    // 3, as 3 % 2 is 1, and holds for 2.
    constexpr int kCheckedDivideAssertLine = __LINE__ + 3;
    int CheckedDivide(int in_value, int in_divisor)
    {
        TALVO_ASSERT(in_divisor % 2 != 1);
        return in_value / in_divisor;
    }
}

TEST(AssertHelpersTest, NonFatalAssertionTexts)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        std::string (*run)();
        std::string expected;
    };
    const Case cases[] = {
        {"direct call",
         [] {
             return RuntimeErrorText([] {
                 Impl::throw_assertion_exception("Fetch", "Result.cpp", 77, "Index %d not in valid range [0, %d)", 9, 4);
             });
         },
         "Assertion Failed at Fetch:Result.cpp:77: Index 9 not in valid range [0, 4)"},
        {"null place",
         [] {
             // A null function or file name is written as empty text, which leaves the two colons
             // before the line number 0.
             return RuntimeErrorText(
                 [] { Impl::throw_assertion_exception(nullptr, nullptr, 0, "%s", "m_scanner"); });
         },
         "Assertion Failed at ::0: m_scanner"},
        // A '%' in the condition is text, not a format directive.
        {"condition text with percent",
         [] { return RuntimeErrorText([] { CheckedDivide(4, 3); }); },
         std::string("Assertion Failed at CheckedDivide:") + __FILE__ + ":" +
             std::to_string(kCheckedDivideAssertLine) + ": in_divisor % 2 != 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.run());
    }
    // When the condition holds, control goes on to the division.
    EXPECT_EQ(2, CheckedDivide(4, 2));
}

TEST(AssertHelpersTest, AssertMacrosOnlyThrowOnFailure)
{
    int evaluations = 0;
    // The increment shows that the macro evaluates its condition exactly once: a second evaluation
    // would make the count 2.
    EXPECT_NO_THROW(TALVO_ASSERT(++evaluations));
    EXPECT_EQ(1, evaluations);
    EXPECT_NO_THROW(TALVO_ASSERT_MSG(true, "never %d", 1));

    const std::string text = RuntimeErrorText([] { TALVO_ASSERT_MSG(1 > 2, "Invalid enum value %lld", 42LL); });
    // The macro stands in a lambda, whose function name is operator(). The start and the end of
    // the message are checked apart, so the file and line between them do not matter.
    EXPECT_EQ(0u, text.find("Assertion Failed at operator():"));
    EXPECT_NE(std::string::npos, text.find(": Invalid enum value 42"));
}

TEST(AssertHelpersTest, AssertionTracesThrowWhenTracing)
{
    TraceCapture capture;
    // The returned text is dropped, as only the trace counts here.
    RuntimeErrorText([] { Impl::throw_assertion_exception("F", "f.cpp", 3, "%s", "in_node"); });
    const std::string trace = capture.Text();
    // The place appears twice: once as the trace line's own prefix and once inside the exception's
    // message.
    EXPECT_NE(std::string::npos, trace.find("f.cpp:3 F: Throwing: Assertion Failed at F:f.cpp:3: in_node\n"));
    EXPECT_NE(std::string::npos, trace.find("f.cpp:3 F: Current stack trace:\n"));
}

TEST(AssertHelpersTest, ThrowKeepsTypeAndValueAndTraces)
{
    TraceCapture capture;
    CountedError original(5);
    try
    {
        TALVO_THROW(original);
        FAIL() << "nothing thrown";
    }
    catch (const CountedError& e)
    {
        EXPECT_EQ(5, e.m_code);
        EXPECT_NE(&original, &e); // a copy is thrown, not the local object
    }
    // The static type is thrown, so a handler for the derived type matches.
    EXPECT_THROW(TALVO_THROW(DerivedError()), DerivedError);
    // Calls the function template directly with an explicit type, without the macro.
    EXPECT_THROW(Talvo::_talvo_dothrow<std::bad_alloc>(std::bad_alloc()), std::bad_alloc);

    const std::string trace = capture.Text();
    // The trace shows the macro's argument as it is written in the source, here the variable's
    // name, and not the value 5.
    EXPECT_NE(std::string::npos, trace.find("Throwing: original\n"));
    EXPECT_NE(std::string::npos, trace.find("Throwing: DerivedError()\n"));
    EXPECT_NE(std::string::npos, trace.find("Current stack trace:"));
}

TEST(AssertHelpersTest, ThrowWritesNoTraceWhenOff)
{
    TraceCapture capture;
    // Must follow the capture, whose constructor turns tracing on.
    Talvo::_talvo_trace_check("0");
    EXPECT_THROW(TALVO_THROW(CountedError(1)), CountedError);
    EXPECT_TRUE(capture.Text().empty());
}

TEST(AssertHelpersTest, RethrowTracesAndPassesTheSameException)
{
    TraceCapture capture;
    const CountedError* firstAddress = nullptr;
    try
    {
        try
        {
            throw CountedError(8);
        }
        catch (const CountedError& e)
        {
            // The address of the exception object itself, as the handler catches by reference. It
            // is only compared later, not read through.
            firstAddress = &e;
            TALVO_RETHROW();
        }
    }
    catch (const CountedError& e)
    {
        // Equal addresses show that the current exception was passed on; throwing e anew would
        // have made a copy at another address.
        EXPECT_EQ(firstAddress, &e);
    }
    EXPECT_NE(std::string::npos, capture.Text().find("Rethrowing current exception\n"));
}

TEST(AssertHelpersDeathTest, FatalAssertionTexts)
{
    // The pattern is a regular expression, hence the escaped parentheses and dots. TestBody is the
    // method that gtest makes of a test, and the line number is left open, so this test may move
    // within the file.
    EXPECT_DEATH(TALVO_FATAL_ASSERT(1 == 2),
                 "talvo_abort\\(\\) called from TestBody\\(\\) at .*AssertHelpersTest\\.cpp:[0-9]+ "
                 "for reason: Assertion Failed: 1 == 2\n");
    // Here a null function name is written as <UNKNOWN>, unlike in the exception text above, where
    // it is empty.
    EXPECT_DEATH(
        {
            Impl::abort_helper helper(nullptr, "x.cpp", 5, "Assertion Failed: %s");
            helper.OutputAbortMessage("Assertion Failed: %s", "m_refCount");
        },
        "talvo_abort\\(\\) called from <UNKNOWN> at x\\.cpp:5 for reason: Assertion Failed: m_refCount\n");
}

TEST(AssertHelpersDeathTest, FatalPathWritesStack)
{
    // The stack follows the reason, its first entry on a new line after a tab.
    EXPECT_DEATH(TALVO_FATAL_ASSERT(false), "Assertion Failed: false\n\tat ");
}

TEST(AssertHelpersDeathTest, ReasonThatFailsToFormatIsReported)
{
    // The reason is an argument, so it throws after the helper is built but before
    // OutputAbortMessage is entered. The report can therefore show only the unformatted text given
    // to the constructor, with its %s still in place.
    auto failingReason = []() -> const char* { throw std::runtime_error("bad reason"); };
    EXPECT_DEATH(
        {
            Impl::abort_helper helper("Run", "t.cpp", 1, "Unexpected exception occurred: %s");
            helper.OutputAbortMessage("Unexpected exception occurred: %s", failingReason());
        },
        "Exception occurred while evaluating abort message \\[Unexpected exception occurred: %s\\]: ");
}

TEST(AssertHelpersDeathTest, UnexpectedExceptionEndsProcess)
{
    EXPECT_DEATH(
        {
            try
            {
                throw std::runtime_error("task failed");
            }
            catch (...)
            {
                // Stands inside a handler because it reports the exception being handled: a
                // std::exception by its what() text, and anything else, such as the int thrown
                // below, as unknown exception.
                TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
            }
        },
        "for reason: Unexpected exception occurred: task failed\n");
    EXPECT_DEATH(
        {
            try
            {
                throw 3;
            }
            catch (...)
            {
                TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
            }
        },
        "Unexpected exception occurred: unknown exception\n");
}
