/*
 * Keeps the byte counts by which requests for row memory are granted, made to wait or refused. A
 * request is counted in up to three places under one lock: the process total, the record of the
 * requesting token and the status of its query; in-memory file blocks enter the total alone.
 * Reservations may sleep until other queries give memory back, while the other allocations answer
 * at once. Releases lower the same counts and wake the sleepers. A query's tokens must be released
 * before its status is cleaned up, and settings are read from the driver once, when the process's
 * manager is made.
 */
#include "DSI/Memory/MemoryManager.h"

#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Memory/IMemoryContext.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/Memory/MemoryFileBlock.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

namespace Talvo
{
namespace DSI
{
namespace
{
    // 2 GiB, used when the driver gives no limit or one outside 1 to MAX_MEMORY_LIMIT_MIB.
    constexpr talvo_uint64 DEFAULT_MEMORY_LIMIT = 2147483648ULL;
    // Limits in MiB from 1 to 2^44 - 1 fit 64 bits once shifted to bytes.
    constexpr talvo_uint64 MAX_MEMORY_LIMIT_MIB = (1ULL << 44) - 1;
    constexpr talvo_uint64 UINT64_LIMIT = std::numeric_limits<talvo_uint64>::max();

    // The property, or null when the driver lacks it.
    const Support::AttributeData* FindProperty(const IDriver& in_driver, DSIDriverPropertyKey in_key)
    {
        // Only an ErrorException is read as a lacking property; an exception of another type still
        // reaches the caller.
        try
        {
            return in_driver.GetProperty(in_key);
        }
        catch (const Support::ErrorException&)
        {
            return nullptr;
        }
    }

    // Saturates instead of wrapping: 2^44 MiB shifted by 20 bits would come out as 0 bytes, so
    // anything above 2^44 - 1 yields the 64-bit maximum.
    talvo_uint64 MebibytesToBytes(talvo_uint64 in_mebibytes)
    {
        return (in_mebibytes > (UINT64_LIMIT >> 20)) ? UINT64_LIMIT : (in_mebibytes << 20);
    }

    // Milliseconds from in_now to in_deadline, at least 1 (0 would mean no limit) and at most
    // the 32-bit maximum.
    talvo_uint32 MillisecondsLeft(const struct timespec& in_now, const struct timespec& in_deadline)
    {
        // The nanosecond difference may be negative and corrects the whole seconds: from 5.9 s to
        // 7.3 s it is 2000 - 600 = 1400. Signed arithmetic lets a deadline already passed come out
        // below zero, which the clamp then raises to 1.
        const talvo_int64 left = (static_cast<talvo_int64>(in_deadline.tv_sec) - in_now.tv_sec) * 1000 +
                                 (static_cast<talvo_int64>(in_deadline.tv_nsec) - in_now.tv_nsec) / 1000000;
        return static_cast<talvo_uint32>(std::min<talvo_int64>(std::max<talvo_int64>(left, 1), 0xFFFFFFFFLL));
    }

    // Splits the milliseconds so that the nanosecond field stays below one second: 5.8 s plus 1500
    // ms first gives 6 s and 1,300,000,000 ns, then 7 s and 300,000,000 ns. One carry is enough,
    // since both addends are below a second.
    struct timespec DeadlineAfter(struct timespec in_now, talvo_uint32 in_milliseconds)
    {
        in_now.tv_sec += static_cast<time_t>(in_milliseconds / 1000);
        in_now.tv_nsec += static_cast<long>(in_milliseconds % 1000) * 1000000L;
        if (in_now.tv_nsec >= 1000000000L)
        {
            in_now.tv_sec += 1;
            in_now.tv_nsec -= 1000000000L;
        }
        return in_now;
    }

