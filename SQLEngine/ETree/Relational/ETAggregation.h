#pragma once
// Aggregate functions computed over the rows of a query: one row per group when it groups, one
// row in all when it does not. ETAggregation is sort-based: its child delivers one row per
// group (a DISTINCT over a sort) and reports each input row of the group to the aggregation's
// row listener. ETHashAggregation folds the child's rows into a hash store of groups on the
// first move and returns one row per group in the store's order.

#include "DSI/Client/IColumns.h"
#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETRowListener.h"
#include "SQLEngine/ETree/Value/ETValueList.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETHashAggWrapper;
    class ETHashAggrFnWrapper;

    /// The value list holds the grouping expressions first, in grouping-list order, then the
    /// aggregate functions; output column i is entry i.
    class ETAggregation : public ETBinaryLeftRelationalExpr<ETValueList>
    {
    public:
        /// in_aggregationList, the algebra list the value list was built from, describes the
        /// columns and must outlive the operator. in_grouped: the child yields one row per group.
        /// A null child raises SEInvalidArgumentException; a null value list fails an assertion.
        ETAggregation(Support::AutoPtr<ETRelationalExpr> in_child, Support::AutoPtr<ETValueList> in_aggrProjList,
                      DSI::IColumns& in_aggregationList, const std::atomic<bool>& in_isCanceled, bool in_grouped);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_AGGREGATION; }

        Support::talvo_wstring GetLogString() const override;

        /// The child, then the value list.
        void Close() override;

        bool IsOpen() override { return m_leftOperand->IsOpen(); }

        void Reset() override;

        /// Forward-only; the child is opened forward-only without a row limit, then the value
        /// list. A value list that fails to open closes the child again.
        void Open(const Context& in_context) override;

        /// Past the column count raises SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override { return &m_aggregationList; }

        talvo_uint16 GetColumnCount() override;

        bool GetDataNeeded(talvo_uint16) override { return true; }

        bool GetRowCount(talvo_uint64&) override { return false; }

        bool IsOffsetSupported() override { return m_leftOperand->IsOffsetSupported(); }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return m_rightOperand->RetrieveData(in_column, io_request);
        }

        bool MarkCell(talvo_uint16 in_column) override { return m_rightOperand->MarkCell(in_column); }

        /// The listener the DISTINCT child tells of each row of a group.
        ETRowListener* GetRowListener() { return &m_rowListener; }

    protected:
        /// NEXT only: anything else raises SEInvalidArgumentException.
        bool DoMove(const ETMoveRequest& in_request) override;

        /// The child in forward-only order without a row limit.
        void OpenChild();

        DSI::IColumns& m_aggregationList;
        const std::atomic<bool>& m_isCanceled;

    private:
        ETDuplicatedRowListener m_rowListener;
        const bool m_grouped;
        bool m_isDone;
    };

    class ETHashAggregation : public ETAggregation
    {
    public:
        /// in_inputColumns: the child's columns, the grouping expressions first.
        /// in_groupingColumnCount: the leading entries of the value list that are grouping
        /// expressions; every later entry must be a hash aggregate function wrapper. The store
        /// keeps state of variable length as soon as one function does, and takes its memory
        /// from in_memoryManager.
        ETHashAggregation(Support::AutoPtr<ETRelationalExpr> in_child, Support::AutoPtr<ETValueList> in_aggrProjList,
                          DSI::IColumns& in_aggregationList, Support::AutoPtr<DSI::IColumns> in_inputColumns,
                          const std::atomic<bool>& in_isCanceled, DSIExtDataEngineContext& in_context,
                          unsigned long in_groupingColumnCount,
                          DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ~ETHashAggregation() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_HASH_AGGREGATION; }

        Support::talvo_wstring GetLogString() const override;

        /// The value list, then the child; the groups are forgotten.
        void Close() override;

        void Reset() override;

        /// The child forward-only without a row limit, then the value list; a value list that
        /// fails to open closes the child again.
        void Open(const Context& in_context) override;

        bool IsOffsetSupported() override { return false; }

        /// The grouping keys first, then the aggregates, from the store.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        talvo_uint16 GetBookmarkSize() override { return 0; }

        /// Whether the store keeps states of variable length.
        bool HasVariableLengthState() const { return m_hasVariableLengthState; }

    protected:
        /// NEXT only (an assertion); the first move reads the whole child.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        talvo_uint64 m_groupingColumnCount;
        talvo_uint64 m_aggregateColumnCount;
        Support::AutoPtr<DSI::IColumns> m_inputColumns;
        DSIExtDataEngineContext& m_context;
        // Declared before the store, which keeps a reference to it.
        std::vector<ETHashAggrFnWrapper*> m_aggregateFunctions;
        bool m_hasVariableLengthState;
        Support::AutoPtr<ETHashAggWrapper> m_store;
    };
}
}
