#pragma once
// Runs a compiled LIKE pattern (a list of nodes) over a value.

#include "DSI/Client/ILikeMatcher.h"
#include "DSI/Client/LikeNode.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace DSI
{
    /// TMatcher supplies the byte comparisons StartsWith, Search, SkipN and EndsWith (see
    /// DSIBinaryLikeHelper) and sets m_charSize.
    template <typename TMatcher>
    class DSILikeMatcher : public ILikeMatcher
    {
    public:
        bool Match(const void* in_value, unsigned int in_length) override
        {
            return MatchImpl(static_cast<const unsigned char*>(in_value), in_length);
        }

        const std::vector<LikeNode>& GetNodes() const { return m_nodes; }

    protected:
        DSILikeMatcher() : m_charSize(1) {}

        std::vector<LikeNode> m_nodes;
        size_t m_charSize;

    private:
        // Segments between percents have a fixed width, so the earliest place a segment fits
        // is always the best one: a failure only ever goes back to the latest search node and
        // moves it past its previous occurrence. Each search node thus visits each value
        // position at most once, and the cost stays within value length times pattern length.
        bool MatchImpl(const unsigned char* in_value, size_t in_length)
        {
            TMatcher& matcher = static_cast<TMatcher&>(*this);
            if (m_nodes.empty())
            {
                return false;
            }
            const unsigned char* value = (nullptr == in_value) ? reinterpret_cast<const unsigned char*>("") : in_value;
            const size_t length = (nullptr == in_value) ? 0 : in_length;
            const size_t lastIndex = m_nodes.size() - 1;

            size_t position = 0;
            size_t retryStart = 0;
            bool returning = false;
            size_t index = 0;
            for (;;)
            {
                const LikeNode& node = m_nodes[index];
                bool goBack = false;
                if (index == lastIndex)
                {
                    const LikeEndResult result = matcher.EndsWith(value, length, position, node);
                    if (LIKE_END_GO_BACK != result)
                    {
                        return LIKE_END_MATCHED == result;
                    }
                    goBack = true;
                }
                else if (LIKE_NODE_MATCH == node.m_type)
                {
                    if (matcher.StartsWith(value, length, position, node))
                    {
                        position += static_cast<size_t>(node.m_textLength);
                    }
                    else
                    {
                        goBack = true;
                    }
                }
                else if (LIKE_NODE_SEARCH == node.m_type)
                {
                    const size_t start = returning ? retryStart : position;
                    const talvo_int64 found = matcher.Search(
                        value, length, start, node.m_text, static_cast<size_t>(node.m_textLength));
                    if (0 > found)
                    {
                        return false;
                    }
                    // Retrying from anywhere up to the occurrence would find it again and fail
                    // the same way, so the next try starts just after it.
                    retryStart = static_cast<size_t>(found) + m_charSize;
                    position = static_cast<size_t>(found) + static_cast<size_t>(node.m_textLength);
                    returning = false;
                }
                else
                {
                    if (!matcher.SkipN(length, position, node.m_skipCount))
                    {
                        return false;
                    }
                    position += static_cast<size_t>(node.m_skipCount) * m_charSize;
                }

                if (goBack)
                {
                    if (0 > node.m_backtrackIndex)
                    {
                        return false;
                    }
                    index = static_cast<size_t>(node.m_backtrackIndex);
                    returning = true;
                }
                else
                {
                    ++index;
                }
            }
        }
    };
}
}
