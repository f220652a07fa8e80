#pragma once
// One fetched row set of a result and the read window over it. The prefetch thread fills it,
// the result set and the data retrievers read it; one thread at a time.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroResultFileBytes.h"
#include "Protocol/FetchReplyReader.h"
#include "Protocol/TCLIService_types.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ErrorException;
    class ILogger;
}

namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroSettings;

    /// Readies one column of a columnar row set for the current sub-page (nulls bitmap length,
    /// conversion scratch). Made by the backend client.
    class IFenroTResultColPreparer
    {
    public:
        virtual ~IFenroTResultColPreparer() {}

        virtual void Prepare() = 0;
    };

    /// The values of one column of the current sub-page, read in place from its record batch.
    /// Text and bytes: value r runs from m_data + offset r to m_data + offset r + 1, the 32-bit
    /// offsets (unaligned) starting at m_offsets. Fixed-width numbers: m_values, aligned for
    /// their form m_valuesSource. Booleans (FENRO_C_BOOL): value r is bit m_firstBit + r of
    /// m_values, least significant first. Dates (m_isDayCounts, in a text column): m_values
    /// holds aligned 32-bit day counts since 1970-01-01, each a date TDWDate holds. The reader
    /// checked every offset and length against the data.
    struct FenroInPlaceValues
    {
        bool m_isInPlace = false;
        const unsigned char* m_offsets = nullptr;
        const char* m_data = nullptr;
        talvo_uint64 m_count = 0;
        const void* m_values = nullptr;
        FenroCType m_valuesSource = FENRO_C_STRING_CELL_INFO;
        talvo_uint64 m_firstBit = 0;
        bool m_isDayCounts = false;
    };

    /// One column of the current sub-page as the data retrievers read it, taken when the
    /// sub-page is entered so that a cell skips the row set's lookups. m_source names the
    /// member the column sets (FENRO_C_STRING_CELL_INFO: none); a retriever of another form
    /// takes the checked road.
    struct FenroColumnView
    {
        FenroCType m_source = FENRO_C_STRING_CELL_INFO;
        const hs2::TColumn* m_column = nullptr;
        /// The first value, in the member or left in the batch (null for booleans in the member
        /// and for text left in its batch; the bits' byte for booleans left there).
        const void* m_values = nullptr;
        /// Values a cell may read.
        talvo_uint64 m_count = 0;
        /// Values left in the batch; null when the values are in the row set.
        const FenroInPlaceValues* m_inPlace = nullptr;
        const talvo_uint8* m_nulls = nullptr;
        /// Bitmap bytes a cell may read: the shorter of the bitmap and its announced size.
        size_t m_nullBytes = 0;
    };

    class FenroRowSetBuffer
    {
    public:
        /// A new buffer owned by the caller; every buffer of the system is made here.
        static FenroRowSetBuffer* CreateRowSetBuffer(Support::ILogger& in_logger, const FenroSettings& in_settings);

        FenroRowSetBuffer(Support::ILogger& in_logger, const FenroSettings& in_settings);

        virtual ~FenroRowSetBuffer();

        FenroRowSetBuffer(const FenroRowSetBuffer&) = delete;
        FenroRowSetBuffer& operator=(const FenroRowSetBuffer&) = delete;

        /// Stores the result's column descriptions (not owned); set before every fetch.
        void SetHS2ResultSetColsMetadata(const std::vector<hs2::TColumnDesc>* in_columnDescs);

        /// Called by the filler once a new row set (and m_numRows) is in place: checks that
        /// every column and row holds the values the row count promises, recording a fetch
        /// error otherwise, and empties the read window.
        void NewRowSetFetched();

        /// Called by the filler before it waits for the next result file: frees the file this
        /// buffer held, which was consumed, and what points into it, so that it is not held
        /// beside the bytes in flight and the file that replaces it.
        void ReleaseResultFile();

        /// Values that column in_column of the in-line row set holds, text decoded into the reply
        /// store included; 0 for a column that sets no member.
        talvo_uint64 GetColumnValueCount(size_t in_column) const;

        /// Whether the buffer decodes Arrow batches; a plain buffer does not.
        virtual bool CanReadArrowBatches() const { return false; }

        /// Moves the read window to the next sub-page with rows; false when none is left.
        bool MoveToNextNonEmptySubPage();

        /// Whether the cell of in_column at the null cursor is NULL (columnar results).
        bool IsColumnarNull(talvo_uint16 in_column, const std::string& in_nulls) const
        {
            if ((in_column >= m_nullBitmapSizes.size()) || (m_nullByteIdx >= m_nullBitmapSizes[in_column]) ||
                (m_nullByteIdx >= in_nulls.size()))
            {
                return false;
            }
            const bool isSet = 0 != (static_cast<talvo_uint8>(in_nulls[m_nullByteIdx]) & (1u << m_nullBitIdx));
            return isSet != m_isNullBitValidityBit;
        }

        /// Whether the cell at the null cursor of a column read through in_view is NULL.
        bool IsViewNull(const FenroColumnView& in_view) const
        {
            return IsViewNullAt(in_view, m_nullByteIdx, m_nullBitIdx);
        }

        /// Whether the cell at bit in_bit of null byte in_byte of a column read through in_view is
        /// NULL (bytes past the bitmap are not NULL).
        bool IsViewNullAt(const FenroColumnView& in_view, size_t in_byte, unsigned in_bit) const
        {
            if (in_byte >= in_view.m_nullBytes)
            {
                return false;
            }
            return (0 != (in_view.m_nulls[in_byte] & (1u << in_bit))) != m_isNullBitValidityBit;
        }

        /// Moves the null cursor to the next row.
        void AdvanceNullCursor()
        {
            if (7 == m_nullBitIdx)
            {
                m_nullBitIdx = 0;
                ++m_nullByteIdx;
            }
            else
            {
                ++m_nullBitIdx;
            }
        }

        /// Whether Arrow text and bytes stay in their batch for the data retrievers, rather than
        /// being copied into the row set's columns for readers of the columns themselves.
        bool m_isReadInPlace;
        /// Per column of the current sub-page; a column not in place has its values in the row set.
        std::vector<FenroInPlaceValues> m_inPlaceValues;
        /// Per column of the current sub-page; empty outside one.
        std::vector<FenroColumnView> m_columnViews;
        std::vector<std::string> m_hs1Rows;
        hs2::TFetchResultsResp m_fetchResultsResp;
        /// Text and bytes columns of m_fetchResultsResp, decoded here when m_isReadInPlace (they
        /// are read in place, as m_inPlaceValues), and the capacity kept from reply to reply.
        Protocol::FetchReplyStore m_replyStore;
        std::vector<IFenroTResultColPreparer*> m_columnPreparers; // owned
        std::vector<size_t> m_nullBitmapSizes;
        size_t m_nullByteIdx;
        talvo_uint8 m_nullBitIdx;
        bool m_isNullBitValidityBit;
        Support::AutoPtr<FenroResultFileBytes> m_resultFileData;
        std::string m_serverErrorMsg;
        std::string m_connErrorMsg;
        talvo_uint64 m_numRows;
        talvo_uint64 m_subPageEndRowIdx;
        talvo_uint64 m_rowSetBufferStartRowIdx;
        talvo_uint64 m_subPageStartRowIdx;
        bool m_hasRows;
        bool m_isServerError;
        bool m_isFetchSizeTooBig;
        bool m_isGenericFetchError;
        bool m_isConnectionError;
        bool m_isRetryOccurred;
        bool m_isTokenExpired;
        bool m_isUrlBasedSet;
        bool m_isLz4Compressed;
        const std::vector<hs2::TColumnDesc>* m_columnDescs;
        Support::ILogger* m_logger;
        const FenroSettings* m_settings;
        bool m_isFirstSubPagePending;
        /// The driver error a fill failed with, raised unchanged on the reading thread; null
        /// when none. Like the flags, it stays for the buffer's life.
        Support::AutoPtr<Support::ErrorException> m_fetchError;

    protected:
        virtual bool HandleMoveToNextNonEmptySubPage();

        virtual void HandleNewRowSetFetched();

        /// Drops the subclass's views into the result file; the file goes next.
        virtual void HandleResultFileReleased() {}

    private:
        // Whether the in-line row set holds every value m_numRows promises.
        bool IsRowSetComplete() const;

        // Points m_inPlaceValues at the text columns the reply store decoded.
        void TakeDecodedText();

        // Fills m_columnViews from the sub-page just entered.
        void TakeColumnViews();
    };
}
}
