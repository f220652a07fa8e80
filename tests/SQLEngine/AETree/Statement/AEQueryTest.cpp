// Statement lists, the query statement and its copies: a copied query's references to common
// table expressions lead into the copy, which outlives its source.
#include "StatementTestSupport.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"

#include <memory>

namespace
{
using namespace StatementTest;

class AEQueryTest : public RelationalNodeTest
{
protected:
    // Wraps one value in a list, because AEComparison takes a value list for each side even when a
    // side has a single value.
    static AutoPtr<AEValueList> ListOf(SharedPtr<AEValueExpr> in_value)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(std::move(in_value));
        return list;
    }
};

// Takes over the raw pointer and converts it to the operation type that the AEQuery constructor
// accepts; the caller must not delete the relation afterwards.
AutoPtr<AEQueryOperation> Operation(AERelationalExpr* in_relation)
{
    return AutoPtr<AEQueryOperation>(in_relation);
}

// Whatever its name, an entry has the columns a (SQL_INTEGER) and b (SQL_CHAR). Later checks rely
// on this: column 0 of a reference reads "a" and column 1 is SQL_CHAR.
std::unique_ptr<AENamedRelationalExpr> Entry(const char* in_name)
{
    return std::unique_ptr<AENamedRelationalExpr>(EngineTable(in_name, {{"a", SQL_INTEGER}, {"b", SQL_CHAR}}));
}

// The reference stores a plain pointer to the clause and an index, and does not own the clause.
// Moving the AutoPtr that holds the clause into a scope keeps the pointer good, because the clause
// itself stays at its address.
AutoPtr<AERelationalExpr> Ref(AEWithClause* in_with, size_t in_index)
{
    return AutoPtr<AERelationalExpr>(new AECommonTableExpr(AEWithClause::CTERef(in_with, in_index)));
}

AutoPtr<AERelationalExpr> Cross(AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right)
{
    return AutoPtr<AERelationalExpr>(new AECrossJoin(std::move(in_left), std::move(in_right)));
}

/// Whether in_node lies in the tree under in_root.
bool Inside(const AENode* in_node, const AENode* in_root)
{
    // Climbs the parent links, starting with in_node itself, so a root lies inside itself. A null
    // in_node gives false, so an expectation of true also rules out a null pointer.
    for (const AENode* node = in_node; nullptr != node; node = node->GetParent())
    {
        if (node == in_root)
        {
            return true;
        }
    }
    return false;
}

/// Every reference of the tree: its clause and index.
std::vector<std::pair<AEWithClause*, size_t>> References(AENode* in_root)
{
    std::vector<std::pair<AEWithClause*, size_t>> references;
    // The walk order fixes the order of the result, so the lists of a source and of its copy can
    // be compared index by index. References held in WITH entries are found as well as those in
    // the main query.
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_COMMON_TABLE_EXPR == node->GetNodeType())
        {
            // The cast relies on the node type checked just above.
            const AEWithClause::CTERef& ref = static_cast<AECommonTableExpr*>(node)->GetCTERef();
            references.emplace_back(ref.m_withClause, ref.m_index);
        }
    }
    return references;
}

TEST_F(AEQueryTest, AStatementListOwnsItsStatementsInOrder)
{
    // The count is taken before the list exists, and the inner block ends the list's life before
    // the second count. Any statement left over would make the two differ.
    const int before = LiveNodes::Count();
    {
        AEStatements statements;
        EXPECT_EQ(0u, statements.GetCount());
        EXPECT_EQ("InvalidArgument", Raised([&] { statements.GetStatement(0); }));
        // The raw pointers are kept only to compare identities; ownership passes to the list in
        // AddStatement.
        AEQuery* first = new AEQuery(Operation(NamedTable("t", {})));
        AEQuery* second = new AEQuery(Operation(NamedTable("u", {})));
        statements.AddStatement(AutoPtr<AEStatement>(first));
        statements.AddStatement(AutoPtr<AEStatement>(second));
        EXPECT_EQ(2u, statements.GetCount());
        EXPECT_EQ(first, statements.GetStatement(0));
        EXPECT_EQ(second, statements.GetStatement(1));
        // With two statements the last valid index is 1, so 2 is the first index refused.
        EXPECT_EQ("InvalidArgument", Raised([&] { statements.GetStatement(2); }));
    }
    EXPECT_EQ(before, LiveNodes::Count()) << "the list deletes its statements";
}

