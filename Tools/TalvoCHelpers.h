#pragma once
// Bounded copy, formatting and environment helpers of the C tools.

#include "Tools/TalvoTypes.h"

#include <cstdio>
#include <string>

namespace Talvo
{
    /// Copies in_size_toCopy bytes; a destination smaller than that ends the process with
    /// "in_destSize = %zu < %zu = in_size_toCopy". Returns out_dest.
    void* talvo_memcpy(void* out_dest, talvo_size_t in_destSize, const void* in_source,
                       talvo_size_t in_size_toCopy);

    /// Copies at most in_size_toCopy bytes of the C string in_source and NUL-terminates, cutting
    /// the copy short when the terminator would not fit. A count larger than the destination
    /// ends the process with "in_destSize = %zu < %zu = in_size_toCopy". Returns out_dest.
    char* talvo_strncpy(char* out_dest, talvo_size_t in_destSize, const char* in_source,
                        talvo_size_t in_size_toCopy);

    /// vsnprintf into out_buffer; returns the number of characters written without the NUL, or
    /// -1 when in_size is 0 or the output was cut short.
    int talvo_sprintf(char* out_buffer, talvo_size_t in_size, const char* in_format, ...)
        __attribute__((format(printf, 3, 4)));

    /// Formatted write to a C stream; returns the count written (negative on failure).
    int talvo_fprintf(FILE* in_stream, const char* in_format, ...)
        __attribute__((format(printf, 2, 3)));

    /// The system's text for an error number (thread-safe).
    std::string talvo_strerror(int in_errorNumber);

    /// A malloc'ed copy of the environment variable's value (release with free), or null.
    char* talvo_getenv(const char* in_name);

    /// The environment variable's value (not copied) and its length; null and 0 when not set.
    void talvo_getenv(char** out_value, unsigned long* out_length, const char* in_name);
}

using Talvo::talvo_fprintf;
using Talvo::talvo_getenv;
using Talvo::talvo_memcpy;
using Talvo::talvo_sprintf;
using Talvo::talvo_strerror;
using Talvo::talvo_strncpy;
