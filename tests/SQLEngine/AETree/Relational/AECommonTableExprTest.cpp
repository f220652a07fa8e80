// Common table expressions: the WITH clause's refusals and lookups, references to its entries,
// the scope that owns it, their log strings and their copies.

#include "RelationalTestSupport.h"

#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AECommonTableExprTestScope
{
using namespace RelationalTest;

namespace
{
    // Makes an unowned named table whose columns are the first in_columns of a, b, c and d, all
    // INTEGER. in_columns may be at most 4, because it indexes the names array without a check.
    std::unique_ptr<AENamedRelationalExpr> Entry(const char* in_name, size_t in_columns = 3)
    {
        std::vector<ColumnSpec> columns;
        static const char* const names[] = {"a", "b", "c", "d"};
        for (size_t i = 0; i < in_columns; ++i)
        {
            columns.push_back({names[i], SQL_INTEGER});
        }
        return std::unique_ptr<AENamedRelationalExpr>(new ColumnTable(in_name, columns));
    }

    /// A scope over a WITH clause with the entries named, whose query refers to entry 0.
    AutoPtr<AECommonTableExprScope> ScopeOver(const std::vector<const char*>& in_names, talvo_uint32 in_scopeId)
    {
        AutoPtr<AEWithClause> with(new AEWithClause());
        for (const char* name : in_names)
        {
            with->AddCommonTableExpression(Entry(name));
        }
        // The reference takes the clause's raw address before the clause is moved into the scope.
        // The move hands over the same object, so entry 0 is still reached through a valid pointer
        // afterwards. Building the query after the move would read an emptied pointer.
        AutoPtr<AERelationalExpr> query(new AECommonTableExpr(AEWithClause::CTERef(with.Get(), 0)));
        return AutoPtr<AECommonTableExprScope>(
            new AECommonTableExprScope(std::move(with), std::move(query), in_scopeId));
    }

    // The cast is unchecked, so this fits only scopes made by ScopeOver and their copies, whose
    // right operand is a common table reference.
    AECommonTableExpr& QueryOf(AECommonTableExprScope& in_scope)
    {
        return *static_cast<AECommonTableExpr*>(in_scope.GetRightOperand());
    }
}

class AECommonTableExprTest : public RelationalNodeTest
{
};

// A refused entry must leave the clause as it was and must not leak, so both the child count and
// the number of live nodes are compared.
TEST_F(AECommonTableExprTest, TheWithClauseRefusesANullEntryAndASecondEntryOfOneName)
{
    AEWithClause with;
    EXPECT_EQ("InvalidArgument", Raised([&] { with.AddCommonTableExpression(nullptr); }));
    with.AddCommonTableExpression(Entry("t"));
    // Counted once the first t is in the clause. The count is the same after the refusal only if
    // the second t was destroyed.
    const int live = LiveNodes::Count();
    EXPECT_EQ("CteNameNotUniqueWithinWithClause t", Raised([&] { with.AddCommonTableExpression(Entry("t")); }));
    EXPECT_EQ(live, LiveNodes::Count());
    EXPECT_EQ(1u, with.GetChildCount());
    // Names are compared case-sensitively when added.
    with.AddCommonTableExpression(Entry("T"));
    // The clause now holds t and T. A lookup that ignores case can therefore meet two matches,
    // which the next test covers.
    EXPECT_EQ(2u, with.GetChildCount());
    EXPECT_EQ(&with, with.GetChild(1)->GetParent());
}

// The entries t, u and T sit at 0, 1 and 2, so t is unique when case counts and ambiguous when it
// does not, while u is unique both ways.
TEST_F(AECommonTableExprTest, LookupsFindTheFirstMatchAndRefuseTwoMatchesWithoutRegardToCase)
{
    AEWithClause with;
    with.AddCommonTableExpression(Entry("t"));
    with.AddCommonTableExpression(Entry("u"));
    with.AddCommonTableExpression(Entry("T"));
    struct Case
    {
        const char* name;
        bool caseSensitive;
        // The expected error key and its parameter, or empty when the lookup must not raise. The
        // parameter is the name as it was asked for, so t and T give different texts for the same
        // pair of entries.
        std::string raised;
        bool found;
        size_t index;
    };
    const Case cases[] = {
        {"t", true, "", true, 0},
        {"T", true, "", true, 2},
        {"u", false, "", true, 1},
        {"U", false, "", true, 1},
        {"v", false, "", false, 0},
        {"x", true, "", false, 0},
        {"t", false, "TableRefMatchesMultipleCtes t", false, 0},
        {"T", false, "TableRefMatchesMultipleCtes T", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.caseSensitive ? " sensitive" : " insensitive"));
        // The reference starts with a clause and the index 9, neither of which a miss may leave
        // behind: a lookup that finds nothing must reset them to null and 0.
        AEWithClause::CTERef ref(&with, 9);
        bool found = false;
        EXPECT_EQ(c.raised, Raised([&] { found = with.ResolveCommonTableExpression(WideText(c.name), c.caseSensitive, ref); }));
        // After an error nothing is expected of found or ref, so the checks below are skipped.
        if (!c.raised.empty())
        {
            continue;
        }
        EXPECT_EQ(c.found, found);
        EXPECT_EQ(c.found ? &with : nullptr, ref.m_withClause);
        EXPECT_EQ(c.index, ref.m_index);
    }
}

