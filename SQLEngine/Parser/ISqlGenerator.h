#pragma once

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNode;
    class PSRootParseNode;

    /// Prints a parse tree, or a part of one, as SQL text.
    class ISqlGenerator
    {
    public:
        virtual ~ISqlGenerator() = default;

        /// The text of the root's statement (SetRootNode first).
        virtual Support::talvo_wstring GenerateSqlStatement() = 0;

        /// The tree that GenerateSqlStatement() prints; not owned.
        virtual void SetRootNode(PSRootParseNode* in_root) = 0;

        /// The text of a statement or of any non-terminal subtree.
        virtual Support::talvo_wstring GenerateSqlFragment(PSParseNode* in_node) = 0;

        /// The text of one statement node.
        virtual Support::talvo_wstring GenerateSqlStatement(PSParseNode* in_node) = 0;
    };
}
}
