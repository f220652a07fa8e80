#pragma once
// Reads a table through one of its indexes: on its first row it seeks the index with the
// generator's condition (or takes every entry without one), then moves over the entries. Values
// come from the index, which must hold every column the query reads.

#include "SQLEngine/ETree/Relational/ETUpdatableRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtIndex;
    class DSIExtResultSet;
    class ETSeekConditionGenerator;

    class ETIndex : public ETUpdatableRelationalExpr
    {
    public:
        /// in_generator may be null: a scan of the whole index.
        ETIndex(Support::SharedPtr<DSIExtResultSet> in_table, Support::AutoPtr<DSIExtIndex> in_index,
                Support::AutoPtr<ETSeekConditionGenerator> in_generator, bool in_isOuterJoinOperand);

        ~ETIndex() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INDEX; }

        /// The generator, when there is one.
        size_t GetChildCount() const override;

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// Seeks again (or rewinds the index without a generator).
        void Reset() override;

        /// Forward-only only (SEInvalidArgumentException).
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override;

        talvo_uint16 GetColumnCount() override;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

        /// A column the index does not hold fails an assertion.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        void AppendRow() override;

        void DeleteRow() override;

        Support::AutoPtr<DSI::IResult> OnFinishDMLBatch() override;

        void OnFinishRowUpdate() override;

        void OnStartDMLBatch(DMLType in_type, size_t in_rowCount,
                             const std::vector<talvo_uint16>& in_columns) override;

        void OnStartRowUpdate() override;

        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                       bool in_isDefault) override;

        talvo_uint16 GetBookmarkSize() override { return 0; }

        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        DSIExtIndex& GetIndex();

        /// Seeks on the first call; false when no entry is left or the condition matches nothing.
        bool MoveToNextRow();

        /// Resets the generator and seeks again; true when the rows to come may differ from the
        /// previous seek's.
        bool SeekAndReset();

    protected:
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        bool Seek();

        talvo_uint16 MapColumn(talvo_uint16 in_column) const;

        Support::SharedPtr<DSIExtResultSet> m_table;
        Support::AutoPtr<DSIExtIndex> m_index;
        Support::AutoPtr<ETSeekConditionGenerator> m_generator;
        /// Per table column, the index column holding it, or SE_INVALID_COLUMN_NUMBER.
        std::vector<talvo_uint16> m_columnMap;
        bool m_isOuterJoinOperand;
        bool m_isOpen = false;
        bool m_isSought = false;
        bool m_hasCurrentRow = false;
        bool m_isNoMatch = false;
    };
}
}