    // The creator of the process's manager.
    struct MemoryManagerSingleton
    {
        static MemoryManager* DoCreateInstance()
        {
            // The swap limit goes straight to SwapFile because the manager does not keep it;
            // setting it first means it is in force before anyone can reach the manager.
            const MemoryManagerSettings settings = MemoryManagerSettings::FromDriver(DSIDriverSingleton::GetDSIDriver());
            Support::SwapFile::SetSwapFileLimit(settings.m_swapDiskLimit);
            return new MemoryManager(settings);
        }
    };
}

// Starts from the defaults and replaces only what the driver gives in a usable form. The strategy
// is read first because it decides whether the threshold and swap properties are looked at.
MemoryManagerSettings MemoryManagerSettings::FromDriver(const IDriver* in_driver)
{
    MemoryManagerSettings settings;
    talvo_uint64 limitInMebibytes = 0;
    talvo_uint16 percentage = 80;
    const Support::AttributeData* swapLimit = nullptr;
    if (nullptr != in_driver)
    {
        const Support::AttributeData* value = FindProperty(*in_driver, DSI_DRIVER_MEMORY_MANAGER_STRATEGY);
        if ((nullptr != value) && MemoryManager::IsValidMemoryStrategy(value->GetUInt16Value()))
        {
            settings.m_strategy = value->GetUInt16Value();
        }
        value = FindProperty(*in_driver, DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT);
        if (nullptr != value)
        {
            limitInMebibytes = value->GetUIntNativeValue();
        }
        if (1 != settings.m_strategy)
        {
            value = FindProperty(*in_driver, DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT);
            if (nullptr != value)
            {
                percentage = value->GetUInt16Value();
            }
            swapLimit = FindProperty(*in_driver, DSI_DRIVER_MEMORY_MANAGER_SWAP_DISK_LIMIT);
        }
    }
    // With no swapping there is nothing to start early, so the threshold equals the limit and
    // unreserved blocks are granted until memory is full.
    if (1 == settings.m_strategy)
    {
        percentage = 100;
    }

    // A missing limit is still 0 here and so falls outside the range, as an oversized one does;
    // both take the default. With the default limit and 80 percent the threshold becomes
    // 1717986918 bytes, rounded down. A percentage of 0 gives a threshold of 0, at which
    // AllocateUnreservedBlock refuses every request.
    settings.m_maximumMemorySize = ((1 <= limitInMebibytes) && (limitInMebibytes <= MAX_MEMORY_LIMIT_MIB))
                                       ? (limitInMebibytes << 20)
                                       : DEFAULT_MEMORY_LIMIT;
    // In 128 bits: a limit of 10^12 MiB times 80 does not fit 64.
    settings.m_lowMemoryThreshold =
        (100 <= percentage) ? settings.m_maximumMemorySize
                            : static_cast<talvo_uint64>(static_cast<unsigned __int128>(settings.m_maximumMemorySize) *
                                                        percentage / 100);
    settings.m_swapDiskLimit = (nullptr == swapLimit) ? 0 : MebibytesToBytes(swapLimit->GetUIntNativeValue());
    return settings;
}

// Takes the settings as they are; the range checks are in FromDriver. Tokens start at 1 because 0
// is never a token.
MemoryManager::MemoryManager(const MemoryManagerSettings& in_settings)
    : m_memoryStrategy(in_settings.m_strategy),
      m_maximumMemorySize(in_settings.m_maximumMemorySize),
      m_lowMemoryThreshold(in_settings.m_lowMemoryThreshold),
      m_allocatedMemorySize(0),
      m_nextToken(1),
      m_criticalSection(Support::ConditionVariable::Clock::MONOTONIC)
{
}

MemoryManager::~MemoryManager() {}

namespace
{
    // Null until GetInstance has stored a fully built manager, and not changed after that.
    std::atomic<MemoryManager*> g_memoryManagerInstance(nullptr);
}

// Never creates the manager, so it suits callers that have nothing to do when no memory was ever
// counted. The acquire load pairs with the release store in GetInstance, so a non-null result
// points to a finished object.
MemoryManager* MemoryManager::FindInstance()
{
    return g_memoryManagerInstance.load(std::memory_order_acquire);
}

// Creates the manager once, even when several threads arrive together. The first load keeps later
// calls off the lock; the second, under the lock, finds a manager that another thread made in the
// meantime.
MemoryManager& MemoryManager::GetInstance()
{
    static Support::CriticalSection s_creationLock;
    MemoryManager* instance = g_memoryManagerInstance.load(std::memory_order_acquire);
    if (nullptr != instance)
    {
        return *instance;
    }
    Support::CriticalSectionLock lock(s_creationLock);
    // Relaxed is enough here, because the lock already orders this load after the store of an
    // earlier creator.
    instance = g_memoryManagerInstance.load(std::memory_order_relaxed);
    if (nullptr == instance)
    {
        // Lives for the rest of the process: statement contexts reach it while statics go.
        instance = MemoryManagerSingleton::DoCreateInstance();
        TALVO_FATAL_ASSERT(nullptr != instance);
        g_memoryManagerInstance.store(instance, std::memory_order_release);
    }
    return *instance;
}

bool MemoryManager::IsValidMemoryStrategy(talvo_uint16 in_strategy)
{
    return (1 <= in_strategy) && (in_strategy <= 3);
}

// The lock must be held. The comparison keeps the unsigned difference from wrapping to a huge
// amount of free memory.
talvo_uint64 MemoryManager::FreeMemory() const
{
    return (m_maximumMemorySize > m_allocatedMemorySize) ? (m_maximumMemorySize - m_allocatedMemorySize) : 0;
}

// Ties a token to the query that first uses it, until the record is released. The lock must be
// held. The reference stays valid while other records come and go, since a std::map does not move
// its entries.
MemoryManager::MemoryUsage& MemoryManager::GetOrCreateRecord(Token in_token, const IMemoryContext& in_context)
{
    if (0 == in_token)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Null reserve token");
        ThrowMemAllocError();
    }
    const void* const queryID = in_context.GetQuerySpecificID();
    const auto found = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() != found)
    {
        // Mixing queries under one token would charge one query for another's bytes, because
        // releases find the status through the record's query ID.
        if (found->second.queryID != queryID)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Reserve token %p serves query ID %p, not %p",
                        reinterpret_cast<void*>(in_token), found->second.queryID, queryID);
            ThrowMemAllocError();
        }
        return found->second;
    }
    return m_memoryUsageMap.emplace(in_token, MemoryUsage{queryID, 0, 0}).first->second;
}

