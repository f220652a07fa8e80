/*
 * Runs the hybrid hash join over generated tables and compares its output, sorted, with that of a
 * plain nested loop. The fixtures build two input relations, hand them with the algorithm to a
 * conditioned join, assign it memory, and then go through Open, Move, Reset and Close. Memory must
 * be assigned before the first Move, because that is where the inputs are split and where
 * shortage, spill and cancel errors come out. The later tests leave the join aside and drive
 * partitions and their slave and master states directly, with histograms and stored hashes set by
 * hand.
 */
#include "JoinCases.h"
#include "../../TextRowsRelation.h"
#include "SwapFolder.h"

#include "../../../DSIExt/EngineTestSupport.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHFileDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHRelationalDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MasterPartitionState.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/Partition.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/SlavePartitionState.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Tables/ETColumnKeyInfo.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>
#include <thread>

using namespace JoinTest;

namespace HybridHashJoinAlgorithmTestScope
{
    // Wide rows, so that a block holds few of them and small tables split, spill and recurse.
    constexpr talvo_uint16 WIDTH = 80;

    // (key, payload) rows padded to WIDTH with the column number.
    Rows Wide(const Rows& in_rows)
    {
        Rows wide;
        for (const Row& row : in_rows)
        {
            Row padded(row);
            // Padding starts after the cells already there: a (key, payload) row continues with 2,
            // 3 and so on up to 79.
            for (talvo_uint16 c = static_cast<talvo_uint16>(padded.size()); c < WIDTH; ++c)
            {
                padded.push_back(Cell(c));
            }
            wide.push_back(padded);
        }
        return wide;
    }

