/*
 * Checks how the sort, filters and dependencies that a parent operator offers to its subtree are
 * stored and passed on. A sort holds the wanted keys and accepts at most one pushed-down answer,
 * which must match them in full or, where welcome, in a prefix. Containers form a chain through
 * the parent pointer given at construction: a dependency added at the bottom climbs it until a
 * container counts that relation as local. Filters are held by pointer, so marking one through a
 * lower container shows in the object the upper one holds.
 */
#include "../AETree/Value/ValueTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace
{
    enum SortOutcome
    {
        STORED_FULLY,   // stored, and fully pushed down
        STORED_PARTLY,  // stored, not fully pushed down
        REFUSED
    };

    // The first argument is the column and the second is true for ascending, so A_ASC and A_DESC
    // differ in direction alone.
    const SESortSpec A_ASC(0, true);
    const SESortSpec A_DESC(0, false);
    const SESortSpec B_ASC(1, true);
    const SESortSpec C_ASC(2, true);
}

TEST(ETPushDownSortTest, WantedOfferedAndPrefixFlagGiveTheStoredSortOrTheError)
{
    struct Case
    {
        const char* m_name;
        std::vector<SESortSpec> m_wanted;
        std::vector<SESortSpec> m_offered;
        bool m_prefixWelcome;
        SortOutcome m_outcome;
    };
    // One shared leading key is enough when prefixes are welcome: wanted (A, B) against offered
    // (A, C) agrees on A, so it is stored but not fully pushed down. With no shared leading key,
    // as for (B, A) or an empty offer, the flag does not help.
    const Case cases[] = {
        {"exactly the wanted sort", {A_ASC, B_ASC}, {A_ASC, B_ASC}, false, STORED_FULLY},
        {"longer, beginning with the wanted sort", {A_ASC}, {A_ASC, B_ASC}, false, STORED_FULLY},
        {"a strict prefix without prefixes welcome", {A_ASC, B_ASC}, {A_ASC}, false, REFUSED},
        {"a strict prefix with prefixes welcome", {A_ASC, B_ASC}, {A_ASC}, true, STORED_PARTLY},
        {"a prefix differing in its second key", {A_ASC, B_ASC}, {A_ASC, C_ASC}, true, STORED_PARTLY},
        {"the first key in the other direction", {A_ASC}, {A_DESC}, true, REFUSED},
        {"another first key", {A_ASC, B_ASC}, {B_ASC, A_ASC}, true, REFUSED},
        {"nothing", {A_ASC}, {}, true, REFUSED},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        ETPushDownSort sort(test.m_wanted, false, test.m_prefixWelcome);
        if (REFUSED == test.m_outcome)
        {
            // A refused offer must leave the object as it was, with no stored sort and the flag
            // still false.
            EXPECT_THROW(sort.SetPushedDownSort(test.m_offered), SEInvalidArgumentException);
            EXPECT_EQ(nullptr, sort.GetPushedDownSort());
            EXPECT_FALSE(sort.WasFullyPushedDown());
            continue;
        }
        sort.SetPushedDownSort(test.m_offered);
        ASSERT_NE(nullptr, sort.GetPushedDownSort());
        EXPECT_EQ(test.m_offered.size(), sort.GetPushedDownSort()->size());
        EXPECT_EQ(STORED_FULLY == test.m_outcome, sort.WasFullyPushedDown());
        // A sort is stored once; even offering the same keys again is an invalid operation, not an
        // invalid argument.
        EXPECT_THROW(sort.SetPushedDownSort(test.m_offered), SEInvalidOperationException);
    }
    EXPECT_THROW(ETPushDownSort({}, false, false), SEInvalidArgumentException);
    // The 42 shows that the out parameter stays untouched when there is no top row count.
    talvo_uint64 count = 42;
    EXPECT_FALSE(ETPushDownSort({A_ASC}, false, false).GetTopRowCount(count));
    EXPECT_EQ(42u, count);
}

