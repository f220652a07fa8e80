/*
 * Keeps string values with an expiry time in memory and, in the file-backed variant, shares them
 * with other processes through a text file. Lookups and stores go to memory first; a sync then
 * merges the file's entries into memory and writes the merged set back. When a key is held twice,
 * the later expiry wins. Locks nest in one order: the file cache's own lock, the lock for its
 * path, then the record lock on the file or the memory cache's lock. Errors inside the get, set
 * and remove calls are traced and come back as a bool, not as exceptions.
 */
#include "DriverSupport/GeneralUtils/DSStringCache.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/DataConversion/DSConversionUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/TextFile.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace Talvo
{
namespace DriverSupport
{
using Support::CriticalSectionLock;
using Support::ErrorException;
using Support::ILogger;

namespace
{
    const char* const CACHE_CLASS = "DSStringCache";
    const char* const MEMORY_CLASS = "DSStringMemoryCache";
    const char* const FILE_CLASS = "DSStringFileCache";

    // A line of the cache file is expiry, key, value, in that order. WriteToCacheFile and
    // ReadFromCacheFile both depend on this layout, so a change to one needs a change to the other
    // and to this count.
    constexpr size_t CACHE_LINE_PARTS = 3;

    // The trace formats use %lli, which takes a signed argument. A value of 2^63 or more would
    // print as negative, so use this for log text and leave expiry comparisons unsigned.
    long long AsSigned(talvo_uint64 in_value)
    {
        return static_cast<long long>(in_value);
    }

    std::string ErrorText(const ErrorException& in_error)
    {
        return DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(in_error));
    }

    // Expiry times passed to the caches have to be on the same scale as this clock, because they
    // are compared with it directly.
    talvo_uint64 Now(ILogger& in_logger)
    {
        return DSConversionUtils::GetCurrTimeAsUnixTimestamp(&in_logger);
    }

    // One lock per cache-file path in this process. Record locks exclude other processes only,
    // and closing any descriptor of a file drops every record lock the process holds on it, so
    // two caches of one process on one file must also take turns.
    std::shared_ptr<Support::CriticalSection> GetPathLock(const std::string& in_path)
    {
        static std::mutex registryLock;
        static std::map<std::string, std::weak_ptr<Support::CriticalSection>> registry;
        std::lock_guard<std::mutex> guard(registryLock);
        // operator[] adds an empty weak pointer for an unknown path, and lock() on that gives
        // null, so a new path and one whose caches are all gone take the same branch below.
        std::shared_ptr<Support::CriticalSection> lock = registry[in_path].lock();
        if (!lock)
        {
            lock = std::make_shared<Support::CriticalSection>();
            registry[in_path] = lock;
        }
        // Drops paths that no cache uses now, so the map does not grow with each path ever seen.
        // The entry for in_path survives, because the local shared pointer keeps it from being
        // expired.
        for (auto it = registry.begin(); it != registry.end();)
        {
            it = it->second.expired() ? registry.erase(it) : std::next(it);
        }
        return lock;
    }
}

DSStringCache::DSStringCache(ILogger& in_logger, bool in_maskKeys, bool in_maskValues, bool in_logDestruction) :
    m_logger(in_logger),
    m_maskKeys(in_maskKeys),
    m_maskValues(in_maskValues),
    m_logDestruction(in_logDestruction)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, CACHE_CLASS, "DSStringCache");
}

DSStringCache::~DSStringCache()
{
    // With the flag off, destruction makes no logger call here. The derived classes test the same
    // flag, and the file cache hands it to its inner memory cache, so the whole teardown is then
    // silent.
    if (m_logDestruction)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, CACHE_CLASS, "~DSStringCache");
    }
}

// Use this and its value counterpart for any key or value that goes into a trace. With masking on,
// every key gives the same fixed text, so log lines cannot be told apart by key.
std::string DSStringCache::GetKeyStrForLoggingOrErrMsg(const std::string& in_key) const
{
    return m_maskKeys ? std::string(DS_REDACTED_STR) : in_key;
}