// The reference owns no columns of its own: it answers with those of the entry it names, and it
// keeps only the data-needed flags for itself.
TEST_F(AECommonTableExprTest, AReferenceHasItsDefinitionsColumnsAndBoundedDataNeededFlags)
{
    AutoPtr<AECommonTableExprScope> scope = ScopeOver({"t"}, 1);
    AECommonTableExpr& ref = QueryOf(*scope);
    EXPECT_EQ(3, ref.GetColumnCount());
    // Child 0 of the scope's left operand, the WITH clause, is the entry the query refers to.
    AENamedRelationalExpr* definition = static_cast<AENamedRelationalExpr*>(scope->GetLeftOperand()->GetChild(0));
    // The addresses are compared, so the reference must return the definition's own column object
    // and not an equal copy.
    EXPECT_EQ(definition->GetColumn(2), ref.GetColumn(2));
    EXPECT_EQ(std::vector<talvo_uint8>(3, 0), ref.GetDataNeededColumns());
    ref.SetDataNeeded(2, true);
    // One byte per column, in column order: marking column 2 of three turns 0, 0, 0 into 0, 0, 1.
    EXPECT_EQ((std::vector<talvo_uint8>{0, 0, 1}), ref.GetDataNeededColumns());
    // Columns are numbered from 0, so with three of them 3 is the first number refused.
    EXPECT_EQ("InvalidArgument", Raised([&] { ref.SetDataNeeded(3, true); }));
    // The definition is a child of the clause and not of the reference. A walk over the children
    // therefore meets it once, under the clause.
    EXPECT_EQ(0u, ref.GetChildCount());
    EXPECT_EQ("InvalidArgument", Raised([&] { ref.GetChild(0); }));
    // The scope has two children, the clause at 0 and the query at 1, so 2 is out of range.
    EXPECT_EQ("InvalidArgument", Raised([&] { scope->GetChild(2); }));
    // The scope's columns are its query's.
    EXPECT_EQ(3, scope->GetColumnCount());
    EXPECT_EQ(ref.GetColumn(0), scope->GetColumn(0));
    EXPECT_FALSE(scope->IsBinaryRelationalExpr());
}

// Without a correlation name the reference goes by its entry's name, t; once x is set, x hides it.
TEST_F(AECommonTableExprTest, TheTableNameIsTheCorrelationNameWhenOneIsSet)
{
    AutoPtr<AECommonTableExprScope> scope = ScopeOver({"t"}, 1);
    AECommonTableExpr& ref = QueryOf(*scope);
    talvo_wstring name;
    ref.GetTableName(name);
    EXPECT_EQ("t", TextOf(name));
    ref.SetCorName(WideText("x"));
    ref.GetTableName(name);
    EXPECT_EQ("x", TextOf(name));
    // The string still holds x from the call before, so the empty result shows that GetCatalogName
    // clears what it is given.
    ref.GetCatalogName(name);
    EXPECT_EQ("", TextOf(name));
}

