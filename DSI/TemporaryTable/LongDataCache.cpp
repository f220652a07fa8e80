/*
 * Stores long values end to end, first in a memory buffer and then in a file, and hands out a
 * small indicator by which each is found again. WriteData pulls a value from its source chunk by
 * chunk, Append places the bytes, and RetrieveData turns an indicator back into a range to copy.
 * m_endOfFile marks the end of the last complete value and moves only once a whole value is in.
 * Offsets mean the same in buffer and file, because the buffer becomes the start of the file, so
 * indicators made before the switch stay valid.
 */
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

    /// Bytes kept in memory before the file is made.
    constexpr talvo_size_t HEAD_BYTES = 16384;

    // Copied byte for byte into and out of the indicator's buffer, so its size must stay equal to
    // INDICATOR_SIZE: two 8-byte numbers, 16 bytes.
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
      m_memoryManager(in_memoryManager),
      m_endOfFile(0)
{
    // The sizes are set before the value is created from this metadata.
    m_indicatorMetadata->SetOctetLength(INDICATOR_SIZE);
    m_indicatorMetadata->SetColumnSize(INDICATOR_SIZE);
    m_indicator = in_connection.GetSqlDataFactory().CreateNewSqlData(*m_indicatorMetadata);
    m_indicator->SetLength(INDICATOR_SIZE);
}

LongDataCache::~LongDataCache()
{
}

void LongDataCache::Append(const talvo_uint8* in_bytes, talvo_int64 in_length)
{
    if (m_file.IsNull())
    {
        // A head of 16000 bytes still takes 384 more, making exactly 16384; one of 385 bytes sends
        // everything to the file. There is no way back to the head afterwards.
        if (m_head.size() + static_cast<talvo_uint64>(in_length) <= HEAD_BYTES)
        {
            m_head.insert(m_head.end(), in_bytes, in_bytes + in_length);
            return;
        }
        // The file takes the head whole before it stands for the cache: a failure on the way
        // leaves the head as it was.
        Support::AutoPtr<Support::IFile> file = FileFactory::Create(nullptr, m_memoryManager);
        // With exceptions on, a failed write leaves this function before m_file is set.
        file->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
        if (!m_head.empty())
        {
            file->Write(m_head.data(), static_cast<talvo_int64>(m_head.size()));
        }
        m_file = std::move(file);
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<talvo_uint8>().swap(m_head);
    }
    m_file->Write(in_bytes, in_length);
}

Support::SqlData* LongDataCache::WriteData(talvo_uint16 in_column, Support::SqlData* io_chunk)
{
    TALVO_ASSERT_MSG(nullptr != io_chunk, "in_sqlData");
    // What a failed write left past the last value goes.
    if (m_file.IsNull())
    {
        m_head.resize(static_cast<talvo_size_t>(m_endOfFile));
    }
    else
    {
        // The file is not cut here; the new value overwrites any leftover bytes, and no indicator
        // points at them.
        m_file->Seek(static_cast<talvo_int64>(m_endOfFile), Support::IFile::DIRECTION_FROM_START);
    }
    talvo_int64 length = 0;
    bool hasMore = true;
    while (hasMore)
    {
        // The source is asked at least once, even for an empty value, and length doubles as the
        // offset of the next chunk.
        hasMore = RetrieveSourceDataToCache(in_column, io_chunk, length, m_retrieveSize);
        // A null chunk counts as no bytes, so a null source value ends up with an indicator of
        // length 0.
        const talvo_int64 chunk = io_chunk->IsNull() ? 0 : io_chunk->GetLength();
        if (0 != chunk)
        {
            Append(static_cast<const talvo_uint8*>(io_chunk->GetBuffer()), chunk);
        }
        length += chunk;
    }
    const Indicator indicator{length, static_cast<talvo_int64>(m_endOfFile)};
    // The same object also receives indicators read back from a table, so a null flag or length
    // left from that must be reset.
    m_indicator->SetNull(false);
    m_indicator->SetLength(INDICATOR_SIZE);
    std::memcpy(m_indicator->GetBuffer(), &indicator, INDICATOR_SIZE);
    // Advanced last: if the source or a write throws earlier, the next WriteData starts again at
    // the old end.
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
    // For a value of 10 bytes the offsets 0 to 9 are accepted; an empty value accepts only 0.
    TALVO_ASSERT_MSG(((0 == size) && (0 == in_offset)) || ((in_offset >= 0) && (in_offset < size)),
                     "(size == 0 && in_offset == 0) || in_offset < static_cast<talvo_signed_native> (size)");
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
    const talvo_int64 from = indicator.m_start + in_offset;
    if (m_file.IsNull())
    {
        // Only what this cache wrote lies within its head.
        if ((from < 0) || (static_cast<talvo_uint64>(from + count) > m_head.size()))
        {
            ThrowInvalidArgument(__FILE__, __LINE__);
        }
    }
    else
    {
        m_file->Seek(from, Support::IFile::DIRECTION_FROM_START);
    }
    io_target->SetNull(false);
    // A target with an attached buffer is pointed at m_readBuffer, which grows as needed and is
    // reused by the next such read. Any other target is filled in its own buffer, fetched only
    // after its length is set.
    const bool isAttached = Support::TDW_BUFFER_ATTACHED == io_target->GetMetadata()->GetBufferOwnership();
    talvo_uint8* target = nullptr;
    if (isAttached)
    {
        if (m_readBuffer.size() < static_cast<talvo_uint64>(count))
        {
            m_readBuffer.assign(static_cast<talvo_size_t>(count), 0);
        }
        target = m_readBuffer.data();
    }
    else
    {
        io_target->SetLength(static_cast<talvo_uint32>(count));
        target = static_cast<talvo_uint8*>(io_target->GetBuffer());
    }
    if (m_file.IsNull())
    {
        if (0 != count)
        {
            std::memcpy(target, m_head.data() + from, static_cast<talvo_size_t>(count));
        }
    }
    else
    {
        m_file->ReadFully(target, count);
        // Append writes wherever the file stands. A read that throws skips this step, which is why
        // WriteData seeks for itself.
        m_file->Seek(static_cast<talvo_int64>(m_endOfFile), Support::IFile::DIRECTION_FROM_START);
    }
    if (isAttached)
    {
        io_target->AttachBuffer(m_readBuffer.data(), static_cast<talvo_uint32>(count));
    }
    // For 10 bytes, offset 4 with a limit of 3 gives 7 < 10, so more remains; offset 7 with the
    // same limit gives 10 < 10, false.
    return (-1 != in_maxSize) && (in_offset + in_maxSize < size);
}
}
}
