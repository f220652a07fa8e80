#include "SQLEngine/Materializer/ETJoinMaterializer.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IHasher.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/ETree/Relational/ETCrossJoin.h"
#include "SQLEngine/ETree/Relational/ETFullOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETInnerJoin.h"
#include "SQLEngine/ETree/Relational/ETLeftOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETRightOuterJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/ETJoinColumnIndex.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <memory>
#include <set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
// One equality of the condition usable as a hash key: its side reading only the first operand,
// its side reading only the second, and the comparison, which gives the type both are compared in.
struct ETJoinMaterializer::HashKey
{
    AEValueExpr* m_first;
    AEValueExpr* m_second;
    AEComparison* m_comparison;
};

namespace
{
    bool IsJoinNode(AERelationalExpr* in_node)
    {
        return (AE_NT_RX_JOIN == in_node->GetNodeType()) || (AE_NT_RX_CROSSJOIN == in_node->GetNodeType());
    }

    // Which operands a key side reads: 1 for the first, 2 for the second; 0 when the side cannot
    // be hashed (a type without a hasher). A long key is hashed on its whole value.
    int KeySide(AEValueList& in_side, AERelationalExpr& in_first, AERelationalExpr& in_second,
                DSIExtHasherFactory& in_hashers)
    {
        AEValueExpr* key = (0 < in_side.GetChildCount()) ? in_side.GetChild(0)->GetAsValueExpr() : nullptr;
        if ((nullptr == key) || in_hashers.CreateHasher(*key, 0).IsNull())
        {
            return 0;
        }
        return (AETreeSearcher::IsSubtreeReferencedInSubTree(&in_first, *key) ? 1 : 0) |
               (AETreeSearcher::IsSubtreeReferencedInSubTree(&in_second, *key) ? 2 : 0);
    }

    // The hash keys among the conjuncts of the condition, from the last conjunct to the first.
    std::vector<ETJoinMaterializer::HashKey> HashKeys(AEBooleanExpr& in_condition, AERelationalExpr& in_first,
                                                      AERelationalExpr& in_second, DSIExtHasherFactory& in_hashers)
    {
        std::vector<ETJoinMaterializer::HashKey> keys;
        std::vector<AEBooleanExpr*> pending{&in_condition};
        while (!pending.empty())
        {
            AEBooleanExpr* node = pending.back();
            pending.pop_back();
            if (AE_NT_BX_AND == node->GetNodeType())
            {
                AEAnd* asAnd = node->GetAsAnd();
                TALVO_ASSERT(asAnd->GetLeftOperand() && asAnd->GetRightOperand());
                pending.push_back(asAnd->GetLeftOperand());
                pending.push_back(asAnd->GetRightOperand());
                continue;
            }
            if (AE_NT_BX_COMPARISON != node->GetNodeType())
            {
                continue;
            }
            AEComparison* comparison = node->GetAsComparison();
            if (SE_COMP_EQ != comparison->GetComparisonOp())
            {
                continue;
            }
            const int left = KeySide(*comparison->GetLeftOperand(), in_first, in_second, in_hashers);
            const int right = KeySide(*comparison->GetRightOperand(), in_first, in_second, in_hashers);
            // Each side must read one operand, and not the same one.
            if ((0 == left) || (0 == right) || (0 != (left & right)))
            {
                continue;
            }
            AEValueExpr* leftKey = comparison->GetLeftOperand()->GetChild(0)->GetAsValueExpr();
            AEValueExpr* rightKey = comparison->GetRightOperand()->GetChild(0)->GetAsValueExpr();
            if (2 == left)
            {
                std::swap(leftKey, rightKey);
            }
            keys.push_back(ETJoinMaterializer::HashKey{leftKey, rightKey, comparison});
        }
        return keys;
    }

    // Joins below a join past which it runs as a nested loop: a block join copies each needed
    // column of the operands below it, so a chain of block joins costs the square of its length.
    constexpr size_t BLOCK_JOIN_MAX_JOINS_BELOW = 32;

}

