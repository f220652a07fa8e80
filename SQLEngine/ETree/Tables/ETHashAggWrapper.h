#pragma once
// GROUP BY by hashing: every row of the operand is folded into its group's entry of the
// hash-aggregation store, keyed by the sort keys of the group-by columns; then one row per
// group is read, the key columns decoded from the group key and the aggregates read from their
// states. The store spills sorted runs when memory runs short and merges them when read.

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Tables/ETAggStateAllocator.h"
#include "SQLEngine/ETree/Tables/ETHashMap.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Tools/TalvoVal.h"

#include <memory>
#include <vector>

namespace Talvo
{
class RowForm;

namespace DSI
{
    class IColumns;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETHashAggrFnWrapper;
    class ETRelationalExpr;

    class ETHashAggWrapper
    {
    public:
        virtual ~ETHashAggWrapper();

        ETHashAggWrapper(const ETHashAggWrapper&) = delete;
        ETHashAggWrapper& operator=(const ETHashAggWrapper&) = delete;

        /// The first move after construction or Reset reads the whole operand, which must be open
        /// and before its first row; true while a group is current.
        bool MoveToNextRow();

        /// Column in_column of the current group: the key columns first, then the aggregates;
        /// true while more of the value remains.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request);

        /// Forgets the groups; the next move reads the operand again.
        void Reset();

    protected:
        /// in_columns: the key columns, then one per aggregate; in_aggregateFunctions one wrapper
        /// per aggregate column (not owned). A key type without a sort key fails an assertion.
        ETHashAggWrapper(talvo_uint16 in_keyColumnCnt, talvo_uint16 in_aggregateColumnCnt, DSI::IColumns& in_columns,
                         DSIExtDataEngineContext& in_context, ETRelationalExpr& in_operand,
                         const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions, DSI::MemoryManager& in_memoryManager);

        /// Builds the group key of the operand's current row, finds or adds its entry and folds
        /// the row into the entry's states.
        virtual void FillEntryValsForCurrRow(std::vector<Support::DataRequest>& io_requests);

        /// The allocator that holds the current group's variable-length data.
        virtual ETAllocator& GetGroupAllocator() = 0;

        /// The row-form columns of the states and key-piece lengths with their alignments.
        std::vector<talvo_uint32> RowAlignments() const;

        DSI::IColumns& m_columns;
        talvo_uint16 m_aggregateColumnCnt;
        talvo_uint16 m_keyColumnCnt;
        std::unique_ptr<RowForm> m_rowForm;
        Support::AutoPtr<ETHashMap> m_store;
        const std::vector<ETHashAggrFnWrapper*>& m_aggregateFunctions;
        talvo_uint32 m_rowAlignment;
        ETAggStateAllocator m_allocator;
        ETAllocator* m_currAllocator;
        std::vector<val_s> m_currVals;
        DSIExtDataEngineContext& m_context;
        DSI::MemoryManager& m_memoryManager;

    private:
        void FetchAndFillHashTable();

        // A text key value rebuilt from its key, with the tail the key left out and, for CHAR and
        // WCHAR, blank-padded to its column's length; from the request's offset on.
        bool RetrieveWhole(talvo_uint16 in_column, const unsigned char* in_key, talvo_uint32 in_keyLength,
                           Support::DataRequest& io_request);

        // For a new group: each key column's piece length, and for text the bytes of the row's
        // value that its key leaves out (the trailing blanks the collation ignores), so that the
        // group's key reads back as the first value seen.
        void KeepKeyTails(std::vector<Support::DataRequest>& io_requests);

        ETRelationalExpr& m_operand;
        bool m_isFilled;
        std::vector<val_s> m_entryVals;
        std::vector<Support::AutoPtr<Support::ISortKeyGetter>> m_sortKeyGetters;
        // Per key column, the empty value's key; empty for a column of neither text nor bytes.
        std::vector<std::vector<unsigned char>> m_emptyKeys;
        // Per key column, the characters a CHAR or WCHAR value is padded to when read; else 0.
        std::vector<talvo_uint64> m_padLengths;
        std::vector<unsigned char> m_padded;
        // Per text key column, the value rebuilt from a new group's key; empty for other columns.
        std::vector<std::unique_ptr<Support::DataRequest>> m_rebuilt;
        // Per key column, a new group's piece length followed by its text tail.
        std::vector<std::vector<unsigned char>> m_keyTails;
        // The tail of each key column of the current group.
        std::vector<val_s> m_currTails;
        std::vector<talvo_uint32> m_keyOffsets;
        std::vector<unsigned char> m_keyBuffer;
        std::vector<val_s> m_foundVals;
    };

    /// For aggregates whose states live entirely in the rows.
    class ETHashAggWrapperFixedLengthState : public ETHashAggWrapper
    {
    public:
        ETHashAggWrapperFixedLengthState(
            talvo_uint16 in_keyColumnCnt, talvo_uint16 in_aggregateColumnCnt,
            DSI::IColumns& in_columns, DSIExtDataEngineContext& in_context,
            ETRelationalExpr& in_operand,
            const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions,
            DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

    protected:
        ETAllocator& GetGroupAllocator() override { return m_allocator; }
    };

    /// For aggregates of which one keeps a variable-length state (character MIN and MAX): the
    /// store flushes when its allocator cannot grow, and a group read back from a run has its
    /// data in that run's allocator.
    class ETHashAggWrapperVarLengthState : public ETHashAggWrapper
    {
    public:
        /// Too little memory for the allocator raises "HashAggInsufficientMemory".
        ETHashAggWrapperVarLengthState(
            talvo_uint16 in_keyColumnCnt, talvo_uint16 in_aggregateColumnCnt,
            DSI::IColumns& in_columns, DSIExtDataEngineContext& in_context,
            ETRelationalExpr& in_operand,
            const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions,
            DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

    protected:
        void FillEntryValsForCurrRow(std::vector<Support::DataRequest>& io_requests) override;

        ETAllocator& GetGroupAllocator() override { return *m_currAllocator; }
    };
}
}
