// The statement base: parameter data by index, the caches, Reset and the links it clears, the
// referenced named relations, copies and the statement-kind casts.
#include "StatementTestSupport.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <cstring>

namespace
{
using namespace StatementTest;

// Exercises a statement through small trees that the fixture builds and the tests hand to a
// PlainStatement or, for the deep tree, an AEQuery. No materializer runs here: the tests set the
// links to execution nodes themselves, destroy those nodes, call Reset and then walk the tree to
// see what is left. The statement owns its operand, so a table pointer is given away with Detach,
// and whatever refers to that table has to be built first. Live node counts taken before and after
// show whether something leaked or was freed too early.
class AEStatementTest : public RelationalNodeTest
{
protected:
    // AEComparison takes a list for each side, so a single operand still needs one around it. The
    // value is shared, and a caller may keep its own pointer to it.
    AutoPtr<AEValueList> ListOf(SharedPtr<AEValueExpr> in_value)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(std::move(in_value));
        return list;
    }

    /// t JOIN u ON t.<in_left> = <table>.<in_right>, the right column from u unless in_rightFromT.
    AutoPtr<AERelationalExpr> Join(talvo_uint16 in_left, talvo_uint16 in_right, bool in_rightFromT)
    {
        AutoPtr<ColumnTable> t(NamedTable("t", {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}));
        AutoPtr<ColumnTable> u(NamedTable("u", {{"c", SQL_INTEGER}}));
        // Reads *t and *u, so it has to be built before the Detach calls below empty both
        // pointers. With arguments 0, 1, true it is t.a = t.b, which keeps u in the join but out
        // of the condition.
        AutoPtr<AEBooleanExpr> condition(new AEComparison(m_context.Get(), SE_COMP_EQ, ListOf(ColumnOf(*t, in_left)),
                                                          ListOf(ColumnOf(in_rightFromT ? *t : *u, in_right))));
        return AutoPtr<AERelationalExpr>(new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(t.Detach()),
                                                    AutoPtr<AERelationalExpr>(u.Detach()), std::move(condition)));
    }

    // Keeps the order and any repeats of the list, so a comparison also catches a relation listed
    // twice. The non-const reference binds to the list the getter returns and would not accept a
    // temporary.
    static std::vector<std::string> RelationNames(std::vector<AENamedRelationalExpr*>& in_relations)
    {
        std::vector<std::string> names;
        for (AENamedRelationalExpr* relation : in_relations)
        {
            talvo_wstring name;
            relation->GetTableName(name);
            names.push_back(TextOf(name));
        }
        return names;
    }
};

// The index is the key, not the node: two parameter nodes of index 1 share one data object, filled
// from whichever of them asked first.
TEST_F(AEStatementTest, OneDataPerIndexMadeFromTheFirstParameterOfIt)
{
    PlainStatement statement(AutoPtr<AERelationalExpr>(NamedTable("t", {{"a", SQL_INTEGER}})));
    AutoPtr<AEParameter> first(TalvoTest::NewParameter(1));
    AutoPtr<AEParameter> again(TalvoTest::NewParameter(1));
    AutoPtr<AEParameter> second(TalvoTest::NewParameter(2, true));
    AutoPtr<AEParameter> third(TalvoTest::NewParameter(3));
    // A writable array, so the source can be overwritten once the data exists. The later "xyz" and
    // its terminator fill exactly these four bytes.
    char bytes[] = "abc";
    first->SetInputData(bytes, 3);
    // Other bytes and another length under index 1: if the second node replaced the data of the
    // first, the length checked below would be 5 instead of 3.
    again->SetInputData("other", 5);
    third->SetInputData("", 0);

    SharedPtr<ETParameterData> data = ETGetOrCreateParameterData(statement, first.Get());
    EXPECT_EQ(data.Get(), ETGetOrCreateParameterData(statement, again.Get()).Get())
        << "the first node of index 1 fixed it";
    std::strcpy(bytes, "xyz");
    ASSERT_EQ(3u, data->GetLength());
    EXPECT_EQ(0, std::memcmp("abc", data->GetData(), 3)) << "the bytes are copied";
    EXPECT_FALSE(data->IsNull());
    EXPECT_FALSE(data->IsDefaultValue());

    SharedPtr<ETParameterData> defaulted = ETGetOrCreateParameterData(statement, second.Get());
    EXPECT_NE(data.Get(), defaulted.Get());
    EXPECT_TRUE(defaulted->IsNull()) << "no input bound";
    EXPECT_EQ(nullptr, defaulted->GetData());
    EXPECT_TRUE(defaulted->IsDefaultValue());

    // Index 3 was bound with length 0, index 2 was never bound. The first gives a value of no
    // bytes, the second gives NULL with a null data pointer, and the two must stay distinct.
    SharedPtr<ETParameterData> empty = ETGetOrCreateParameterData(statement, third.Get());
    EXPECT_FALSE(empty->IsNull()) << "an empty value is not NULL";
    EXPECT_EQ(0u, empty->GetLength());

    // Four requests were made, two of them for index 1, so three entries remain, and iteration
    // gives them in ascending order of index.
    std::vector<talvo_uint16> keys;
    for (const auto& entry : statement.GetParameterDatas())
    {
        keys.push_back(entry.first);
        EXPECT_FALSE(entry.second.IsNull());
    }
    EXPECT_EQ((std::vector<talvo_uint16>{1, 2, 3}), keys);
    EXPECT_EQ("Assertion", Raised([&] { ETGetOrCreateParameterData(statement, nullptr); }));
}

