/*
 * Carries one grammar choice as a node: the constructor copies the text that PSGetFlagText gives
 * for the value into the node's string, and ToString and GetLogString ask PSGetFlagText again to
 * tell a flag without text from one that has it.
 */
#include "SQLEngine/Parser/PSFlagParseNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/IParseTreeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

PSFlagParseNode::PSFlagParseNode(PSNonTerminalType in_type, PSFlagValue in_value) : m_type(in_type), m_value(in_value)
{
    const talvo_wstring* text = PSGetFlagText(in_value);
    if (nullptr != text)
    {
        m_string = *text;
    }
}

void PSFlagParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitFlagParseNode(this);
}

const talvo_wstring& PSFlagParseNode::ToString() const
{
    if (nullptr == PSGetFlagText(m_value))
    {
        SE_THROW_INVALID_ARG();
    }
    return m_string;
}

talvo_wstring PSFlagParseNode::GetLogString() const
{
    // ToString throws for the flags without text (CASCADE, RESTRICT, ...): logging
    // DROP VIEW v CASCADE must not fail the statement.
    talvo_wstring result("PS_DT_FLAG: ");
    if (nullptr != PSGetFlagText(m_value))
    {
        result += m_string;
    }
    else
    {
        // A value that has no enumerator name either is logged as its number, so the line still
        // tells which flag it was.
        const char* name = PSGetFlagEnumName(m_value);
        result += (nullptr != name) ? talvo_wstring(name) : talvo_wstring(std::to_string(m_value));
    }
    return result;
}

PSParseNode* PSFlagParseNode::Clone() const
{
    return new PSFlagParseNode(*this);
}
}
}