MemoryManager::Status& MemoryManager::GetOrCreateStatus(const IMemoryContext& in_context)
{
    // Every new status takes the query's time-out, whichever operation comes first.
    const void* const queryID = in_context.GetQuerySpecificID();
    // An existing status comes back with whatever wait time it has left; a query gets a fresh
    // budget only after CleanupMemoryRecords has erased its status.
    const auto found = m_statusMap.find(queryID);
    if (m_statusMap.end() != found)
    {
        return found->second;
    }
    return m_statusMap.emplace(queryID, Status(in_context.GetQueryTimeOut())).first->second;
}

// TakeWaiting has already raised the total and the query's usage when it returns, so only the
// record's reserved part is left to add. AllocateBlocks later turns these bytes into used ones
// without counting them again.
void MemoryManager::ReserveBlocks(const IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                                  talvo_uint64 in_blockSize)
{
    TALVO_ASSERT(0 != in_token);
    // A product beyond 64 bits is beyond every limit.
    talvo_uint64 request = 0;
    if (__builtin_mul_overflow(static_cast<talvo_uint64>(in_count), in_blockSize, &request))
    {
        // The largest limit FromDriver can give is 2^64 - 2^20 bytes, so the saturated request is
        // refused by the limit check in TakeWaiting instead of passing as a small wrapped number.
        request = UINT64_LIMIT;
    }
    Support::ConditionVariableLock lock(m_criticalSection);
    MemoryUsage* const record = TakeWaiting(in_context, in_token, request);
    if (nullptr == record)
    {
        ThrowMemAllocError();
    }
    record->reservedMemory += request;
}

// Takes the same path as ReserveBlocks, but books the bytes as used at once and reports a refusal
// as false, so that the caller can fall back. A canceled query still raises its exception.
bool MemoryManager::AllocateBlockOrWait(const IMemoryContext& in_context, Token in_token, talvo_uint64 in_size)
{
    TALVO_ASSERT(0 != in_token);
    Support::ConditionVariableLock lock(m_criticalSection);
    MemoryUsage* const record = TakeWaiting(in_context, in_token, in_size);
    if (nullptr == record)
    {
        return false;
    }
    record->usedMemory += in_size;
    return true;
}

