/*
 * Decompresses LZ4 frames in two ways. When the output size is unknown, DSLZ4FDcompressWithin
 * collects output in a growing list of fixed-size blocks up to a limit and joins them at the end.
 * When it is known, DSLZ4FStreamDecompressor writes straight into the caller's buffer: Feed takes
 * the input piece by piece, and Finish, called once after the last piece, checks that input and
 * output came out even. Both go through DSLZ4FDecompressOneBlock and a DSAutoLZ4FDecompressionCtx,
 * which reuses one spare LZ4F context per thread. Both accept several frames in a row, and LZ4F
 * failures become exceptions in DSCheckLZ4Error.
 */
#include "DriverSupport/Compression/DSLZ4Decompression.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include <lz4frame.h>

#include <memory>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
namespace
{
    constexpr const char* LZ4_CLASS = "DSLZ4Utils";
    constexpr const char* LZ4_KNOWN_SIZE_CLASS = "DSLZ4Utilities";

    // A byte count as an error parameter: unsigned decimal text.
    Support::talvo_wstring Count(size_t in_count)
    {
        return DSFromUTF8(std::to_string(in_count));
    }

    [[noreturn]] void ThrowDecompressionError(const std::string& in_prefix, const char* in_operation,
                                              const std::string& in_reason)
    {
        DSThrowError(L"DSLZ4FDecompressionError",
                     {DSFromUTF8(in_prefix), DSFromUTF8(in_operation), DSFromUTF8(in_reason)});
    }
}

namespace
{
    // A context the calling thread freed last, kept clean for its next decompression: making and
    // freeing one costs more than decoding a small batch.
    struct SpareContext
    {
        // Runs when the thread ends and frees the context still parked there.
        ~SpareContext()
        {
            if (nullptr != m_context)
            {
                LZ4F_freeDecompressionContext(m_context);
            }
        }

        // Null while the thread has no spare, which includes the time its spare is lent to a
        // DSAutoLZ4FDecompressionCtx.
        LZ4F_dctx* m_context = nullptr;
    };

    // Being per thread, the slot needs no lock. A context goes to the slot of the thread that
    // destroys its owner, which need not be the one that created it.
    thread_local SpareContext t_spare;
}

// Keeps the addresses of the logger and the prefix, because the destructor may report an error
// with them; both must outlive this object.
DSAutoLZ4FDecompressionCtx::DSAutoLZ4FDecompressionCtx(Support::ILogger& in_logger, const std::string& in_prefix)
    : m_logger(&in_logger), m_prefix(&in_prefix)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, "DSAutoLZ4FDecompressionCtx", "DSAutoLZ4FDecompressionCtx");
    if (nullptr != t_spare.m_context)
    {
        m_context = t_spare.m_context;
        // Emptying the slot makes this object the sole owner. A second context alive on the same
        // thread finds no spare and creates its own.
        t_spare.m_context = nullptr;
        return;
    }
    LZ4F_dctx* context = nullptr;
    const size_t result = LZ4F_createDecompressionContext(&context, LZ4F_VERSION);
    m_context = context;
    DSCheckLZ4Error(in_logger, result, "LZ4F_createDecompressionContext", in_prefix);
}

DSAutoLZ4FDecompressionCtx::~DSAutoLZ4FDecompressionCtx()
{
    if (nullptr == m_context)
    {
        return;
    }
    // At most one spare is kept per thread. If two contexts were alive together, the first one
    // destroyed fills the slot and the second is freed below.
    if (nullptr == t_spare.m_context)
    {
        // A context left inside a frame or after an error starts clean again.
        LZ4F_resetDecompressionContext(static_cast<LZ4F_dctx*>(m_context));
        t_spare.m_context = static_cast<LZ4F_dctx*>(m_context);
        return;
    }
    // DSCheckLZ4Error throws, and an exception leaving a destructor would end the program, so a
    // failed free is only logged.
    try
    {
        DSCheckLZ4Error(*m_logger, LZ4F_freeDecompressionContext(static_cast<LZ4F_dctx*>(m_context)),
                        "LZ4F_freeDecompressionContext", *m_prefix);
    }
    catch (const Support::ErrorException& e)
    {
        TALVO_TRACE_ERROR(e);
        m_logger->LogError(DS_LOG_NAMESPACE, "DSAutoLZ4FDecompressionCtx", "~DSAutoLZ4FDecompressionCtx", e);
    }
}

// LZ4F returns errors and ordinary sizes through the same size_t, and only LZ4F_isError tells them
// apart. A result of 0 or any other plain size passes.
void DSCheckLZ4Error(Support::ILogger& in_logger, size_t in_lz4Result, std::string in_operationName,
                     const std::string& in_prefix)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, "DSCheckLZ4Error");
    if (LZ4F_isError(in_lz4Result))
    {
        ThrowDecompressionError(in_prefix, in_operationName.c_str(), LZ4F_getErrorName(in_lz4Result));
    }
}

