// Copying a relation into a temporary table: request sizes by column kind, the rows copied, the
// first piece only of a long cell, truncation and cancellation keeping the rows before them.

#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"

#include "ETreeTestNodes.h"
#include "TextRowsRelation.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace RetrieverTest
{
using namespace ETreeTest;
using Support::AutoPtr;
using Support::DataRequest;

// A table that keeps what it is given; a cell longer than m_cellWidth does not fit.
class RecordingTable : public DSI::ITemporaryTable
{
public:
    // Opens an empty row for WriteData to fill. WriteData works on the last row, so a write before
    // the first AppendRow would touch an empty vector.
    void AppendRow() override { m_rows.emplace_back(); }
    bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset) override
    {
        TextRow& row = m_rows.back();
        // The row grows to the highest column written so far and never shrinks. Columns may thus
        // come in any order: writing column 1 first gives two cells, with cell 0 left empty.
        row.resize(std::max<size_t>(row.size(), in_column + 1u));
        // Noted before the NULL check, so a NULL cell leaves an offset as well.
        m_offsets.push_back(in_offset);
        if (in_data->IsNull())
        {
            // NULL is kept as a cell without a value, which stays distinct from an empty string.
            // The buffer is not read in this case.
            row[in_column].reset();
            return false;
        }
        // The whole value is stored even when it is too wide; only the return value reports that
        // it did not fit. With a width of 3, "abc" gives 3 < 3, false, and "abcd" gives 3 < 4,
        // true.
        row[in_column] = std::string(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
        return m_cellWidth < in_data->GetLength();
    }
    void CloseCursor() override {}
    // The reading side of the interface is a stub that reports no data, no columns and no rows.
    // Tests look at the recorded vectors instead.
    bool RetrieveData(talvo_uint16, Support::SqlData*, talvo_int64, talvo_int64) override { return false; }
    DSI::IColumns* GetSelectColumns() override { return nullptr; }
    bool Move(DSI::DSIDirection, talvo_int64) override { return false; }

    std::vector<TextRow> m_rows;
    // One entry for each WriteData call, in call order across rows and columns.
    std::vector<talvo_uint64> m_offsets;
    // The default is far wider than the cells used here, so truncation shows up only in a test
    // that lowers it.
    talvo_uint32 m_cellWidth = 1000;
};

// Gives each test a fresh statement, a memory context made from it and an empty column list. The
// same list describes the columns to the relation and to the retriever, so the two cannot
// disagree.
class ETRelationalRetrieverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallValueTypes();
        // The context is created from the address of m_statement. That member is declared first
        // and so is destroyed after this one.
        m_memoryContext = DSI::StatementMemoryContext::Create(&m_statement);
    }

    // Appends a column of the given SQL type without a collation. Columns are numbered from 0 in
    // the order of the calls.
    void AddColumn(talvo_int16 in_sqlType)
    {
        AutoPtr<DSI::DSIColumnMetadata> columnMetadata(new DSI::DSIColumnMetadata(SharedPtr<DSI::ICollation>()));
        m_columns.AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType),
            std::move(columnMetadata))));
    }

    TalvoTest::EngineTestStatement m_statement;
    SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
    DSI::DSIResultSetColumns m_columns;
};

TEST_F(ETRelationalRetrieverTest, RequestsOwnAValueOfTheColumnTypeAndALimitOnlyForLongData)
{
    AddColumn(SQL_INTEGER);
    AddColumn(SQL_LONGVARCHAR);
    AddColumn(SQL_VARCHAR);
    AddColumn(SQL_LONGVARBINARY);
    std::vector<DataRequest> requests;
    for (talvo_uint16 column = 0; column < 4; ++column)
    {
        // SQL_BIT is the type of none of the four columns, so a matching type afterwards can only
        // come from InitDataRequests.
        requests.emplace_back(SQL_BIT, false);
    }
    ETRelationalRetriever::InitDataRequests(m_columns, requests);

    const talvo_int64 lobLimit = DSI::TemporaryTable::GetMaxCachedLOBSize();
    // Only the two LONG types take the temporary table's limit; INTEGER and VARCHAR expect -1.
    const talvo_int64 expected[] = {-1, lobLimit, -1, lobLimit};
    const talvo_int16 types[] = {SQL_INTEGER, SQL_LONGVARCHAR, SQL_VARCHAR, SQL_LONGVARBINARY};
    for (talvo_uint16 column = 0; column < 4; ++column)
    {
        SCOPED_TRACE(column);
        EXPECT_EQ(expected[column], requests[column].GetMaxSize());
        // An ASSERT rather than an EXPECT, because the next check dereferences the pointer.
        ASSERT_NE(nullptr, requests[column].GetSqlData());
        EXPECT_EQ(types[column], requests[column].GetSqlData()->GetMetadata()->GetSqlType());
        // The request's value is its own, not the column's metadata.
        EXPECT_NE(m_columns.GetColumn(column)->GetMetadata(), requests[column].GetMetadata());
    }
}

