#pragma once
// Answers a cell request from a value an engine component holds: from the request's offset, at
// most its maximum size. Each returns true while more of the value remains.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlData;
}

namespace SQLEngine
{
    bool SatisfyWith(Support::DataRequest& io_request, const Support::talvo_wstring& in_value);

    /// Binary and character targets take the bytes in pieces; a fixed-length target takes them
    /// whole (in_length must be its length), and null in_data makes it NULL. A request without
    /// a buffer raises SEInvalidOperationException.
    bool SatisfyWith(Support::DataRequest& io_toSatisfy, const void* in_data, unsigned in_length);

    /// The value's NULL flag, then its bytes as above.
    bool SatisfyWith(Support::DataRequest& io_request, Support::SqlData& in_value);
}
}
