/*
 * Carries a name as a node: the constructor moves the text into the node's string and keeps the
 * quoting beside it, which the log line leaves out, so a quoted and an unquoted name log alike.
 */
#include "SQLEngine/Parser/PSIdentifierParseNode.h"

#include "SQLEngine/Parser/IParseTreeVisitor.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

PSIdentifierParseNode::PSIdentifierParseNode(talvo_wstring in_text, bool in_isQuoted) : m_isQuoted(in_isQuoted)
{
    m_string = std::move(in_text);
}

void PSIdentifierParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitIdentifierParseNode(this);
}

talvo_wstring PSIdentifierParseNode::GetLogString() const
{
    return talvo_wstring("PS_DT_IDENTIFIER: ") + m_string;
}

PSParseNode* PSIdentifierParseNode::Clone() const
{
    return new PSIdentifierParseNode(*this);
}
}
}
