/*
 * Turns the next rows of a cursor into an in-line Arrow result. The rows are first gathered into a
 * temporary column-based row set, which is then written as one record-batch message and, where the
 * result form asks for it, packed into an LZ4 frame. Compression state is kept per thread, so
 * concurrent callers share none of it.
 */
#include "testserver/protocol/ArrowRowSetBuilder.h"

#include "testserver/protocol/ArrowBatchWriter.h"
#include "testserver/protocol/RowSetBuilder.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"

#define LZ4F_STATIC_LINKING_ONLY
#include <lz4frame.h>

#include <memory>

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    struct CompressionContextFree
    {
        void operator()(LZ4F_cctx* in_context) const { LZ4F_freeCompressionContext(in_context); }
    };

    /// The calling thread's compression context: a context used before starts each frame without
    /// clearing its whole table again.
    LZ4F_cctx* ThreadCompressionContext()
    {
        // The deleter frees the context when the thread ends. A failed creation throws before the
        // pointer is set, so the next call on the thread tries again.
        thread_local std::unique_ptr<LZ4F_cctx, CompressionContextFree> t_context;
        if (!t_context)
        {
            LZ4F_cctx* context = nullptr;
            const size_t code = LZ4F_createCompressionContext(&context, LZ4F_VERSION);
            if (LZ4F_isError(code))
            {
                throw SqlError("HY000", 0, std::string("LZ4 compression failed: ") + LZ4F_getErrorName(code));
            }
            t_context.reset(context);
        }
        return t_context.get();
    }
}

    std::string CompressLz4Frame(const std::string& in_bytes)
    {
        LZ4F_preferences_t preferences = LZ4F_INIT_PREFERENCES;
        preferences.frameInfo.contentSize = in_bytes.size();
        // The bound is the worst-case frame size, so input that does not shrink still fits; the
        // resize below cuts the string to the bytes written.
        std::string frame(LZ4F_compressFrameBound(in_bytes.size(), &preferences), '\0');
        const size_t size = LZ4F_compressFrame_usingCDict(ThreadCompressionContext(), &frame[0], frame.size(),
                                                          in_bytes.data(), in_bytes.size(), nullptr, &preferences);
        if (LZ4F_isError(size))
        {
            throw SqlError("HY000", 0, std::string("LZ4 compression failed: ") + LZ4F_getErrorName(size));
        }
        frame.resize(size);
        return frame;
    }

    bool BuildArrowRowSet(SqliteCursor& io_cursor, int64_t in_maxRows, int64_t in_maxBytes,
                          const ArrowResultForm& in_form, TRowSet& out_rowSet)
    {
        TRowSet columns;
        // The row count comes from the cursor's movement: from position 200 to 250 is 50 rows,
        // which are rows 0 to 49 of the temporary set.
        const int64_t first = io_cursor.Position();
        const bool hasMore = BuildColumnRowSet(io_cursor, in_maxRows, in_maxBytes, columns);
        const int64_t rows = io_cursor.Position() - first;

        out_rowSet = TRowSet();
        out_rowSet.startRowOffset = columns.startRowOffset;
        // Set even when there are no rows, so that the client gets an empty batch list, not an
        // absent field.
        out_rowSet.__isset.arrowBatches = true;
        if (rows > 0)
        {
            TSparkArrowBatch batch;
            batch.batch = WriteArrowBatchMessage(io_cursor.Columns(), columns, 0, rows);
            if (in_form.m_isLz4Compressed)
            {
                batch.batch = CompressLz4Frame(batch.batch);
            }
            batch.rowCount = rows;
            out_rowSet.arrowBatches.push_back(std::move(batch));
        }
        return hasMore;
    }
}
}
