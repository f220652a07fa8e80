#pragma once
// LIKE matching of the binary collation: a pattern compiled once into nodes.

#include "DSI/Client/DSIBinaryLikeHelper.h"
#include "DSI/Client/DSILikeMatcher.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// "%" stands for any run of code units, "_" for exactly one code unit (one byte in UTF-8
    /// and the code pages), escaped wildcards and all other characters for themselves; trailing
    /// spaces of the value are ignored.
    class DSIBinaryLikeMatcher : public DSILikeMatcher<DSIBinaryLikeMatcher>, public DSIBinaryLikeHelper
    {
    public:
        /// Compiles the pattern. The escape is used only when in_escapeLength is above 0; it must
        /// be one code unit other than "%" and "_" (else ErrorException 22019
        /// "InvalidEscapeChar"), and each occurrence must be followed by itself, "%" or "_"
        /// (else ErrorException 22025 "InvalidEscapeSequence"). A pattern of 4,294,967,280 bytes
        /// or more throws std::length_error.
        DSIBinaryLikeMatcher(
            const unsigned char* in_pattern,
            unsigned int in_patternLength,
            const unsigned char* in_escape,
            unsigned int in_escapeLength,
            Support::EncodingType in_encoding);

        ~DSIBinaryLikeMatcher() override;

        /// The pattern with its escape code units removed; the nodes point into it.
        const std::vector<unsigned char>& GetPattern() const { return m_pattern; }

    private:
        /// One run of adjacent wildcards after grouping.
        struct WildcardRun
        {
            /// Byte offset of the run's first wildcard.
            size_t m_start;
            /// Underscores in the run.
            size_t m_underscores;
            /// Whether the run holds a percent (all its percents act as one, after the
            /// underscores).
            bool m_hasPercent;
            /// Byte offset just after the run.
            size_t m_end;
        };

        /// Offsets of the escape code units in the pattern; throws for a bad sequence.
        std::vector<size_t> FindEscapes(
            const unsigned char* in_pattern,
            size_t in_patternLength,
            const unsigned char* in_escape) const;

        /// Copies the pattern without the escapes into m_pattern; returns the offsets that the
        /// escaped characters take in it.
        std::vector<size_t> RemoveEscapeCharsFromString(
            const unsigned char* in_pattern,
            size_t in_patternLength,
            const std::vector<size_t>& in_escapes);

        /// Offsets of the unescaped wildcards of m_pattern with their kinds.
        std::vector<std::pair<size_t, LikeWildCardTypes>> FindIndexesInString(
            const std::vector<size_t>& in_escapedPositions) const;

        /// Groups adjacent wildcards into runs.
        std::vector<WildcardRun> ParsePatternAndEscapeStrings(
            const std::vector<std::pair<size_t, LikeWildCardTypes>>& in_wildcards) const;

        void InitializeLikeNodeTree(const std::vector<WildcardRun>& in_runs);

        void AddNode(LikeNodeType in_type, size_t in_textStart, size_t in_textEnd, size_t in_skipCount,
                     talvo_int32 in_backtrackIndex);

        std::vector<unsigned char> m_pattern;
    };
}
}