    // In_count rows: every in_nullEvery-th key NULL (0: none), else i % in_keys + in_base.
    Rows KeyedRows(size_t in_count, int in_keys, int in_base, size_t in_nullEvery, int in_payload)
    {
        // KeyedRows(600, 300, 0, 7, 1000), for example, gives row 301 key 1 and payload 1301,
        // while rows 0, 7, 14 and so on have NULL keys. Payloads are distinct within a table, so a
        // lost or doubled row shows up in a comparison.
        Rows rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            // The zero test comes first because it keeps the modulus from dividing by zero.
            const bool isNull = (0 != in_nullEvery) && (0 == i % in_nullEvery);
            rows.push_back({isNull ? Cell() : Cell(static_cast<int>(i) % in_keys + in_base),
                            Cell(in_payload + static_cast<int>(i))});
        }
        return rows;
    }

    // In_count rows, four in five of them of key 7.
    Rows Skewed(size_t in_count, int in_payload)
    {
        Rows rows;
        for (size_t i = 0; i < in_count; ++i)
        {
            // Multiples of five keep their own number as key, and 7 is not among them. Of 120
            // rows, 24 have a key of their own and 96 share key 7.
            rows.push_back({Cell((0 == i % 5) ? static_cast<int>(i) : 7), Cell(in_payload + static_cast<int>(i))});
        }
        return rows;
    }

    // Sets the cancel flag at its in_moves-th move.
    class CancelingRows : public IntRowsRelation
    {
    public:
        // The count has to be at least 1: it is decremented before being tested, so an unsigned 0
        // would wrap round and not fire in any practical run.
        CancelingRows(const Rows& in_rows, talvo_uint16 in_width, std::atomic<bool>& io_flag, size_t in_moves)
            : IntRowsRelation(in_rows, in_width), m_flag(io_flag), m_moves(in_moves)
        {
        }

    protected:
        bool DoMove(const ETMoveRequest& in_request) override
        {
            if (0 == --m_moves)
            {
                // Only the shared flag is set. The move itself still delivers its row, so stopping
                // is left to whoever watches the flag.
                m_flag = true;
            }
            return IntRowsRelation::DoMove(in_request);
        }

    private:
        // A reference to the flag the join also watches, so the flag has to outlive this relation.
        std::atomic<bool>& m_flag;
        size_t m_moves;
    };

    // The key and payload of each side: the padding tells nothing.
    Rows KeysAndPayloads(const Rows& in_rows, size_t in_leftWidth)
    {
        Rows out;
        for (const Row& row : in_rows)
        {
            // The left width is also the index of the right side's key: columns 0, 1, 2, 3 for
            // unpadded rows and 0, 1, 80, 81 for padded ones.
            out.push_back({row[0], row[1], row[in_leftWidth], row[in_leftWidth + 1]});
        }
        SortRows(out);
        return out;
    }

    // Text rows read again from the first after Reset.
    class ResettableTextRows : public ETreeTest::TextRowsRelation
    {
    public:
        using TextRowsRelation::TextRowsRelation;

        void Reset() override
        {
            // Closing first lets Open start again at the first row, which the join relies on when
            // a reset makes it read its inputs again.
            Close();
            Open(Context());
        }
    };

    const RowPredicate kKeyEqual = [](const Row& l, const Row& r) { return SqlEquals(l[0], r[0]); };

    // A hybrid hash join on column 0 of two relations under a conditioned join.
    struct HashJoinBase : SwapFolder
    {
        // The comma expression installs the engine types before the statements and the executor
        // are constructed. The statement, engine and log used here are declared earlier and so
        // already exist.
        HashJoinBase()
            : m_executor((TalvoTest::InstallEngineTypes(), Support::AutoPtr<AEStatements>(new AEStatements())),
                         m_engine.GetContext(), &m_log),
              m_executorContext(m_engine.GetContext(), &m_executor)
        {
        }

        void Build(AEJoinType in_type, Support::AutoPtr<ETRelationalExpr> in_left,
                   Support::AutoPtr<ETRelationalExpr> in_right, Support::AutoPtr<Support::SqlTypeMetadata> in_keyType)
        {
            Support::AutoPtr<ETValueList> leftKeys(new ETValueList());
            // The key expressions take plain pointers to the relations. They have to be built
            // here, while the arguments still own them, since the move into the join below empties
            // those arguments.
            leftKeys->AppendNode(Support::SharedPtr<ETValueExpr>(new ETColumnRef(in_left.Get(), 0, false)));
            Support::AutoPtr<ETValueList> rightKeys(new ETValueList());
            rightKeys->AppendNode(Support::SharedPtr<ETValueExpr>(new ETColumnRef(in_right.Get(), 0, false)));
            Support::AutoVector<Support::SqlTypeMetadata> types;
            types.push_back(in_keyType.Detach());
            Support::AutoVector<DSI::DSIColumnMetadata> columns;
            columns.push_back(new DSI::DSIColumnMetadata());
            // The algorithm gets the relations by reference and the key lists and ownership of
            // neither relation; the join that receives the relations afterwards keeps them alive.
            m_algorithm = new HybridHashJoinAlgorithm(m_executorContext, *in_left, *in_right, std::move(leftKeys),
                                                      std::move(rightKeys), in_type, types, columns,
                                                      m_statement.m_listener, *m_engine.GetContext(), m_functors,
                                                      m_isCanceled);
            // Ownership passes through this pointer into the join, leaving m_algorithm as a plain
            // view that is valid only as long as m_join.
            Support::AutoPtr<IJoinAlgorithmAdapter> algorithm(m_algorithm);
            // The condition is left empty, so the key columns alone decide which rows match.
            m_join.reset(new ETConditionedJoin(Support::AutoPtr<ETBooleanExpr>(), std::move(in_left),
                                               std::move(in_right), std::move(algorithm), m_isCanceled));
        }

        // The join's least memory and in_extra bytes more, as the memory scope offers them.
        void Assign(talvo_uint64 in_extra)
        {
            const talvo_uint64 required = m_join->GetRequiredMemory();
            // The join must accept the whole of its stated minimum. The extra is offered in a
            // second call, and with nothing extra that call is left out.
            EXPECT_EQ(required, m_join->Assign(required));
            if (0 != in_extra)
            {
                EXPECT_EQ(in_extra, m_join->Assign(in_extra));
            }
        }

        // The order of these members matters: the engine takes the statement's address, the
        // executor uses the engine and the log, and the join is declared last so that it is
        // destroyed before the functors and the cancel flag it refers to.
        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        TalvoTest::RecordingLogger m_log;
        DSIExtQueryExecutor m_executor;
        DSIExtExecutorContext m_executorContext;
        DSIExtFunctorFactory m_functors;
        std::atomic<bool> m_isCanceled{false};
        HybridHashJoinAlgorithm* m_algorithm = nullptr;
        std::unique_ptr<ETConditionedJoin> m_join;
    };

    // Over two relations of integer rows.
    struct HashJoinFixture : HashJoinBase
    {
        HashJoinFixture(AEJoinType in_type, const Rows& in_left, const Rows& in_right, talvo_uint16 in_width = WIDTH,
                        talvo_int16 in_keyType = SQL_INTEGER, size_t in_cancelAfterMoves = 0)
        {
            // Zero selects ordinary rows. Any other count makes the left input raise the fixture's
            // cancel flag at that move.
            m_left = (0 == in_cancelAfterMoves)
                         ? new IntRowsRelation(in_left, in_width)
                         : new CancelingRows(in_left, in_width, m_isCanceled, in_cancelAfterMoves);
            m_right = new IntRowsRelation(in_right, in_width);
            // The relations are handed over here. The two members keep plain pointers, which Drain
            // uses for the left side's width.
            Build(in_type, Support::AutoPtr<ETRelationalExpr>(m_left), Support::AutoPtr<ETRelationalExpr>(m_right),
                  Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_keyType));
        }

        // Each row's key and payload of either side, sorted.
        Rows Drain()
        {
            Support::DataRequest request(SQL_INTEGER, false);
            const talvo_uint16 leftWidth = m_left->GetColumnCount();
            Rows out;
            while (m_join->Move(ETMoveRequest()))
            {
                Row row;
                // With padded rows these are columns 0, 1, 80 and 81, the same four that
                // KeysAndPayloads picks from the expected rows.
                for (const int c : {0, 1, int(leftWidth), int(leftWidth) + 1})
                {
                    // False means that nothing is left to fetch: an integer, or the NULL of an
                    // unmatched side, arrives in one read.
                    EXPECT_FALSE(m_join->RetrieveData(static_cast<talvo_uint16>(c), request));
                    row.push_back(CellOf(request));
                }
                out.push_back(row);
            }
            // A hash join gives its rows in an order of its own, so both results are sorted before
            // they are compared.
            SortRows(out);
            return out;
        }

        // Owned by the join, not by the fixture, and usable only while it exists.
        IntRowsRelation* m_left = nullptr;
        IntRowsRelation* m_right = nullptr;
    };

    struct HashTableCase
    {
        const char* m_name;
        Rows m_left;
        Rows m_right;
    };

    // The small cases, then sizes that split twice, a skewed key that falls back to the nested
    // block join, and sides without partners.
    std::vector<HashTableCase> HashTables()
    {
        std::vector<HashTableCase> tables;
        for (const TableCase& table : Tables())
        {
            tables.push_back({table.m_name, table.m_left, table.m_right});
        }
        // With 300 keys over 600 rows a key occurs at most twice on a side. The NULLs fall on
        // different rows left and right, every seventh and every eleventh, so some keys lose a
        // partner on one side only.
        tables.push_back({"600 rows a side, NULL and duplicate keys", KeyedRows(600, 300, 0, 7, 1000),
                          KeyedRows(600, 300, 0, 11, 5000)});
        // Key 7 alone gives 96 times 96, or 9216, pairs, and hashing cannot divide its rows any
        // further.
        tables.push_back({"skewed key on both sides", Skewed(120, 1000), Skewed(120, 5000)});
        // Left keys run from 0 to 299 and right keys from 1000 to 1299, so any row of an outer
        // join comes from an unmatched side.
        tables.push_back({"many left rows, no key in common", KeyedRows(300, 300, 0, 0, 1000),
                          KeyedRows(300, 300, 1000, 0, 5000)});
        // An empty side must still let a left or full outer join return the 300 left rows, and an
        // inner join none.
        tables.push_back({"many left rows, empty right", KeyedRows(300, 50, 0, 5, 1000), {}});
        tables.push_back(
            {"few left rows, many right rows", KeyedRows(5, 5, 0, 0, 1000), KeyedRows(400, 40, 0, 9, 5000)});
        return tables;
    }

    const AEJoinType kHashJoinTypes[] = {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_RIGHT_OUTER_JOIN, AE_FULL_OUTER_JOIN};
}