std::string DSStringCache::GetValStrForLoggingOrErrMsg(const std::string& in_value) const
{
    return m_maskValues ? std::string(DS_REDACTED_STR) : in_value;
}

DSStringMemoryCache::DSStringMemoryCache(ILogger& in_logger, bool in_maskKeys, bool in_maskValues,
                                         bool in_logDestruction) :
    DSStringCache(in_logger, in_maskKeys, in_maskValues, in_logDestruction),
    m_isUpdated(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, "DSStringMemoryCache");
}

DSStringMemoryCache::~DSStringMemoryCache()
{
    if (m_logDestruction)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, "~DSStringMemoryCache");
    }
    // The entries are owned through raw pointers that stand in both m_expiryOrder and
    // m_entriesByKey. Deleting through one container is enough; doing it through both would free
    // each entry twice.
    for (DSStringCacheEntry* entry : m_expiryOrder)
    {
        delete entry;
    }
}

// The output arguments are written on a hit and left alone on a miss. A lookup can change the
// cache, since expired entries are evicted first, and that eviction raises the updated flag.
bool DSStringMemoryCache::GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry)
{
    const char* fn = "GetValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn);
    const std::string key = GetKeyStrForLoggingOrErrMsg(in_key);
    try
    {
        CriticalSectionLock lock(m_lock);
        // Has to come before the find: an entry whose time has run out would otherwise still be
        // returned. It also has to run under m_lock, because it deletes entries that other threads
        // could be reading.
        EvictExpiredEntries();
        const auto found = m_entriesByKey.find(in_key);
        if (m_entriesByKey.end() == found)
        {
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn, "Unable to find the value with key %s.",
                            key.c_str());
            return false;
        }
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn, "Found the value %s with key %s and expiry time %lli.",
                        GetValStrForLoggingOrErrMsg(found->second->m_value).c_str(), key.c_str(),
                        AsSigned(found->second->m_expiry));
        out_value = found->second->m_value;
        out_expiry = found->second->m_expiry;
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An error had occurred while attempting to get the value with key %s from the cache. Error "
                        "detail: %s",
                        key.c_str(), ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An unknown error had occurred while attempting to get the value with key %s from the cache.",
                        key.c_str());
    }
    return false;
}

bool DSStringMemoryCache::SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry)
{
    const char* fn = "SetValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn);
    try
    {
        CriticalSectionLock lock(m_lock);
        const bool isAdded = AddToCache(in_key, in_value, in_expiry);
        // AddToCache puts the new entry at the back, so the order must be restored before
        // evicting. With expiries 900, 100 and a new 500, the unsorted list is 900, 100, 500; at
        // time 200 eviction would see 500 at the back, stop, and leave 100 in place.
        if (isAdded)
        {
            SortCacheEntries();
        }
        EvictExpiredEntries();
        return isAdded;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An error had occurred while attempting to set the value %s with key %s and expiry %lli to "
                        "the cache. Error detail: %s",
                        GetValStrForLoggingOrErrMsg(in_value).c_str(), GetKeyStrForLoggingOrErrMsg(in_key).c_str(),
                        AsSigned(in_expiry), ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An unknown error had occurred while attempting to set the value %s with key %s and expiry "
                        "%lli to the cache.",
                        GetValStrForLoggingOrErrMsg(in_value).c_str(), GetKeyStrForLoggingOrErrMsg(in_key).c_str(),
                        AsSigned(in_expiry));
    }
    return false;
}

