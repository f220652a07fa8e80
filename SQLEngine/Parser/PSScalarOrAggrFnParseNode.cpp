/*
 * Gives a function-name node its visitor call, its log text and its copy.
 */
#include "SQLEngine/Parser/PSScalarOrAggrFnParseNode.h"

#include "SQLEngine/Parser/IParseTreeVisitor.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

PSScalarOrAggrFnParseNode::PSScalarOrAggrFnParseNode(talvo_wstring in_name, bool in_isNameQuoted) :
    m_name(std::move(in_name)), m_isNameQuoted(in_isNameQuoted)
{
}

void PSScalarOrAggrFnParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitScalarOrAggrFnParseNode(this);
}

talvo_wstring PSScalarOrAggrFnParseNode::GetLogString() const
{
    // The quoted flag is left out, so f and "f" both log as PS_DT_SCALARORAGGRFN: f.
    return talvo_wstring("PS_DT_SCALARORAGGRFN: ") + m_name;
}

PSParseNode* PSScalarOrAggrFnParseNode::Clone() const
{
    // Carries over the name and the quoted flag; the caller owns the new node.
    return new PSScalarOrAggrFnParseNode(*this);
}
}
}
