// The filter push-down on trees built from text: a filter fitted in above a table, subquery,
// join, cross join or Select, each outcome written as the tree's skeleton (relations, conditions,
// and "opt" on a condition marked optimized); outer joins always getting the Select; the data
// engine keeping a filter over a join's table; and the refusals, which leave the tree as it was.

#include "ManipulatorTestSupport.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace AEFilterPushDownTestScope
{
using namespace ManipulatorTest;

namespace
{
    // Adds nothing to RelationalNodeTest but a suite name. The tests share one path: Built turns
    // SQL into a tree, NodeOf and Comparison pick the position and the filter out of it,
    // PushDownFilter changes that tree in place, and Skeleton writes it as text to compare. As the
    // tree is changed, a Built serves one successful push only.
    class AEFilterPushDownTest : public RelationalNodeTest
    {
    };

    /// A comparison's side: table.column of a column, a literal's text.
    std::string SideText(const AENode* in_list)
    {
        // Only the first item of the list is read, so a row comparison such as (a, b) = (1, 2)
        // would show just its first pair.
        const AENode* value = in_list->GetChild(0);
        if (AE_NT_VX_LITERAL == value->GetNodeType())
        {
            return TextOf(value->GetAsValueExpr()->GetAsLiteral()->GetLiteralValue());
        }
        // "catalog"."schema"."table"."column": the last two names.
        std::string text = TextOf(value->GetLogString());
        text = text.substr(text.find(": ") + 2);
        std::vector<std::string> names;
        // Collects the quoted names from left to right: "c"."s"."t"."b" gives c, s, t, b, and the
        // caller sees t.b.
        for (size_t at = 0; at < text.size();)
        {
            const size_t open = text.find('"', at);
            const size_t close = text.find('"', open + 1);
            // Both have to be tested. When no opening quote is left, open + 1 wraps round to 0 and
            // the search for close starts again at the front, where it can find a quote already
            // used.
            if ((std::string::npos == open) || (std::string::npos == close))
            {
                break;
            }
            names.push_back(text.substr(open + 1, close - open - 1));
            at = close + 1;
        }
        // With fewer than two quoted names there is no table.column to form, so the text after the
        // colon is returned whole.
        return (names.size() < 2) ? text : names[names.size() - 2] + "." + names.back();
    }

    /// Relations and conditions, one a line, two blanks further in per level: a table by its
    /// name, a join with its type, a comparison as "l op r", a connective in capitals; a condition marked optimized ends in
    /// " opt". Value lists and projections' items are left out.
    std::string Skeleton(const AENode* in_root)
    {
        // Indexed directly by GetComparisonOp, so the order here must stay that of the operator's
        // numeric values; an operator outside these six has no entry.
        static const char* const ops[] = {"=", "<>", ">", ">=", "<", "<="};
        std::string out;
        // A stack of nodes still to write, each with its depth, in place of recursion. The depth
        // travels with the node because siblings of different levels lie on the stack together.
        std::vector<std::pair<const AENode*, size_t>> work{{in_root, 0}};
        while (!work.empty())
        {
            const AENode* node = work.back().first;
            const size_t depth = work.back().second;
            work.pop_back();
            std::string text = TextOf(node->GetLogString());
            // The kind is the log string without its first two characters, up to the colon.
            // Without a colon the count is still huge, and the rest of the text is taken.
            const std::string kind = text.substr(2, text.find(':') - 2);
            std::string line;
            if (node->IsBooleanExpr())
            {
                const AEBooleanExpr* condition = node->GetAsBooleanExpr();
                if (AE_NT_BX_COMPARISON == node->GetNodeType())
                {
                    line = SideText(node->GetChild(0)) + " " + ops[condition->GetAsComparison()->GetComparisonOp()] + " " +
                           SideText(node->GetChild(1));
                }
                else
                {
                    // AND, OR, NOT, TRUE as SQL writes them.
                    line = (AE_NT_BX_BOOLEAN_TRUE == node->GetNodeType()) ? "TRUE" : kind;
                    for (char& letter : line)
                    {
                        // The cast to unsigned char is needed because toupper is undefined for a
                        // negative char.
                        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
                    }
                }
                // Applies to comparisons, connectives and TRUE alike, so the expected texts also
                // tell a TRUE left behind by a push ("TRUE opt") from one a test put in itself
                // ("TRUE").
                line += condition->HasBeenOptimized() ? " opt" : "";
            }
            else if (node->IsRelationalExpr() || node->IsStatement())
            {
                line = kind;
                if (AE_NT_RX_TABLE == node->GetNodeType())
                {
                    // Keeps what follows the last dot; with no dot, rfind gives npos, npos + 1 is
                    // 0, and the whole text stays.
                    line += " " + text.substr(text.rfind('.') + 1);
                }
                else if (AE_NT_RX_JOIN == node->GetNodeType())
                {
                    // Every type but inner is written as "outer", so a left join cannot be told
                    // from a right or full one here.
                    line += (AE_INNER_JOIN == static_cast<const AEJoin*>(node)->GetJoinType()) ? " inner" : " outer";
                }
            }
            else
            {
                // Leaves before the children are pushed, so the whole subtree is left out, not
                // just this node. Relations or conditions beneath a value list therefore never
                // show.
                continue;
            }
            out += std::string(2 * depth, ' ') + line + "\n";
            // Both sides already stand in the line through SideText, so the walk does not go
            // further down.
            if (AE_NT_BX_COMPARISON == node->GetNodeType())
            {
                continue;
            }
            // Pushed last to first, since the stack hands back the newest entry: a join's left
            // operand is then written before its right one, and both before the condition.
            for (size_t i = node->GetChildCount(); i > 0; --i)
            {
                // An operand or condition may be absent; it gets no line.
                if (const AENode* child = node->GetChild(i - 1))
                {
                    work.emplace_back(child, depth + 1);
                }
            }
        }
        return out;
    }

    /// Answers no to filters, yes to relations.
    class NoFilters : public DSIExtPassdownInformation
    {
    public:
        // The two overloads differ on purpose: the join's table is accepted as a relation, but a
        // filter over it is not, which is the case where the filter has to stay above the join.
        bool CanHandlePassdown(AEBooleanExpr*) override { return false; }
        bool CanHandlePassdown(AERelationalExpr*) override { return true; }
    };

    // Replaces the condition of the first join found. This takes the ON comparison out of the
    // tree, so the later ones move up by one: in kJoinedWhere, t.b = u.x is comparison 1 before
    // the call and 0 after it.
    void MakeJoinConditionTrue(Built& io_built)
    {
        AEJoin* join = NodeOf(io_built.Root(), AE_NT_RX_JOIN)->GetAsRelationalExpr()->GetAsJoin();
        // Holds the condition taken out and frees it on return, so a pointer to it obtained
        // earlier must not be used afterwards.
        AutoPtr<AEBooleanExpr> old = join->TakeJoinCond();
        join->SetJoinCond(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    }

    // Counts from 0 in walking order, where a join's ON comes before the WHERE above it. In "ON
    // t.a = u.a WHERE t.b = 1 AND u.x = 2" the indexes are 0, 1 and 2 in that order. The tree
    // keeps ownership.
    AEBooleanExpr* Comparison(Built& in_built, size_t in_index)
    {
        return NodeOf(in_built.Root(), AE_NT_BX_COMPARISON, in_index)->GetAsBooleanExpr();
    }

    // The WHERE compares a column of t with one of u, so it needs both tables, and the join is the
    // lowest place where it can be evaluated.
    const char* const kJoinedWhere = "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = u.x";
    const char* const kLeftJoinedWhere = "SELECT t.a FROM t LEFT JOIN u ON t.a = u.a WHERE t.b = u.x";
}

TEST_F(AEFilterPushDownTest, AFilterIsFittedInAtItsPosition)
{
    const struct
    {
        const char* name;
        const char* sql;
        // nullptr makes an empty function, which the loop tests before calling.
        std::function<void(Built&)> shape; // applied first
        size_t filter;                     // comparison, in walking order
        AENodeType position;               // the first node of that kind
        // A filter that was its holder's whole condition leaves "TRUE opt" there; one taken from
        // an AND leaves the other term alone. At its new place it comes first in an AND, unless an
        // equal inner ON already stands there, which is kept unmarked and not doubled. The derived
        // table and the outer joins get a new Select even right beneath one, while the single
        // table and the cross join use the Select above them.
        const char* expected;
    } cases[] = {
        {"a table of a join, one conjunct of two", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1 AND u.x = 2", nullptr,
         1, AE_NT_RX_TABLE,
         "Query\n  Project\n    Select\n      Join inner\n        Select\n          Table t\n          t.b = 1 opt\n"
         "        Table u\n        t.a = u.a\n      u.x = 2\n"},
        {"a table of a join, the whole WHERE", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1", nullptr, 1,
         AE_NT_RX_TABLE,
         "Query\n  Project\n    Select\n      Join inner\n        Select\n          Table t\n          t.b = 1 opt\n"
         "        Table u\n        t.a = u.a\n      TRUE opt\n"},
        {"a table under its WHERE", "SELECT a FROM t WHERE a = 1 AND b = 2", nullptr, 1, AE_NT_RX_TABLE,
         "Query\n  Project\n    Select\n      Table t\n      AND\n        t.b = 2 opt\n        t.a = 1\n"},
        {"an inner join whose ON is TRUE", kJoinedWhere, MakeJoinConditionTrue, 0, AE_NT_RX_JOIN,
         "Query\n  Project\n    Select\n      Join inner\n        Table t\n        Table u\n        t.b = u.x opt\n"
         "      TRUE opt\n"},
        {"an inner join with an ON", kJoinedWhere, nullptr, 1, AE_NT_RX_JOIN,
         "Query\n  Project\n    Select\n      Join inner\n        Table t\n        Table u\n        AND\n"
         "          t.b = u.x opt\n          t.a = u.a\n      TRUE opt\n"},
        {"an inner join's own ON again", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.a = u.a", nullptr, 1,
         AE_NT_RX_JOIN, "Query\n  Project\n    Select\n      Join inner\n        Table t\n        Table u\n        t.a = u.a\n"
                        "      TRUE opt\n"},
        {"inside the join's ON", "SELECT t.a FROM t JOIN u ON t.a = u.a AND t.b = u.x", nullptr, 0, AE_NT_RX_JOIN,
         "Query\n  Project\n    Join inner\n      Table t\n      Table u\n      AND\n        t.a = u.a opt\n"
         "        t.b = u.x\n"},
        {"an outer join", kLeftJoinedWhere, nullptr, 1, AE_NT_RX_JOIN,
         "Query\n  Project\n    Select\n      Select\n        Join outer\n          Table t\n          Table u\n"
         "          t.a = u.a\n        t.b = u.x opt\n      TRUE opt\n"},
        // The ON of an outer join keeps unmatched rows: neither TRUE nor an equal condition takes
        // the filter.
        {"an outer join whose ON is TRUE", kLeftJoinedWhere, MakeJoinConditionTrue, 0, AE_NT_RX_JOIN,
         "Query\n  Project\n    Select\n      Select\n        Join outer\n          Table t\n          Table u\n"
         "          TRUE\n        t.b = u.x opt\n      TRUE opt\n"},
        {"an outer join's own ON again", "SELECT t.a FROM t LEFT JOIN u ON t.a = u.a WHERE t.a = u.a", nullptr, 1,
         AE_NT_RX_JOIN,
         "Query\n  Project\n    Select\n      Select\n        Join outer\n          Table t\n          Table u\n"
         "          t.a = u.a\n        t.a = u.a opt\n      TRUE opt\n"},
        {"a derived table under a Select", "SELECT d.a FROM (SELECT a FROM t) d WHERE d.a = 1", nullptr, 0,
         AE_NT_RX_SUBQUERY,
         "Query\n  Project\n    Select\n      Select\n        SubQuery\n          Project\n            Table t\n"
         "        d.a = 1 opt\n      TRUE opt\n"},
        {"a cross join under its WHERE", "SELECT t.a FROM t, u WHERE t.a = u.a AND t.b = u.x", nullptr, 1,
         AE_NT_RX_CROSSJOIN,
         "Query\n  Project\n    Select\n      CrossJoin\n        Table t\n        Table u\n      AND\n"
         "        t.b = u.x opt\n        t.a = u.a\n"},
        {"a cross join under an equal WHERE", "SELECT t.a FROM t, u WHERE t.a = u.a", nullptr, 0, AE_NT_RX_CROSSJOIN,
         "Query\n  Project\n    Select\n      CrossJoin\n        Table t\n        Table u\n      t.a = u.a opt\n"},
        {"a Select", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1", nullptr, 0, AE_NT_RX_SELECT,
         "Query\n  Project\n    Select\n      Join inner\n        Table t\n        Table u\n        TRUE opt\n"
         "      AND\n        t.a = u.a opt\n        t.b = 1\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the push rearranges the tree.
        Built built(c.sql);
        // An ASSERT returns from the test, so a statement that fails to build also ends the cases
        // after it.
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        if (c.shape)
        {
            c.shape(built);
        }
        DSIExtPassdownInformation passdown;
        // The filter is looked up after the shaping, as its index counts in the shaped tree. It is
        // still held by its old place when passed, and the push has to take it out from there.
        AETreeManipulator::PushDownFilter(&passdown, Comparison(built, c.filter),
                                          NodeOf(built.Root(), c.position)->GetAsRelationalExpr());
        EXPECT_EQ(c.expected, Skeleton(built.Root()));
    }
}

TEST_F(AEFilterPushDownTest, FiltersWithoutAPlaceOfTheirOwn)
{
    // A cross join directly under the query statement, the filter held by no node.
    Built built("SELECT t.a FROM t, u WHERE t.a = u.a");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    AEQuery* query = static_cast<AEQuery*>(built.Root());
    // Takes the tree apart from the top, Query, Project, Select, CrossJoin, each step leaving the
    // node above without that part. The emptied Project and Select are freed by their AutoPtrs at
    // the end of the test.
    AutoPtr<AEQueryOperation> project = query->TakeOperand();
    AutoPtr<AERelationalExpr> select = static_cast<AEProject*>(project.Get())->TakeOperand();
    AutoPtr<AEBooleanExpr> filter = select->GetAsSelect()->TakeSelectCond();
    AutoPtr<AERelationalExpr> crossJoin = select->GetAsSelect()->TakeOperand();
    // Noted before the move below, which leaves crossJoin empty.
    AERelationalExpr* position = crossJoin.Get();
    query->SetOperand(AutoPtr<AEQueryOperation>(std::move(crossJoin)));
    DSIExtPassdownInformation passdown;
    // Detach gives up the ownership, as no node holds this filter. There is no old place to fill
    // with TRUE, so the result has just the new Select between the Query and the cross join.
    AETreeManipulator::PushDownFilter(&passdown, filter.Detach(), position);
    EXPECT_EQ("Query\n  Select\n    CrossJoin\n      Table t\n      Table u\n    t.a = u.a opt\n", Skeleton(built.Root()));

    // A Select whose condition is TRUE takes the filter in its place.
    Built joined(kJoinedWhere);
    ASSERT_NE(nullptr, joined.Root()) << joined.m_refusal;
    AESelect* where = NodeOf(joined.Root(), AE_NT_RX_SELECT)->GetAsRelationalExpr()->GetAsSelect();
    AutoPtr<AEBooleanExpr> condition = where->TakeSelectCond();
    where->SetSelectCond(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    // The TRUE set above is replaced outright: neither an AND with TRUE nor a second Select
    // appears, and the join's own ON is not touched.
    AETreeManipulator::PushDownFilter(&passdown, condition.Detach(), where);
    EXPECT_EQ("Query\n  Project\n    Select\n      Join inner\n        Table t\n        Table u\n        t.a = u.a\n"
              "      t.b = u.x opt\n",
              Skeleton(joined.Root()));
}

TEST_F(AEFilterPushDownTest, AnEngineThatTakesTheJoinButNotTheFilterKeepsItAbove)
{
    Built built("SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    NoFilters passdown;
    // Comparison 1 is t.b = 1, as 0 is the ON. The same statement with the plain passdown
    // information gets a Select over t; here the filter ends where it began, and only its mark
    // shows that it was handled.
    AETreeManipulator::PushDownFilter(&passdown, Comparison(built, 1),
                                      NodeOf(built.Root(), AE_NT_RX_TABLE)->GetAsRelationalExpr());
    EXPECT_EQ("Query\n  Project\n    Select\n      Join inner\n        Table t\n        Table u\n        t.a = u.a\n"
              "      t.b = 1 opt\n",
              Skeleton(built.Root()));
}

TEST_F(AEFilterPushDownTest, RefusalsLeaveTheTreeAsItWas)
{
    // A term may be pushed only if every row must meet it. For t.b = 1 OR u.x = 2, a row with t.b
    // = 5 and u.x = 2 belongs to the result but would be lost if t were filtered by t.b = 1; under
    // NOT, the push would keep just the rows to be dropped. A projection as position is passed
    // over without an error.
    const struct
    {
        const char* name;
        const char* sql;
        size_t filter;
        AENodeType position;
        std::string refusal; // empty: nothing is done
    } cases[] = {
        {"a disjunct", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1 OR u.x = 2", 1, AE_NT_RX_TABLE, "InvalidArgument"},
        {"a negated term", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE NOT (t.b = 1)", 1, AE_NT_RX_TABLE, "InvalidArgument"},
        {"a projection", "SELECT a FROM t WHERE a = 1", 0, AE_NT_RX_PROJECT, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        // Taken as text before the call, so later changes to the tree cannot alter it.
        const std::string before = built.Print();
        DSIExtPassdownInformation passdown;
        EXPECT_EQ(c.refusal, Refusal([&] {
                      AETreeManipulator::PushDownFilter(&passdown, Comparison(built, c.filter),
                                                        NodeOf(built.Root(), c.position)->GetAsRelationalExpr());
                  }));
        // Compared after the silent case too, where an empty refusal alone would not show that
        // nothing was moved.
        EXPECT_EQ(before, built.Print());
    }
    Built built("SELECT a FROM t WHERE a = 1");
    DSIExtPassdownInformation passdown;
    // One argument is null at a time and the others are valid, so the text names the check that
    // was hit. The first refusal comes before any change, which lets the second call use the same
    // tree.
    EXPECT_EQ("Assertion in_pdInfo", Refusal([&] {
                  AETreeManipulator::PushDownFilter(nullptr, Comparison(built, 0),
                                                    NodeOf(built.Root(), AE_NT_RX_TABLE)->GetAsRelationalExpr());
              }));
    EXPECT_EQ("Assertion in_filter", Refusal([&] {
                  AETreeManipulator::PushDownFilter(&passdown, nullptr, NodeOf(built.Root(), AE_NT_RX_TABLE)->GetAsRelationalExpr());
              }));
}
}
