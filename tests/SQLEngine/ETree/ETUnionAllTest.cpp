#include "InertRelation.h"

#include "../../common/SmallStack.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETUnionAll.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace ETreeTest;

namespace
{
    // Rows named "<name><n>", read back through the sink on RetrieveData. A bookmark is the row
    // number in its first byte, the rest of it filled with 0xEE.
    class NamedRows : public InertRelation
    {
    public:
        NamedRows(std::string in_name, size_t in_rows, std::string* io_sink, talvo_uint16 in_bookmarkSize = 0)
            : m_name(std::move(in_name)), m_rows(in_rows), m_sink(io_sink), m_bookmarkSize(in_bookmarkSize)
        {
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        void Open(const Context&) override
        {
            m_isOpen = true;
            m_position = NONE;
        }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override { m_position = NONE; }
        void DisableCacheSelectivelyInSubtree() override { m_bookmarkSize = m_bookmarkSizeAfterDisable; }
        talvo_uint16 GetColumnCount() override { return m_columnCount; }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            out_count = m_reportedCount ? *m_reportedCount : 0;
            return m_reportedCount.has_value();
        }
        bool IsOffsetSupported() override { return m_offsets; }
        bool RetrieveData(talvo_uint16, Support::DataRequest&) override
        {
            *m_sink = m_name + std::to_string(m_position);
            return false;
        }
        talvo_uint16 GetBookmarkSize() override { return m_bookmarkSize; }
        void GetBookmark(talvo_uint8* out_bookmark) override
        {
            std::memset(out_bookmark, 0xEE, m_bookmarkSize);
            out_bookmark[0] = static_cast<talvo_uint8>(m_position);
        }
        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            if (in_bookmark[0] >= m_rows)
            {
                return false;
            }
            m_position = in_bookmark[0];
            return true;
        }

        std::optional<talvo_uint64> m_reportedCount;
        bool m_offsets = true;
        talvo_uint16 m_columnCount = 1;
        talvo_uint16 m_bookmarkSizeAfterDisable = 0;
        std::vector<DSI::DSIDirection> m_directions;

    protected:
        bool DoMove(const ETMoveRequest& in_request) override
        {
            m_directions.push_back(in_request.GetDirection());
            if ((NONE == m_position) || (m_position < m_rows))
            {
                ++m_position;
            }
            return m_position < m_rows;
        }

    private:
        static constexpr size_t NONE = static_cast<size_t>(-1);

        std::string m_name;
        size_t m_rows;
        std::string* m_sink;
        talvo_uint16 m_bookmarkSize;
        size_t m_position = NONE;
        bool m_isOpen = false;
    };

    class ETUnionAllTest : public ::testing::Test
    {
    protected:
        Support::AutoPtr<DSI::IColumns> Columns(talvo_uint16 in_count = 1)
        {
            InstallValueTypes();
            Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
            for (talvo_uint16 i = 0; i < in_count; ++i)
            {
                columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER),
                    Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
            }
            return Support::AutoPtr<DSI::IColumns>(columns.Detach());
        }

        NamedRows* Rows(const std::string& in_name, size_t in_rows, talvo_uint16 in_bookmarkSize = 0)
        {
            return new NamedRows(in_name, in_rows, &m_read, in_bookmarkSize);
        }

        Support::AutoPtr<ETRelationalExpr> Union(ETRelationalExpr* in_left, ETRelationalExpr* in_right)
        {
            return Support::AutoPtr<ETRelationalExpr>(new ETUnionAll(Support::AutoPtr<ETRelationalExpr>(in_left),
                                                                     Support::AutoPtr<ETRelationalExpr>(in_right),
                                                                     Columns()));
        }

        // A union of the operands down its left side: ((o0 u o1) u o2) ...
        Support::AutoPtr<ETRelationalExpr> Chain(const std::vector<NamedRows*>& in_operands)
        {
            Support::AutoPtr<ETRelationalExpr> result(in_operands.at(0));
            for (size_t i = 1; i < in_operands.size(); ++i)
            {
                result = Union(result.Detach(), in_operands[i]);
            }
            return result;
        }

        std::string Current(ETRelationalExpr& in_union)
        {
            Support::DataRequest request(SQL_INTEGER, false);
            in_union.RetrieveData(0, request);
            return m_read;
        }

        // Every row left, joined by blanks.
        std::string ReadAll(ETRelationalExpr& in_union)
        {
            std::string rows;
            while (in_union.Move(ETMoveRequest()))
            {
                rows += (rows.empty() ? "" : " ") + Current(in_union);
            }
            return rows;
        }

        std::string m_read;
    };
}

