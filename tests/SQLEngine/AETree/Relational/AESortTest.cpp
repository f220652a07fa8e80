// ORDER BY and top-N: the columns a sort shows, its keys' range, the children of a top-N sort and
// what a failed construction leaves behind.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    // An integer value node for a limit or an offset, with in_name as its text.
    SharedPtr<AEValueExpr> Number(const char* in_name)
    {
        return SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, in_name));
    }

    // Tells an assertion, whose text is returned, from an engine exception, which gives a fixed
    // word. An empty string means that nothing was thrown.
    std::string AssertionText(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SESqlEngineException&)
        {
            return "engine exception";
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "";
    }
}

TEST(AESortTest, ColumnsAndKeyRange)
{
    // Keys count columns from 0 and are checked against the operand's columns, not the restricted
    // count. With 5 columns restricted to 3, key 4 is accepted although the sort does not show
    // that column, while key 5 is refused.
    struct Case
    {
        const char* name;
        size_t operandColumns;
        // Zero means no restriction: the sort then shows as many columns as its operand.
        talvo_uint16 restricted;
        std::vector<SESortSpec> keys;
        int columns; // or -1 when the keys are refused
    } cases[] = {
        {"restricted to 3 of 5, a key on a hidden column", 5, 3, {{4, true}, {0, false}}, 3},
        {"no restriction", 4, 0, {{3, true}}, 4},
        {"restricted to all", 4, 4, {{0, true}}, 4},
        {"a key equal to the column count", 4, 0, {{1, true}, {4, true}}, -1},
        {"a key past the hidden columns", 5, 3, {{5, true}}, -1},
        {"no keys", 2, 0, {}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = LiveNodes::Count();
        Relation operand = MakeTable(c.operandColumns);
        // Kept from before the move, so that the sort's columns can be compared with the
        // operand's.
        AERelationalExpr* operandNode = operand.Get();
        if (c.columns < 0)
        {
            // The operand has already been moved into the constructor when the key check throws,
            // so the constructor's side has to destroy it.
            EXPECT_EQ("OrderByPositionNumberOutOfRange",
                      KeyOf([&] { AESort(std::move(operand), Keys(c.keys), c.restricted); }));
            EXPECT_EQ(before, LiveNodes::Count()) << "the operand is destroyed";
            continue;
        }
        AESort sort(std::move(operand), Keys(c.keys), c.restricted);
        EXPECT_EQ(c.columns, sort.GetColumnCount());
        for (talvo_uint16 i = 0; i < sort.GetColumnCount(); ++i)
        {
            // The very same column objects are expected, not copies: a sort changes the order of
            // rows and leaves their columns alone.
            EXPECT_EQ(operandNode->GetColumn(i), sort.GetColumn(i));
        }
        // The restricted count is the limit here. With 3 of 5 shown, index 3 is refused although
        // the operand has such a column.
        EXPECT_THROW(sort.GetColumn(static_cast<talvo_uint16>(c.columns)), SEInvalidArgumentException);
        ASSERT_EQ(c.keys.size(), sort.GetSortSpecs().size());
        // The keys keep their given order, which decides which of them sorts first.
        for (size_t i = 0; i < c.keys.size(); ++i)
        {
            EXPECT_EQ(c.keys[i].m_column, sort.GetSortSpecs()[i].m_column);
            EXPECT_EQ(c.keys[i].m_isAscending, sort.GetSortSpecs()[i].m_isAscending);
        }
    }
}

TEST(AESortTest, RefusalsDestroyWhatTheyWereGiven)
{
    const int before = LiveNodes::Count();
    // A restriction wider than the operand, 3 over 2 columns, is an assertion and not an engine
    // exception. A count equal to the operand's passes, as the case restricted to all 4 shows.
    EXPECT_NE(std::string::npos, AssertionText([] { AESort(MakeTable(2), Keys({}), 3); })
                                     .find("in_restrictedColCount <= m_operand->GetColumnCount()"));
    EXPECT_THROW(AESort(Relation(), Keys({}), 0), SEInvalidArgumentException);
    EXPECT_THROW(AESort(MakeTable(2), AutoPtr<std::vector<SESortSpec>>(), 0), SEInvalidArgumentException);
    // The third argument picks the constructor: a bool makes it the percent flag, a value makes
    // the second argument the rows to skip. A null value is refused in each position.
    EXPECT_THROW(AETopNSort(MakeTable(2), SharedPtr<AEValueExpr>(), false, Keys({}), 0), SEInvalidArgumentException);
    EXPECT_THROW(AETopNSort(MakeTable(2), SharedPtr<AEValueExpr>(), Number("top"), Keys({}), 0),
                 SEInvalidArgumentException);
    EXPECT_THROW(AETopNSort(MakeTable(2), Number("skip"), SharedPtr<AEValueExpr>(), Keys({}), 0),
                 SEInvalidArgumentException);
    // The key check covers top-N as well: over 2 columns the keys 0 and 1 are valid, and 2 is not.
    EXPECT_EQ("OrderByPositionNumberOutOfRange",
              KeyOf([] { AETopNSort(MakeTable(2), Number("top"), false, Keys({{2, true}}), 0); }));
    // One count at the end covers all the refusals above, so a leak in any of them fails here
    // without saying which.
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AESortTest, OperandForwardingAndCasts)
{
    AESort sort(MakeTable(4), Keys({{1, true}}), 0);
    sort.SetDataNeeded(2, true);
    // The index is passed on unchanged, so the third of the four columns is marked and the others
    // are left alone.
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), AsTable(sort.GetOperand()).m_needed);
    std::vector<AENode*> dependencies;
    sort.GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{sort.GetOperand()}), dependencies);
    EXPECT_EQ(&sort, sort.GetAsSort());
    EXPECT_EQ(&sort, sort.GetAsUnaryRelationalExpr());
    EXPECT_TRUE(sort.IsUnaryRelationalExpr());
    // A plain sort is no top-N, but the reverse holds: AETopNSort also answers GetAsSort, as
    // checked further down.
    EXPECT_THROW(sort.GetAsTopNSort(), SEInvalidOperationException);
    EXPECT_THROW(sort.GetAsBinaryRelationalExpr(), SEInvalidOperationException);
    EXPECT_EQ(Support::talvo_wstring("AESort"), sort.GetLogString());

    // Without its operand: a restricted count still answers, nothing else does.
    Relation taken = sort.TakeOperand();
    // This sort was built with a restricted count of 0, so its column count has to come from the
    // operand, which is gone.
    EXPECT_THROW(sort.GetColumnCount(), AEInvalidAetException);
    EXPECT_THROW(sort.GetColumn(0), AEInvalidAetException);
    EXPECT_THROW(sort.SetDataNeeded(0, true), AEInvalidAetException);
    AESort restricted(MakeTable(4), Keys({}), 2);
    Relation takenToo = restricted.TakeOperand();
    // The count of 2 is stored in the node, so it needs no operand; the column itself still does.
    EXPECT_EQ(2, restricted.GetColumnCount());
    EXPECT_THROW(restricted.GetColumn(0), AEInvalidAetException);
}

