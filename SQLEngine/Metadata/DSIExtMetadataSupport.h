#pragma once
// What the engine's catalog sources share: forward-only moves and writing the numeric and NULL
// cells of catalog rows into the pipeline's buffers.

#include "DSI/Core/DSIResultTypes.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
    /// DSIException "ResultSetTraverseDirNotSupported" with the direction unless it is
    /// DSI_DIR_NEXT.
    void DSIExtCheckForwardOnly(DSI::DSIDirection in_direction);

    /// Each returns false: a fixed-size value never has more to read.
    inline bool DSIExtOutputNull(Support::SqlData* io_data)
    {
        io_data->SetNull(true);
        return false;
    }

    inline bool DSIExtOutputInt16(talvo_int16 in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        std::memcpy(io_data->GetBuffer(), &in_value, sizeof(in_value));
        return false;
    }

    inline bool DSIExtOutputInt32(talvo_int32 in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        std::memcpy(io_data->GetBuffer(), &in_value, sizeof(in_value));
        return false;
    }

    inline bool DSIExtOutputBit(bool in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        const talvo_uint8 value = in_value ? 1 : 0;
        std::memcpy(io_data->GetBuffer(), &value, sizeof(value));
        return false;
    }
}
}
