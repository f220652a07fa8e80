#pragma once
// Where a swap manager's row blocks go when memory is short, and come back from by row number.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class RowBlock;
    class SwapManager;

    /// Used by its swap manager's thread only.
    class SwapDevice
    {
    public:
        virtual ~SwapDevice() {}

        /// Makes sure the block's rows are on the device.
        virtual void FlushBlock(RowBlock& in_block) = 0;

        /// Fills io_block with the stored image that holds in_rowNumber, placed at its rows and
        /// validated (RowBlock::Update); gives the image's first row and row count.
        virtual void ReadBlock(talvo_uint64 in_rowNumber, RowBlock& io_block, talvo_uint64& out_firstRow,
                               talvo_uint32& out_rowCount) = 0;

        /// Forgets everything stored.
        virtual void Reset() = 0;

    protected:
        /// The block's byte image, compressed first when it is still being written.
        static void SerializeRowBlock(SwapManager& in_manager, RowBlock& in_block, const talvo_uint8*& out_buffer,
                                      talvo_int64& out_length);

        /// The block's buffer sized for exactly in_length bytes of image.
        static talvo_uint8* GetRowBlockBuffer(SwapManager& in_manager, RowBlock& in_block, talvo_int64 in_length);
    };
}
}