// Both sizes work in two directions: on entry they give the room and the input available, on
// return the bytes written and consumed. Given 100 input bytes, a returned io_inSize of 60 means
// the caller must offer the other 40 again. The result is 0 when a frame is complete and fully
// written out, otherwise LZ4F's hint for how much input it wants next.
size_t DSLZ4FDecompressOneBlock(Support::ILogger& in_logger, DSAutoLZ4FDecompressionCtx& in_context, char* in_out,
                                size_t& io_outSize, const char* in_in, size_t& io_inSize,
                                const std::string& in_prefix)
{
    static const char* const fn = "DSLZ4FDecompressOneBlock";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn);
    TALVO_LOG_TRACE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn,
                    "%sCalling LZ4F_decompress with the following: \nNumber of bytes of compressed data remaining: "
                    "%lli \nNumber of bytes of decompressed data buffer space remaining: %lli",
                    in_prefix.c_str(), static_cast<long long>(io_inSize), static_cast<long long>(io_outSize));
    // With no options given, LZ4F keeps the history it needs in the context, so successive calls
    // may write to unrelated buffers, as the block list does.
    const size_t hint = LZ4F_decompress(static_cast<LZ4F_dctx*>(in_context.Get()), in_out, &io_outSize, in_in,
                                        &io_inSize, nullptr);
    TALVO_LOG_TRACE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn,
                    "%sLZ4F_decompress function returned with the following: \nNumber of bytes of compressed data "
                    "consumed: %lli \nNumber of bytes of decompressed data written to buffer: %lli Return value of "
                    "LZ4F_decompress: %lli",
                    in_prefix.c_str(), static_cast<long long>(io_inSize), static_cast<long long>(io_outSize),
                    static_cast<long long>(hint));
    DSCheckLZ4Error(in_logger, hint, "LZ4F_decompress", in_prefix);
    return hint;
}

// Turns the false result of DSLZ4FDcompressWithin into an exception, for callers that have no
// other way to handle oversized data.
void DSLZ4FDcompress(std::string& io_data, size_t in_compressedSize, Support::ILogger& in_logger,
                     const std::string& in_prefix, size_t in_maxDecompressedSize)
{
    if (!DSLZ4FDcompressWithin(io_data, in_compressedSize, in_logger, in_prefix, in_maxDecompressedSize))
    {
        ThrowDecompressionError(in_prefix, "LZ4F_decompress",
                                "decompressed data exceeds " + std::to_string(in_maxDecompressedSize) + " bytes");
    }
}