// Removes the entry when both key and value match. A caller that wants to drop a value it found to
// be bad therefore does not remove a different one stored under the key since. Nothing is evicted
// here, so an expired entry can still be removed and reported as such.
bool DSStringMemoryCache::RemoveValue(const std::string& in_key, const std::string& in_value)
{
    const char* fn = "RemoveValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn);
    try
    {
        CriticalSectionLock lock(m_lock);
        const auto found = m_entriesByKey.find(in_key);
        if ((m_entriesByKey.end() == found) || (found->second->m_value != in_value))
        {
            return false;
        }
        DSStringCacheEntry* entry = found->second;
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "Removing the cached value %s with key %s and expiry time %lli.",
                        GetValStrForLoggingOrErrMsg(entry->m_value).c_str(),
                        GetKeyStrForLoggingOrErrMsg(in_key).c_str(), AsSigned(entry->m_expiry));
        // The search is linear and relies on every entry in the map being in the vector too, as
        // erase must not be given end(). Erasing keeps the rest in order, so no sort follows. Both
        // containers let go of the pointer before it is deleted.
        m_expiryOrder.erase(std::find(m_expiryOrder.begin(), m_expiryOrder.end(), entry));
        m_entriesByKey.erase(found);
        delete entry;
        m_isUpdated = true;
        return true;
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An error had occurred while attempting to remove the value with key %s from the cache.",
                        GetKeyStrForLoggingOrErrMsg(in_key).c_str());
    }
    return false;
}

// Appends copies to io_entries without clearing it, so a caller that wants just the cache's
// content must pass an empty vector. The copies stay valid after the lock is released, whatever is
// evicted later.
bool DSStringMemoryCache::GetValues(std::vector<DSStringCacheEntry>& io_entries)
{
    const char* fn = "GetValues";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn);
    try
    {
        CriticalSectionLock lock(m_lock);
        EvictExpiredEntries();
        for (const DSStringCacheEntry* entry : m_expiryOrder)
        {
            io_entries.push_back(*entry);
        }
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An error occurred while retrieving the cached values. Error detail: %s.", ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An unknown error occurred while retrieving the cached values.");
    }
    return false;
}

// True means that every entry was taken; an empty list also gives true. On false, some entries may
// still have been added, because one refusal does not stop the loop.
bool DSStringMemoryCache::SetValues(const std::vector<DSStringCacheEntry>& in_entries)
{
    const char* fn = "SetValues";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn);
    try
    {
        CriticalSectionLock lock(m_lock);
        bool isAllAdded = true;
        for (const DSStringCacheEntry& entry : in_entries)
        {
            // AddToCache stands on the left of && so that it runs for every entry. The other way
            // round, the first refusal would short-circuit the calls for all entries after it.
            isAllAdded = AddToCache(entry.m_key, entry.m_value, entry.m_expiry) && isAllAdded;
        }
        // One sort after the whole batch is enough, since AddToCache does not depend on the order.
        // It must still come before the eviction, which does.
        SortCacheEntries();
        EvictExpiredEntries();
        return isAllAdded;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An error occurred while setting values to the cache. Error detail: %s.", ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An unknown error occurred while setting values to the cache.");
    }
    return false;
}

// Tells whether entries were added, replaced, removed or evicted since the last call. Reading and
// resetting happen under one lock, so a change made by another thread in between cannot be lost.
bool DSStringMemoryCache::ReadAndClearCacheUpdatedFlag()
{
    CriticalSectionLock lock(m_lock);
    const bool isUpdated = m_isUpdated;
    m_isUpdated = false;
    return isUpdated;
}

// Works from the back of m_expiryOrder and stops at the first live entry, so it relies on the
// soonest expiry being last. The caller must hold m_lock. Each eviction raises the updated flag,
// which makes the file cache write the shorter set back.
void DSStringMemoryCache::EvictExpiredEntries()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, "EvictExpiredEntries");
    while (!m_expiryOrder.empty())
    {
        const talvo_uint64 now = Now(m_logger);
        DSStringCacheEntry* last = m_expiryOrder.back();
        // An entry lives while the time is below its expiry: with expiry 100 it is kept at 99 and
        // evicted at 100. AddToCache refuses at the same boundary, so nothing is added that would
        // already count as expired.
        if (now < last->m_expiry)
        {
            return;
        }
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, "EvictExpiredEntries",
                        "Evicting cached value %s with key %s as the current time is %lli and the expiry time is %lli.",
                        GetValStrForLoggingOrErrMsg(last->m_value).c_str(),
                        GetKeyStrForLoggingOrErrMsg(last->m_key).c_str(), AsSigned(now), AsSigned(last->m_expiry));
        // The entry supplies the key for the map lookup, and the trace above reads its fields, so
        // the delete has to stay last.
        m_entriesByKey.erase(last->m_key);
        m_expiryOrder.pop_back();
        delete last;
        m_isUpdated = true;
    }
}

