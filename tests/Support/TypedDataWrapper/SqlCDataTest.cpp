// C buffers and their pool: state on hand-out, reuse of descriptions, last-in first-out reuse.

#include "Support/TypedDataWrapper/SqlCData.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace Talvo::Support;

namespace
{
// Gives each test its own factory, connected to its own type utilities, so these tests do not need
// the process-wide instances.
class SqlCDataTest : public ::testing::Test
{
protected:
    SqlCDataTest() { m_factory.SetSqlCDataTypeUtilities(&m_utilities); }

    // Leaves every field away from its initial value.
    static void Dirty(SqlCData& io_data, void* in_buffer)
    {
        io_data.SetDataPointer(in_buffer);
        io_data.SetOffset(3);
        io_data.SetResultLength(9);
        // Callers later expect this 11 again: a reset leaves the data length as it was.
        io_data.SetDataLength(11);
        io_data.SetNull(true);
        io_data.SetBufferValid(false);
    }

    // The data length is a parameter because it is the one field here that survives a reset: 0 on
    // a new object, 11 after Dirty.
    static void ExpectFresh(const SqlCData& in_data, talvo_int64 in_dataLength)
    {
        EXPECT_EQ(nullptr, in_data.GetDataPointer());
        EXPECT_EQ(0, in_data.GetOffset());
        EXPECT_EQ(0, in_data.GetResultLength());
        EXPECT_EQ(in_dataLength, in_data.GetDataLength());
        EXPECT_FALSE(in_data.IsNull());
        EXPECT_TRUE(in_data.IsBufferValid());
    }

