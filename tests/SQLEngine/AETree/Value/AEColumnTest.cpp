// Column references, proxies and renames: the lifecycle between a column and its relation, the
// column a reference asks by execution node type, the three stages of a proxy, and a rename asked
// in either order.

#include "ValueTestSupport.h"
#include "../Relational/RelationalTestSupport.h"

#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    using Support::talvo_wstring;

    // The kind of error a call raised, "" when it passed.
    std::string ColumnRaised(const std::function<void()>& in_call)
    {
        return RelationalTest::Raised(in_call);
    }

    // A new scope is made on each call, so two results are different objects. A test that compares
    // scopes has to keep one and pass it along.
    SharedPtr<AEQueryScope> ColumnScope()
    {
        return SharedPtr<AEQueryScope>(new AEQueryScope(nullptr));
    }

    std::string TableNameOf(const DSI::IColumn& in_column)
    {
        talvo_wstring name;
        in_column.GetTableName(name);
        return TextOf(name);
    }

    std::string LabelOf(const DSI::IColumn& in_column)
    {
        talvo_wstring label;
        in_column.GetLabel(label);
        return TextOf(label);
    }

    // Counts matches by address instead of stopping at the first, so a column registered twice
    // gives 2 and a deregistered one gives 0.
    size_t Registrations(const AERelationalExpr& in_relation, const AEColumn* in_column)
    {
        size_t count = 0;
        for (const AEColumn* column : in_relation.GetReferencedColumns())
        {
            count += (column == in_column) ? 1 : 0;
        }
        return count;
    }
}

// A relation lists the columns that refer to it by pointer. A constructor that registered first
// and then raised would leave the relation pointing at an object that was never completed.
TEST(AEColumnTest, ConstructorsCheckBeforeRegistering)
{
    AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"a", "b"});
    // The relation is present and number 1 is in range for two columns, so the missing scope is
    // the one reason for this info to be invalid.
    AEColumnInfo unscoped(table.Get(), 1);
    EXPECT_FALSE(unscoped.IsValid()) << "no query scope";
    EXPECT_EQ("InvalidArgument", ColumnRaised([&] { AEColumn column(unscoped); }));
    AEColumnInfo empty;
    // An empty info holds the invalid marker in both numbers rather than 0, because 0 is the
    // number of a real column.
    EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, empty.GetColumnNumberInNamedRelationalExpr());
    EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, empty.GetColumnNumberInMaterializedRelationalExpr());
    EXPECT_EQ("InvalidArgument", ColumnRaised([] { AEColumnInfo info(nullptr, 0); }));
    EXPECT_EQ("InvalidArgument", ColumnRaised([] { AEColumn column(nullptr, 0); }));
    EXPECT_EQ("InvalidArgument", ColumnRaised([] { AEColumn column(nullptr, 0, ColumnScope()); }));
    // The unscoped attempt above did name this table, so it is the attempt that could have left an
    // entry behind.
    EXPECT_TRUE(table->GetReferencedColumns().empty()) << "nothing registered by a refused column";

    AEColumnInfo resolved(table.Get(), 1);
    // This is the same relation and number as the refused info, now with a scope, which is enough
    // for the constructor to accept it.
    resolved.SetQueryScopeResolved(ColumnScope());
    resolved.SetOuterRef(true);
    AEColumn column(resolved);
    EXPECT_EQ(1u, Registrations(*table, &column));
    EXPECT_TRUE(column.IsOuterRef());
    EXPECT_EQ(resolved.GetQueryScopeResolved(), column.GetQueryScopeResolved());
    EXPECT_EQ("b", NameOf(&column));
    // This constructor takes no scope and still succeeds. Only asking for the scope fails, with an
    // assertion, so callers must know that the column was resolved before they ask.
    AEColumn unresolved(table.Get(), 0);
    EXPECT_EQ("Assertion", ColumnRaised([&] { unresolved.GetQueryScopeResolved(); }));
    EXPECT_FALSE(unresolved.IsOuterRef());
}