// Returns false only when the output would pass the limit; damaged or cut-off input throws. In
// both cases io_data still holds the compressed bytes, because it is replaced only at the very
// end. Empty input returns true and leaves io_data alone.
bool DSLZ4FDcompressWithin(std::string& io_data, size_t in_compressedSize, Support::ILogger& in_logger,
                           const std::string& in_prefix, size_t in_maxDecompressedSize)
{
    static const char* const fn = "DSLZ4FDcompress";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn);
    if ((0 == in_compressedSize) || io_data.empty())
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn,
                        "%sNo compressed data passed in. Not proceeding with decompression.", in_prefix.c_str());
        return true;
    }

    // Growing by whole blocks avoids copying earlier output each time; the vector moves only the
    // pointers.
    std::vector<std::unique_ptr<DSDecompressedDataBuff>> blocks;
    blocks.emplace_back(new DSDecompressedDataBuff());
    DSAutoLZ4FDecompressionCtx context(in_logger, in_prefix);

    const char* input = io_data.data();
    // Takes the smaller of the two, so a size larger than the string cannot lead to a read past
    // its end: 500 given for a 300-byte string decodes 300.
    size_t remaining = (in_compressedSize < io_data.size()) ? in_compressedSize : io_data.size();
    size_t total = 0;
    size_t hint = 0;
    for (;;)
    {
        DSDecompressedDataBuff& block = *blocks.back();
        for (;;)
        {
            size_t written = block.m_freeSpace;
            size_t consumed = remaining;
            char* out = block.m_buffer.get() + (DS_LZ4F_OUTPUT_BLOCK_SIZE - block.m_freeSpace);
            hint = DSLZ4FDecompressOneBlock(in_logger, context, out, written, input, consumed, in_prefix);
            block.m_freeSpace -= written;
            input += consumed;
            remaining -= consumed;
            // A small frame can claim any output size; stop at the bound instead of growing on.
            if (total + (DS_LZ4F_OUTPUT_BLOCK_SIZE - block.m_freeSpace) > in_maxDecompressedSize)
            {
                TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn,
                                "%sThe decompressed data exceeds %lli bytes; decompression stopped.", in_prefix.c_str(),
                                static_cast<long long>(in_maxDecompressedSize));
                return false;
            }
            // The hint counts input bytes LZ4F wants next and serves here as a gauge for room: a
            // block with less space than that is closed early. Nothing is lost, since decoded
            // bytes that did not fit wait in the context.
            if ((0 == hint) || (0 == remaining) || (hint > block.m_freeSpace))
            {
                break;
            }
        }

        if (hint > block.m_freeSpace)
        {
            TALVO_LOG_TRACE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn,
                            "%sThere are %lli bytes of free space remaining in the decompressed data buffer, which is "
                            "not big enough to store the next block of decompressed data of size %lli bytes. A new "
                            "decompressed data buffer will be created.",
                            in_prefix.c_str(), static_cast<long long>(block.m_freeSpace),
                            static_cast<long long>(hint));
        }
        // Blocks may be closed before they are full, so each records its own length for the final
        // join.
        block.m_usedLength = DS_LZ4F_OUTPUT_BLOCK_SIZE - block.m_freeSpace;
        total += block.m_usedLength;
        TALVO_LOG_TRACE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn, "%sCurrent total decompressed data size is %lli bytes.",
                        in_prefix.c_str(), static_cast<long long>(total));
        // With the input used up, a full block may still leave decoded bytes inside the context:
        // they are drained into a new block.
        if ((0 == remaining) && ((0 == hint) || (0 != block.m_freeSpace)))
        {
            break;
        }
        // Also reached when a frame has ended with input left. The next frame then starts in a new
        // block, and its output follows that of the frame before.
        blocks.emplace_back(new DSDecompressedDataBuff());
        TALVO_LOG_TRACE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn,
                        "%sCreated a new decompressed data buffer with %lli bytes free space for storing the next "
                        "block of decompressed data.",
                        in_prefix.c_str(), static_cast<long long>(DS_LZ4F_OUTPUT_BLOCK_SIZE));
    }

    // Input that stops inside a frame would otherwise come back as a silently shortened result.
    if (0 != hint)
    {
        ThrowDecompressionError(in_prefix, "LZ4F_decompress", "input ends inside a frame");
    }

    TALVO_LOG_TRACE(&in_logger, DS_LOG_NAMESPACE, LZ4_CLASS, fn, "%sAll compressed data has been decompressed.",
                    in_prefix.c_str());
    std::string decompressed;
    // The total is known by now, so the result is allocated once.
    decompressed.reserve(total);
    for (const auto& block : blocks)
    {
        decompressed.append(block->m_buffer.get(), block->m_usedLength);
    }
    io_data.swap(decompressed);
    return true;
}
// The zero fill never shows in a returned string: Finish throws unless every expected byte has
// been written.
std::string DSLZ4FDcompress(Support::ILogger& in_logger, const char* in_compressedData, size_t in_compressedSize,
                            size_t in_expectedDecompressedDataSize, const std::string& in_prefix)
{
    std::string result(in_expectedDecompressedDataSize, '\0');
    DSLZ4FDcompressInto(in_logger, in_compressedData, in_compressedSize, &result[0], in_expectedDecompressedDataSize,
                        in_prefix);
    return result;
}

void DSLZ4FDcompressInto(Support::ILogger& in_logger, const char* in_compressedData, size_t in_compressedSize,
                         char* out_data, size_t in_expectedDecompressedDataSize, const std::string& in_prefix)
{
    DSLZ4FStreamDecompressor stream(in_logger, out_data, in_expectedDecompressedDataSize, in_prefix);
    // A null pointer counts as no input, whatever the size says; Finish then accepts it only if no
    // output was expected.
    if (nullptr != in_compressedData)
    {
        stream.Feed(in_compressedData, in_compressedSize);
    }
    stream.Finish();
}

// m_output is the next write position and m_out the room left behind it, so m_expected - m_out is
// always the number of bytes written. out_data must offer the expected size and stay valid until
// the last Feed.
DSLZ4FStreamDecompressor::DSLZ4FStreamDecompressor(Support::ILogger& in_logger, char* out_data,
                                                   size_t in_expectedDecompressedDataSize,
                                                   const std::string& in_prefix)
    : m_logger(in_logger), m_prefix(in_prefix), m_output(out_data), m_expected(in_expectedDecompressedDataSize),
      m_out(in_expectedDecompressedDataSize)
{
}

