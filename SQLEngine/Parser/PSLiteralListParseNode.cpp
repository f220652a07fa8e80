/*
 * Implements the parse node that stands for a whole list of literals over one shared
 * PSLiteralValues. The node only reads that list: the log string takes its count, a clone shares
 * it, and MakeValueList expands it into ordinary nodes for a reader that needs one node per
 * literal.
 */
#include "SQLEngine/Parser/PSLiteralListParseNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/IParseTreeVisitor.h"
#include "SQLEngine/Parser/PSLiteralParseNode.h"
#include "SQLEngine/Parser/PSNonTerminalParseNode.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

PSLiteralListParseNode::PSLiteralListParseNode(Support::SharedPtr<PSLiteralValues> in_values)
    : m_values(std::move(in_values))
{
    if (m_values.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void PSLiteralListParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitLiteralListParseNode(this);
}

talvo_wstring PSLiteralListParseNode::GetLogString() const
{
    return talvo_wstring("PS_DT_LITERAL_LIST: " + std::to_string(m_values->GetCount()) + " literals");
}

PSParseNode* PSLiteralListParseNode::Clone() const
{
    // The copy points at the same values, so cloning costs the same for ten elements as for a
    // hundred thousand.
    return new PSLiteralListParseNode(m_values);
}

PSParseNode* PSLiteralListParseNode::MakeValueList() const
{
    PSNonTerminalParseNode* list = new PSNonTerminalParseNode(PS_NT_VALUE_LIST);
    try
    {
        for (size_t i = 0; i < m_values->GetCount(); ++i)
        {
            // GetText leaves the sign out, so a negated 5 becomes a unary minus node over the
            // literal 5.
            PSParseNode* element = new PSLiteralParseNode(m_values->GetText(i), m_values->GetKind(i));
            try
            {
                if (m_values->IsNegated(i))
                {
                    PSParseNode* minus = new PSNonTerminalParseNode(PS_NT_UNARY_MINUS_SIGN);
                    try
                    {
                        minus->AddChild(element);
                    }
                    catch (...)
                    {
                        // A node does not own its children, so this frees the minus alone; element
                        // is still freed by the outer handler.
                        delete minus;
                        throw;
                    }
                    // From here element is the root of the pair, so the handler below frees the
                    // minus and its literal together.
                    element = minus;
                }
                list->AddChild(element);
            }
            catch (...)
            {
                PSDeleteTree(element);
                throw;
            }
        }
    }
    catch (...)
    {
        PSDeleteTree(list);
        throw;
    }
    return list;
}
}
}
