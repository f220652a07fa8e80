#pragma once
// ORDER BY and every sort the materializer inserts: on Open the operand's rows go into the
// sorted table, the in-memory heap table when a row limit fits it, and moves, reads and
// bookmarks are then served from there.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"
#include "SQLEngine/ETree/Tables/SortedTemporaryTableWrapper.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
}
namespace SQLEngine
{
    class DSIExtDataEngineContext;

    class ETSort : public ETUnaryRelationalExpr, public ETCacheInvalidationListener
    {
    public:
        /// Missing result columns raise SEInvalidArgumentException; a null context, a restricted
        /// column count above the operand's or a column sorted twice fail assertions.
        /// in_restrictedColCount, when not 0, is the number of leading columns presented.
        ETSort(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<ETRelationalExpr> in_operand,
               Support::AutoPtr<DSI::IColumns> in_columns, const std::vector<SESortSpec>& in_sortSpecs,
               talvo_uint16 in_restrictedColCount, const std::atomic<bool>& in_isCanceled,
               DSIExtDataEngineContext* in_context);

        ~ETSort() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SORT; }

        Support::talvo_wstring GetLogString() const override;

        /// Closes the operand and releases the sorted rows.
        void Close() override;

        bool IsOpen() override { return m_operand->IsOpen(); }

        /// After a change of what the rows depend on, reads and sorts them anew in the last
        /// Open's context; either way the next NEXT yields the first row.
        void Reset() override;

        /// Reads the whole operand, opened forward-only without a limit, into a table chosen by
        /// in_context's row limit, and sorts it. A failure closes the operand again.
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_columns.Get(); }

        talvo_uint16 GetColumnCount() override
        {
            return (0 != m_restrictedColCount) ? m_restrictedColCount : m_operand->GetColumnCount();
        }

        /// The sorted rows held; 0 before Open.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return true; }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        /// The table's row number.
        talvo_uint16 GetBookmarkSize() override { return 8; }

        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        /// True when two specifications name one column.
        static bool hasDuplicateSortKeys(const std::vector<SESortSpec>& in_sortSpecs);

    protected:
        /// "OperationCanceled" once the statement is cancelled.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        Support::AutoPtr<DSI::IColumns> m_columns;
        Support::AutoPtr<SortedTemporaryTableWrapper> m_tempTable;
        const talvo_uint16 m_restrictedColCount;
        const std::atomic<bool>& m_isCanceled;
        // Cursor type and row limit of the last Open, for a sort again on Reset.
        Context m_openContext;
        // A Reset kept the sorted rows: the next move starts again before the first one.
        bool m_isRewound;
    };
}
}
