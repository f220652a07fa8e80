#pragma once
// Process-wide debug trace of the C tools, the fatal check of the C tools (tabort_helper) and
// the hard process stop shared by every fatal path.
//
// The trace is configured by a value of the form "<level><option letters>[:<file>]", taken from
// the environment variable "TR4CE" on first use or handed to _talvo_trace_check() by start-up.
// Option letters: 'd' enables hex dumps (honoured from level 4), 't' prefixes every line with
// the wall-clock time and the thread id, 'a' appends to the trace file instead of truncating it.
// Without a file the trace goes to the standard error stream. Line layout:
//   [<time> <thread>] <file>:<line> <function>: <message>

#include "Tools/TalvoTypes.h"

#include <atomic>
#include <cstdio>

namespace Talvo
{
    /// Value of talvo_trace_mode until the trace has been configured.
    constexpr int TALVO_TRACE_MODE_UNSET = 0x7FFFFFFF;
    /// Low byte of talvo_trace_mode: the trace level (0 = off).
    constexpr int TALVO_TRACE_LEVEL_MASK = 0xFF;
    /// Option bits of talvo_trace_mode.
    constexpr int TALVO_TRACE_OPT_DUMP = 0x100;
    constexpr int TALVO_TRACE_OPT_STAMP = 0x200;
    constexpr int TALVO_TRACE_OPT_APPEND = 0x400;
    /// Level from which dumps are written when the dump option is set.
    constexpr int TALVO_TRACE_DUMP_LEVEL = 4;

    /// Process-wide trace mode: low byte = level, higher bits = options; TALVO_TRACE_MODE_UNSET
    /// until the first trace call or _talvo_trace_check(). Throw sites test it for non-zero.
    /// Atomic because any thread may read it while start-up configures the trace.
    extern std::atomic<int> talvo_trace_mode;

    /// Configures the trace from a setting value; null, empty or level 0 turns it off.
    void _talvo_trace_check(const char* in_value);

    /// Configures the trace from the environment variable "TR4CE".
    void _talvo_trace_check();

    /// Configures the trace from "TR4CE" unless another thread or start-up has configured it
    /// meanwhile; the lazy path of talvo_trace_level().
    void _talvo_trace_check_once();

    /// Current trace level (0 = off); reads "TR4CE" first if the trace is still unconfigured.
    inline int talvo_trace_level()
    {
        int mode = talvo_trace_mode.load(std::memory_order_relaxed);
        if (TALVO_TRACE_MODE_UNSET == mode)
        {
            _talvo_trace_check_once();
            mode = talvo_trace_mode.load(std::memory_order_relaxed);
        }
        return mode & TALVO_TRACE_LEVEL_MASK;
    }

    /// Writes one line to the trace when the trace level is at least in_level. Never fails.
    void talvo_trace(int in_level, const char* in_function, const char* in_file, int in_line,
                     const char* in_format, ...) __attribute__((format(printf, 5, 6)));

    /// Writes "Current stack trace:" and one "\tat %s" line per frame when the level allows.
    void talvo_tstack(int in_level, const char* in_function, const char* in_file, int in_line);

    /// Writes a labelled hex dump of a byte range when the dump option is on and the level is at
    /// least TALVO_TRACE_DUMP_LEVEL.
    void talvo_tdump(const char* in_label, const void* in_data, talvo_size_t in_length);

    /// The stream the trace writes to (stderr when no trace file is open).
    FILE* talvo_trace_file();

    /// Writes the current call stack ("\tat %s" per frame, at most 1024 frames) to a stream.
    void talvo_write_stack(FILE* in_stream);

    /// Ends the process at once with the system's abort, writing nothing.
    [[noreturn]] void TalvoFastFail();

    /// Fatal check of the C tools. The constructor names the place on stderr,
    /// OutputAbortMessage writes the reason to stderr and the trace, and the destructor writes the
    /// stack, flushes every stream and ends the process.
    class tabort_helper
    {
    public:
        tabort_helper(const char* in_function, const char* in_file, int in_line,
                      const char* in_condition);

        void OutputAbortMessage(const char* in_format, ...) __attribute__((format(printf, 2, 3)));

        // Never returns: the process ends here.
        ~tabort_helper();

        tabort_helper(const tabort_helper&) = delete;
        tabort_helper& operator=(const tabort_helper&) = delete;

    private:
        const char* m_function;
        const char* m_file;
        int m_line;
    };
}

// The C tools are called unqualified throughout the code base.
using Talvo::_talvo_trace_check;
using Talvo::talvo_trace;
using Talvo::talvo_trace_level;
using Talvo::talvo_trace_mode;
using Talvo::talvo_tstack;
using Talvo::tabort_helper;
using Talvo::TalvoFastFail;

/// Trace one line with the caller's function, file and line.
#define TALVO_TRACE(level, ...) \
    ::Talvo::talvo_trace((level), __func__, __FILE__, __LINE__, __VA_ARGS__)

/// Fatal check of the C tools: "Assertion failed: %s" with the condition's text.
#define TALVO_TASSERT(cond)                                                            \
    do                                                                                 \
    {                                                                                  \
        if (!(cond))                                                                   \
        {                                                                              \
            ::Talvo::tabort_helper talvoTabort_(__func__, __FILE__, __LINE__, #cond); \
            talvoTabort_.OutputAbortMessage("Assertion failed: %s", #cond);            \
        }                                                                              \
    } while (0)