TEST(HybridHashJoinAlgorithmTest, RowsAreSortedAsTheirCellsOrderThem)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // NULL, both ends of the range and the values around zero, in rows of up to two cells: the
    // key order must be the rows' own, a row before its extensions.
    const std::vector<Cell> cells = {Cell(), Cell(std::numeric_limits<int>::min()), Cell(-256), Cell(-1), Cell(0),
                                     Cell(1), Cell(255), Cell(256), Cell(std::numeric_limits<int>::max())};
    // Starting from the empty row, nine cells give 1 + 9 + 81 = 91 rows.
    Rows rows = {Row()};
    for (const Cell& first : cells)
    {
        rows.push_back({first});
        for (const Cell& second : cells)
        {
            rows.push_back({first, second});
        }
    }
    // Reversing the list means that SortRows gets nearly everything out of order and cannot
    // succeed by leaving the input as it is.
    std::reverse(rows.begin(), rows.end());
    // A repeated row makes 92, so equal rows must both survive the sort.
    rows.push_back(rows[5]);
    Rows expected = rows;
    // The rows' own comparison is the yardstick here, because the other tests depend on SortRows
    // to line up expected and actual rows.
    std::sort(expected.begin(), expected.end());
    SortRows(rows);
    EXPECT_EQ(expected, rows);
}

TEST(HybridHashJoinAlgorithmTest, EveryJoinTypeGivesTheRowsOfANestedLoop)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // Each table is joined with every type and three amounts of memory, so the same expected rows
    // cover both joins that fit in memory and joins that have to spill.
    for (const HashTableCase& table : HashTables())
    {
        const Rows left = Wide(table.m_left);
        const Rows right = Wide(table.m_right);
        for (const AEJoinType type : kHashJoinTypes)
        {
            // The padding tells nothing, so the nested loop runs over the (key, payload) rows.
            const Rows expected = KeysAndPayloads(NestedLoopJoin(type, table.m_left, 2, table.m_right, 2, kKeyEqual), 2);
            // 12 blocks, the least; one block more; and ample memory.
            for (const talvo_uint64 extraBlocks : {0, 1, 4000})
            {
                SCOPED_TRACE(std::string(JoinTypeName(type)) + ", " + table.m_name + ", " +
                             std::to_string(extraBlocks) + " blocks more");
                HashJoinFixture fixture(type, left, right);
                // The extra is counted in the algorithm's own blocks, so the cases keep their
                // meaning when the row width changes the block size.
                fixture.Assign(extraBlocks * fixture.m_algorithm->GetBlockSize());
                fixture.m_join->Open(ETRelationalExpr::Context());
                EXPECT_EQ(expected, fixture.Drain());
                // The first reset reads the inputs again, the next ones replay the saved pairs.
                for (int reset = 0; reset < 2; ++reset)
                {
                    // The whole result has been drained before each reset, so any pairs worth
                    // saving are complete by then.
                    fixture.m_join->Reset();
                    EXPECT_EQ(expected, fixture.Drain()) << "after reset " << reset;
                }
                fixture.m_join->Close();
                // No memory is assigned between Close and Open, so the join must run again on the
                // grant it already has.
                fixture.m_join->Open(ETRelationalExpr::Context());
                EXPECT_EQ(expected, fixture.Drain()) << "after reopening";
                fixture.m_join->Close();
            }
        }
    }
}

