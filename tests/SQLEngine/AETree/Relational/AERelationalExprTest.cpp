// The relational base's links: the origin of a copy, the materialized node, the index list, the
// column references bound to a relation through either's end, the casts, and cache marking that
// stops at non-relational children.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RelationalTest
{
namespace
{
    // A relation over an operand with a condition that is a scalar subquery: child 0 relational,
    // child 1 a value.
    class FilterBase : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AEValueExpr,
                                            AutoPtr<AERelationalExpr>, SharedPtr<AEValueExpr>>
    {
    public:
        // Both children are moved in, so the caller's handles give up their hold. The types differ
        // because the node owns its operand alone, while the condition may be shared with whoever
        // built it.
        FilterBase(AutoPtr<AERelationalExpr> in_operand, SharedPtr<AEValueExpr> in_condition)
            : AEBinaryExprT(std::move(in_operand), std::move(in_condition))
        {
        }
        FilterBase(const FilterBase& in_other) : AEBinaryExprT(in_other) {}

        // Column questions go straight to the operand, so the filter shows its operand's columns
        // and has none of its own.
        talvo_uint16 GetColumnCount() const override { return GetLeftOperand()->GetColumnCount(); }
        DSI::IColumn* GetColumn(talvo_uint16 in_index) override { return GetLeftOperand()->GetColumn(in_index); }
        // The notice is dropped here and does not reach the operand, so a test that reads which
        // columns are needed has to use another node.
        void SetDataNeeded(talvo_uint16, bool) override {}
    };
    typedef Counted<FilterBase, AE_NT_RX_SELECT> Filter;

    AEColumn* NewColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_number)
    {
        // The new column registers itself with in_relation, which the tests below count on. The
        // caller owns the returned pointer and has to wrap it.
        return new AEColumn(in_relation, in_number, SharedPtr<AEQueryScope>(new AEQueryScope(nullptr)));
    }

    // Gives the first message parameter of the refusal, which for a cast is the name of the method
    // that refused. An exception of another type passes through and fails the test.
    std::string RefusedCast(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SEInvalidOperationException& e)
        {
            // at(0) throws when the exception carries no parameters, so an empty list cannot pass
            // for an answer.
            return e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8);
        }
        // A cast that succeeds yields this text, which equals none of the expected method names
        // and so fails the comparison.
        return "no exception";
    }
}

TEST(AERelationalExprLinksTest, ANewNodeHasNoLinks)
{
    Table table(Cols{SQL_INTEGER});
    EXPECT_FALSE(table.CanUseCache());
    EXPECT_FALSE(table.IsOuterJoinExpr());
    EXPECT_EQ(nullptr, table.GetMaterializedExpr());
    EXPECT_EQ(nullptr, table.GetOrigin());
    EXPECT_TRUE(table.GetReferencedColumns().empty());
    // The index list exists even for a relation without indexes. This is an ASSERT because the
    // next two lines dereference the pointer.
    ASSERT_NE(nullptr, table.GetIndexes());
    EXPECT_TRUE(table.GetIndexes()->IsEmpty());
    EXPECT_FALSE(table.GetIndexes()->IsCaseSensitive());
}

TEST(AERelationalExprLinksTest, ACopyRemembersItsSourceAndNothingMaterialized)
{
    AEDummyTable source;
    source.SetIsOuterJoinExpr(true);
    source.SetCanUseCache(true);
    // The cast address is just a convenient non-null value: the test compares the pointer and does
    // not look behind it.
    source.SetMaterializedExpr(reinterpret_cast<SEMaterializedRelation*>(&source));
    // Declared after source, so it is destroyed first and can still deregister from a living
    // relation.
    std::unique_ptr<AEColumn> bound(NewColumn(&source, 0));
    ASSERT_EQ(1u, source.GetReferencedColumns().size());

    AutoPtr<AERelationalExpr> copy(source.Clone());
    EXPECT_TRUE(copy->IsOuterJoinExpr());
    EXPECT_TRUE(copy->CanUseCache());
    EXPECT_EQ(&source, copy->GetOrigin());
    EXPECT_EQ(nullptr, copy->GetMaterializedExpr());
    // The bound column still refers to source, so carrying the list over would leave the copy with
    // a column that does not know it.
    EXPECT_TRUE(copy->GetReferencedColumns().empty());
    EXPECT_NE(source.GetIndexes(), copy->GetIndexes());

    AutoPtr<AERelationalExpr> copyOfCopy(copy->Clone());
    EXPECT_EQ(copy.Get(), copyOfCopy->GetOrigin()) << "the first copy, not the node it came from";
}

