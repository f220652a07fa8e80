// Query scopes: column resolution through relations and enclosing scopes, registration rules,
// column iteration, generated names, aggregate and grouping bookkeeping, sort specifications.

#include "SQLEngine/AETree/Relational/RelationalTestSupport.h"

#include "SQLEngine/AETree/AEColumnIterator.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    typedef std::vector<ColumnSpec> Columns;

    // A null in_table gives an unqualified name, which the scope looks up among the columns of its
    // relations. in_quoted marks the column part only; QuotedTable below marks the table part.
    AEQColumnName Name(const char* in_table, const char* in_column, bool in_quoted = false)
    {
        AEQColumnName name;
        name.m_table.m_name = WideText(in_table);
        name.m_column.m_name = WideText(in_column);
        name.m_column.m_isQuoted = in_quoted;
        return name;
    }

    // t(a, b, c) and u(a, x) in one scope building its WHERE clause.
    class AEQueryScopeTest : public RelationalNodeTest
    {
    protected:
        // Changes the scope it is given and returns the same one, so that creation and clause fit
        // in one expression. A new scope starts in FROM, where only the current join is searched,
        // so without this step the registered tables would not be found.
        SharedPtr<AEQueryScope> Where(SharedPtr<AEQueryScope> in_scope)
        {
            in_scope->SetCurrentClause(AE_QS_WHERE);
            return in_scope;
        }

        // t is registered before u, and column iteration follows that order. Both tables are
        // fixture members, so they outlive the scopes that a test creates over them.
        SharedPtr<AEQueryScope> ScopeOverTAndU()
        {
            SharedPtr<AEQueryScope> scope = Where(AEQueryScope::CreateQueryScope(m_engine));
            scope->AddTableSymbol(&m_t);
            scope->AddTableSymbol(&m_u);
            return scope;
        }

        // What resolving the name in the scope gives: "t.1" (relation and column number) with
        // " outer" for an outer reference, or the error.
        std::string Resolve(AEQueryScope& in_scope, const AEQColumnName& in_name)
        {
            // Stays empty when ResolveColumn raises, because the assignment comes last in the
            // lambda. Raised then returns the error text, which is what the caller gets instead.
            std::string result;
            const std::string error = Raised([&] {
                AEColumnInfo info;
                in_scope.ResolveColumn(in_name, info);
                talvo_wstring table;
                info.GetNamedRelationalExpr()->GetTableName(table);
                result = TextOf(table) + "." + std::to_string(info.GetColumnNumberInNamedRelationalExpr()) +
                         (info.IsOuterRef() ? " outer" : "");
            });
            return error.empty() ? result : error;
        }

        // Column numbers count from 0, so c is t.2. The column a is in both tables on purpose:
        // unqualified it is ambiguous, while b, c and x each have one owner.
        ColumnTable m_t{"t", Columns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_VARCHAR}}};
        ColumnTable m_u{"u", Columns{{"a", SQL_INTEGER}, {"x", SQL_INTEGER}}};
    };

    TEST_F(AEQueryScopeTest, ResolvesNamesInOneScope)
    {
        SharedPtr<AEQueryScope> scope = ScopeOverTAndU();
        // Has a schema but an empty table part. That is enough to make the name qualified, so it
        // fails as a multi-part name instead of being searched for as a plain a; the empty part
        // shows as the two dots in s..a.
        AEQColumnName schemaOnly = Name(nullptr, "a");
        schemaOnly.m_schema.m_name = talvo_wstring("s");
        const struct
        {
            AEQColumnName name;
            const char* expected;
        } cases[] = {
            {Name(nullptr, "a"), "NonUniqueColRef a"},
            {Name("t", "a"), "t.0"},
            {Name("u", "a"), "u.0"},
            {Name(nullptr, "X"), "u.1"},   // identifiers compare without regard to case
            {Name("T", "b"), "t.1"},
            {Name(nullptr, "X", true), "ColumnNotFound X"},   // quoted: case-sensitive here
            {Name("x", "a"), "MultiPartColNameNotBound x.a"},
            {Name("t", "x"), "MultiPartColNameNotBound t.x"},
            {Name(nullptr, "zz"), "ColumnNotFound zz"},
            {schemaOnly, "MultiPartColNameNotBound s..a"},
        };
        for (const auto& c : cases)
        {
            // The name is added to the message because all cases share this one assertion, and the
            // expected text alone would not always tell which row failed.
            EXPECT_EQ(c.expected, Resolve(*scope, c.name)) << TextOf(AEUtils::GetQColString(c.name));
        }
        // Neither the names found here nor the failed lookups count as outer references, as this
        // scope has no parent.
        EXPECT_FALSE(scope->IsQueryCorrelated());
    }

    TEST_F(AEQueryScopeTest, OuterReferencesMarkEveryScopeBelowTheResolvingOne)
    {
        // Shares its name with the innermost t but has other columns, so the tests below can tell
        // which of the two t relations answered.
        ColumnTable outerT{"t", Columns{{"x", SQL_INTEGER}, {"y", SQL_INTEGER}}};
        SharedPtr<AEQueryScope> top = Where(AEQueryScope::CreateQueryScope(m_engine));
        top->AddTableSymbol(&outerT);
        SharedPtr<AEQueryScope> middle = Where(AEQueryScope::CreateQueryScope(top));
        middle->AddTableSymbol(&m_u);
        SharedPtr<AEQueryScope> inner = Where(AEQueryScope::CreateQueryScope(middle));
        inner->AddTableSymbol(&m_t);

        // This lookup has to come before the one for y: the correlated mark stays once set, so the
        // check that a local name leaves it unset works only here.
        EXPECT_EQ("t.0", Resolve(*inner, Name(nullptr, "a")));
        EXPECT_FALSE(inner->IsQueryCorrelated());
        // Neither t(a, b, c) nor u(a, x) has y, so the search passes inner and middle and ends at
        // top, where y is column 1. The two scopes it passed through are marked, and top, which
        // owns the column, is not.
        EXPECT_EQ("t.1 outer", Resolve(*inner, Name(nullptr, "y")));
        EXPECT_TRUE(inner->IsQueryCorrelated());
        EXPECT_TRUE(middle->IsQueryCorrelated());
        EXPECT_FALSE(top->IsQueryCorrelated());
        // A qualified name whose relation lacks the column stops at that relation, even though
        // the outer t has x.
        EXPECT_EQ("MultiPartColNameNotBound t.x", Resolve(*inner, Name("t", "x")));
        // Both u in middle and t in top have an x. The nearest enclosing scope wins, so this is
        // u.1 and not the t.0 of top, and it is no ambiguity.
        EXPECT_EQ("u.1 outer", Resolve(*inner, Name(nullptr, "x")));
        EXPECT_EQ("ColumnNotFound zz", Resolve(*inner, Name(nullptr, "zz")));
        // No scope on the way up has a relation v, so the qualifier itself stays unbound.
        EXPECT_EQ("MultiPartColNameNotBound v.a", Resolve(*inner, Name("v", "a")));
    }

    TEST_F(AEQueryScopeTest, GroupByResolvesInItsOwnQueryOnly)
    {
        ColumnTable outerT{"o", Columns{{"y", SQL_INTEGER}}};
        SharedPtr<AEQueryScope> outer = Where(AEQueryScope::CreateQueryScope(m_engine));
        outer->AddTableSymbol(&outerT);
        SharedPtr<AEQueryScope> inner = AEQueryScope::CreateQueryScope(outer);
        inner->AddTableSymbol(&m_t);
        // While the inner query is in GROUP BY, the enclosing scope is not searched: y exists in
        // o, yet it is reported as not found. Its own column c still resolves.
        inner->SetCurrentClause(AE_QS_GROUP_BY);
        EXPECT_EQ("ColumnNotFound y", Resolve(*inner, Name(nullptr, "y")));
        EXPECT_EQ("t.2", Resolve(*inner, Name(nullptr, "c")));

        inner->SetCurrentClause(AE_QS_WHERE);
        // Now the subquery sits inside the GROUP BY of the outer query. Reaching y in the outer
        // scope is refused with an error of its own, while names that the inner scope can settle,
        // such as c, are unaffected.
        outer->SetCurrentClause(AE_QS_GROUP_BY);
        EXPECT_EQ("AggrFnAndSubQueryInGroupBy", Resolve(*inner, Name(nullptr, "y")));
        EXPECT_EQ("t.2", Resolve(*inner, Name(nullptr, "c")));
    }

    TEST_F(AEQueryScopeTest, FromSeesOnlyTheCurrentJoin)
    {
        // Both tables are moved into the join below, which owns them from then on; t and u are not
        // to be used after that.
        AutoPtr<ColumnTable> t(new ColumnTable("t", Columns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}));
        AutoPtr<ColumnTable> u(new ColumnTable("u", Columns{{"a", SQL_INTEGER}, {"x", SQL_INTEGER}}));
        AEJoin join(AE_INNER_JOIN, std::move(t), std::move(u));
        ColumnTable sibling{"s", Columns{{"z", SQL_INTEGER}}};
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
        scope->AddTableSymbol(&sibling);
        // The cases below depend on the scope being in FROM, so the test stops here if a new scope
        // starts in another clause.
        ASSERT_EQ(AE_QS_FROM, scope->GetCurrentClause());
        EXPECT_EQ("ColumnNotFound a", Resolve(*scope, Name(nullptr, "a")));   // no join yet
        scope->SetCurrentJoinExpr(&join);
        // Setting the join makes both of its operands visible, and each has an a. Resolution now
        // works on the join, although neither table was registered with AddTableSymbol.
        EXPECT_EQ("NonUniqueColRef a", Resolve(*scope, Name(nullptr, "a")));
        EXPECT_EQ("u.0", Resolve(*scope, Name("u", "a")));
        EXPECT_EQ("u.1", Resolve(*scope, Name(nullptr, "x")));
        EXPECT_EQ("ColumnNotFound z", Resolve(*scope, Name(nullptr, "z")));   // a sibling of the join
        // In FROM, a known relation that lacks the column gives ColumnNotFound. The same mistake
        // in WHERE gives MultiPartColNameNotBound, as t.x does in the first test.
        EXPECT_EQ("ColumnNotFound u.y", Resolve(*scope, Name("u", "y")));
    }

    // Quotes the table part and leaves the column unquoted, so only the qualifier is compared with
    // regard to case.
    AEQColumnName QuotedTable(const char* in_table, const char* in_column)
    {
        AEQColumnName name = Name(in_table, in_column);
        name.m_table.m_isQuoted = true;
        return name;
    }

    // Names are looked up among the relations their qualifier can name, or, unqualified, among
    // those with a column of the name, without regard to case: the joins' relations as each
    // current join has them, extended along a chain and indexed afresh for a join that does not
    // extend the last one.
    TEST_F(AEQueryScopeTest, QualifiedNamesFindTheRelationsTheirQualifierNames)
    {
        ColumnTable* t = new ColumnTable("t", Columns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}});
        // Differs from t in case only and also has an a. With both in one join, an unquoted
        // qualifier t or T matches the two of them.
        ColumnTable* upper = new ColumnTable("T", Columns{{"a", SQL_INTEGER}, {"q", SQL_INTEGER}});
        AutoPtr<AEJoin> first(new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(t),
                                         AutoPtr<AERelationalExpr>(new ColumnTable("u", Columns{{"x", SQL_INTEGER}}))));
        // Taken before Detach hands the join on. The pointer stays valid because second takes over
        // the object, and through crossed it ends up inside third, which lives until the end of
        // the test.
        AEJoin* firstJoin = first.Get();
        // Extends the chain: the first join is the left operand, and the right one is a cross join
        // that brings in two relations at once, T and w.
        AutoPtr<AEJoin> second(new AEJoin(
            AE_INNER_JOIN, AutoPtr<AERelationalExpr>(first.Detach()),
            AutoPtr<AERelationalExpr>(new AECrossJoin(AutoPtr<AERelationalExpr>(upper),
                                                      AutoPtr<AERelationalExpr>(new ColumnTable("w", Columns{{"z", SQL_INTEGER}}))))));
        AEJoin* secondJoin = second.Get();
        // Puts a cross join between second and third, so the left operand of third is not itself
        // an AEJoin. All six relations are still visible from third: t, u, T, w, v and s.
        AutoPtr<AERelationalExpr> crossed(new AECrossJoin(AutoPtr<AERelationalExpr>(second.Detach()),
                                                          AutoPtr<AERelationalExpr>(new ColumnTable("v", Columns{{"z", SQL_INTEGER}}))));
        AEJoin third(AE_INNER_JOIN, std::move(crossed),
                     AutoPtr<AERelationalExpr>(new ColumnTable("s", Columns{{"y", SQL_INTEGER}, {"Y", SQL_INTEGER}})));

        // Declared after third, so it is destroyed before the joins it points to. One scope serves
        // all the rows below, which makes their order matter: each lookup runs on whatever the
        // scope kept from the join set before it.
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
        const struct
        {
            AEJoin* join;
            AEQColumnName name;
            const char* expected;
        } cases[] = {
            {firstJoin, Name("t", "a"), "t.0"},
            {firstJoin, Name("U", "x"), "u.0"},
            {firstJoin, Name("T", "q"), "ColumnNotFound T.q"},
            {firstJoin, Name("w", "z"), "MultiPartColNameNotBound w.z"},
            {firstJoin, Name(nullptr, "X"), "u.0"},
            {firstJoin, Name(nullptr, "X", true), "ColumnNotFound X"},
            {firstJoin, Name(nullptr, "q"), "ColumnNotFound q"},
            // T joins: an unquoted t names both, a quoted one (case-sensitive here) one only.
            {secondJoin, Name("t", "a"), "NonUniqueColRef t.a"},
            {secondJoin, QuotedTable("T", "a"), "T.0"},
            {secondJoin, QuotedTable("t", "a"), "t.0"},
            {secondJoin, Name("t", "q"), "ColumnNotFound t.q"},   // t, asked first, lacks q
            {secondJoin, Name("w", "z"), "w.0"},
            {secondJoin, Name(nullptr, "z"), "w.0"},
            {secondJoin, Name(nullptr, "q"), "T.1"},
            {secondJoin, Name(nullptr, "A"), "NonUniqueColRef A"},
            {&third, Name("v", "z"), "v.0"},
            {&third, Name("s", "y", true), "s.0"},
            {&third, Name("u", "x"), "u.0"},
            {&third, Name(nullptr, "z"), "NonUniqueColRef z"},
            // s has y and Y: ambiguous in s without regard to case, s asked once with it.
            {&third, Name(nullptr, "y"), "NonUniqueColRef Y"},
            {&third, Name(nullptr, "Y", true), "s.1"},
            // Back to the first join: the relations joined later are no longer seen.
            {firstJoin, Name("w", "z"), "MultiPartColNameNotBound w.z"},
            {firstJoin, Name("s", "y"), "MultiPartColNameNotBound s.y"},
            {firstJoin, Name(nullptr, "Y", true), "ColumnNotFound Y"},
            {firstJoin, Name("t", "a"), "t.0"},
            {&third, Name("t", "a"), "NonUniqueColRef t.a"},
        };
        for (const auto& c : cases)
        {
            // Called for every row, so the scope is also given the same join several times in a
            // row, a longer one, and then a shorter one again. After third, going back to
            // firstJoin must hide w and s, and the last row must find T once more.
            scope->SetCurrentJoinExpr(c.join);
            EXPECT_EQ(c.expected, Resolve(*scope, c.name)) << TextOf(AEUtils::GetQColString(c.name));
        }

        // The same rules once FROM is built, over the registered relations.
        SharedPtr<AEQueryScope> where = ScopeOverTAndU();
        // T can be registered beside t because quoted identifiers are case-sensitive in this
        // scope.
        ColumnTable registeredUpper{"T", Columns{{"a", SQL_INTEGER}, {"q", SQL_INTEGER}}};
        where->AddTableSymbol(&registeredUpper);
        // The unquoted t names both t and T, and each has an a, so even the qualified name is
        // ambiguous.
        EXPECT_EQ("NonUniqueColRef t.a", Resolve(*where, Name("t", "a")));
        EXPECT_EQ("T.1", Resolve(*where, QuotedTable("T", "q")));
        // Only T has q, but t was registered first and is asked first, and its lack of q ends the
        // search. Quoting T, as in the line above, leaves a single candidate and succeeds.
        EXPECT_EQ("MultiPartColNameNotBound t.q", Resolve(*where, Name("t", "q")));
        EXPECT_EQ("MultiPartColNameNotBound t.q", Resolve(*where, QuotedTable("t", "q")));
        EXPECT_EQ("u.1", Resolve(*where, Name("U", "x")));
        EXPECT_EQ("T.1", Resolve(*where, Name(nullptr, "Q")));
        // Three relations now have an a: t, u and T. The error repeats the spelling that was asked
        // for.
        EXPECT_EQ("NonUniqueColRef A", Resolve(*where, Name(nullptr, "A")));
        EXPECT_EQ("ColumnNotFound Q", Resolve(*where, Name(nullptr, "Q", true)));
        // An empty column name is refused as a bad argument and is not reported as a column that
        // was not found.
        EXPECT_EQ("InvalidArgument", Resolve(*where, Name(nullptr, "")));
        // Names equal without regard to case within one registered relation, apart in column
        // order, non-ASCII ones too: the later one matched is named, or numbered when unique.
        ColumnTable registeredS{"s", Columns{{"y", SQL_INTEGER}, {"k", SQL_INTEGER}, {"Y", SQL_INTEGER},
                                             {"\xC3\xA9t\xC3\xA9", SQL_INTEGER}}};
        where->AddTableSymbol(&registeredS);
        EXPECT_EQ("NonUniqueColRef Y", Resolve(*where, Name(nullptr, "y")));
        EXPECT_EQ("NonUniqueColRef Y", Resolve(*where, Name("s", "Y")));
        // Quoting compares with regard to case, which leaves one match each: Y is column 2 here,
        // and y is column 0 in the next check.
        EXPECT_EQ("s.2", Resolve(*where, Name(nullptr, "Y", true)));
        EXPECT_EQ("s.0", Resolve(*where, Name("s", "y", true)));
        // K is still unique here, as k is in s alone. The same kind of lookup turns ambiguous once
        // w is registered below, so this check has to stay ahead of that registration.
        EXPECT_EQ("s.1", Resolve(*where, Name(nullptr, "K")));
        EXPECT_EQ("s.3", Resolve(*where, Name(nullptr, "\xC3\x89T\xC3\x89")));
        EXPECT_EQ("ColumnNotFound K", Resolve(*where, Name(nullptr, "K", true)));
        // A later relation with the name twice is refused as that relation refuses it, though an
        // earlier one has the name once.
        ColumnTable registeredW{"w", Columns{{"k", SQL_INTEGER}, {"K", SQL_INTEGER}}};
        where->AddTableSymbol(&registeredW);
        // Unquoted, the name matches k in s and both k and K in w. The error spells it K, after
        // the later match in w, although the lookup asked for k.
        EXPECT_EQ("NonUniqueColRef K", Resolve(*where, Name(nullptr, "k")));
        // Quoted, the capital K exists in w only, so the k columns of s and w do not interfere.
        EXPECT_EQ("w.1", Resolve(*where, Name(nullptr, "K", true)));
        EXPECT_EQ("MultiPartColNameNotBound w.y", Resolve(*where, Name("w", "y")));
        // Names equal only under full case folding, one side ASCII: found as the order without
        // regard to case finds them.
        ColumnTable registeredF{"f", Columns{{"STRASSE", SQL_INTEGER}, {"kx", SQL_INTEGER}}};
        where->AddTableSymbol(&registeredF);
        // The literal is split because a hex escape takes in every hex digit that follows it.
        // Without the break, the letter e would become part of the escape and change the
        // character.
        EXPECT_EQ("f.0", Resolve(*where, Name(nullptr, "stra\xC3\x9F" "e")));
        EXPECT_EQ("f.1", Resolve(*where, Name(nullptr, "\xE2\x84\xAAX")));
        EXPECT_EQ("f.1", Resolve(*where, Name("f", "\xE2\x84\xAAX")));
    }

    TEST_F(AEQueryScopeTest, RegistrationKeepsNamesUniqueAndNamed)
    {
        SharedPtr<AEQueryScope> scope = ScopeOverTAndU();
        // The columns differ from those of the registered t; the name alone decides the collision.
        ColumnTable again{"t", Columns{{"q", SQL_INTEGER}}};
        EXPECT_EQ("TableOrCorNameNotUnique t", Raised([&] { scope->AddTableSymbol(&again); }));
        ColumnTable unnamed{"v", Columns{{"q", SQL_INTEGER}, {"", SQL_INTEGER}}};
        // The message counts columns from 1: the empty name is at index 1 and is reported as 2.
        EXPECT_EQ("NoColumnNameSpecified 2 v", Raised([&] { scope->AddTableSymbol(&unnamed); }));
        EXPECT_EQ("InvalidArgument", Raised([&] { scope->AddTableSymbol(nullptr); }));
        // Nothing of the failed registrations stays.
        EXPECT_EQ("ColumnNotFound q", Resolve(*scope, Name(nullptr, "q")));

        // T and t collide only where neither identifier rule is case-sensitive.
        ColumnTable upper{"T", Columns{{"q", SQL_INTEGER}}};
        EXPECT_EQ("", Raised([&] { scope->AddTableSymbol(&upper); }));
        // Built with the constructor and not with CreateQueryScope, which takes the case rules
        // from the connection. In this scope T and t are the same name, so the table accepted just
        // above is refused here.
        SharedPtr<AEQueryScope> blind(new AEQueryScope(&m_engine));
        blind->AddTableSymbol(&m_t);
        EXPECT_EQ("TableOrCorNameNotUnique T", Raised([&] { blind->AddTableSymbol(&upper); }));
    }

    TEST_F(AEQueryScopeTest, IteratesColumnsOfAllRelationsOrOfOne)
    {
        SharedPtr<AEQueryScope> scope = ScopeOverTAndU();
        // Takes the iterator by value and runs it to its end, giving each column as table name and
        // number. It then checks that one more Next raises an error instead of returning a stale
        // column.
        auto list = [](AEColumnIterator in_it) {
            std::string text;
            while (in_it.HasNext())
            {
                const AEColumnInfo info = in_it.Next();
                talvo_wstring table;
                info.GetNamedRelationalExpr()->GetTableName(table);
                text += TextOf(table) + std::to_string(info.GetColumnNumberInNamedRelationalExpr()) + " ";
            }
            EXPECT_EQ("InvalidOperation", Raised([&] { in_it.Next(); }));
            return text;
        };
        EXPECT_EQ("t0 t1 t2 u0 u1 ", list(scope->GetColumns()));
        AEQTableName u;
        // Unquoted, so U finds the relation registered as u.
        u.m_table.m_name = talvo_wstring("U");
        EXPECT_EQ("u0 u1 ", list(scope->GetColumns(u)));
        AEQTableName none;
        none.m_schema.m_name = talvo_wstring("s");
        none.m_table.m_name = talvo_wstring("zz");
        EXPECT_EQ("InvalidColumnPrefix s.zz", Raised([&] { scope->GetColumns(none); }));
        SharedPtr<AEQueryScope> empty = AEQueryScope::CreateQueryScope(m_engine);
        // A scope with no relations refuses to iterate; it does not return an empty iterator.
        EXPECT_EQ("InvalidArgument", Raised([&] { empty->GetColumns(); }));
    }

    TEST_F(AEQueryScopeTest, GeneratedNamesCountPerScope)
    {
        SharedPtr<AEQueryScope> top = AEQueryScope::CreateQueryScope(m_engine);
        EXPECT_EQ("EXPR_1", TextOf(top->GetNextExprColumnName()));
        EXPECT_EQ("EXPR_2", TextOf(top->GetNextExprColumnName()));
        // A nested scope starts its own count at 1 and does not continue its parent's, which
        // already stands at 2.
        EXPECT_EQ("EXPR_1", TextOf(AEQueryScope::CreateQueryScope(top)->GetNextExprColumnName()));
        // The copy takes over the current count and then runs on its own: both give EXPR_3 next,
        // and neither call moves the other's counter.
        SharedPtr<AEQueryScope> copy = top->Clone();
        EXPECT_EQ("EXPR_3", TextOf(copy->GetNextExprColumnName()));
        EXPECT_EQ("EXPR_3", TextOf(top->GetNextExprColumnName()));
        // The counter does not wrap at 16 bits.
        for (int i = 4; i <= 65536; ++i)
        {
            top->GetNextExprColumnName();
        }
        EXPECT_EQ("EXPR_65537", TextOf(top->GetNextExprColumnName()));
    }

    TEST_F(AEQueryScopeTest, CaseRulesAndCoalescingComeFromTheConnectionAndEngine)
    {
        SharedPtr<AEQueryScope> top = AEQueryScope::CreateQueryScope(m_engine);
        EXPECT_FALSE(top->IsIdentifierCaseSensitive());
        EXPECT_TRUE(top->IsQuotedIdentifierCaseSensitive());
        EXPECT_TRUE(top->IsCoalescingGroupingExprs());
        EXPECT_TRUE(top->IsTopMost());
        // The outermost scope has no parent whose clause could be given, so the question is an
        // error; IsTopMost tells the cases apart beforehand.
        EXPECT_EQ("InvalidOperation", Raised([&] { top->GetParentClause(); }));
        // Both settings are made before the nested scope is created. The nested scope sees HAVING
        // as its parent's clause but starts in FROM itself, and it takes over the ban on unnamed
        // expressions.
        top->SetCurrentClause(AE_QS_HAVING);
        top->SetUnnamedExprsAllowedInQuerySpec(false);
        SharedPtr<AEQueryScope> nested = AEQueryScope::CreateQueryScope(top);
        EXPECT_EQ(AE_QS_HAVING, nested->GetParentClause());
        EXPECT_EQ(AE_QS_FROM, nested->GetCurrentClause());
        EXPECT_FALSE(nested->GetUnnamedExprsAllowedInQuerySpec());
        EXPECT_TRUE(nested->IsQuotedIdentifierCaseSensitive());
        EXPECT_FALSE(nested->IsTopMost());

        // Changes the connection only now, after the default rules were checked, and the new scope
        // below picks the value up. Until here, unquoted identifiers were not case-sensitive.
        m_statement.m_engineConnection.Set(DSI::DSI_CONN_IDENTIFIER_CASE,
                                           Support::AttributeData::MakeNewUInt16AttributeData(SQL_IC_SENSITIVE));
        TestEngine engine{&m_statement};
        engine.SetProperty(DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY,
                           Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring("y")).Detach());
        SharedPtr<AEQueryScope> sensitive = AEQueryScope::CreateQueryScope(engine);
        EXPECT_TRUE(sensitive->IsIdentifierCaseSensitive());
        EXPECT_FALSE(sensitive->IsCoalescingGroupingExprs());   // "Y" only, in that case
    }

    TEST_F(AEQueryScopeTest, SortSpecificationsAreStoredAndTakenOnce)
    {
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
        EXPECT_EQ("InvalidOperation", Raised([&] { scope->TakeSortSpec(); }));
        // A null specification is refused in both forms. Neither call leaves anything stored, so
        // the real one below is still accepted as the first.
        EXPECT_EQ("InvalidArgument", Raised([&] { scope->SetSortSpec(AutoPtr<std::vector<SESortSpec>>()); }));
        EXPECT_EQ("InvalidArgument", Raised([&] { scope->SetPtSortSpecList(nullptr); }));
        scope->SetSortSpec(AutoPtr<std::vector<SESortSpec>>(new std::vector<SESortSpec>{{1, true}}));
        // A second specification is refused even when it is empty: what counts is that one is
        // already stored, not what it holds.
        EXPECT_EQ("InvalidOperation", Raised([&] {
                      scope->SetSortSpec(AutoPtr<std::vector<SESortSpec>>(new std::vector<SESortSpec>()));
                  }));
        SharedPtr<AEQueryScope> copy = scope->Clone();   // the specifications move to the copy
        EXPECT_EQ("InvalidOperation", Raised([&] { scope->TakeSortSpec(); }));
        // The copy holds the one entry set on the source, and taking it empties the copy as well,
        // so the second attempt fails.
        EXPECT_EQ(1u, copy->TakeSortSpec()->size());
        EXPECT_EQ("InvalidOperation", Raised([&] { copy->TakeSortSpec(); }));
    }

    // Aggregates and grouping expressions over t's columns.
    class AEQuerySpecInfoTest : public AEQueryScopeTest
    {
    protected:
        SharedPtr<AEValueExpr> Col(talvo_uint16 in_index) { return ColumnOf(m_t, in_index); }

        // Builds a new Aggregate on each call. When two calls with the same index are treated as
        // one aggregate in these tests, that is by equivalence and not by pointer.
        SharedPtr<AEValueExpr> Aggr(talvo_uint16 in_index)
        {
            return SharedPtr<AEValueExpr>(new Aggregate(SQL_INTEGER, "s", Col(in_index)));
        }
    };

    TEST_F(AEQuerySpecInfoTest, GroupingExpressionsComeFirstThenAggregatesInClauseOrder)
    {
        AEQuerySpecInfo info;
        SharedPtr<AEValueExpr> ref;
        // Starts at a value that no expression here is given, so the 1 checked further down can
        // only come from the search.
        talvo_uint16 index = 99;
        EXPECT_FALSE(info.FindGroupingExpr(Col(1).Get(), index, ref));
        // Grouping expressions and aggregates share one list and one numbering. The two added here
        // take 0 and 1, so the first aggregate gets 2 and the next new one 3.
        EXPECT_EQ(0u, info.AddGroupingExpr(Col(1)));
        EXPECT_EQ(1u, info.AddGroupingExpr(Col(2)));
        SharedPtr<AEValueExpr> sum = Aggr(0);
        EXPECT_EQ(2u, info.AddAggrFunctionIfNotFound(sum, AE_QS_SELECT_LIST, ref));
        // ref receives the expression kept in the list: the one passed in when it is new, or the
        // earlier equivalent when there is one, as the next call shows.
        EXPECT_EQ(sum.Get(), ref.Get());
        // An equivalent aggregate finds the first, from a later clause too, without a projection.
        SharedPtr<AEValueExpr> again = Aggr(0);
        EXPECT_EQ(2u, info.AddAggrFunctionIfNotFound(again, AE_QS_ORDER_BY, ref));
        EXPECT_EQ(sum.Get(), ref.Get());
        EXPECT_FALSE(info.IsProjectionNeeded());
        // A new aggregate first met in ORDER BY exists only for the sort.
        EXPECT_EQ(3u, info.AddAggrFunctionIfNotFound(Aggr(1), AE_QS_ORDER_BY, ref));
        EXPECT_TRUE(info.IsProjectionNeeded());
        EXPECT_EQ(2u, info.GetGroupingCount());
        EXPECT_EQ(4u, info.GetAggrList()->GetChildCount());
        // Grouping expressions alone are searched for grouping.
        EXPECT_TRUE(info.FindGroupingExpr(Col(2).Get(), index, ref));
        EXPECT_EQ(1u, index);
        // This aggregate is in the list at index 2, but it lies beyond the two grouping entries
        // and so is not found.
        EXPECT_FALSE(info.FindGroupingExpr(Aggr(0).Get(), index, ref));

        // Once an aggregate is in the list, no grouping expression can be added. It would have to
        // go before the aggregates, whose indexes have already been handed out.
        EXPECT_EQ("LogicError", Raised([&] { info.AddGroupingExpr(Col(0)); }));
        // Clauses must be met in order: after ORDER BY, the step back to HAVING is refused. GROUP
        // BY in the next line accepts no aggregate at any time.
        EXPECT_EQ("LogicError", Raised([&] { info.AddAggrFunctionIfNotFound(Aggr(2), AE_QS_HAVING, ref); }));
        EXPECT_EQ("LogicError", Raised([&] { info.AddAggrFunctionIfNotFound(Aggr(2), AE_QS_GROUP_BY, ref); }));
        AutoPtr<AEValueList> list = info.TakeAggrList();
        EXPECT_EQ(4u, list->GetChildCount());
        EXPECT_EQ("InvalidOperation", Raised([&] { info.TakeAggrList(); }));
    }

    TEST_F(AEQuerySpecInfoTest, ClausesBeforeGroupByTakeNoAggregate)
    {
        for (AEQSClauseType clause : {AE_QS_NONE, AE_QS_FROM, AE_QS_UNPIVOT, AE_QS_WHERE, AE_QS_GROUP_BY})
        {
            // A fresh object for each clause, so that the refusal comes from the clause itself and
            // not from the order of earlier calls.
            AEQuerySpecInfo info;
            SharedPtr<AEValueExpr> ref;
            EXPECT_EQ("LogicError", Raised([&] { info.AddAggrFunctionIfNotFound(Aggr(0), clause, ref); })) << clause;
        }
        AEQuerySpecInfo info;
        SharedPtr<AEValueExpr> ref;
        EXPECT_EQ(0u, info.AddAggrFunctionIfNotFound(Aggr(0), AE_QS_HAVING, ref));
        EXPECT_EQ(0u, info.AddAggrFunctionIfNotFound(Aggr(0), AE_QS_SELECT_LIST, ref));
        // The order is checked even for an aggregate that is already in the list: after the select
        // list, HAVING is refused although the same aggregate was first added from there.
        EXPECT_EQ("LogicError", Raised([&] { info.AddAggrFunctionIfNotFound(Aggr(0), AE_QS_HAVING, ref); }));
    }

    TEST_F(AEQuerySpecInfoTest, ScopesHandOutProxiesForGroupingAndAggregates)
    {
        SharedPtr<AEQueryScope> scope = ScopeOverTAndU();
        EXPECT_FALSE(scope->HasAggregation());
        scope->SetCurrentClause(AE_QS_GROUP_BY);
        SharedPtr<AEProxyColumn> a = scope->AddGroupingExpr(Col(0));
        ASSERT_FALSE(a.IsNull());
        // A null proxy means that an equivalent expression is already grouped and nothing was
        // added. The list still has one entry, so the first aggregate later gets column 1.
        EXPECT_TRUE(scope->AddGroupingExpr(Col(0)).IsNull());   // coalesced
        EXPECT_TRUE(scope->HasAggregation());
        scope->SetCurrentClause(AE_QS_SELECT_LIST);
        SharedPtr<AEProxyColumn> grouped = scope->ProxyGroupingExpr(Col(0).Get());
        ASSERT_FALSE(grouped.IsNull());
        EXPECT_EQ(0u, grouped->GetColumnNum());
        EXPECT_TRUE(scope->ProxyGroupingExpr(Col(1).Get()).IsNull());
        // A proxy that goes leaves the scope's list.
        EXPECT_FALSE(scope->ProxyGroupingExpr(Col(0).Get()).IsNull());
        // The proxy from the line above was a temporary and is gone by now. The two that remain
        // are those held by a and grouped.
        EXPECT_EQ(2u, scope->GetProxyColumns().size());
        SharedPtr<AEProxyColumn> first = scope->AddAggrFunction(Aggr(1));
        SharedPtr<AEProxyColumn> second = scope->AddAggrFunction(Aggr(1));
        // Each request gets a proxy of its own, even for an equivalent aggregate. Both point to
        // the same list entry, column 1, right after the single grouping expression.
        EXPECT_NE(first.Get(), second.Get());
        EXPECT_EQ(1u, first->GetColumnNum());
        EXPECT_EQ(1u, second->GetColumnNum());
        EXPECT_EQ(scope.Get(), second->GetQueryScopeResolved().Get());
        // The four are a, grouped, first and second, each still held by a variable of this test.
        EXPECT_EQ(4u, scope->GetProxyColumns().size());

        // After the copy takes the list, the source refuses questions about aggregates.
        SharedPtr<AEQueryScope> copy = scope->Clone();
        EXPECT_EQ("InvalidOperation", Raised([&] { scope->HasAggregation(); }));
        EXPECT_EQ("InvalidOperation", Raised([&] { scope->AddAggrFunction(Aggr(2)); }));
        EXPECT_TRUE(copy->HasAggregation());
        EXPECT_EQ(4u, copy->GetProxyColumns().size());
        // Registered relations and the clause come along with the copy, so names resolve in it as
        // they did in the source.
        EXPECT_EQ("t.1", Resolve(*copy, Name(nullptr, "b")));
        // One grouping expression and one aggregate, as the duplicates of both were merged. Taking
        // the list leaves the copy in the same state as the source: it now refuses HasAggregation
        // too.
        EXPECT_EQ(2u, copy->TakeAggrList()->GetChildCount());
        EXPECT_EQ("InvalidOperation", Raised([&] { copy->HasAggregation(); }));
        // The copy holds the proxies it took over.
        first.Reset();
        EXPECT_EQ(copy->GetProxyColumns(), scope->GetProxyColumns());
        // Entry 2 is the proxy that first held. It is still there after the Reset because the copy
        // shares ownership of it.
        EXPECT_EQ(1u, copy->GetProxyColumns()[2]->GetColumnNum());
    }

    TEST_F(AEQuerySpecInfoTest, EqualGroupingExpressionsStayApartWithoutCoalescing)
    {
        TestEngine engine{&m_statement};
        engine.SetProperty(DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY,
                           Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring("N")).Detach());
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(engine);
        scope->SetCurrentClause(AE_QS_GROUP_BY);
        // Without coalescing, the second equal expression gets a proxy and an index of its own,
        // where the test above got null. Both proxies are temporaries that end with their
        // statement, which is why the list is empty further down.
        EXPECT_EQ(0u, scope->AddGroupingExpr(Col(0))->GetColumnNum());
        EXPECT_EQ(1u, scope->AddGroupingExpr(Col(0))->GetColumnNum());
        // The first equal one answers.
        EXPECT_EQ(0u, scope->ProxyGroupingExpr(Col(0).Get())->GetColumnNum());
        EXPECT_TRUE(scope->GetProxyColumns().empty());   // none of the proxies is kept
        scope->TakeAggrList();
    }
}
}