TEST(HybridHashJoinAlgorithmTest, AResetInTheMiddleOfARunGivesAllRowsAgain)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    const Rows narrowLeft = KeyedRows(600, 300, 0, 7, 1000);
    const Rows narrowRight = KeyedRows(600, 300, 0, 11, 5000);
    const Rows left = Wide(narrowLeft);
    const Rows right = Wide(narrowRight);
    for (const AEJoinType type : kHashJoinTypes)
    {
        SCOPED_TRACE(JoinTypeName(type));
        const Rows expected = KeysAndPayloads(NestedLoopJoin(type, narrowLeft, 2, narrowRight, 2, kKeyEqual), 2);
        HashJoinFixture fixture(type, left, right);
        // The bare minimum makes these 600 wide rows a side spill, so each reset interrupts a join
        // with partitions in its file.
        fixture.Assign(0);
        fixture.m_join->Open(ETRelationalExpr::Context());
        for (int reset = 0; reset < 3; ++reset)
        {
            // Every join type here returns far more than 100 rows, so the run is always cut short
            // and never reaches its end before the reset.
            for (int i = 0; i < 100; ++i)
            {
                ASSERT_TRUE(fixture.m_join->Move(ETMoveRequest()));
            }
            fixture.m_join->Reset();
        }
        // The drain follows a reset directly, so it must start over: the 100 rows taken in the
        // last round have to appear again, and only once.
        EXPECT_EQ(expected, fixture.Drain());
        fixture.m_join->Close();
    }
}

TEST(HybridHashJoinAlgorithmTest, AFullOuterJoinGivesEveryUnmatchedRightRow)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // More unmatched right rows than a block or a bucket holds.
    const Rows left = KeyedRows(10, 10, 0, 0, 100);
    // Right keys run from 100 to 1599 and left keys from 0 to 9, so nothing matches and the result
    // is 10 + 1500 = 1510 rows.
    const Rows right = KeyedRows(1500, 1500, 100, 0, 10000);
    const Rows expected = KeysAndPayloads(NestedLoopJoin(AE_FULL_OUTER_JOIN, left, 2, right, 2, kKeyEqual), 2);
    ASSERT_EQ(1510u, expected.size());
    // A width of 2 leaves the rows unpadded, so blocks hold many more rows than in the wide cases.
    HashJoinFixture fixture(AE_FULL_OUTER_JOIN, left, right, 2);
    fixture.Assign(0);
    fixture.m_join->Open(ETRelationalExpr::Context());
    EXPECT_EQ(expected, fixture.Drain());
    fixture.m_join->Close();
}