// Which of the column and its relation goes first, and what the column answers afterwards.
TEST(AEColumnTest, ColumnAndRelationOutliveEachOther)
{
    // A step receives the owning handles by reference, so it can destroy either table or the
    // column in the order its case is about, and it reports the outcome as text.
    struct Case
    {
        const char* name;
        // Runs on a column of table A (the fixture gives A, B and the column); answers what the
        // column's name query then raises or gives.
        std::function<std::string(AutoPtr<NamedColumns>&, AutoPtr<NamedColumns>&, std::unique_ptr<AEColumn>&)> step;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the column goes first",
         [](AutoPtr<NamedColumns>& a, AutoPtr<NamedColumns>&, std::unique_ptr<AEColumn>& column) {
             // The column is destroyed while A is alive and has to take itself off A's list, or A
             // would keep a pointer to a dead column.
             column.reset();
             return a->GetReferencedColumns().empty() ? std::string("deregistered") : std::string("still listed");
         },
         "deregistered"},
        {"the relation goes first",
         [](AutoPtr<NamedColumns>& a, AutoPtr<NamedColumns>&, std::unique_ptr<AEColumn>& column) {
             // Clearing A leaves the column alive with no relation, and the three questions raise
             // an error instead of reading freed memory. The reset afterwards shows that the
             // column can also be destroyed without its relation.
             a.Clear();
             const std::string answer = ColumnRaised([&] { NameOf(column.get()); }) + "/" +
                                        ColumnRaised([&] { column->GetMetadata(); }) + "/" +
                                        ColumnRaised([&] { column->GetLogString(); });
             column.reset();
             return answer;
         },
         "LogicError/LogicError/LogicError"},
        {"moved to B, then A goes",
         [](AutoPtr<NamedColumns>& a, AutoPtr<NamedColumns>& b, std::unique_ptr<AEColumn>& column) {
             // The column keeps number 1 when it changes relation, so its name goes from x in A to
             // y in B. It must also leave A's list, so that the end of A no longer concerns it.
             column->SetNamedRelationalExpr(b.Get());
             const bool listed = (0 == Registrations(*a, column.get())) && (1 == Registrations(*b, column.get()));
             a.Clear();
             return std::string(listed ? "B lists it once, " : "wrong lists, ") + std::to_string(column->GetColumnNum()) +
                    " " + NameOf(column.get()) + " of " + TableNameOf(*column);
         },
         "B lists it once, 1 y of B"},
        {"cloned, then A goes",
         [](AutoPtr<NamedColumns>& a, AutoPtr<NamedColumns>&, std::unique_ptr<AEColumn>& column) {
             // A clone registers itself with the same relation as its source. That entry is how it
             // learns that A has gone, and it then raises like the original would.
             std::unique_ptr<AEColumn> copy(column->Clone());
             const std::string listed = std::to_string(Registrations(*a, copy.get()));
             a.Clear();
             return listed + " " + ColumnRaised([&] { NameOf(copy.get()); });
         },
         "1 LogicError"},
        {"A goes, then cloned and given B",
         [](AutoPtr<NamedColumns>& a, AutoPtr<NamedColumns>& b, std::unique_ptr<AEColumn>& column) {
             // Cloning a column that has lost its relation is allowed. The copy raises until it is
             // given B, where it registers once and column 1 answers y.
             a.Clear();
             std::unique_ptr<AEColumn> copy(column->Clone());
             const std::string before = ColumnRaised([&] { NameOf(copy.get()); });
             copy->SetNamedRelationalExpr(b.Get());
             return before + " " + NameOf(copy.get()) + " " + std::to_string(Registrations(*b, copy.get()));
         },
         "LogicError y 1"},
    };
    const int before = LiveNodes::Count();
    for (const Case& c : cases)
    {
        // The names differ between the tables, so an answer of x or y tells which relation
        // supplied it. The tables are new for each case because a step may destroy them.
        AutoPtr<NamedColumns> a = MakeNamedColumns("A", {"w", "x"});
        AutoPtr<NamedColumns> b = MakeNamedColumns("B", {"z", "y"});
        // Declared after both tables, so a column that the step leaves alive is destroyed before
        // them.
        std::unique_ptr<AEColumn> column(new AEColumn(a.Get(), 1, ColumnScope()));
        EXPECT_EQ(c.expected, c.step(a, b, column)) << c.name;
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

// The materializer redirects a reference to a join: joins that may change nullability give type
// and flags, the inner join does not; the names stay the algebra relation's.
TEST(AEColumnTest, TheColumnAskedByExecutionNodeType)
{
    struct Case
    {
        // The execution node type under test; readsJoin says whether a reference redirected to
        // such a node takes its type and nullability from it.
        ETNodeType type;
        bool readsJoin;
    };
    const std::vector<Case> cases = {
        {ET_NT_CONDITIONED_JOIN, true}, {ET_NT_CROSS_JOIN, true},  {ET_NT_FULL_OUTER_JOIN, true},
        {ET_NT_INNER_JOIN, false},      {ET_NT_LEFT_OUTER_JOIN, true}, {ET_NT_RIGHT_OUTER_JOIN, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The table has four columns and the join eight, so 3 and 7 are valid in their own
        // relation and cannot be mistaken for each other.
        AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"a", "b", "c", "price"});
        ExecutionNode join(c.type, 8);
        AEColumn column(table.Get(), 3, ColumnScope());
        EXPECT_EQ(3, column.GetColumnNum());
        // Once a join is set, the number reported is the one for the join, which is still invalid.
        // Until it is supplied, the column asked remains the table's, for the join types that read
        // the join too.
        column.SetMaterializedRelationalExpr(&join);
        EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, column.GetColumnNum()) << "no number in the join yet";
        EXPECT_EQ(table->GetColumn(3), column.GetColumn()) << "a join without a column number";
        // With a join set, this stores the join's number only. The table's number 3 is kept apart
        // and comes back when the join is cleared below.
        column.SetColumnNum(7);
        EXPECT_EQ(7, column.GetColumnNum());
        // The join's columns are nullable doubles and the table's are integers without nulls, so
        // the next three checks show which side answered. For the inner join the number 7 is
        // stored but column 3 of the table is still used.
        EXPECT_EQ(c.readsJoin ? join.GetColumn(7) : table->GetColumn(3), column.GetColumn());
        EXPECT_EQ(c.readsJoin ? DSI::DSI_NULLABLE : DSI::DSI_NO_NULLS, column.IsNullable());
        EXPECT_EQ(c.readsJoin ? SQL_DOUBLE : SQL_INTEGER, column.GetMetadata()->GetSqlType());
        // Name and table name come from the table even when the join supplies the type, as long as
        // the table exists.
        EXPECT_EQ("price", NameOf(&column));
        EXPECT_EQ("T", TableNameOf(column));

        // Once the table is gone, only a join that supplies the column has one to ask.
        table.Clear();
        // For the inner join nothing is left to ask, so the question raises. For the other types
        // nullability still comes from the join, and the name now falls back to the join's own,
        // joined.
        EXPECT_EQ(c.readsJoin ? "" : "LogicError", ColumnRaised([&] { column.IsNullable(); }));
        EXPECT_EQ(c.readsJoin ? "joined" : "LogicError",
                  c.readsJoin ? NameOf(&column) : ColumnRaised([&] { NameOf(&column); }));

        column.ClearMaterializedRelationalExpr();
        EXPECT_EQ(nullptr, column.GetMaterializedRelationalExpr());
        EXPECT_EQ(3, column.GetColumnNum()) << "the named relation's number stayed";
    }
}