    // Declared before the factory, which receives its address, so it is destroyed after the
    // factory.
    SqlCDataTypeUtilities m_utilities;
    SqlCTypeMetadataFactory m_factory;
};

TEST_F(SqlCDataTest, NewObjectsStartEmpty)
{
    SqlCData data(m_factory, -16);
    ExpectFresh(data, 0);
    EXPECT_EQ(-16, data.GetMetadata()->GetCType());
    EXPECT_EQ(TDW_C_SLONG, data.GetMetadata()->GetTDWType());

    char buffer[16] = {};
    data.SetDataPointer(buffer);
    data.SetOffset(5);
    EXPECT_EQ(reinterpret_cast<talvo_uint8*>(buffer) + 5, data.GetBufferAtOffset());
    data.DetachBuffer();
    EXPECT_EQ(nullptr, data.GetDataPointer());

    // 3 is not a known C type here; the constructor itself must refuse it.
    EXPECT_THROW(SqlCData(m_factory, 3), InvalidArgumentException);
}

TEST_F(SqlCDataTest, SameTypeResetsTheDescriptionInPlace)
{
    SqlCData data(m_factory, 4);
    SqlCTypeMetadata* metadata = data.GetMetadata();
    // A value away from the default, so that the 0 below proves the description was reset and not
    // merely kept.
    metadata->SetPrecision(7);
    char buffer[8];
    Dirty(data, buffer);

    data.SetSqlCType(4);
    // The same address shows that no new description was made for an unchanged type.
    EXPECT_EQ(metadata, data.GetMetadata());
    EXPECT_EQ(0, metadata->GetPrecision());
    ExpectFresh(data, 11);
}

TEST_F(SqlCDataTest, OtherTypeReplacesTheDescription)
{
    // Lives outside the inner block so that it can be read after the data object is gone.
    SqlCTypeMetadata callers(-8);
    m_factory.ResetTypeDefaults(&callers);
    {
        SqlCData data(m_factory, callers);
        EXPECT_EQ(&callers, data.GetMetadata());
        data.SetSqlCType(-6);
        // Another type brings a new description; rewriting the current one would change an object
        // that belongs to the caller.
        EXPECT_NE(&callers, data.GetMetadata());
        EXPECT_EQ(TDW_C_STINYINT, data.GetMetadata()->GetTDWType());
        // The caller's description is left alone.
        EXPECT_EQ(TDW_C_WCHAR, callers.GetTDWType());

        // A failed change keeps the current description.
        EXPECT_THROW(data.SetSqlCType(3), InvalidArgumentException);
        EXPECT_EQ(-6, data.GetMetadata()->GetCType());
    }
    // The destroyed data object must not have taken the caller's description with it.
    EXPECT_EQ(-8, callers.GetCType());
}

TEST_F(SqlCDataTest, PoolReusesReleasedObjectsLastInFirstOut)
{
    SqlCDataPool pool(m_factory);

    AutoPtr<SqlCData> wide = pool.Get(-8);
    // Release takes over the owning pointer, so the plain address is kept for comparison.
    SqlCData* wideObject = wide.Get();
    char buffer[8];
    Dirty(*wide, buffer);
    pool.Release(std::move(wide));

    AutoPtr<SqlCData> tiny = pool.Get(-6);
    // An object released as type -8 serves a request for -6; its description and fields must
    // follow the new type.
    EXPECT_EQ(wideObject, tiny.Get());
    EXPECT_EQ(TDW_C_STINYINT, tiny->GetMetadata()->GetTDWType());
    EXPECT_EQ(1, tiny->GetMetadata()->GetOctetLength());
    EXPECT_TRUE(tiny->GetMetadata()->IsFixedLengthType());
    ExpectFresh(*tiny, 11);

    AutoPtr<SqlCData> first = pool.Get(-16);
    AutoPtr<SqlCData> second = pool.Get(-16);
    // Both are held at the same time, so the pool must not hand out one object twice.
    EXPECT_NE(first.Get(), second.Get());
    SqlCData* firstObject = first.Get();
    SqlCData* secondObject = second.Get();
    pool.Release(std::move(first));
    pool.Release(std::move(second));
    // An empty pointer must not enter the pool, or the next Get would return it instead of the
    // second object.
    pool.Release(AutoPtr<SqlCData>());
    AutoPtr<SqlCData> again = pool.Get(-16);
    AutoPtr<SqlCData> last = pool.Get(-16);
    EXPECT_EQ(secondObject, again.Get());
    EXPECT_EQ(firstObject, last.Get());
}

TEST_F(SqlCDataTest, PoolGetOfUnknownTypeThrowsAndPoolStaysUsable)
{
    SqlCDataPool pool(m_factory);
    // Puts one object into the pool first, so the failing requests meet a pool that is not empty.
    pool.Release(pool.Get(4));
    EXPECT_THROW(pool.Get(3), InvalidArgumentException);
    EXPECT_THROW(pool.Get(3), InvalidArgumentException);
    EXPECT_EQ(4, pool.Get(4)->GetMetadata()->GetCType());
}

TEST_F(SqlCDataTest, PoolSharedBetweenThreads)
{
    SqlCDataPool pool(m_factory);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The pool is captured by reference and must outlive the threads; t is copied because the
        // loop goes on changing it.
        threads.emplace_back([&pool, t] {
            for (int i = 0; i < 200; ++i)
            {
                // Adding t shifts the pattern, so threads with odd and even t ask for different
                // types in the same round and reused objects have to change type.
                const talvo_int16 cType = (0 == (i + t) % 2) ? -16 : 1;
                AutoPtr<SqlCData> data = pool.Get(cType);
                EXPECT_EQ(cType, data->GetMetadata()->GetCType());
                pool.Release(std::move(data));
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // Every thread must end before the pool leaves scope.
        thread.join();
    }
}

TEST(SqlCDataPoolDefaultTest, UsesTheProcessWideFactory)
{
    // Expects that no process-wide factory exists yet, so a test that leaves one behind would
    // break this check.
    EXPECT_THROW(SqlCDataPool(), std::runtime_error);
    SqlCDataTypeUtilitiesSingleton::SetInstance(new SqlCDataTypeUtilities());
    SqlCTypeMetadataFactorySingleton::SetInstance(new SqlCTypeMetadataFactory());
    {
        // The inner block destroys the pool before the instances are deleted, in the reverse order
        // of their creation.
        SqlCDataPool pool;
        EXPECT_EQ(TDW_C_DOUBLE, pool.Get(8)->GetMetadata()->GetTDWType());
    }
    SqlCTypeMetadataFactorySingleton::DeleteInstance();
    SqlCDataTypeUtilitiesSingleton::DeleteInstance();
}
}