TEST_F(AEQueryTest, AQueryIsAStatementOverOneOperation)
{
    // A query cannot be built over a null operation; the constructor raises.
    EXPECT_EQ("InvalidArgument", Raised([] { AEQuery query{AutoPtr<AEQueryOperation>()}; }));
    AEQuery query(Operation(NamedTable("t", {{"a", SQL_INTEGER}, {"b", SQL_CHAR}})));
    EXPECT_EQ(AE_NT_STMT_QUERY, query.GetNodeType());
    EXPECT_EQ("AEQuery", TextOf(query.GetLogString()));
    EXPECT_EQ(1u, query.GetChildCount());
    EXPECT_EQ(query.GetOperand(), query.GetChild(0));
    // The parent link is set when the query takes its operand. Inside depends on such links to
    // climb from a node to its root.
    EXPECT_EQ(&query, query.GetChild(0)->GetParent());
    EXPECT_EQ("InvalidArgument", Raised([&] { query.GetChild(1); }));
    EXPECT_EQ(&query, query.GetAsQuery());
    EXPECT_EQ(&query, static_cast<const AEStatement&>(query).GetAsQuery());
    // Asking for the wrong kind of statement raises an error instead of returning null.
    EXPECT_EQ("InvalidOperation", Raised([&] { query.GetAsRowCountStatement(); }));
    EXPECT_EQ(85, query.GetExecutedSQLInfo().GetFunctionCode());
    EXPECT_EQ("SELECT CURSOR", TextOf(query.GetExecutedSQLInfo().GetFunctionText()));
    std::vector<AENode*> dependencies;
    query.GetDirectDependencies(dependencies);
    // The query adds its operand and nothing else to the vector, which was empty before the call.
    EXPECT_EQ((std::vector<AENode*>{query.GetOperand()}), dependencies);

    AutoPtr<DSI::DSIResultSetColumns> columns = query.CreateResultSetColumns();
    ASSERT_EQ(2, columns->GetColumnCount());
    EXPECT_EQ("b", NameOf(columns->GetColumn(1)));
    // The view without holders answers with the operation's own columns, the range checked.
    const AEQuery::ResultColumns view = query.GetResultColumns();
    ASSERT_EQ(2, view.GetColumnCount());
    EXPECT_EQ(query.GetOperand()->GetColumn(0), view.GetColumn(0));
    EXPECT_EQ("b", NameOf(view.GetColumn(1)));
    EXPECT_EQ("InvalidArgument", Raised([&] { view.GetColumn(2); }));

    // Overrides just VisitQuery and records the node it is given, which shows that AcceptVisitor
    // dispatches to that method with the query itself.
    class QueryVisitor : public AENodeVisitor
    {
    public:
        void VisitQuery(AEQuery* in_node) override { m_seen = in_node; }
        AEQuery* m_seen = nullptr;
    } visitor;
    query.AcceptVisitor(visitor);
    EXPECT_EQ(&query, visitor.m_seen);
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { query.AcceptVisitor(plain); })) << "through DefaultVisit";

    // Taking the operand leaves the query without one. Both ways of asking for columns must then
    // raise InvalidAET, and putting the same operation back makes the two columns available again.
    AutoPtr<AEQueryOperation> taken = query.TakeOperand();
    EXPECT_EQ("InvalidAET", Raised([&] { query.CreateResultSetColumns(); }));
    EXPECT_EQ("InvalidAET", Raised([&] { query.GetResultColumns(); }));
    query.SetOperand(std::move(taken));
    EXPECT_EQ(2, query.CreateResultSetColumns()->GetColumnCount());
}

