#pragma once
// Throw, assertion and abort helpers shared by the whole code base.
//
// Non-fatal assertions throw a std::runtime_error that the ODBC entry points report as a general
// error; fatal assertions end the process where unwinding is not an option (destructors,
// reference counts, code that must not throw).

#include "Tools/TalvoTrace.h"

#include <type_traits>
#include <utility>

namespace Talvo
{
    /// Throws a new exception object moved (or copied) from the given one. Works for any
    /// exception type; the throw site writes the trace line first (see TALVO_THROW).
    template <typename T>
    [[noreturn]] void _talvo_dothrow(T&& in_exception)
    {
        throw typename std::decay<T>::type(std::forward<T>(in_exception));
    }

namespace Support
{
namespace Impl
{
    using ::Talvo::TalvoFastFail;

    /// Throws std::runtime_error "Assertion Failed at <function>:<file>:<line>: <reason>",
    /// tracing "Throwing: %s" and the stack first when the trace is on.
    [[noreturn]] void throw_assertion_exception(const char* in_function, const char* in_file,
                                                int in_line, const char* in_format, ...)
        __attribute__((format(printf, 4, 5)));

    /// Fatal assertion. The constructor names the place on stderr, OutputAbortMessage writes the
    /// reason to stderr and the trace, and the destructor writes the stack, flushes every stream
    /// and ends the process. Nothing here throws.
    class abort_helper
    {
    public:
        abort_helper(const char* in_function, const char* in_file, int in_line,
                     const char* in_format);

        void OutputAbortMessage(const char* in_format, ...) __attribute__((format(printf, 2, 3)));

        // Never returns: the process ends here.
        ~abort_helper();

        abort_helper(const abort_helper&) = delete;
        abort_helper& operator=(const abort_helper&) = delete;

    private:
        const char* m_function;
        const char* m_file;
        int m_line;
        const char* m_format;
        bool m_isMessageWritten;
    };

    /// Ends the process with "Unexpected exception occurred: %s" and the message of the exception
    /// being handled. Call only from inside a catch handler.
    [[noreturn]] void abort_on_unexpected_exception(const char* in_function, const char* in_file,
                                                    int in_line);
}
}
}

/// Non-fatal assertion; the reason is the condition's text.
#define TALVO_ASSERT(cond)                                                                        \
    do                                                                                            \
    {                                                                                             \
        if (!(cond))                                                                              \
        {                                                                                         \
            ::Talvo::Support::Impl::throw_assertion_exception(__func__, __FILE__, __LINE__, "%s", \
                                                              #cond);                             \
        }                                                                                         \
    } while (0)

/// Non-fatal assertion with a formatted reason.
#define TALVO_ASSERT_MSG(cond, ...)                                                                \
    do                                                                                             \
    {                                                                                              \
        if (!(cond))                                                                               \
        {                                                                                          \
            ::Talvo::Support::Impl::throw_assertion_exception(__func__, __FILE__, __LINE__,        \
                                                              __VA_ARGS__);                        \
        }                                                                                          \
    } while (0)

/// Fatal assertion: "Assertion Failed: %s" with the condition's text, then the process ends.
#define TALVO_FATAL_ASSERT(cond)                                                           \
    do                                                                                     \
    {                                                                                      \
        if (!(cond))                                                                       \
        {                                                                                  \
            ::Talvo::Support::Impl::abort_helper talvoAbort_(__func__, __FILE__, __LINE__, \
                                                             "Assertion Failed: %s");      \
            talvoAbort_.OutputAbortMessage("Assertion Failed: %s", #cond);                 \
        }                                                                                  \
    } while (0)

/// Traces "Throwing: %s" with the expression's text and the stack, then throws a copy.
#define TALVO_THROW(...)                                                                       \
    do                                                                                         \
    {                                                                                          \
        if (0 != ::Talvo::talvo_trace_mode)                                                    \
        {                                                                                      \
            ::Talvo::talvo_trace(1, __func__, __FILE__, __LINE__, "Throwing: %s", #__VA_ARGS__); \
            if (0 != ::Talvo::talvo_trace_mode)                                                \
            {                                                                                  \
                ::Talvo::talvo_tstack(1, __func__, __FILE__, __LINE__);                        \
            }                                                                                  \
        }                                                                                      \
        ::Talvo::_talvo_dothrow(__VA_ARGS__);                                                  \
    } while (0)

/// Traces "Rethrowing current exception" and rethrows; use only inside a catch handler.
#define TALVO_RETHROW()                                                                          \
    do                                                                                           \
    {                                                                                            \
        ::Talvo::talvo_trace(1, __func__, __FILE__, __LINE__, "Rethrowing current exception"); \
        throw;                                                                                   \
    } while (0)

/// Ends the process reporting the exception being handled; use only inside a catch handler.
#define TALVO_ABORT_ON_UNEXPECTED_EXCEPTION() \
    ::Talvo::Support::Impl::abort_on_unexpected_exception(__func__, __FILE__, __LINE__)
