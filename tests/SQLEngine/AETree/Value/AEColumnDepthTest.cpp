// Column questions through nested relations at the parser's depth on a small stack: subqueries
// nested directly, each renaming its column, and scalar subqueries each over a derived table
// whose column a reference reads.

#include "ValueTestSupport.h"

#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    // Owns the relation built so far. The loops move it into the next level and then assign the
    // new outermost node back, so one handle owns the nest from the top down.
    typedef AutoPtr<AERelationalExpr> DepthRelation;

    // SELECT <list> FROM <operand>: the columns are the list's elements.
    class DepthProjectBase : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AEValueList, DepthRelation,
                                                  SharedPtr<AEValueList>>
    {
    public:
        DepthProjectBase(DepthRelation in_from, SharedPtr<AEValueList> in_list)
            : AEBinaryExprT(std::move(in_from), std::move(in_list))
        {
        }
        DepthProjectBase(const DepthProjectBase& in_other) : AEBinaryExprT(in_other) {}
        // Column questions go to the list and never to the FROM operand. The relation below is
        // reached only when a list element is itself a reference that asks it.
        talvo_uint16 GetColumnCount() const override { return GetRightOperand()->GetColumnCount(); }
        DSI::IColumn* GetColumn(talvo_uint16 in_index) override { return GetRightOperand()->GetColumn(in_index); }
        void SetDataNeeded(talvo_uint16, bool) override {}
    };
    typedef Counted<DepthProjectBase, AE_NT_RX_PROJECT> DepthProject;

    // The list has one element, so a projection over it has one column, number 0, which is the
    // number the references in these tests use.
    SharedPtr<AEValueList> DepthList(SharedPtr<AEValueExpr> in_value)
    {
        SharedPtr<AEValueList> list(new AEValueList());
        list->AddNode(in_value);
        return list;
    }

    std::string DepthTableName(const DSI::IColumn& in_column)
    {
        Support::talvo_wstring name;
        in_column.GetTableName(name);
        return TextOf(name);
    }
}

// FROM ((((t) AS s(c0)) AS s(c1)) ...): every level renames the column.
TEST(AEColumnDepthTest, SubqueriesNestedDirectlyEachRenaming)
{
    // The count is taken before any node exists and compared after the lambda has returned, when
    // its locals are gone. A node left over at any level shows up as a difference.
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([] {
        DepthRelation chain(MakeNamedColumns("t", {"a"}).Detach());
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            AutoPtr<AESubQuery> level(new AESubQuery(std::move(chain)));
            level->SetCorName(Support::talvo_wstring("s"));
            // Level i calls its column c followed by i, so no two levels share a name. With a
            // depth of 3 the names are c0, c1 and c2, and only the outermost level can answer c2.
            level->OverrideColumnNames({Support::talvo_wstring(("c" + std::to_string(i)).c_str())});
            chain = DepthRelation(level.Detach());
        }
        const std::string top = "c" + std::to_string(PS_MAX_PARSE_TREE_DEPTH - 1);
        EXPECT_EQ(1, chain->GetColumnCount());
        EXPECT_EQ(top, NameOf(chain->GetColumn(0)));
        // The levels override only the name, so type and nullability still have to come up from
        // column a of t.
        EXPECT_EQ(SQL_INTEGER, chain->GetColumn(0)->GetMetadata()->GetSqlType());
        EXPECT_EQ(DSI::DSI_NO_NULLS, chain->GetColumn(0)->IsNullable());
        // The reference points at the chain without owning it, and it is still alive when the
        // chain is cleared below. It is asked nothing after that point, since its relation is
        // gone.
        AEColumn reference(chain->GetAsNamedRelationalExpr(), 0);
        EXPECT_EQ(top, NameOf(&reference));
        EXPECT_EQ(SQL_INTEGER, reference.GetMetadata()->GetSqlType());

        // The source is cleared before the copy is asked, so the answers below can only come from
        // nodes the copy owns itself.
        DepthRelation copy(chain->Clone());
        chain.Clear();
        EXPECT_EQ(1, copy->GetColumnCount());
        EXPECT_EQ(top, NameOf(copy->GetColumn(0)));
        EXPECT_EQ(SQL_INTEGER, copy->GetColumn(0)->GetMetadata()->GetSqlType());
    });
    EXPECT_EQ(before, LiveNodes::Count());
}

