#pragma once
// One row per run of equal rows of an input sorted on the distinct columns: the run's last row.
// Every row of a run is reported to the row listener, which is how sort-based aggregation
// takes in a group. Only two rows of distinct-column values are held, whatever the input size.

#include "DSI/Client/IColumns.h"
#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <optional>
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
    class ETRowListener;

    class ETDistinctMove : public ETUnaryRelationalExpr
    {
    public:
        /// in_distinctColNums holds the child column of each of in_distinctCols, in order. No
        /// distinct column raises SEInvalidArgumentException; memory that cannot be had for the
        /// two cached rows raises "DSIMemAllocErr". in_guaranteedNoLOB: no distinct column is
        /// long, so the child is never moved back.
        ETDistinctMove(Support::AutoPtr<ETRelationalExpr> in_child, Support::AutoPtr<DSI::IColumns> in_distinctCols,
                       const std::vector<talvo_uint16>& in_distinctColNums, DSIExtDataEngineContext& in_context,
                       bool in_guaranteedNoLOB);

        ~ETDistinctMove() override;

        /// Not owned; null fails an assertion.
        void SetRowListener(ETRowListener* in_rowListener);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_DISTINCT_MOVE; }

        Support::talvo_wstring GetLogString() const override;

        void Close() override;

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Reset() override;

        /// The child in the same cursor type and without a row limit.
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_operand->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }

        talvo_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }

        bool GetRowCount(talvo_uint64&) override { return false; }

        bool IsOffsetSupported() override { return false; }

        /// A distinct column from the cache unless its value was cut there; any other column from
        /// the child, which stands on the run's last row.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        talvo_uint16 GetBookmarkSize() override { return 0; }

        /// SEInvalidOperationException.
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        /// NEXT, or RELATIVE by 1; any other request raises the invalid-argument error. Long
        /// values compare whole.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        struct RowCache
        {
            std::optional<talvo_uint64> m_rowNumber;
            std::vector<Support::DataRequest> m_requests;
            std::vector<bool> m_isTruncated;
            std::vector<Support::SqlData*> m_values;
        };

        void InitCache(const DSI::IMemoryContext& in_memoryContext);

        void InitRowComparator(DSIExtDataEngineContext& in_context);

        void ClearState();

        RowCache& Current() { return m_caches[m_selector ? 1 : 0]; }

        bool MoveAndFetchData();

        void FetchCurrentRowIntoCache(RowCache& io_target);

        // Moves the child back onto the returned run's last row; a child that cannot is a fault.
        void MoveChild(DSI::DSIDirection in_direction);

        bool CachesAreEqual();

        ETRowListener* m_rowListener;
        Support::AutoPtr<DSI::IColumns> m_distinctCols;
        const std::vector<talvo_uint16> m_distinctColNums;
        Support::AutoPtr<ETKeySet> m_keySet;
        ETRowComparator m_comparator;
        bool m_comparatorDataSet;
        bool m_selector;
        bool m_hasMore;
        RowCache m_caches[2];
        std::optional<talvo_uint64> m_currRow;
        std::optional<talvo_uint64> m_rowListenerCounter;
        DSI::MemoryManager::Token m_token;
        const bool m_guaranteedNoLOB;
    };
}
}
