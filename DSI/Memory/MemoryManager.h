#pragma once
// The process-wide account of the memory that the engine holds for rows.

#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <set>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IDriver;
    class IMemoryContext;
    class MemoryFileBlock;

    /// The manager's settings in bytes, as the driver's memory properties give them.
    struct MemoryManagerSettings
    {
        /// Rows go to swap files only when memory runs out.
        static constexpr talvo_uint16 DEFAULT_STRATEGY = 3;

        /// 1: everything in memory; 2: swap, resident blocks capped; 3 (the default): swap when
        /// memory runs out.
        talvo_uint16 m_strategy = DEFAULT_STRATEGY;
        /// The limit on all memory held.
        talvo_uint64 m_maximumMemorySize = 2147483648ULL;
        /// Above this level no unreserved memory is handed out.
        talvo_uint64 m_lowMemoryThreshold = 1717986918ULL;
        /// The limit on all swap files; 0 means none.
        talvo_uint64 m_swapDiskLimit = 0;

        /// From the driver's properties 18, 19, 23 and 31; defaults for a missing property or a
        /// null driver. Products that would not fit 64 bits saturate.
        static MemoryManagerSettings FromDriver(const IDriver* in_driver);
    };

    /// Counts bytes only: callers allocate their blocks once the manager has granted them.
    /// A requester holds a token from GetUniqueMemoryToken to ReleaseMemoryToken (see
    /// MemoryTokenGuard); reservations wait for memory within the query's time-out.
    class MemoryManager
    {
    public:
        /// An opaque requester identity; 0 is never a token.
        typedef talvo_uintnative Token;

        /// A manager of its own with the given settings; the engine uses GetInstance.
        explicit MemoryManager(const MemoryManagerSettings& in_settings);

        virtual ~MemoryManager();

        /// Takes in_size bytes without a reservation; false when above the threshold or short.
        virtual bool AllocateUnreservedBlock(const IMemoryContext& in_context, Token in_token, talvo_uint64 in_size);

        /// A new in-memory file block, counted at its size + 32; null when refused. A size of 0
        /// raises the invalid-argument error.
        virtual MemoryFileBlock* AllocateMemoryFileBlock(talvo_size_t in_blockSize);

        /// Takes up to in_count blocks, from the token's reservation when in_useReservation is
        /// set; returns the blocks granted, possibly 0. Never waits.
        virtual talvo_uint32 AllocateBlocks(const IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                                            talvo_uint64 in_blockSize, bool in_useReservation);

        /// Gives back bytes that the token allocated and wakes every waiter.
        virtual void ReleaseBlock(Token in_token, talvo_uint64 in_size);

        /// Destroys an in-memory file block and uncounts it; null does nothing.
        virtual void ReleaseBlock(MemoryFileBlock* in_block);

        /// Reserves in_count × in_blockSize bytes for the token, waiting within the query's
        /// time-out while memory is short. Raises "DSIMemAllocErr" (too much, or timed out) or
        /// "OperationCanceled"; a failed reservation leaves no trace.
        virtual void ReserveBlocks(const IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                                   talvo_uint64 in_blockSize);

        /// Takes in_size bytes for the token as a reservation does (up to the limit, whatever
        /// the threshold), waiting as ReserveBlocks does while other queries hold the memory.
        /// False, leaving no trace, when the query alone would pass the limit, when the wait
        /// times out, or when the queries holding the memory all wait too; raises
        /// "OperationCanceled".
        virtual bool AllocateBlockOrWait(const IMemoryContext& in_context, Token in_token, talvo_uint64 in_size);

        /// Adds a third of the free memory to an existing reservation; returns the bytes added.
        virtual talvo_uint64 ReserveMax(Token in_token);

        /// True when AllocateUnreservedBlock of in_size would succeed now.
        virtual bool IsMemoryAvailable(talvo_uint64 in_size);

        virtual talvo_uint16 GetMemoryStrategy();

        /// The cap on resident blocks for a swap assistant: in_count under strategy 2, else 0
        /// (no cap).
        virtual talvo_uint64 ChooseBlockCount(talvo_uint64 in_count);

        /// False under strategy 1, which keeps everything in memory.
        virtual bool CanSwap();

        /// Wakes every waiting reservation so that it looks at its cancel flag.
        virtual void NotifyCancellation();

        /// Marks a call of the application as running on the query (calls may nest). Only a
        /// query inside such a call is waited for: the memory of one that is not (an open result
        /// between its calls) comes back only when its application goes on, which may be the very
        /// thread that waits.
        void EnterQueryCall(const void* in_queryID);

        /// Ends what EnterQueryCall began; the waiters look again once the query's last call ends.
        void LeaveQueryCall(const void* in_queryID);

        /// Free bytes; 0 above the threshold.
        talvo_uint64 AvailableMemory();

        /// Gives back everything the token holds; a token without memory is ignored.
        void ReleaseMemoryResources(Token in_token);

        /// Moves allocated bytes from one requester to another.
        void TransferAllocationBetweenRequesters(Token in_source, Token in_target, const IMemoryContext& in_targetContext,
                                                 talvo_uint64 in_size);

        /// Forgets the query; it must hold no memory. Never throws.
        void CleanupMemoryRecords(const void* in_queryID);

        /// A free token: the last one returned, else a new one.
        Token GetUniqueMemoryToken();

        /// Releases what the token holds and returns it to the pool.
        void ReleaseMemoryToken(Token in_token);

        /// The limit on all memory, in bytes.
        talvo_uint64 GetMaximumMemorySize() const { return m_maximumMemorySize; }

        /// The level above which no unreserved memory is handed out, in bytes.
        talvo_uint64 GetLowMemoryThreshold() const { return m_lowMemoryThreshold; }

        /// Everything reserved or allocated, in-memory file blocks included.
        talvo_uint64 GetAllocatedMemorySize();

        /// What the query holds (reserved and allocated), 0 for an unknown query.
        talvo_uint64 GetQueryMemoryUsage(const void* in_queryID);

        /// The manager of the process, made from the registered driver's settings on first use.
        static MemoryManager& GetInstance();

        /// The manager of the process when it has been made, else null.
        static MemoryManager* FindInstance();

        /// True for strategies 1 to 3.
        static bool IsValidMemoryStrategy(talvo_uint16 in_strategy);

        MemoryManager(const MemoryManager&) = delete;
        MemoryManager& operator=(const MemoryManager&) = delete;

    private:
        struct MemoryUsage
        {
            const void* queryID;
            talvo_uint64 usedMemory;
            talvo_uint64 reservedMemory;
        };

        class Status
        {
        public:
            explicit Status(talvo_uint32 in_waitTimeRemaining)
                : m_memoryUsage(0), m_waitTimeRemaining(in_waitTimeRemaining), m_waitingFor(0)
            {
            }

            talvo_uint64& MemUsage() { return m_memoryUsage; }
            std::set<Token>& Users() { return m_users; }

            talvo_uint64 m_memoryUsage;
            /// Milliseconds the query may still wait for memory; 0 means no limit.
            talvo_uint32 m_waitTimeRemaining;
            /// The bytes the query waits for, counted in m_memoryUsage; 0 while it does not wait.
            talvo_uint64 m_waitingFor;
            std::set<Token> m_users;
        };

        MemoryUsage& GetOrCreateRecord(Token in_token, const IMemoryContext& in_context);

        Status& GetOrCreateStatus(const IMemoryContext& in_context);

        void ReleaseMemoryResourcesUnlocked(Token in_token);

        /// Waits until in_request bytes are free; the lock is held. False when the wait timed out
        /// or cannot end.
        bool WaitForMemory(const IMemoryContext& in_context, Token in_token, Status& io_status, talvo_uint64 in_request);

        /// Whether in_request bytes can become free from what running queries give back: a query
        /// that waits, or that runs no call, gives back nothing while this one waits.
        bool CanBeFreedByRunningQueries(talvo_uint64 in_request) const;

        /// Counts in_request for the query, waits for it and grants it to the token's record;
        /// false, with nothing counted, when it cannot be had. Returns the record granted.
        MemoryUsage* TakeWaiting(const IMemoryContext& in_context, Token in_token, talvo_uint64 in_request);

        talvo_uint64 FreeMemory() const;

        talvo_uint16 m_memoryStrategy;
        talvo_uint64 m_maximumMemorySize;
        talvo_uint64 m_lowMemoryThreshold;
        talvo_uint64 m_allocatedMemorySize;
        std::map<Token, MemoryUsage> m_memoryUsageMap;
        std::map<const void*, Status> m_statusMap;
        // The calls running on each query that has run one, until its records are cleaned up.
        std::map<const void*, talvo_uint32> m_callsRunning;

        // The token generator: minted tokens count up; returned ones are reused last in, first out.
        Token m_nextToken;
        std::vector<Token> m_tokenPool;

        // Guards everything above; waiting reservations sleep on it. Its deadlines are
        // monotonic, so a step of the system clock neither shortens nor stretches a wait.
        Support::ConditionVariable m_criticalSection;
    };

    /// Holds one memory token for its scope and returns it (with all it holds) on every path.
    class MemoryTokenGuard
    {
    public:
        explicit MemoryTokenGuard(MemoryManager& in_manager = MemoryManager::GetInstance())
            : m_manager(in_manager), m_token(in_manager.GetUniqueMemoryToken())
        {
        }

        ~MemoryTokenGuard() { m_manager.ReleaseMemoryToken(m_token); }

        MemoryManager::Token Get() const { return m_token; }

        MemoryTokenGuard(const MemoryTokenGuard&) = delete;
        MemoryTokenGuard& operator=(const MemoryTokenGuard&) = delete;

    private:
        MemoryManager& m_manager;
        const MemoryManager::Token m_token;
    };
}
}