// Two references are equivalent when they point at the same relation objects with the same column
// number. Equal names are not enough.
TEST(AEColumnTest, EqualityLogAndDependencies)
{
    AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"id", "price"});
    // The clone has the same names and numbers as the table but is another object, which is what
    // sets copiedPrice apart from price.
    AutoPtr<NamedColumns> copy(table->Clone());
    AEColumn price(table.Get(), 1, ColumnScope());
    // Made without a scope, unlike price, and still equivalent to it, so the scope takes no part
    // in the comparison.
    AEColumn samePrice(table.Get(), 1);
    AEColumn copiedPrice(copy.Get(), 1);
    AEColumn id(table.Get(), 0);
    EXPECT_TRUE(price.IsEquivalent(&samePrice));
    EXPECT_FALSE(price.IsEquivalent(&copiedPrice)) << "another copy of the table";
    EXPECT_FALSE(price.IsEquivalent(&id));
    // Comparing with a node of another kind answers false and does not raise.
    EXPECT_FALSE(price.IsEqual(table.Get()));
    ExecutionNode join(ET_NT_LEFT_OUTER_JOIN, 2);
    samePrice.SetMaterializedRelationalExpr(&join);
    EXPECT_FALSE(price.IsEquivalent(&samePrice)) << "another materialized relation";
    samePrice.ClearMaterializedRelationalExpr();
    EXPECT_TRUE(price.IsEquivalent(&samePrice));

    EXPECT_EQ("AEColumn: \"T\".\"price\"", TextOf(price.GetLogString()));
    // This relation has two more qualifiers than the table above, and the log string puts each one
    // in quotes before the table name, separated by dots.
    NamedColumns qualified("c", "s", "T", std::vector<SharedPtr<AEValueExpr>>{SharedPtr<AEValueExpr>(
                                              new DescribedValue(SQL_INTEGER, ColumnMetadata("price", "T")))});
    EXPECT_EQ("AEColumn: \"c\".\"s\".\"T\".\"price\"", TextOf(AEColumn(&qualified, 0).GetLogString()));

    std::vector<AENode*> dependencies;
    // The relation a column reads is reported as its only dependency, so code that follows
    // dependencies reaches the table through the reference.
    price.GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{table.Get()}), dependencies);
    EXPECT_EQ(AE_NT_VX_COLUMN, price.GetNodeType());
    EXPECT_EQ(&price, price.GetAsColumn());
}