TEST(AESortTest, TopNChildren)
{
    SharedPtr<AEValueExpr> top = Number("top");
    // The test keeps its own share of the limit, so it can check both the child pointer and the
    // parent link set by the constructor.
    AETopNSort percent(MakeTable(3), top, true, Keys({{0, true}}), 0);
    EXPECT_TRUE(percent.IsPercent());
    // Without rows to skip there are two children, the operand and then the limit, and index 2 is
    // out of range.
    ASSERT_EQ(2u, percent.GetChildCount());
    EXPECT_EQ(percent.GetOperand(), percent.GetChild(0));
    EXPECT_EQ(top.Get(), percent.GetChild(1));
    EXPECT_EQ(&percent, top->GetParent());
    EXPECT_THROW(percent.GetChild(2), SEInvalidArgumentException);
    // The const overload has a range check of its own to pass.
    EXPECT_THROW(static_cast<const AETopNSort&>(percent).GetChild(2), SEInvalidArgumentException);
    EXPECT_EQ(nullptr, percent.GetSkipValueExpr());
    EXPECT_TRUE(percent.GetSkipValueExprSharedPtr().IsNull());
    EXPECT_EQ(top, percent.GetTopValueExprSharedPtr());
    EXPECT_EQ(&percent, percent.GetAsTopNSort());
    EXPECT_EQ(&percent, percent.GetAsSort());
    EXPECT_EQ(Support::talvo_wstring("AETopNSort"), percent.GetLogString());

    SharedPtr<AEValueExpr> skip = Number("skip");
    // This constructor takes the rows to skip before the limit and has no percent flag, so the
    // node is not a percentage.
    AETopNSort limit(MakeTable(3), skip, Number("count"), Keys({}), 2);
    EXPECT_FALSE(limit.IsPercent());
    ASSERT_EQ(3u, limit.GetChildCount());
    EXPECT_EQ(limit.GetOperand(), limit.GetChild(0));
    EXPECT_EQ(limit.GetTopValueExpr(), limit.GetChild(1));
    // The child order differs from the argument order: the limit is child 1 and the rows to skip
    // come last, as child 2.
    EXPECT_EQ(skip.Get(), static_cast<const AETopNSort&>(limit).GetChild(2));
    EXPECT_EQ(&limit, skip->GetParent());
    EXPECT_THROW(limit.GetChild(3), SEInvalidArgumentException);
    EXPECT_EQ(2, limit.GetColumnCount());

    // The walk passes the values too.
    std::vector<AENode*> walked;
    // The walk gives a node before its children and takes the children in index order. The table
    // is a leaf, so four nodes come out.
    AETreeWalker walker(&limit);
    while (walker.HasMore())
    {
        walked.push_back(walker.GetNext());
    }
    EXPECT_EQ((std::vector<AENode*>{&limit, limit.GetOperand(), limit.GetTopValueExpr(), skip.Get()}), walked);
}