TEST(HybridHashJoinAlgorithmTest, LongTextKeysAndLongPayloadsComeBackWhole)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    using ETreeTest::TextCell;
    using ETreeTest::TextRow;
    // Keys of 300 bytes that differ only in their last, short keys and NULLs; payloads of 3000
    // bytes, held in the long-data cache.
    TalvoTest::InstallEngineTypes();
    // The same keys as VARCHAR(600), held in the rows, and as LONGVARCHAR, held in the long-data
    // cache and hashed and compared whole.
    for (const talvo_int16 keyColumnType : {SQL_VARCHAR, SQL_LONGVARCHAR})
    {
        SCOPED_TRACE((SQL_VARCHAR == keyColumnType) ? "VARCHAR keys" : "LONGVARCHAR keys");
        DSI::DSIResultSetColumns columns(true);
        for (const talvo_int16 type : {keyColumnType, static_cast<talvo_int16>(SQL_LONGVARCHAR)})
        {
            Support::AutoPtr<Support::SqlTypeMetadata> metadata =
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type);
            if (SQL_VARCHAR == type)
            {
                // Only the VARCHAR gets a declared length, and 600 leaves room for the 300-byte
                // keys. The payload column is LONGVARCHAR in both rounds.
                metadata->SetLength(600);
                metadata->SetOctetLength(600);
                metadata->SetColumnSize(600);
            }
            columns.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                std::move(metadata), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
        }
        // Out of ten rows, number 9 has a NULL key, number 8 a short one and the rest a 300-byte
        // key ending in one of eight letters. The shift moves the letters between the sides: left
        // row 0 ends in 'a', as does right row 5, since (5 + 3) % 8 is 0.
        const auto rowsOf = [](size_t in_count, int in_shift, char in_side) {
            std::vector<TextRow> rows;
            for (size_t i = 0; i < in_count; ++i)
            {
                TextCell key;
                if (9 == i % 10)
                {
                    key = std::nullopt;
                }
                else if (8 == i % 10)
                {
                    key = std::string("s") + std::to_string(i % 3);
                }
                else
                {
                    key = std::string(299, 'k') + static_cast<char>('a' + (i + in_shift) % 8);
                }
                // The row number at the end makes payloads unique and 3001 to 3003 bytes long, so
                // a value that loses its tail no longer matches.
                rows.push_back({key, std::string(3000, in_side) + std::to_string(i)});
            }
            return rows;
        };
        const std::vector<TextRow> left = rowsOf(160, 0, 'L');
        const std::vector<TextRow> right = rowsOf(120, 3, 'R');
        for (const AEJoinType type : kHashJoinTypes)
        {
            std::vector<TextRow> expected;
            // Remembered across the whole left side, because a right row is known to be unmatched
            // only after the last left row.
            std::vector<bool> rightMatched(right.size(), false);
            for (const TextRow& l : left)
            {
                bool matched = false;
                for (size_t r = 0; r < right.size(); ++r)
                {
                    // Presence is tested before the values, since two empty cells would otherwise
                    // compare equal and NULL keys would join.
                    if (l[0] && right[r][0] && (*l[0] == *right[r][0]))
                    {
                        matched = rightMatched[r] = true;
                        expected.push_back({l[0], l[1], right[r][0], right[r][1]});
                    }
                }
                if (!matched && ((AE_LEFT_OUTER_JOIN == type) || (AE_FULL_OUTER_JOIN == type)))
                {
                    expected.push_back({l[0], l[1], std::nullopt, std::nullopt});
                }
            }
            for (size_t r = 0; r < right.size(); ++r)
            {
                if (!rightMatched[r] && ((AE_RIGHT_OUTER_JOIN == type) || (AE_FULL_OUTER_JOIN == type)))
                {
                    expected.push_back({std::nullopt, std::nullopt, right[r][0], right[r][1]});
                }
            }
            std::sort(expected.begin(), expected.end());
            for (const talvo_uint64 extraBlocks : {0, 4000})
            {
                SCOPED_TRACE(std::string(JoinTypeName(type)) + ", " + std::to_string(extraBlocks) + " blocks more");
                HashJoinBase fixture;
                // Build takes ownership of the key type, so it gets a clone and the column keeps
                // its own metadata.
                Support::AutoPtr<Support::SqlTypeMetadata> keyType = columns.GetColumn(0)->GetMetadata()->Clone();
                // New relations are made for each run because the join owns and destroys them.
                // They have to support Reset, as the join reads its inputs again after the first
                // one.
                fixture.Build(type, Support::AutoPtr<ETRelationalExpr>(new ResettableTextRows(columns, left)),
                              Support::AutoPtr<ETRelationalExpr>(new ResettableTextRows(columns, right)),
                              std::move(keyType));
                fixture.Assign(extraBlocks * fixture.m_algorithm->GetBlockSize());
                // Every cell read in pieces of 700 bytes.
                const auto drain = [&]() {
                    std::vector<TextRow> out;
                    while (fixture.m_join->Move(ETMoveRequest()))
                    {
                        TextRow row;
                        for (talvo_uint16 c = 0; c < 4; ++c)
                        {
                            // Both sides share the same two columns, so join columns 2 and 3 use
                            // the metadata of columns 0 and 1.
                            Support::DataRequest request(*columns.GetColumn(c % 2)->GetMetadata(), false);
                            request.SetMaxSize(700);
                            std::string whole;
                            bool more = true;
                            bool isNull = false;
                            while (more)
                            {
                                // The offset is the number of bytes gathered so far. A 3001-byte
                                // payload is read at 0, 700, 1400, 2100 and 2800, the last piece
                                // being 201 bytes.
                                request.SetOffset(static_cast<talvo_int64>(whole.size()));
                                more = fixture.m_join->RetrieveData(c, request);
                                Support::SqlData* data = request.GetSqlData();
                                isNull = data->IsNull();
                                if (!isNull)
                                {
                                    whole.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
                                }
                            }
                            // The flag from the last read separates a NULL from an empty string,
                            // as both leave the gathered text empty.
                            row.push_back(isNull ? TextCell() : TextCell(whole));
                        }
                        out.push_back(row);
                    }
                    std::sort(out.begin(), out.end());
                    return out;
                };
                fixture.m_join->Open(ETRelationalExpr::Context());
                // The comparison is made outside the macro so that a failure does not print
                // hundreds of rows of 3000 bytes.
                EXPECT_TRUE(expected == drain());
                for (int reset = 0; reset < 2; ++reset)
                {
                    fixture.m_join->Reset();
                    EXPECT_TRUE(expected == drain()) << "after reset " << reset;
                }
                fixture.m_join->Close();
            }
        }
    }
}

