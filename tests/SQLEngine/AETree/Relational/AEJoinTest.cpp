// Joins and cross joins: column numbering and routing, lookups by name in both operands, the
// caching marks by join type, the condition's states and the column counts that do not fit.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    // The condition is a constant true, enough wherever a test needs a join to have one but does
    // not look at what it says.
    AutoPtr<AEBooleanExpr> Condition()
    {
        return AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
    }

    // Each test runs over both kinds of join.
    struct JoinKind
    {
        const char* name;
        std::function<AutoPtr<AEBinaryRelationalExpr>(Relation, Relation)> make;
    };

    // Both entries take two relations and return the common base type, so one test body can run
    // over either kind. The inner join gets its condition here, as a cross join has none.
    const JoinKind JOIN_KINDS[] = {
        {"cross join",
         [](Relation in_left, Relation in_right) {
             return AutoPtr<AEBinaryRelationalExpr>(new AECrossJoin(std::move(in_left), std::move(in_right)));
         }},
        {"inner join",
         [](Relation in_left, Relation in_right) {
             return AutoPtr<AEBinaryRelationalExpr>(
                 new AEJoin(AE_INNER_JOIN, std::move(in_left), std::move(in_right), Condition()));
         }},
    };

    // A join of the type without its condition.
    std::function<AutoPtr<AEBinaryRelationalExpr>(Relation, Relation)> OuterOrInner(AEJoinType in_type)
    {
        // The type is captured by value because the returned function is called after in_type has
        // gone out of scope.
        return [in_type](Relation in_left, Relation in_right) {
            return AutoPtr<AEBinaryRelationalExpr>(new AEJoin(in_type, std::move(in_left), std::move(in_right)));
        };
    }

    // An empty table name makes the column unqualified.
    AEQColumnName ColumnName(const char* in_table, const char* in_column)
    {
        AEQColumnName name;
        name.m_table.m_name = Support::talvo_wstring(in_table);
        name.m_column.m_name = Support::talvo_wstring(in_column);
        return name;
    }
}

// With three columns on the left, join column n is the left's n when n is below 3 and otherwise
// the right's n - 3. Column 4 is therefore the right operand's column 1.
TEST(AEJoinTest, ColumnNumberingAndRouting)
{
    for (const JoinKind& kind : JOIN_KINDS)
    {
        SCOPED_TRACE(kind.name);
        AutoPtr<AEBinaryRelationalExpr> join = kind.make(MakeTable(3), MakeTable(2));
        AERelationalExpr* left = join->GetLeftOperand();
        AERelationalExpr* right = join->GetRightOperand();
        ASSERT_EQ(5, join->GetColumnCount());
        EXPECT_EQ(left->GetColumn(2), join->GetColumn(2));
        EXPECT_EQ(right->GetColumn(0), join->GetColumn(3));
        EXPECT_EQ(right->GetColumn(1), join->GetColumn(4));
        EXPECT_THROW(join->GetColumn(5), SEInvalidArgumentException);

        // Data-needed marks follow the same numbering: 4 reaches column 1 of the right operand,
        // and 1 reaches column 1 of the left.
        join->SetDataNeeded(4, true);
        join->SetDataNeeded(1, true);
        EXPECT_EQ((std::vector<bool>{false, true}), AsTable(right).m_needed);
        EXPECT_EQ((std::vector<bool>{false, true, false}), AsTable(left).m_needed);

        // A left-deep chain over A, B and C shows A's columns, then B's, then C's.
        Relation c = MakeTable(1);
        AERelationalExpr* cNode = c.Get();
        // The chain takes over the join, so left and right still point at living nodes. Its column
        // 4 passes through the inner join to the right operand's column 1, and column 5, just past
        // the inner five, is C's first.
        AutoPtr<AEBinaryRelationalExpr> chain = kind.make(Relation(join.Detach()), std::move(c));
        EXPECT_EQ(6, chain->GetColumnCount());
        EXPECT_EQ(left->GetColumn(0), chain->GetColumn(0));
        EXPECT_EQ(right->GetColumn(1), chain->GetColumn(4));
        EXPECT_EQ(cNode->GetColumn(0), chain->GetColumn(5));
        chain->SetDataNeeded(5, true);
        EXPECT_TRUE(AsTable(cNode).m_needed[0]);
    }
}