// Adds one entry or replaces an older one with the same key. The caller must hold m_lock and must
// call SortCacheEntries before the next eviction. False covers an expired value, a key already
// held with an equal or later expiry, and an error.
bool DSStringMemoryCache::AddToCache(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry)
{
    const char* fn = "AddToCache";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn);
    const std::string key = GetKeyStrForLoggingOrErrMsg(in_key);
    const std::string value = GetValStrForLoggingOrErrMsg(in_value);
    try
    {
        const talvo_uint64 now = Now(m_logger);
        if (now >= in_expiry)
        {
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                            "Attempting to add the value %s with key %s and expiry time %lli but the current time is "
                            "%lli and the value had already expired. The value is not being added.",
                            value.c_str(), key.c_str(), AsSigned(in_expiry), AsSigned(now));
            return false;
        }
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "Caching the value %s with key %s and expiry time %lli. Current time is %lli.", value.c_str(),
                        key.c_str(), AsSigned(in_expiry), AsSigned(now));
        const auto found = m_entriesByKey.find(in_key);
        if (m_entriesByKey.end() != found)
        {
            DSStringCacheEntry* old = found->second;
            const std::string oldValue = GetValStrForLoggingOrErrMsg(old->m_value);
            // The later expiry wins, whatever the values are. With 500 stored, an incoming 500 is
            // refused and 501 replaces it. Refusing equal expiries also means that reading back
            // entries the cache itself wrote to the file changes nothing and leaves the updated
            // flag alone.
            if (old->m_expiry >= in_expiry)
            {
                TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                                "The value %s with key %s and expiry time %lli already exists in the cache and it has a "
                                "longer expiry than the value %s being added to the cache. The value with the shorter "
                                "expiry is not being added.",
                                oldValue.c_str(), key.c_str(), AsSigned(old->m_expiry), value.c_str());
                return false;
            }
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                            "The value %s with key %s and expiry time %lli already exists in the cache. Overwriting it "
                            "with the new value %s.",
                            oldValue.c_str(), key.c_str(), AsSigned(old->m_expiry), value.c_str());
            // The old entry must leave the vector as well as the map before it is deleted; a
            // pointer left behind would be read by the next sort or eviction.
            m_expiryOrder.erase(std::find(m_expiryOrder.begin(), m_expiryOrder.end(), old));
            m_entriesByKey.erase(found);
            delete old;
        }
        std::unique_ptr<DSStringCacheEntry> entry(new DSStringCacheEntry(in_key, in_value, in_expiry));
        m_expiryOrder.push_back(entry.get());
        m_entriesByKey[in_key] = entry.release();
        m_isUpdated = true;
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An error had occurred while attempting to add the value %s with key %s and expiry %lli to the "
                        "cache. Error detail: %s",
                        value.c_str(), key.c_str(), AsSigned(in_expiry), ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, fn,
                        "An unknown error had occurred while attempting to add the value %s with key %s and expiry "
                        "%lli to the cache.",
                        value.c_str(), key.c_str(), AsSigned(in_expiry));
    }
    return false;
}

void DSStringMemoryCache::SortCacheEntries()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, MEMORY_CLASS, "SortCacheEntries");
    std::sort(m_expiryOrder.begin(), m_expiryOrder.end(), DSStringCacheEntryComparator());
}

// The cache file is not opened here. Memory starts empty, so the first lookup misses and reads the
// file through the sync.
DSStringFileCache::DSStringFileCache(
    const Support::talvo_wstring& in_filePath,
    ILogger& in_logger,
    bool in_maskKeys,
    bool in_maskValues,
    bool in_logDestruction,
    talvo_uint32 in_attempts,
    char in_delimiter) :
    DSStringCache(in_logger, in_maskKeys, in_maskValues, in_logDestruction),
    m_memoryCache(in_logger, in_maskKeys, in_maskValues, in_logDestruction),
    m_filePath(in_filePath),
    m_pathLock(GetPathLock(DSToUTF8(in_filePath))),
    m_attempts(in_attempts),
    m_delimiter(in_delimiter)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, "DSStringFileCache");
}