TEST(AERelationalExprLinksTest, ReferencedColumnsKeepDuplicatesAndOrder)
{
    Table table(Cols{SQL_INTEGER});
    // Made-up addresses are enough because the list is tested for storing and comparing pointers,
    // not for using the columns behind them.
    AEColumn* a = reinterpret_cast<AEColumn*>(0x10);
    AEColumn* b = reinterpret_cast<AEColumn*>(0x20);
    table.AddReferencedColumn(a);
    table.AddReferencedColumn(b);
    table.AddReferencedColumn(a);
    EXPECT_EQ((std::vector<AEColumn*>{a, b, a}), table.GetReferencedColumns());
    table.RemoveReferencedColumn(a);
    EXPECT_EQ((std::vector<AEColumn*>{b, a}), table.GetReferencedColumns()) << "only the first";
    // Removing a column that was not registered is no error and leaves the list as it was.
    table.RemoveReferencedColumn(reinterpret_cast<AEColumn*>(0x30));
    EXPECT_EQ((std::vector<AEColumn*>{b, a}), table.GetReferencedColumns());
    // The list is emptied before the table is destroyed, so no made-up address is left in it by
    // then.
    table.RemoveReferencedColumn(b);
    table.RemoveReferencedColumn(a);
    EXPECT_TRUE(table.GetReferencedColumns().empty());
}

// Whichever end goes first, the other is left nothing to reach (ASan watches the second).
TEST(AERelationalExprLinksTest, ColumnsAndTheirRelationOutliveEachOther)
{
    {
        // Held by pointer so that the test can destroy the relation while the columns are still
        // alive.
        std::unique_ptr<AEDummyTable> relation(new AEDummyTable());
        std::vector<std::unique_ptr<AEColumn>> columns;
        for (talvo_uint16 i = 0; i < 3; ++i)
        {
            columns.emplace_back(NewColumn(relation.get(), i));
        }
        EXPECT_EQ((std::vector<AEColumn*>{columns[0].get(), columns[1].get(), columns[2].get()}),
                  relation->GetReferencedColumns());
        // A copied column registers with the same relation.
        std::unique_ptr<AEColumn> copy(columns[1]->Clone());
        EXPECT_EQ(4u, relation->GetReferencedColumns().size());
        // A column told twice (it registered twice) takes the second notice quietly.
        relation->AddReferencedColumn(columns[2].get());
        // Five entries are registered here: the three columns, the copy, and the third column a
        // second time. Each must forget the relation now, or its own destructor would reach into
        // freed memory at the end of the block.
        relation.reset();
        // The columns go after their relation and do not deregister from it.
    }
    {
        AEDummyTable relation;
        std::unique_ptr<AEColumn> first(NewColumn(&relation, 0));
        std::unique_ptr<AEColumn> second(NewColumn(&relation, 1));
        // The opposite order: a column that goes first takes itself off the list, so the relation
        // is not left holding a dangling pointer.
        first.reset();
        EXPECT_EQ((std::vector<AEColumn*>{second.get()}), relation.GetReferencedColumns());
        second.reset();
        EXPECT_TRUE(relation.GetReferencedColumns().empty());
        // A notice from another relation changes nothing.
        AEDummyTable other;
        std::unique_ptr<AEColumn> third(NewColumn(&relation, 0));
        // The column compares the sender with its own relation. Had it accepted this notice, it
        // would have dropped its link, and its destruction below would leave a stale entry in the
        // list.
        third->NotifyNamedRelationDestroyed(&other);
        third.reset();
        EXPECT_TRUE(relation.GetReferencedColumns().empty()) << "still registered, so it deregistered";
    }
}