// A proxy first answers from the aggregate value it was made for and later from a column of the
// aggregation node. The two differ in name, type and nullability here, so each check shows which
// one was asked.
TEST(AEColumnTest, AProxyInItsThreeStages)
{
    SharedPtr<AEQueryScope> scope = ColumnScope();
    SharedPtr<AEValueExpr> sum(new DescribedValue(SQL_DOUBLE, ColumnMetadata("SUM", "", DSI::DSI_NULLABLE)));
    AutoPtr<NamedColumns> aggregation = MakeNamedColumns("agg", {"k", "total"});

    // Three refusals: no value, a column number past the end (the node has columns 0 and 1, so 2
    // is out of range), and no scope. The last is an assertion, the others argument errors.
    EXPECT_EQ("InvalidArgument", ColumnRaised([&] { AEProxyColumn proxy(SharedPtr<AEValueExpr>(), scope, nullptr, 0); }));
    EXPECT_EQ("InvalidArgument", ColumnRaised([&] { AEProxyColumn proxy(sum, scope, aggregation.Get(), 2); }));
    EXPECT_EQ("Assertion", ColumnRaised([&] { AEProxyColumn proxy(sum, SharedPtr<AEQueryScope>(), nullptr, 0); }));

    // Made by its scope: it answers from the aggregate.
    AEProxyColumn proxy(sum, scope, nullptr, 1);
    EXPECT_EQ(sum.Get(), proxy.GetRefVal());
    EXPECT_EQ("SUM", NameOf(&proxy));
    EXPECT_EQ(SQL_DOUBLE, proxy.GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI::DSI_NULLABLE, proxy.IsNullable());
    // Logging and comparing both need the relational node, so before it is set they fail, even
    // when the proxy is compared with itself.
    EXPECT_EQ("LogicError", ColumnRaised([&] { proxy.GetLogString(); }));
    EXPECT_EQ("Assertion", ColumnRaised([&] { proxy.IsEqual(&proxy); }));
    std::vector<AENode*> dependencies;
    proxy.GetDirectDependencies(dependencies);
    // The value comes first and the relational node second. The second entry is null until the
    // node is set, so whoever walks the list has to expect a null.
    EXPECT_EQ((std::vector<AENode*>{sum.Get(), nullptr}), dependencies);

    // Pointed at the aggregation node: it answers from that node's column.
    proxy.SetRelationalExpr(aggregation.Get());
    // Number 1 was given to the constructor before there was a node to apply it to. It now selects
    // total, whose integer type without nulls replaces the nullable double of the aggregate.
    EXPECT_EQ("total", NameOf(&proxy));
    EXPECT_EQ(SQL_INTEGER, proxy.GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI::DSI_NO_NULLS, proxy.IsNullable());
    EXPECT_EQ("AEProxyColumn: agg.total", TextOf(proxy.GetLogString()));
    // Changes the flag in place on the node's second column. Without a name to print, the log
    // string gives a type and the column number, and Double is the aggregate's type, not the
    // column's integer type.
    static_cast<DescribedValue*>(aggregation->m_columns[1].Get())->GetColumnMetadata()->m_unnamed = true;
    EXPECT_EQ("AEProxyColumn: Double - column #1", TextOf(proxy.GetLogString()));
    // Both share the value, scope and node with the proxy and differ only in column number, so 1
    // is equivalent and 0 is not.
    AEProxyColumn sameColumn(sum, scope, aggregation.Get(), 1);
    AEProxyColumn otherColumn(sum, scope, aggregation.Get(), 0);
    EXPECT_TRUE(proxy.IsEquivalent(&sameColumn));
    EXPECT_FALSE(proxy.IsEquivalent(&otherColumn));

    // Given its materialized relation, which a reset clears again.
    ExecutionNode scan(ET_NT_INNER_JOIN, 2);
    proxy.SetMaterializedRelationalExpr(&scan);
    EXPECT_EQ(&scan, proxy.GetMaterializedRelationalExpr());
    // A copy keeps the relational node, the number and the scope but drops the aggregate value and
    // the materialized relation. It is still equivalent to its source, so neither of those two
    // counts in the comparison.
    std::unique_ptr<AEProxyColumn> copy(proxy.Clone());
    EXPECT_EQ(nullptr, copy->GetRefVal());
    EXPECT_EQ(nullptr, copy->GetMaterializedRelationalExpr());
    EXPECT_EQ(aggregation.Get(), copy->GetRelationalExpr());
    EXPECT_EQ(1, copy->GetColumnNum());
    EXPECT_EQ(scope, copy->GetQueryScopeResolved());
    EXPECT_TRUE(copy->IsEquivalent(&proxy));
    proxy.ClearMaterializedRelationalExpr();
    EXPECT_EQ(nullptr, proxy.GetMaterializedRelationalExpr());

    // A copy of a proxy that had no relational node has nothing to ask.
    AEProxyColumn early(sum, scope, nullptr, 0);
    // The copy loses the aggregate value and never had a node, so its column is null. Name and
    // type questions have to check for that and raise.
    std::unique_ptr<AEProxyColumn> bare(early.Clone());
    EXPECT_EQ(nullptr, bare->GetColumn());
    EXPECT_EQ("LogicError", ColumnRaised([&] { NameOf(bare.get()); }));
    EXPECT_EQ("LogicError", ColumnRaised([&] { bare->GetMetadata(); }));
    // A relational node without a column number.
    AEProxyColumn unnumbered(sum, scope, nullptr, SE_INVALID_COLUMN_NUMBER);
    // The invalid number is accepted by the constructor and by this call. It is refused only when
    // a column is asked for.
    unnumbered.SetRelationalExpr(aggregation.Get());
    EXPECT_EQ("LogicError", ColumnRaised([&] { unnumbered.GetColumn(); }));
}

