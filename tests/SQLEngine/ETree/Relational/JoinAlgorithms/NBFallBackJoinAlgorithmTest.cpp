#include "JoinCases.h"
#include "SwapFolder.h"

#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHFileDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHRelationalDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBFallBackJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace JoinTest;

namespace
{
    // Two partitions of (key, payload) rows in one partition file, joined by the fallback under
    // a conditioned join.
    struct FallbackFixture : SwapFolder
    {
        FallbackFixture()
            : m_memoryContext(DSI::StatementMemoryContext::Create(&m_statement)),
              m_context(m_engine.GetContext()),
              m_file(new PartitionFile())
        {
        }

        // The rows written to a new partition, three a block, as the hash join spills a side.
        HHFileDataSource& Partition(const Rows& in_rows)
        {
            m_inputs.emplace_back(new IntRowsRelation(in_rows, 2));
            IntRowsRelation& input = *m_inputs.back();
            input.Open(ETRelationalExpr::Context());
            m_relationalSources.emplace_back(new HHRelationalDataSource(input, nullptr, m_map, 3, m_file));
            HHRelationalDataSource& source = *m_relationalSources.back();
            MemBlock row(3, 64);
            row.IncreaseMemLimit(1 << 16);
            source.SetCache(&row);
            m_fileSources.emplace_back(new HHFileDataSource(&source, m_file->GetNextPartitionSerialNum()));
            HHFileDataSource& partition = *m_fileSources.back();
            MemBlock block(3, 64);
            bool more = true;
            while (more)
            {
                block.Clear();
                for (int i = 0; (i < 3) && (more = source.Move(ETMoveRequest())); ++i)
                {
                    const talvo_uint64 hash = 0;
                    source.UpdateInfoColumn(reinterpret_cast<const unsigned char*>(&hash), sizeof(hash));
                    for (const talvo_uint16 column : {0, 1, 2})
                    {
                        talvo_uint32 length = 0;
                        const void* cell = source.GetColumn(length, column);
                        block.WriteData(static_cast<const unsigned char*>(cell),
                                        (nullptr == cell) ? -1 : static_cast<talvo_int32>(length));
                    }
                }
                partition.WriteBlock(block);
            }
            source.ReleaseCache();
            partition.Reset();
            return partition;
        }

        // The join of the two partitions with an equality filter on each listed column pair.
        ETConditionedJoin& Join(AEJoinType in_type, const Rows& in_left, const Rows& in_right,
                                const std::vector<talvo_uint16>& in_filterColumns, talvo_uint64 in_extra)
        {
            HHFileDataSource& left = Partition(in_left);
            HHFileDataSource& right = Partition(in_right);
            NBFallBackJoinAlgorithm* fallback =
                new NBFallBackJoinAlgorithm(*m_memoryContext, left, right, in_type, 64, 64, m_file->GetBlockSize(),
                                            *m_context, m_functors, m_isCanceled);
            Support::AutoPtr<IJoinAlgorithmAdapter> algorithm(fallback);
            for (const talvo_uint16 column : in_filterColumns)
            {
                fallback->AddFilter(column, column, SE_COMP_EQ);
            }
            m_join.reset(new ETConditionedJoin(Support::AutoPtr<ETBooleanExpr>(),
                                               Support::AutoPtr<ETRelationalExpr>(new IntRowsRelation(m_none, 2)),
                                               Support::AutoPtr<ETRelationalExpr>(new IntRowsRelation(m_none, 2)),
                                               std::move(algorithm), m_isCanceled));
            const talvo_uint64 required = m_join->GetRequiredMemory();
            EXPECT_EQ(required + in_extra, m_join->Assign(required + in_extra));
            return *m_join;
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
        Support::SharedPtr<DSIExtDataEngineContext> m_context;
        DSIExtFunctorFactory m_functors;
        Support::SharedPtr<PartitionFile> m_file;
        const std::vector<talvo_int16> m_map = {0, 1, 2};
        const Rows m_none;
        std::atomic<bool> m_isCanceled{false};
        std::vector<std::unique_ptr<IntRowsRelation>> m_inputs;
        std::vector<std::unique_ptr<HHRelationalDataSource>> m_relationalSources;
        std::vector<std::unique_ptr<HHFileDataSource>> m_fileSources;
        std::unique_ptr<ETConditionedJoin> m_join;
    };

    const AEJoinType kFallbackJoinTypes[] = {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_RIGHT_OUTER_JOIN,
                                             AE_FULL_OUTER_JOIN};
}

TEST(NBFallBackJoinAlgorithmTest, TheKeyFiltersDecideWhichPairsTheJoinSees)
{
    const RowPredicate keyEqual = [](const Row& l, const Row& r) { return SqlEquals(l[0], r[0]); };
    const RowPredicate bothEqual = [](const Row& l, const Row& r) {
        const ETBoolean key = SqlEquals(l[0], r[0]);
        const ETBoolean payload = SqlEquals(l[1], r[1]);
        return ((ET_TRUE == key) && (ET_TRUE == payload)) ? ET_TRUE : ET_FALSE;
    };
    struct Case
    {
        std::string m_name;
        Rows m_left;
        Rows m_right;
        std::vector<talvo_uint16> m_filters;
        const RowPredicate* m_predicate;
    };
    std::vector<Case> cases;
    for (const TableCase& table : Tables())
    {
        cases.push_back({table.m_name, table.m_left, table.m_right, {0}, &keyEqual});
    }
    // The key matches, the second filter does not: the slave row is skipped.
    cases.push_back({"two filters",
                     {{1, 5}, {1, 6}, {2, 5}, {Cell(), 5}},
                     {{1, 5}, {1, 7}, {2, 5}, {2, 6}, {Cell(), 5}},
                     {0, 1},
                     &bothEqual});
    for (const Case& c : cases)
    {
        for (const AEJoinType type : kFallbackJoinTypes)
        {
            const Rows expected = NestedLoopJoin(type, c.m_left, 2, c.m_right, 2, *c.m_predicate);
            for (const talvo_uint64 extra : {talvo_uint64(8), talvo_uint64(1) << 20})
            {
                SCOPED_TRACE(c.m_name + ", " + JoinTypeName(type) + ", extra " + std::to_string(extra));
                FallbackFixture fixture;
                ETConditionedJoin& join = fixture.Join(type, c.m_left, c.m_right, c.m_filters, extra);
                join.Open(ETRelationalExpr::Context());
                EXPECT_EQ(expected, DrainJoin(join));
                join.Reset();
                EXPECT_EQ(expected, DrainJoin(join));
                // Closing gives the cache blocks back; opening again makes new ones.
                join.Close();
                join.Open(ETRelationalExpr::Context());
                EXPECT_EQ(expected, DrainJoin(join));
                join.Close();
            }
        }
    }
}

TEST(NBFallBackJoinAlgorithmTest, OnlyEqualitiesAreFilters)
{
    FallbackFixture fixture;
    const Rows rows = {{1, 1}};
    HHFileDataSource& left = fixture.Partition(rows);
    HHFileDataSource& right = fixture.Partition(rows);
    NBFallBackJoinAlgorithm fallback(*fixture.m_memoryContext, left, right, AE_INNER_JOIN, 64, 64, 8180,
                                     *fixture.m_context, fixture.m_functors, fixture.m_isCanceled);
    EXPECT_THROW(fallback.AddFilter(0, 0, SE_COMP_LT), SEInvalidArgumentException);
    // Without the cache blocks' memory it cannot open.
    fallback.Assign(2 * 8180 - 1);
    EXPECT_THROW(fallback.Open(DSI::DSI_FORWARD_ONLY), std::runtime_error);
}
