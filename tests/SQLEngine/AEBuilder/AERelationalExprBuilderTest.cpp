// Relational expressions: WITH queries and sorted subqueries refused before anything is built,
// the shapes refused as invalid trees, and which scope a set operation's ORDER BY goes to.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    class AERelationalExprBuilderTest : public BuilderTest
    {
    protected:
        // Builds in_node with a relational builder on in_scope; parse nodes do not own their
        // children, so m_nodes does.
        std::string BuildNode(PSParseNode& in_node, SharedPtr<AEQueryScope> in_scope, bool in_newScope)
        {
            return BuilderRefusal([&] {
                AERelationalExprBuilder builder(in_scope, in_newScope);
                builder.Build(&in_node);
            });
        }

        PSNonTerminalParseNode* Node(PSNonTerminalType in_type, std::vector<PSParseNode*> in_children = {})
        {
            PSNonTerminalParseNode* node = new PSNonTerminalParseNode(in_type);
            m_nodes.emplace_back(node);
            for (PSParseNode* child : in_children)
            {
                node->AddChild(child);
            }
            return node;
        }

        PSParseNode* Null()
        {
            m_nodes.emplace_back(new PSNullParseNode());
            return m_nodes.back().get();
        }

        PSParseNode* Flag(PSFlagValue in_flag)
        {
            m_nodes.emplace_back(new PSFlagParseNode(PS_NT_WITH_CLAUSE_TYPE, in_flag));
            return m_nodes.back().get();
        }

        std::vector<std::unique_ptr<PSParseNode>> m_nodes;
    };

    TEST_F(AERelationalExprBuilderTest, RefusesWhatNeedsRecursionOrTopBeforeBuilding)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"WITH RECURSIVE x AS (SELECT 1 AS c) SELECT c FROM x", "RecursiveWithClauseNotSupported"},
            {"WITH x AS (SELECT 1 AS c) SEARCH DEPTH FIRST BY c SET o SELECT c FROM x",
             "SearchOrCycleClauseWithoutRecursive"},
            {"WITH x AS (SELECT a FROM t ORDER BY a) SELECT a FROM x", "OrderByInSubQueryWithoutTop"},
            // With TOP or LIMIT the entry's query specification is built, below the WITH clause's scope.
            {"WITH x AS (SELECT TOP 1 a FROM t ORDER BY a) SELECT a FROM x", "built"},
            {"WITH x AS (SELECT a FROM t ORDER BY a LIMIT 1) SELECT a FROM x", "built"},
            {"WITH x AS (SELECT a FROM t) SELECT a FROM x ORDER BY a", "built"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Build(c.sql)) << c.sql;
        }
    }

    TEST_F(AERelationalExprBuilderTest, RefusesTreesOfAnotherShape)
    {
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
        EXPECT_EQ("InvalidArgument", BuilderRefusal([] { AERelationalExprBuilder builder(SharedPtr<AEQueryScope>(), true); }));
        PSNullParseNode null;
        EXPECT_EQ("InvalidParseTree", BuildNode(null, scope, true));
        const struct
        {
            PSParseNode* node;
            const char* expected;
        } cases[] = {
            {Node(PS_NT_ORDER_BY), "InvalidParseTree"},
            {Node(PS_NT_SORTED_SELECT_STATEMENT, {Node(PS_NT_SELECT_STATEMENT)}), "InvalidParseTree"},
            // A set operation has no TOP for a subquery's ORDER BY.
            {Node(PS_NT_SORTED_SELECT_STATEMENT, {Node(PS_NT_UNION), Node(PS_NT_ORDER_BY)}), "OrderByInSubQueryWithoutTop"},
            // A TOP is there, but the ORDER BY holds no single list.
            {Node(PS_NT_SORTED_SELECT_STATEMENT,
                  {Node(PS_NT_SELECT_STATEMENT, {Null(), Node(PS_NT_SELECT_LIMIT)}), Node(PS_NT_ORDER_BY)}),
             "InvalidParseTree"},
            {Node(PS_NT_SORTED_SELECT_STATEMENT, {Node(PS_NT_SELECT_STATEMENT, {Null(), Null()}), Node(PS_NT_ORDER_BY)}),
             "OrderByInSubQueryWithoutTop"},
            {Node(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE, {Node(PS_NT_WITH_CLAUSE_LIST), Node(PS_NT_SELECT_STATEMENT)}),
             "InvalidParseTree"},
            {Node(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE, {Node(PS_NT_ORDER_BY), Node(PS_NT_SELECT_STATEMENT), Null()}),
             "InvalidParseTree"},
            {Node(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE,
                  {Node(PS_NT_WITH_CLAUSE_LIST), Node(PS_NT_SELECT_STATEMENT), Flag(PS_FLAG_ALL)}),
             "InvalidParseTree"},
            {Node(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE,
                  {Node(PS_NT_WITH_CLAUSE_LIST, {Node(PS_NT_COMMON_TABLE_EXPRESSION, {Node(PS_NT_SELECT_STATEMENT)})}),
                   Node(PS_NT_SELECT_STATEMENT), Null()}),
             "InvalidParseTree"},
            // Without entries the body is built at once, and its query specification has no children.
            {Node(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE,
                  {Node(PS_NT_WITH_CLAUSE_LIST), Node(PS_NT_SELECT_STATEMENT), Null()}),
             "InvalidParseTree"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, BuildNode(*c.node, scope, true)) << TextOf(c.node->GetLogString());
        }
    }

    TEST_F(AERelationalExprBuilderTest, ASetOperationOfTheScopesOwnLevelTakesItsOrderBy)
    {
        for (bool newScope : {true, false})
        {
            SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
            // Without operands the set-operation builder refuses it, after the mark.
            EXPECT_EQ("InvalidParseTree", BuildNode(*Node(PS_NT_INTERSECT_ALL), scope, newScope));
            EXPECT_EQ(!newScope, scope->HasSetOperation());
        }
    }
}
}