// A rename answers as its operand's column under the alias, whichever query comes first.
TEST(AEColumnTest, ARenameAskedInEitherOrder)
{
    typedef std::function<std::string(const AERename&)> Query;
    // The order matters: the queries run once from first to last and once reversed, so the full
    // column metadata is asked either after the single questions or before them. An answer that
    // depended on what was asked earlier would differ between the passes.
    const std::vector<std::pair<const char*, Query>> queries = {
        {"name", [](const AERename& r) { return NameOf(&r); }},
        {"label", [](const AERename& r) { return LabelOf(r); }},
        {"table", [](const AERename& r) { return TableNameOf(r); }},
        {"unnamed", [](const AERename& r) { return std::string(r.IsUnnamed() ? "yes" : "no"); }},
        {"updatable", [](const AERename& r) { return std::to_string(r.GetUpdatable()); }},
        {"nullable", [](const AERename& r) { return std::to_string(r.IsNullable()); }},
        {"type", [](const AERename& r) { return std::to_string(r.GetMetadata()->GetSqlType()); }},
        {"metadata", [](const AERename& r) {
             const DSI::DSIColumnMetadata* m = r.GetColumnMetadata();
             return TextOf(m->m_name) + "/" + TextOf(m->m_label) + "/" + TextOf(m->m_tableName);
         }},
    };
    // Listed in the order of the queries. The alias p replaces name and label, while table name,
    // updatability, nullability and type stay those of the column below.
    const std::vector<std::string> expected = {"p", "p", "T", "no", "1", "0", std::to_string(SQL_INTEGER), "p/p/T"};
    for (bool metadataFirst : {false, true})
    {
        AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"price"});
        // Set on the table's own column, so the answer 1 has to come up through the reference and
        // the rename.
        table->m_columns[0]->GetColumnMetadata()->m_updatable = 1;
        AERename rename(SharedPtr<AEValueExpr>(new AEColumn(table.Get(), 0)), talvo_wstring("p"));
        std::vector<std::string> answers(queries.size());
        for (size_t n = 0; n < queries.size(); ++n)
        {
            // With eight queries the reversed pass starts at index 7 and ends at 0. Answers are
            // stored by query index, not by time, so one expected list serves both passes.
            const size_t i = metadataFirst ? (queries.size() - 1 - n) : n;
            answers[i] = queries[i].second(rename);
        }
        EXPECT_EQ(expected, answers) << (metadataFirst ? "column metadata first" : "column metadata last");
    }
}

