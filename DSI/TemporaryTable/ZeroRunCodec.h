#pragma once
// The swap image of a plain row block: its bytes with the runs of zeros counted, not stored.

#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// A plain block holds each cell at its declared width behind a length, and every new row
    /// starts zeroed, so most of its bytes are zero runs. The image is a sequence of records, each
    /// a count of zero bytes, a count of literal bytes (both LEB128) and the literal bytes; it
    /// names no size of its own: the reader knows the block's.
    class ZeroRunCodec
    {
    public:
        /// The bytes after the block's first zero run that show whether its runs pay: when the
        /// image of the block up to their end (less the zeros still running there) takes more
        /// than three quarters of them, the block is better kept as its bytes.
        static constexpr talvo_size_t SAMPLE_LENGTH = 4096;

        /// Writes the image of in_length bytes at in_data to the start of io_image, which grows
        /// as it needs and never shrinks (so a buffer kept from block to block is filled once),
        /// and returns the image's length; 0 for no bytes, and for a block whose runs do not pay
        /// in its sample (io_image then holds nothing of use).
        static talvo_size_t Encode(const talvo_uint8* in_data, talvo_size_t in_length,
                                   std::vector<talvo_uint8>& io_image);

        /// in_length less the zero bytes that end the in_length bytes at in_data.
        static talvo_size_t GetTrimmedLength(const talvo_uint8* in_data, talvo_size_t in_length);

        /// Fills exactly in_length bytes at out_data from the image; false, with out_data partly
        /// written, for an image that does not give exactly that many bytes.
        static bool Decode(const talvo_uint8* in_image, talvo_size_t in_imageLength, talvo_uint8* out_data,
                           talvo_size_t in_length);
    };
}
}
