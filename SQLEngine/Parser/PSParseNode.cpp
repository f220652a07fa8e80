/*
 * Tags each node's memory with a header word naming its source, so that one delete expression
 * serves heap and arena nodes alike. The virtual members here give the behaviour of a leaf:
 * queries that make sense for any node return a neutral value, and the rest throw until a subclass
 * overrides them. PSDeleteTree relies on both: it walks any tree through the child count alone,
 * then lets operator delete read each header.
 */
#include "SQLEngine/Parser/PSParseNode.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSNodeIterator.h"
#include "SQLEngine/Parser/PSParseNodeArena.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <new>
#include <unordered_set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // Each node is preceded by a word that says where its memory came from.
    enum NodeMemory : size_t
    {
        NODE_MEMORY_HEAP = 0x4845,
        NODE_MEMORY_ARENA = 0x4152,
    };
    // The full maximum alignment, not just the size of the tag, so that the node behind the header
    // is as well aligned as the block itself. With an alignment of 16, a block at 0x1000 puts its
    // node at 0x1010.
    constexpr size_t NODE_HEADER_SIZE = alignof(std::max_align_t);

    void* PlaceNode(void* in_block, NodeMemory in_memory)
    {
        *static_cast<size_t*>(in_block) = in_memory;
        return static_cast<char*>(in_block) + NODE_HEADER_SIZE;
    }
}

void* PSParseNode::operator new(size_t in_size)
{
    return PlaceNode(::operator new(in_size + NODE_HEADER_SIZE), NODE_MEMORY_HEAP);
}

void* PSParseNode::operator new(size_t in_size, PSParseNodeArena& io_arena)
{
    return PlaceNode(io_arena.Allocate(in_size + NODE_HEADER_SIZE), NODE_MEMORY_ARENA);
}

// Because the destructor is virtual, in_size is the size of the node's real class even when it is
// deleted through a base pointer, so the poisoned range covers the whole node and its header.
void PSParseNode::operator delete(void* in_memory, size_t in_size)
{
    if (nullptr == in_memory)
    {
        return;
    }
    char* block = static_cast<char*>(in_memory) - NODE_HEADER_SIZE;
    if (NODE_MEMORY_HEAP == *reinterpret_cast<size_t*>(block))
    {
        ::operator delete(block);
        return;
    }
    // The arena frees the memory; until then a use of the deleted node is caught under ASan.
    ASAN_POISON_MEMORY_REGION(block, in_size + NODE_HEADER_SIZE);
}

void PSParseNode::operator delete(void*, PSParseNodeArena&)
{
}

// Bypasses operator delete, which would poison the block and leave it unusable for the next node.
// in_size must be the size the node was made with, because the arena recognises its last block by
// where it ends: with a 16-byte header, a 40-byte node takes 56 bytes, rounded to 64, and only a
// block ending at the arena's next free byte is taken back.
void PSParseNode::DestroyInArena(PSParseNode* in_node, size_t in_size, PSParseNodeArena& io_arena)
{
    char* block = reinterpret_cast<char*>(in_node) - NODE_HEADER_SIZE;
    TALVO_ASSERT(NODE_MEMORY_ARENA == *reinterpret_cast<size_t*>(block));
    in_node->~PSParseNode();
    io_arena.GiveBack(block, in_size + NODE_HEADER_SIZE);
}

void PSParseNode::AddChild(PSParseNode*)
{
    SE_THROW_INVALID_OPR("AddChild");
}

void PSParseNode::AddChildren(PSParseNode*)
{
    SE_THROW_INVALID_OPR("AddChildren");
}

// Zero rather than a throw, so that tree walks can loop over any node's children without asking
// its kind first; GetChild is then not reached on a leaf.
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

// Hides the null state of m_string from callers. The reference may be to the node's own string, so
// it must not be used after the node is deleted.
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
            // Under a root whose two children share one leaf, the second insert of the leaf fails,
            // so the list ends with four nodes and not five.
            if (seen.insert(child).second)
            {
                pending.push_back(child);
            }
        }
    }
    // Nothing is deleted until the list is complete, so an allocation failure while collecting
    // leaves the tree whole.
    for (PSParseNode* node : all)
    {
        delete node;
    }
}
}
}
