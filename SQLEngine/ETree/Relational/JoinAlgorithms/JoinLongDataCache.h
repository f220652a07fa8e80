#pragma once
// The long-data cache of the joins: rows kept in memory blocks or spill files hold a long value
// as its 16-byte reference into this cache, whose swap file holds the value, copied from the
// current row of a relation.

#include "DSI/TemporaryTable/LongDataCache.h"

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    class ETRelationalExpr;

    class JoinLongDataCache : public DSI::LongDataCache
    {
    public:
        /// A swap file under the engine's memory manager.
        explicit JoinLongDataCache(DSI::IConnection& in_connection);

        /// The relation (borrowed) whose current row supplies long values from now on.
        void SetSourceRelationalExpr(ETRelationalExpr& in_relation) { m_relation = &in_relation; }

        /// Without a source relation, SEInvalidArgumentException.
        bool RetrieveSourceDataToCache(talvo_uint16 in_column, Support::SqlData* io_chunk, talvo_int64 in_offset,
                                       talvo_int64 in_chunkSize) override;

        /// The value behind in_reference into the request's value, from its offset and at most its
        /// maximum size; true when more remains.
        bool RetrieveData(Support::SqlData* in_reference, Support::DataRequest& io_request);

    private:
        ETRelationalExpr* m_relation;
    };
}
}
