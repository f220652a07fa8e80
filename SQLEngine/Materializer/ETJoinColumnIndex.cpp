#include "SQLEngine/Materializer/ETJoinColumnIndex.h"

#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The execution relation a column reads now: its own, else its named relation's.
    ETRelationalExpr* ReadOf(const AEColumn& in_column)
    {
        ETRelationalExpr* read = ETRelationOf(in_column.GetMaterializedRelationalExpr());
        if ((nullptr == read) && (nullptr != in_column.GetNamedRelationalExpr()))
        {
            read = ETRelationOf(in_column.GetNamedRelationalExpr()->GetMaterializedExpr());
        }
        return read;
    }

    // Takes the bucket filed under in_key out of in_map, empty when there is none.
    template <typename KeyT, typename EntryT>
    std::vector<EntryT> Take(std::unordered_map<KeyT, std::vector<EntryT>>& in_map, KeyT in_key)
    {
        std::vector<EntryT> bucket;
        auto found = in_map.find(in_key);
        if (found != in_map.end())
        {
            bucket = std::move(found->second);
            in_map.erase(found);
        }
        return bucket;
    }
}

bool ETJoinColumnIndex::JoinSupply::Contains(ETRelationalExpr* in_relation) const
{
    return (&m_target == in_relation) || (0 != m_operands[0].count(in_relation)) ||
           (0 != m_operands[1].count(in_relation)) || (0 != m_condition.count(in_relation));
}

ETJoinColumnIndex::ETJoinColumnIndex(AENode& in_tree)
{
    // Joins whose subtree is still being walked, with their levels.
    std::vector<std::pair<size_t, AERelationalExpr*>> open;
    size_t position = 0;
    for (AETreeWalker walker(&in_tree); walker.HasMore(); ++position)
    {
        const size_t level = walker.GetNextLevel();
        while (!open.empty() && (level <= open.back().first))
        {
            m_joinSpans[open.back().second].second = position;
            open.pop_back();
        }
        AENode* node = walker.GetNext();
        const AENodeType type = node->GetNodeType();
        if ((AE_NT_RX_JOIN == type) || (AE_NT_RX_CROSSJOIN == type))
        {
            m_joinSpans[node->GetAsRelationalExpr()] = std::make_pair(position, position);
            open.emplace_back(level, node->GetAsRelationalExpr());
        }
        else if (AE_NT_VX_COLUMN == type)
        {
            File(Entry{static_cast<AEColumn*>(node), position});
        }
    }
    for (const auto& join : open)
    {
        m_joinSpans[join.second].second = position;
    }
}

void ETJoinColumnIndex::Collect(AENode& in_subtree, Supplied& io_supplied, std::vector<AERelationalExpr*>* out_fresh)
{
    for (AETreeWalker walker(&in_subtree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr() && (nullptr != node->GetAsRelationalExpr()->GetMaterializedExpr()))
        {
            io_supplied.insert(ETRelationOf(node->GetAsRelationalExpr()->GetMaterializedExpr()));
            if (nullptr != out_fresh)
            {
                out_fresh->push_back(node->GetAsRelationalExpr());
            }
        }
    }
}

void ETJoinColumnIndex::File(const Entry& in_entry)
{
    AEColumn& column = *in_entry.m_column;
    if (nullptr != column.GetMaterializedRelationalExpr())
    {
        m_byRelation[ETRelationOf(column.GetMaterializedRelationalExpr())].push_back(in_entry);
    }
    else if (nullptr != column.GetNamedRelationalExpr())
    {
        m_byName[column.GetNamedRelationalExpr()].push_back(in_entry);
    }
}

bool ETJoinColumnIndex::IsInside(const Entry& in_entry, AERelationalExpr& in_join) const
{
    auto span = m_joinSpans.find(&in_join);
    return (span != m_joinSpans.end()) && (span->second.first <= in_entry.m_position) &&
           (in_entry.m_position < span->second.second);
}