TEST_F(AEQueryTest, CopiedReferencesLeadToTheCopiedWithClauses)
{
    struct Case
    {
        const char* name;
        // The query over its WITH clauses.
        std::function<AutoPtr<AERelationalExpr>()> tree;
        // The number of AECommonTableExpr nodes expected in the copy, counting those that serve as
        // WITH entries.
        size_t references;
    };
    const Case cases[] = {
        {"the main query refers to an entry",
         [] {
             AutoPtr<AEWithClause> with(new AEWithClause());
             with->AddCommonTableExpression(Entry("a"));
             with->AddCommonTableExpression(Entry("b"));
             // The reference is made in its own statement, before the clause is moved. Inside one
             // call the order in which arguments are evaluated is not fixed, so with.Get() might
             // run after the move and yield null. Index 1 picks the entry "b", so a copy that fell
             // back to index 0 would be noticed.
             AutoPtr<AERelationalExpr> query = Ref(with.Get(), 1);
             return AutoPtr<AERelationalExpr>(new AECommonTableExprScope(std::move(with), std::move(query), 1));
         },
         1},
        {"a later entry and the main query refer to an earlier one",
         [] {
             AutoPtr<AEWithClause> with(new AEWithClause());
             with->AddCommonTableExpression(Entry("a"));
             // Here the entry is itself a reference to entry 0. Detach gives up the AutoPtr's
             // ownership and the unique_ptr takes over the same node through its named interface.
             std::unique_ptr<AENamedRelationalExpr> later(Ref(with.Get(), 0).Detach()->GetAsNamedRelationalExpr());
             later->SetCorName(talvo_wstring(L"b"));
             with->AddCommonTableExpression(std::move(later));
             // Two references here and the one that forms entry "b" make the three expected for
             // this case.
             AutoPtr<AERelationalExpr> query = Cross(Ref(with.Get(), 0), Ref(with.Get(), 1));
             return AutoPtr<AERelationalExpr>(new AECommonTableExprScope(std::move(with), std::move(query), 1));
         },
         3},
        {"an inner scope refers to its own and to the outer clause",
         [] {
             // Both clauses name their entry "a" and both references use index 0, so neither name
             // nor index tells them apart. Only the clause pointer shows whether each copied
             // reference leads to the right clause.
             AutoPtr<AEWithClause> outer(new AEWithClause());
             outer->AddCommonTableExpression(Entry("a"));
             AutoPtr<AEWithClause> inner(new AEWithClause());
             inner->AddCommonTableExpression(Entry("a"));
             AutoPtr<AERelationalExpr> innerQuery = Cross(Ref(inner.Get(), 0), Ref(outer.Get(), 0));
             AutoPtr<AERelationalExpr> innerScope(
                 new AECommonTableExprScope(std::move(inner), std::move(innerQuery), 2));
             return AutoPtr<AERelationalExpr>(new AECommonTableExprScope(std::move(outer), std::move(innerScope), 1));
         },
         2},
    };
    // Everything built in the loop is released by the end of each pass, so the count after the
    // loop must equal this one.
    const int before = LiveNodes::Count();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEQuery> source(new AEQuery(AutoPtr<AEQueryOperation>(c.tree().Detach())));
        AutoPtr<AEParameter> parameter(TalvoTest::NewParameter());
        // Gives the source parameter data, so that the empty list expected of the copy shows that
        // such data is not carried over by Clone.
        ETGetOrCreateParameterData(*source, parameter.Get());
        AutoPtr<AEQuery> copy(source->Clone());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->GetParameterDatas().empty());
        // Collected while the source is alive. The clause pointers taken from it are compared
        // before the source is cleared and never followed.
        const auto sourceReferences = References(source.Get());
        const auto copyReferences = References(copy.Get());
        // An assertion rather than an expectation: with a wrong count, the index-by-index
        // comparison below would make no sense.
        ASSERT_EQ(c.references, copyReferences.size());
        for (size_t i = 0; i < copyReferences.size(); ++i)
        {
            EXPECT_TRUE(Inside(copyReferences[i].first, copy.Get())) << i;
            // GetOrigin names the clause a copied clause was made from. Comparing it with the
            // source reference proves that the copy leads to the matching clause, not merely to
            // some clause inside the copy.
            EXPECT_EQ(sourceReferences[i].first, copyReferences[i].first->GetOrigin()) << i;
            EXPECT_EQ(sourceReferences[i].second, copyReferences[i].second) << i;
        }
        // The log texts are saved as strings, since the source nodes are destroyed before the
        // comparison.
        std::vector<std::string> sourceLog;
        for (AETreeWalker walker(source.Get()); walker.HasMore();)
        {
            sourceLog.push_back(TextOf(walker.GetNext()->GetLogString()));
        }
        source.Clear();
        // The source is gone: the copy is walked, logged and validated on its own (ASan).
        std::vector<std::string> copyLog;
        for (AETreeWalker walker(copy.Get()); walker.HasMore();)
        {
            copyLog.push_back(TextOf(walker.GetNext()->GetLogString()));
        }
        // Equal vectors mean the same number of nodes, in the same walk order, with the same
        // texts.
        EXPECT_EQ(sourceLog, copyLog);
        copy->Validate();
        for (AETreeWalker walker(copy.Get()); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_RX_COMMON_TABLE_EXPR == node->GetNodeType())
            {
                AERelationalExpr* reference = node->GetAsRelationalExpr();
                // Holds for each reference: every entry has "a" as its first column, and the entry
                // "b" of the second case reads it through the entry it refers to. The lookup runs
                // after the source is destroyed, so it has to go through the copied clause.
                EXPECT_EQ("a", NameOf(reference->GetColumn(0)));
            }
        }
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEQueryTest, ACopyWhoseReferenceLeavesItIsRefusedAndDestroyed)
{
    // The clause stands beside the query, not under it. It is declared first and so is destroyed
    // last, outliving the query that points to it.
    AEWithClause outside;
    outside.AddCommonTableExpression(Entry("a"));
    AEQuery query(AutoPtr<AEQueryOperation>(Ref(&outside, 0).Detach()));
    // Counted with the clause and the query already alive, so any difference after the failed
    // Clone comes from the attempted copy.
    const int before = LiveNodes::Count();
    EXPECT_EQ("LogicError", Raised([&] { AutoPtr<AEQuery> copy(query.Clone()); }));
    EXPECT_EQ(before, LiveNodes::Count()) << "nothing half-built is left";

    // Lenient validation leaves such a reference where it is.
    AutoPtr<AENode> piece(Ref(&outside, 0)->Clone());
    AECloneValidator(false).Validate(piece.Get());
    EXPECT_EQ(&outside, static_cast<AECommonTableExpr*>(piece.Get())->GetCTERef().m_withClause);
    // A WITH clause or relational node that is not a copy is refused.
    AEWithClause original;
    EXPECT_EQ("InvalidArgument", Raised([&] { AECloneValidator(true).Validate(&original); }));
    // The lenient validator refuses it too: leniency covers references that lead out of a copy,
    // not a tree that is no copy at all.
    EXPECT_EQ("InvalidArgument", Raised([&] { AECloneValidator(false).Validate(query.GetOperand()); }));
    EXPECT_EQ("Assertion", Raised([] { AECloneValidator(true).Validate(nullptr); }));
}