TEST_F(AEStatementTest, AParameterThatCannotBeReadLeavesNoEntry)
{
    PlainStatement statement(AutoPtr<AERelationalExpr>(NamedTable("t", {{"a", SQL_INTEGER}})));
    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter(4));
    // With this flag set the value cannot be asked for yet, so making the data throws.
    parameter->SetValueVariesDuringExecution(true);
    EXPECT_EQ("CannotQueryParameterValueDuringPassdown",
              Raised([&] { ETGetOrCreateParameterData(statement, parameter.Get()); }));
    // An entry added before the throw would stay behind with a null pointer, and a later request
    // for index 4 could find it instead of making the data.
    EXPECT_TRUE(statement.GetParameterDatas().empty()) << "no entry without data";
    parameter->SetValueVariesDuringExecution(false);
    // The same node succeeds once the flag is off, which shows that the failed attempt left
    // nothing in the way.
    EXPECT_FALSE(ETGetOrCreateParameterData(statement, parameter.Get()).IsNull());
    EXPECT_EQ(1u, statement.GetParameterDatas().count(4));
}

// The statement and the caller share the data, so the pointer taken inside the block still reads
// "abc" after the statement is destroyed.
TEST_F(AEStatementTest, ParameterDataOutlivesTheStatement)
{
    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter(1));
    parameter->SetInputData("abc", 3);
    SharedPtr<ETParameterData> data;
    {
        PlainStatement statement(AutoPtr<AERelationalExpr>(NamedTable("t", {{"a", SQL_INTEGER}})));
        data = ETGetOrCreateParameterData(statement, parameter.Get());
    }
    EXPECT_EQ(0, std::memcmp("abc", data->GetData(), 3));
}

