#pragma once
// Something that delivers one value, whole or in pieces, into a DataRequest.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;

    class DataSource
    {
    public:
        virtual ~DataSource() {}

        /// Writes at most the request's maximum size of bytes of the value, from its offset, into
        /// the request's SqlData and returns the bytes available from the offset, or SQL_NO_TOTAL
        /// (-4) when that cannot be told. A NULL value sets the SqlData's NULL flag and returns 0;
        /// a default value sets the request's default flag and returns 0.
        virtual talvo_int64 RetrieveData(DataRequest& io_dataRequest) = 0;
    };
}
}
