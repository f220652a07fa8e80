#pragma once
// Keeps the data-at-execution values pushed before Execute until the execution that uses them is
// over. A clear requested while an execution still reads the values waits for it.

#include "SQLEngine/DSIExt/PushedParamData.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtParameterCacheManager
    {
    public:
        /// Counts as a user of the cache while it exists.
        class ParameterCacheReference
        {
        public:
            explicit ParameterCacheReference(DSIExtParameterCacheManager& in_manager);
            ParameterCacheReference(const ParameterCacheReference& in_other);
            ParameterCacheReference& operator=(const ParameterCacheReference& in_other);
            ~ParameterCacheReference();

            /// The cache itself; the holder of the reference is its only user, so no lock.
            PushedParamCache& GetParameterCache();

        private:
            DSIExtParameterCacheManager* m_manager;
        };

        DSIExtParameterCacheManager();

        /// No reference may be live (the process ends otherwise).
        ~DSIExtParameterCacheManager();

        ParameterCacheReference GetParameterCacheReference();

        /// Empties the cache now when nobody holds a reference, else when the last one goes.
        void ClearCache();

    private:
        DSIExtParameterCacheManager(const DSIExtParameterCacheManager&) = delete;
        DSIExtParameterCacheManager& operator=(const DSIExtParameterCacheManager&) = delete;

        void IncrementRefCount();
        void DecrementRefCount();
        void InternalClearCache();

        // Guards the count and the flag: the cancel thread clears while the statement's thread
        // may release a reference.
        Support::CriticalSection m_criticalSection;
        talvo_uint64 m_referenceCount;
        bool m_clearPending;
        PushedParamCache m_cache;
    };
}
}
