#pragma once
// A hash join input as a data source: each move copies the input's current row into a one-row
// cache block, long values into the long-data cache, with room for the row's hash after them.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHDataSourceBase.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
    class HHRelationalDataSource : public HHDataSourceBase
    {
    public:
        /// The input and the cache are borrowed; a stored long-data column needs a cache
        /// (assertion).
        HHRelationalDataSource(ETRelationalExpr& in_input, JoinLongDataCache* in_cache,
                               const std::vector<talvo_int16>& in_dataNeeded, talvo_uint16 in_numNeededCols,
                               const Support::SharedPtr<PartitionFile>& in_file);

        /// Over the same input, sharing the cache block and the partition file.
        HHRelationalDataSource(const HHRelationalDataSource& in_other);

        ~HHRelationalDataSource() override;

        /// Row 0 of the cache block.
        const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_columnNum) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_input.GetColumn(in_column); }

        /// Overwrites the hash stored in row 0.
        void UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length) override;


        using HHDataSourceBase::UpdateInfoColumn;

        /// The input's live row.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return m_input.RetrieveData(in_column, io_request);
        }

        talvo_uint16 GetColumnCount() override { return m_input.GetColumnCount(); }

        DSI::IColumns* GetColumns() override { return m_input.GetColumns(); }

        bool GetRowCount(talvo_uint64& out_rowCount) override { return m_input.GetRowCount(out_rowCount); }

        bool IsOffsetSupported() override { return m_input.IsOffsetSupported(); }

        bool MarkCell(talvo_uint16 in_column) override { return m_input.MarkCell(in_column); }

        void Reset() override { m_input.Reset(); }

        /// The join opens and closes the input itself.
        void Open(const Context&) override { m_isOpen = true; }

        void Close() override { m_isOpen = false; }

        bool IsOpen() override { return m_isOpen; }

        void Destroy() override { Close(); }

        bool IsFileDataSource() const override { return false; }

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool DoMove(const ETMoveRequest& in_request) override;

        /// A single row, the input's current one.
        talvo_uint32 CurrentBlockRow() const override { return 0; }

    private:
        // The requests a long value is read from the input with.
        void MakeLongDataRequests();

        ETRelationalExpr& m_input;

        // Block column of each long-data column to the request its value is read from the
        // input with, of the column's own type, in pieces of the cache's retrieve size.
        std::map<talvo_uint16, Support::DataRequest> m_longDataRequests;
    };
}
}
