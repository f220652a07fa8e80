#pragma once
// For the LZ4-wrapped Arrow fuzz targets: the input's first byte picks the frame's options, the
// rest is the Arrow data; it is framed with liblz4 and taken back through the driver's
// decompression, as an LZ4 result's in-line batches are. Mutations then land in the Arrow bytes,
// not in a frame checksum.

#include "ArrowFuzzInput.h"

#include <lz4frame.h>

namespace ArrowFuzz
{
    /// The decompressed Arrow bytes, at their exact size, in io_storage; false when nothing is
    /// left to read.
    inline bool FramedInput(const std::uint8_t* in_data, std::size_t in_size, std::vector<std::uint8_t>& io_storage,
                            const std::uint8_t*& out_data, std::size_t& out_size)
    {
        if (0 == in_size)
        {
            return false;
        }
        LZ4F_preferences_t preferences = LZ4F_INIT_PREFERENCES;
        preferences.frameInfo.blockSizeID = (in_data[0] & 1) ? LZ4F_max64KB : LZ4F_max4MB;
        preferences.frameInfo.blockMode = (in_data[0] & 2) ? LZ4F_blockIndependent : LZ4F_blockLinked;
        preferences.frameInfo.contentChecksumFlag = (in_data[0] & 4) ? LZ4F_contentChecksumEnabled : LZ4F_noContentChecksum;
        preferences.frameInfo.blockChecksumFlag = (in_data[0] & 8) ? LZ4F_blockChecksumEnabled : LZ4F_noBlockChecksum;
        preferences.frameInfo.contentSize = (in_data[0] & 16) ? in_size - 1 : 0;
        std::vector<std::uint8_t> frame(LZ4F_compressFrameBound(in_size - 1, &preferences));
        const size_t framed =
            LZ4F_compressFrame(frame.data(), frame.size(), in_data + 1, in_size - 1, &preferences);
        if (LZ4F_isError(framed))
        {
            return false;
        }
        return Decompress(frame.data(), framed, io_storage, out_data, out_size);
    }
}
