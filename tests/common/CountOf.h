#pragma once
// How often a text holds a part, overlapping matches counted.

#include <string>

namespace TalvoTest
{
    inline size_t CountOf(const std::string& in_text, const std::string& in_part)
    {
        size_t count = 0;
        for (size_t at = in_text.find(in_part); std::string::npos != at; at = in_text.find(in_part, at + 1))
        {
            ++count;
        }
        return count;
    }
}
