/*
 * Turns failed assertions into exceptions and fatal conditions into a logged end of the process.
 * An assertion is formatted, traced when tracing is on, and thrown as std::runtime_error. An abort
 * takes three steps on one abort_helper: the constructor writes where it happened,
 * OutputAbortMessage adds the reason, and the destructor writes the stack and ends the process.
 * abort_on_unexpected_exception runs these steps for an exception being handled.
 */
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    namespace
    {
        // Passing a null pointer for %s is undefined behaviour, so null texts are printed as empty
        // ones.
        const char* OrEmpty(const char* in_text)
        {
            return (nullptr != in_text) ? in_text : "";
        }

        // Message of the exception being handled, without throwing.
        std::string CurrentExceptionMessage()
        {
            std::exception_ptr current = std::current_exception();
            // Null when no exception is being handled.
            if (!current)
            {
                return "unknown exception";
            }
            try
            {
                // The type behind an exception_ptr can be examined only by rethrowing it; both
                // handlers below keep it from leaving this function.
                std::rethrow_exception(current);
            }
            catch (const std::exception& e)
            {
                return e.what();
            }
            catch (...)
            {
                return "unknown exception";
            }
        }
    }

    void throw_assertion_exception(const char* in_function, const char* in_file, int in_line,
                                   const char* in_format, ...)
    {
        char head[1024];
#ifdef NDEBUG
        // A release build's text reaches applications: it names the function, never the build's
        // source path; the trace below keeps the file and line.
        std::snprintf(head, sizeof(head), "Assertion Failed at %s: ", OrEmpty(in_function));
#else
        // A long function name or path is cut at 1023 characters; the formatted text is appended
        // afterwards as a string, outside this buffer.
        std::snprintf(head, sizeof(head), "Assertion Failed at %s:%s:%d: ", OrEmpty(in_function),
                      OrEmpty(in_file), in_line);
#endif
        va_list args;
        va_start(args, in_format);
        std::string message = head + FormatStringV(in_format, args);
        va_end(args);

        if (0 != talvo_trace_mode)
        {
            talvo_trace(1, in_function, in_file, in_line, "Throwing: %s", message.c_str());
            if (0 != talvo_trace_mode)
            {
                talvo_tstack(1, in_function, in_file, in_line);
            }
        }
        throw std::runtime_error(message);
    }

    abort_helper::abort_helper(const char* in_function, const char* in_file, int in_line,
                               const char* in_format) :
        m_function(in_function),
        m_file(in_file),
        m_line(in_line),
        m_format(in_format),
        m_isMessageWritten(false)
    {
        // A function Foo is written as "Foo()", a null or empty name as "<UNKNOWN>" without
        // parentheses. The line is left open for OutputAbortMessage to finish with the reason.
        const bool hasFunction = (nullptr != in_function) && ('\0' != *in_function);
        std::fprintf(stderr, "talvo_abort() called from %s%s at %s:%d for reason: ",
                     hasFunction ? in_function : "<UNKNOWN>", hasFunction ? "()" : "",
                     OrEmpty(in_file), in_line);
    }

    void abort_helper::OutputAbortMessage(const char* in_format, ...)
    {
        char reason[2048];
        va_list args;
        va_start(args, in_format);
        // Cuts the reason at 2047 characters.
        std::vsnprintf(reason, sizeof(reason), OrEmpty(in_format), args);
        va_end(args);
        // The finished reason goes through "%s", so a percent sign in it is not read as a format
        // again.
        talvo_trace(1, m_function, m_file, m_line, "%s", reason);
        std::fprintf(stderr, "%s\n", reason);
        std::fflush(stderr);
        // Tells the destructor that the reason is out, so it does not report a failed evaluation.
        m_isMessageWritten = true;
    }

    abort_helper::~abort_helper()
    {
        if (!m_isMessageWritten)
        {
            // Building the reason itself failed (its arguments threw).
            const std::string cause = CurrentExceptionMessage();
            std::fprintf(stderr, "Exception occurred while evaluating abort message [%s]: %s\n",
                         OrEmpty(m_format), cause.c_str());
            talvo_trace(1, m_function, m_file, m_line,
                        "Exception occurred while evaluating abort message [%s]: %s",
                        OrEmpty(m_format), cause.c_str());
        }
        talvo_tstack(1, m_function, m_file, m_line);
        talvo_write_stack(stderr);
        // A null argument flushes all open output streams, which must happen before the process
        // ends.
        std::fflush(nullptr);
        TalvoFastFail();
    }

    void abort_on_unexpected_exception(const char* in_function, const char* in_file, int in_line)
    {
        // Must be called while the exception is being handled; elsewhere the text is "unknown
        // exception".
        const std::string message = CurrentExceptionMessage();
        {
            abort_helper helper(in_function, in_file, in_line, "Unexpected exception occurred: %s");
            helper.OutputAbortMessage("Unexpected exception occurred: %s", message.c_str());
        }
        // The helper's destructor has ended the process.
        TalvoFastFail();
    }
}
}
}