DSStringFileCache::~DSStringFileCache()
{
    if (m_logDestruction)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, "~DSStringFileCache");
    }
}

bool DSStringFileCache::GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry)
{
    const char* fn = "GetValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn);
    bool isFound = false;
    try
    {
        CriticalSectionLock lock(m_lock);
        isFound = m_memoryCache.GetValue(in_key, out_value, out_expiry);
        // The flag is read, and so cleared, on a hit alone. After a SetValue it is still up, so
        // the next hit syncs once more. If that sync brings in nothing new and nothing expires,
        // the flag stays down and the following hit is served from memory without touching the
        // file.
        if (isFound && !m_memoryCache.ReadAndClearCacheUpdatedFlag())
        {
            return true;
        }
        SyncMemoryCacheWithFileCache();
        // After a hit, the outputs filled before the sync stand. After a miss, memory is asked
        // again, since the merge may have brought in the key from another process.
        return isFound || m_memoryCache.GetValue(in_key, out_value, out_expiry);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An error had occurred while attempting to get the value with key %s from the cache. Error "
                        "detail: %s",
                        GetKeyStrForLoggingOrErrMsg(in_key).c_str(), ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An unknown error had occurred while attempting to get the value with key %s from the cache.",
                        GetKeyStrForLoggingOrErrMsg(in_key).c_str());
    }
    // If an exception comes after a memory hit, the outputs are already filled, so the hit is
    // still reported.
    return isFound;
}

bool DSStringFileCache::SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry)
{
    const char* fn = "SetValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn);
    // The count of 3 passed to find_first_of covers the delimiter and the two line-break
    // characters; the closing '\0' is not searched for. With ',' as delimiter, key "a,b" would be
    // written as "900,a,b,v", which no longer splits into three parts and would make the next
    // reader clear the whole file.
    const char forbidden[] = {m_delimiter, '\n', '\r', '\0'};
    if ((std::string::npos != in_key.find_first_of(forbidden, 0, 3)) ||
        (std::string::npos != in_value.find_first_of(forbidden, 0, 3)))
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "The value %s with key %s holds the delimiter or a line break and cannot be cached in a file.",
                        GetValStrForLoggingOrErrMsg(in_value).c_str(), GetKeyStrForLoggingOrErrMsg(in_key).c_str());
        return false;
    }
    try
    {
        CriticalSectionLock lock(m_lock);
        if (!m_memoryCache.SetValue(in_key, in_value, in_expiry))
        {
            return false;
        }
        // The result is ignored on purpose of the call: without an entry to remove, it is false
        // even when the sync worked. True from SetValue therefore means that memory holds the
        // value, not that the file does.
        SyncMemoryCacheWithFileCache();
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An error had occurred while attempting to set the value %s with key %s and expiry %lli to "
                        "the cache. Error detail: %s",
                        GetValStrForLoggingOrErrMsg(in_value).c_str(), GetKeyStrForLoggingOrErrMsg(in_key).c_str(),
                        AsSigned(in_expiry), ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An unknown error had occurred while attempting to set the value %s with key %s and expiry "
                        "%lli to the cache.",
                        GetValStrForLoggingOrErrMsg(in_value).c_str(), GetKeyStrForLoggingOrErrMsg(in_key).c_str(),
                        AsSigned(in_expiry));
    }
    return false;
}

bool DSStringFileCache::RemoveValue(const std::string& in_key, const std::string& in_value)
{
    const char* fn = "RemoveValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn);
    try
    {
        CriticalSectionLock lock(m_lock);
        const bool isRemoved = m_memoryCache.RemoveValue(in_key, in_value);
        // The file may hold the value while memory does not (written by another process), and it
        // must lose it either way: the next merge would bring it back.
        const DSStringCacheEntry removed(in_key, in_value, 0);
        // The sync stands on the left of || so that it runs even when memory has already dropped
        // the value. Memory must be cleared before it, because the sync writes memory's entries
        // back to the file.
        return SyncMemoryCacheWithFileCache(&removed) || isRemoved;
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An error had occurred while attempting to remove the value with key %s from the cache.",
                        GetKeyStrForLoggingOrErrMsg(in_key).c_str());
    }
    return false;
}

