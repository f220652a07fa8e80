#pragma once
// The base of every parse node. Nodes never own their children: the parse's pool (or, for a
// clone, its caller) decides when they go.

#include "SQLEngine/Parser/PSTypes.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class IParseTreeVisitor;
    class PSNodeIterator;
    class PSParseNodeArena;
    class PSNonTerminalParseNode;

    /// A node of the parse tree: a kind, a wide string, and for non-terminals ordered children.
    /// Asking a node for something its kind does not hold throws SEInvalidOperationException.
    class PSParseNode
    {
    public:
        virtual ~PSParseNode() = default;

        /// A node comes from the heap, or from a parse's arena (new (arena) Node(...)); delete
        /// destroys either, and an arena node's memory goes with its arena.
        static void* operator new(size_t in_size);
        static void* operator new(size_t in_size, PSParseNodeArena& io_arena);
        static void operator delete(void* in_memory, size_t in_size);
        /// A constructor that threw: the arena keeps the memory.
        static void operator delete(void* in_memory, PSParseNodeArena& io_arena);

        /// Destroys a node of in_size bytes made in io_arena; when it was the arena's last, the
        /// arena takes its memory back.
        static void DestroyInArena(PSParseNode* in_node, size_t in_size, PSParseNodeArena& io_arena);

        /// The node's kind.
        virtual PSDataType GetDataType() const = 0;

        /// Calls the visitor's operation for this node's kind.
        virtual void AcceptVisitor(IParseTreeVisitor& in_visitor) = 0;

        /// Appends a child (non-terminals only).
        virtual void AddChild(PSParseNode* in_child);

        /// Appends the children of in_node that are not null nodes (non-terminals only).
        virtual void AddChildren(PSParseNode* in_node);

        /// The number of children; 0 for a leaf.
        virtual size_t GetChildCount() const;

        virtual PSParseNode* GetChild(size_t in_index);

        /// Replaces the child pointer at in_index.
        virtual void SetChild(size_t in_index, PSParseNode* in_child);

        /// Removes the child at in_index and returns it.
        virtual PSParseNode* TakeChild(size_t in_index);

        virtual PSFlagValue GetFlagValue() const;
        virtual PSIntervalDataType GetIntervalDataType() const;
        virtual PSLiteralType GetLiteralType() const;

        /// The node's line in the parse-tree log; empty in the base.
        virtual Support::talvo_wstring GetLogString() const;

        virtual PSNonTerminalType GetNonTerminalType() const;

        /// The node's text: identifier, literal, SQL text of a non-terminal, flag text.
        virtual const Support::talvo_wstring& ToString() const;

        virtual void SetString(const Support::talvo_wstring& in_string);

        virtual PSNonTerminalParseNode* GetAsNonTerminalParseNode();

        /// A deep copy owned by the caller (free it with PSDeleteTree). A node reached through
        /// two parents is copied once, so the copy has the original's shape.
        virtual PSParseNode* Clone() const = 0;

        /// True for an identifier written in quotes.
        virtual bool IsQuoted() const;

        /// An iterator over this node's children.
        PSNodeIterator GetChildren();

    protected:
        PSParseNode() = default;
        PSParseNode(const PSParseNode&) = default;
        PSParseNode& operator=(const PSParseNode&) = delete;

        // Null until a node sets it: most nodes never do, and an empty copy costs an allocation.
        Support::talvo_wstring m_string;
    };

    /// Deletes a tree that no pool owns (a clone): every node reachable from in_root, each once,
    /// without recursion. A null root does nothing.
    void PSDeleteTree(PSParseNode* in_root);
}
}