// One join being materialized. The first operand is the preserved side of an outer join (the
// right operand of a right outer join); every rule speaks of first and second in that order,
// and the operators are built in the join's own. In a chain, each join hands the join above it
// the relations it supplies; the larger set takes the smaller in, so a chain adds each once.
struct ETJoinMaterializer::Frame
{
    Frame(AERelationalExpr& in_join, IPushDownContainer* in_container, const AETreeSearcher::Spans* in_spans)
        : m_join(in_join),
          m_joinType((AE_NT_RX_JOIN == in_join.GetNodeType()) ? in_join.GetAsJoin()->GetJoinType() : AE_INNER_JOIN),
          m_condition((AE_NT_RX_JOIN == in_join.GetNodeType()) ? in_join.GetAsJoin()->GetJoinCond() : nullptr),
          m_first(Operand(in_join, AE_RIGHT_OUTER_JOIN != m_joinType)),
          m_second(Operand(in_join, AE_RIGHT_OUTER_JOIN == m_joinType)),
          // The caller's filters are not copied in: they stay with the caller.
          m_joinContainer(in_container, in_join, in_spans),
          m_firstContainer(&m_joinContainer, *m_first, in_spans),
          m_secondContainer(&m_joinContainer, *m_second, in_spans)
    {
        if (nullptr != m_condition)
        {
            ETMaterializerUtils::SplitFilterForPushDown(m_condition, m_conditionFilters);
        }
        for (IPushDownFilter* filter : m_conditionFilters)
        {
            TALVO_ASSERT(filter);
            const bool readsSecond =
                AETreeSearcher::IsSubtreeReferencedInSubTree(m_second, *filter->GetFilter(), in_spans);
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

    // The materialized operands in the join's own order.
    void TakeOperands(Support::AutoPtr<ETRelationalExpr>& out_left, Support::AutoPtr<ETRelationalExpr>& out_right)
    {
        const bool swapped = (AE_RIGHT_OUTER_JOIN == m_joinType);
        out_left = std::move(swapped ? m_secondExpr : m_firstExpr);
        out_right = std::move(swapped ? m_firstExpr : m_secondExpr);
        TALVO_ASSERT(!out_left.IsNull());
        TALVO_ASSERT(!out_right.IsNull());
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
    size_t m_joinsBelow = 0;
    // In a chain: what the operands that are joins supply (left, right), then what this join does.
    ETJoinColumnIndex::Supplied m_operandSupplied[2];
    ETJoinColumnIndex::Supplied m_supplied;
};

ETJoinMaterializer::ETJoinMaterializer(ETMaterializer& in_materializer) : m_materializer(in_materializer)
{
    TALVO_ASSERT(m_materializer.GetExecutorContext());
}

ETJoinMaterializer::~ETJoinMaterializer() = default;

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
    // The columns reading the joins' relations are in the tree that holds the join: the
    // statement, or a copy of a piece of it built on its own (a hash key's subquery).
    m_tree = &in_join;
    while (nullptr != m_tree->GetParent())
    {
        m_tree = m_tree->GetParent();
    }
    // The first operand and then the second of each join; an operand that is a join itself
    // waits on the work list, not on the stack.
    // In a chain, whether a relation lies below an operand is looked up, not walked up to.
    std::unique_ptr<AETreeSearcher::Spans> spans;
    if (IsJoinNode(Frame::Operand(in_join, true)) || IsJoinNode(Frame::Operand(in_join, false)))
    {
        spans.reset(new AETreeSearcher::Spans(in_join));
    }
    std::vector<std::unique_ptr<Frame>> frames;
    frames.emplace_back(new Frame(in_join, in_container, spans.get()));
    while (true)
    {
        Frame& frame = *frames.back();
        if (frame.m_materialized < 2)
        {
            AERelationalExpr* operand = frame.NextOperand();
            if (IsJoinNode(operand))
            {
                frames.emplace_back(new Frame(*operand, &frame.NextContainer(), spans.get()));
                continue;
            }
            frame.NextSlot().Attach(m_materializer.MaterializeRelationalExpr(operand, &frame.NextContainer()));
            ++frame.m_materialized;
            continue;
        }
        // A chain's columns are pointed at its joins through one index over the tree.
        if ((nullptr == m_columns) && (1 < frames.size()))
        {
            m_columns.reset(new ETJoinColumnIndex(*m_tree));
        }
        Support::AutoPtr<ETRelationalExpr> built(Build(frame));
        if ((nullptr != m_columns) && (nullptr != frame.m_condition))
        {
            // A conditioned join materializes its condition after it is recorded.
            ETJoinColumnIndex::Collect(*frame.m_condition, frame.m_supplied, nullptr);
        }
        const size_t joins = frame.m_joinsBelow + 1;
        ETJoinColumnIndex::Supplied supplied = std::move(frame.m_supplied);
        AERelationalExpr* const join = &frame.m_join;
        frames.pop_back();
        if (frames.empty())
        {
            m_columns.reset();
            return built.Detach();
        }
        Frame& parent = *frames.back();
        parent.NextSlot() = std::move(built);
        ++parent.m_materialized;
        parent.m_operandSupplied[(Frame::Operand(parent.m_join, true) == join) ? 0 : 1] = std::move(supplied);
        parent.m_joinsBelow += joins;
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
    if (!hasSubtreeDependencies && (isCrossJoin || !unhandled.empty()) &&
        (io_frame.m_joinsBelow < BLOCK_JOIN_MAX_JOINS_BELOW))
    {
        return BuildConditionedJoin(io_frame, unhandled);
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
    Support::AutoPtr<ETRelationalExpr> left;
    Support::AutoPtr<ETRelationalExpr> right;
    io_frame.TakeOperands(left, right);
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
    Record(io_frame, *join);
    return join.Detach();
}

ETRelationalExpr* ETJoinMaterializer::BuildConditionedJoin(Frame& io_frame, const std::set<AEBooleanExpr*>& in_unhandled)
{
    DSIExtExecutorContext& context = *m_materializer.GetExecutorContext();
    DSIExtDataEngineContext& engineContext = *context.GetDataEngineContext();
    const std::atomic<bool>& isCanceled = engineContext.GetCancelFlag();
    Support::AutoPtr<ETRelationalExpr> left;
    Support::AutoPtr<ETRelationalExpr> right;
    io_frame.TakeOperands(left, right);
    // A join with hash keys runs as a hybrid hash join; one without keys along the Hilbert curve
    // when it is an inner join and its blocks have a store (a folder, or the enciphered swap
    // files), else as a nested block join.
    std::vector<HashKey> keys;
    if (nullptr != io_frame.m_condition)
    {
        DSIExtCustomBehaviorProvider* behavior = engineContext.GetCustomBehaviorProvider();
        TALVO_ASSERT(behavior && behavior->GetHasherFactory());
        keys = HashKeys(*io_frame.m_condition, *io_frame.m_first, *io_frame.m_second, *behavior->GetHasherFactory());
    }
    Support::AutoPtr<IJoinAlgorithmAdapter> algorithm;
    if (!keys.empty())
    {
        algorithm.Attach(BuildHybridHashJoin(io_frame, keys, *left, *right));
    }
    else if ((AE_INNER_JOIN == io_frame.m_joinType) && CBJoinAlgorithm::HasBlockStore())
    {
        algorithm.Attach(new CBJoinAlgorithm(context, *context.GetMemoryContext(), *left, *right, io_frame.m_joinType));
    }
    else
    {
        algorithm.Attach(new NBJoinAlgorithm(*context.GetMemoryContext(), engineContext, *left, *right,
                                             io_frame.m_joinType, isCanceled));
    }
    Support::AutoPtr<ETConditionedJoin> join(new ETConditionedJoin(
        Support::AutoPtr<ETBooleanExpr>(), std::move(left), std::move(right), std::move(algorithm), isCanceled));
    Record(io_frame, *join);
    // Materialized after the column references move to the join: the condition reads the pair
    // the algorithm loaded through it. Hash keys among the conjuncts are checked here too.
    if (!in_unhandled.empty())
    {
        join->SetJoinCondition(
            Support::AutoPtr<ETBooleanExpr>(m_materializer.MaterializeBooleanExpr(io_frame.m_condition, in_unhandled)));
    }
    m_materializer.GetMaterializerContext()->AddMemConsumer(join.Get());
    return join.Detach();
}

IJoinAlgorithmAdapter* ETJoinMaterializer::BuildHybridHashJoin(Frame& io_frame, const std::vector<HashKey>& in_keys,
                                                             ETRelationalExpr& in_left, ETRelationalExpr& in_right)
{
    DSIExtExecutorContext& context = *m_materializer.GetExecutorContext();
    Support::AutoPtr<ETValueList> firstKeys(new ETValueList());
    Support::AutoPtr<ETValueList> secondKeys(new ETValueList());
    Support::AutoVector<Support::SqlTypeMetadata> types;
    Support::AutoVector<DSI::DSIColumnMetadata> columns;
    // Each key is read in the type its equality compares in, on its own operand's rows. The
    // join's condition builds the same equality again, so a key side holding a subquery is
    // built here from a copy.
    for (const HashKey& key : in_keys)
    {
        const Support::SqlTypeMetadata& type = *key.m_comparison->GetMetadata();
        for (AEValueExpr* side : {key.m_first, key.m_second})
        {
            Support::SharedPtr<ETValueExpr> value =
                m_materializer.MaterializeValueExpr(ETMaterializerUtils::SeparateBuildOf(&m_materializer, side));
            ETMaterializerUtils::AddConversionNode(side, type, value, context.GetWarningListener(), false,
                                                   m_materializer.GetConnection());
            (side == key.m_first ? firstKeys : secondKeys)->AppendNode(value);
        }
        types.push_back(type.Clone().Detach());
        columns.push_back(new DSI::DSIColumnMetadata(*key.m_comparison->GetColumnMetadata()));
    }
    const bool swapped = (AE_RIGHT_OUTER_JOIN == io_frame.m_joinType);
    DSIExtDataEngineContext& engineContext = *context.GetDataEngineContext();
    return new HybridHashJoinAlgorithm(context, in_left, in_right, std::move(swapped ? secondKeys : firstKeys),
                                       std::move(swapped ? firstKeys : secondKeys), io_frame.m_joinType, types, columns,
                                       *context.GetWarningListener(), engineContext,
                                       *m_materializer.GetFunctorFactory(), engineContext.GetCancelFlag());
}

void ETJoinMaterializer::Record(Frame& io_frame, ETRelationalExpr& in_join)
{
    io_frame.m_join.SetMaterializedExpr(&in_join);
    if (nullptr != m_columns)
    {
        AEBinaryRelationalExpr& join = *io_frame.m_join.GetAsBinaryRelationalExpr();
        const bool chained[2] = {IsJoinNode(join.GetLeftOperand()), IsJoinNode(join.GetRightOperand())};
        io_frame.m_supplied = m_columns->Repoint(join, io_frame.m_condition, in_join, io_frame.m_operandSupplied, chained);
        return;
    }
    ETMaterializerUtils::UpdateColumnReferences(m_tree, &io_frame.m_join, &io_frame.m_join, &in_join);
    if (nullptr != io_frame.m_condition)
    {
        ETMaterializerUtils::UpdateColumnReferences(io_frame.m_condition, nullptr, &io_frame.m_join, &in_join);
    }
}
}
}
