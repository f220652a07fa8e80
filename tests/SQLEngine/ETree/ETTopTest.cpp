// TOP over a scripted operand and over a sort: counts, skips and percentages with the rows and
// row counts they give and the limit the operand is opened with, the refused values, and moves
// in every direction.

#include "SQLEngine/ETree/Relational/ETTop.h"

#include "ScrollingRows.h"
#include "ScriptedOperands.h"

#include "SQLEngine/ETree/Relational/ETSort.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

#include "common/TempDirectory.h"

#include <cstdlib>

namespace SortTableTest
{
namespace
{
    using ScriptedOperands::ScriptedValue;
    typedef ScriptedValue<talvo_int64> Count;

    class FailingCount : public Count
    {
    public:
        FailingCount() : Count(0) {}

        bool RetrieveData(Support::DataRequest&) override
        {
            TALVO_THROW(DSI::DSIException(Support::DIAG_GENERAL_ERROR,
                                          Support::LocalizableDiagnostic(Support::DSI_ERROR, L"NumberCastError")));
        }
    };
}

class ETTopTest : public SortTableFixture
{
protected:
    void SetUp() override
    {
        ::setenv("SWAPFILEPATH", m_folder.Path().c_str(), 1);
        AddColumn(SQL_VARCHAR, 8);
    }
    void TearDown() override { ::unsetenv("SWAPFILEPATH"); }

    // Rows "1" to "<in_count>".
    static std::vector<TextRow> Numbered(int in_count)
    {
        std::vector<TextRow> rows;
        for (int i = 1; i <= in_count; ++i)
        {
            rows.push_back({std::to_string(i)});
        }
        return rows;
    }

    AutoPtr<ETTop> Top(AutoPtr<ETRelationalExpr> in_operand, SharedPtr<ETValueExpr> in_skip, SharedPtr<ETValueExpr> in_top)
    {
        return AutoPtr<ETTop>(in_skip.IsNull() ? new ETTop(m_statement, std::move(in_operand), std::move(in_top), false)
                                               : new ETTop(m_statement, std::move(in_operand), std::move(in_skip), std::move(in_top)));
    }

    AutoPtr<ETTop> Percent(AutoPtr<ETRelationalExpr> in_operand, std::optional<double> in_percent)
    {
        return AutoPtr<ETTop>(new ETTop(m_statement, std::move(in_operand),
                                        SharedPtr<ETValueExpr>(new ScriptedValue<double>(in_percent)), true));
    }

    // The sort of ScrollingRows of in_rows on column 0, whose count it cannot tell before Open.
    AutoPtr<ETRelationalExpr> SortOf(std::vector<TextRow> in_rows)
    {
        AutoPtr<ScrollingRows> rows(new ScrollingRows(m_columns, std::move(in_rows)));
        rows->m_knowsRowCount = false;
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        AddColumn(*columns, SQL_VARCHAR, 8);
        return AutoPtr<ETRelationalExpr>(new ETSort(*m_context, AutoPtr<ETRelationalExpr>(rows.Detach()),
                                                    AutoPtr<DSI::IColumns>(columns.Detach()), {SESortSpec(0, false)}, 0,
                                                    m_context->GetCancelFlag(), m_context.Get()));
    }

