/*
 * Compiles a LIKE pattern into the node list that the matching code runs. The constructor drives
 * the steps in a fixed order: find and check the escapes, copy the pattern without them into
 * m_pattern, list the wildcards that were not escaped, group neighbours into runs, and turn the
 * runs and the text between them into nodes. Node texts point into m_pattern, so it must be
 * complete before the first node is added and must not change afterwards. All offsets are in bytes
 * and step by whole code units.
 */
#include "DSI/Client/DSIBinaryLikeMatcher.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstring>
#include <stdexcept>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    namespace
    {
        // The largest pattern a byte string of this system may hold.
        const unsigned int MAX_PATTERN_LENGTH = 4294967280u;
    }

    DSIBinaryLikeMatcher::DSIBinaryLikeMatcher(
        const unsigned char* in_pattern,
        unsigned int in_patternLength,
        const unsigned char* in_escape,
        unsigned int in_escapeLength,
        EncodingType in_encoding) :
        DSIBinaryLikeHelper(in_encoding)
    {
        // Both base classes have an m_charSize. The helper works out the value and the matcher
        // template gets a copy, so the two must stay equal.
        DSILikeMatcher<DSIBinaryLikeMatcher>::m_charSize = DSIBinaryLikeHelper::m_charSize;
        const size_t charSize = DSIBinaryLikeHelper::m_charSize;

        // A null pattern is accepted as long as its length is 0.
        TALVO_ASSERT(in_pattern || (0 == in_patternLength));
        if (MAX_PATTERN_LENGTH <= in_patternLength)
        {
            TALVO_THROW(std::length_error("LIKE pattern too long"));
        }

        std::vector<size_t> escapes;
        if (0 < in_escapeLength)
        {
            TALVO_ASSERT(in_escape);
            // The length test comes first because IsPercent and IsUnderscore read a whole code
            // unit from in_escape.
            if ((charSize != in_escapeLength) || IsPercent(in_escape) || IsUnderscore(in_escape))
            {
                std::vector<talvo_wstring> parameters;
                parameters.push_back(talvo_wstring(
                    reinterpret_cast<const char*>(in_escape), static_cast<talvo_int32>(in_escapeLength)));
                TALVO_THROW(ErrorException(DIAG_INVALID_ESC_CHAR, DSI_ERROR, "InvalidEscapeChar", parameters));
            }
            escapes = FindEscapes(in_pattern, in_patternLength, in_escape);
        }

        // Without escapes the pattern is copied unchanged and no position counts as escaped.
        const std::vector<size_t> escapedPositions =
            RemoveEscapeCharsFromString(in_pattern, in_patternLength, escapes);
        InitializeLikeNodeTree(ParsePatternAndEscapeStrings(FindIndexesInString(escapedPositions)));
    }

    DSIBinaryLikeMatcher::~DSIBinaryLikeMatcher()
    {
    }

    std::vector<size_t> DSIBinaryLikeMatcher::FindEscapes(
        const unsigned char* in_pattern,
        size_t in_patternLength,
        const unsigned char* in_escape) const
    {
        const size_t charSize = DSIBinaryLikeHelper::m_charSize;
        std::vector<size_t> escapes;
        // Only whole code units count: an escape byte pattern that straddles two characters of
        // a wide encoding is not an escape.
        for (size_t at = 0; at + charSize <= in_patternLength; at += charSize)
        {
            if (0 != std::memcmp(in_pattern + at, in_escape, charSize))
            {
                continue;
            }
            const size_t next = at + charSize;
            // The length test comes first, so the comparisons stay inside the pattern; it also
            // makes an escape at the very end an error.
            const bool escapesSomething = (next + charSize <= in_patternLength) &&
                ((0 == std::memcmp(in_pattern + next, in_escape, charSize)) || IsPercent(in_pattern + next) ||
                 IsUnderscore(in_pattern + next));
            if (!escapesSomething)
            {
                TALVO_THROW(ErrorException(DIAG_INVALID_ESC_SQNCE, DSI_ERROR, "InvalidEscapeSequence"));
            }
            // With '!' as escape, 'a!!%' records offset 1 only. The loop goes on at 3, where the
            // percent remains a wildcard.
            escapes.push_back(at);
            // The escaped unit is skipped, so an escaped escape never starts a new escape.
            at = next;
        }
        return escapes;
    }

    std::vector<size_t> DSIBinaryLikeMatcher::RemoveEscapeCharsFromString(
        const unsigned char* in_pattern,
        size_t in_patternLength,
        const std::vector<size_t>& in_escapes)
    {
        const size_t charSize = DSIBinaryLikeHelper::m_charSize;
        std::vector<size_t> escapedPositions;
        escapedPositions.reserve(in_escapes.size());
        // Each escape takes one code unit out, so this is the exact final size.
        m_pattern.reserve(in_patternLength - in_escapes.size() * charSize);

        // Offset of the first pattern byte that is not copied yet; it moves past each escape, so
        // the escaped unit starts the next piece.
        size_t copied = 0;
        for (size_t i = 0; i < in_escapes.size(); ++i)
        {
            const size_t escape = in_escapes[i];
            m_pattern.insert(m_pattern.end(), in_pattern + copied, in_pattern + escape);
            copied = escape + charSize;
            // The escaped unit takes its escape's place, moved forward by the i escapes already
            // removed. In '!%a!_' the escapes are at 0 and 3, the result is '%a_', and the escaped
            // units are at 0 and 3 - 1 = 2.
            escapedPositions.push_back(escape - i * charSize);
        }
        // An empty pattern may be a null pointer, so no pointer arithmetic is done on it.
        if (0 < in_patternLength)
        {
            m_pattern.insert(m_pattern.end(), in_pattern + copied, in_pattern + in_patternLength);
        }
        return escapedPositions;
    }

    std::vector<std::pair<size_t, LikeWildCardTypes>> DSIBinaryLikeMatcher::FindIndexesInString(
        const std::vector<size_t>& in_escapedPositions) const
    {
        const size_t charSize = DSIBinaryLikeHelper::m_charSize;
        std::vector<std::pair<size_t, LikeWildCardTypes>> wildcards;
        // The escaped positions are in ascending order, so a single cursor that moves along with
        // the scan finds them all.
        size_t nextEscaped = 0;
        for (size_t at = 0; at + charSize <= m_pattern.size(); at += charSize)
        {
            if ((nextEscaped < in_escapedPositions.size()) && (in_escapedPositions[nextEscaped] == at))
            {
                ++nextEscaped;
                continue;
            }
            if (IsPercent(&m_pattern[at]))
            {
                wildcards.emplace_back(at, LIKE_WILDCARD_PERCENT);
            }
            else if (IsUnderscore(&m_pattern[at]))
            {
                wildcards.emplace_back(at, LIKE_WILDCARD_UNDERSCORE);
            }
        }
        return wildcards;
    }

    std::vector<DSIBinaryLikeMatcher::WildcardRun> DSIBinaryLikeMatcher::ParsePatternAndEscapeStrings(
        const std::vector<std::pair<size_t, LikeWildCardTypes>>& in_wildcards) const
    {
        const size_t charSize = DSIBinaryLikeHelper::m_charSize;
        std::vector<WildcardRun> runs;
        for (size_t i = 0; i < in_wildcards.size(); ++i)
        {
            const size_t position = in_wildcards[i].first;
            const bool isPercent = (LIKE_WILDCARD_PERCENT == in_wildcards[i].second);
            // A wildcard that starts where the last run ends joins it. In a one-byte encoding
            // '%_%_' becomes one run from 0 to 4 with two underscores and a percent.
            if (!runs.empty() && (runs.back().m_end == position))
            {
                WildcardRun& run = runs.back();
                run.m_end = position + charSize;
                run.m_hasPercent = run.m_hasPercent || isPercent;
                run.m_underscores += isPercent ? 0 : 1;
                continue;
            }
            // Within a run, "%_" matches what "_%" matches and "%%" what "%" matches, so a run is
            // its underscores followed by at most one percent.
            WildcardRun run;
            run.m_start = position;
            run.m_end = position + charSize;
            run.m_hasPercent = isPercent;
            run.m_underscores = isPercent ? 0 : 1;
            runs.push_back(run);
        }
        return runs;
    }

    void DSIBinaryLikeMatcher::AddNode(
        LikeNodeType in_type,
        size_t in_textStart,
        size_t in_textEnd,
        size_t in_skipCount,
        talvo_int32 in_backtrackIndex)
    {
        LikeNode node;
        node.m_type = in_type;
        // An empty text may start at the end of m_pattern, where there is no element to take the
        // address of, so it gets a null pointer.
        node.m_text = (in_textEnd > in_textStart) ? &m_pattern[in_textStart] : nullptr;
        node.m_textLength = talvo_number_cast<talvo_int32>(in_textEnd - in_textStart);
        node.m_skipCount = talvo_number_cast<talvo_int32>(in_skipCount);
        node.m_backtrackIndex = in_backtrackIndex;
        m_nodes.push_back(node);
    }

    // With one-byte units 'a%b_c' gives four nodes: 0 MATCH 'a', 1 SEARCH 'b', 2 SKIP 1 and 3
    // MATCH 'c'. Nodes 2 and 3 carry backtrack index 1, the search before them; the others carry
    // -1.
    void DSIBinaryLikeMatcher::InitializeLikeNodeTree(const std::vector<WildcardRun>& in_runs)
    {
        const size_t patternLength = m_pattern.size();
        if (in_runs.empty())
        {
            // Without wildcards the whole pattern is one text. An empty pattern still gets its
            // node, with null text and length 0.
            AddNode(LIKE_NODE_MATCH, 0, patternLength, 0, -1);
            return;
        }
        if (0 < in_runs.front().m_start)
        {
            AddNode(LIKE_NODE_MATCH, 0, in_runs.front().m_start, 0, -1);
        }

        // Index of the latest SEARCH node, or -1 while there is none. Only a search can try
        // another position, so the nodes after it refer back to it.
        talvo_int32 lastSearch = -1;
        for (size_t i = 0; i < in_runs.size(); ++i)
        {
            const WildcardRun& run = in_runs[i];
            // The text after a run reaches up to the next run, or to the end of the pattern after
            // the last one.
            const size_t textEnd = (i + 1 < in_runs.size()) ? in_runs[i + 1].m_start : patternLength;
            if (0 < run.m_underscores)
            {
                // The skip goes before the search, so the required units are consumed before the
                // percent starts to look for its text.
                AddNode(LIKE_NODE_SKIP, 0, 0, run.m_underscores, lastSearch);
            }
            if (run.m_hasPercent)
            {
                // A search gets no backtrack index: moving an earlier search further on would only
                // shrink the part of the value this one can look through.
                AddNode(LIKE_NODE_SEARCH, run.m_end, textEnd, 0, -1);
                Impl::ReleaseErrorBehavior<talvo_int32>(m_nodes.size() - 1, __func__, __FILE__, __LINE__);
                lastSearch = static_cast<talvo_int32>(m_nodes.size() - 1);
            }
            else if (run.m_end < patternLength)
            {
                // Reached for a run of underscores with text behind it. Underscores that end the
                // pattern add no text node, so their SKIP is the last one.
                AddNode(LIKE_NODE_MATCH, run.m_end, textEnd, 0, lastSearch);
            }
        }
    }
}
}