TEST(HybridHashJoinAlgorithmTest, EachExecutionTakesItsOwnGrantAndGivesBackWhatItDoesNotNeed)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // Adds up the bytes the join gives back and grants nothing when asked for more. It is declared
    // before the fixture, so it outlives the join that holds its address.
    struct RecordingAgent : IMemManagerAgent
    {
        void RecycleMemory(talvo_uint64 in_bytes) override { m_recycled += in_bytes; }
        talvo_uint64 Require(talvo_uint64) override { return 0; }
        talvo_uint64 m_recycled = 0;
    } agent;
    // Three blocks a side: joined in one pass, after which the join keeps the 12 blocks a split
    // needs. The memory scope grants memory anew for each execution and frees it at the end.
    const Rows rows = Wide(KeyedRows(20, 10, 0, 0, 1));
    // The nested loop runs over the padded rows here, so the right key is found at WIDTH and not
    // at 2.
    const Rows expected = KeysAndPayloads(NestedLoopJoin(AE_INNER_JOIN, rows, WIDTH, rows, WIDTH, kKeyEqual), WIDTH);
    HashJoinFixture fixture(AE_INNER_JOIN, rows, rows);
    // Registered before Open, so that memory returned while the first execution runs is counted.
    fixture.m_join->RegisterManagerAgent(&agent);
    const talvo_uint64 extra = 100 * static_cast<talvo_uint64>(fixture.m_algorithm->GetBlockSize());
    for (int execution = 0; execution < 3; ++execution)
    {
        SCOPED_TRACE(execution);
        // Minimum and extra are assigned anew in each round, as the previous execution's surplus
        // has already been given back.
        fixture.Assign(extra);
        agent.m_recycled = 0;
        fixture.m_join->Open(ETRelationalExpr::Context());
        EXPECT_EQ(expected, fixture.Drain());
        // Exactly the 100 extra blocks return in every round. A smaller sum would mean that
        // surplus was kept, a larger one that the 12 blocks were cut into. It is checked before
        // Close, so the return must happen during the run.
        EXPECT_EQ(extra, agent.m_recycled);
        fixture.m_join->Close();
    }
}

TEST(HybridHashJoinAlgorithmTest, AValuePastItsDeclaredLengthComesBackWholeOrIsRefusedWhenItMustSpill)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    using ETreeTest::TextCell;
    using ETreeTest::TextRow;
    // Blocks are sized by the declared lengths. Held in memory, a longer value comes back whole;
    // spilled, its block would not fit the partition file's slots: the memory error, not a fault.
    TalvoTest::InstallEngineTypes();
    DSI::DSIResultSetColumns columns(true);
    for (int i = 0; i < 2; ++i)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> metadata =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
        // Ten bytes is the length that blocks are sized by, against the 20000 bytes of the one
        // long value.
        metadata->SetLength(10);
        metadata->SetOctetLength(10);
        metadata->SetColumnSize(10);
        columns.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            std::move(metadata), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
    }
    const std::string longValue(20000, 'p');
    // A single left row stays in memory, while 3000 rows on the minimum grant have to spill.
    for (const size_t rows : {size_t(1), size_t(3000)})
    {
        SCOPED_TRACE(rows);
        // One key throughout, so the long value's bucket is the one spilled.
        std::vector<TextRow> left = {{std::string("a"), longValue}};
        for (size_t i = 1; i < rows; ++i)
        {
            // These payloads have at most four digits, well within the declared ten, so only the
            // first row exceeds its column.
            left.push_back({std::string("a"), std::to_string(i)});
        }
        const std::vector<TextRow> right = {{std::string("a"), std::string("r")}};
        HashJoinBase fixture;
        Support::AutoPtr<ResettableTextRows> leftRows(new ResettableTextRows(columns, left));
        // Each value whole in one read, as a table gives it.
        leftRows->m_pieceSize = longValue.size();
        fixture.Build(AE_INNER_JOIN, Support::AutoPtr<ETRelationalExpr>(leftRows.Detach()),
                      Support::AutoPtr<ETRelationalExpr>(new ResettableTextRows(columns, right)),
                      columns.GetColumn(0)->GetMetadata()->Clone());
        fixture.Assign(0);
        fixture.m_join->Open(ETRelationalExpr::Context());
        if (1 == rows)
        {
            // ASSERT is used because the value below can be read only if there is a current row.
            ASSERT_TRUE(fixture.m_join->Move(ETMoveRequest()));
            Support::DataRequest request(*columns.GetColumn(1)->GetMetadata(), false);
            // Asking for everything at once lets the full length be checked after a single read.
            request.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
            fixture.m_join->RetrieveData(1, request);
            EXPECT_EQ(longValue.size(), request.GetSqlData()->GetLength());
            EXPECT_FALSE(fixture.m_join->Move(ETMoveRequest()));
        }
        else
        {
            // Open succeeds and the error comes out of the first Move, where the inputs are split.
            // The 3 asks for the first three parts of the error text: state, component and message
            // key.
            EXPECT_EQ("HY001|2|DSIMemAllocErr",
                      TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
        }
        // Close is also called after the failed move, so a join that has thrown must still shut
        // down normally.
        fixture.m_join->Close();
    }
}

TEST(HybridHashJoinAlgorithmTest, MemoryOutsideItsLimitsIsRefused)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // One row a side would fit almost anywhere, so a refusal can only come from the size of the
    // grant and not from the data.
    const Rows rows = Wide({{1, 10}});
    {
        SCOPED_TRACE("11 blocks");
        HashJoinFixture fixture(AE_INNER_JOIN, rows, rows);
        const talvo_uint64 block = fixture.m_algorithm->GetBlockSize();
        EXPECT_EQ(12 * block, fixture.m_join->GetRequiredMemory());
        // Assign takes the short grant without complaint and reports it as accepted. The shortage
        // is noticed at the first Move, not here and not in Open.
        EXPECT_EQ(11 * block, fixture.m_join->Assign(11 * block));
        fixture.m_join->Open(ETRelationalExpr::Context());
        EXPECT_EQ("HY001|2|DSIMemAllocErr", TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
        fixture.m_join->Close();
    }
}

