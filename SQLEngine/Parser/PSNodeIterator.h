#pragma once

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNode;

    /// Walks the children of one node; the child count is asked anew at every call, so
    /// children added meanwhile are seen.
    class PSNodeIterator
    {
    public:
        /// A null node throws SEInvalidArgumentException.
        explicit PSNodeIterator(PSParseNode* in_node);

        bool HasMore() const;

        /// The next child; past the end throws SEInvalidOperationException.
        PSParseNode* GetNext();

    private:
        size_t m_position;
        PSParseNode* m_node;
    };
}
}
