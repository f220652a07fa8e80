/*
 * Implements the leaf node for one literal, whose text is kept in the inherited m_string and whose
 * kind is kept in m_type.
 */
#include "SQLEngine/Parser/PSLiteralParseNode.h"

#include "SQLEngine/Parser/IParseTreeVisitor.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

PSLiteralParseNode::PSLiteralParseNode(talvo_wstring in_text, PSLiteralType in_type) : m_type(in_type)
{
    // Assigned in the body because an initializer list cannot name a member of the base class.
    m_string = std::move(in_text);
}

void PSLiteralParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitLiteralParseNode(this);
}

talvo_wstring PSLiteralParseNode::GetLogString() const
{
    return talvo_wstring("PS_DT_LITERAL: ") + m_string;
}

PSParseNode* PSLiteralParseNode::Clone() const
{
    return new PSLiteralParseNode(*this);
}
}
}
