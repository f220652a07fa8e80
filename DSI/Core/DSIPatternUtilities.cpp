/*
 * Matches a name against a LIKE pattern by walking both strings in step and, at a run of '%',
 * recursing on the possible rests of the value. LikeCompare asserts its two strings, reduces the
 * escape argument to one character ('\0' for none) and leaves the work to Match, which keeps no
 * state beyond its parameters and locals.
 */
#include "DSI/Core/DSIPatternUtilities.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    bool Match(const char* in_value, const char* in_pattern, char in_escape)
    {
        const char* value = in_value;
        const char* pattern = in_pattern;
        while ('\0' != *pattern)
        {
            if ('\0' == *value)
            {
                // With the value used up, only '%' can still match: "ab" fits "ab%%" but not
                // "ab_".
                while ('%' == *pattern)
                {
                    ++pattern;
                }
                return '\0' == *pattern;
            }

            if (('\0' != in_escape) && (in_escape == *pattern))
            {
                const char next = pattern[1];
                if (('%' == next) || ('_' == next) || (in_escape == next))
                {
                    ++pattern;
                }
                // A skipped escape makes the next character literal: with escape '!', "a!_b"
                // matches "a_b" but not "axb". An escape that ends the pattern is compared as
                // itself.
                if (*value != *pattern)
                {
                    return false;
                }
            }
            else if ('_' == *pattern)
            {
                // Any one character.
            }
            else if ('%' == *pattern)
            {
                while ('%' == *pattern)
                {
                    ++pattern;
                }
                if ('\0' == *pattern)
                {
                    return true;
                }
                // The empty rest of the value was handled above for every pattern rest.
                for (const char* start = value; '\0' != *start; ++start)
                {
                    // For "abc" against "%c" the rests "abc" and "bc" fail and "c" matches.
                    if (Match(start, pattern, in_escape))
                    {
                        return true;
                    }
                }
                return false;
            }
            else if (*value != *pattern)
            {
                return false;
            }
            ++value;
            ++pattern;
        }

        // Blanks are forgiven in the value alone: "ab  " matches "ab", but "ab" does not match "ab
        // ".
        while (' ' == *value)
        {
            ++value;
        }
        return '\0' == *value;
    }
}

    bool DSIPatternUtilities::LikeCompare(const char* in_value, const char* in_pattern, const char* in_escape)
    {
        TALVO_ASSERT(in_value);
        TALVO_ASSERT(in_pattern);
        const char escape = (nullptr == in_escape) ? '\0' : in_escape[0];
        return Match(in_value, in_pattern, escape);
    }
}
}
