// A DISTINCT group larger than the memory limit: under a strategy that may swap, the value store
// spills and still hands back each distinct value once, in order; with everything kept in
// memory it refuses with the engine's memory error and gives back all it held.

#include "../ETreeTestNodes.h"

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ETDistinctValueStore.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/SwapFolder.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

namespace ETDistinctValueStoreMemoryTestScope
{
using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

const talvo_size_t BLOCK_SIZE = 16384;
const talvo_uint32 FAN_IN = 8;

class ETDistinctValueStoreMemoryTest : public ::testing::Test,
                                       public ETreeTest::ExecutorContextFixture
{
protected:
    // in_rows values of 0 .. in_distinct - 1, each as often, out of order, into io_store.
    static void Feed(ETDistinctValueStore& io_store, Support::SqlData& io_value, long long in_rows,
                     long long in_distinct)
    {
        for (long long i = 0; i < in_rows; ++i)
        {
            *static_cast<long long*>(io_value.GetBuffer()) = (i * 7919) % in_distinct;
            io_store.AppendCell();
            io_store.WriteData(io_value, 0);
        }
    }

    // The values read back, or the first error's key.
    static std::string ReadBack(ETDistinctValueStore& io_store,
                                const Support::SqlTypeMetadata& in_type,
                                std::vector<long long>& out_values)
    {
        try
        {
            Support::DataRequest request(in_type, true);
            while (io_store.MoveNext())
            {
                request.GetSqlData()->SetNull(false);
                io_store.RetrieveValue(request);
                out_values.push_back(*static_cast<long long*>(request.GetSqlData()->GetBuffer()));
            }
        }
        catch (const Support::ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "read";
    }

    TalvoTest::SwapFolder m_swapFolder;
    std::atomic<bool> m_isCanceled{false};
};

TEST_F(ETDistinctValueStoreMemoryTest, AGroupLargerThanTheLimitSpillsOrIsRefused)
{
    AutoPtr<Support::SqlTypeMetadata> bigint =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            SQL_BIGINT, false);
    AutoPtr<Support::SqlData> value =
        Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*bigint);
    // 50,000 values of 8 bytes, each distinct one 4 times, take about 25 blocks: past a limit
    // of 6 blocks.
    const long long rows = 50000;
    const long long distinct = 12500;
    const struct
    {
        const char* m_name;
        talvo_uint16 m_strategy;
        const char* m_outcome;
    } cases[] = {
        {"resident blocks capped, the rest swapped", 2, "read"},
        {"swapped when memory runs out", 3, "read"},
        {"everything in memory", 1, "DSIMemAllocErr"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DSI::MemoryManagerSettings settings;
        settings.m_strategy = c.m_strategy;
        settings.m_maximumMemorySize = 6 * (BLOCK_SIZE + 1024);
        settings.m_lowMemoryThreshold = settings.m_maximumMemorySize;
        DSI::MemoryManager memory(settings);
        std::string outcome;
        std::vector<long long> values;
        {
            ETDistinctValueStore store(*bigint, BLOCK_SIZE, FAN_IN, m_isCanceled, m_executorContext,
                                       memory);
            try
            {
                Feed(store, *value, rows, distinct);
                outcome = ReadBack(store, *bigint, values);
            }
            catch (const Support::ErrorException& e)
            {
                outcome = e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
            }
            EXPECT_LE(memory.GetAllocatedMemorySize(), settings.m_maximumMemorySize);
        }
        EXPECT_EQ(c.m_outcome, outcome);
        if (std::string("read") == c.m_outcome)
        {
            ASSERT_EQ(static_cast<size_t>(distinct), values.size());
            for (long long i = 0; i < distinct; ++i)
            {
                EXPECT_EQ(i, values[static_cast<size_t>(i)]);
            }
        }
        // The store gave back every byte it held.
        EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
    }
}
}  // namespace ETDistinctValueStoreMemoryTestScope
