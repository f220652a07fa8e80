#pragma once
// Reads a table's own rows in the order and selection of a bookmark source: each bookmark
// positions the table on one row.

#include "SQLEngine/ETree/Relational/ETTable.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBookmarkSource;

    class ETIndexedTable : public ETTable
    {
    public:
        /// A null source raises SEInvalidArgumentException.
        ETIndexedTable(Support::SharedPtr<DSIExtResultSet> in_table,
                       Support::AutoPtr<ETBookmarkSource> in_source, bool in_isOuterJoinOperand);

        ~ETIndexedTable() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INDEXED_TABLE; }

        size_t GetChildCount() const override { return 1; }

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        /// Detaches and closes the source, then closes the table.
        void Close() override;

        /// Forward-only only (SEInvalidArgumentException); a row limit is not passed on.
        void Open(const Context& in_context) override;

        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

    protected:
        /// Next rows only; the first move opens the source and hands it to the table.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        Support::AutoPtr<ETBookmarkSource> m_source;
        bool m_isSourceOpened = false;
    };
}
}