TEST(ETPushDownContainerTest, DependenciesClimbPastLocalRelationsOnce)
{
    AutoPtr<NamedColumns> outer = MakeNamedColumns("OUTER", {"a"});
    AutoPtr<NamedColumns> local = MakeNamedColumns("LOCAL", {"b"});
    ETPushDownContainer top(nullptr);
    // The middle container names LOCAL as its own relation, so that dependency ends below it while
    // OUTER goes on to the top.
    ETPushDownContainer middle(&top, {local.Get()});
    ETPushDownContainer bottom(&middle);
    bottom.AddSubtreeDependency(outer.Get());
    // The repeated add must be harmless, since the dependencies form a set.
    bottom.AddSubtreeDependency(outer.Get());
    bottom.AddSubtreeDependency(local.Get());
    EXPECT_EQ(std::set<AERelationalExpr*>({outer.Get(), local.Get()}), bottom.GetSubTreeDependencies());
    EXPECT_EQ(std::set<AERelationalExpr*>({outer.Get()}), middle.GetSubTreeDependencies());
    EXPECT_EQ(std::set<AERelationalExpr*>({outer.Get()}), top.GetSubTreeDependencies());
    EXPECT_THROW(bottom.AddSubtreeDependency(nullptr), SEInvalidArgumentException);
}

TEST(ETPushDownContainerTest, DependenciesBelowALocalRootStopThere)
{
    // A relation nested under the root (its parent the join) is local; one outside is not.
    AEDummyTable* inner = new AEDummyTable();
    // The join takes ownership of both tables, and the raw pointer to the first is kept to name it
    // as a dependency later.
    AECrossJoin join(AutoPtr<AERelationalExpr>(inner), AutoPtr<AERelationalExpr>(new AEDummyTable()));
    AEDummyTable outside;
    ETPushDownContainer top(nullptr);
    ETPushDownContainer local(&top, join);
    local.AddSubtreeDependency(inner);
    // The root itself counts as local too, not just the relations under it.
    local.AddSubtreeDependency(&join);
    local.AddSubtreeDependency(&outside);
    EXPECT_EQ(std::set<AERelationalExpr*>({&outside}), local.GetSubTreeDependencies());
    EXPECT_EQ(std::set<AERelationalExpr*>({&outside}), top.GetSubTreeDependencies());
}

TEST(ETPushDownContainerTest, FiltersAndTheSort)
{
    AEBooleanTrue condition;
    ETPushDownFilter filter(&condition);
    EXPECT_EQ(&condition, filter.GetFilter());
    EXPECT_FALSE(filter.WasPushedDown());
    ETPushDownContainer incoming(nullptr);
    incoming.AddFilter(&filter);
    incoming.AddFilter(&filter);
    ETPushDownContainer offered(&incoming);
    // Hands the filters of the incoming container to the offered one. The same filter was added
    // twice and arrives twice, so filters, unlike dependencies, are not merged.
    AddFilters(offered, incoming);
    EXPECT_EQ(2u, offered.GetFilters().size());
    offered.GetFilters().back()->SetIsPushedDown();
    EXPECT_TRUE(filter.WasPushedDown());
    EXPECT_THROW(offered.AddFilter(nullptr), SEInvalidArgumentException);
    EXPECT_THROW(ETPushDownFilter(nullptr), SEInvalidArgumentException);

    ETPushDownSort sort({A_ASC}, false, false);
    EXPECT_EQ(nullptr, offered.GetSort());
    offered.SetSort(&sort);
    EXPECT_EQ(&sort, offered.GetSort());
    EXPECT_THROW(offered.SetSort(&sort), SEInvalidOperationException);
    // Null is reported as an invalid argument even though a sort is already set, so the null check
    // comes before the check for a second sort.
    EXPECT_THROW(offered.SetSort(nullptr), SEInvalidArgumentException);
}