// SELECT d.a FROM (SELECT d.a FROM (... (SELECT t.a FROM t) ...) AS d) AS d: each reference asks
// the derived table below, whose column is the reference below that.
TEST(AEColumnDepthTest, DerivedTablesOfColumnReferences)
{
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([] {
        AutoPtr<NamedColumns> table = MakeNamedColumns("t", {"a"});
        // The column takes the table's address while the handle still holds it; the next statement
        // gives the table away to the projection. Detaching first would leave Get with no table to
        // return.
        SharedPtr<AEValueExpr> reference(new AEColumn(table.Get(), 0));
        DepthRelation chain(new DepthProject(DepthRelation(table.Detach()), DepthList(reference)));
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            AutoPtr<AESubQuery> derived(new AESubQuery(std::move(chain)));
            derived->SetCorName(Support::talvo_wstring("d"));
            // The same order holds at this level: the reference is made from the derived table
            // before that table is detached into the projection. The variable keeps only the
            // newest reference; the older ones live on in the lists of their projections.
            reference = SharedPtr<AEValueExpr>(new AEColumn(derived.Get(), 0));
            chain = DepthRelation(new DepthProject(DepthRelation(derived.Detach()), DepthList(reference)));
        }
        // Name and table name travel down through the references to the bottom, giving a and t.
        // The log string below stops at the nearest relation instead, so it is qualified with d.
        EXPECT_EQ("a", NameOf(reference.Get()));
        EXPECT_EQ("t", DepthTableName(*reference));
        EXPECT_EQ(SQL_INTEGER, reference->GetMetadata()->GetSqlType());
        EXPECT_EQ(DSI::DSI_NO_NULLS, reference->IsNullable());
        EXPECT_FALSE(reference->IsUnnamed());
        EXPECT_EQ("AEColumn: \"d\".\"a\"", TextOf(reference->GetLogString()));
        // The top list still shares the reference after this reset. Clearing the chain then
        // destroys the whole nest inside the lambda, so the destructors run on the small stack as
        // well.
        reference.Reset();
        chain.Clear();
    });
    EXPECT_EQ(before, LiveNodes::Count());
}

// SELECT (SELECT d.x FROM (SELECT (SELECT d.x FROM (...) AS d) AS x) AS d): each level's column
// reference reads the derived table below, whose column is the scalar subquery below that.
TEST(AEColumnDepthTest, ScalarSubqueriesOverDerivedTables)
{
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([] {
        AutoPtr<NamedColumns> table = MakeNamedColumns("t", {"a"});
        SharedPtr<AEValueExpr> chain(new AEColumn(table.Get(), 0));
        chain = SharedPtr<AEValueExpr>(new AEValueSubQuery(DepthRelation(new DepthProject(DepthRelation(table.Detach()), DepthList(chain))), false));
        // Counting starts at 1 because the innermost scalar subquery was built above, which makes
        // PS_MAX_PARSE_TREE_DEPTH scalar subqueries in total.
        for (size_t i = 1; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // Relation u has no columns and only fills the FROM operand. The one column of the
            // derived table is the rename x over the scalar subquery built so far.
            AutoPtr<AESubQuery> derived(new AESubQuery(
                DepthRelation(new DepthProject(DepthRelation(MakeNamedColumns("u", {}).Detach()),
                                               DepthList(SharedPtr<AEValueExpr>(new AERename(chain, Support::talvo_wstring("x"))))))));
            derived->SetCorName(Support::talvo_wstring("d"));
            SharedPtr<AEValueExpr> reference(new AEColumn(derived.Get(), 0));
            chain = SharedPtr<AEValueExpr>(
                new AEValueSubQuery(DepthRelation(new DepthProject(DepthRelation(derived.Detach()), DepthList(reference))), true));
        }
        EXPECT_EQ(SQL_INTEGER, chain->GetMetadata()->GetSqlType());
        EXPECT_EQ(DSI::DSI_NO_NULLS, chain->IsNullable());
        // The path is scalar subquery, its projection, the projection's list, then the list's
        // first element. The casts match what the last loop pass built, and the pointer is
        // borrowed, valid until the chain is reset.
        AEValueExpr* topReference = static_cast<AEValueExpr*>(
            static_cast<DepthProject*>(static_cast<AEValueSubQuery*>(chain.Get())->GetOperand())->GetRightOperand()->GetChild(0));
        EXPECT_EQ("x", NameOf(topReference));
        EXPECT_EQ("", DepthTableName(*topReference)) << "the derived table's column, the rename, has no table name";
        EXPECT_EQ("AEColumn: \"d\".\"x\"", TextOf(topReference->GetLogString()));
        SharedPtr<AEValueExpr> copy(chain->Clone());
        EXPECT_TRUE(copy->IsEquivalent(chain.Get()));
        copy->Validate();
        // Both trees are released here rather than after the lambda, so copy and source are each
        // destroyed on the small stack.
        copy.Reset();
        chain.Reset();
    });
    EXPECT_EQ(before, LiveNodes::Count());
}
}
