#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

#include <cstdint>

namespace Talvo
{
namespace SQLEngine
{
    /// A construct of the grammar: its type and its children in source order (not owned).
    class PSNonTerminalParseNode : public PSParseNode
    {
    public:
        explicit PSNonTerminalParseNode(PSNonTerminalType in_type);

        /// Copies the type and the child pointers (not the children).
        PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other);

        PSDataType GetDataType() const override { return PS_DT_PARENT; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        void AddChild(PSParseNode* in_child) override;
        void AddChildren(PSParseNode* in_node) override;
        size_t GetChildCount() const override { return m_children.Size(); }
        PSParseNode* GetChild(size_t in_index) override;
        void SetChild(size_t in_index, PSParseNode* in_child) override;
        /// An index out of range throws std::out_of_range.
        PSParseNode* TakeChild(size_t in_index) override;
        Support::talvo_wstring GetLogString() const override;
        PSNonTerminalType GetNonTerminalType() const override { return m_type; }
        const Support::talvo_wstring& ToString() const override;
        PSNonTerminalParseNode* GetAsNonTerminalParseNode() override { return this; }
        /// Copies the whole subtree without recursion, so any depth the parser accepts clones
        /// on a small stack.
        PSParseNode* Clone() const override;

    private:
        /// Child pointers, the first few inside the node: most non-terminals have at most four
        /// children, and a long statement makes tens of thousands of them.
        class ChildList
        {
        public:
            ChildList() : m_data(m_inline), m_size(0), m_capacity(INLINE_CAPACITY) {}
            ChildList(const ChildList& in_other);
            ChildList& operator=(const ChildList&) = delete;
            ~ChildList();

            size_t Size() const { return m_size; }
            PSParseNode*& operator[](size_t in_index) { return m_data[in_index]; }
            PSParseNode* operator[](size_t in_index) const { return m_data[in_index]; }

            /// Throws std::bad_alloc when growing fails; the list is then unchanged.
            void PushBack(PSParseNode* in_child);
            void Reserve(size_t in_capacity);
            void Erase(size_t in_index);

        private:
            static constexpr uint32_t INLINE_CAPACITY = 4;

            PSParseNode** m_data;
            uint32_t m_size;
            uint32_t m_capacity;
            PSParseNode* m_inline[INLINE_CAPACITY];
        };

        PSNonTerminalType m_type;
        ChildList m_children;
        // From the fixed name tables, which outlive every node.
        const Support::talvo_wstring* m_name;
        const Support::talvo_wstring* m_sqlString;
    };
}
}
