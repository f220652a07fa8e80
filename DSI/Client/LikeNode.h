#pragma once
// One step of a compiled LIKE pattern.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    enum LikeNodeType : talvo_int32
    {
        /// The node's text must stand at the current position.
        LIKE_NODE_MATCH = 0,
        /// A percent followed by the node's text: find the text at or after the current position.
        LIKE_NODE_SEARCH = 1,
        /// A run of underscores: skip code units.
        LIKE_NODE_SKIP = 2
    };

    /// Wildcard kinds met while compiling a pattern.
    enum LikeWildCardTypes : talvo_int32
    {
        LIKE_WILDCARD_NONE = -1,
        LIKE_WILDCARD_PERCENT = 0,
        LIKE_WILDCARD_UNDERSCORE = 1,
        /// A percent absorbed by the percent right after it.
        LIKE_WILDCARD_MERGED = 3
    };

    /// How the end-anchored last node of a pattern came out.
    enum LikeEndResult
    {
        LIKE_END_MATCHED,
        LIKE_END_FAILED,
        LIKE_END_GO_BACK
    };

    struct LikeNode
    {
        LikeNodeType m_type;

        /// Points into the matcher's own unescaped pattern; null when the text is empty.
        const unsigned char* m_text;

        /// Length of m_text in bytes.
        talvo_int32 m_textLength;

        /// Code units to skip (LIKE_NODE_SKIP only, else 0).
        talvo_int32 m_skipCount;

        /// The LIKE_NODE_SEARCH node to go back to when this node fails, or -1 for none.
        talvo_int32 m_backtrackIndex;
    };
}
}