// The lock must be held; it is given up only while WaitForMemory sleeps. The status reference
// survives that sleep because new entries do not move those already in the map.
MemoryManager::MemoryUsage* MemoryManager::TakeWaiting(const IMemoryContext& in_context, Token in_token,
                                                       talvo_uint64 in_request)
{
    Status& status = GetOrCreateStatus(in_context);
    talvo_uint64 total = 0;
    // Compares with the query's own usage, since no wait for others can help a query that would
    // pass the limit alone. With a limit of 100, a query that holds 70 and asks for 40 is refused
    // at once, however much others could give back.
    if (__builtin_add_overflow(in_request, status.MemUsage(), &total) || (total > m_maximumMemorySize))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__,
                    "Fulfilling request for %llu bytes for requester %p (Query ID %p, already consuming %llu bytes), "
                    "would exceed the memory limit (%llu bytes)",
                    static_cast<unsigned long long>(in_request), reinterpret_cast<void*>(in_token),
                    in_context.GetQuerySpecificID(), static_cast<unsigned long long>(status.MemUsage()),
                    static_cast<unsigned long long>(m_maximumMemorySize));
        return nullptr;
    }

    // Counted before the wait, so that other requests of the same query see it in their limit
    // check while this one sleeps. Every failing path below must take it off again.
    status.MemUsage() += in_request;
    try
    {
        if (!WaitForMemory(in_context, in_token, status, in_request))
        {
            status.MemUsage() -= in_request;
            return nullptr;
        }
        // The record is made only after the wait, so a refused or canceled request leaves none
        // behind. The total is raised last, after the steps that can throw, and the handler
        // therefore has just the query's usage to undo.
        MemoryUsage& record = GetOrCreateRecord(in_token, in_context);
        status.Users().insert(in_token);
        m_allocatedMemorySize += in_request;
        return &record;
    }
    catch (...)
    {
        status.MemUsage() -= in_request;
        throw;
    }
}

// Decides whether waiting makes sense at all. With a limit of 100, query A holds 60 and waits for
// 30; if B holds 40 inside a running call, 60 is held for good and the 40 left over cover the
// request. If B starts to wait too, all 100 are held and the answer is false. In-memory file
// blocks belong to no query, so they count as memory that may come back.
bool MemoryManager::CanBeFreedByRunningQueries(talvo_uint64 in_request) const
{
    // What the waiting queries hold stays held: each waits for the others. So does what an open
    // result holds between its calls.
    talvo_uint64 heldForGood = 0;
    for (const auto& entry : m_statusMap)
    {
        if (0 != entry.second.m_waitingFor)
        {
            // The usage of a waiting query includes the bytes it is waiting for, which it does not
            // hold yet. The query that asks is marked as waiting as well, so its own memory is
            // counted here.
            heldForGood += entry.second.m_memoryUsage - entry.second.m_waitingFor;
        }
        else
        {
            const auto calls = m_callsRunning.find(entry.first);
            if ((m_callsRunning.end() == calls) || (0 == calls->second))
            {
                heldForGood += entry.second.m_memoryUsage;
            }
        }
    }
    // The first comparison guards the subtraction against wrapping.
    return (heldForGood <= m_maximumMemorySize) && (m_maximumMemorySize - heldForGood >= in_request);
}

