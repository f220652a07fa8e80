/*
 * Implements the parameter marker node, whose text is the same for every marker, so the log string
 * adds the index to tell them apart.
 */
#include "SQLEngine/Parser/PSParameterParseNode.h"

#include "SQLEngine/Parser/IParseTreeVisitor.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

PSParameterParseNode::PSParameterParseNode(talvo_uint16 in_index, bool in_isDefaultValue)
    : m_index(in_index), m_isDefaultValue(in_isDefaultValue)
{
}

void PSParameterParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitParameterParseNode(this);
}

const talvo_wstring& PSParameterParseNode::ToString() const
{
    static const talvo_wstring s_marker("?");
    return s_marker;
}

talvo_wstring PSParameterParseNode::GetLogString() const
{
    return talvo_wstring("PS_DT_PARAMETER: " + std::to_string(m_index));
}

PSParseNode* PSParameterParseNode::Clone() const
{
    // The copy keeps the index and the default flag, so a cloned marker still stands for the same
    // parameter.
    return new PSParameterParseNode(*this);
}
}
}
