/*
 * Implements the placeholder node for an absent part, which adds no state of its own.
 */
#include "SQLEngine/Parser/PSNullParseNode.h"

#include "SQLEngine/Parser/IParseTreeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

void PSNullParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitNullParseNode(this);
}

const talvo_wstring& PSNullParseNode::ToString() const
{
    // Static because ToString returns a reference that must outlive the call; it is built on first
    // use.
    static const talvo_wstring s_null("NULL");
    return s_null;
}

talvo_wstring PSNullParseNode::GetLogString() const
{
    return talvo_wstring("PS_DT_NULL");
}

PSParseNode* PSNullParseNode::Clone() const
{
    return new PSNullParseNode(*this);
}
}
}