TEST(AERelationalExprLinksTest, EachCastIsAnsweredByItsClassOnly)
{
    AESubQuery subquery(MakeTable(Cols{SQL_INTEGER}));
    EXPECT_EQ(&subquery, subquery.GetAsSubQuery());
    EXPECT_EQ(&subquery, static_cast<const AERelationalExpr&>(subquery).GetAsSubQuery());

    Table table(Cols{SQL_INTEGER});
    // Calls through view pick the const overloads. The cases alternate between table and view, so
    // both kinds of overload are exercised.
    const AERelationalExpr& view = table;
    // Each name is the text expected as the refusal's first parameter, so a cast that reports
    // another method's name fails as well.
    const std::vector<std::pair<const char*, std::function<void()>>> casts = {
        {"GetAsProcedure", [&] { table.GetAsProcedure(); }},
        {"GetAsProject", [&] { view.GetAsProject(); }},
        {"GetAsSelect", [&] { table.GetAsSelect(); }},
        {"GetAsSubQuery", [&] { view.GetAsSubQuery(); }},
        {"GetAsTable", [&] { table.GetAsTable(); }},
        {"GetAsTableConstructor", [&] { view.GetAsTableConstructor(); }},
        {"GetAsTop", [&] { table.GetAsTop(); }},
        {"GetAsUnion", [&] { view.GetAsUnion(); }},
        {"GetAsSubQuery", [&] { AEDummyTable dummy; dummy.GetAsSubQuery(); }},
    };
    for (const auto& cast : casts)
    {
        EXPECT_EQ(cast.first, RefusedCast(cast.second));
    }
}

// Marking walks relational children only: the relation inside a scalar subquery keeps its flag.
TEST(AERelationalExprLinksTest, CacheMarkingStopsAtValueChildren)
{
    AutoPtr<AERelationalExpr> inner(new Table(Cols{SQL_INTEGER}));
    // The raw pointer is taken before the move. It stays valid because the node lives on inside
    // the condition, which the tree and the test both hold.
    AERelationalExpr* innerTable = inner.Get();
    SharedPtr<AEValueExpr> condition(new AEValueSubQuery(std::move(inner), false));
    // The scalar subquery marked its query when it was built.
    ASSERT_TRUE(innerTable->CanUseCache());
    // Cleared by hand, so that a false flag after marking shows that the walk did not get here.
    innerTable->SetCanUseCache(false);
    AutoPtr<AERelationalExpr> scanned(new Table(Cols{SQL_INTEGER}));
    AERelationalExpr* scannedTable = scanned.Get();
    // The condition is copied in, not moved, so the test keeps a share in it.
    AutoPtr<AERelationalExpr> filter(new Filter(std::move(scanned), condition));
    AESubQuery top(std::move(filter));

    // The mark goes from the subquery to the filter and on to the scanned table. The filter's
    // second child is a value, so the walk does not enter it.
    top.SetCanUseCache(true);
    EXPECT_TRUE(top.CanUseCache());
    EXPECT_TRUE(top.GetOperand()->CanUseCache());
    EXPECT_TRUE(scannedTable->CanUseCache());
    EXPECT_FALSE(innerTable->CanUseCache());

    // The same check with the values swapped: the inner flag is now true and must survive clearing
    // from the top.
    innerTable->SetCanUseCache(true);
    top.SetCanUseCache(false);
    EXPECT_FALSE(top.GetOperand()->CanUseCache());
    EXPECT_FALSE(scannedTable->CanUseCache());
    EXPECT_TRUE(innerTable->CanUseCache());
}
}