TEST_F(ETUnionAllTest, ReturnsTheLeftRowsThenTheRightOnes)
{
    struct Case
    {
        std::vector<size_t> m_rows; // per operand, down the left side of a chain
        const char* m_expected;
    };
    const Case cases[] = {
        {{0, 0}, ""},
        {{0, 2}, "b0 b1"},
        {{2, 0}, "a0 a1"},
        {{2, 1}, "a0 a1 b0"},
        {{1, 0, 2}, "a0 c0 c1"},
        {{0, 0, 0, 1}, "d0"},
        {{1, 1, 0, 1}, "a0 b0 d0"},
    };
    for (const Case& c : cases)
    {
        std::vector<NamedRows*> operands;
        for (size_t i = 0; i < c.m_rows.size(); ++i)
        {
            operands.push_back(Rows(std::string(1, static_cast<char>('a' + i)), c.m_rows[i]));
        }
        Support::AutoPtr<ETRelationalExpr> u = Chain(operands);
        SCOPED_TRACE(c.m_expected);
        u->Open(ETRelationalExpr::Context());
        EXPECT_TRUE(u->IsOpen());
        EXPECT_EQ(c.m_expected, ReadAll(*u));
        EXPECT_FALSE(u->Move(ETMoveRequest()));
        // Reset, and a Close and Open, start again on the first operand.
        u->Reset();
        EXPECT_EQ(c.m_expected, ReadAll(*u));
        u->Close();
        EXPECT_FALSE(u->IsOpen());
        u->Open(ETRelationalExpr::Context());
        EXPECT_EQ(c.m_expected, ReadAll(*u));
    }
}

TEST_F(ETUnionAllTest, PassesTheMoveRequestOnUnchanged)
{
    NamedRows* left = Rows("a", 0);
    NamedRows* right = Rows("b", 1);
    Support::AutoPtr<ETRelationalExpr> u = Union(left, right);
    u->Open(ETRelationalExpr::Context());
    EXPECT_TRUE(u->Move(ETMoveRequest(DSI::DSI_DIR_RELATIVE, 1)));
    EXPECT_EQ(std::vector<DSI::DSIDirection>{DSI::DSI_DIR_RELATIVE}, left->m_directions);
    EXPECT_EQ(std::vector<DSI::DSIDirection>{DSI::DSI_DIR_RELATIVE}, right->m_directions);
}

TEST_F(ETUnionAllTest, OpenNeedsBothOperandsAndOffsetsNeedEveryOperand)
{
    NamedRows* a = Rows("a", 0);
    NamedRows* b = Rows("b", 0);
    NamedRows* c = Rows("c", 0);
    Support::AutoPtr<ETRelationalExpr> u = Chain({a, b, c});
    u->Open(ETRelationalExpr::Context());
    b->Close();
    EXPECT_FALSE(u->IsOpen());
    EXPECT_TRUE(u->IsOffsetSupported());
    a->m_offsets = false;
    EXPECT_FALSE(u->IsOffsetSupported());
}