// Returns with the lock held and the memory free but not yet counted; the caller must count it
// before letting go of the lock. The wait budget belongs to the query: with 5000 ms, a first wait
// of 1200 ms leaves about 3800 ms for the next.
bool MemoryManager::WaitForMemory(const IMemoryContext& in_context, Token in_token, Status& io_status,
                                  talvo_uint64 in_request)
{
    // Enough free memory costs neither a wake-up nor any of the budget.
    if (FreeMemory() >= in_request)
    {
        return true;
    }
    const void* const queryID = in_context.GetQuerySpecificID();
    talvo_trace(2, __func__, __FILE__, __LINE__,
                "%llu bytes requested for requester %p (query ID %p), only %llu bytes available, waiting up to %u "
                "milliseconds...",
                static_cast<unsigned long long>(in_request), reinterpret_cast<void*>(in_token), queryID,
                static_cast<unsigned long long>(FreeMemory()), io_status.m_waitTimeRemaining);

    // Marked for the whole call; the other waiters look again, since this query's memory no
    // longer comes back before it is served.
    struct WaitMark
    {
        // Clears the mark on each way out, the exception for a canceled query included; a mark
        // left behind would make other queries believe that this one still waits.
        ~WaitMark() { m_status.m_waitingFor = 0; }
        Status& m_status;
    } mark{io_status};
    // Must be set before the wake-up, because the waiters judge by it whether their own wait can
    // still end.
    io_status.m_waitingFor = in_request;
    m_criticalSection.NotifyAll();

    // One deadline for the whole call: wake-ups do not eat into the budget twice.
    const bool isLimited = (0 != io_status.m_waitTimeRemaining);
    const struct timespec deadline =
        isLimited ? DeadlineAfter(m_criticalSection.Now(), io_status.m_waitTimeRemaining)
                  : m_criticalSection.Now();
    // A wake-up only means that something changed: another waiter may have taken the memory first,
    // so the amount, the cancel flag and the chance of success are checked anew each time.
    while (FreeMemory() < in_request)
    {
        // Under the lock before every wait, so a cancel that came first is not lost.
        if (in_context.IsCanceled())
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Wait for %llu bytes for requester %p (query ID %p) canceled",
                        static_cast<unsigned long long>(in_request), reinterpret_cast<void*>(in_token), queryID);
            TALVO_THROW(OperationCanceledException(Support::DSI_ERROR, L"OperationCanceled"));
        }
        // Ends a mutual wait at once instead of letting it run to the deadline, or forever when
        // the query has no limit.
        if (!CanBeFreedByRunningQueries(in_request))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__,
                        "Wait for %llu bytes for requester %p (query ID %p) cannot end: the queries holding the "
                        "memory wait for memory or run no call",
                        static_cast<unsigned long long>(in_request), reinterpret_cast<void*>(in_token), queryID);
            return false;
        }
        if (!isLimited)
        {
            m_criticalSection.Wait(0);
            continue;
        }
        const bool isWoken = m_criticalSection.WaitUntil(deadline);
        // Later reservations of the query wait only for what is left.
        io_status.m_waitTimeRemaining = MillisecondsLeft(m_criticalSection.Now(), deadline);
        if (!isWoken)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Wait timed out for allocation of %llu bytes to requester %p (query ID %p)",
                        static_cast<unsigned long long>(in_request), reinterpret_cast<void*>(in_token), queryID);
            return false;
        }
    }
    return true;
}

// Enlarges a reservation without waiting and without looking at the threshold: with 900 bytes free
// it adds 300 and leaves 600 to others. The token needs a record already, and with no free memory
// the result is 0.
talvo_uint64 MemoryManager::ReserveMax(Token in_token)
{
    TALVO_ASSERT(0 != in_token);
    Support::ConditionVariableLock lock(m_criticalSection);
    const auto record = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() == record)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "No reservation for requester %p", reinterpret_cast<void*>(in_token));
        ThrowMemAllocError();
    }
    const talvo_uint64 extra = FreeMemory() / 3;
    const auto status = m_statusMap.find(record->second.queryID);
    TALVO_ASSERT((m_statusMap.end() != status) && (0 != status->second.Users().count(in_token)));
    m_allocatedMemorySize += extra;
    record->second.reservedMemory += extra;
    status->second.MemUsage() += extra;
    return extra;
}

// Grants what fits and leaves it to the caller to cope with fewer blocks. It measures against the
// limit, not the low-memory threshold.
talvo_uint32 MemoryManager::AllocateBlocks(const IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                                           talvo_uint64 in_blockSize, bool in_useReservation)
{
    if (0 == in_count)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    Support::ConditionVariableLock lock(m_criticalSection);
    MemoryUsage& record = GetOrCreateRecord(in_token, in_context);
    // A block size of 0 needs no reservation, since nothing will be taken from it.
    if ((0 != in_blockSize) && in_useReservation && (0 == record.reservedMemory))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Requester %p has no reservation to allocate from",
                    reinterpret_cast<void*>(in_token));
        ThrowMemAllocError();
    }
    Status& status = GetOrCreateStatus(in_context);

    // A product beyond 64 bits can be neither reserved nor free.
    talvo_uint64 request = 0;
    if (__builtin_mul_overflow(static_cast<talvo_uint64>(in_count), in_blockSize, &request))
    {
        request = UINT64_LIMIT;
    }
    if (in_useReservation)
    {
        // Moves bytes from reserved to used; the total does not change either, so this path cannot
        // run short of memory.
        if (record.reservedMemory >= request)
        {
            // The query's usage already counts the reservation.
            record.reservedMemory -= request;
            record.usedMemory += request;
            return in_count;
        }
        // The reservation is too small, so it is given up whole and the blocks are taken from free
        // memory, which now includes it. With 100 reserved, 20 free and three blocks of 50 wanted,
        // 120 are free and two blocks are granted.
        m_allocatedMemorySize -= record.reservedMemory;
        status.MemUsage() -= record.reservedMemory;
        record.reservedMemory = 0;
    }

    // Size 0 is handled apart to avoid dividing by zero; all blocks are then granted and no bytes
    // counted. After an overflowing product, the fit is always below in_count, so the saturated
    // request is never added to the counts.
    const talvo_uint64 fit = (0 == in_blockSize) ? in_count : (FreeMemory() / in_blockSize);
    const talvo_uint64 taken = (fit < in_count) ? (fit * in_blockSize) : request;
    status.Users().insert(in_token);
    m_allocatedMemorySize += taken;
    status.MemUsage() += taken;
    record.usedMemory += taken;
    return static_cast<talvo_uint32>(std::min<talvo_uint64>(fit, in_count));
}