TEST(HybridHashJoinAlgorithmTest, ACancelStopsTheSplit)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // With 600 left rows a cancel at the 300th move falls halfway through that side, so the split
    // is certainly unfinished.
    const Rows left = Wide(KeyedRows(600, 300, 0, 0, 1000));
    const Rows right = Wide(KeyedRows(600, 300, 0, 0, 5000));
    // Canceled while the left side is split, past the first spilled bucket.
    HashJoinFixture fixture(AE_INNER_JOIN, left, right, WIDTH, SQL_INTEGER, 300);
    fixture.Assign(0);
    fixture.m_join->Open(ETRelationalExpr::Context());
    // No row has been returned yet: the first Move reads the inputs, sees the flag and throws
    // instead of finishing the split.
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorPrefix([&] { fixture.m_join->Move(ETMoveRequest()); }, 3));
    fixture.m_join->Close();
}

TEST(HybridHashJoinAlgorithmTest, APartitionIsSplitAgainOnlyWhileNoHashValueCarriesThreeQuartersOfItsRows)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    ETreeTest::InstallValueTypes();
    const Rows none;
    // No row is read from this input. It only lets a source with two columns and a hash be built.
    IntRowsRelation input(none, 2);
    const std::vector<talvo_int16> map = {0, 1, 2};
    const std::vector<talvo_uint16> hashColumns = {0};
    Support::SharedPtr<PartitionFile> file(new PartitionFile());
    DSIExtHasherFactory hashers;
    // A fixed seed gives the same random numbers on each run.
    std::mt19937 engine(1);
    // The cache argument is null because both columns are integers and no long values are stored.
    Partition partition(0, Support::AutoPtr<IHHDataSource>(new HHRelationalDataSource(input, nullptr, map, 3, file)),
                        hashColumns, 64, file->GetBlockSize(), hashers, engine);
    // With an empty histogram there is no dominant hash value, so splitting is allowed.
    EXPECT_TRUE(partition.CanRepartition()) << "before any row is written";
    struct Case
    {
        talvo_uint64 m_largest;
        talvo_uint64 m_rest;
        bool m_expected;
    };
    // The rows' own bytes decide, not the blocks' saved size, which counts each cell's length too.
    const Case cases[] = {{74, 26, true}, {75, 25, false}, {80, 20, false}, {40, 60, true}};
    for (const Case& test : cases)
    {
        // Starting to write must clear the histogram. If the counts were kept, the second case
        // would stand at 149 of 200 bytes, or 74.5 percent, and be allowed where a refusal is
        // expected.
        partition.InitForWriting();
        // The two calls use different histogram slots, so the larger count is one hash value's
        // share of the sum. 74 of 100 may be split again; exactly 75 may not.
        partition.UpdateRepartitionHistogram(3, test.m_largest);
        partition.UpdateRepartitionHistogram(9, test.m_rest);
        // The recorded size is ten times the rows' bytes. Measured against it, 80 of 1000 would
        // look harmless and the refusals would not come.
        partition.IncreasePartitionSize(10 * (test.m_largest + test.m_rest));
        EXPECT_EQ(test.m_expected, partition.CanRepartition())
            << test.m_largest << " of " << test.m_largest + test.m_rest;
    }
    // The histogram is indexed by four bits of the hash, so 16 is the first slot outside it.
    EXPECT_THROW(partition.UpdateRepartitionHistogram(16, 1), std::exception);
}

TEST(HybridHashJoinAlgorithmTest, SmallestLargerPowerOfTwo)
{
    // The result is strictly larger than the argument, so 4 gives 8 and not 4, and 0 gives 2. The
    // quotients are integer divisions: 998 / 31 is 32, already a power, hence 64. Above 0x80000000
    // no power fits in 32 bits and the result is 0.
    const std::pair<talvo_uint32, talvo_uint32> cases[] = {{0, 2},       {1, 2},          {2, 4},
                                                           {4, 8},       {5, 8},          {1000, 1024},
                                                           {10 / 5, 4},  {98 / 9, 16},    {998 / 31, 64},
                                                           {0x7FFFFFFF, 0x80000000}, {0x80000000, 0}};
    for (const auto& test : cases)
    {
        EXPECT_EQ(test.second, SmallestLargerPowerOfTwo(test.first)) << test.first;
    }
}

