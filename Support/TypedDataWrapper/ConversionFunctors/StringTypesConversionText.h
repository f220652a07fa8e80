#pragma once
// Small text rules shared by the parameter text parsers.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
namespace TextParsing
{
    /// Drops leading and trailing blanks (spaces only); false when nothing remains.
    bool TrimBlanks(const char*& io_text, talvo_uint64& io_length);

    /// True when the in_length characters are a prefix of in_word, ignoring ASCII case.
    bool IsPrefixIgnoringCase(const char* in_text, talvo_uint64 in_length, const std::string& in_word);

    enum SpecialValue
    {
        SPECIAL_NONE,
        SPECIAL_POSITIVE_INFINITY,
        SPECIAL_NAN,
        SPECIAL_NEGATIVE_INFINITY
    };

    /// The special floating-point words: a prefix of "INFINITY" of at least 3 characters,
    /// exactly "NaN", a prefix of "-INFINITY" of at least 4 characters (any case).
    SpecialValue ClassifySpecialValue(const char* in_text, talvo_uint64 in_length);
}
}
}
