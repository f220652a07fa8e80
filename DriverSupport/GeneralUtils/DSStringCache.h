#pragma once
// Key-value caches of text in which every entry expires: the interface, the in-memory cache and
// the cache shared between processes through a locked file.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class TextFile;
}

namespace DriverSupport
{
    /// One cached item; expiry in seconds since 1970-01-01 UTC.
    struct DSStringCacheEntry
    {
        DSStringCacheEntry(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry) :
            m_key(in_key), m_value(in_value), m_expiry(in_expiry)
        {
        }

        std::string m_key;
        std::string m_value;
        talvo_uint64 m_expiry;
    };

    /// The entry that expires later comes first.
    struct DSStringCacheEntryComparator
    {
        bool operator()(const DSStringCacheEntry* in_left, const DSStringCacheEntry* in_right) const
        {
            return in_left->m_expiry > in_right->m_expiry;
        }
    };

    /// A cache of text values with expiry times. An entry is expired once the current time is at
    /// or past its expiry.
    class DSStringCache
    {
    public:
        /// in_logger (not owned) outlives the cache unless in_logDestruction is false.
        DSStringCache(Support::ILogger& in_logger, bool in_maskKeys, bool in_maskValues, bool in_logDestruction);

        virtual ~DSStringCache();

        /// True with the value and its expiry when a live entry exists.
        virtual bool GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry) = 0;

        /// True when the cache accepted the entry.
        virtual bool SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry) = 0;

        /// Drops the entry of in_key while it still holds in_value (one the server refused), so
        /// that the next SetValue is accepted whatever its expiry; a different value, written
        /// meanwhile, stays. True when an entry was dropped. Never throws.
        virtual bool RemoveValue(const std::string& in_key, const std::string& in_value) = 0;

        /// "*****" when keys are masked, else the key.
        std::string GetKeyStrForLoggingOrErrMsg(const std::string& in_key) const;

        /// "*****" when values are masked, else the value.
        std::string GetValStrForLoggingOrErrMsg(const std::string& in_value) const;

    protected:
        Support::ILogger& m_logger;
        const bool m_maskKeys;
        const bool m_maskValues;
        const bool m_logDestruction;
    };

    /// Entries in process memory; expired ones leave at the next read or write.
    class DSStringMemoryCache : public DSStringCache
    {
    public:
        DSStringMemoryCache(Support::ILogger& in_logger, bool in_maskKeys, bool in_maskValues, bool in_logDestruction);

        ~DSStringMemoryCache() override;

        bool GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry) override;

        bool SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry) override;

        bool RemoveValue(const std::string& in_key, const std::string& in_value) override;

        /// Appends a copy of every live entry, latest expiry first.
        bool GetValues(std::vector<DSStringCacheEntry>& io_entries);

        /// Offers every entry; true only when all were accepted.
        bool SetValues(const std::vector<DSStringCacheEntry>& in_entries);

        /// The flag set whenever an entry is added or evicted; cleared by this call.
        bool ReadAndClearCacheUpdatedFlag();

    private:
        // Both run under m_lock.
        void EvictExpiredEntries();
        bool AddToCache(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry);
        void SortCacheEntries();

        std::map<std::string, DSStringCacheEntry*> m_entriesByKey;
        /// Owns the entries; sorted by DSStringCacheEntryComparator after every change.
        std::vector<DSStringCacheEntry*> m_expiryOrder;
        Support::CriticalSection m_lock;
        bool m_isUpdated;
    };

    /// A memory cache kept in step with a text file that several processes share: one line
    /// "<expiry><delimiter><key><delimiter><value>" per entry, latest expiry first.
    class DSStringFileCache : public DSStringCache
    {
    public:
        /// Touches no file. in_attempts is how often one synchronisation tries to open and lock
        /// the file (0: never).
        DSStringFileCache(
            const Support::talvo_wstring& in_filePath,
            Support::ILogger& in_logger,
            bool in_maskKeys,
            bool in_maskValues,
            bool in_logDestruction,
            talvo_uint32 in_attempts,
            char in_delimiter);

        ~DSStringFileCache() override;

        /// From memory while nothing changed there; otherwise after merging with the file.
        bool GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry) override;

        /// An accepted entry is merged into the file at once. A key or value holding the
        /// delimiter or a line break is refused: it would corrupt the file.
        bool SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry) override;

        /// Drops the entry from memory and from the file, each only while it holds in_value.
        bool RemoveValue(const std::string& in_key, const std::string& in_value) override;

    private:
        /// in_removed, when given, is an entry (key and value) that the file's lines lose before
        /// the merge; true when one was lost.
        bool SyncMemoryCacheWithFileCache(const DSStringCacheEntry* in_removed = nullptr);
        std::unique_ptr<Support::TextFile> OpenTextFileAndObtainLock();
        bool ReadFromCacheFile(Support::TextFile& in_file, std::vector<DSStringCacheEntry>& out_entries);
        void WriteToCacheFile(Support::TextFile& in_file, const std::vector<DSStringCacheEntry>& in_entries);

        DSStringMemoryCache m_memoryCache;
        Support::CriticalSection m_lock;
        Support::talvo_wstring m_filePath;
        /// Shared by every file cache of this process on the same path: record locks on a
        /// file exclude other processes only.
        std::shared_ptr<Support::CriticalSection> m_pathLock;
        talvo_uint32 m_attempts;
        char m_delimiter;
    };
}
}
