#include "SQLEngine/Materializer/ETJoinMaterializer.h"

#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/ETree/Relational/ETCrossJoin.h"
#include "SQLEngine/ETree/Relational/ETFullOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETInnerJoin.h"
#include "SQLEngine/ETree/Relational/ETLeftOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETRightOuterJoin.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETNotBuiltYet.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <memory>
#include <set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    bool IsJoinNode(AERelationalExpr* in_node)
    {
        return (AE_NT_RX_JOIN == in_node->GetNodeType()) || (AE_NT_RX_CROSSJOIN == in_node->GetNodeType());
    }
}

// One join being materialized. The first operand is the preserved side of an outer join (the
// right operand of a right outer join); every rule speaks of first and second in that order,
// and the operators are built in the join's own. Sets of relations are not collected: a deep
// chain would make one of every relation below it at each join.
struct ETJoinMaterializer::Frame
{
    Frame(AERelationalExpr& in_join, IPushDownContainer* in_container)
        : m_join(in_join),
          m_joinType((AE_NT_RX_JOIN == in_join.GetNodeType()) ? in_join.GetAsJoin()->GetJoinType() : AE_INNER_JOIN),
          m_condition((AE_NT_RX_JOIN == in_join.GetNodeType()) ? in_join.GetAsJoin()->GetJoinCond() : nullptr),
          m_first(Operand(in_join, AE_RIGHT_OUTER_JOIN != m_joinType)),
          m_second(Operand(in_join, AE_RIGHT_OUTER_JOIN == m_joinType)),
          // The caller's filters are not copied in: they stay with the caller.
          m_joinContainer(in_container, in_join),
          m_firstContainer(&m_joinContainer, *m_first),
          m_secondContainer(&m_joinContainer, *m_second)
    {
        if (nullptr != m_condition)
        {
            ETMaterializerUtils::SplitFilterForPushDown(m_condition, m_conditionFilters);
        }
        for (IPushDownFilter* filter : m_conditionFilters)
        {
            TALVO_ASSERT(filter);
            const bool readsSecond = AETreeSearcher::IsSubtreeReferencedInSubTree(m_second, *filter->GetFilter());
            switch (m_joinType)
            {
                case AE_INNER_JOIN:
                    (readsSecond ? m_secondContainer : m_firstContainer).AddFilter(filter);
                    break;
                case AE_LEFT_OUTER_JOIN:
                case AE_RIGHT_OUTER_JOIN:
                    // A conjunct of the preserved side alone decides whether a row is extended
                    // with NULLs, so the join evaluates it.
                    if (readsSecond)
                    {
                        m_secondContainer.AddFilter(filter);
                    }
                    break;
                case AE_FULL_OUTER_JOIN:
                    break;
                default:
                    AE_THROW_INVALID_AET();
            }
        }
    }

    static AERelationalExpr* Operand(AERelationalExpr& in_join, bool in_left)
    {
        AEBinaryRelationalExpr* join = in_join.GetAsBinaryRelationalExpr();
        return in_left ? join->GetLeftOperand() : join->GetRightOperand();
    }

    // The operand materialized next, its container and its slot.
    AERelationalExpr* NextOperand() const { return (0 == m_materialized) ? m_first : m_second; }
    ETPushDownContainer& NextContainer() { return (0 == m_materialized) ? m_firstContainer : m_secondContainer; }
    Support::AutoPtr<ETRelationalExpr>& NextSlot() { return (0 == m_materialized) ? m_firstExpr : m_secondExpr; }

    AERelationalExpr& m_join;
    const AEJoinType m_joinType;
    AEBooleanExpr* const m_condition;
    AERelationalExpr* const m_first;
    AERelationalExpr* const m_second;
    ETPushDownContainer m_joinContainer;
    ETPushDownContainer m_firstContainer;
    ETPushDownContainer m_secondContainer;
    Support::AutoVector<IPushDownFilter> m_conditionFilters;
    Support::AutoPtr<ETRelationalExpr> m_firstExpr;
    Support::AutoPtr<ETRelationalExpr> m_secondExpr;
    int m_materialized = 0;
};

ETJoinMaterializer::ETJoinMaterializer(ETMaterializer& in_materializer) : m_materializer(in_materializer)
{
    TALVO_ASSERT(m_materializer.GetExecutorContext());
}

ETRelationalExpr* ETJoinMaterializer::MaterializeJoin(AEJoin& in_join, IPushDownContainer* in_container)
{
    return Materialize(in_join, in_container);
}

ETRelationalExpr* ETJoinMaterializer::MaterializeCrossJoin(AECrossJoin& in_join, IPushDownContainer* in_container)
{
    return Materialize(in_join, in_container);
}