TEST(HybridHashJoinAlgorithmTest, APartitionOutOfHashBitsIsHashedAfreshOnBothSides)
{
    using namespace HybridHashJoinAlgorithmTestScope;
    // Partitions split so often that too few bits of their stored hashes are left for the slave's
    // map: both sides' keys are hashed again, so the stored hashes (all 0 here) must not decide
    // which rows a probe compares.
    HashJoinBase base;
    ETreeTest::InstallValueTypes();
    // Keys repeat on both sides: 20 values for the slave and 25 for the master, so master keys 20
    // to 24 have no partner.
    const Rows slaveRows = KeyedRows(50, 20, 0, 7, 100);
    const Rows masterRows = KeyedRows(40, 25, 0, 9, 500);
    const Rows none;
    IntRowsRelation input(none, 2);
    const std::vector<talvo_int16> map = {0, 1, 2};
    const std::vector<talvo_uint16> hashColumns = {0};
    constexpr talvo_uint64 rowSize = 4 + 4 + 8 * 3 + 8;
    Support::SharedPtr<PartitionFile> file(new PartitionFile());
    HHRelationalDataSource prototype(input, nullptr, map, 3, file);
    DSIExtHasherFactory hashers;
    std::mt19937 engine(5);
    // A partition of the file holding the rows, with a stored hash of 0 each.
    const auto partitionOf = [&](const Rows& in_rows) {
        // A number of its own for each call keeps the slave's and master's rows apart in the one
        // shared file.
        const talvo_uint64 number = file->GetNextPartitionSerialNum();
        Support::AutoPtr<IHHDataSource> source(new HHFileDataSource(&prototype, number));
        MemBlock block(3, rowSize);
        // One file block's worth of memory is enough for these few rows, and a block within that
        // limit can be written to the file.
        block.IncreaseMemLimit(file->GetBlockSize());
        for (const Row& row : in_rows)
        {
            for (size_t c = 0; c < 2; ++c)
            {
                // A NULL is written with length -1, so the 0 put in its place is only there to
                // have something to point to.
                const int value = row[c] ? *row[c] : 0;
                block.WriteData(reinterpret_cast<const unsigned char*>(&value), row[c] ? 4 : -1);
            }
            const talvo_uint64 hash = 0;
            block.WriteData(reinterpret_cast<const unsigned char*>(&hash), 8);
        }
        // The rows go to the file before the source is moved into the partition, after which this
        // pointer no longer owns it.
        source->WriteBlock(block);
        std::unique_ptr<Partition> partition(
            new Partition(number, std::move(source), hashColumns, rowSize, file->GetBlockSize(), hashers, engine));
        // Tells the partition that its rows already carry hashes, which makes the zeros stored
        // above the ones it would use.
        partition->SetNeedsHash(false);
        // Six bits do not suffice: the slave's map of 64 buckets takes 6 and the histogram 4, 10
        // in all. That shortage is what forces the fresh hashing.
        partition->SetBitsLeft(6);
        return partition;
    };
    std::unique_ptr<Partition> slaveRaw = partitionOf(slaveRows);
    std::unique_ptr<Partition> masterRaw = partitionOf(masterRows);
    Support::AutoPtr<Support::SqlTypeMetadata> keyType =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER);
    // The key info takes a plain pointer to the type, so keyType stays the owner and has to
    // outlive the key set.
    ETKeySet keys({ETColumnKeyInfo{0, keyType.Get(), DSI::DSIColumnMetadata().m_collation, true}},
                  base.m_engine.GetContext()->GetCustomBehaviorProvider(), 0);
    ETRowComparator comparator(keys);

    // The slave is built first and with both partitions at hand, because hashing afresh concerns
    // both sides; the master must read its rows with the new hashes.
    SlavePartitionState slave(*slaveRaw, *masterRaw, comparator, 4);
    // 50 rows: a map of 64 buckets, 6 bits after the 4 the histogram takes, of fresh hashes.
    EXPECT_EQ(64 - 4 - 6, slave.GetBitsLeft());
    MasterPartitionState master(*masterRaw, slaveRaw.get(), 1);
    // Joins the two states before the first probe, so the loop below runs with the pairing in
    // place.
    master.SetPaired(&slave);
    Support::DataRequest request(SQL_INTEGER, false);
    // Reads column 1, the payload, which identifies a row on its side even where keys repeat.
    const auto payload = [&](IJoinUnit& in_unit) {
        in_unit.RetrieveData(1, request);
        return CellOf(request);
    };
    Rows pairs;
    while (master.MoveToNextRow())
    {
        // Each master row starts a new probe, and the inner loop then yields the slave rows with
        // an equal key. With stored hashes of 0 on both sides, a probe that trusted them could not
        // tell the rows apart.
        slave.Seek(master.GetRow());
        while (slave.MoveToNextRow())
        {
            pairs.push_back(
                {payload(static_cast<IMasterJoinUnit&>(master)), payload(static_cast<ISlaveJoinUnit&>(slave))});
        }
    }
    std::sort(pairs.begin(), pairs.end());
    Rows expected;
    for (const Row& m : masterRows)
    {
        for (const Row& sr : slaveRows)
        {
            // Only a definite match counts, so NULL keys pair with nothing. Master row 1 (key 1,
            // payload 501) pairs with slave rows 1 and 41, payloads 101 and 141, but not with row
            // 21, whose key is NULL.
            if (ET_TRUE == SqlEquals(m[0], sr[0]))
            {
                expected.push_back({m[1], sr[1]});
            }
        }
    }
    std::sort(expected.begin(), expected.end());
    // Guards against two empty lists comparing equal and the test passing without a single probe
    // having matched.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, pairs);
    master.Close();
    slave.Close();
}
