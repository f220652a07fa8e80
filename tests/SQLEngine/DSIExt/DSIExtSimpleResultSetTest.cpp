// The forward-only table base: row movement with and without a bookmark source, the data-needed
// flags, and the operations a plain table refuses.

#include "SQLEngine/DSIExt/DSIExtSimpleResultSet.h"

#include "SQLEngine/DSIExt/DSIExtBookmarkSource.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// A table of in_rows rows; with in_bookmarks its rows are addressed by one-byte bookmarks, of
// which only those in m_accepted are found.
class RowsTable : public DSIExtSimpleResultSet
{
public:
    RowsTable(int in_rows, bool in_bookmarks) : m_rows(in_rows), m_bookmarks(in_bookmarks) {}

    talvo_int64 CurrentRow() const { return m_currentRow; }

    bool HasRowCount() override { return false; }
    Talvo::DSI::IColumns* GetSelectColumns() override { return nullptr; }
    void GetCatalogName(talvo_wstring&) override {}
    void GetSchemaName(talvo_wstring&) override {}
    void GetTableName(talvo_wstring&) override {}
    talvo_uint32 GetBookmarkSize() override { return m_bookmarks ? 1 : 0; }

    // Without bookmarks the call goes to the base, whose refusal the last table test expects. With
    // them the byte is recorded before it is looked up, so m_visited also lists rejected
    // bookmarks.
    bool GotoBookmark(const talvo_uint8* in_bookmark) override
    {
        if (!m_bookmarks)
        {
            return DSIExtSimpleResultSet::GotoBookmark(in_bookmark);
        }
        m_visited.push_back(*in_bookmark);
        return std::find(m_accepted.begin(), m_accepted.end(), *in_bookmark) != m_accepted.end();
    }

    std::vector<int> m_accepted;
    std::vector<int> m_visited;
    int m_closed = 0;
    int m_rewound = 0;

protected:
    void DoCloseCursor() override { ++m_closed; }
    void MoveToBeforeFirstRow() override
    {
        ++m_rewound;
        m_position = -1;
    }
    // The position is raised before the test, starting from -1: with m_rows 2, three calls compare
    // 0, 1 and 2 and give true, true, false.
    bool MoveToNextRow() override { return ++m_position < m_rows; }

private:
    int m_rows;
    bool m_bookmarks;
    int m_position = -1;
};

// A bookmark source over a fixed list. m_next counts moves, so 0 means before the first mark, and
// m_bookmark points into m_marks, which the source owns and does not change after construction.
class ListSource : public DSIExtBookmarkSource
{
public:
    explicit ListSource(std::vector<talvo_uint8> in_marks) : m_marks(std::move(in_marks)) {}

    bool IsInBookmarkComparatorOrder() const override { return true; }
    bool MustRespectOrder() const override { return false; }
    bool MoveNext() override
    {
        // Because the count is raised first, four marks are handed out by calls one to four. The
        // fifth makes m_next 5, which exceeds 4, and clears m_bookmark so that no stale mark stays
        // behind.
        if (++m_next > m_marks.size())
        {
            m_bookmark = nullptr;
            return false;
        }
        m_bookmark = &m_marks[m_next - 1];
        return true;
    }
    bool Reset() override
    {
        m_next = 0;
        ++m_resets;
        return false;
    }

    int m_resets = 0;

private:
    std::vector<talvo_uint8> m_marks;
    size_t m_next = 0;
};

TEST(DSIExtSimpleResultSetTest, MovesForwardOnlyAndCountsEveryCall)
{
    RowsTable table(2, false);
    EXPECT_EQ(-1, table.CurrentRow());
    // Each result is paired with the row number, because the failing third call still advances
    // CurrentRow() from 1 to 2.
    std::vector<std::pair<bool, talvo_int64>> moves;
    for (int i = 0; i < 3; ++i)
    {
        const bool moved = table.Move(Talvo::DSI::DSI_DIR_NEXT, 1);
        moves.emplace_back(moved, table.CurrentRow());
    }
    EXPECT_EQ((std::vector<std::pair<bool, talvo_int64>>{{true, 0}, {true, 1}, {false, 2}}), moves);

    // A direction other than DSI_DIR_NEXT is refused before the row number changes, so
    // CurrentRow() is still 2 afterwards.
    EXPECT_EQ("HY000|2|ResultSetTraverseDirNotSupported|1",
              TalvoTest::ErrorOf([&] { table.Move(static_cast<Talvo::DSI::DSIDirection>(1), 1); }));
    EXPECT_EQ(2, table.CurrentRow());

    table.Reset();
    EXPECT_EQ(-1, table.CurrentRow());
    EXPECT_EQ(1, table.m_rewound);
    EXPECT_TRUE(table.Move(Talvo::DSI::DSI_DIR_NEXT, 1));
    table.CloseCursor();
    EXPECT_EQ(-1, table.CurrentRow());
    EXPECT_EQ(1, table.m_closed);
}

