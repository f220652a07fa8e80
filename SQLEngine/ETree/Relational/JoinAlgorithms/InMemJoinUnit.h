#pragma once
// The slave unit of the nested block join: as many rows of the slave relation as its budget
// allows, copied into one memory block and offered for every master row; it remembers which
// matched, so that the unmatched ones can be output for outer joins.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}

namespace Support
{
    class SqlData;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETRelationalExpr;
    class JoinLongDataCache;
    class MemBlock;

    class InMemJoinUnit : public ISlaveJoinUnit
    {
    public:
        /// Stores the columns of in_relation whose data is needed; long values go to a long-data
        /// cache over in_connection (borrowed), which the unit's first memory pays for.
        InMemJoinUnit(ETRelationalExpr& in_relation, DSI::IConnection& in_connection);

        ~InMemJoinUnit() override;

        /// A stored column of the current row.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        /// Empties the block.
        void Close() override;

        bool MoveToNextRow() override;

        void Match() override;

        /// Every row is a candidate for every master row.
        void Seek(IRowView*) override { m_currentRow = -1; }

        bool MoveOuter() override;

        void SetOutputOuter() override { m_currentRow = -1; }

        bool HasOuterRows() const override;

        /// Whether the budget takes one more row.
        bool CanAppendRow() const;

        /// Copies the relation's current row; past the budget, SEInvalidOperationException.
        void AppendRow(ETRelationalExpr& in_relation);

        /// Empty for the next rows of the relation, with a new long-data cache.
        void Reset();

        /// The block's least, and the long-data cache's chunk when there is one.
        talvo_uint64 GetRequiredMemory() const;

        /// Pays what the long-data cache is owed, then raises the block's budget.
        void AssignMemory(talvo_uint64 in_bytes);

        /// The first row from in_from on that never matched; the flag count when all did.
        talvo_uint32 NextUnmatchedRow(talvo_uint32 in_from) const;

    private:
        void CreateLongDataCache();

        DSI::IConnection& m_connection;

        talvo_int32 m_currentRow;

        talvo_uint64 m_numOfRows;

        // One bit per row, 64 to a word; rows past the last bit never matched.
        std::vector<talvo_uint64> m_matchedWords;

        talvo_uint64 m_matchedCount;

        // Negative while the long-data cache's memory is not yet assigned.
        talvo_int64 m_memoryBalance;

        Support::AutoPtr<MemBlock> m_memBlock;

        // Relation column to block column, for each stored column.
        std::map<talvo_uint16, talvo_uint16> m_columnIndexMap;

        // One per stored column, in block-column order.
        std::vector<Support::DataRequest> m_dataRequests;

        std::vector<bool> m_isLongData;

        // Character and binary columns, read in pieces.
        std::vector<bool> m_isVariable;

        Support::AutoPtr<JoinLongDataCache> m_longDataCache;

        Support::AutoPtr<Support::SqlTypeMetadata> m_fileMarkerType;

        Support::AutoPtr<Support::SqlData> m_fileMarkerData;
    };
}
}