TEST_F(ETUnionAllTest, RowCountIsTheSumWhileEveryOperandKnowsItsOwn)
{
    const talvo_uint64 max = std::numeric_limits<talvo_uint64>::max();
    struct Case
    {
        const char* m_name;
        std::vector<std::optional<talvo_uint64>> m_counts;
        std::optional<talvo_uint64> m_expected;
    };
    const Case cases[] = {
        {"two known", {3, 4}, 7},
        {"a chain", {1, 2, 3}, 6},
        {"empty", {0, 0}, 0},
        {"left unknown", {std::nullopt, 4}, std::nullopt},
        {"inner right unknown", {1, std::nullopt, 3}, std::nullopt},
        {"just fits", {max - 1, 1}, max},
        {"overflows", {max, 1}, std::nullopt},
        {"overflows in a chain", {max - 1, 1, 1}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<NamedRows*> operands;
        for (const std::optional<talvo_uint64>& count : c.m_counts)
        {
            operands.push_back(Rows("x", 0));
            operands.back()->m_reportedCount = count;
        }
        Support::AutoPtr<ETRelationalExpr> u = Chain(operands);
        talvo_uint64 count = 12345;
        ASSERT_EQ(c.m_expected.has_value(), u->GetRowCount(count));
        if (c.m_expected)
        {
            EXPECT_EQ(*c.m_expected, count);
        }
    }
}

TEST_F(ETUnionAllTest, BookmarkSizeIsOnePastTheLargerOperand)
{
    struct Case
    {
        talvo_uint16 m_left;
        talvo_uint16 m_right;
        talvo_uint16 m_expected;
    };
    const Case cases[] = {
        {8, 4, 9}, {4, 8, 9}, {1, 1, 2}, {0, 4, 0}, {4, 0, 0}, {0, 0, 0}, {0xFFFD, 1, 0xFFFE},
        // One byte more would not fit: no bookmarks rather than a wrapped size.
        {0xFFFE, 0xFFFE, 0}, {1, 0xFFFE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_left) + " " + std::to_string(c.m_right));
        EXPECT_EQ(c.m_expected, ETUnionAll::ComputeBookmarkSize(c.m_left, c.m_right));
        EXPECT_EQ(c.m_expected, Union(Rows("a", 0, c.m_left), Rows("b", 0, c.m_right))->GetBookmarkSize());
    }
    EXPECT_THROW(ETUnionAll::ComputeBookmarkSize(0xFFFF, 1), SEInvalidArgumentException);
    EXPECT_THROW(ETUnionAll::ComputeBookmarkSize(1, 0xFFFF), SEInvalidArgumentException);
    EXPECT_THROW(Union(Rows("a", 0, 0xFFFF), Rows("b", 0, 1)), SEInvalidArgumentException);
}

TEST_F(ETUnionAllTest, ConstructionChecksTheColumns)
{
    EXPECT_THROW(ETUnionAll(Support::AutoPtr<ETRelationalExpr>(Rows("a", 0)),
                            Support::AutoPtr<ETRelationalExpr>(Rows("b", 0)), Support::AutoPtr<DSI::IColumns>()),
                 SEInvalidArgumentException);
    EXPECT_THROW(ETUnionAll(Support::AutoPtr<ETRelationalExpr>(Rows("a", 0)),
                            Support::AutoPtr<ETRelationalExpr>(Rows("b", 0)), Columns(2)),
                 SEInvalidArgumentException);
    NamedRows* wide = Rows("b", 0);
    wide->m_columnCount = 2;
    EXPECT_THROW(ETUnionAll(Support::AutoPtr<ETRelationalExpr>(Rows("a", 0)), Support::AutoPtr<ETRelationalExpr>(wide),
                            Columns()),
                 SEInvalidArgumentException);
    EXPECT_THROW(ETUnionAll(Support::AutoPtr<ETRelationalExpr>(), Support::AutoPtr<ETRelationalExpr>(Rows("b", 0)),
                            Columns()),
                 SEInvalidArgumentException);
}

TEST_F(ETUnionAllTest, BookmarksTagTheOperandInTheLastByte)
{
    Support::AutoPtr<ETRelationalExpr> u = Union(Rows("a", 2, 8), Rows("b", 2, 4));
    ASSERT_EQ(9, u->GetBookmarkSize());
    u->Open(ETRelationalExpr::Context());
    std::vector<std::vector<talvo_uint8>> marks;
    std::vector<std::string> rows;
    while (u->Move(ETMoveRequest()))
    {
        marks.emplace_back(9, 0x55);
        u->GetBookmark(marks.back().data());
        rows.push_back(Current(*u));
    }
    ASSERT_EQ((std::vector<std::string>{"a0", "a1", "b0", "b1"}), rows);
    EXPECT_EQ((std::vector<talvo_uint8>{1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1}), marks[1]);
    EXPECT_EQ((std::vector<talvo_uint8>{0, 0xEE, 0xEE, 0xEE, 0x55, 0x55, 0x55, 0x55, 0}), marks[2]);
    // Back to a left row after a Reset: moving on reads the rest of the left operand, then the
    // right one.
    u->Reset();
    ASSERT_TRUE(u->GotoBookmark(marks[0].data()));
    EXPECT_EQ("a0", Current(*u));
    EXPECT_EQ("a1 b0 b1", ReadAll(*u));
    ASSERT_TRUE(u->GotoBookmark(marks[3].data()));
    EXPECT_EQ("b1", Current(*u));
    // A failed jump keeps the current operand.
    std::vector<talvo_uint8> missing = marks[0];
    missing[0] = 7;
    EXPECT_FALSE(u->GotoBookmark(missing.data()));
    EXPECT_EQ("b1", Current(*u));
}

