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
        /// Writes the image of in_length bytes at in_data to the start of io_image, which grows
        /// as it needs and never shrinks (so a buffer kept from block to block is filled once),
        /// and returns the image's length.
        static talvo_size_t Encode(const talvo_uint8* in_data, talvo_size_t in_length,
                                   std::vector<talvo_uint8>& io_image);

        /// Fills exactly in_length bytes at out_data from the image; false, with out_data partly
        /// written, for an image that does not give exactly that many bytes.
        static bool Decode(const talvo_uint8* in_image, talvo_size_t in_imageLength, talvo_uint8* out_data,
                           talvo_size_t in_length);
    };
}
}
