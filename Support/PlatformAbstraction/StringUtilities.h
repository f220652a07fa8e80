#pragma once
// Helpers for narrow (byte) strings. Case rules are ASCII only, whatever the process locale.

#include "Support/PlatformAbstraction/span.h"

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;

    /// Whether the byte is white space: bytes 9 to 13 and 32, whatever the process locale.
    bool IsSpace(char in_char);

    /// The wide string of UTF-8 text; bytes that are not UTF-8 become U+FFFD.
    talvo_wstring FromUtf8(const std::string& in_text);

    /// printf-style formatting into a std::string.
    std::string FormatString(const char* in_format, ...) __attribute__((format(printf, 1, 2)));

    /// FormatString over a va_list (consumed); a null format gives the empty string.
    std::string FormatStringV(const char* in_format, va_list in_args);

    /// Appends to out_pieces every piece of in_text between delimiters, in order, empty pieces
    /// included (also the one after a final delimiter); an empty text appends nothing.
    void Split(const std::string& in_text, char in_delimiter, std::vector<std::string>& out_pieces);

    /// Removes leading white space (bytes 9 to 13 and 32) in place; returns the string.
    std::string& LTrim(std::string& io_text);

    /// Removes trailing white space (bytes 9 to 13 and 32) in place; returns the string.
    std::string& RTrim(std::string& io_text);

    /// Equality with ASCII letters compared without regard to case.
    bool IsEqualCI(const std::string& in_left, const std::string& in_right);

    /// Whether in_text begins with in_prefix, ASCII letters compared without regard to case.
    bool DoesStringBeginWithCI(const std::string& in_text, const std::string& in_prefix);

    /// Same as above for counted texts.
    bool DoesStringBeginWithCI(const char* in_text, size_t in_length, const char* in_prefix,
                               size_t in_prefixLength);

    /// Lower-cases the ASCII letters in place.
    void StrToLower(std::string& io_text);

    /// Upper-cases the ASCII letters in place.
    void StrToUpper(std::string& io_text);

    /// Replaces every occurrence of in_what by in_with in place, left to right, without
    /// rescanning inserted text; an empty in_with deletes, an empty in_what changes nothing.
    void ReplaceAll(std::string& io_text, const char* in_what, size_t in_whatLength,
                    const char* in_with, size_t in_withLength);

    /// Same as above for std::string arguments.
    void ReplaceAll(std::string& io_text, const std::string& in_what, const std::string& in_with);
}
}
