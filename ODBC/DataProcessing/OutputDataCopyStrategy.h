#pragma once
// Text whose encoding the application buffer shares: copied as it is, N bytes per code unit,
// with an N-byte terminator.

#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"

namespace Talvo
{
namespace ODBC
{
    template <int N>
    class OutputDataCopyStrategy : public OutputDataMultipartStrategy
    {
    public:
        OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType, bool in_computeTotalLength);

        int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;
        void ChildReInitialize() override;
        /// A value that fits whole is copied in one read; anything else goes on as Convert does.
        int ConvertNewValue(SQLLEN* io_length, SQLLEN* io_indicator) override;

    private:
        /// The buffer's length in whole code units.
        talvo_int64 UsableBytes() const;
        /// The source's piece from in_offset, read through the result's adaptor without a
        /// virtual call when the source is a result-set cell.
        Support::SqlData* ReadChunk(talvo_int64 in_offset, talvo_int64 in_maxSize);
        /// Copies what fits of a chunk just read (of in_length bytes, in_request asked for).
        void TakeChunk(Support::SqlData& in_chunk, talvo_int64 in_length, talvo_int64 in_request,
                       talvo_uint8* out_buffer, talvo_int64 in_room, talvo_int64& io_written);
        /// Reads and copies chunks until the room is full or the value ends, then terminates
        /// the text and sets the length and indicator.
        int CopyChunks(talvo_uint8* out_buffer, talvo_int64 in_room, talvo_int64 in_written,
                       SQLLEN* io_length, SQLLEN* io_indicator);
        void SetLengthAndIndicatorPointers(SQLLEN* io_length, SQLLEN* io_indicator, talvo_int64 in_written);
        int NullValue(SQLLEN* io_indicator);

        /// The adaptor when it is a result-set cell's, else null.
        ResultSetAdaptor* m_cellAdaptor;
        /// Bytes at the end of the adaptor's current chunk not copied yet.
        talvo_int64 m_leftover;
        bool m_sourceHasMore;
    };

    /// The copy strategy for the code-unit size of the C type's encoding.
    OutputDataMultipartStrategy* CreateNewOutputDataCopyStrategy(OutputDataMultipartConverter& in_converter,
                                                                 talvo_int16 in_cType, bool in_computeTotalLength);
}
}
