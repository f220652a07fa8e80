// Scalar subqueries: the type and flags of the first column, what they mark as cacheable, copies
// that keep the computed metadata, and nested subqueries at the parser's depth.

#include "ValueTestSupport.h"
#include "../Relational/RelationalTestSupport.h"

#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    typedef AutoPtr<AERelationalExpr> Relation;

    // A relational step over one operand whose columns are the operand's (a selection, say).
    class ScalarStepBase : public AEUnaryExprT<AERelationalExpr, AERelationalExpr, Relation>
    {
    public:
        // The step takes over its operand: the caller's pointer is empty after the move, and a
        // test that still needs the node must keep a raw pointer first.
        explicit ScalarStepBase(Relation in_operand) : AEUnaryExprT(std::move(in_operand)) {}
        ScalarStepBase(const ScalarStepBase& in_other) : AEUnaryExprT(in_other) {}
        talvo_uint16 GetColumnCount() const override { return GetOperand()->GetColumnCount(); }
        // The operand's own column object is passed on, so a subquery above a chain of steps sees
        // the type and flags of the table's column.
        DSI::IColumn* GetColumn(talvo_uint16 in_index) override { return GetOperand()->GetColumn(in_index); }
        void SetDataNeeded(talvo_uint16, bool) override {}
    };
    typedef Counted<ScalarStepBase, AE_NT_RX_SELECT> ScalarSelect;
    typedef Counted<ScalarStepBase, AE_NT_RX_PROJECT> ScalarProject;

    // A select list without FROM: its columns are the list's elements.
    class ScalarListBase : public AEUnaryExprT<AERelationalExpr, AEValueList, SharedPtr<AEValueList>>
    {
    public:
        // The base is given an empty list as operand, and the body then adds the single value.
        // That makes the relation one column wide, with the value as column 0.
        explicit ScalarListBase(SharedPtr<AEValueExpr> in_value) : AEUnaryExprT(SharedPtr<AEValueList>(new AEValueList()))
        {
            GetOperand()->AddNode(in_value);
        }
        ScalarListBase(const ScalarListBase& in_other) : AEUnaryExprT(in_other) {}
        talvo_uint16 GetColumnCount() const override { return GetOperand()->GetColumnCount(); }
        DSI::IColumn* GetColumn(talvo_uint16 in_index) override { return GetOperand()->GetColumn(in_index); }
        void SetDataNeeded(talvo_uint16, bool) override {}
    };
    typedef Counted<ScalarListBase, AE_NT_RX_PROJECT> ScalarList;

    // Table t: a nullable INTEGER column a with a collation coercibility of its own, and a
    // VARCHAR column b.
    AutoPtr<NamedColumns> ScalarTable()
    {
        // Column a differs from b in type, and is given its own nullability and coercibility, so a
        // subquery that read the wrong column or fell back to defaults would show it.
        AutoPtr<DSI::DSIColumnMetadata> a = ColumnMetadata("a", "t", DSI::DSI_NULLABLE);
        a->m_collatingCoercibility = 1;
        AutoPtr<DSI::DSIColumnMetadata> b = ColumnMetadata("b", "t");
        return AutoPtr<NamedColumns>(new NamedColumns(
            "", "", "t", std::vector<SharedPtr<AEValueExpr>>{SharedPtr<AEValueExpr>(new DescribedValue(SQL_INTEGER, std::move(a))),
                                                             SharedPtr<AEValueExpr>(new DescribedValue(SQL_VARCHAR, std::move(b)))}));
    }
}

TEST(AEValueSubQueryTest, TheFirstColumnGivesTypeAndFlags)
{
    AutoPtr<NamedColumns> table = ScalarTable();
    // Detach hands the table from its NamedColumns pointer to the relation pointer the constructor
    // takes, so the subquery ends up owning it.
    AEValueSubQuery scalar(Relation(table.Detach()), false);
    EXPECT_EQ(SQL_INTEGER, scalar.GetMetadata()->GetSqlType()) << "a second column plays no part";
    EXPECT_EQ(DSI::DSI_NULLABLE, scalar.IsNullable());
    EXPECT_EQ(1, scalar.GetCollatingCoercibility());
    EXPECT_TRUE(scalar.IsUnnamed());
    EXPECT_EQ("", NameOf(&scalar));
    // Compares addresses, not contents: the subquery holds a separate metadata object, which is
    // why a later change to the column cannot reach it.
    EXPECT_NE(scalar.GetOperand()->GetColumn(0)->GetMetadata(), scalar.GetMetadata()) << "its own copy";
    EXPECT_FALSE(scalar.IsCorrelated());
    EXPECT_EQ(AE_NT_VX_VALUE_SUBQUERY, scalar.GetNodeType());
    EXPECT_EQ("AEValueSubQuery", TextOf(scalar.GetLogString()));

    // Two operands are refused in different ways: a null one as an invalid argument, and a
    // relation with no columns, which has no first column to take a type from, by an assertion.
    EXPECT_EQ("InvalidArgument", RelationalTest::Raised([] { AEValueSubQuery scalar(Relation(), false); }));
    EXPECT_EQ("Assertion", RelationalTest::Raised([] { AEValueSubQuery scalar(Relation(new Table(Cols{})), true); }));
}