// A rename always has a name: an empty one is refused both at construction and later in SetName.
TEST(AEColumnTest, RenamesAreNamedOnce)
{
    SharedPtr<AEValueExpr> operand(new Value(SQL_INTEGER, "x"));
    EXPECT_EQ("InvalidArgument", ColumnRaised([&] { AERename rename(operand, talvo_wstring()); }));
    EXPECT_EQ("InvalidArgument", ColumnRaised([&] { AERename rename(operand, talvo_wstring("")); }));
    // A rename links itself as its operand's parent. If a refused one had left that link, the
    // operand would point at an object that no longer exists, and it is used again below.
    EXPECT_EQ(nullptr, operand->GetParent()) << "a refused rename leaves no link on its operand";
    EXPECT_EQ("InvalidArgument", ColumnRaised([] { AERename rename(SharedPtr<AEValueExpr>(), talvo_wstring("r")); }));
    AERename rename(operand, talvo_wstring("a"));
    rename.SetName(talvo_wstring("b"));
    EXPECT_EQ("b", NameOf(&rename));
    EXPECT_EQ("AERename: b", TextOf(rename.GetLogString()));
    // A refused name changes nothing, so the rename still answers b afterwards.
    EXPECT_EQ("InvalidArgument", ColumnRaised([&] { rename.SetName(talvo_wstring("")); }));
    EXPECT_EQ("b", NameOf(&rename));
    std::vector<AENode*> dependencies;
    rename.GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{operand.Get()}), dependencies);
    EXPECT_EQ("x", NameOf(operand.Get())) << "the operand keeps its own name";
}

