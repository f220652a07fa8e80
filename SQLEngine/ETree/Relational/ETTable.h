#pragma once
// A scan of a data-engine table, and the relation DML statements write through. As the
// NULL-supplying operand of an outer join it answers NULL while no row is current.

#include "SQLEngine/ETree/Relational/ETUpdatableRelationalExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtResultSet;

    class ETTable : public ETUpdatableRelationalExpr
    {
    public:
        /// A null result set, or one without select columns, raises SEInvalidArgumentException.
        ETTable(Support::SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinOperand);

        ~ETTable() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }

        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        /// "ETTable: " and the catalog, schema and table names joined with dots, empty ones left
        /// out.
        Support::talvo_wstring GetLogString() const override;

        /// Already open: SEInvalidOperationException.
        void Open(const Context& in_context) override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        void Reset() override;

        ETTable* GetAsTable() override { return this; }

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override;

        talvo_uint16 GetColumnCount() override { return m_columnCount; }

        bool GetDataNeeded(talvo_uint16 in_column) override;

        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

        talvo_uint16 GetBookmarkSize() override;

        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        void AppendRow() override;

        void DeleteRow() override;

        Support::AutoPtr<DSI::IResult> OnFinishDMLBatch() override;

        void OnFinishRowUpdate() override;

        void OnStartDMLBatch(DMLType in_type, size_t in_rowCount, const std::vector<talvo_uint16>& in_columns) override;

        void OnStartRowUpdate() override;

        /// The data is null exactly for a default (assertion).
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                       bool in_isDefault) override;

    protected:
        bool DoMove(const ETMoveRequest& in_request) override;

        // The NULL-supplying side of an outer join without a current row.
        bool IsOuterJoinNullRow() const { return m_isOuterJoinOperand && !m_hasCurrentRow; }

        /// NULL for a column of the table, SEInvalidArgumentException beyond them.
        bool RetrieveOuterJoinNull(talvo_uint16 in_column, Support::DataRequest& io_request);

        Support::SharedPtr<DSIExtResultSet> m_table;
        bool m_isOuterJoinOperand;
        bool m_hasCurrentRow;

    private:
        bool m_isOpen;
        talvo_uint16 m_columnCount;
    };
}
}