TEST_F(ETUnionAllTest, BookmarksOfAChainTagEachLevel)
{
    // Sizes 2, 2 and 2 give 3 for the inner union and 4 for the outer one.
    Support::AutoPtr<ETRelationalExpr> u = Chain({Rows("a", 1, 2), Rows("b", 1, 2), Rows("c", 1, 2)});
    ASSERT_EQ(4, u->GetBookmarkSize());
    u->Open(ETRelationalExpr::Context());
    std::vector<std::vector<talvo_uint8>> marks;
    while (u->Move(ETMoveRequest()))
    {
        marks.emplace_back(4, 0x55);
        u->GetBookmark(marks.back().data());
    }
    ASSERT_EQ(3u, marks.size());
    EXPECT_EQ((std::vector<talvo_uint8>{0, 0xEE, 1, 1}), marks[0]);
    EXPECT_EQ((std::vector<talvo_uint8>{0, 0xEE, 0, 1}), marks[1]);
    EXPECT_EQ((std::vector<talvo_uint8>{0, 0xEE, 0x55, 0}), marks[2]);
    const char* expected[] = {"a0", "b0", "c0"};
    const char* rest[] = {"b0 c0", "c0", ""};
    for (size_t i : {2, 0, 1})
    {
        SCOPED_TRACE(expected[i]);
        u->Reset();
        ASSERT_TRUE(u->GotoBookmark(marks[i].data()));
        EXPECT_EQ(expected[i], Current(*u));
        EXPECT_EQ(rest[i], ReadAll(*u));
    }
}

TEST_F(ETUnionAllTest, DisablingCachesComputesTheBookmarkSizeAgain)
{
    NamedRows* a = Rows("a", 0, 4);
    NamedRows* b = Rows("b", 0, 4);
    NamedRows* c = Rows("c", 0, 4);
    Support::AutoPtr<ETRelationalExpr> u = Chain({a, b, c});
    ASSERT_EQ(6, u->GetBookmarkSize());
    a->m_bookmarkSizeAfterDisable = 9;
    b->m_bookmarkSizeAfterDisable = 2;
    c->m_bookmarkSizeAfterDisable = 3;
    u->DisableCacheSelectivelyInSubtree();
    EXPECT_EQ(11, u->GetBookmarkSize());
    c->m_bookmarkSizeAfterDisable = 0;
    u->DisableCacheSelectivelyInSubtree();
    EXPECT_EQ(0, u->GetBookmarkSize());
    a->m_bookmarkSizeAfterDisable = 0xFFFF;
    EXPECT_THROW(u->DisableCacheSelectivelyInSubtree(), SEInvalidArgumentException);
}

// A chain as long as the builders make moves, jumps, resets and goes away on a small stack.
TEST_F(ETUnionAllTest, ALongChainRunsOnASmallStack)
{
    const size_t unions = 29996;
    TalvoTest::OnSmallStack([&]() {
        std::vector<NamedRows*> operands;
        for (size_t i = 0; i <= unions; ++i)
        {
            operands.push_back(Rows("r", (0 == i % 2) ? 1 : 0, 1));
        }
        Support::AutoPtr<ETRelationalExpr> u = Chain(operands);
        u->Open(ETRelationalExpr::Context());
        size_t rows = 0;
        std::vector<talvo_uint8> first(u->GetBookmarkSize());
        while (u->Move(ETMoveRequest()))
        {
            if (0 == rows)
            {
                u->GetBookmark(first.data());
            }
            ++rows;
        }
        EXPECT_EQ(unions / 2 + 1, rows);
        ASSERT_TRUE(u->GotoBookmark(first.data()));
        u->Reset();
        talvo_uint64 count = 0;
        EXPECT_FALSE(u->GetRowCount(count));
        EXPECT_TRUE(u->IsOffsetSupported());
        u->DisableCacheSelectivelyInSubtree();
        u->Close();
    });
}