TEST_F(AEStatementTest, ResetLeavesNoLinkToAnExecutionNode)
{
    // Taken before the block so that the last check, after the block has destroyed the statement
    // and the test's own pointers, can require the same number again.
    const int before = LiveNodes::Count();
    {
        // LIMIT 1 OFFSET 2 over DISTINCT over t JOIN u ON t.b = <proxy>: value and relational
        // nodes, a column, a proxy and the row counts, which are no children.
        AutoPtr<ColumnTable> t(NamedTable("t", {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}));
        AutoPtr<ColumnTable> u(NamedTable("u", {{"c", SQL_INTEGER}}));
        SharedPtr<AEValueExpr> proxy(
            new AEProxyColumn(SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "p")), Scope(), nullptr, 0));
        AutoPtr<AEBooleanExpr> condition(
            new AEComparison(m_context.Get(), SE_COMP_EQ, ListOf(ColumnOf(*t, 1)), ListOf(proxy)));
        // The test keeps its own pointers to both row counts, because the tree walk does not reach
        // them and they have to be linked and checked by hand.
        SharedPtr<AEValueExpr> skip(new LeafValue(SQL_INTEGER, "skip"));
        SharedPtr<AEValueExpr> count(new LeafValue(SQL_INTEGER, "count"));
        PlainStatement statement(AutoPtr<AERelationalExpr>(new AETop(
            AutoPtr<AERelationalExpr>(new AEDistinct(AutoPtr<AERelationalExpr>(
                new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(t.Detach()), AutoPtr<AERelationalExpr>(u.Detach()),
                           std::move(condition))))),
            skip, count)));
        AutoPtr<AEParameter> parameter(TalvoTest::NewParameter(1));
        ETGetOrCreateParameterData(statement, parameter.Get());
        statement.CacheValueExpr(SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "cached")));
        statement.CacheBooleanExpr(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
        // An empty pointer is offered to the cache as well; neither this call nor the later Reset
        // may fail on it.
        statement.CacheBooleanExpr(AutoPtr<AEBooleanExpr>());
        // Counted with the cache filled, so that the drop after Reset can be measured against it.
        const int withCaches = LiveNodes::Count();

        // Every link the materializer sets, to execution nodes that are then destroyed.
        ExecutionNodes executionNodes;
        std::vector<std::string> linked;
        // Parents come before their children in this walk, and the expected list below depends on
        // that. The comparison is neither a value nor a relation, so it passes through both
        // branches without a link.
        for (AETreeWalker walker(&statement); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (node->IsValueExpr())
            {
                AEValueExpr* value = node->GetAsValueExpr();
                value->SetMaterializedValueExpr(executionNodes.Value());
                if (AE_NT_VX_COLUMN == value->GetNodeType())
                {
                    // Redirected to a join over its table.
                    value->GetAsColumn()->SetMaterializedRelationalExpr(executionNodes.Relation(ET_NT_LEFT_OUTER_JOIN));
                    // Has to follow the call that sets the relation, because that call invalidates
                    // the column number. In the other order the 7 would be lost and Reset would
                    // have no changed number to restore.
                    value->GetAsColumn()->SetColumnNum(7);
                    linked.push_back("column");
                }
                else if (AE_NT_VX_PROXY_COLUMN == value->GetNodeType())
                {
                    value->GetAsProxyColumn()->SetMaterializedRelationalExpr(executionNodes.Relation(ET_NT_CROSS_JOIN));
                    linked.push_back("proxy");
                }
            }
            else if (node->IsRelationalExpr())
            {
                node->GetAsRelationalExpr()->SetMaterializedExpr(executionNodes.Relation(ET_NT_INNER_JOIN));
                linked.push_back(std::to_string(node->GetNodeType()));
            }
        }
        // TOP, DISTINCT, the join, its two tables, the column and the proxy.
        EXPECT_EQ((std::vector<std::string>{"28", "15", "19", "26", "26", "column", "proxy"}), linked);
        // The row counts were not in the walk, so without these two lines the checks on them after
        // Reset would pass even if Reset ignored them.
        skip->SetMaterializedValueExpr(executionNodes.Value());
        count->SetMaterializedValueExpr(executionNodes.Value());
        // Destroyed before Reset on purpose: Reset may only drop the links, and following one
        // would read freed memory.
        executionNodes.DestroyAll();

        statement.Reset();
        EXPECT_TRUE(statement.GetParameterDatas().empty());
        // Exactly one node fewer: the cached leaf is gone, while the tree and the leaves the test
        // shares are still alive.
        EXPECT_EQ(withCaches - 1, LiveNodes::Count()) << "the cached value is released";
        // Fresh nodes for linking the column once more. They are destroyed before the statement,
        // so no link to them may remain at the end of the block.
        ExecutionNodes next;
        for (AETreeWalker walker(&statement); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            SCOPED_TRACE(node->GetNodeType());
            if (node->IsValueExpr())
            {
                AEValueExpr* value = node->GetAsValueExpr();
                EXPECT_EQ(nullptr, value->GetMaterializedValueExpr());
                if (AE_NT_VX_COLUMN == value->GetNodeType())
                {
                    AEColumn* column = value->GetAsColumn();
                    EXPECT_EQ(nullptr, column->GetMaterializedRelationalExpr());
                    // The column was made as number 1, which is b in t, and was then set to 7
                    // while redirected. Reset has to bring back the 1.
                    EXPECT_EQ(1, column->GetColumnNum()) << "its number in its table again";
                    // A materializer that sets the relation again finds no column number left.
                    column->SetMaterializedRelationalExpr(next.Relation(ET_NT_LEFT_OUTER_JOIN));
                    EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, column->GetColumnNum());
                    column->ClearMaterializedRelationalExpr();
                    EXPECT_EQ(SQL_INTEGER, column->GetMetadata()->GetSqlType()) << "read from its table";
                }
                else if (AE_NT_VX_PROXY_COLUMN == value->GetNodeType())
                {
                    EXPECT_EQ(nullptr, value->GetAsProxyColumn()->GetMaterializedRelationalExpr());
                }
            }
            else if (node->IsRelationalExpr())
            {
                EXPECT_EQ(nullptr, node->GetAsRelationalExpr()->GetMaterializedExpr());
            }
        }
        // Reset has to go beyond the children of AETop to reach these two.
        EXPECT_EQ(nullptr, skip->GetMaterializedValueExpr());
        EXPECT_EQ(nullptr, count->GetMaterializedValueExpr());
        // A second materialization starts afresh.
        EXPECT_NE(nullptr, ETGetOrCreateParameterData(statement, parameter.Get()).Get());
    }
    // Checked outside the block, when the statement, the cached expressions and the shared leaves
    // have all been released.
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEStatementTest, ReferencedNamedRelationsAreRebuiltOnEachCall)
{
    struct Case
    {
        const char* name;
        // A factory instead of a tree, because each statement takes ownership of its operand and
        // the table of cases is const.
        std::function<AutoPtr<AERelationalExpr>()> tree;
        std::vector<std::string> relations;
    };
    // The arguments are column numbers: 0, 0, false gives t.a = u.c and names both tables, while
    // 0, 1, true gives t.a = t.b, so u is joined but not listed. A table that no column refers to
    // is left out, as the DISTINCT case shows.
    const Case cases[] = {
        {"both tables referenced", [this] { return Join(0, 0, false); }, {"t", "u"}},
        {"only t referenced", [this] { return Join(0, 1, true); }, {"t"}},
        {"no column references",
         [] { return AutoPtr<AERelationalExpr>(new AEDistinct(AutoPtr<AERelationalExpr>(NamedTable("t", {{"a", SQL_INTEGER}})))); },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlainStatement statement(c.tree());
        // The second call has to start from an empty list. If it appended to the first result, the
        // join on both tables would give t, u, t, u.
        EXPECT_EQ(c.relations, RelationNames(statement.GetReferencedNamedRelations()));
        EXPECT_EQ(c.relations, RelationNames(statement.GetReferencedNamedRelations())) << "not doubled";
        statement.Reset();
        EXPECT_EQ(c.relations, RelationNames(statement.GetReferencedNamedRelations())) << "Reset leaves it";
    }
}

TEST_F(AEStatementTest, ACopyStartsWithoutParameterDataOrParent)
{
    PlainStatement statement(Join(0, 0, false));
    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter(1));
    ETGetOrCreateParameterData(statement, parameter.Get());
    statement.CacheValueExpr(SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "cached")));
    AEDummyTable holder;
    // Given a parent before the copy is made, so that a copy constructor that took over the parent
    // link would be noticed.
    statement.SetParent(&holder);
    AutoPtr<PlainStatement> copy(statement.Clone());
    // The holder is destroyed before the statement, so the link to it is taken back here.
    statement.SetParent(nullptr);
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_TRUE(copy->GetParameterDatas().empty());
    EXPECT_FALSE(statement.GetParameterDatas().empty());
    // Equivalence looks at the tree and not at parameter data: the original has an entry at this
    // point and the copy has none.
    EXPECT_TRUE(copy->IsEquivalent(&statement));
    // The copied operand has to point at the new statement. A link to the original would dangle
    // once that statement is gone.
    EXPECT_EQ(copy.Get(), copy->GetOperand()->GetParent());
}

