#include "SQLEngine/Parser/PSParseNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSNodeIterator.h"

#include <unordered_set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

void PSParseNode::AddChild(PSParseNode*)
{
    SE_THROW_INVALID_OPR("AddChild");
}

void PSParseNode::AddChildren(PSParseNode*)
{
    SE_THROW_INVALID_OPR("AddChildren");
}

size_t PSParseNode::GetChildCount() const
{
    return 0;
}

PSParseNode* PSParseNode::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

void PSParseNode::SetChild(size_t, PSParseNode*)
{
    SE_THROW_INVALID_OPR("SetChild");
}

PSParseNode* PSParseNode::TakeChild(size_t)
{
    SE_THROW_INVALID_OPR("TakeChild");
}

PSFlagValue PSParseNode::GetFlagValue() const
{
    SE_THROW_INVALID_OPR("GetFlagValue");
}

PSIntervalDataType PSParseNode::GetIntervalDataType() const
{
    SE_THROW_INVALID_OPR("GetIntervalDataType");
}

PSLiteralType PSParseNode::GetLiteralType() const
{
    SE_THROW_INVALID_OPR("GetLiteralType");
}

talvo_wstring PSParseNode::GetLogString() const
{
    return talvo_wstring::Empty();
}

PSNonTerminalType PSParseNode::GetNonTerminalType() const
{
    SE_THROW_INVALID_OPR("GetNonTerminalType");
}

const talvo_wstring& PSParseNode::ToString() const
{
    return m_string.IsNull() ? talvo_wstring::Empty() : m_string;
}

void PSParseNode::SetString(const talvo_wstring& in_string)
{
    m_string = in_string;
}

PSNonTerminalParseNode* PSParseNode::GetAsNonTerminalParseNode()
{
    SE_THROW_INVALID_OPR("GetAsNonTerminalParseNode");
}

bool PSParseNode::IsQuoted() const
{
    return false;
}

PSNodeIterator PSParseNode::GetChildren()
{
    return PSNodeIterator(this);
}

void PSDeleteTree(PSParseNode* in_root)
{
    if (nullptr == in_root)
    {
        return;
    }
    // A shared node is reached more than once but deleted once; every child pointer is read
    // before its parent goes.
    std::unordered_set<PSParseNode*> seen{in_root};
    std::vector<PSParseNode*> pending{in_root};
    std::vector<PSParseNode*> all;
    while (!pending.empty())
    {
        PSParseNode* node = pending.back();
        pending.pop_back();
        all.push_back(node);
        const size_t count = node->GetChildCount();
        for (size_t i = 0; i < count; ++i)
        {
            PSParseNode* child = node->GetChild(i);
            if (seen.insert(child).second)
            {
                pending.push_back(child);
            }
        }
    }
    for (PSParseNode* node : all)
    {
        delete node;
    }
}
}
}
