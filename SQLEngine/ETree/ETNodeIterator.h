#pragma once
// Steps through the children of one execution-tree node.

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class ETNode;

    class ETNodeIterator
    {
    public:
        /// A null node raises SEInvalidArgumentException. The node is not owned.
        explicit ETNodeIterator(ETNode* in_node);

        bool HasMore() const;

        /// The next child; past the last, SEInvalidOperationException.
        ETNode* GetNext();

    private:
        size_t m_index;
        ETNode* m_node;
    };
}
}
