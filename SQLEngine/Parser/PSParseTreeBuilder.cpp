#include "SQLEngine/Parser/PSParseTreeBuilder.h"

#include "SQLEngine/Parser/PSRootParseNode.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
PSParseTreeBuilder::PSParseTreeBuilder(DSI::IConnection& in_connection, PSLimitChecker& in_checker,
                                       const Support::talvo_wstring& in_statement)
    : PSAbstractParseTreeBuilder(in_connection, in_checker, in_statement)
{
}

PSRootParseNode* PSParseTreeBuilder::BuildParseTree()
{
    Parse();
    if (nullptr == m_root)
    {
        return nullptr;
    }
    PSRootParseNode* root = new PSRootParseNode(m_root, m_pool);
    m_root = nullptr;
    return root;
}

Support::AutoPtr<PSParseNode> PSParseTreeBuilder::Remove(PSParseNode& in_node)
{
    for (size_t i = 0; i < m_pool.size(); ++i)
    {
        if (m_pool[i] == &in_node)
        {
            return Support::AutoPtr<PSParseNode>(m_pool.Detach(i));
        }
    }
    return Support::AutoPtr<PSParseNode>();
}

void PSParseTreeBuilder::Add(PSParseNode* in_node)
{
    TALVO_ASSERT_MSG(nullptr != in_node, "in_toAdd");
    m_pool.push_back(in_node);
}
}
}
