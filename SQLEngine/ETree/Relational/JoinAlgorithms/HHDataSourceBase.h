#pragma once
// What the relational and the file data sources of the hash join share: the cache block they read
// rows into, the stored-row description and its requests, the cached hash, the partition file,
// and the refusal of the node operations no data source has.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IHHDataSource.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class HHDataSourceBase : public IHHDataSource
    {
    public:
        ~HHDataSourceBase() override;

        /// The cached hash, or when stale the one stored in the current row.
        talvo_uint64 ReadInfoColumn() override;

        void AppendCurrentRow(MemBlock& io_block) override;

        void UpdateInfoColumn(talvo_uint64 in_value) override { m_infoValue = in_value; }

        void SetIsInfoStale(bool in_isStale) override { m_isInfoStale = in_isStale; }

        bool GetIsInfoStale() const override { return m_isInfoStale; }

        const std::vector<talvo_int16>& GetNeededDataMap() const override { return m_dataNeeded; }

        talvo_uint16 GetNumNeededCols() const override { return m_numNeededCols; }

        const std::vector<bool>& GetLongDataFlags() const override { return m_longDataFlags; }

        void SetCache(MemBlock* in_block) override;

        MemBlock* ReleaseCache() override;

        JoinLongDataCache* GetLongDataCache() const override { return m_longDataCache; }

        std::vector<Support::DataRequest>& GetDataRequests() override { return m_dataRequests; }

        const Support::SharedPtr<PartitionFile>& GetPartitionFile() override { return m_partitionFile; }

        /// Whether the column is stored; the info column's number is the column count.
        bool GetDataNeeded(talvo_uint16 in_column) override;

        size_t GetChildCount() const override { return 0; }

        /// Each of these is refused: SEInvalidOperationException.
        bool LoadBlock(MemBlock& io_block) override;
        void WriteBlock(MemBlock& in_block) override;
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override;
        ETNode* GetChild(size_t in_index) override;
        talvo_uint16 GetBookmarkSize() override;
        void GetBookmark(talvo_uint8* out_bookmark) override;
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        /// The requests of the stored columns are over in_columns' types, a long-data column's
        /// over its 16-byte reference, the info column's over the hash type.
        HHDataSourceBase(DSI::IColumns& in_columns, JoinLongDataCache* in_cache,
                         const std::vector<talvo_int16>& in_dataNeeded, talvo_uint16 in_numNeededCols,
                         const Support::SharedPtr<PartitionFile>& in_file, bool in_isInfoStale);

        /// The same description, cache block, hash and partition file; requests and types of
        /// its own.
        HHDataSourceBase(const HHDataSourceBase& in_other, DSI::IColumns& in_columns);

        /// The stored cell of a relation column (or the info column) in the cache block's row;
        /// null for NULL.
        const void* ReadStoredCell(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint32 in_row);

        /// The cache block's row that holds the current row.
        virtual talvo_uint32 CurrentBlockRow() const = 0;

        /// Reads a stored column of the cache block's row into the request: a long value from the
        /// long-data cache, a value of fixed size whole.
        bool RetrieveStoredData(talvo_uint16 in_column, talvo_uint32 in_row, Support::DataRequest& io_request);

        // The info column's number in the map.
        talvo_uint16 InfoColumn() const { return static_cast<talvo_uint16>(m_dataNeeded.size() - 1); }

        talvo_uint64 m_infoValue;

        bool m_isInfoStale;

        MemBlock* m_memblock;

        const std::vector<talvo_int16>& m_dataNeeded;

        talvo_uint16 m_numNeededCols;

        std::vector<bool> m_longDataFlags;

        // Character and binary block columns, read in pieces.
        std::vector<bool> m_isVariable;

        JoinLongDataCache* m_longDataCache;

        std::vector<Support::DataRequest> m_dataRequests;

        Support::AutoPtr<Support::SqlTypeMetadata> m_longDataMarkerType;

        Support::SharedPtr<PartitionFile> m_partitionFile;

        bool m_isOpen;
    };
}
}