TEST_F(AEQueryTest, CopiedColumnsAndProxiesLeadToTheCopiedRelations)
{
    // t JOIN u ON t.b = u.c AND ... with a proxy standing for column 0 of t: references into
    // both operands of the join.
    AutoPtr<AETable> t(EngineTable("t", {{"a", SQL_INTEGER}, {"b", SQL_CHAR}}));
    AutoPtr<AETable> u(EngineTable("u", {{"c", SQL_CHAR}}));
    // The proxy is shared between this variable and the list on the left side, so it lives until
    // both let go of it.
    SharedPtr<AEValueExpr> proxy(
        new AEProxyColumn(SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "p")), Scope(), t.Get(), 0));
    AutoPtr<AEValueList> left(new AEValueList());
    left->AddNode(ColumnOf(*t, 1));
    left->AddNode(proxy);
    AutoPtr<AEValueList> right(new AEValueList());
    right->AddNode(ColumnOf(*u, 0));
    right->AddNode(ColumnOf(*t, 0));
    // Compares two lists of two values: (t.b, proxy for t.a) with (u.c, t.a). It is built while t
    // and u are still held here, because both are detached into the join next.
    AutoPtr<AEBooleanExpr> condition(new AEComparison(m_context.Get(), SE_COMP_EQ, std::move(left), std::move(right)));
    AutoPtr<AEQuery> source(new AEQuery(AutoPtr<AEQueryOperation>(
        new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(t.Detach()), AutoPtr<AERelationalExpr>(u.Detach()),
                   std::move(condition)))));
    // Counted with the whole source alive; the last check of the test compares against this.
    const int before = LiveNodes::Count();
    AutoPtr<AEQuery> copy(source->Clone());
    std::vector<std::string> sourceLog;
    for (AETreeWalker walker(source.Get()); walker.HasMore();)
    {
        sourceLog.push_back(TextOf(walker.GetNext()->GetLogString()));
    }
    source.Clear();
    // The proxied value goes too: a copied proxy stands for its column through the copied table.
    proxy.Reset();
    std::vector<std::string> copyLog;
    size_t references = 0;
    for (AETreeWalker walker(copy.Get()); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        copyLog.push_back(TextOf(node->GetLogString()));
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
            EXPECT_TRUE(Inside(column->GetNamedRelationalExpr(), copy.Get()));
            EXPECT_NE(nullptr, column->GetMetadata()) << "read from the copied table";
            ++references;
        }
        else if (AE_NT_VX_PROXY_COLUMN == node->GetNodeType())
        {
            EXPECT_TRUE(Inside(node->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr(), copy.Get()));
            ++references;
        }
    }
    // Three columns, t.b, u.c and t.a, and one proxy.
    EXPECT_EQ(4u, references);
    EXPECT_EQ(sourceLog, copyLog);
    copy->Validate();
    // Column 1 of the join is b of t, the second column of the left operand.
    EXPECT_EQ(SQL_CHAR, copy->GetOperand()->GetColumn(1)->GetMetadata()->GetSqlType());
    copy.Clear();
    // The earlier count included the source tree. With source, proxy and copy all gone, fewer
    // nodes must be alive than before the copy was made.
    EXPECT_GT(before, LiveNodes::Count());
}