// Returns true when in_removed was found in the file and the file was rewritten without it; it
// does not tell whether the sync as a whole worked. The read, merge and rewrite happen under one
// file lock, so entries that another process adds under that lock are not overwritten unseen.
bool DSStringFileCache::SyncMemoryCacheWithFileCache(const DSStringCacheEntry* in_removed)
{
    const char* fn = "SyncMemoryCacheWithFileCache";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn);
    // Declared before the file, so it is released after the file object is destroyed. No other
    // cache in this process using this lock can have the file open while the record lock is held.
    CriticalSectionLock pathLock(*m_pathLock);
    std::unique_ptr<Support::TextFile> file;
    bool isRemoved = false;
    try
    {
        file = OpenTextFileAndObtainLock();
        if (!file)
        {
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                            "Unable to open the cache file and obtain a lock. Cache sync unsuccessful.");
            return false;
        }
        std::vector<DSStringCacheEntry> entries;
        // A failed read has already cleared the file, and this pass writes nothing to it. Memory
        // keeps its entries, and the next sync that succeeds writes them out.
        if (!ReadFromCacheFile(*file, entries))
        {
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                            "Unable to read values from cache file. Cache sync unsuccessful.");
        }
        else
        {
            const size_t readCount = entries.size();
            if (nullptr != in_removed)
            {
                // The entry has to be taken out before the merge; otherwise SetValues would put it
                // back into memory, and from there it would return to the file.
                entries.erase(std::remove_if(entries.begin(), entries.end(),
                                             [in_removed](const DSStringCacheEntry& in_entry) {
                                                 return (in_entry.m_key == in_removed->m_key) &&
                                                     (in_entry.m_value == in_removed->m_value);
                                             }),
                              entries.end());
            }
            const bool isDropped = (readCount != entries.size());
            // Rejected entries (expired, or not newer than memory's) are expected here.
            m_memoryCache.SetValues(entries);
            // GetValues appends, so the entries read from the file must go first or they would be
            // written twice. Example of the merge: memory holds a key with 500 and the file has it
            // with 700, so 700 is kept and written; had the file 300, memory's 500 would replace
            // it there.
            entries.clear();
            if (!m_memoryCache.GetValues(entries))
            {
                TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                                "Unable to retrieve values from the memory cache. Cache sync unsuccessful.");
            }
            else
            {
                WriteToCacheFile(*file, entries);
                // Set after the write, so an exception from WriteToCacheFile leaves the result
                // false and the removal is not reported.
                isRemoved = isDropped;
            }
        }
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An error occurred while synchronizing the in-memory cache with the cache file. Cache sync "
                        "unsuccessful. Error detail: %s",
                        ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An unknown error occurred while synchronizing the in-memory cache with the cache file. Cache "
                        "sync unsuccessful.");
    }
    if (file)
    {
        file->Close();
    }
    return isRemoved;
}

