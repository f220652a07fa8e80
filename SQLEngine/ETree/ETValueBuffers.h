#pragma once
// Before each read a node's value buffer starts present and empty, so nothing of the value read
// before it stays behind.

#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
    inline void ClearValueBuffer(Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        io_data->SetLength(0);
    }
}
}
