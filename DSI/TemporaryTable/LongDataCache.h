#pragma once
// An append-only scratch file for long values, copied in chunk by chunk from their source.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class IFile;
    class SqlData;
    class SqlTypeMetadata;
}
namespace DSI
{
    class IConnection;
    class MemoryManager;

    /// A value is found again by its 16-byte indicator: its length and then its start in the
    /// file, each a signed 64-bit number in host order. Values are never rewritten; between
    /// calls the file stands at its end. The first 16 KiB stay in memory and the file is made
    /// only when the values outgrow them (most tables with a long column hold a few short
    /// values, and a catalog result made and deleted a file at every call). Used by one thread
    /// at a time.
    class LongDataCache
    {
    public:
        /// Bytes of an indicator.
        static constexpr talvo_uint32 INDICATOR_SIZE = 16;

        /// The file, once needed, follows in_memoryManager's strategy and the swap settings.
        LongDataCache(IConnection& in_connection, MemoryManager& in_memoryManager);

        virtual ~LongDataCache();

        LongDataCache(const LongDataCache&) = delete;
        LongDataCache& operator=(const LongDataCache&) = delete;

        /// Fills io_chunk with up to in_chunkSize bytes of the source value of in_column from
        /// in_offset; true when more follows.
        virtual bool RetrieveSourceDataToCache(talvo_uint16 in_column, Support::SqlData* io_chunk, talvo_int64 in_offset,
                                               talvo_int64 in_chunkSize) = 0;

        /// Copies one whole value of in_column through io_chunk into the file; its indicator,
        /// which the next write reuses.
        Support::SqlData* WriteData(talvo_uint16 in_column, Support::SqlData* io_chunk);

        /// The value behind in_indicator from in_offset, at most in_maxSize bytes (-1: all);
        /// true when more remains.
        bool RetrieveData(Support::SqlData* in_indicator, Support::SqlData* io_target, talvo_int64 in_offset,
                          talvo_int64 in_maxSize);

        /// The chunk size values are copied in.
        talvo_int32 GetRetrieveSize() const { return m_retrieveSize; }

    protected:
        /// The one indicator value, of SQL_BINARY and INDICATOR_SIZE bytes.
        Support::SqlData& GetIndicator() { return *m_indicator; }

    private:
        /// Adds bytes after the last ones, moving the head into a new file when it would
        /// outgrow its room.
        void Append(const talvo_uint8* in_bytes, talvo_int64 in_length);

        Support::AutoPtr<Support::SqlTypeMetadata> m_indicatorMetadata;
        Support::AutoPtr<Support::SqlData> m_indicator;
        talvo_int32 m_retrieveSize;
        MemoryManager& m_memoryManager;
        /// The bytes written while there is no file.
        std::vector<talvo_uint8> m_head;
        Support::AutoPtr<Support::IFile> m_file;
        std::vector<talvo_uint8> m_readBuffer;
        talvo_uint64 m_endOfFile;
    };
}
}