TEST(DSIExtSimpleResultSetTest, ABookmarkSourceChoosesTheRows)
{
    RowsTable table(5, true);
    table.m_accepted = {3, 1};
    ListSource source({1, 2, 3, 4});
    table.SetBookmarkSource(&source);
    EXPECT_TRUE(table.Move(Talvo::DSI::DSI_DIR_NEXT, 1));
    // The first move accepts 1 at once. This one rejects 2 and goes on to 3, and the next rejects
    // 4 and finds the source empty. One Move may therefore consume several bookmarks.
    EXPECT_TRUE(table.Move(Talvo::DSI::DSI_DIR_NEXT, 1));
    EXPECT_FALSE(table.Move(Talvo::DSI::DSI_DIR_NEXT, 1));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), table.m_visited);

    // With a source set, Reset rewinds the source and leaves the table's own position alone, hence
    // one source reset and no MoveToBeforeFirstRow.
    table.Reset();
    EXPECT_EQ(1, source.m_resets);
    EXPECT_EQ(0, table.m_rewound);

    // Every bookmark rejected: the source runs out.
    table.m_accepted.clear();
    EXPECT_FALSE(table.Move(Talvo::DSI::DSI_DIR_NEXT, 1));

    // Closing drops the source: the table's own rows come next.
    table.CloseCursor();
    // m_position was not touched while the source was in use, so this reaches row 0 of 5. With the
    // source still attached the move would fail, as m_accepted is empty.
    EXPECT_TRUE(table.Move(Talvo::DSI::DSI_DIR_NEXT, 1));
}

TEST(DSIExtSimpleResultSetTest, DataNeededFlagsGrowOnDemand)
{
    RowsTable table(0, false);
    table.SetDataNeeded(5, true);
    // Columns 6 and 7 lie above the highest flag set. Reading them must give false and not fail.
    for (talvo_uint16 column = 0; column < 8; ++column)
    {
        EXPECT_EQ(5 == column, table.GetDataNeeded(column)) << column;
    }
    table.SetDataNeeded(5, false);
    EXPECT_FALSE(table.GetDataNeeded(5));
}

TEST(DSIExtSimpleResultSetTest, APlainTableRefusesWhatItCannotDo)
{
    RowsTable table(1, false);
    ListSource source({1});
    // rfind with position 0 returns 0 only if the text starts with the prefix, so the rest of the
    // message is left open. Passing null afterwards is allowed even on a table with bookmark size
    // 0.
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { table.SetBookmarkSource(&source); }).rfind("HY000|3|InvalidOperation|SetBookmarkSource|", 0));
    table.SetBookmarkSource(nullptr);

    EXPECT_EQ("HY000|2|CursorTypeNotSupported|1",
              TalvoTest::ErrorOf([&] { table.SetCursorType(static_cast<Talvo::DSI::DSICursorType>(1)); }));
    EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { table.SetCursorType(Talvo::DSI::DSI_FORWARD_ONLY); }));

    // Starting an insert batch is accepted, whereas the update batch in the list below is refused.
    EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { table.OnStartDMLBatch(DML_INSERT, -1, {}); }));
    // The operation's name doubles as the third field expected in the error text, so it must match
    // the name the base reports.
    struct Refused
    {
        const char* operation;
        std::function<void()> call;
    };
    talvo_uint8 bookmark[1] = {0};
    const Refused refused[] = {
        {"OnStartDMLBatch", [&] { table.OnStartDMLBatch(DML_UPDATE, 3, {0}); }},
        {"AppendRow", [&] { table.AppendRow(); }},
        {"DeleteRow", [&] { table.DeleteRow(); }},
        {"GetBookmark", [&] { table.GetBookmark(bookmark); }},
        {"GotoBookmark", [&] { table.GotoBookmark(bookmark); }},
        {"OpenIndex", [&] { table.OpenIndex(nullptr, false, false); }},
        {"BulkFetch", [&] { table.BulkFetch(1, {}); }},
        {"WriteData", [&] { table.WriteData(0, nullptr, 0, false); }},
    };
    for (const Refused& r : refused)
    {
        const std::string error = TalvoTest::ErrorOf(r.call);
        EXPECT_EQ(0u, error.rfind(std::string("HY000|3|InvalidOperation|") + r.operation + "|", 0)) << error;
    }
    EXPECT_EQ(0u, table.GetBookmarkSize());
    EXPECT_TRUE(table.GetIndexes().IsEmpty());
    EXPECT_EQ(Talvo::DSI::DSI_RESULT_SET, table.GetResultType());
}

TEST(DSIExtSimpleResultSetTest, ABookmarkSourceWithoutABookmarkRefusesToGiveOne)
{
    // MoveNext has not been called, so the source has no current bookmark to give.
    ListSource source({});
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { source.GetBookmark(); }).rfind("HY000|3|InvalidOperation|GetBookmark|", 0));
}
}