// Both operands are asked for a name. A match in one gives that operand's table and the column's
// number within it, not within the join; matches in both are an error.
TEST(AEJoinTest, NamesAreLookedUpInBothOperands)
{
    struct Case
    {
        const char* table;
        const char* column;
        int found; // 0 none, 1 left, 2 right, -1 ambiguous
        talvo_uint16 number;
    } cases[] = {
        {"", "x", 1, 1},  // the left operand's only
        {"", "k", 2, 1},  // the right operand's only
        {"", "id", -1, 0}, // a JOIN b ON id = b.k, with an id in both
        {"b", "id", 2, 0}, // qualified, so found once
        {"a", "id", 1, 0},
        {"", "none", 0, 0},
        {"c", "id", 0, 0},
    };
    for (const JoinKind& kind : JOIN_KINDS)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(kind.name) + " " + c.table + "." + c.column);
            // Each case gets new tables, because the lookup count checked below must come from
            // this case's single search.
            Relation a(new NamedTable("a", Names{"id", "x"}));
            Relation b(new NamedTable("b", Names{"id", "k"}));
            AERelationalExpr* aNode = a.Get();
            AERelationalExpr* bNode = b.Get();
            AutoPtr<AEBinaryRelationalExpr> join = kind.make(std::move(a), std::move(b));
            AEColumnInfo info;
            const AEQColumnName name = ColumnName(c.table, c.column);
            if (c.found < 0)
            {
                // The search runs twice, once for the error's key and once for its parameters.
                // That is why these cases leave before the check on the number of lookups.
                EXPECT_EQ("NonUniqueColRef", KeyOf([&] { join->FindQColumn(name, false, false, info); }));
                EXPECT_EQ((std::vector<std::string>{"id"}),
                          ParamsOf([&] { join->FindQColumn(name, false, false, info); }));
                continue;
            }
            EXPECT_EQ(0 != c.found, join->FindQColumn(name, false, false, info));
            if (0 != c.found)
            {
                AERelationalExpr* owner = (1 == c.found) ? aNode : bNode;
                // Only the addresses are compared; nothing is read through the cast pointer.
                EXPECT_EQ(reinterpret_cast<AENamedRelationalExpr*>(owner), info.GetNamedRelationalExpr());
                EXPECT_EQ(c.number, info.GetColumnNumberInNamedRelationalExpr());
            }
            // Stopping at a match on the left would be quicker but would miss an ambiguous name,
            // so the right operand must be searched even when the left has the column.
            EXPECT_EQ(1, static_cast<NamedTable*>(bNode)->m_lookups) << "the right operand is asked too";
        }
        AutoPtr<AEBinaryRelationalExpr> join = kind.make(MakeTable(1), MakeTable(1));
        AEColumnInfo info;
        // A qualifier without a column name is refused outright instead of being reported as not
        // found.
        EXPECT_THROW(join->FindQColumn(ColumnName("a", ""), false, false, info), SEInvalidArgumentException);
    }

    // The error names the column as written, qualifier and all.
    AECrossJoin twice(Relation(new NamedTable("t", Names{"id"})), Relation(new NamedTable("t", Names{"id"})));
    AEColumnInfo info;
    EXPECT_EQ((std::vector<std::string>{"t.id"}),
              ParamsOf([&] { twice.FindQColumn(ColumnName("t", "id"), false, false, info); }));
}

