/*
 * Drives an InMemJoinUnit the way a join would: a text relation is opened, the unit is built over
 * it and given memory, and rows are appended while the unit accepts them. The stored rows are then
 * scanned after Seek, or the unmatched ones are stepped through with MoveOuter. NeededColumns
 * decides which columns the unit has to store, and UnitFixture supplies the columns, the
 * connection and the cell reads. The cases cover repeated scans, match marks, the memory budget,
 * rows without stored columns and calls made too early.
 */
#include "../../ETreeTestNodes.h"

#include "TextColumns.h"

#include "SQLEngine/ETree/Relational/JoinAlgorithms/InMemJoinUnit.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ETreeTest;

namespace
{
    // Text rows whose columns are needed as the flags say.
    class NeededColumns : public TextRowsRelation
    {
    public:
        NeededColumns(DSI::IColumns& in_columns, std::vector<TextRow> in_rows, std::vector<bool> in_needed)
            : TextRowsRelation(in_columns, std::move(in_rows)), m_needed(std::move(in_needed))
        {
        }

        // at() throws when there are fewer flags than columns, so a badly built case fails instead
        // of reading past the vector.
        bool GetDataNeeded(talvo_uint16 in_column) override { return m_needed.at(in_column); }

        std::vector<bool> m_needed;
    };

    // Columns VARCHAR(40), LONGVARCHAR and VARCHAR(40), over the engine tests' connection.
    struct UnitFixture : JoinTest::TextColumns
    {
        // Appends every row of the relation that the unit takes; how many it took.
        size_t Fill(InMemJoinUnit& io_unit, TextRowsRelation& io_relation)
        {
            size_t rows = 0;
            // The unit is asked before the relation moves. In the other order a full unit would
            // leave the relation on a row that nobody stored, and a later Fill would skip it.
            while (io_unit.CanAppendRow() && io_relation.Move(ETMoveRequest()))
            {
                io_unit.AppendRow(io_relation);
                ++rows;
            }
            return rows;
        }
    };

    std::string LongText(size_t in_length, char in_seed)
    {
        std::string text(in_length, ' ');
        for (size_t i = 0; i < in_length; ++i)
        {
            // The letters repeat every 23 characters, which divides neither 1000 nor 700, the
            // sizes used below, so a piece that is lost, repeated or misplaced changes the text.
            text[i] = static_cast<char>(in_seed + i % 23);
        }
        return text;
    }
}

TEST(InMemJoinUnitTest, StoredRowsComeBackForEveryMasterRow)
{
    UnitFixture fixture;
    // The second row has NULL where the third has empty text, so a unit that confuses the two
    // fails the comparison.
    const std::vector<TextRow> rows = {{TextCell("k1"), TextCell(LongText(3000, 'a')), TextCell("not stored")},
                                       {std::nullopt, std::nullopt, TextCell("x")},
                                       {TextCell(""), TextCell(""), std::nullopt}};
    NeededColumns relation(fixture.m_columns, rows, {true, true, false});
    // Long values come from the relation in pieces of 1000 bytes.
    relation.m_pieceSize = 1000;
    relation.Open(ETRelationalExpr::Context());
    InMemJoinUnit unit(relation, fixture.m_statement.m_engineConnection);
    unit.AssignMemory(unit.GetRequiredMemory() * 100);
    ASSERT_EQ(3u, fixture.Fill(unit, relation));

    // The second pass shows that a scan does not use up the rows and that Seek(nullptr) goes back
    // before the first one.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        unit.Seek(nullptr);
        for (const TextRow& row : rows)
        {
            ASSERT_TRUE(unit.MoveToNextRow());
            EXPECT_EQ(row[0], fixture.Cell(unit, 0, DSI::RETRIEVE_ALL_DATA));
            EXPECT_EQ(row[1], fixture.Cell(unit, 1, 700));
        }
        EXPECT_FALSE(unit.MoveToNextRow());
    }
    EXPECT_THROW(fixture.Cell(unit, 2, DSI::RETRIEVE_ALL_DATA), std::runtime_error);
}

TEST(InMemJoinUnitTest, UnmatchedRowsAreOutputAfterTheScans)
{
    // Both lists hold row positions counted from 0. m_matched is in the order of the Match calls,
    // while m_unmatched has to be in stored order because the vectors are compared element by
    // element.
    const struct
    {
        const char* m_name;
        std::vector<talvo_uint32> m_matched;
        std::vector<talvo_uint32> m_unmatched;
    } cases[] = {
        {"rows 1 and 3 matched", {1, 3}, {0, 2, 4}},
        {"none matched", {}, {0, 1, 2, 3, 4}},
        {"all matched", {4, 0, 1, 2, 3}, {}},
        {"only the first", {0}, {1, 2, 3, 4}},
        {"twice the same", {2, 2}, {0, 1, 3, 4}},
    };
    UnitFixture fixture;
    std::vector<TextRow> rows;
    for (int i = 0; i < 5; ++i)
    {
        // Each row's text is its own position, so the output can be turned back into row numbers.
        rows.push_back({TextCell(std::to_string(i)), std::nullopt, std::nullopt});
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        NeededColumns relation(fixture.m_columns, rows, {true, false, false});
        relation.Open(ETRelationalExpr::Context());
        InMemJoinUnit unit(relation, fixture.m_statement.m_engineConnection);
        unit.AssignMemory(1 << 16);
        ASSERT_EQ(5u, fixture.Fill(unit, relation));
        for (const talvo_uint32 matched : c.m_matched)
        {
            unit.Seek(nullptr);
            // Seek leaves the unit before row 0, so reaching row n takes n + 1 moves: for 3 the
            // loop passes rows 0, 1 and 2 and stops on 3, which Match then marks.
            for (talvo_uint32 i = 0; i <= matched; ++i)
            {
                ASSERT_TRUE(unit.MoveToNextRow());
            }
            unit.Match();
        }
        EXPECT_EQ(!c.m_unmatched.empty(), unit.HasOuterRows());
        // From here the unit is stepped with MoveOuter, which stops only on rows that were never
        // marked: with 1 and 3 matched it gives 0, 2 and 4.
        unit.SetOutputOuter();
        std::vector<talvo_uint32> unmatched;
        while (unit.MoveOuter())
        {
            unmatched.push_back(static_cast<talvo_uint32>(std::stoi(*fixture.Cell(unit, 0, DSI::RETRIEVE_ALL_DATA))));
        }
        EXPECT_EQ(c.m_unmatched, unmatched);
        EXPECT_FALSE(unit.MoveOuter());
    }
}