// The threshold is compared with the level before the request, so one block may carry the total
// past it: with a limit of 100, a threshold of 80 and 79 in use, a block of 20 is granted. A
// refusal comes before any record or status is made.
bool MemoryManager::AllocateUnreservedBlock(const IMemoryContext& in_context, Token in_token, talvo_uint64 in_size)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    if ((m_allocatedMemorySize >= m_lowMemoryThreshold) || (FreeMemory() < in_size))
    {
        return false;
    }
    MemoryUsage& record = GetOrCreateRecord(in_token, in_context);
    Status& status = GetOrCreateStatus(in_context);
    status.Users().insert(in_token);
    m_allocatedMemorySize += in_size;
    record.usedMemory += in_size;
    status.MemUsage() += in_size;
    return true;
}

// Charged to the process total only, with no token or query behind it, so it must come back
// through the ReleaseBlock overload that takes the block.
MemoryFileBlock* MemoryManager::AllocateMemoryFileBlock(talvo_size_t in_blockSize)
{
    if (0 == in_blockSize)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    talvo_uint64 cost = 0;
    {
        Support::ConditionVariableLock lock(m_criticalSection);
        // A block of 4096 bytes costs 4128. The overflow test comes first because the later ones
        // need a valid cost.
        if (__builtin_add_overflow(static_cast<talvo_uint64>(in_blockSize), MemoryFileBlock::MEMORY_FILE_BLOCK_OVERHEAD, &cost) ||
            (m_allocatedMemorySize >= m_lowMemoryThreshold) || (FreeMemory() < cost))
        {
            talvo_trace(2, __func__, __FILE__, __LINE__, "Refused an in-memory file block of %zu bytes (%llu of %llu bytes in use)",
                        in_blockSize, static_cast<unsigned long long>(m_allocatedMemorySize),
                        static_cast<unsigned long long>(m_maximumMemorySize));
            return nullptr;
        }
        m_allocatedMemorySize += cost;
    }
    // Counted first, made outside the lock.
    try
    {
        return new MemoryFileBlock(in_blockSize);
    }
    catch (const std::bad_alloc&)
    {
        // The lock was given up for the allocation, so a waiter may have gone to sleep because of
        // these bytes; it has to be woken when they are uncounted.
        Support::ConditionVariableLock lock(m_criticalSection);
        m_allocatedMemorySize -= cost;
        m_criticalSection.NotifyAll();
        return nullptr;
    }
}

void MemoryManager::ReleaseBlock(MemoryFileBlock* in_block)
{
    if (nullptr == in_block)
    {
        return;
    }
    // Read before the block is destroyed, and built from the same two parts as the charge, so that
    // the total returns to where it was.
    const talvo_uint64 cost = in_block->GetBlockSize() + MemoryFileBlock::MEMORY_FILE_BLOCK_OVERHEAD;
    // Freed before it is uncounted, so that nobody is granted these bytes while the block still
    // occupies them.
    delete in_block;
    Support::ConditionVariableLock lock(m_criticalSection);
    TALVO_ASSERT(m_allocatedMemorySize >= cost);
    m_allocatedMemorySize -= cost;
    m_criticalSection.NotifyAll();
}

