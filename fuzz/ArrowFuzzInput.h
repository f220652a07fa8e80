#pragma once
// The bytes an Arrow fuzz target reads: input that begins with the LZ4 frame magic number is
// decompressed first, as the in-line batches of an LZ4 result are; other input is read as it is.

#include "DriverSupport/Compression/DSLZ4Decompression.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ArrowFuzz
{
    /// Decompresses one or more LZ4 frames into io_storage at their exact size, so a read past
    /// the end is still caught. False when the frames are refused.
    inline bool Decompress(const std::uint8_t* in_data, std::size_t in_size, std::vector<std::uint8_t>& io_storage,
                           const std::uint8_t*& out_data, std::size_t& out_size)
    {
        std::string bytes(reinterpret_cast<const char*>(in_data), in_size);
        try
        {
            Talvo::DriverSupport::DSLZ4FDcompress(bytes, bytes.size(), Talvo::Support::ILogger::GetGlobalLogger(), "",
                                                  16 * 1024 * 1024);
        }
        catch (const Talvo::Support::ErrorException&)
        {
            return false;
        }
        io_storage.assign(bytes.begin(), bytes.end());
        io_storage.shrink_to_fit();
        out_data = io_storage.data();
        out_size = io_storage.size();
        return true;
    }

    /// Sets out_data and out_size to the bytes to read: the input itself, or its decompressed
    /// frame held in io_storage at its exact size, so a read past the end is still caught. False
    /// when an LZ4 frame is refused.
    inline bool InputBytes(const std::uint8_t* in_data, std::size_t in_size, std::vector<std::uint8_t>& io_storage,
                           const std::uint8_t*& out_data, std::size_t& out_size)
    {
        static const unsigned char LZ4_MAGIC[4] = {0x04, 0x22, 0x4D, 0x18};
        out_data = in_data;
        out_size = in_size;
        if (in_size < sizeof(LZ4_MAGIC) || 0 != std::memcmp(in_data, LZ4_MAGIC, sizeof(LZ4_MAGIC)))
        {
            return true;
        }
        return Decompress(in_data, in_size, io_storage, out_data, out_size);
    }
}
