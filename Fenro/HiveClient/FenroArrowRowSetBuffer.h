#pragma once
// The row-set buffer every result uses: besides Thrift column and row sets it reads in-line
// Arrow record batches and downloaded result files (Arrow IPC streams), one sub-page per
// non-empty batch, written into the reply's TColumns so the retrievers read one shape.

#include "Fenro/HiveClient/FenroRowSetBuffer.h"

#include <exception>
#include <memory>
#include <vector>

namespace Talvo
{
namespace ArrowIpc
{
    class ArrowRecordBatch;
    class ArrowSchema;
    class ArrowStreamReader;
}

namespace Fenro
{
    class FenroArrowRowSetBuffer : public FenroRowSetBuffer
    {
    public:
        FenroArrowRowSetBuffer(Support::ILogger& in_logger, const FenroSettings& in_settings);

        ~FenroArrowRowSetBuffer() override;

        bool CanReadArrowBatches() const override { return true; }

        /// Builds m_arrowSchema from the column descriptions once per buffer.
        void InitializeArrowSchema();

        bool MoveToNextNonEmptySubPageInternal();

        bool MoveToNextNonEmptySubPageArrowBasedSet();

        bool MoveToNextNonEmptySubPageUrlBasedSet();

        /// The schema the server's in-line batches are read against: one nullable field per
        /// column description, typed by its TTypeId.
        static std::shared_ptr<const ArrowIpc::ArrowSchema> GetArrowSchema(
            const std::vector<hs2::TColumnDesc>* in_columnDescs);

        /// Writes one batch into the row set's columns (values, then nulls). Each array's type must
        /// be the one its column's TTypeId reads as.
        static void WriteRowSetFromRecordBatch(hs2::TRowSet& io_rowSet,
                                               const std::vector<hs2::TColumnDesc>* in_columnDescs,
                                               const ArrowIpc::ArrowRecordBatch& in_batch);

        /// Decodes every in-line batch of a row set into its columns; they end up holding the last.
        static void ConvertArrowBatchToColumnarDataInRowSet(hs2::TRowSet& io_rowSet,
                                                            const std::vector<hs2::TColumnDesc>* in_columnDescs,
                                                            bool in_lz4Compressed, Support::ILogger& in_logger);

        std::shared_ptr<ArrowIpc::ArrowRecordBatch> m_currentRecordBatch;
        // Reads m_resultFileData in place: the batches point into it.
        std::unique_ptr<ArrowIpc::ArrowStreamReader> m_resultFileReader;
        hs2::TSparkArrowBatch* m_currentArrowBatch;
        std::shared_ptr<const ArrowIpc::ArrowSchema> m_arrowSchema;
        talvo_uint64 m_resultFileRowsRead;
        bool m_isSubPageIterationStarted;
        /// LZ4-compressed in-line batches are decompressed in place by the filler, on the
        /// prefetch thread, while together they stay within MaxBytesPerFetchRequest: every
        /// batch before this index holds its decompressed bytes, the later ones are
        /// decompressed as the reader reaches them.
        size_t m_decompressedBatchEnd;
        /// The failure of the filler's decompression of batch m_decompressedBatchEnd, raised
        /// when that batch is read, as its decompression there would have raised it.
        std::exception_ptr m_decompressionError;
        /// The bytes of every batch before this index were freed once the reader passed them.
        size_t m_releasedBatchEnd;
        /// In-line batches read by the filler ahead of the reader, by batch index; a batch
        /// without an entry is read when the reader reaches it.
        std::vector<std::shared_ptr<ArrowIpc::ArrowRecordBatch>> m_batchesReadAhead;

    protected:
        bool HandleMoveToNextNonEmptySubPage() override;

        void HandleNewRowSetFetched() override;

        void HandleResultFileReleased() override;

    private:
        bool IsArrowBasedSet() const;

        // Decompresses the in-line batches in place, in order, until one fails or the next would
        // pass the bound.
        void DecompressBatches();

        // Reads the in-line batches that need no decompression by the reader, in order, until one
        // fails or MAX_BATCHES_READ_AHEAD are read.
        void ReadBatchesAhead();

        // Frees the bytes of the batches before in_index and what points into them.
        void ReleaseBatchesBefore(size_t in_index);

        // A record batch read takes about as many bytes as its message's metadata: a reply of
        // many small batches keeps no second copy of them all.
        static constexpr size_t MAX_BATCHES_READ_AHEAD = 256;

        // MaxBytesPerFetchRequest: the most decompressed bytes one reply holds at a time.
        size_t GetMaxDecompressedBytes() const;
    };
}
}