TEST_F(AEStatementTest, OnlyTheStatementCastsOfTheNodesOwnKindAnswer)
{
    // PlainStatement reports the node type of a query, yet GetAsQuery must refuse it too: the
    // casts depend on the class, not on GetNodeType.
    PlainStatement statement(AutoPtr<AERelationalExpr>(NamedTable("t", {})));
    const AEStatement& constStatement = statement;
    EXPECT_TRUE(statement.IsStatement());
    EXPECT_EQ(&statement, statement.GetAsStatement());
    EXPECT_EQ(&statement, constStatement.GetAsStatement());
    typedef std::function<void(AEStatement&)> Cast;
    // Each CAST line expands to two entries, one through a plain and one through a const
    // reference, so both overloads are called. With 22 kinds that makes the 44 checked below.
    const std::vector<std::pair<const char*, Cast>> casts = {
#define CAST(Kind)                                                                                          \
    {"GetAs" #Kind, [](AEStatement& in_node) { in_node.GetAs##Kind(); }},                                    \
        {"GetAs" #Kind " const", [](AEStatement& in_node) { static_cast<const AEStatement&>(in_node).GetAs##Kind(); }}
        CAST(AlterTable),       CAST(CreateIndex),    CAST(CreateTable),   CAST(CreateTableAsSelect),
        CAST(CreateView),       CAST(DropIndex),      CAST(DropTable),     CAST(DropView),
        CAST(Grant),            CAST(Insert),         CAST(InsertDefaults), CAST(Merge),
        CAST(ModifiedRows),     CAST(ProcedureCall),  CAST(Query),         CAST(Revoke),
        CAST(RowCountStatement), CAST(SearchedDelete), CAST(SearchedUpdate), CAST(SearchedUpsert),
        CAST(SetCatalog),       CAST(SetSchema),
#undef CAST
    };
    EXPECT_EQ(44u, casts.size());
    for (const auto& cast : casts)
    {
        SCOPED_TRACE(cast.first);
        try
        {
            cast.second(statement);
            // Reached only if the cast returned instead of throwing. An exception of another type
            // is not caught here and fails the test by itself.
            ADD_FAILURE() << "answered";
        }
        catch (const SEInvalidOperationException& e)
        {
            const std::string name = cast.first;
            // The exception carries the bare method name. "GetAsQuery const" is cut at position 10
            // to "GetAsQuery"; a name without a space gives npos, and substr then keeps all of it.
            EXPECT_EQ(name.substr(0, name.find(' ')), TextOf(e.GetMessageParams().at(0).GetText()));
        }
    }
}

TEST_F(AEStatementTest, ResetRelationsAndValidatedCopiesAtTheParsersDepth)
{
    // Everything in the lambda runs on the small stack, including the destruction of the tree, the
    // statement and the copy, so a step that recursed once per node could exhaust it.
    TalvoTest::OnSmallStack([] {
        AutoPtr<AERelationalExpr> tree(EngineTable("t", {{"a", SQL_INTEGER}}));
        // Puts one DISTINCT on top of the tree in each round, which leaves the table under
        // PS_MAX_PARSE_TREE_DEPTH of them.
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            tree = AutoPtr<AERelationalExpr>(new AEDistinct(std::move(tree)));
        }
        AEQuery statement(AutoPtr<AEQueryOperation>(tree.Detach()));
        statement.Reset();
        EXPECT_TRUE(statement.GetReferencedNamedRelations().empty());
        // Copied, then validated by the clone validator's walk over the copy.
        AutoPtr<AEQuery> copy(statement.Clone());
        copy->Reset();
        // The comparison descends both trees to the full depth as well.
        EXPECT_TRUE(copy->IsEquivalent(&statement));
    });
}
}