// Pieces may be cut anywhere, even inside a block header, because the context carries partial data
// from one call to the next. Feed throws only for LZ4F errors and lack of progress; surplus input
// and missing output are left for Finish to report.
void DSLZ4FStreamDecompressor::Feed(const char* in_data, size_t in_size)
{
    static const char* const fn = "DSLZ4FDcompress";
    // Counted before any early return, so Finish can tell missing input from input that came when
    // no output was expected.
    m_compressedSize += in_size;
    if (0 == m_expected)
    {
        return;
    }
    // Past frames that filled the output every byte is left over, only counted for Finish.
    if ((0 != m_inputLeft) || ((0 == m_out) && (0 == m_hint) && m_context))
    {
        m_inputLeft += in_size;
        return;
    }
    // Created on the first byte, so a stream that receives only empty pieces never takes a
    // context.
    if ((0 < in_size) && !m_context)
    {
        m_context.reset(new DSAutoLZ4FDecompressionCtx(m_logger, m_prefix));
    }
    const char* input = in_data;
    size_t in = in_size;
    while (0 < in)
    {
        // This may be 0. LZ4F is still called then, because a frame's end mark and checksum take
        // up input without producing output.
        size_t produced = m_out;
        size_t consumed = in;
        m_hint = DSLZ4FDecompressOneBlock(m_logger, *m_context, m_output, produced, input, consumed, m_prefix);
        m_out -= produced;
        in -= consumed;
        input += consumed;
        m_output += produced;
        // A finished frame leaves the context ready for the next one, so the loop simply goes on
        // with the remaining bytes.
        if ((0 == m_hint) && (0 < in) && (0 < m_out))
        {
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LZ4_KNOWN_SIZE_CLASS, fn,
                            "%sFrame successfully decompressed, %lli bytes of compressed data remaining. \nContinue to "
                            "decompress next frame with DSLZ4FDecompressOneBlock.",
                            m_prefix.c_str(), static_cast<long long>(in));
            continue;
        }
        // With 100 bytes expected and a piece holding a complete 100-byte frame plus 7 more bytes,
        // m_out and m_hint are both 0 here and the 7 go to m_inputLeft. If the output is full but
        // the frame is still open, the loop continues as long as LZ4F consumes something.
        if ((0 < in) && (0 == m_out) && ((0 == m_hint) || ((0 == consumed) && (0 == produced))))
        {
            // The output is full and the frames go on: a frame's end mark may still come in a
            // later piece, anything else is left over.
            m_inputLeft += in;
            return;
        }
        if ((0 < in) && (0 == consumed) && (0 == produced))
        {
            // Input left and room left, yet no progress: the frame library would be called for ever.
            ThrowDecompressionError(m_prefix, "LZ4F_decompress", "no progress");
        }
    }
}

// Decodes nothing and only compares the counters Feed has left. The order of the checks decides
// which error is reported when input is incomplete.
void DSLZ4FStreamDecompressor::Finish()
{
    static const char* const fn = "DSLZ4FDcompress";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, LZ4_KNOWN_SIZE_CLASS, fn);
    if (0 == m_compressedSize)
    {
        TALVO_LOG_DEBUG(&m_logger, DS_LOG_NAMESPACE, LZ4_KNOWN_SIZE_CLASS, fn,
                        "%sNo compressed data passed in. Not proceeding with decompression.", m_prefix.c_str());
        if (0 == m_expected)
        {
            return;
        }
        DSThrowError(L"DSLZ4FMissingCompressedDataError", {DSFromUTF8(m_prefix), Count(m_expected)});
    }
    // Input arrived although no output was expected; this is an error even if the frame would have
    // decoded to nothing.
    if (0 == m_expected)
    {
        TALVO_LOG_DEBUG(&m_logger, DS_LOG_NAMESPACE, LZ4_KNOWN_SIZE_CLASS, fn,
                        "%sThe value 0 was passed in for in_expectedDecompressedDataSize. Not proceeding with "
                        "decompression.",
                        m_prefix.c_str());
        DSThrowError(L"DSLZ4FIncorrectExpectedDecompressedDataSizeError",
                     {DSFromUTF8(m_prefix), Count(m_compressedSize)});
    }
    // Input is only ever left over once the output is full, so this error and the next cannot both
    // apply.
    if (0 != m_inputLeft)
    {
        DSThrowError(L"DSLZ4FCompressedDataMissedError", {DSFromUTF8(m_prefix), Count(m_inputLeft)});
    }
    // With 100 bytes expected and 30 still free, the error reports 70 of 100. A frame cut off
    // before its data is complete ends up here; one that lacks only its end mark reaches the check
    // below.
    if (0 < m_out)
    {
        DSThrowError(L"DSLZ4FDecompressedDataSmallerThanExpectedError",
                     {DSFromUTF8(m_prefix), Count(m_expected - m_out), Count(m_expected)});
    }
    // The expected bytes are there but the frame goes on: its end mark (and checksum) was cut off,
    // or it holds more than was announced.
    if (0 != m_hint)
    {
        ThrowDecompressionError(m_prefix, "LZ4F_decompress", "the frame does not end where the expected size is reached");
    }
}
}
}
