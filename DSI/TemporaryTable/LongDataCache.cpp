#include "DSI/TemporaryTable/LongDataCache.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/FileFactory.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace Talvo
{
namespace DSI
{
namespace
{
    /// Chunks when the driver gives no usable retrieve size.
    constexpr talvo_int32 DEFAULT_LONG_DATA_CHUNK = 1048576;

    struct Indicator
    {
        talvo_int64 m_length;
        talvo_int64 m_start;
    };
}

LongDataCache::LongDataCache(IConnection& in_connection, MemoryManager& in_memoryManager)
    : m_indicatorMetadata(in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_BINARY)),
      m_retrieveSize((DSIDriverSingleton::m_maxRetrieveDataChunkSize < 1) ? DEFAULT_LONG_DATA_CHUNK
                                                                            : DSIDriverSingleton::m_maxRetrieveDataChunkSize),
      m_file(FileFactory::Create(nullptr, in_memoryManager)),
      m_endOfFile(0)
{
    m_indicatorMetadata->SetOctetLength(INDICATOR_SIZE);
    m_indicatorMetadata->SetColumnSize(INDICATOR_SIZE);
    m_indicator = in_connection.GetSqlDataFactory().CreateNewSqlData(*m_indicatorMetadata);
    m_indicator->SetLength(INDICATOR_SIZE);
    m_file->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
}

LongDataCache::~LongDataCache()
{
}

Support::SqlData* LongDataCache::WriteData(talvo_uint16 in_column, Support::SqlData* io_chunk)
{
    TALVO_ASSERT_MSG(nullptr != io_chunk, "in_sqlData");
    m_file->Seek(static_cast<talvo_int64>(m_endOfFile), Support::IFile::DIRECTION_FROM_START);
    talvo_int64 length = 0;
    bool hasMore = true;
    while (hasMore)
    {
        hasMore = RetrieveSourceDataToCache(in_column, io_chunk, length, m_retrieveSize);
        const talvo_int64 chunk = io_chunk->IsNull() ? 0 : io_chunk->GetLength();
        if (0 != chunk)
        {
            m_file->Write(io_chunk->GetBuffer(), chunk);
        }
        length += chunk;
    }
    const Indicator indicator{length, static_cast<talvo_int64>(m_endOfFile)};
    m_indicator->SetNull(false);
    m_indicator->SetLength(INDICATOR_SIZE);
    std::memcpy(m_indicator->GetBuffer(), &indicator, INDICATOR_SIZE);
    m_endOfFile += static_cast<talvo_uint64>(length);
    return m_indicator.Get();
}

bool LongDataCache::RetrieveData(Support::SqlData* in_indicator, Support::SqlData* io_target, talvo_int64 in_offset,
                                 talvo_int64 in_maxSize)
{
    if ((nullptr == in_indicator) || in_indicator->IsNull())
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    TALVO_ASSERT(INDICATOR_SIZE == in_indicator->GetLength());
    Indicator indicator;
    std::memcpy(&indicator, in_indicator->GetBuffer(), INDICATOR_SIZE);
    const talvo_int64 size = indicator.m_length;
    TALVO_ASSERT_MSG(((0 == size) && (0 == in_offset)) || ((in_offset >= 0) && (in_offset < size)),
                     "(size == 0 && in_offset == 0) || in_offset < static_cast<talvo_signed_native> (size)");
    m_file->Seek(indicator.m_start + in_offset, Support::IFile::DIRECTION_FROM_START);
    talvo_int64 count = size - in_offset;
    if ((-1 != in_maxSize) && (in_maxSize < count))
    {
        count = in_maxSize;
    }
    // A value's length in a cell is 32 bits.
    if (count > static_cast<talvo_int64>(0xFFFFFFFFu))
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    io_target->SetNull(false);
    if (Support::TDW_BUFFER_ATTACHED == io_target->GetMetadata()->GetBufferOwnership())
    {
        if (m_readBuffer.size() < static_cast<talvo_uint64>(count))
        {
            m_readBuffer.assign(static_cast<talvo_size_t>(count), 0);
        }
        m_file->ReadFully(m_readBuffer.data(), count);
        io_target->AttachBuffer(m_readBuffer.data(), static_cast<talvo_uint32>(count));
    }
    else
    {
        io_target->SetLength(static_cast<talvo_uint32>(count));
        m_file->ReadFully(io_target->GetBuffer(), count);
    }
    m_file->Seek(static_cast<talvo_int64>(m_endOfFile), Support::IFile::DIRECTION_FROM_START);
    return (-1 != in_maxSize) && (in_offset + in_maxSize < size);
}
}
}
