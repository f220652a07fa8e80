#pragma once
// A swap-backed temporary table that copies the rows of a relational operand block by block, and
// fetches a long value back from the operand by bookmark when it kept only its prefix.

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETRelationalExpr;

    /// Its owner maps each stored column to an operand column, then calls CacheBlock whenever
    /// it needs rows beyond those copied; the table's own position is kept across a fill.
    class ETTemporaryTable : public DSI::TemporaryTable
    {
    public:
        /// in_source (not owned, may be null) must outlive the table; the swap manager takes
        /// in_swapAssistant over.
        ETTemporaryTable(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<DSI::TemporaryTableInfo> in_info,
                         ETRelationalExpr* in_source, talvo_uint64 in_blockSize, talvo_uint64 in_minBlockCount,
                         DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression,
                         DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ~ETTemporaryTable() override;

        /// Stored column in_cacheColumn is filled from operand column in_sourceColumn; each stored
        /// column is mapped once (assertion).
        void SetMappedIndex(talvo_uint16 in_cacheColumn, talvo_uint16 in_sourceColumn);

        /// Copies operand rows until one fills the current block or the operand ends; true when
        /// a row was appended. Every stored column must be mapped.
        bool CacheBlock();

        /// Repositions the operand on the row's bookmark and reads the cell there.
        bool RetrieveDataFromSource(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                    talvo_int64 in_maxSize) override;

        /// Writes the current row's bookmark once, and at offset 0 the whole value into the
        /// long-data cache table when there is one.
        void WriteDataToCacheFromSource(talvo_uint16 in_cacheColumn, talvo_uint16 in_sourceColumn, Support::SqlData* in_data,
                                        talvo_uint64 in_offset) override;

    private:
        /// The operand column behind a stored column: the mapped one, else the same number.
        talvo_uint16 SourceColumnOf(talvo_uint16 in_cacheColumn) const;

        ETRelationalExpr* m_srcRelExpr;
        std::map<talvo_uint16, talvo_uint16> m_columnIndexMap;
        /// One per stored column, made by the first fill.
        std::vector<Support::DataRequest> m_dataRequests;
    };
}
}
