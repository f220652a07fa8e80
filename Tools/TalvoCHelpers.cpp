/*
 * Wraps C library calls for copying, formatting, error texts and the environment with explicit
 * sizes and defined results for null or empty arguments. The two copy functions share
 * AbortCopyTooLarge, which ends the process when the requested count exceeds the destination,
 * whereas formatting reports output that was cut short by returning -1.
 */
#include "Tools/TalvoCHelpers.h"

#include "Tools/TalvoTrace.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace Talvo
{
    namespace
    {
        [[noreturn]] void AbortCopyTooLarge(const char* in_function, int in_line,
                                            talvo_size_t in_destSize, talvo_size_t in_size_toCopy)
        {
            {
                // The inner braces end the helper's life, and with it the process, before the call
                // that follows them.
                tabort_helper helper(in_function, __FILE__, in_line,
                                     "in_destSize >= in_size_toCopy");
                helper.OutputAbortMessage("in_destSize = %zu < %zu = in_size_toCopy", in_destSize,
                                          in_size_toCopy);
            }
            // The helper's destructor has ended the process.
            TalvoFastFail();
        }
    }

    void* talvo_memcpy(void* out_dest, talvo_size_t in_destSize, const void* in_source,
                       talvo_size_t in_size_toCopy)
    {
        // Compares the sizes given, not the memory itself, so in_destSize must be the true room at
        // out_dest.
        if (in_destSize < in_size_toCopy)
        {
            AbortCopyTooLarge(__func__, __LINE__, in_destSize, in_size_toCopy);
        }
        // memcpy with a null pointer is undefined even for zero bytes.
        if (0 != in_size_toCopy)
        {
            std::memcpy(out_dest, in_source, in_size_toCopy);
        }
        return out_dest;
    }

    char* talvo_strncpy(char* out_dest, talvo_size_t in_destSize, const char* in_source,
                        talvo_size_t in_size_toCopy)
    {
        if (in_destSize < in_size_toCopy)
        {
            AbortCopyTooLarge(__func__, __LINE__, in_destSize, in_size_toCopy);
        }
        // There is no room even for the terminator; the check above has already ensured that the
        // count is 0 too.
        if (0 == in_destSize)
        {
            return out_dest;
        }
        // Keep one byte for the terminator even when the count equals the destination size.
        const talvo_size_t limit = (in_size_toCopy < in_destSize) ? in_size_toCopy : in_destSize - 1;
        talvo_size_t copied = 0;
        // A null source is copied as an empty string.
        if (nullptr != in_source)
        {
            // With a destination of 4 and a count of 4, "abcd" becomes "abc"; with a count of 2 it
            // becomes "ab". The limit is tested first, so the source needs no terminator within
            // the characters copied.
            while ((copied < limit) && ('\0' != in_source[copied]))
            {
                out_dest[copied] = in_source[copied];
                ++copied;
            }
        }
        out_dest[copied] = '\0';
        return out_dest;
    }

    int talvo_sprintf(char* out_buffer, talvo_size_t in_size, const char* in_format, ...)
    {
        if ((0 == in_size) || (nullptr == out_buffer))
        {
            return -1;
        }
        va_list args;
        va_start(args, in_format);
        const int written = std::vsnprintf(out_buffer, in_size, in_format, args);
        va_end(args);
        // vsnprintf returns the length the full text would have. In a buffer of 4, "abc" returns
        // 3, while "abcd" returns 4 and becomes -1 here, with "abc" and a NUL left in the buffer.
        if ((written < 0) || (static_cast<talvo_size_t>(written) >= in_size))
        {
            return -1;
        }
        return written;
    }

    int talvo_fprintf(FILE* in_stream, const char* in_format, ...)
    {
        va_list args;
        va_start(args, in_format);
        const int written = std::vfprintf(in_stream, in_format, args);
        va_end(args);
        return written;
    }

    std::string talvo_strerror(int in_errorNumber)
    {
        char buffer[256];
        // The GNU form returns either buffer or a static text.
        const char* text = strerror_r(in_errorNumber, buffer, sizeof(buffer));
        // The text may lie in the local buffer, so it is copied into the string before the
        // function returns.
        return (nullptr != text) ? std::string(text) : std::string();
    }

    char* talvo_getenv(const char* in_name)
    {
        if (nullptr == in_name)
        {
            return nullptr;
        }
        const char* value = std::getenv(in_name);
        // The copy stays valid when the environment changes later. Null can also mean that strdup
        // found no memory.
        return (nullptr != value) ? strdup(value) : nullptr;
    }

    void talvo_getenv(char** out_value, unsigned long* out_length, const char* in_name)
    {
        // This points into the environment itself: the caller must not free it, and a later change
        // of the variable may invalidate it. Either output may be null when it is not wanted.
        char* value = (nullptr != in_name) ? std::getenv(in_name) : nullptr;
        if (nullptr != out_value)
        {
            *out_value = value;
        }
        if (nullptr != out_length)
        {
            *out_length = (nullptr != value) ? std::strlen(value) : 0;
        }
    }
}
