#pragma once
// A depth-first, pre-order walk of an execution subtree with an explicit stack, so that a deep
// tree does not deepen the call stack.

#include "SQLEngine/ETree/ETNodeIterator.h"

#include <deque>

namespace Talvo
{
namespace SQLEngine
{
    class ETTreeWalker
    {
    public:
        /// A null root raises SEInvalidArgumentException. Nothing is owned.
        explicit ETTreeWalker(ETNode* in_root);

        bool HasMore() const { return nullptr != m_next; }

        /// The depth of the node GetNext returns next (the root is 0); at the end,
        /// SEInvalidOperationException.
        size_t GetNextLevel() const;

        /// The next node, parents before children; at the end, SEInvalidOperationException.
        ETNode* GetNext();

    private:
        // One iterator per open ancestor of the next node.
        std::deque<ETNodeIterator> m_stack;
        ETNode* m_next;
    };
}
}