TEST(InMemJoinUnitTest, TheFirstMemoryPaysForTheLongDataCache)
{
    UnitFixture fixture;
    std::vector<TextRow> rows(1000, TextRow{TextCell("row"), TextCell("long"), std::nullopt});
    NeededColumns relation(fixture.m_columns, rows, {true, true, false});
    relation.Open(ETRelationalExpr::Context());
    InMemJoinUnit unit(relation, fixture.m_statement.m_engineConnection);
    // This cache serves only to learn the retrieve size, the part of the first memory that the
    // block does not get.
    JoinLongDataCache cache(fixture.m_statement.m_engineConnection);
    const talvo_uint64 chunk = static_cast<talvo_uint64>(cache.GetRetrieveSize());
    EXPECT_LT(chunk, unit.GetRequiredMemory());

    // A new block's budget is 0; what the cache is owed comes first.
    EXPECT_FALSE(unit.CanAppendRow());
    // AppendRow enforces the budget itself, so a caller that ignores CanAppendRow gets an
    // exception.
    EXPECT_THROW(unit.AppendRow(relation), SEInvalidOperationException);
    unit.AssignMemory(0);
    // Grants add up. After chunk - 1 one byte is still owed; the next grant of 1 settles that and
    // leaves the block with nothing, so both checks expect a refusal.
    unit.AssignMemory(chunk - 1);
    EXPECT_FALSE(unit.CanAppendRow());
    unit.AssignMemory(1);
    EXPECT_FALSE(unit.CanAppendRow());
    // Then the block takes rows within what it was given.
    unit.AssignMemory(unit.GetRequiredMemory() - chunk + 2000);
    // The grants now add up to the required memory plus 2000: (chunk - 1) + 1 + (required - chunk
    // + 2000).
    const size_t taken = fixture.Fill(unit, relation);
    EXPECT_LT(0u, taken);
    // Taking fewer than all 1000 rows proves that the budget ended the fill, and it leaves rows in
    // the relation for the second one.
    EXPECT_GT(1000u, taken);
    EXPECT_FALSE(unit.CanAppendRow());

    // Reset empties it for the next rows, with the same budget.
    unit.Reset();
    unit.Seek(nullptr);
    EXPECT_FALSE(unit.MoveToNextRow());
    // The relation was not rewound, so this fill goes on with later rows. The counts can be
    // compared because all rows have the same content.
    EXPECT_EQ(taken, fixture.Fill(unit, relation));
    unit.Close();
    unit.Seek(nullptr);
    EXPECT_FALSE(unit.MoveToNextRow());
}

TEST(InMemJoinUnitTest, WithoutStoredColumnsRowsAreOnlyCounted)
{
    UnitFixture fixture;
    const std::vector<TextRow> rows(2, TextRow{TextCell("a"), TextCell("b"), TextCell("c")});
    NeededColumns relation(fixture.m_columns, rows, {false, false, false});
    relation.Open(ETRelationalExpr::Context());
    InMemJoinUnit unit(relation, fixture.m_statement.m_engineConnection);
    // With no column to store the unit asks for no memory, and the fill below works without any
    // AssignMemory call.
    EXPECT_EQ(0u, unit.GetRequiredMemory());
    EXPECT_EQ(2u, fixture.Fill(unit, relation));
    // Counting a row must not read its cells from the relation.
    EXPECT_EQ(0, relation.m_retrieves);
    unit.Seek(nullptr);
    ASSERT_TRUE(unit.MoveToNextRow());
    Support::DataRequest request(SQL_VARCHAR, false);
    EXPECT_THROW(unit.RetrieveData(0, request), SEInvalidOperationException);
    ASSERT_TRUE(unit.MoveToNextRow());
    EXPECT_FALSE(unit.MoveToNextRow());
}

TEST(InMemJoinUnitTest, MisuseFailsAnAssertion)
{
    UnitFixture fixture;
    const std::vector<TextRow> rows(1, TextRow{TextCell("a"), TextCell("b"), TextCell("c")});
    NeededColumns relation(fixture.m_columns, rows, {true, false, false});
    // The relation is not opened and the unit holds no rows, so there is no current row to read or
    // to mark.
    InMemJoinUnit unit(relation, fixture.m_statement.m_engineConnection);
    Support::DataRequest request(SQL_VARCHAR, false);
    EXPECT_THROW(unit.RetrieveData(0, request), std::runtime_error);
    EXPECT_THROW(unit.Match(), std::runtime_error);

    JoinLongDataCache cache(fixture.m_statement.m_engineConnection);
    EXPECT_THROW(cache.RetrieveSourceDataToCache(0, request.GetSqlData(), 0, 10), SEInvalidArgumentException);
}
