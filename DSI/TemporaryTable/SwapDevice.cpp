/*
 * Forwards both protected helpers to the swap manager, so that derived devices get a block's image
 * or buffer through this base class without calling the manager themselves.
 */
#include "DSI/TemporaryTable/SwapDevice.h"

#include "DSI/TemporaryTable/SwapManager.h"

namespace Talvo
{
namespace DSI
{
void SwapDevice::SerializeRowBlock(SwapManager& in_manager, RowBlock& in_block, const talvo_uint8*& out_buffer,
                                   talvo_int64& out_length)
{
    in_manager.SerializeRowBlock(in_block, out_buffer, out_length);
}

talvo_uint8* SwapDevice::GetRowBlockBuffer(SwapManager& in_manager, RowBlock& in_block, talvo_int64 in_length)
{
    return in_manager.GetRowBlockBuffer(in_block, in_length);
}
}
}
