// The insertion table: rows checked against the target columns, its columns and children, and
// copies that share the target columns and outlive their source.

#include "RelationalTestSupport.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AEInsertionTableTestScope
{
using namespace RelationalTest;

namespace
{
    /// Three target columns a, b, c.
    AutoPtr<DSI::IColumns> Targets(std::vector<DSI::IColumn*>* out_columns = nullptr)
    {
        // The collection ends up owning the columns. The pointers put in out_columns are only
        // borrowed, and stay valid as long as something keeps the collection alive.
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        for (const char* name : {"a", "b", "c"})
        {
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->m_name = WideText(name);
            DSI::IColumn* column =
                new DSI::DSIResultSetColumn(Types().CreateNewSqlTypeMetadata(SQL_INTEGER), std::move(metadata));
            columns->AddColumn(column);
            if (nullptr != out_columns)
            {
                out_columns->push_back(column);
            }
        }
        return AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // Makes one row per size, with that many INTEGER values: {3, 2} gives a row of three and a row
    // of two. Widths may differ on purpose, since the table is what has to check them.
    Support::AutoVector<AEValueList> Rows(const std::vector<size_t>& in_sizes)
    {
        Support::AutoVector<AEValueList> rows;
        for (size_t size : in_sizes)
        {
            AutoPtr<AEValueList> row(new AEValueList());
            for (size_t i = 0; i < size; ++i)
            {
                row->AddNode(SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "v")));
            }
            rows.push_back(row.Detach());
        }
        return rows;
    }
}

class AEInsertionTableTest : public RelationalNodeTest
{
};

// The row widths are checked while the table is constructed, so a table with a row of the wrong
// width never comes into being.
TEST_F(AEInsertionTableTest, EveryRowMustHaveOneValuePerTargetColumn)
{
    struct Case
    {
        std::vector<size_t> rows;
        std::string raised;
    };
    // The error gives the number of target columns, then the number of values found: {3, 2} passes
    // its first row and fails at the second with 3 and 2. Having no rows at all is accepted.
    const Case cases[] = {
        {{3, 3}, ""},
        {{}, ""},
        {{3, 2}, "InvalidNumberInsertValues 3 2"},
        {{4}, "InvalidNumberInsertValues 3 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raised);
        // Counted before the rows are made. On success the table dies at the end of the lambda and
        // on refusal the constructor throws; either way no row may be left over.
        const int live = LiveNodes::Count();
        Support::AutoVector<AEValueList> rows = Rows(c.rows);
        EXPECT_EQ(c.raised, Raised([&] { AEInsertionTable table(Targets(), rows); }));
        // The constructor empties the caller's vector even when it refuses the rows, so a caller
        // cannot use them again after an error.
        EXPECT_TRUE(rows.empty());
        EXPECT_EQ(live, LiveNodes::Count());
    }
}

// Columns and children are numbered apart: three target columns, 0 to 2, but two rows, 0 and 1.
TEST_F(AEInsertionTableTest, ColumnsAreTheTargetsAndChildrenTheRows)
{
    std::vector<DSI::IColumn*> targets;
    Support::AutoVector<AEValueList> rows = Rows({3, 3});
    AEInsertionTable table(Targets(&targets), rows);
    EXPECT_EQ(3, table.GetColumnCount());
    EXPECT_EQ(targets[2], table.GetColumn(2));
    EXPECT_EQ("InvalidArgument", Raised([&] { table.GetColumn(3); }));
    ASSERT_EQ(2u, table.GetChildCount());
    EXPECT_EQ(&table, table.GetChild(1)->GetParent());
    EXPECT_EQ("InvalidArgument", Raised([&] { table.GetChild(2); }));
    std::vector<AENode*> dependencies;
    table.GetDirectDependencies(dependencies);
    // The rows are also the direct dependencies, listed in the order of the children.
    EXPECT_EQ((std::vector<AENode*>{table.GetChild(0), table.GetChild(1)}), dependencies);
    // There is nothing to read back here; the call only has to be accepted without raising.
    table.SetDataNeeded(0, true);
    EXPECT_EQ(&table, table.GetAsInsertionTable());
    EXPECT_EQ("AEInsertionTable", TextOf(table.GetLogString()));
}

// The rows are copied and the target columns are shared, so the columns must live until the last
// table using them is gone.
TEST_F(AEInsertionTableTest, ACopySharesTheTargetColumnsAndOutlivesItsSource)
{
    std::vector<DSI::IColumn*> targets;
    Support::AutoVector<AEValueList> rows = Rows({3, 3, 3});
    AutoPtr<AEInsertionTable> table(new AEInsertionTable(Targets(&targets), rows));
    Owned parent(new Unary(Owned(table->Clone())));
    AEInsertionTable* copy = static_cast<AEInsertionTable*>(parent->GetChild(0));
    EXPECT_TRUE(copy->IsEquivalent(table.Get()));
    // A fresh copy has no parent. The copy above has one only because it was put under a Unary
    // node.
    EXPECT_EQ(nullptr, AutoPtr<AEInsertionTable>(table->Clone())->GetParent());
    EXPECT_NE(table->GetChild(0), copy->GetChild(0));
    EXPECT_EQ(copy, copy->GetChild(2)->GetParent());
    // Destroys the source. From here on the borrowed pointers in targets are valid only through
    // the copy's share in the columns.
    table = AutoPtr<AEInsertionTable>();
    EXPECT_EQ(targets[0], copy->GetColumn(0));
    EXPECT_EQ("b", NameOf(copy->GetColumn(1)));
    EXPECT_EQ(3u, copy->GetChildCount());
}

TEST_F(AEInsertionTableTest, TheTableReachesItsOwnVisitorSlot)
{
    struct Visitor : AENodeVisitor
    {
        void VisitInsertionTable(AEInsertionTable*) override { m_visited = true; }
        bool m_visited = false;
    };
    Support::AutoVector<AEValueList> rows = Rows({3});
    AEInsertionTable table(Targets(), rows);
    Visitor visitor;
    table.AcceptVisitor(visitor);
    EXPECT_TRUE(visitor.m_visited);
    // A visitor without an override for this slot ends in the base class, which raises instead of
    // passing the table over silently.
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { table.AcceptVisitor(plain); }));
}
}
