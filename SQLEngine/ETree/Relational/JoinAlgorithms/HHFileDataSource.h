#pragma once
// One partition of the hash join's partition file as a data source: written block by block while
// the partition is built, then read a block at a time through a cache block.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHDataSourceBase.h"

namespace Talvo
{
namespace SQLEngine
{
    class HHFileDataSource : public HHDataSourceBase
    {
    public:
        /// Described as in_prototype is, over its partition file; it starts in writing mode.
        HHFileDataSource(IHHDataSource* in_prototype, talvo_uint64 in_partition);

        /// The same partition and position, sharing the cache block and the partition file.
        HHFileDataSource(const HHFileDataSource& in_other);

        ~HHFileDataSource() override;

        /// Only while writing.
        void WriteBlock(MemBlock& in_block) override;

        bool LoadBlock(MemBlock& io_block) override;

        /// The current row's stored cell; without a cache block, SEInvalidOperationException.
        const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_columnNum) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// Overwrites the current row's stored hash.
        void UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length) override;


        using HHDataSourceBase::UpdateInfoColumn;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        talvo_uint16 GetColumnCount() override;

        DSI::IColumns* GetColumns() override { return m_columns; }

        /// The rows written, once writing is over.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

        bool MarkCell(talvo_uint16) override { return false; }

        /// Back to the partition's first block; writing is over.
        void Reset() override;

        void Open(const Context&) override;

        void Close() override {}

        bool IsOpen() override { return m_isOpen; }

        void Destroy() override {}

        bool IsFileDataSource() const override { return true; }

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool DoMove(const ETMoveRequest& in_request) override;

        talvo_uint32 CurrentBlockRow() const override;

    private:
        talvo_uint64 m_partition;

        DSI::IColumns* m_columns;

        talvo_int32 m_currentRow;

        bool m_hasMoreBlocks;

        talvo_uint64 m_rowCount;

        bool m_isWriting;
    };
}
}
