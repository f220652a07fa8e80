#pragma once
// LZ4 frame decompression of result data: in place in a std::string when the decompressed size is
// unknown, into a string of the announced size when it is known.

#include <cstddef>
#include <memory>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    /// Size of one output block of the unknown-size decompression.
    constexpr size_t DS_LZ4F_OUTPUT_BLOCK_SIZE = 4194304;

    /// Default bound on the output of one decompression: the default fetch request size.
    constexpr size_t DS_LZ4F_DEFAULT_MAX_DECOMPRESSED_SIZE = 314572800;

    /// One block of decompressed output.
    class DSDecompressedDataBuff
    {
    public:
        // Left unfilled: every batch makes a block, and LZ4 writes each byte that is read back.
        DSDecompressedDataBuff()
            : m_buffer(new char[DS_LZ4F_OUTPUT_BLOCK_SIZE]), m_freeSpace(DS_LZ4F_OUTPUT_BLOCK_SIZE)
        {
        }

        virtual ~DSDecompressedDataBuff() {}

        std::unique_ptr<char[]> m_buffer;
        size_t m_freeSpace;
        size_t m_usedLength = 0;
    };

    /// Owns one LZ4F decompression context.
    class DSAutoLZ4FDecompressionCtx
    {
    public:
        DSAutoLZ4FDecompressionCtx(Support::ILogger& in_logger, const std::string& in_prefix);

        virtual ~DSAutoLZ4FDecompressionCtx();

        DSAutoLZ4FDecompressionCtx(const DSAutoLZ4FDecompressionCtx&) = delete;
        DSAutoLZ4FDecompressionCtx& operator=(const DSAutoLZ4FDecompressionCtx&) = delete;

        /// The context handle (an LZ4F_dctx*).
        void* Get() const { return m_context; }

    private:
        void* m_context = nullptr;
        Support::ILogger* m_logger;
        const std::string* m_prefix;
    };

    /// Raises "DSLZ4FDecompressionError" when in_lz4Result is an LZ4F error code.
    void DSCheckLZ4Error(Support::ILogger& in_logger, size_t in_lz4Result, std::string in_operationName,
                         const std::string& in_prefix);

    /// One LZ4F_decompress call. On return io_outSize and io_inSize hold the bytes written and
    /// consumed; the result is LZ4's hint (0 at the end of a frame).
    size_t DSLZ4FDecompressOneBlock(Support::ILogger& in_logger, DSAutoLZ4FDecompressionCtx& in_context, char* in_out,
                                    size_t& io_outSize, const char* in_in, size_t& io_inSize,
                                    const std::string& in_prefix);

    /// Replaces the first in_compressedSize bytes of io_data (one or more LZ4 frames) by their
    /// decompressed bytes. Input ending inside a frame, or output above in_maxDecompressedSize,
    /// raises "DSLZ4FDecompressionError" and leaves io_data as it was.
    void DSLZ4FDcompress(std::string& io_data, size_t in_compressedSize, Support::ILogger& in_logger,
                         const std::string& in_prefix,
                         size_t in_maxDecompressedSize = DS_LZ4F_DEFAULT_MAX_DECOMPRESSED_SIZE);

    /// DSLZ4FDcompress, except that output above in_maxDecompressedSize returns false, with
    /// io_data as it was, instead of raising.
    bool DSLZ4FDcompressWithin(std::string& io_data, size_t in_compressedSize, Support::ILogger& in_logger,
                               const std::string& in_prefix, size_t in_maxDecompressedSize);

    /// Decompresses in_compressedSize bytes (one or more LZ4 frames) into exactly
    /// in_expectedDecompressedDataSize bytes. Data that decodes to fewer or more bytes, or that
    /// ends inside a frame, raises an error of component 110 whose first parameter is in_prefix.
    std::string DSLZ4FDcompress(Support::ILogger& in_logger, const char* in_compressedData, size_t in_compressedSize,
                                size_t in_expectedDecompressedDataSize, const std::string& in_prefix);

    /// DSLZ4FDcompress into out_data, which holds in_expectedDecompressedDataSize bytes.
    void DSLZ4FDcompressInto(Support::ILogger& in_logger, const char* in_compressedData, size_t in_compressedSize,
                             char* out_data, size_t in_expectedDecompressedDataSize, const std::string& in_prefix);

    /// DSLZ4FDcompressInto for data that arrives in pieces: each piece is decompressed as it is
    /// fed, none is kept. Finish raises what DSLZ4FDcompressInto raises for the whole input; an LZ4
    /// error in a piece raises at once.
    class DSLZ4FStreamDecompressor
    {
    public:
        /// out_data holds in_expectedDecompressedDataSize bytes and outlives this object; the
        /// logger too.
        DSLZ4FStreamDecompressor(Support::ILogger& in_logger, char* out_data, size_t in_expectedDecompressedDataSize,
                                 const std::string& in_prefix);

        DSLZ4FStreamDecompressor(const DSLZ4FStreamDecompressor&) = delete;
        DSLZ4FStreamDecompressor& operator=(const DSLZ4FStreamDecompressor&) = delete;

        void Feed(const char* in_data, size_t in_size);

        /// Checks that the pieces fed were one or more whole frames of exactly the expected size.
        void Finish();

    private:
        Support::ILogger& m_logger;
        const std::string m_prefix;
        char* m_output;
        const size_t m_expected;
        // Output room left.
        size_t m_out;
        size_t m_compressedSize = 0;
        // Input fed once the output was full and the frame could take no more.
        size_t m_inputLeft = 0;
        // LZ4's last hint: 0 at the end of a frame.
        size_t m_hint = 0;
        std::unique_ptr<DSAutoLZ4FDecompressionCtx> m_context;
    };
}
}
