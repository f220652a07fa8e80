#pragma once
// Recycles C buffer objects so that fetching a value does not allocate one each time.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlCData;
    class SqlCTypeMetadataFactory;

    /// A last-in, first-out stack of SqlCData objects shared by the statements of a connection.
    /// Only the stack is locked; objects are created and reset outside the lock.
    class SqlCDataPool
    {
    public:
        /// Uses the process-wide C type metadata factory.
        SqlCDataPool();

        explicit SqlCDataPool(SqlCTypeMetadataFactory& in_factory);

        /// Destroys every pooled object.
        ~SqlCDataPool();

        /// An object ready for in_cType with its standard defaults: the last released one, else a
        /// new one.
        AutoPtr<SqlCData> Get(talvo_int16 in_cType);

        /// Takes the object back; null is ignored. Never throws: when the pool cannot grow the
        /// object is destroyed instead.
        void Release(AutoPtr<SqlCData> in_data);

    private:
        SqlCDataPool(const SqlCDataPool&) = delete;
        SqlCDataPool& operator=(const SqlCDataPool&) = delete;

        std::vector<SqlCData*> m_pool;
        CriticalSection m_lock;
        SqlCTypeMetadataFactory& m_factory;
    };
}
}