void ETJoinColumnIndex::Point(AEColumn& in_column, ETRelationalExpr* in_read, const JoinSupply& in_supply)
{
    const talvo_uint16 number = in_column.GetColumnNum();
    in_column.SetMaterializedRelationalExpr(&in_supply.m_target);
    // Where in_read's columns start in the join's row, found as GetColumnOffset finds it: the
    // join itself, then the left operand's tree before the right one's. An operand's tree is
    // searched only when it holds the relation.
    if (ETRelationOf(in_supply.m_join.GetMaterializedExpr()) == in_read)
    {
        in_column.SetColumnNum(number);
        return;
    }
    talvo_uint16 base = 0;
    for (int side = 0; side < 2; ++side)
    {
        AERelationalExpr* operand =
            (0 == side) ? in_supply.m_join.GetLeftOperand() : in_supply.m_join.GetRightOperand();
        talvo_uint16 offset = 0;
        if ((0 != in_supply.m_operands[side].count(in_read)) &&
            ETMaterializerUtils::GetColumnOffset(operand, in_read, offset))
        {
            in_column.SetColumnNum(static_cast<talvo_uint16>(number + static_cast<talvo_uint16>(base + offset)));
            return;
        }
        base = static_cast<talvo_uint16>(base + in_supply.m_join.GetLeftOperand()->GetColumnCount());
    }
}

void ETJoinColumnIndex::Scan(std::vector<Entry>&& in_bucket, const JoinSupply& in_supply)
{
    for (const Entry& entry : in_bucket)
    {
        ETRelationalExpr* read = ReadOf(*entry.m_column);
        if ((nullptr == read) || !in_supply.Contains(read))
        {
            // Filed under a relation it no longer reads: filed again under the one it reads.
            File(entry);
            continue;
        }
        if (IsInside(entry, in_supply.m_join))
        {
            // Inside the join, and so inside every join above it: the tree's rebinding
            // passes it by from now on, and no other join supplies what it reads.
            continue;
        }
        Point(*entry.m_column, read, in_supply);
        m_byRelation[&in_supply.m_target].push_back(entry);
    }
}

ETJoinColumnIndex::Supplied ETJoinColumnIndex::Repoint(AEBinaryRelationalExpr& in_join, AENode* in_condition,
                                                        ETRelationalExpr& in_target, Supplied (&io_operands)[2],
                                                        const bool (&in_operandIsChained)[2])
{
    AERelationalExpr* const operands[2] = {in_join.GetLeftOperand(), in_join.GetRightOperand()};
    // Relational nodes first supplied by this join: those of its operands that are not joins of
    // the chain, and of its condition.
    std::vector<AERelationalExpr*> fresh;
    for (int side = 0; side < 2; ++side)
    {
        if (!in_operandIsChained[side])
        {
            Collect(*operands[side], io_operands[side], &fresh);
        }
    }
    Supplied condition;
    if (nullptr != in_condition)
    {
        Collect(*in_condition, condition, &fresh);
    }
    const JoinSupply supply{in_join, in_target, io_operands, condition};

    // The tree's columns outside the join. Those that read a relation supplied by a chained
    // operand were pointed at that operand's join when it was recorded.
    for (int side = 0; side < 2; ++side)
    {
        if (in_operandIsChained[side])
        {
            Scan(Take(m_byRelation, ETRelationOf(operands[side]->GetMaterializedExpr())), supply);
        }
    }
    for (AERelationalExpr* node : fresh)
    {
        Scan(Take(m_byRelation, ETRelationOf(node->GetMaterializedExpr())), supply);
        Scan(Take(m_byName, node), supply);
    }

    // The condition's columns, which read the join's row from now on.
    if (nullptr != in_condition)
    {
        for (AETreeWalker walker(in_condition); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN != node->GetNodeType())
            {
                continue;
            }
            AEColumn* column = static_cast<AEColumn*>(node);
            ETRelationalExpr* read = ReadOf(*column);
            if ((nullptr != read) && supply.Contains(read))
            {
                Point(*column, read, supply);
            }
        }
    }

    // The largest set takes the others in, so a chain adds each relation once.
    Supplied* parts[3] = {&io_operands[0], &io_operands[1], &condition};
    std::sort(std::begin(parts), std::end(parts),
              [](const Supplied* in_a, const Supplied* in_b) { return in_a->size() > in_b->size(); });
    Supplied supplied = std::move(*parts[0]);
    for (Supplied* part : {parts[1], parts[2]})
    {
        supplied.insert(part->begin(), part->end());
        part->clear();
    }
    supplied.insert(&in_target);
    io_operands[0].clear();
    io_operands[1].clear();
    return supplied;
}
}
}