TEST(AESortTest, EquivalenceComparesKeysAndFlags)
{
    // Each call builds a new operand, so equivalence has to come from comparing structure and not
    // from shared nodes.
    auto sort = [](std::vector<SESortSpec> in_keys, talvo_uint16 in_restricted) {
        return AESort(MakeTable(3), Keys(std::move(in_keys)), in_restricted);
    };
    AESort base = sort({{0, true}, {2, false}}, 0);
    EXPECT_TRUE(sort({{0, true}, {2, false}}, 0).IsEquivalent(&base));
    // From here each sort differs from base in one respect: the direction of a key, the column of
    // a key, the number of keys, then the restricted count.
    EXPECT_FALSE(sort({{0, true}, {2, true}}, 0).IsEquivalent(&base));
    EXPECT_FALSE(sort({{0, true}, {1, false}}, 0).IsEquivalent(&base));
    EXPECT_FALSE(sort({{0, true}}, 0).IsEquivalent(&base));
    EXPECT_FALSE(sort({{0, true}, {2, false}}, 2).IsEquivalent(&base));

    AETopNSort percent(MakeTable(3), Number("top"), true, Keys({}), 0);
    AETopNSort rows(MakeTable(3), Number("top"), false, Keys({}), 0);
    // Everything but the percent flag matches, so the flag has to take part in the comparison.
    EXPECT_FALSE(rows.IsEquivalent(&percent));
    EXPECT_TRUE(AutoPtr<AETopNSort>(percent.Clone())->IsEquivalent(&percent));
}
}
