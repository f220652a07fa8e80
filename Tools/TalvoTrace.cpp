#include "Tools/TalvoTrace.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace Talvo
{
    std::atomic<int> talvo_trace_mode{TALVO_TRACE_MODE_UNSET};

    namespace
    {
        constexpr int MAX_STACK_FRAMES = 1024;

        // Leaked on purpose: static destructors of other objects may still trace at exit.
        std::mutex& TraceMutex()
        {
            static std::mutex* s_mutex = new std::mutex;
            return *s_mutex;
        }

        // Open trace file; null means the standard error stream. Guarded by TraceMutex().
        FILE* s_traceFile = nullptr;

        FILE* TraceStream()
        {
            return (nullptr != s_traceFile) ? s_traceFile : stderr;
        }

        // Keeps errno across a trace call: callers often trace between a failing system call and
        // reading its errno.
        class ErrnoKeeper
        {
        public:
            ErrnoKeeper() : m_errno(errno) {}
            ~ErrnoKeeper() { errno = m_errno; }

        private:
            int m_errno;
        };

        // Parses "<level><letters>[:<file>]" into a mode; the file name goes to out_file.
        int ParseTraceValue(const char* in_value, std::string& out_file)
        {
            out_file.clear();
            if (nullptr == in_value)
            {
                return 0;
            }
            const char* pos = in_value;
            while (std::isspace(static_cast<unsigned char>(*pos)))
            {
                ++pos;
            }
            int level = 0;
            while (std::isdigit(static_cast<unsigned char>(*pos)))
            {
                level = level * 10 + (*pos - '0');
                if (level > TALVO_TRACE_LEVEL_MASK)
                {
                    level = TALVO_TRACE_LEVEL_MASK;
                }
                ++pos;
            }
            int options = 0;
            for (; ('\0' != *pos) && (':' != *pos); ++pos)
            {
                switch (std::tolower(static_cast<unsigned char>(*pos)))
                {
                    case 'd': options |= TALVO_TRACE_OPT_DUMP; break;
                    case 't': options |= TALVO_TRACE_OPT_STAMP; break;
                    case 'a': options |= TALVO_TRACE_OPT_APPEND; break;
                    default: break; // Unknown letters are ignored so old values keep working.
                }
            }
            if (0 == level)
            {
                return 0;
            }
            if (':' == *pos)
            {
                out_file.assign(pos + 1);
            }
            return level | options;
        }

        // Applies a setting value. Caller holds TraceMutex().
        void ApplyTraceValue(const char* in_value)
        {
            std::string fileName;
            const int mode = ParseTraceValue(in_value, fileName);
            if (nullptr != s_traceFile)
            {
                std::fclose(s_traceFile);
                s_traceFile = nullptr;
            }
            if ((0 != mode) && !fileName.empty())
            {
                // 'e': the trace file must not leak into child processes.
                const char* openMode = (mode & TALVO_TRACE_OPT_APPEND) ? "ae" : "we";
                s_traceFile = std::fopen(fileName.c_str(), openMode);
                if (nullptr == s_traceFile)
                {
                    std::fprintf(stderr, "Cannot open trace file %s: %s; tracing to stderr\n",
                                 fileName.c_str(), std::strerror(errno));
                }
            }
            talvo_trace_mode.store(mode);
        }

        // Writes the line prefix "[<time> <thread>] <file>:<line> <function>: ".
        void WritePrefix(FILE* in_stream, const char* in_function, const char* in_file, int in_line)
        {
            if (talvo_trace_mode.load(std::memory_order_relaxed) & TALVO_TRACE_OPT_STAMP)
            {
                struct timeval now;
                gettimeofday(&now, nullptr);
                struct tm parts;
                localtime_r(&now.tv_sec, &parts);
                char stamp[32];
                std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &parts);
                std::fprintf(in_stream, "%s.%06ld %ld ", stamp, static_cast<long>(now.tv_usec),
                             static_cast<long>(gettid()));
            }
            std::fprintf(in_stream, "%s:%d %s: ", (nullptr != in_file) ? in_file : "", in_line,
                         (nullptr != in_function) ? in_function : "");
        }

        bool LevelAllows(int in_level)
        {
            const int current = talvo_trace_level();
            return (0 != current) && (current >= in_level);
        }
    }

    void _talvo_trace_check(const char* in_value)
    {
        ErrnoKeeper keepErrno;
        std::lock_guard<std::mutex> lock(TraceMutex());
        ApplyTraceValue(in_value);
    }

    void _talvo_trace_check()
    {
        ErrnoKeeper keepErrno;
        std::lock_guard<std::mutex> lock(TraceMutex());
        ApplyTraceValue(std::getenv("TR4CE"));
    }

    void _talvo_trace_check_once()
    {
        ErrnoKeeper keepErrno;
        std::lock_guard<std::mutex> lock(TraceMutex());
        // Re-checked under the lock so that racing first calls open the trace file only once.
        if (TALVO_TRACE_MODE_UNSET == talvo_trace_mode.load())
        {
            ApplyTraceValue(std::getenv("TR4CE"));
        }
    }

    void talvo_trace(int in_level, const char* in_function, const char* in_file, int in_line,
                     const char* in_format, ...)
    {
        ErrnoKeeper keepErrno;
        if (!LevelAllows(in_level) || (nullptr == in_format))
        {
            return;
        }

        char small[1024];
        char* text = small;
        va_list args;
        va_start(args, in_format);
        const int needed = std::vsnprintf(small, sizeof(small), in_format, args);
        va_end(args);
        if (needed < 0)
        {
            return;
        }
        if (static_cast<size_t>(needed) >= sizeof(small))
        {
            // Long lines are written whole when memory allows, else cut.
            char* large = static_cast<char*>(std::malloc(static_cast<size_t>(needed) + 1));
            if (nullptr != large)
            {
                va_start(args, in_format);
                std::vsnprintf(large, static_cast<size_t>(needed) + 1, in_format, args);
                va_end(args);
                text = large;
            }
        }

        {
            std::lock_guard<std::mutex> lock(TraceMutex());
            FILE* out = TraceStream();
            WritePrefix(out, in_function, in_file, in_line);
            std::fputs(text, out);
            std::fputc('\n', out);
            std::fflush(out);
        }
        if (text != small)
        {
            std::free(text);
        }
    }

    void talvo_write_stack(FILE* in_stream)
    {
        void* frames[MAX_STACK_FRAMES];
        const int count = backtrace(frames, MAX_STACK_FRAMES);
        char** symbols = backtrace_symbols(frames, count);
        for (int i = 0; i < count; ++i)
        {
            if (nullptr != symbols)
            {
                std::fprintf(in_stream, "\tat %s\n", symbols[i]);
            }
            else
            {
                std::fprintf(in_stream, "\tat %p\n", frames[i]);
            }
        }
        std::free(symbols);
        std::fflush(in_stream);
    }

    void talvo_tstack(int in_level, const char* in_function, const char* in_file, int in_line)
    {
        ErrnoKeeper keepErrno;
        if (!LevelAllows(in_level))
        {
            return;
        }
        std::lock_guard<std::mutex> lock(TraceMutex());
        FILE* out = TraceStream();
        WritePrefix(out, in_function, in_file, in_line);
        std::fputs("Current stack trace:\n", out);
        talvo_write_stack(out);
    }

    void talvo_tdump(const char* in_label, const void* in_data, talvo_size_t in_length)
    {
        ErrnoKeeper keepErrno;
        if (!LevelAllows(TALVO_TRACE_DUMP_LEVEL) ||
            !(talvo_trace_mode.load(std::memory_order_relaxed) & TALVO_TRACE_OPT_DUMP))
        {
            return;
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(in_data);
        if (nullptr == bytes)
        {
            in_length = 0;
        }
        std::lock_guard<std::mutex> lock(TraceMutex());
        FILE* out = TraceStream();
        std::fprintf(out, "Dump of %s (%zu bytes):\n", (nullptr != in_label) ? in_label : "",
                     in_length);
        for (talvo_size_t row = 0; row < in_length; row += 16)
        {
            std::fprintf(out, "%08zx ", row);
            for (talvo_size_t i = row; i < row + 16; ++i)
            {
                if (i < in_length)
                {
                    std::fprintf(out, " %02x", bytes[i]);
                }
                else
                {
                    std::fputs("   ", out);
                }
            }
            std::fputs("  |", out);
            for (talvo_size_t i = row; (i < row + 16) && (i < in_length); ++i)
            {
                std::fputc(std::isprint(bytes[i]) ? bytes[i] : '.', out);
            }
            std::fputs("|\n", out);
        }
        std::fflush(out);
    }

    FILE* talvo_trace_file()
    {
        std::lock_guard<std::mutex> lock(TraceMutex());
        return TraceStream();
    }

    void TalvoFastFail()
    {
        std::abort();
    }

    tabort_helper::tabort_helper(const char* in_function, const char* in_file, int in_line,
                                 const char* /* in_condition */) :
        m_function(in_function),
        m_file(in_file),
        m_line(in_line)
    {
        std::fprintf(stderr, "TABORT called at %s:%d in %s: ",
                     (nullptr != m_function) ? m_function : "", m_line,
                     (nullptr != m_file) ? m_file : "");
    }

    void tabort_helper::OutputAbortMessage(const char* in_format, ...)
    {
        char reason[1024];
        va_list args;
        va_start(args, in_format);
        std::vsnprintf(reason, sizeof(reason), in_format, args);
        va_end(args);
        std::fprintf(stderr, "%s\n", reason);
        std::fflush(stderr);
        talvo_trace(1, m_function, m_file, m_line, "%s", reason);
    }

    tabort_helper::~tabort_helper()
    {
        talvo_write_stack(stderr);
        talvo_tstack(1, m_function, m_file, m_line);
        std::fflush(nullptr);
        TalvoFastFail();
    }
}
