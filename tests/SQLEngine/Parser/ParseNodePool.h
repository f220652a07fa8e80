#pragma once
// Owns the nodes a test builds by hand, as a parse's pool owns the nodes of a parse.

#include "SQLEngine/Parser/PSParseNodes.h"

#include <memory>
#include <vector>

namespace TalvoTest
{
    class ParseNodePool
    {
    public:
        /// Takes in_node over and returns it.
        template <typename T>
        T* Make(T* in_node)
        {
            m_nodes.emplace_back(in_node);
            return in_node;
        }

        /// A non-terminal with the children in order.
        Talvo::SQLEngine::PSNonTerminalParseNode* Parent(Talvo::SQLEngine::PSNonTerminalType in_type,
                                                         const std::vector<Talvo::SQLEngine::PSParseNode*>& in_children)
        {
            Talvo::SQLEngine::PSNonTerminalParseNode* node = Make(new Talvo::SQLEngine::PSNonTerminalParseNode(in_type));
            for (Talvo::SQLEngine::PSParseNode* child : in_children)
            {
                node->AddChild(child);
            }
            return node;
        }

        /// An unquoted identifier.
        Talvo::SQLEngine::PSIdentifierParseNode* Id(const char* in_text)
        {
            return Make(new Talvo::SQLEngine::PSIdentifierParseNode(Talvo::Support::talvo_wstring(in_text), false));
        }

    private:
        std::vector<std::unique_ptr<Talvo::SQLEngine::PSParseNode>> m_nodes;
    };
}
