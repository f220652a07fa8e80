#pragma once
// The comparisons a compiled LIKE pattern runs on a value's bytes.

#include "DSI/Client/DSIBinaryCollator.h"
#include "DSI/Client/LikeNode.h"

#include <cstddef>

namespace Talvo
{
namespace DSI
{
    /// The collator LIKE compares with, plus the encoded wildcard and blank code units. Every
    /// position handed in is a byte offset into the value and a whole number of code units.
    class DSIBinaryLikeHelper : public DSIBinaryCollator
    {
    public:
        /// Code unit size in bytes: 2 for UTF-16, 4 for UTF-32, 1 for everything else.
        static size_t GetCodeUnitSize(Support::EncodingType in_encoding);

        explicit DSIBinaryLikeHelper(Support::EncodingType in_encoding);

        ~DSIBinaryLikeHelper() override;

        /// Whether in_node's text stands at in_position, compared with the collator (so the two
        /// slices are equal when they differ only in trailing blanks).
        bool StartsWith(
            const unsigned char* in_value,
            size_t in_length,
            size_t in_position,
            const LikeNode& in_node);

        /// Offset of the first occurrence of the text that starts on a code-unit boundary at or
        /// after in_start, or -1.
        talvo_int64 Search(
            const unsigned char* in_value,
            size_t in_length,
            size_t in_start,
            const unsigned char* in_text,
            size_t in_textLength) const;

        /// Whether in_count code units remain after in_position.
        bool SkipN(size_t in_length, size_t in_position, talvo_int32 in_count) const;

        /// The last node, anchored at the end of the value: only spaces may follow it.
        LikeEndResult EndsWith(
            const unsigned char* in_value,
            size_t in_length,
            size_t in_position,
            const LikeNode& in_node);

    protected:
        bool IsPercent(const unsigned char* in_unit) const;
        bool IsUnderscore(const unsigned char* in_unit) const;

        unsigned char m_percent[4];
        unsigned char m_underscore[4];
        unsigned char m_space[4];
        size_t m_charSize;

    private:
        void IntializeEncoding();

        /// Offset of the last boundary-aligned occurrence at or after in_start, or -1.
        talvo_int64 SearchLast(
            const unsigned char* in_value,
            size_t in_length,
            size_t in_start,
            const unsigned char* in_text,
            size_t in_textLength) const;

        /// Whether every code unit from in_position to the end is a space (an empty rest counts).
        bool OnlySpacesFrom(const unsigned char* in_value, size_t in_length, size_t in_position) const;
    };
}
}
