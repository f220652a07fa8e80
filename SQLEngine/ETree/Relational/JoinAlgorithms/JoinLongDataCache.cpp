/*
 * Feeds a long-data cache from a relation's current row and reads stored values back by reference.
 * The base class does the caching; this code supplies the source chunks and unpacks data requests
 * into the base's arguments.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
JoinLongDataCache::JoinLongDataCache(DSI::IConnection& in_connection)
    : DSI::LongDataCache(in_connection, DSI::MemoryManager::GetInstance()), m_relation(nullptr)
{
}

bool JoinLongDataCache::RetrieveSourceDataToCache(talvo_uint16 in_column, Support::SqlData* io_chunk,
                                                  talvo_int64 in_offset, talvo_int64 in_chunkSize)
{
    if (nullptr == m_relation)
    {
        SE_THROW_INVALID_ARG();
    }
    Support::DataRequest request(*io_chunk);
    request.SetOffset(in_offset);
    request.SetMaxSize(in_chunkSize);
    // The relation must still stand on the row being stored while its chunks are pulled, because
    // each call reads from the current row at the given offset.
    return m_relation->RetrieveData(in_column, request);
}

bool JoinLongDataCache::RetrieveData(Support::SqlData* in_reference, Support::DataRequest& io_request)
{
    return DSI::LongDataCache::RetrieveData(in_reference, io_request.GetSqlData(), io_request.GetOffset(),
                                            io_request.GetMaxSize());
}
}
}
