// UNPIVOT over scripted rows: one row per operand row and group in order, the measure, name and
// pass-through columns, group names and alias values, rows with NULL measures dropped or kept,
// row counts, Reset, and the refusals.

#include "SQLEngine/ETree/Relational/ETUnpivot.h"

#include "ScrollingRows.h"
#include "ScriptedOperands.h"

#include <algorithm>

namespace SortTableTest
{
namespace
{
    using ScriptedOperands::ScriptedText;

    // Kinds and mappings of the output (id, value, name): id passes column 0 through, value is
    // the group's first column, name its first name value.
    const std::vector<talvo_int32> KINDS = {ET_UNPIVOT_PASS_THROUGH, ET_UNPIVOT_MEASURE, ET_UNPIVOT_NAME};
    const std::vector<talvo_uint16> MAPPING = {0, 0, 0};
}

class ETUnpivotTest : public SortTableFixture
{
protected:
    ETUnpivotTest()
    {
        // The operand: id, q1, q2; the output: id, value, name (wide, as group names come).
        for (int i = 0; i < 3; ++i)
        {
            AddColumn(SQL_VARCHAR, 8);
        }
        AddColumn(m_output, SQL_VARCHAR, 8);
        AddColumn(m_output, SQL_VARCHAR, 8);
        AddColumn(m_output, SQL_WVARCHAR, 32);
    }

    // One group per operand column of in_groups, named after it or by an alias value.
    AutoPtr<ETUnpivotGroupDefinitionList> Groups(const std::vector<std::vector<talvo_uint16>>& in_groups,
                                                 const std::vector<const char*>& in_aliases = {})
    {
        static const char* const names[] = {"id", "Q1", "Q2"};
        AutoPtr<ETUnpivotGroupDefinitionList> list(new ETUnpivotGroupDefinitionList());
        for (size_t g = 0; g < in_groups.size(); ++g)
        {
            std::vector<Support::talvo_wstring> columnNames;
            for (talvo_uint16 column : in_groups[g])
            {
                columnNames.emplace_back(names[column]);
            }
            AutoPtr<ETValueList> aliases;
            if (g < in_aliases.size())
            {
                aliases = AutoPtr<ETValueList>(new ETValueList());
                aliases->AppendNode(SharedPtr<ETValueExpr>(new ScriptedText(std::string(in_aliases[g]))));
            }
            list->AppendNode(SharedPtr<ETUnpivotGroupDefinition>(
                new ETUnpivotGroupDefinition(in_groups[g], columnNames, std::move(aliases))));
        }
        return list;
    }

    template <typename UnpivotT>
    AutoPtr<ETUnpivot> Unpivot(std::vector<TextRow> in_rows, AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
                               ScrollingRows** out_operand = nullptr)
    {
        AutoPtr<ScrollingRows> operand(new ScrollingRows(m_columns, std::move(in_rows)));
        if (nullptr != out_operand)
        {
            *out_operand = operand.Get();
        }
        return AutoPtr<ETUnpivot>(
            new UnpivotT(AutoPtr<ETRelationalExpr>(operand.Detach()), std::move(in_groups), KINDS, MAPPING, m_output));
    }

    // Every row, its name column's wide characters read as ASCII.
    static std::string Rows(ETUnpivot& io_unpivot)
    {
        std::string rows = ReadRows(io_unpivot, {0, 1, 2});
        rows.erase(std::remove(rows.begin(), rows.end(), '\0'), rows.end());
        return rows;
    }

    DSI::DSIResultSetColumns m_output;
    const std::vector<TextRow> m_rows{{"r1", "a", "b"}, {"r2", TextCell(), "d"}, {TextCell(), "e", TextCell()}};
};

TEST_F(ETUnpivotTest, EachRowGivesOneRowPerGroupAndNullMeasuresAreDroppedOnlyWithoutNulls)
{
    struct Case
    {
        const char* name;
        std::vector<TextRow> rows;
        bool withNulls;
        const char* expected;
    };
    const Case cases[] = {
        {"with NULLs", m_rows, true, "r1/a/Q1,r1/b/Q2,r2/N/Q1,r2/d/Q2,N/e/Q1,N/N/Q2"},
        // A NULL id passes; a NULL measure drops its row.
        {"without NULLs", m_rows, false, "r1/a/Q1,r1/b/Q2,r2/d/Q2,N/e/Q1"},
        {"every measure NULL", {{"r1", TextCell(), TextCell()}, {"r2", TextCell(), TextCell()}}, false, ""},
        {"no row", {}, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<ETUnpivot> unpivot = c.withNulls ? Unpivot<ETUnpivot>(c.rows, Groups({{1}, {2}}))
                                                 : Unpivot<ETUnpivotNoNull>(c.rows, Groups({{1}, {2}}));
        unpivot->Open(ETRelationalExpr::Context());
        EXPECT_EQ(c.expected, Rows(*unpivot));
        unpivot->Reset();
        EXPECT_EQ(c.expected, Rows(*unpivot));
        unpivot->Close();
    }
}

TEST_F(ETUnpivotTest, AGroupIsNamedByItsColumnsOrItsAlias)
{
    AutoPtr<ETUnpivot> named = Unpivot<ETUnpivot>({{"r1", "a", "b"}}, Groups({{1, 2}, {2}}));
    named->Open(ETRelationalExpr::Context());
    EXPECT_EQ("r1/a/Q1_Q2,r1/b/Q2", Rows(*named));
    AutoPtr<ETUnpivot> aliased = Unpivot<ETUnpivotNoNull>({{"r1", "a", "b"}}, Groups({{1}, {2}}, {"first"}));
    aliased->Open(ETRelationalExpr::Context());
    EXPECT_EQ("r1/a/first,r1/b/Q2", Rows(*aliased));
}

TEST_F(ETUnpivotTest, TheRowCountIsTheOperandsTimesTheGroupsAndNoGroupIsRefused)
{
    ScrollingRows* operand = nullptr;
    AutoPtr<ETUnpivot> unpivot = Unpivot<ETUnpivot>(m_rows, Groups({{1}, {2}}), &operand);
    talvo_uint64 count = 0;
    EXPECT_TRUE(unpivot->GetRowCount(count));
    EXPECT_EQ(6u, count);
    operand->m_knowsRowCount = false;
    EXPECT_FALSE(unpivot->GetRowCount(count));
    EXPECT_FALSE(Unpivot<ETUnpivotNoNull>(m_rows, Groups({{1}, {2}}))->GetRowCount(count));

    EXPECT_EQ("HY000|4|InvalidArgument",
              TalvoTest::ErrorPrefix([&] { Unpivot<ETUnpivot>(m_rows, Groups({})); }, 3));
    EXPECT_EQ("HY000|4|InvalidArgument", TalvoTest::ErrorPrefix([&] {
                  Unpivot<ETUnpivot>(m_rows, AutoPtr<ETUnpivotGroupDefinitionList>());
              }, 3));
    unpivot->Open(ETRelationalExpr::Context());
    EXPECT_NE(std::string::npos, AssertionOf([&] { unpivot->Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)); })
                                     .find("Unpivot, invalid cursor direction"));
}
}