// One operand's subtree is marked for caching: the left one for a right outer join, the right one
// for the other types and for the cross join. The joins made by OuterOrInner have no condition, so
// the marking must not depend on it.
TEST(AEJoinTest, CachingMarksByJoinType)
{
    struct Case
    {
        const char* name;
        std::function<AutoPtr<AEBinaryRelationalExpr>(Relation, Relation)> make;
        bool marksLeft;
    } cases[] = {
        {"cross", JOIN_KINDS[0].make, false},
        {"inner", OuterOrInner(AE_INNER_JOIN), false},
        {"left", OuterOrInner(AE_LEFT_OUTER_JOIN), false},
        {"right", OuterOrInner(AE_RIGHT_OUTER_JOIN), true},
        {"full", OuterOrInner(AE_FULL_OUTER_JOIN), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The marked side's whole relational subtree.
        AutoPtr<AEBinaryRelationalExpr> inner(new AECrossJoin(MakeTable(1), MakeTable(1)));
        AEBinaryRelationalExpr* innerNode = inner.Get();
        // The two-table cross join goes on the side expected to be marked and a single table on
        // the other. This shows that the marks reach down through a whole subtree.
        AutoPtr<AEBinaryRelationalExpr> join =
            c.marksLeft ? c.make(Relation(inner.Detach()), MakeTable(1))
                        : c.make(MakeTable(1), Relation(inner.Detach()));
        join->EvaluateUseCaching();
        AERelationalExpr* other = c.marksLeft ? join->GetRightOperand() : join->GetLeftOperand();
        EXPECT_TRUE(innerNode->CanUseCache());
        EXPECT_TRUE(innerNode->GetLeftOperand()->CanUseCache());
        EXPECT_TRUE(innerNode->GetRightOperand()->CanUseCache());
        // Neither the other operand nor the join itself may be marked.
        EXPECT_FALSE(other->CanUseCache());
        EXPECT_FALSE(join->CanUseCache());
    }
}

// An outer join is taken through its life: made without a condition, given one, robbed of it and
// given it back. Setting needs an empty slot, and taking needs a full one.
TEST(AEJoinTest, TheConditionsStates)
{
    AEJoin join(AE_LEFT_OUTER_JOIN, MakeTable(1), MakeTable(1));
    EXPECT_EQ(AE_LEFT_OUTER_JOIN, join.GetJoinType());
    EXPECT_EQ(Support::talvo_wstring("AEJoin: AE_LEFT_OUTER_JOIN"), join.GetLogString());
    // The condition's place counts as a child even while it is empty. Code that walks the children
    // must therefore expect null at 2.
    ASSERT_EQ(3u, join.GetChildCount());
    EXPECT_EQ(nullptr, join.GetChild(2));
    EXPECT_EQ(nullptr, join.GetJoinCond());
    EXPECT_THROW(join.GetChild(3), SEInvalidArgumentException);
    EXPECT_THROW(static_cast<const AEJoin&>(join).GetChild(3), SEInvalidArgumentException);
    // The join may exist without a condition, but it does not validate until it has one.
    EXPECT_THROW(join.Validate(), AEInvalidAetException);
    EXPECT_THROW(join.TakeJoinCond(), SEInvalidOperationException);
    // The failure is caught by hand because its text is what matters: it must contain the
    // condition that the copy checks, showing that the copy failed for the missing join condition
    // and not for something else.
    try
    {
        join.Clone();
        ADD_FAILURE() << "a join without its condition was copied";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("!in_other.m_joinCond.IsNull()"));
    }

    // Null cannot be used to clear the condition; that is done with TakeJoinCond.
    EXPECT_THROW(join.SetJoinCond(AutoPtr<AEBooleanExpr>()), SEInvalidArgumentException);
    AutoPtr<AEBooleanExpr> condition = Condition();
    AEBooleanExpr* conditionNode = condition.Get();
    join.SetJoinCond(std::move(condition));
    EXPECT_EQ(conditionNode, join.GetChild(2));
    EXPECT_EQ(&join, conditionNode->GetParent());
    join.Validate();
    // A second condition does not replace the first. The error's first parameter names the method
    // that was called out of turn.
    EXPECT_EQ("SetJoinCond", ParamsOf([&] { join.SetJoinCond(Condition()); }).at(0));

    // Taking hands over ownership and clears the parent. The slot is then empty, so a second take
    // fails and the condition can be set again.
    AutoPtr<AEBooleanExpr> taken = join.TakeJoinCond();
    EXPECT_EQ(conditionNode, taken.Get());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_EQ("TakeJoinCond", ParamsOf([&] { join.TakeJoinCond(); }).at(0));
    join.SetJoinCond(std::move(taken));
    join.Validate();

    // Validate asks for the operands too.
    Relation left = join.TakeLeftOperand();
    EXPECT_THROW(join.Validate(), AEInvalidAetException);
    join.SetLeftOperand(std::move(left));

    EXPECT_EQ(Support::talvo_wstring("AE_FULL_OUTER_JOIN"), GetJoinTypeLogString(AE_FULL_OUTER_JOIN));
    // The enumerators in use lie below 4, and a value outside them is refused instead of getting
    // some default text.
    EXPECT_THROW(GetJoinTypeLogString(static_cast<AEJoinType>(4)), SEInvalidArgumentException);
    EXPECT_EQ(&join, join.GetAsJoin());
    EXPECT_THROW(join.GetAsCrossJoin(), SEInvalidOperationException);

    AEJoin inner(AE_INNER_JOIN, MakeTable(1), MakeTable(1), Condition());
    AEJoin left2(AE_LEFT_OUTER_JOIN, MakeTable(1), MakeTable(1), Condition());
    // The two joins differ only in their type, which must be enough to make them unequal.
    EXPECT_FALSE(inner.IsEquivalent(&left2));
    EXPECT_TRUE(AutoPtr<AEJoin>(inner.Clone())->IsEquivalent(&inner));
}