TEST_F(AEQueryTest, AColumnOfARelationOutsideTheCopy)
{
    // A correlated piece: its column refers to a table the piece does not hold.
    AutoPtr<AETable> outer(EngineTable("outer", {{"a", SQL_INTEGER}}));
    AutoPtr<AETable> inner(EngineTable("inner", {{"b", SQL_INTEGER}}));
    // Compares inner.b with outer.a. Only inner is moved into the join below; outer stays with
    // this test, which puts its column's relation outside the query.
    AutoPtr<AEBooleanExpr> condition(
        new AEComparison(m_context.Get(), SE_COMP_EQ, ListOf(ColumnOf(*inner, 0)), ListOf(ColumnOf(*outer, 0))));
    AEQuery query(AutoPtr<AEQueryOperation>(
        new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(inner.Detach()),
                   AutoPtr<AERelationalExpr>(EngineTable("other", {{"c", SQL_INTEGER}})), std::move(condition))));
    const int before = LiveNodes::Count();
    // Cloning a query validates strictly, so the one column that leads out is enough to refuse the
    // whole copy.
    EXPECT_EQ("LogicError", Raised([&] { AutoPtr<AEQuery> copy(query.Clone()); }));
    EXPECT_EQ(before, LiveNodes::Count());

    // Lenient: the inner column moves, the outer one stays on the outer table.
    AutoPtr<AERelationalExpr> piece(query.GetOperand()->GetAsRelationalExpr()->Clone());
    AECloneValidator(false).Validate(piece.Get());
    std::vector<AENamedRelationalExpr*> relations;
    for (AETreeWalker walker(piece.Get()); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            relations.push_back(node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr());
        }
    }
    // The left side of the comparison is walked first, so index 0 is the column of inner and index
    // 1 the column of outer.
    ASSERT_EQ(2u, relations.size());
    EXPECT_TRUE(Inside(relations[0], piece.Get()));
    EXPECT_EQ(outer.Get(), relations[1]);
}