// Not correlated: the whole query may be cached. Correlated: only the tables.
TEST(AEValueSubQueryTest, WhatItMarksAsCacheable)
{
    for (bool correlated : {false, true})
    {
        SCOPED_TRACE(correlated ? "correlated" : "not correlated");
        AutoPtr<NamedColumns> table = ScalarTable();
        // Raw pointers are kept because each layer is moved into the next. They stay valid as long
        // as scalar, which ends up owning the whole chain, is alive.
        AERelationalExpr* tableNode = table.Get();
        Relation select(new ScalarSelect(Relation(table.Detach())));
        AERelationalExpr* selectNode = select.Get();
        Relation project(new ScalarProject(std::move(select)));
        AERelationalExpr* projectNode = project.Get();
        AEValueSubQuery scalar(std::move(project), correlated);
        EXPECT_EQ(correlated, scalar.IsCorrelated());
        // The chain is project over select over table. With correlated false all three are
        // cacheable; with true just the table is, since the steps above it may give different rows
        // for each outer row.
        EXPECT_TRUE(tableNode->CanUseCache());
        EXPECT_EQ(!correlated, selectNode->CanUseCache());
        EXPECT_EQ(!correlated, projectNode->CanUseCache());
    }
}

TEST(AEValueSubQueryTest, ACopyKeepsTheComputedMetadata)
{
    const int before = LiveNodes::Count();
    {
        AutoPtr<NamedColumns> table = ScalarTable();
        NamedColumns* tableNode = table.Get();
        // Built as correlated, the value that differs from the other tests' plain case, so the
        // check on the copy shows that the flag is carried over.
        SharedPtr<AEValueExpr> scalar(new AEValueSubQuery(Relation(table.Detach()), true));
        // The query's first column changes type after the build: neither the node nor its copy
        // compute the type again.
        tableNode->m_columns[0] = SharedPtr<AEValueExpr>(new DescribedValue(SQL_DOUBLE, ColumnMetadata("a", "t")));
        SharedPtr<AEValueExpr> copy(scalar->Clone());
        EXPECT_TRUE(copy->IsEquivalent(scalar.Get()));
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_NE(scalar->GetChild(0), copy->GetChild(0));
        EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
        // With the source gone, the checks below read what the copy itself holds.
        scalar.Reset();
        EXPECT_EQ(SQL_INTEGER, copy->GetMetadata()->GetSqlType());
        EXPECT_EQ(DSI::DSI_NULLABLE, copy->IsNullable());
        EXPECT_TRUE(static_cast<AEValueSubQuery*>(copy.Get())->IsCorrelated());
        // The copied operand has the swapped DOUBLE column while the copy still reports INTEGER,
        // so the type was copied from the source node and not derived again from the operand.
        EXPECT_EQ(SQL_DOUBLE, static_cast<AEValueSubQuery*>(copy.Get())->GetOperand()->GetColumn(0)->GetMetadata()->GetSqlType());

        AEValueSubQuery* node = static_cast<AEValueSubQuery*>(copy.Get());
        // ReplaceOperand hands the former operand back to the caller. Holding it in old releases
        // it at the end of the block, before the live nodes are counted.
        Relation old = node->ReplaceOperand(Relation(new Table(Cols{SQL_CHAR})));
        EXPECT_EQ(SQL_INTEGER, node->GetMetadata()->GetSqlType()) << "a new operand changes nothing";
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

// SELECT (SELECT (SELECT ... (SELECT a FROM t))): built, copied, compared, validated and
// destroyed on a small stack, each level marking its tables once.
TEST(AEValueSubQueryTest, NestedSubqueriesAtTheParsersDepth)
{
    const int before = LiveNodes::Count();
    for (bool correlated : {false, true})
    {
        SCOPED_TRACE(correlated ? "correlated" : "not correlated");
        AERelationalExpr* innermostTable = nullptr;
        // The whole life of the tree runs inside this call, destruction of the copy included, so
        // stack use that grows too fast with depth shows up in any of the steps.
        TalvoTest::OnSmallStack([&] {
            AutoPtr<NamedColumns> table = ScalarTable();
            innermostTable = table.Get();
            SharedPtr<AEValueExpr> chain(new AEValueSubQuery(Relation(table.Detach()), correlated));
            // Starts at 1 because the subquery over the table is already the first level, which
            // gives PS_MAX_PARSE_TREE_DEPTH subqueries in all.
            for (size_t i = 1; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                // The chain so far becomes the single element of a new select list, and the list
                // becomes the operand of the next subquery. The list shares ownership, so
                // reassigning chain does not destroy the inner levels.
                chain = SharedPtr<AEValueExpr>(new AEValueSubQuery(Relation(new ScalarList(chain)), correlated));
            }
            // Must come before chain is reset, as the table belongs to that tree and the pointer
            // dangles afterwards.
            EXPECT_TRUE(innermostTable->CanUseCache());
            EXPECT_EQ(SQL_INTEGER, chain->GetMetadata()->GetSqlType());
            SharedPtr<AEValueExpr> copy(chain->Clone());
            EXPECT_TRUE(copy->IsEquivalent(chain.Get()));
            copy->Validate();
            chain.Reset();
            static_cast<AEValueSubQuery*>(copy.Get())->GetOperand()->SetCanUseCache(false);
            // Column a's INTEGER type and nullability have passed through column 0 of each level
            // up to the outermost node, and the copy still has them after the source is destroyed
            // and the cache flag changed.
            EXPECT_EQ(SQL_INTEGER, copy->GetMetadata()->GetSqlType());
            EXPECT_EQ(DSI::DSI_NULLABLE, copy->IsNullable());
        });
    }
    EXPECT_EQ(before, LiveNodes::Count());
}
}