TEST_F(ETRelationalRetrieverTest, CopiesEveryRemainingRow)
{
    AddColumn(SQL_VARCHAR);
    AddColumn(SQL_VARCHAR);
    struct Case
    {
        const char* m_name;
        std::vector<TextRow> m_rows;
        bool m_movedFirst; // one row already read by the caller
        std::vector<TextRow> m_expected;
    };
    const Case cases[] = {
        {"no rows", {}, false, {}},
        {"NULL and empty cells", {{TextCell("a"), TextCell()}, {TextCell(""), TextCell("bc")}}, false,
         {{TextCell("a"), TextCell()}, {TextCell(""), TextCell("bc")}}},
        // A NULL cell before a value: the request's NULL flag is cleared again.
        {"NULL then a value in one column", {{TextCell(), TextCell()}, {TextCell("x"), TextCell("y")}}, false,
         {{TextCell(), TextCell()}, {TextCell("x"), TextCell("y")}}},
        {"only the rows after the current one", {{TextCell("1"), TextCell("1")}, {TextCell("2"), TextCell("2")}}, true,
         {{TextCell("2"), TextCell("2")}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Relation and table are new for each case, while the columns and the memory context are
        // shared by all of them.
        TextRowsRelation relation(m_columns, c.m_rows);
        relation.Open(ETRelationalExpr::Context());
        if (c.m_movedFirst)
        {
            // Puts the relation on row "1" before the copy. The retriever starts by moving on, so
            // only row "2" is expected in the table.
            ASSERT_TRUE(relation.Move(ETMoveRequest()));
        }
        RecordingTable table;
        ETRelationalRetriever::RetrieveAll(m_columns, relation, table, *m_memoryContext);
        EXPECT_EQ(c.m_expected, table.m_rows);
    }
}

// The cell has 8 characters and the relation hands out 3 at a time. The first retrieve yields
// "abc" with more to come, and the retriever must not ask again: one retrieve, one write at offset
// 0.
TEST_F(ETRelationalRetrieverTest, ReadsOnlyTheFirstPieceOfALongCell)
{
    AddColumn(SQL_LONGVARCHAR);
    TextRowsRelation relation(m_columns, {{TextCell("abcdefgh")}});
    relation.m_pieceSize = 3;
    relation.Open(ETRelationalExpr::Context());
    RecordingTable table;
    ETRelationalRetriever::RetrieveAll(m_columns, relation, table, *m_memoryContext);
    EXPECT_EQ(std::vector<TextRow>({{TextCell("abc")}}), table.m_rows);
    EXPECT_EQ(1, relation.m_retrieves);
    EXPECT_EQ(std::vector<talvo_uint64>({0}), table.m_offsets);
}

TEST_F(ETRelationalRetrieverTest, TruncationAndCancelKeepTheRowsBefore)
{
    AddColumn(SQL_VARCHAR);
    const std::vector<TextRow> rows = {{TextCell("ab")}, {TextCell("abcd")}, {TextCell("c")}};
    {
        TextRowsRelation relation(m_columns, rows);
        relation.Open(ETRelationalExpr::Context());
        RecordingTable table;
        // The cells are 2, 4 and 1 characters long, so the second row is the first one that does
        // not fit.
        table.m_cellWidth = 3;
        EXPECT_EQ("22001|4|RightDataTruncation",
                  TalvoTest::ErrorOf([&] { ETRelationalRetriever::RetrieveAll(m_columns, relation, table, *m_memoryContext); }));
        // The second row is already appended when its cell turns out too wide, so it is counted;
        // the third is never reached. The ASSERT guards the index used next.
        ASSERT_EQ(2u, table.m_rows.size());
        EXPECT_EQ(TextCell("ab"), table.m_rows[0][0]);
    }
    {
        TextRowsRelation relation(m_columns, rows);
        // Sets or clears the flag on every move, so the cancellation has to be noticed before a
        // later move clears it again.
        relation.m_afterMove = [&](size_t in_row) { m_memoryContext->SetCancelFlag(1 == in_row); };
        relation.Open(ETRelationalExpr::Context());
        RecordingTable table;
        EXPECT_EQ("HY008|4|OperationCanceled",
                  TalvoTest::ErrorOf([&] { ETRelationalRetriever::RetrieveAll(m_columns, relation, table, *m_memoryContext); }));
        EXPECT_EQ((std::vector<TextRow>{{TextCell("ab")}, {TextCell("abcd")}}), table.m_rows);
        // Lowers the flag again, so that the context is not left cancelled when the fixture is
        // torn down.
        m_memoryContext->SetCancelFlag(false);
    }
}
}