// Every class here: a copy is equivalent, detached, over copies of its children, and answers
// the same once its source is gone.
TEST(AEColumnTest, ClonesOutliveTheirSources)
{
    // The inner block ends the life of the table, the sources and the copies before the count is
    // compared.
    const int before = LiveNodes::Count();
    {
        // The column and the proxy refer to this table without owning it. It stays alive through
        // the loop, because a copy refers to the same table and is asked after its source has
        // gone.
        AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"a", "b"});
        std::vector<std::pair<const char*, SharedPtr<AEValueExpr>>> sources = {
            {"column", SharedPtr<AEValueExpr>(new AEColumn(table.Get(), 1, ColumnScope()))},
            {"proxy", SharedPtr<AEValueExpr>(new AEProxyColumn(SharedPtr<AEValueExpr>(new Value(SQL_DOUBLE, "s")),
                                                                ColumnScope(), table.Get(), 0))},
            {"rename", SharedPtr<AEValueExpr>(new AERename(SharedPtr<AEValueExpr>(new Value(SQL_BIGINT, "v")),
                                                            talvo_wstring("r")))},
        };
        for (auto& source : sources)
        {
            SCOPED_TRACE(source.first);
            // Name and type are read now because the source is destroyed before the copy is asked
            // for the same answers.
            const std::string name = NameOf(source.second.Get());
            const talvo_int16 type = source.second->GetMetadata()->GetSqlType();
            SharedPtr<AEValueExpr> copy(source.second->Clone());
            EXPECT_TRUE(copy->IsEquivalent(source.second.Get()));
            EXPECT_EQ(nullptr, copy->GetParent());
            // Children must be new nodes whose parent is the copy. A shared child would still
            // point at the source, which is about to go. For a node without children the loop
            // checks nothing.
            for (size_t i = 0; i < copy->GetChildCount(); ++i)
            {
                EXPECT_NE(source.second->GetChild(i), copy->GetChild(i));
                EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
            }
            // The vector holds the last reference to the source, so this destroys it.
            source.second.Reset();
            EXPECT_EQ(name, NameOf(copy.Get()));
            EXPECT_EQ(type, copy->GetMetadata()->GetSqlType());
        }
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

// The chain is built on the normal stack; the questions, the copy, the comparison and the source's
// destruction run on the small one.
TEST(AEColumnTest, ARenameChainOverAColumnAtTheParsersDepth)
{
    const int before = LiveNodes::Count();
    {
        AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"price"});
        SharedPtr<AEValueExpr> chain(new AEColumn(table.Get(), 0));
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // Names alternate starting with even at 0, so a chain of 4 has the names even, odd,
            // even, odd from the bottom up. The top is odd only while the depth limit is an even
            // number, and the name check below relies on that.
            chain = SharedPtr<AEValueExpr>(new AERename(chain, talvo_wstring(i % 2 ? "odd" : "even")));
        }
        TalvoTest::OnSmallStack([&] {
            EXPECT_EQ("odd", NameOf(chain.Get()));
            EXPECT_EQ("T", TableNameOf(*chain));
            EXPECT_EQ(SQL_INTEGER, chain->GetMetadata()->GetSqlType());
            EXPECT_EQ(DSI::DSI_NO_NULLS, chain->IsNullable());
            EXPECT_TRUE(chain->IsCaseSensitive());
            // The copied chain ends in its own reference to the same table, which lives outside
            // the lambda, so it still answers T after the source chain is gone.
            SharedPtr<AEValueExpr> copy(chain->Clone());
            EXPECT_TRUE(copy->IsEquivalent(chain.Get()));
            chain.Reset();
            EXPECT_EQ("T", TableNameOf(*copy));
        });
    }
    EXPECT_EQ(before, LiveNodes::Count());
}
}