TEST_F(AECommonTableExprTest, LogStringsNameTheReferenceTheDefinitionAndTheScope)
{
    // The context numbers scopes from 1. The values 1 and 2 hold only if nothing has asked this
    // context for an identifier before.
    const talvo_uint32 first = m_context->GenerateCommonTableExprScopeID();
    const talvo_uint32 second = m_context->GenerateCommonTableExprScopeID();
    EXPECT_EQ(1u, first);
    EXPECT_EQ(2u, second);
    // The scope's number is the one passed in, 3, and does not come from the context. The name
    // contains a quote so that the two ways of printing it differ.
    AutoPtr<AECommonTableExprScope> scope = ScopeOver({"a\"b"}, 3);
    AECommonTableExpr& ref = QueryOf(*scope);
    // The name in front is printed as it is, while the CTE part is quoted and doubles the quote
    // inside: a"b becomes "a""b".
    EXPECT_EQ("AECommonTableExpr: a\"b (CTE=\"a\"\"b\" Scope=3)", TextOf(ref.GetLogString()));
    ref.SetCorName(WideText("c"));
    // The correlation name replaces only the part in front; the CTE part goes on naming the
    // definition.
    EXPECT_EQ("AECommonTableExpr: c (CTE=\"a\"\"b\" Scope=3)", TextOf(ref.GetLogString()));
    AutoPtr<AECommonTableExprScope> seven = ScopeOver({"t"}, 7);
    EXPECT_EQ("AECommonTableExprScope 7", TextOf(seven->GetLogString()));
    EXPECT_EQ("AEWithClause", TextOf(seven->GetLeftOperand()->GetLogString()));
}

// The identifier is found by going from the clause to its parent, which must be a scope. Two ways
// to fail are tried: a clause with no parent, and one under another kind of node.
TEST_F(AECommonTableExprTest, AScopeIdentifierNeedsAScopeAboveTheWithClause)
{
    AEWithClause alone;
    alone.AddCommonTableExpression(Entry("t"));
    AECommonTableExpr ref(AEWithClause::CTERef(&alone, 0));
    EXPECT_EQ("LogicError", Raised([&] { ref.GetLogString(); }));
    // Here the clause does have a parent, but a Unary node, so checking for a null parent alone
    // would not be enough.
    Owned parent(new Unary(Owned(new AEWithClause())));
    AEWithClause::CTERef underOther(static_cast<AEWithClause*>(parent->GetChild(0)), 0);
    EXPECT_EQ("LogicError", Raised([&] { underOther.GetScopeIdentifier(); }));
}

// Each construction gets one real operand and one null. The constructor has already taken over the
// real one when it refuses, so it has to be destroyed along with the failed scope.
TEST_F(AECommonTableExprTest, AScopeWithoutItsClauseOrQueryDestroysWhatItWasGiven)
{
    // Counted before either operand exists, so one that outlived its refusal would show up as a
    // difference at the end.
    const int live = LiveNodes::Count();
    EXPECT_EQ("InvalidArgument", Raised([] {
                  AECommonTableExprScope scope(AutoPtr<AEWithClause>(new AEWithClause()),
                                               AutoPtr<AERelationalExpr>(), 1);
              }));
    EXPECT_EQ("InvalidArgument", Raised([] {
                  AECommonTableExprScope scope(AutoPtr<AEWithClause>(),
                                               AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER})), 1);
              }));
    EXPECT_EQ(live, LiveNodes::Count());
}

