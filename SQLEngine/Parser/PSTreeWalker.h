#pragma once

#include "SQLEngine/Parser/PSNodeIterator.h"

#include <stack>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// Depth-first pre-order over a tree: the root, then each child's subtree from left to right.
    class PSTreeWalker
    {
    public:
        /// A null root throws SEInvalidArgumentException.
        explicit PSTreeWalker(PSParseNode* in_root);

        bool HasMore() const { return nullptr != m_next; }

        /// The next node; past the end throws SEInvalidOperationException.
        PSParseNode* GetNext();

    private:
        std::stack<PSNodeIterator, std::vector<PSNodeIterator>> m_stack;
        PSParseNode* m_next;
    };
}
}
