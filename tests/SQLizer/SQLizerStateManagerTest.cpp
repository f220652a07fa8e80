// The SQL generator's clause stack and the derived-table scopes it makes itself.

#include "SQLizer/SQLizerQueryScope.h"
#include "SQLizer/SQLizerStateManager.h"

#include <gtest/gtest.h>

using namespace Talvo::SQLizer;

namespace
{
TEST(SQLizerStateManagerTest, StackKeepsTheQueryScopeStateAtTheBottom)
{
    SQLizerStateManager states;
    states.Initialize();
    EXPECT_EQ(SQLIZER_STATE_QUERY_SCOPE, states.GetCurrentState());
    // Pins the number as well as the name. SQLizerStatementTest also expects states by number, as
    // in a@9 and a@10.
    EXPECT_EQ(8, states.GetCurrentState());
    // The casts pass plain numbers, which only have to differ from each other and from 8 to show
    // that the last state entered is the first left.
    states.EnterState(static_cast<SQLizerState>(3));
    states.EnterState(static_cast<SQLizerState>(5));
    EXPECT_EQ(5, states.GetCurrentState());
    states.LeaveCurrentState();
    EXPECT_EQ(3, states.GetCurrentState());
    states.LeaveCurrentState();
    EXPECT_EQ(8, states.GetCurrentState());

    // Initialize discards whatever a statement left behind.
    states.EnterState(static_cast<SQLizerState>(1));
    states.EnterState(static_cast<SQLizerState>(2));
    states.Initialize();
    EXPECT_EQ(8, states.GetCurrentState());
    states.EnterState(static_cast<SQLizerState>(4));
    states.LeaveCurrentState();
    EXPECT_EQ(8, states.GetCurrentState());

    // Leaving more often than entering stops at the empty stack.
    states.LeaveCurrentState();
    // The first of these two calls removes the bottom state 8, the second finds the stack empty
    // and must change nothing: entering 6 afterwards makes 6 current at once.
    states.LeaveCurrentState();
    states.EnterState(static_cast<SQLizerState>(6));
    EXPECT_EQ(6, states.GetCurrentState());
    states.LeaveCurrentState();
    states.Initialize();
    EXPECT_EQ(8, states.GetCurrentState());
}

TEST(SQLizerStateManagerTest, SyntheticScopeAnswersItsFlags)
{
    SQLizerQueryScope parent(nullptr, nullptr);
    // Only a distinct non-null address to compare with; the scope must hand it back without
    // following it.
    Talvo::SQLEngine::AENode* const root = reinterpret_cast<Talvo::SQLEngine::AENode*>(&parent);
    // The two flags differ, and the scope named other has them reversed, so mixing them up would
    // show. They are read through a base reference because callers hold scopes as
    // SQLizerQueryScope.
    SQLizerSyntheticQueryScope scope(nullptr, &parent, root, "t1", true, false);
    const SQLizerQueryScope& asBase = scope;

    EXPECT_TRUE(asBase.IsGenerateParenAroundQueryScope());
    EXPECT_FALSE(asBase.IsGenerateParenAroundTableReferenceList());
    EXPECT_TRUE(asBase.IsSyntheticQueryScope());
    EXPECT_FALSE(parent.IsSyntheticQueryScope());
    EXPECT_FALSE(parent.IsGenerateParenAroundQueryScope());

    // The DISTINCT mark starts unset and is kept on the derived scope itself, which is asked for
    // it again after the request.
    EXPECT_FALSE(scope.IsGenerateDistinctInParentQueryScope());
    scope.GenerateDistinctInParentQueryScope();
    EXPECT_TRUE(scope.IsGenerateDistinctInParentQueryScope());

    // The old content shows that GetCorrName replaces the string instead of appending to it.
    std::string name = "old";
    scope.GetCorrName(name);
    EXPECT_EQ("t1", name);
    EXPECT_EQ(root, scope.GetRootNode());

    SQLizerSyntheticQueryScope other(nullptr, &parent, nullptr, "", false, true);
    EXPECT_FALSE(other.IsGenerateParenAroundQueryScope());
    EXPECT_TRUE(other.IsGenerateParenAroundTableReferenceList());

    EXPECT_EQ(&parent, scope.GetParent());
    EXPECT_EQ(nullptr, parent.GetParent());
}
}
