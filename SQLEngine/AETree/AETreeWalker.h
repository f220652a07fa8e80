#pragma once
// A depth-first pre-order walk of an algebra subtree with an explicit stack; empty child
// positions are passed over.

#include "SQLEngine/AETree/AENode.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AETreeWalker
    {
    public:
        /// A null root throws SEInvalidArgumentException.
        explicit AETreeWalker(AENode* in_root);

        bool HasMore() const { return nullptr != m_next; }

        /// The next node in pre-order; once the walk is over, SEInvalidOperationException.
        AENode* GetNext();

        /// The depth of the node GetNext returns next (the root is 0).
        size_t GetNextLevel() const;

        /// Leaves out the children of the node returned last; before the first GetNext,
        /// SEInvalidOperationException.
        void SkipCurSubTree();

    private:
        void FindNext();

        // One iterator per level whose children are being walked.
        std::vector<AENodeIterator> m_stack;
        AENode* m_current;
        AENode* m_next;
    };
}
}
