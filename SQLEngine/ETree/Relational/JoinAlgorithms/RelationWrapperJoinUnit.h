#pragma once
// The master unit of the nested block join: the master operand streamed once per block of slave
// rows, its rows numbered from 0 in each pass. For a full outer join it first copies the operand's
// needed columns into a temporary table, so that every pass sees the same rows in the same order,
// and records in a row tracker which rows matched in any pass.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>
#include <map>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
    class IMemoryContext;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETRelationalExpr;
    class ETTemporaryTable;
    class FileRowTracker;

    class RelationWrapperJoinUnit : public IMasterJoinUnit
    {
    public:
        /// The contexts and the operand are borrowed; in_trackUnmatched for a full outer join.
        RelationWrapperJoinUnit(const DSI::IMemoryContext& in_memoryContext, DSIExtDataEngineContext& in_context,
                                ETRelationalExpr& in_relation, bool in_trackUnmatched,
                                const std::atomic<bool>& in_isCanceled);

        ~RelationWrapperJoinUnit() override;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        void Close() override {}

        bool MoveToNextRow() override;

        void Match() override;

        IRowView* GetRow() override { return nullptr; }

        /// Opens the operand; when tracking, a new tracker and, with needed columns, the table
        /// filled from the operand.
        void OpenRelation();

        void CloseRelation();

        /// Another pass over the same rows; the flags stay.
        void ResetRelation();

        /// The join starts again: another pass, every flag cleared.
        void Reset();

        /// Whether the current row matched in no pass; a unit that does not track raises
        /// SEInvalidArgumentException.
        bool IsCurRowUnmatched() const;

        talvo_uint64 GetRequiredMemory() const { return m_requiredMemory; }

        /// Takes what it still lacks, at most in_offered; returns the bytes taken.
        talvo_uint64 AssignMemory(talvo_uint64 in_offered);

    private:
        void WriteDataToTempTable();

        const DSI::IMemoryContext& m_memoryContext;

        DSIExtDataEngineContext& m_context;

        ETRelationalExpr& m_relation;

        // All ones before the first row of a pass.
        talvo_uint64 m_currentRow;

        Support::AutoPtr<FileRowTracker> m_tracker;

        bool m_trackUnmatched;

        bool m_isAtStart;

        talvo_uint64 m_assignedMemory;

        talvo_uint64 m_requiredMemory;

        Support::AutoPtr<ETTemporaryTable> m_tempTable;

        Support::AutoPtr<DSI::DSIResultSetColumns> m_neededColumns;

        const std::atomic<bool>& m_isCanceled;

        // Operand column to table column.
        std::map<talvo_uint16, talvo_uint16> m_columnIndexMap;
    };
}
}
