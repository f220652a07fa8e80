#pragma once
// The one-row relation of no columns that a query without FROM reads.

#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDummyTable : public ETRelationalExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_DUMMY_TABLE; }

        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        /// Already open fails an assertion.
        void Open(const Context& in_context) override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// The row comes again; closed fails an assertion.
        void Reset() override;

        /// No columns: SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override { return nullptr; }

        talvo_uint16 GetColumnCount() override { return 0; }

        bool GetDataNeeded(talvo_uint16) override { return false; }

        /// One row.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

        /// No columns: SEInvalidOperationException (closed fails an assertion).
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

        talvo_uint16 GetBookmarkSize() override { return 0; }

        /// No bookmarks: SEInvalidOperationException.
        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        /// Next-row moves only (others raise SEInvalidArgumentException): the first finds the row.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        bool m_isRowReturned = false;
        bool m_isOpen = false;
    };
}
}