// Lowers the used bytes only; a reservation is not touched. The record stays even at zero, and the
// token remains a user of its query until its resources are released.
void MemoryManager::ReleaseBlock(Token in_token, talvo_uint64 in_size)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    const auto record = m_memoryUsageMap.find(in_token);
    TALVO_ASSERT_MSG(m_memoryUsageMap.end() != record, "No entry in m_memoryUsageMap for reserve token %p",
                     reinterpret_cast<void*>(in_token));
    TALVO_ASSERT(record->second.usedMemory >= in_size);
    const auto status = m_statusMap.find(record->second.queryID);
    TALVO_ASSERT(m_statusMap.end() != status);
    record->second.usedMemory -= in_size;
    status->second.MemUsage() -= in_size;
    m_allocatedMemorySize -= in_size;
    m_criticalSection.NotifyAll();
}

// Applies the same two tests as AllocateUnreservedBlock but takes nothing, so another thread may
// use the memory before the caller acts on the answer.
bool MemoryManager::IsMemoryAvailable(talvo_uint64 in_size)
{
    if (0 == in_size)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    Support::ConditionVariableLock lock(m_criticalSection);
    return (m_allocatedMemorySize < m_lowMemoryThreshold) && (FreeMemory() >= in_size);
}

// Counts up to the limit, not up to the threshold: with a limit of 100, a threshold of 80 and 70
// in use it returns 30.
talvo_uint64 MemoryManager::AvailableMemory()
{
    Support::ConditionVariableLock lock(m_criticalSection);
    return (m_allocatedMemorySize > m_lowMemoryThreshold) ? 0 : FreeMemory();
}

// Needs no lock, because the strategy is not written after construction.
talvo_uint16 MemoryManager::GetMemoryStrategy()
{
    return m_memoryStrategy;
}

talvo_uint64 MemoryManager::ChooseBlockCount(talvo_uint64 in_count)
{
    return (2 == m_memoryStrategy) ? in_count : 0;
}

bool MemoryManager::CanSwap()
{
    return 1 != m_memoryStrategy;
}

// The cancel flag must be set before this call. Taking the lock keeps the wake-up from falling
// between a waiter's look at the flag and its sleep, where it would be lost.
void MemoryManager::NotifyCancellation()
{
    Support::ConditionVariableLock lock(m_criticalSection);
    m_criticalSection.NotifyAll();
}

// The first call on a query creates its counter at 0 before raising it. Each call needs a matching
// LeaveQueryCall; until then, waiters expect this query to give memory back.
void MemoryManager::EnterQueryCall(const void* in_queryID)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    ++m_callsRunning[in_queryID];
}

// Nested calls only count down: after two enters, the first leave brings 2 to 1 and wakes nobody,
// the second reaches 0 and does.
void MemoryManager::LeaveQueryCall(const void* in_queryID)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    const auto found = m_callsRunning.find(in_queryID);
    // Records cleaned up under a running call went with its entry.
    TALVO_ASSERT((m_callsRunning.end() == found) || (0 != found->second));
    // The entry stays until the query's records go: a call per fetched row allocates nothing.
    if ((m_callsRunning.end() != found) && (0 != found->second) && (0 == --found->second))
    {
        // A waiter counting on this query's memory now waits for nothing.
        m_criticalSection.NotifyAll();
    }
}

void MemoryManager::ReleaseMemoryResources(Token in_token)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    ReleaseMemoryResourcesUnlocked(in_token);
}

// The caller holds the lock, which lets ReleaseMemoryToken free the memory and return the token in
// one step.
void MemoryManager::ReleaseMemoryResourcesUnlocked(Token in_token)
{
    const auto record = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() == record)
    {
        return;
    }
    const talvo_uint64 held = record->second.reservedMemory + record->second.usedMemory;
    m_allocatedMemorySize -= held;
    const auto status = m_statusMap.find(record->second.queryID);
    if (m_statusMap.end() != status)
    {
        status->second.MemUsage() -= held;
        // Must happen for each token of a query before CleanupMemoryRecords, which insists on an
        // empty user set.
        status->second.Users().erase(in_token);
    }
    m_memoryUsageMap.erase(record);
    if (0 != held)
    {
        m_criticalSection.NotifyAll();
    }
}