// Returns an open, locked file that the caller must close, or null when every attempt failed. With
// m_attempts at 0 the loop does not run and null comes back at once.
std::unique_ptr<Support::TextFile> DSStringFileCache::OpenTextFileAndObtainLock()
{
    const char* fn = "OpenTextFileAndObtainLock";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn);
    try
    {
        for (talvo_uint32 attempt = 1; attempt <= m_attempts; ++attempt)
        {
            std::unique_ptr<Support::TextFile> file;
            try
            {
                try
                {
                    file.reset(new Support::TextFile(m_filePath, Support::OPENMODE_READWRITE_EXISTING, &m_logger, true,
                                                     true));
                }
                catch (const ErrorException& e)
                {
                    TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                                    "Error occurred while trying to open file. Perhaps the file has not been created "
                                    "yet. Try open again with the create option. Error detail: %s",
                                    ErrorText(e).c_str());
                    // Created when missing but never truncated: another process may have just
                    // created it and written its entries.
                    file.reset(new Support::TextFile(m_filePath, Support::OPENMODE_READ_APPEND, &m_logger, true, true));
                }
                // An exception from here lands in the catches below with the file still open,
                // which is why the file is closed before the next attempt.
                file->LockFile();
                return file;
            }
            catch (const ErrorException& e)
            {
                TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                                "An error occurred while attempting to open the cache file and obtain a lock. Error "
                                "detail: %s",
                                ErrorText(e).c_str());
            }
            catch (...)
            {
                TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                                "An unknown error occurred while attempting to open the cache file and obtain a lock.");
            }
            if (file)
            {
                file->Close();
            }
            if (attempt < m_attempts)
            {
                // Gives 50 to 349 milliseconds, and usleep takes microseconds, hence the factor of
                // 1000. The callers' locks stay held meanwhile: with 3 attempts there are at most
                // 2 pauses, so up to 698 milliseconds during which other callers on this path
                // wait.
                const long long pause = (std::rand() % 300) + 50;
                TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                                "Sleeping for %lli milliseconds before retrying.", pause);
                usleep(static_cast<useconds_t>(pause * 1000));
            }
        }
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An error occurred while attempting to open the cache file and obtain a lock. Error detail: %s",
                        ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An unknown error occurred while attempting to open the cache file and obtain a lock.");
    }
    return nullptr;
}

// All or nothing: out_entries is replaced once every line has parsed. One bad line discards the
// lines read before it and clears the file, so the caller must hold the file lock.
bool DSStringFileCache::ReadFromCacheFile(Support::TextFile& in_file, std::vector<DSStringCacheEntry>& out_entries)
{
    const char* fn = "ReadFromCacheFile";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn);
    std::vector<DSStringCacheEntry> entries;
    try
    {
        std::string line;
        while (in_file.ReadLine(line))
        {
            std::vector<std::string> parts;
            Support::Split(line, m_delimiter, parts);
            if (CACHE_LINE_PARTS != parts.size())
            {
                TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                                "The number of cached value parts is %lli and it does not match the expected number of "
                                "cached value parts of %lli. The cache file is likely corrupted. Clearing the cache file.",
                                static_cast<long long>(parts.size()), static_cast<long long>(CACHE_LINE_PARTS));
                in_file.Clear();
                return false;
            }
            // An exception from the conversion counts as corruption and leads to the Clear() at
            // the end, the same outcome as a wrong number of parts.
            const talvo_uint64 expiry = Support::NumberConverter::ConvertStringToUInt64(parts[0], true);
            entries.emplace_back(parts[1], parts[2], expiry);
        }
        out_entries.swap(entries);
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An error occurred while attempting to parse a line from the cache file. The cache file is "
                        "likely corrupted. Clearing the cache file. Error detail: %s",
                        ErrorText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, fn,
                        "An unknown error occurred while attempting to parse a line from the cache file. The cache "
                        "file is likely corrupted. Clearing the cache file.");
    }
    in_file.Clear();
    return false;
}

// Replaces the whole content, so in_entries must be the full merged set; whatever is missing from
// it is gone from the file. An empty list leaves an empty file. Call it with the file lock held,
// as other processes could otherwise read a half-written file.
void DSStringFileCache::WriteToCacheFile(Support::TextFile& in_file, const std::vector<DSStringCacheEntry>& in_entries)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, FILE_CLASS, "WriteToCacheFile");
    in_file.Clear();
    std::string line;
    for (const DSStringCacheEntry& entry : in_entries)
    {
        // For expiry 900, key "k", value "v" and delimiter ',' the line is "900,k,v". Nothing is
        // escaped here; SetValue keeps the delimiter and line breaks out of keys and values.
        line = Support::NumberConverter::ConvertUInt64ToString(entry.m_expiry);
        line += m_delimiter;
        line += entry.m_key;
        line += m_delimiter;
        line += entry.m_value;
        in_file.WriteLine(line);
    }
    // Flushes while the lock is still held, before the sync closes the file, so that the next
    // process to get the lock reads the complete set.
    in_file.Flush();
}
}
}
