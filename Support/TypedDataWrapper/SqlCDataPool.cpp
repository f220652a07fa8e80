/*
 * Hands out SqlCData objects and takes them back, so that a released one can serve a later
 * request. Get moves ownership from the raw-pointer stack to the caller's AutoPtr and Release
 * moves it back, both under m_lock. The factory is held by reference and must outlive the pool.
 */
#include "Support/TypedDataWrapper/SqlCDataPool.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"

namespace Talvo
{
namespace Support
{
    SqlCDataPool::SqlCDataPool() : m_factory(*SqlCTypeMetadataFactorySingleton::GetInstance())
    {
    }

    SqlCDataPool::SqlCDataPool(SqlCTypeMetadataFactory& in_factory) : m_factory(in_factory)
    {
    }

    SqlCDataPool::~SqlCDataPool()
    {
        for (SqlCData* data : m_pool)
        {
            delete data;
        }
    }

    AutoPtr<SqlCData> SqlCDataPool::Get(talvo_int16 in_cType)
    {
        AutoPtr<SqlCData> data;
        {
            CriticalSectionLock lock(m_lock);
            if (!m_pool.empty())
            {
                TALVO_FATAL_ASSERT(m_pool.back());
                // Attach comes before pop_back, which does not throw on a non-empty vector, so one
                // owner is left when the lock ends.
                data.Attach(m_pool.back());
                m_pool.pop_back();
            }
        }
        if (data.IsNull())
        {
            return AutoPtr<SqlCData>(new SqlCData(m_factory, in_cType));
        }
        // A recycled object may have served another C type; a new one got in_cType from its
        // constructor.
        data->SetSqlCType(in_cType);
        return data;
    }

    void SqlCDataPool::Release(AutoPtr<SqlCData> in_data)
    {
        if (in_data.IsNull())
        {
            // Keeps nulls off the stack, where Get asserts that there are none.
            return;
        }
        try
        {
            CriticalSectionLock lock(m_lock);
            m_pool.push_back(in_data.Get());
            // Waits until push_back has succeeded; if that throws, in_data still owns the object.
            in_data.Detach();
        }
        catch (...)
        {
            // The object goes with in_data; losing it only costs a later allocation.
            try
            {
                Impl::TraceError("Release", __FILE__, __LINE__, ErrorException::GetCurrentExceptionAsErrorException());
            }
            catch (...)
            {
                // Out of memory while tracing: the release still must not fail.
            }
        }
    }
}
}