ETRelationalExpr* ETJoinMaterializer::Materialize(AERelationalExpr& in_join, IPushDownContainer* in_container)
{
    // The first operand and then the second of each join; an operand that is a join itself
    // waits on the work list, not on the stack.
    std::vector<std::unique_ptr<Frame>> frames;
    frames.emplace_back(new Frame(in_join, in_container));
    while (true)
    {
        Frame& frame = *frames.back();
        if (frame.m_materialized < 2)
        {
            AERelationalExpr* operand = frame.NextOperand();
            if (IsJoinNode(operand))
            {
                frames.emplace_back(new Frame(*operand, &frame.NextContainer()));
                continue;
            }
            frame.NextSlot().Attach(m_materializer.MaterializeRelationalExpr(operand, &frame.NextContainer()));
            ++frame.m_materialized;
            continue;
        }
        Support::AutoPtr<ETRelationalExpr> built(Build(frame));
        frames.pop_back();
        if (frames.empty())
        {
            return built.Detach();
        }
        frames.back()->NextSlot() = std::move(built);
        ++frames.back()->m_materialized;
    }
}

ETRelationalExpr* ETJoinMaterializer::Build(Frame& io_frame)
{
    std::set<AEBooleanExpr*> handled;
    std::set<AEBooleanExpr*> unhandled;
    for (IPushDownFilter* filter : io_frame.m_conditionFilters)
    {
        (filter->WasPushedDown() ? handled : unhandled).insert(filter->GetFilter());
    }
    const bool hasSubtreeDependencies = !io_frame.m_secondContainer.GetSubTreeDependencies().empty();
    TALVO_ASSERT(!hasSubtreeDependencies || !handled.empty() || (nullptr == io_frame.m_condition));
    const bool isCrossJoin = (AE_NT_RX_CROSSJOIN == io_frame.m_join.GetNodeType());
    if (!hasSubtreeDependencies && (isCrossJoin || !unhandled.empty()))
    {
        // A hash join where the condition has a hashable equality, else a block join.
        ETThrowNotBuiltYet("MaterializeConditionedJoin");
    }
    // Materialized before the column references move to the join: the condition reads the
    // operands' current rows.
    Support::AutoPtr<ETBooleanExpr> condition;
    if (!unhandled.empty())
    {
        condition.Attach(m_materializer.MaterializeBooleanExpr(io_frame.m_condition, unhandled));
    }
    else if (AE_INNER_JOIN != io_frame.m_joinType)
    {
        condition.Attach(new ETBooleanTrue());
    }
    const bool swapped = (AE_RIGHT_OUTER_JOIN == io_frame.m_joinType);
    Support::AutoPtr<ETRelationalExpr> left(std::move(swapped ? io_frame.m_secondExpr : io_frame.m_firstExpr));
    Support::AutoPtr<ETRelationalExpr> right(std::move(swapped ? io_frame.m_firstExpr : io_frame.m_secondExpr));
    TALVO_ASSERT(!left.IsNull());
    TALVO_ASSERT(!right.IsNull());
    Support::AutoPtr<ETNestedLoopJoin> join;
    switch (io_frame.m_joinType)
    {
        case AE_INNER_JOIN:
            if (condition.IsNull())
            {
                join.Attach(new ETCrossJoin(std::move(left), std::move(right)));
            }
            else
            {
                join.Attach(new ETInnerJoin(std::move(left), std::move(right), std::move(condition)));
            }
            break;
        case AE_LEFT_OUTER_JOIN:
            join.Attach(new ETLeftOuterJoin(std::move(left), std::move(right), std::move(condition)));
            break;
        case AE_RIGHT_OUTER_JOIN:
            join.Attach(new ETRightOuterJoin(std::move(left), std::move(right), std::move(condition)));
            break;
        case AE_FULL_OUTER_JOIN:
            join.Attach(new ETFullOuterJoin(std::move(left), std::move(right), std::move(condition)));
            break;
        default:
            AE_THROW_INVALID_AET();
    }
    join->SetCancelContext(m_materializer.GetExecutorContext());
    io_frame.m_join.SetMaterializedExpr(join.Get());
    AEStatement* statement = m_materializer.GetExecutorContext()->GetCurrentlyMaterializingStatement();
    TALVO_ASSERT(statement);
    ETMaterializerUtils::UpdateColumnReferences(statement, &io_frame.m_join, &io_frame.m_join, join.Get());
    if (nullptr != io_frame.m_condition)
    {
        ETMaterializerUtils::UpdateColumnReferences(io_frame.m_condition, nullptr, &io_frame.m_join, join.Get());
    }
    return join.Detach();
}
}
}