// The scope, its clause and its query are copied as new nodes, but the copied reference goes on
// naming the source's clause. Until that is changed, the source's clause must outlive the copy's
// use of its reference.
TEST_F(AECommonTableExprTest, CopiesKeepTheScopeIdentifierAndTheReferencesStillPointAtTheirSource)
{
    AutoPtr<AECommonTableExprScope> scope = ScopeOver({"t", "u"}, 5);
    // The correlation name, one data-needed flag and the column names are set on the source so
    // that the copies can be seen to carry all three.
    QueryOf(*scope).SetCorName(WideText("x"));
    QueryOf(*scope).SetDataNeeded(1, true);
    QueryOf(*scope).OverrideColumnNames({WideText("p"), WideText("q"), WideText("r")});
    AutoPtr<AECommonTableExprScope> copy(scope->Clone());
    EXPECT_TRUE(copy->IsEquivalent(scope.Get()));
    EXPECT_EQ(nullptr, copy->GetParent());
    // Parents are set anew at both levels: the copied clause belongs to the copied scope, and the
    // copied entry u to the copied clause.
    EXPECT_EQ(copy.Get(), copy->GetLeftOperand()->GetParent());
    EXPECT_EQ(copy->GetLeftOperand(), copy->GetLeftOperand()->GetChild(1)->GetParent());
    // The copied clause remembers the clause it came from, while the source, which is no copy, has
    // no origin.
    EXPECT_EQ(scope->GetLeftOperand(), copy->GetLeftOperand()->GetOrigin());
    EXPECT_EQ(nullptr, scope->GetLeftOperand()->GetOrigin());
    EXPECT_EQ("AECommonTableExprScope 5", TextOf(copy->GetLogString()));
    AECommonTableExpr& copiedRef = QueryOf(*copy);
    // Until the clone validator moves it, a copied reference names its source's clause.
    EXPECT_EQ(scope->GetLeftOperand(), copiedRef.GetCTERef().m_withClause);
    // The flags come along in the copy: only column 1 was marked on the source.
    EXPECT_EQ((std::vector<talvo_uint8>{0, 1, 0}), copiedRef.GetDataNeededColumns());
    EXPECT_EQ("AECommonTableExpr: x (CTE=\"t\" Scope=5)", TextOf(copiedRef.GetLogString()));

    // A copy of the reference alone outlives the reference it was copied from.
    AutoPtr<AECommonTableExpr> refCopy(QueryOf(*scope).Clone());
    // Only the reference is taken out and destroyed. The scope keeps its clause, so the definition
    // t that refCopy names is still there when its columns are read.
    AutoPtr<AERelationalExpr> sourceRef = scope->TakeRightOperand();
    delete sourceRef.Detach();
    // The overriding names must belong to the copy itself, since the reference on which they were
    // set is gone.
    EXPECT_EQ((std::vector<std::string>{"p", "q", "r"}), ColumnNames(*refCopy));
    talvo_wstring name;
    refCopy->GetTableName(name);
    EXPECT_EQ("x", TextOf(name));
}

// Each class must call the slot for its own type. The base visitor raises InvalidOperation in all
// three slots, so a visitor has to override those it expects to reach.
TEST_F(AECommonTableExprTest, EachClassReachesItsOwnVisitorSlot)
{
    struct Visitor : AENodeVisitor
    {
        void VisitCommonTableExpr(AECommonTableExpr*) override { m_visited += "ref "; }
        void VisitCommonTableExprScope(AECommonTableExprScope*) override { m_visited += "scope "; }
        void VisitWithClause(AEWithClause*) override { m_visited += "with "; }
        std::string m_visited;
    };
    AutoPtr<AECommonTableExprScope> scope = ScopeOver({"t"}, 1);
    Visitor visitor;
    // Accepting a visitor calls the node's own slot and does not go down to the children.
    // Otherwise this call would already add more than "scope " and the final string would differ.
    scope->AcceptVisitor(visitor);
    scope->GetLeftOperand()->AcceptVisitor(visitor);
    QueryOf(*scope).AcceptVisitor(visitor);
    EXPECT_EQ("scope with ref ", visitor.m_visited);
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { scope->AcceptVisitor(plain); }));
    EXPECT_EQ("InvalidOperation", Raised([&] { scope->GetLeftOperand()->AcceptVisitor(plain); }));
    EXPECT_EQ("InvalidOperation", Raised([&] { QueryOf(*scope).AcceptVisitor(plain); }));
}
}
