#pragma once
// A row layout with what a row block adds: its size and how many rows it holds.

#include "DSI/TemporaryTable/RowProperties.h"

namespace Talvo
{
namespace DSI
{
    /// Shared read-only by every block of one temporary table, which it must outlive.
    class RowBlockProperties : public RowProperties
    {
    public:
        /// The memory reserved per block beyond its row data.
        static constexpr talvo_uint64 BLOCK_OVERHEAD = 176;

        /// Uncompressed, the block size becomes a whole number of rows, at least one.
        RowBlockProperties(const IColumns* in_columns, const IColumn* in_extraColumn, talvo_uint32 in_lobWidth,
                           talvo_uint64 in_blockSize, bool in_useCompression);

        RowBlockProperties(const RowBlockProperties& in_other) = default;

        virtual ~RowBlockProperties() {}

        /// Checks an uncompressed row record read back from storage: every null indicator 0 or
        /// 1, every stored length within its cell. Raises "InvalidTemporaryTableData".
        void Validate(const void* in_rowBuffer) const;

        /// Bytes of row data in one block.
        talvo_uint64 GetMaxBlockSize() const { return m_maxBlockSize; }

        /// What the swap manager reserves per block: the block size + BLOCK_OVERHEAD.
        talvo_uint64 GetBlockMemorySize() const { return m_blockMemorySize; }

        /// Rows in one uncompressed block; 0 compressed, where the block decides as it fills.
        talvo_uint32 GetRowsPerBlock() const { return m_rowsPerBlock; }

    private:
        talvo_uint64 m_maxBlockSize;
        talvo_uint64 m_blockMemorySize;
        talvo_uint32 m_rowsPerBlock;
    };
}
}
