/*
 * Implements the inner node of the parse tree and the small child array inside it. The array
 * starts in slots within the node and moves to the heap when it needs more than four. It checks no
 * index itself, so the node's methods do that before they reach it. Nodes do not delete their
 * children, which is why Clone has to keep its own record of what it made.
 */
#include "SQLEngine/Parser/PSNonTerminalParseNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/IParseTreeVisitor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

// Delegating first points m_data at this object's own inline slots; taking over the other list's
// pointer would leave two lists on one buffer.
PSNonTerminalParseNode::ChildList::ChildList(const ChildList& in_other) : ChildList()
{
    Reserve(in_other.m_size);
    std::copy(in_other.m_data, in_other.m_data + in_other.m_size, m_data);
    m_size = in_other.m_size;
}

PSNonTerminalParseNode::ChildList::~ChildList()
{
    // While m_data points at m_inline nothing was allocated, and only a heap array may be deleted.
    if (m_inline != m_data)
    {
        delete[] m_data;
    }
}

void PSNonTerminalParseNode::ChildList::Reserve(size_t in_capacity)
{
    if (in_capacity <= m_capacity)
    {
        return;
    }
    if (in_capacity > std::numeric_limits<uint32_t>::max())
    {
        throw std::bad_alloc();
    }
    // Allocated before any member changes, so a throw here leaves the list as it was.
    PSParseNode** data = new PSParseNode*[in_capacity];
    std::copy(m_data, m_data + m_size, data);
    if (m_inline != m_data)
    {
        delete[] m_data;
    }
    m_data = data;
    m_capacity = static_cast<uint32_t>(in_capacity);
}

void PSNonTerminalParseNode::ChildList::PushBack(PSParseNode* in_child)
{
    if (m_size == m_capacity)
    {
        // Capacity goes from 4 to 8, then 16; widening before the multiplication lets Reserve see
        // a result that no longer fits 32 bits.
        Reserve(2 * static_cast<size_t>(m_capacity));
    }
    m_data[m_size++] = in_child;
}

void PSNonTerminalParseNode::ChildList::Erase(size_t in_index)
{
    // With 4 children and in_index 1, two pointers move down one slot. The ranges overlap, hence
    // memmove; in_index must be below m_size, or the count would wrap.
    std::memmove(m_data + in_index, m_data + in_index + 1, (m_size - in_index - 1) * sizeof(PSParseNode*));
    --m_size;
}

PSNonTerminalParseNode::PSNonTerminalParseNode(PSNonTerminalType in_type)
    : m_type(in_type), m_name(&PSGetNonTerminalName(in_type)), m_sqlString(&PSGetNonTerminalSqlString(in_type))
{
}

PSNonTerminalParseNode::PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other) = default;

void PSNonTerminalParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
{
    in_visitor.VisitNonTerminalParseNode(this);
}

void PSNonTerminalParseNode::AddChild(PSParseNode* in_child)
{
    if (nullptr == in_child)
    {
        SE_THROW_INVALID_ARG();
    }
    m_children.PushBack(in_child);
}

void PSNonTerminalParseNode::AddChildren(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        PSParseNode* child = in_node->GetChild(i);
        // Placeholders for absent parts are dropped, so a child's index here can differ from its
        // index in in_node, which keeps its own pointers.
        if (PS_DT_NULL != child->GetDataType())
        {
            m_children.PushBack(child);
        }
    }
}

PSParseNode* PSNonTerminalParseNode::GetChild(size_t in_index)
{
    if (in_index >= m_children.Size())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_children[in_index];
}

void PSNonTerminalParseNode::SetChild(size_t in_index, PSParseNode* in_child)
{
    // A null child would break every reader of the tree, as it does for AddChild.
    if ((in_index >= m_children.Size()) || (nullptr == in_child))
    {
        SE_THROW_INVALID_ARG();
    }
    m_children[in_index] = in_child;
}

PSParseNode* PSNonTerminalParseNode::TakeChild(size_t in_index)
{
    if (in_index >= m_children.Size())
    {
        throw std::out_of_range("PSNonTerminalParseNode::TakeChild: index out of range");
    }
    // Read before Erase, which overwrites this slot and moves the later children down one index.
    PSParseNode* child = m_children[in_index];
    m_children.Erase(in_index);
    return child;
}

talvo_wstring PSNonTerminalParseNode::GetLogString() const
{
    return *m_name;
}

const talvo_wstring& PSNonTerminalParseNode::ToString() const
{
    return *m_sqlString;
}

PSParseNode* PSNonTerminalParseNode::Clone() const
{
    // Left-recursive chains (a OR b OR ...) make trees as deep as the statement is long, so the
    // copy keeps its own stack instead of recursing. Each source node is copied once: a node
    // with two parents stays shared in the copy, which keeps the copy as large as the source.
    struct Frame
    {
        const PSNonTerminalParseNode* source;
        PSNonTerminalParseNode* copy;
        size_t next;
    };
    // Maps a source node to its copy, so that a second path to the same node finds the copy
    // already made.
    std::unordered_map<const PSParseNode*, PSParseNode*> copies;
    std::vector<PSParseNode*> made;
    std::vector<Frame> stack;
    auto shallowCopy = [](const PSNonTerminalParseNode& in_source) {
        PSNonTerminalParseNode* copy = new PSNonTerminalParseNode(in_source.m_type);
        copy->m_string = in_source.m_string;
        copy->m_children.Reserve(in_source.m_children.Size());
        return copy;
    };
    try
    {
        // The slot comes before the node, so push_back cannot throw while a new node is recorded
        // nowhere; deleting a null left in it does nothing.
        made.push_back(nullptr);
        PSNonTerminalParseNode* root = shallowCopy(*this);
        made.back() = root;
        copies.emplace(this, root);
        stack.push_back({this, root, 0});
        while (!stack.empty())
        {
            // This reference points into the vector and is invalid after the push_back below,
            // which may move the frames.
            Frame& top = stack.back();
            if (top.next == top.source->m_children.Size())
            {
                stack.pop_back();
                continue;
            }
            // Advancing now lets the frame resume at the following child. In a OR b OR c, the
            // root's frame waits at 1 while the left OR is filled, then goes on with c.
            const PSParseNode* child = top.source->m_children[top.next++];
            const auto found = copies.find(child);
            if (copies.end() != found)
            {
                top.copy->m_children.PushBack(found->second);
                continue;
            }
            const PSNonTerminalParseNode* nonTerminal = dynamic_cast<const PSNonTerminalParseNode*>(child);
            made.push_back(nullptr);
            // A non-terminal is copied without its children, as its own Clone would start a nested
            // walk and miss the nodes already copied; other nodes clone themselves.
            PSParseNode* childCopy = (nullptr != nonTerminal) ? shallowCopy(*nonTerminal) : child->Clone();
            made.back() = childCopy;
            copies.emplace(child, childCopy);
            top.copy->m_children.PushBack(childCopy);
            if (nullptr != nonTerminal)
            {
                // The copy already hangs in its parent, so child order holds although its own
                // children are filled in later.
                stack.push_back({nonTerminal, static_cast<PSNonTerminalParseNode*>(childCopy), 0});
            }
        }
        return root;
    }
    catch (...)
    {
        // The copies do not own each other, so each one is deleted singly, and a shared node,
        // recorded once, is freed once.
        for (PSParseNode* node : made)
        {
            delete node;
        }
        throw;
    }
}
}
}