    TalvoTest::TempDirectory m_folder;
};

TEST_F(ETTopTest, TopAndSkipCountsGiveTheirRowsCountsAndOperandLimit)
{
    struct Case
    {
        std::optional<talvo_int64> skip;
        talvo_int64 top;
        std::optional<talvo_uint64> callerLimit;
        const char* rows;
        talvo_uint64 rowCount;
        talvo_uint64 operandLimit;
    };
    const Case cases[] = {
        {std::nullopt, 0, std::nullopt, "", 0, 0},
        {std::nullopt, 1, std::nullopt, "1", 1, 1},
        {std::nullopt, 3, std::nullopt, "1,2,3", 3, 3},
        {std::nullopt, 10, std::nullopt, "1,2,3,4,5,6,7,8,9,10", 10, 10},
        {std::nullopt, 11, std::nullopt, "1,2,3,4,5,6,7,8,9,10", 10, 11},
        {std::nullopt, 3, 2, "1,2,3", 3, 2},
        {0, 2, std::nullopt, "1,2", 2, 2},
        {3, 5, std::nullopt, "4,5,6,7,8", 5, 8},
        {8, 5, std::nullopt, "9,10", 2, 13},
        {12, 5, std::nullopt, "", 0, 17},
        {10, 0, std::nullopt, "", 0, 10},
        // The caller's limit counts rows after the skipped ones.
        {3, 5, 2, "4,5,6,7,8", 5, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("skip " + (c.skip ? std::to_string(*c.skip) : std::string("none")) + ", top " + std::to_string(c.top) +
                     ", limit " + (c.callerLimit ? std::to_string(*c.callerLimit) : std::string("none")));
        AutoPtr<ScrollingRows> rows(new ScrollingRows(m_columns, Numbered(10)));
        ScrollingRows* operand = rows.Get();
        AutoPtr<ETTop> top = Top(AutoPtr<ETRelationalExpr>(rows.Detach()),
                                 c.skip ? SharedPtr<ETValueExpr>(new Count(*c.skip)) : SharedPtr<ETValueExpr>(),
                                 SharedPtr<ETValueExpr>(new Count(c.top)));
        top->Open(c.callerLimit ? ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, *c.callerLimit)
                                : ETRelationalExpr::Context());
        ASSERT_EQ(1u, operand->m_contexts.size());
        EXPECT_EQ(c.operandLimit, operand->m_contexts[0].GetRowLimit());
        EXPECT_EQ(c.rows, ReadRows(*top, {0}));
        talvo_uint64 count = 99;
        EXPECT_TRUE(top->GetRowCount(count));
        EXPECT_EQ(c.rowCount, count);
        top->Reset();
        EXPECT_EQ(c.rows, ReadRows(*top, {0}));
    }
}

TEST_F(ETTopTest, NegativeNullAndUnreadableCountsAreRefused)
{
    struct Case
    {
        std::optional<talvo_int64> skip;
        std::optional<talvo_int64> top;
        bool topFails;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, -1, false, "42000|4|InvalidValueForTopN|-1"},
        {std::nullopt, std::nullopt, false, "42000|4|InvalidValueForTopN|NULL"},
        {-1, 5, false, "42000|4|InvalidValueForTopN|-1"},
        {std::nullopt, 5, true, "42000|4|InvalidValueForTopN"},
        {std::numeric_limits<talvo_int64>::min(), 5, false, "42000|4|InvalidValueForTopN|-9223372036854775808"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        SharedPtr<Count> skip(c.skip ? new Count(*c.skip) : nullptr);
        SharedPtr<Count> count(c.topFails ? new FailingCount() : new Count(c.top));
        AutoPtr<ScrollingRows> rows(new ScrollingRows(m_columns, Numbered(3)));
        ScrollingRows* operand = rows.Get();
        AutoPtr<ETTop> top = Top(AutoPtr<ETRelationalExpr>(rows.Detach()), SharedPtr<ETValueExpr>(skip.Get()),
                                 SharedPtr<ETValueExpr>(count.Get()));
        const std::string error = TalvoTest::ErrorOf([&] { top->Open(ETRelationalExpr::Context()); });
        EXPECT_EQ(0u, error.rfind(c.expected, 0)) << error;
        EXPECT_FALSE(count->m_isOpen);
        EXPECT_TRUE(skip.IsNull() || !skip->m_isOpen);
        EXPECT_FALSE(operand->IsOpen());
    }
    // NULL skip as well, with a count that is valid.
    AutoPtr<ETTop> top = Top(AutoPtr<ETRelationalExpr>(new ScrollingRows(m_columns, Numbered(3))),
                             SharedPtr<ETValueExpr>(new Count(std::nullopt)), SharedPtr<ETValueExpr>(new Count(1)));
    EXPECT_EQ("42000|4|InvalidValueForTopN|NULL", TalvoTest::ErrorOf([&] { top->Open(ETRelationalExpr::Context()); }));
    EXPECT_EQ("HY000|4|InvalidArgument",
              TalvoTest::ErrorPrefix([&] { Top(AutoPtr<ETRelationalExpr>(new ScrollingRows(m_columns, {})),
                                               SharedPtr<ETValueExpr>(), SharedPtr<ETValueExpr>()); }, 3));
}

// A sort tells its row count only once it has read its rows, so the percentage is taken after
// the operand is opened.
TEST_F(ETTopTest, APercentageIsTakenOfTheOperandsRowsOnceOpen)
{
    struct Case
    {
        const char* name;
        std::optional<double> percent;
        bool overSort;
        bool knowsCount;
        const char* expected;
    };
    const Case cases[] = {
        {"half of 7", 50, false, true, "1,2,3"},
        {"half of 7, sorted", 50, true, false, "7,6,5"},
        {"all of 7, sorted", 100, true, false, "7,6,5,4,3,2,1"},
        {"none", 0, false, true, ""},
        {"14.3 of 7", 14.3, false, true, "1"},
        {"no count", 100, false, false, "HY000|4|TopPercentCantComputeRowCount"},
        {"above 100", 100.5, false, true, "42000|4|InvalidValueForTopPercent"},
        {"below 0", -1, false, true, "42000|4|InvalidValueForTopPercent"},
        {"NULL", std::nullopt, false, true, "42000|4|InvalidValueForTopPercent"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<ScrollingRows> rows(new ScrollingRows(m_columns, Numbered(7)));
        rows->m_knowsRowCount = c.knowsCount;
        ScrollingRows* operand = rows.Get();
        AutoPtr<ETTop> top = Percent(c.overSort ? SortOf(Numbered(7)) : AutoPtr<ETRelationalExpr>(rows.Detach()), c.percent);
        std::string result;
        const std::string error = TalvoTest::ErrorPrefix(
            [&] {
                top->Open(ETRelationalExpr::Context());
                result = ReadRows(*top, {0});
            },
            3);
        EXPECT_EQ(c.expected, ("no error" == error) ? result : error);
        if (!c.overSort)
        {
            EXPECT_FALSE(("no error" != error) && operand->IsOpen());
        }
    }
}

TEST_F(ETTopTest, MovesStayWithinTheVisibleRows)
{
    // Skip 2, top 3 over 10 rows: rows 3 to 5 are visible.
    AutoPtr<ETTop> top = Top(AutoPtr<ETRelationalExpr>(new ScrollingRows(m_columns, Numbered(10))),
                             SharedPtr<ETValueExpr>(new Count(2)), SharedPtr<ETValueExpr>(new Count(3)));
    top->Open(ETRelationalExpr::Context());
    struct Step
    {
        DSI::DSIDirection direction;
        talvo_int64 offset;
        const char* expected;
    };
    const Step steps[] = {
        {DSI::DSI_DIR_FIRST, 0, "3"},       {DSI::DSI_DIR_NEXT, 0, "4"},      {DSI::DSI_DIR_PRIOR, 0, "3"},
        {DSI::DSI_DIR_PRIOR, 0, "none"},    {DSI::DSI_DIR_ABSOLUTE, 5, "5"},  {DSI::DSI_DIR_NEXT, 0, "none"},
        {DSI::DSI_DIR_ABSOLUTE, 6, "none"}, {DSI::DSI_DIR_ABSOLUTE, 2, "none"}, {DSI::DSI_DIR_ABSOLUTE, 3, "3"},
        {DSI::DSI_DIR_RELATIVE, 2, "5"},    {DSI::DSI_DIR_RELATIVE, 1, "none"}, {DSI::DSI_DIR_RELATIVE, -2, "3"},
        {DSI::DSI_DIR_RELATIVE, -1, "none"}, {DSI::DSI_DIR_ABSOLUTE, 0, "none"}, {DSI::DSI_DIR_RELATIVE, -3, "none"},
        {DSI::DSI_DIR_LAST, 0, "HY000|4|InvalidArgument"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.direction) + " by " + std::to_string(step.offset));
        std::string result;
        const std::string error = TalvoTest::ErrorPrefix(
            [&] { result = top->Move(ETMoveRequest(step.direction, step.offset)) ? ReadRow(*top, {0}) : "none"; }, 3);
        EXPECT_EQ(step.expected, ("no error" == error) ? result : error);
    }
    AutoPtr<ETTop> none = Top(AutoPtr<ETRelationalExpr>(new ScrollingRows(m_columns, Numbered(10))),
                              SharedPtr<ETValueExpr>(), SharedPtr<ETValueExpr>(new Count(0)));
    none->Open(ETRelationalExpr::Context());
    EXPECT_FALSE(none->Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)));
    EXPECT_FALSE(none->Move(ETMoveRequest()));
}
}