// Operands and conditions are moved into the constructors, so after a refusal nobody else can free
// them. A bad type, a null condition and a null operand on either side are tried, and the live
// count must come back to its start.
TEST(AEJoinTest, RefusalsDestroyWhatTheyWereGiven)
{
    const int before = LiveNodes::Count();
    EXPECT_THROW(AEJoin(static_cast<AEJoinType>(4), MakeTable(1), MakeTable(1)), SEInvalidArgumentException);
    EXPECT_THROW(AEJoin(static_cast<AEJoinType>(-1), MakeTable(1), MakeTable(1), Condition()),
                 SEInvalidArgumentException);
    EXPECT_THROW(AEJoin(AE_INNER_JOIN, MakeTable(1), MakeTable(1), AutoPtr<AEBooleanExpr>()),
                 SEInvalidArgumentException);
    EXPECT_THROW(AEJoin(AE_INNER_JOIN, Relation(), MakeTable(1)), SEInvalidArgumentException);
    EXPECT_THROW(AECrossJoin(MakeTable(1), Relation()), SEInvalidArgumentException);
    EXPECT_EQ(before, LiveNodes::Count());

    // Without an operand a cross join has no columns to give.
    AECrossJoin cross(MakeTable(1), MakeTable(1));
    // Held in a variable so that the operand lives on while the join is used without it. The
    // missing operand is noticed when the join is used, not when it is taken.
    Relation right = cross.TakeRightOperand();
    EXPECT_THROW(cross.GetColumnCount(), AEInvalidAetException);
    EXPECT_THROW(cross.GetColumn(0), AEInvalidAetException);
    EXPECT_THROW(cross.EvaluateUseCaching(), AEInvalidAetException);
}

// Column counts are 16-bit. 30000 + 35535 gives exactly 65535 and is accepted, while 40000 + 30000
// gives 70000 and must be refused when the join is made.
TEST(AEJoinTest, AColumnCountPast65535IsRefused)
{
    for (const JoinKind& kind : JOIN_KINDS)
    {
        SCOPED_TRACE(kind.name);
        AutoPtr<AEBinaryRelationalExpr> widest = kind.make(Relation(new Wide(30000)), Relation(new Wide(35535)));
        EXPECT_EQ(65535, widest->GetColumnCount());
        // Taken while widest is alive, so the difference measures only the refused joins and their
        // operands.
        const int before = LiveNodes::Count();
        // The sum would wrap to 4464 and send columns to the wrong operand.
        EXPECT_EQ("NumberCastError", KeyOf([&] { kind.make(Relation(new Wide(40000)), Relation(new Wide(30000))); }));
        // The parameter is the true sum, 70000, so the addition must be done in a wider type than
        // the count.
        EXPECT_EQ("70000", ParamsOf([&] { kind.make(Relation(new Wide(40000)), Relation(new Wide(30000))); }).at(0));
        EXPECT_EQ(before, LiveNodes::Count());
    }
}

// The column count is fixed when the join is made, and a replaced operand does not update it. The
// join must compare the two when used, since its numbering rests on the old widths.
TEST(AEJoinTest, AnOperandReplacedWithAnotherColumnCountIsRefused)
{
    for (const JoinKind& kind : JOIN_KINDS)
    {
        SCOPED_TRACE(kind.name);
        AutoPtr<AEBinaryRelationalExpr> join = kind.make(MakeTable(2), MakeTable(3));
        Relation right = join->TakeRightOperand();
        join->SetRightOperand(MakeTable(1));
        // The counted 5 columns would send column 3 to a right operand of one column.
        EXPECT_THROW(join->GetColumnCount(), AEInvalidAetException);
        // Column 2 would be the right operand's first column, which the new one-column table does
        // have. It is refused all the same: the mismatch counts, not whether this one column
        // exists.
        EXPECT_THROW(join->GetColumn(2), AEInvalidAetException);
        EXPECT_THROW(join->SetDataNeeded(3, true), AEInvalidAetException);

        // Inside a chain the stale join is met on the way down.
        AutoPtr<AEBinaryRelationalExpr> inner = kind.make(MakeTable(2), MakeTable(3));
        AEBinaryRelationalExpr* innerNode = inner.Get();
        AutoPtr<AEBinaryRelationalExpr> chain = kind.make(MakeTable(1), Relation(inner.Detach()));
        // The inner join is changed through a borrowed pointer while the chain owns it, and the
        // chain is not told. Its column 3 is the inner join's column 2, so the request ends at the
        // stale join.
        right = innerNode->TakeRightOperand();
        innerNode->SetRightOperand(MakeTable(1));
        EXPECT_THROW(chain->GetColumn(3), AEInvalidAetException);
        EXPECT_THROW(chain->SetDataNeeded(3, true), AEInvalidAetException);

        // An operand of the same width keeps the join usable.
        AutoPtr<AEBinaryRelationalExpr> same = kind.make(MakeTable(2), MakeTable(3));
        right = same->TakeRightOperand();
        same->SetRightOperand(MakeTable(3));
        EXPECT_EQ(5, same->GetColumnCount());
        // Column 4 is the right operand's column 2, and it must come from the new operand, not
        // from the one taken out.
        EXPECT_EQ(same->GetRightOperand()->GetColumn(2), same->GetColumn(4));
    }
}
}