TEST_F(AEQueryTest, ACopiedReferenceWithRenamedColumnsReadsTheCopiedEntry)
{
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(Entry("a"));
    AutoPtr<AERelationalExpr> reference = Ref(with.Get(), 0);
    // The new names belong to the reference; the entry in the clause keeps a and b.
    reference->GetAsNamedRelationalExpr()->OverrideColumnNames({talvo_wstring(L"x"), talvo_wstring(L"y")});
    AutoPtr<AEQuery> source(new AEQuery(AutoPtr<AEQueryOperation>(
        new AECommonTableExprScope(std::move(with), std::move(reference), 1))));
    AutoPtr<AEQuery> copy(source->Clone());
    source.Clear();
    // The right operand of a scope is its main query, here the copied reference.
    AERelationalExpr* copied = static_cast<AECommonTableExprScope*>(copy->GetOperand())->GetRightOperand();
    // The name comes from the override, which the copy must keep, while the type checked next
    // comes from entry column b.
    EXPECT_EQ("y", NameOf(copied->GetColumn(1)));
    EXPECT_EQ(SQL_CHAR, copied->GetColumn(1)->GetMetadata()->GetSqlType()) << "read through the copied entry";
}

TEST_F(AEQueryTest, AQueryCopyInsideALargerCopyIsValidatedOnceTheTreeIsComplete)
{
    // A statement over a query copies the query as its operand: the query's validation waits
    // until its operands are copied.
    class Holder : public AEUnaryExprT<AEStatement, AEStatement, AutoPtr<AEStatement>>
    {
    public:
        explicit Holder(AutoPtr<AEStatement> in_statement) : AEUnaryExprT(std::move(in_statement)) {}
        // Copying goes through the base class, which copies the operand, so the query below is
        // cloned as part of building the new Holder.
        Holder(const Holder& in_other) : AEUnaryExprT(in_other) {}
        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
        Holder* Clone() const override { return new Holder(*this); }
        // Borrows an existing statement type, as this local class has none of its own.
        AENodeType GetNodeType() const override { return AE_NT_STMT_MODIFIED_ROWS; }
        talvo_wstring GetLogString() const override { return talvo_wstring(L"Holder"); }
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::SELECT_CURSOR; }
    };
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(Entry("a"));
    AutoPtr<AERelationalExpr> query = Ref(with.Get(), 0);
    AutoPtr<Holder> source(new Holder(AutoPtr<AEStatement>(new AEQuery(AutoPtr<AEQueryOperation>(
        new AECommonTableExprScope(std::move(with), std::move(query), 1))))));
    AutoPtr<Holder> copy(source->Clone());
    const auto references = References(copy.Get());
    ASSERT_EQ(1u, references.size());
    EXPECT_TRUE(Inside(references[0].first, copy.Get()));
    source.Clear();
    // The path runs from the holder's query to its scope (child 0), then to the scope's main query
    // (child 1). Reading a column there after the source is gone needs the copied clause.
    EXPECT_EQ("a", NameOf(copy->GetOperand()->GetChild(0)->GetChild(1)->GetAsRelationalExpr()->GetColumn(0)));

    // A query whose validation fails makes the larger copy fail, and nothing of it is left.
    AEWithClause outside;
    outside.AddCommonTableExpression(Entry("a"));
    Holder leaning(AutoPtr<AEStatement>(new AEQuery(AutoPtr<AEQueryOperation>(Ref(&outside, 0).Detach()))));
    const int before = LiveNodes::Count();
    // Holder's own Clone calls no validator; the error rises from the copy of the query inside it
    // and must pass through the half-built Holder without leaving nodes behind.
    EXPECT_EQ("LogicError", Raised([&] { AutoPtr<Holder> refused(leaning.Clone()); }));
    EXPECT_EQ(before, LiveNodes::Count());
}
}
