#pragma once
// Every row of the left operand, then every row of the right one, duplicates kept. A chain of
// unions down the left operands is driven from its outermost node without recursion, so a
// statement of many UNION ALLs moves, opens and closes on a small stack.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETUnionAll : public ETBinaryRelationalExpr
    {
    public:
        /// Missing result columns, or a column count that differs from an operand's, raise
        /// SEInvalidArgumentException, as a null operand does.
        ETUnionAll(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                   Support::AutoPtr<DSI::IColumns> in_columns);

        ~ETUnionAll() override;

        /// One byte past the larger operand's size tags the operand; 0 when either operand has
        /// no bookmarks or the union's would not fit in 16 bits. 0xFFFF raises
        /// SEInvalidArgumentException.
        static talvo_uint16 ComputeBookmarkSize(talvo_uint16 in_left, talvo_uint16 in_right);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_UNION_ALL; }

        Support::talvo_wstring GetLogString() const override;

        void Close() override;

        bool IsOpen() override;

        void Reset() override;

        void DisableCacheSelectivelyInSubtree() override;

        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_columns.Get(); }

        talvo_uint16 GetColumnCount() override { return m_columns->GetColumnCount(); }

        bool GetDataNeeded(talvo_uint16 in_column) override { return Current()->GetDataNeeded(in_column); }

        /// The sum of the operands' counts, while both know theirs and it fits in 64 bits.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return Current()->RetrieveData(in_column, io_request);
        }

        bool MarkCell(talvo_uint16 in_column) override { return Current()->MarkCell(in_column); }

        talvo_uint16 GetBookmarkSize() override { return m_bookmarkSize; }

        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        /// The request goes to the current operand unchanged; past the end of the left operand
        /// the right one takes it.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        // This node and the unions down its left operands, outermost first; built when first
        // needed, so the inner nodes of a chain, driven from here, never build theirs.
        const std::vector<ETUnionAll*>& Chain();

        // The chain's first operand: the left operand of its innermost union.
        ETRelationalExpr* First();

        ETRelationalExpr* Current();

        // Calls in_call on each operand of the chain in reading order while it returns true;
        // whether every call did.
        template <typename CallT>
        bool EachOperand(CallT in_call);

        Support::AutoPtr<DSI::IColumns> m_columns;

        talvo_uint16 m_bookmarkSize;

        std::vector<ETUnionAll*> m_chain;

        // The chain level whose right operand is current; the chain's length while its first
        // operand is. Levels at or past it are on their right operands, those before it on
        // their left ones.
        size_t m_level;
    };
}
}