// Moves used bytes between tokens, of one query or of two. The total stays the same, so no waiter
// is woken and no limit is checked.
void MemoryManager::TransferAllocationBetweenRequesters(Token in_source, Token in_target,
                                                        const IMemoryContext& in_targetContext, talvo_uint64 in_size)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    const auto source = m_memoryUsageMap.find(in_source);
    if ((in_source == in_target) || (m_memoryUsageMap.end() == source) || (source->second.usedMemory < in_size))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Cannot transfer %llu bytes from requester %p to requester %p",
                    static_cast<unsigned long long>(in_size), reinterpret_cast<void*>(in_source),
                    reinterpret_cast<void*>(in_target));
        ThrowMemAllocError();
    }
    const auto sourceStatus = m_statusMap.find(source->second.queryID);
    TALVO_ASSERT(m_statusMap.end() != sourceStatus);
    // Whatever may throw, such as a target token bound to another query, comes before the first
    // count is changed. When both tokens serve the same query, the two statuses are one object and
    // its usage ends where it began.
    MemoryUsage& target = GetOrCreateRecord(in_target, in_targetContext);
    Status& targetStatus = GetOrCreateStatus(in_targetContext);
    targetStatus.Users().insert(in_target);
    source->second.usedMemory -= in_size;
    sourceStatus->second.MemUsage() -= in_size;
    target.usedMemory += in_size;
    targetStatus.MemUsage() += in_size;
}

void MemoryManager::CleanupMemoryRecords(const void* in_queryID)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    // Done even for a query without a status, since a query can run calls without ever asking for
    // memory. A LeaveQueryCall that comes later finds no entry and does nothing.
    m_callsRunning.erase(in_queryID);
    const auto status = m_statusMap.find(in_queryID);
    if (m_statusMap.end() == status)
    {
        return;
    }
    if (!status->second.Users().empty())
    {
        Support::Impl::abort_helper abort(__func__, __FILE__, __LINE__, "Status map for query ID %p still contains %zu sub-requesters.");
        abort.OutputAbortMessage("Status map for query ID %p still contains %zu sub-requesters.", in_queryID,
                                 status->second.Users().size());
    }
    m_statusMap.erase(status);
}

MemoryManager::Token MemoryManager::GetUniqueMemoryToken()
{
    Support::ConditionVariableLock lock(m_criticalSection);
    if (!m_tokenPool.empty())
    {
        const Token token = m_tokenPool.back();
        m_tokenPool.pop_back();
        return token;
    }
    // Reached only when the counter has wrapped around to 0, which would otherwise be handed out
    // as a token.
    if (0 == m_nextToken)
    {
        Support::Impl::abort_helper abort(__func__, __FILE__, __LINE__, "%s");
        abort.OutputAbortMessage("%s", "_ALL_ memory tokens returned. This is impossible unless you have a token leak "
                                       "(... or are storing the tokens out-of-process?)");
    }
    // Room for every minted token, so that returning one seldom allocates.
    m_tokenPool.reserve(std::min<talvo_size_t>(m_nextToken, std::max<talvo_size_t>(1, 2 * m_tokenPool.capacity())));
    // The counter moves after the pool has grown, so a failed allocation there uses up no token.
    return m_nextToken++;
}

void MemoryManager::ReleaseMemoryToken(Token in_token)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    // The old record has to go before the token is reused; otherwise GetOrCreateRecord would
    // refuse it to a new query because of the old query ID.
    ReleaseMemoryResourcesUnlocked(in_token);
    TALVO_FATAL_ASSERT(0 != in_token);
    TALVO_FATAL_ASSERT(in_token < m_nextToken);
    // Catches a token returned twice, which would later be given to two requesters at once. The
    // search is linear in the number of pooled tokens.
    TALVO_FATAL_ASSERT(m_tokenPool.end() == std::find(m_tokenPool.begin(), m_tokenPool.end(), in_token));
    m_tokenPool.push_back(in_token);
}

talvo_uint64 MemoryManager::GetAllocatedMemorySize()
{
    Support::ConditionVariableLock lock(m_criticalSection);
    return m_allocatedMemorySize;
}

// While the query waits for memory, the figure already includes the bytes it is waiting for.
talvo_uint64 MemoryManager::GetQueryMemoryUsage(const void* in_queryID)
{
    Support::ConditionVariableLock lock(m_criticalSection);
    const auto status = m_statusMap.find(in_queryID);
    return (m_statusMap.end() == status) ? 0 : status->second.m_memoryUsage;
}
}
}
