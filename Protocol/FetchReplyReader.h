#pragma once
// The FetchResults reply read in one piece: the reply's bytes are pulled from the transport into
// one window in large reads and decoded from memory by a concrete protocol whose every read is
// inlined, with the same bounds as BoundedBinaryProtocol (each reply at most the largest message,
// string lengths and container counts checked against what the reply can still hold, the memory
// claimed against the same budget). With a FetchReplyStore, text and bytes columns are decoded
// into one byte buffer with offsets per column instead of one string per value, and the
// columns of the previous reply are kept for their capacity.

#include "Protocol/TCLIService_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TTransport;
}
}
}

namespace Talvo
{
namespace Protocol
{
    namespace hs2 = apache::hive::service::cli::thrift;

    /// The values of one text or bytes column of a reply: value r runs from offset r to offset
    /// r + 1 of m_bytes (m_offsets holds count + 1 offsets, the first 0).
    struct DecodedTextColumn
    {
        /// Whether the column of this index came as text or bytes in the last reply.
        bool m_isDecoded = false;
        std::vector<int32_t> m_offsets;
        std::vector<char> m_bytes;

        uint64_t GetCount() const { return m_offsets.empty() ? 0 : m_offsets.size() - 1; }
    };

    /// What a reply decoded with a store keeps outside the reply object, and the capacity kept
    /// from one reply to the next. One per row-set buffer; one thread at a time.
    class FetchReplyStore
    {
    public:
        /// Readies io_reply and the store for the next reply: io_reply is emptied as a new reply
        /// would be, its columns and Arrow batches kept aside for their capacity.
        void TakeForReuse(hs2::TFetchResultsResp& io_reply);

        /// Marks every column as not decoded: the reply is replaced by one not read here.
        void ForgetText();

        /// The decoded text of column in_column of the last reply; null when it did not come as
        /// text or bytes decoded here.
        const DecodedTextColumn* GetTextColumn(size_t in_column) const
        {
            return ((in_column < m_textColumns.size()) && m_textColumns[in_column].m_isDecoded)
                ? &m_textColumns[in_column]
                : nullptr;
        }

        /// By column index; the reader marks and fills the columns it decodes.
        std::vector<DecodedTextColumn> m_textColumns;
        /// The previous reply's columns, handed back to the reader for the next one.
        std::vector<hs2::TColumn> m_spareColumns;
        /// The previous reply's Arrow batches, whose bytes the next reply's batches are read over.
        std::vector<hs2::TSparkArrowBatch> m_spareBatches;
    };

    /// Reads FetchResults replies from one connection's transport; keeps its byte window from one
    /// reply to the next.
    class FetchReplyReader
    {
    public:
        FetchReplyReader();
        ~FetchReplyReader();

        FetchReplyReader(const FetchReplyReader&) = delete;
        FetchReplyReader& operator=(const FetchReplyReader&) = delete;

        /// Reads the reply to a FetchResults call just sent, as the generated client does: the
        /// server's exception reply raises TApplicationException; a reply of another name or
        /// type is refused as BoundedBinaryProtocol refuses it. With in_store, text and bytes columns go
        /// into the store and io_reply's own value lists of those columns stay empty.
        void ReadReply(apache::thrift::transport::TTransport& io_transport,
                       hs2::TFetchResultsResp& out_reply,
                       FetchReplyStore* in_store);

        /// Decodes one reply whose bytes are all of in_bytes (the envelope included); for tests,
        /// fuzzing and benchmarks. in_maxMessageBytes bounds it as the setting does.
        void ReadReplyFromMemory(const uint8_t* in_bytes,
                                 size_t in_size,
                                 int64_t in_maxMessageBytes,
                                 hs2::TFetchResultsResp& out_reply,
                                 FetchReplyStore* in_store);

    private:
        std::vector<uint8_t> m_window;
    };

    /// The store that FetchResults calls made on this thread decode into, for the scope's life.
    /// The client reads it, so that the call's interfaces stay those of the generated client.
    class FetchReplyStoreScope
    {
    public:
        explicit FetchReplyStoreScope(FetchReplyStore* in_store);
        ~FetchReplyStoreScope();

        FetchReplyStoreScope(const FetchReplyStoreScope&) = delete;
        FetchReplyStoreScope& operator=(const FetchReplyStoreScope&) = delete;

        /// The store of the innermost scope on this thread; null outside any.
        static FetchReplyStore* GetCurrent();

    private:
        FetchReplyStore* m_previous;
    };
}
}
