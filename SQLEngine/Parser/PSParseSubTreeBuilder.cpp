/*
 * Parses a nested statement over the parent's connection and hands back the bare top node, without
 * a root wrapper, because the parent keeps the nodes.
 */
#include "SQLEngine/Parser/PSParseSubTreeBuilder.h"

namespace Talvo
{
namespace SQLEngine
{
PSParseSubTreeBuilder::PSParseSubTreeBuilder(PSAbstractParseTreeBuilder& in_parent, PSLimitChecker& in_checker,
                                             const Support::talvo_wstring& in_statement)
    : PSAbstractParseTreeBuilder(*in_parent.GetConnection(), in_checker, in_statement), m_parent(in_parent)
{
}

PSParseNode* PSParseSubTreeBuilder::BuildParseTree()
{
    Parse();
    return m_root;
}
}
}
