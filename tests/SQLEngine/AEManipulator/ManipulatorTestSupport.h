#pragma once
// Trees built from text over the builders' fixture engine for the tree manipulator's tests: the
// nodes of a kind in walking order, the statement printed without its parameter lists, and a
// refusal as its key (or "Assertion" and the failed condition).

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ManipulatorTest
{
    using namespace RelationalTest;

    /// The nodes of that type under in_root, in walking order.
    inline std::vector<AENode*> NodesOf(AENode* in_root, AENodeType in_type)
    {
        std::vector<AENode*> found;
        for (AETreeWalker walker(in_root); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (in_type == node->GetNodeType())
            {
                found.push_back(node);
            }
        }
        return found;
    }

    /// Node in_index of that type under in_root, in walking order; null past the last.
    inline AENode* NodeOf(AENode* in_root, AENodeType in_type, size_t in_index = 0)
    {
        const std::vector<AENode*> found = NodesOf(in_root, in_type);
        return (in_index < found.size()) ? found[in_index] : nullptr;
    }

    /// The projection that in_take hands over from in_holder's relational slot gives way to its
    /// own operand.
    template <typename HolderT, typename TakeT, typename SetT>
    inline void LiftThrough(HolderT& in_holder, TakeT in_take, SetT in_set)
    {
        AutoPtr<AERelationalExpr> project = (in_holder.*in_take)();
        (in_holder.*in_set)(project->GetAsProject()->TakeOperand());
    }

    /// The projection under in_holder (a query, a WITH scope, a subquery, an INSERT) gives way to
    /// its own operand.
    inline void LiftProjectOperand(AENode& in_holder)
    {
        switch (in_holder.GetNodeType())
        {
            case AE_NT_STMT_QUERY:
            {
                AEQuery& query = static_cast<AEQuery&>(in_holder);
                AutoPtr<AEQueryOperation> project = query.TakeOperand();
                query.SetOperand(AutoPtr<AEQueryOperation>(static_cast<AEProject*>(project.Get())->TakeOperand()));
                return;
            }
            case AE_NT_RX_SUBQUERY:
                return LiftThrough(static_cast<AESubQuery&>(in_holder), &AESubQuery::TakeOperand, &AESubQuery::SetOperand);
            case AE_NT_RX_COMMON_TABLE_EXPR_SCOPE:
                return LiftThrough(static_cast<AECommonTableExprScope&>(in_holder), &AECommonTableExprScope::TakeRightOperand,
                                   &AECommonTableExprScope::SetRightOperand);
            case AE_NT_STMT_INSERT:
                return LiftThrough(static_cast<AEInsert&>(in_holder), &AEInsert::TakeRightOperand, &AEInsert::SetRightOperand);
            default:
                FAIL() << TextOf(in_holder.GetLogString());
        }
    }

    /// Select(c, CrossJoin(L, R)) becomes CrossJoin(L, Select(c, R)), or CrossJoin(Select(c, L), R),
    /// in the Select's place under a projection.
    inline void SinkSelectIntoOperand(AESelect& in_select, bool in_left)
    {
        AEProject* project = in_select.GetParent()->GetAsRelationalExpr()->GetAsProject();
        AutoPtr<AERelationalExpr> select = project->TakeOperand();
        AutoPtr<AERelationalExpr> crossJoin = in_select.TakeOperand();
        AECrossJoin* join = crossJoin->GetAsCrossJoin();
        if (in_left)
        {
            join->SetLeftOperand(AutoPtr<AERelationalExpr>(new AESelect(join->TakeLeftOperand(), in_select.TakeSelectCond())));
        }
        else
        {
            join->SetRightOperand(AutoPtr<AERelationalExpr>(new AESelect(join->TakeRightOperand(), in_select.TakeSelectCond())));
        }
        project->SetOperand(std::move(crossJoin));
    }

    inline void SinkSelectIntoRightOperand(AESelect& in_select)
    {
        SinkSelectIntoOperand(in_select, false);
    }

    /// A refusal as BuilderRefusal writes it, a failed assertion as "Assertion" and its condition;
    /// empty when in_call returns.
    inline std::string Refusal(const std::function<void()>& in_call)
    {
        std::string assertion;
        const std::string text = BuilderRefusal([&] {
            try
            {
                in_call();
            }
            catch (const std::runtime_error& e)
            {
                const std::string what = e.what();
                if (0 != what.rfind("Assertion Failed", 0))
                {
                    throw;
                }
                assertion = "Assertion " + what.substr(what.rfind(": ") + 2);
            }
        });
        return assertion.empty() ? text : assertion;
    }

    /// A statement built over the fixture engine, printed without the parameter lists.
    class Built
    {
    public:
        explicit Built(const std::string& in_sql) : m_refusal(m_world.Build(in_sql)) {}

        AEStatement* Root() { return m_world.m_built.Get(); }

        std::string Print() { return Root() ? PrintAet(Root(), nullptr) : m_refusal; }

        FixtureWorld m_world;
        std::string m_refusal;
    };

    /// in_change made to the tree built of in_sql gives the tree built of in_expected.
    inline void ExpectRewrite(const std::string& in_sql, const std::string& in_expected,
                              const std::function<void(Built&)>& in_change)
    {
        Built built(in_sql);
        Built expected(in_expected);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        in_change(built);
        EXPECT_EQ(expected.Print(), built.Print());
    }
}
