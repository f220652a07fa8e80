/*
 * Keeps one list per query specification, grouping expressions first and aggregates after them,
 * and answers 16-bit positions in it. Callers add grouping expressions before the first aggregate,
 * because that aggregate moves the last clause on and closes the grouping part. Lookups go through
 * a digest index that narrows the candidates, and IsEquivalent then decides. The list leaves
 * through TakeAggrList or MoveAggrListTo, after which the methods that need it throw, while the
 * flags and counts stay readable.
 */
#include "SQLEngine/AETree/AEQuerySpecInfo.h"

#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <functional>
#include <utility>

using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;

namespace
{
    // The highest position a list may hand out.
    constexpr talvo_uint16 MAX_POSITION = 65534;

    bool IsAggregateNode(const AEValueExpr& in_expr)
    {
        const AENodeType type = in_expr.GetNodeType();
        return (AE_NT_VX_AGGR_FN == type) || (AE_NT_VX_COUNTSTAR == type) || (AE_NT_VX_CUSTOM_AGGR_FN == type);
    }

    // The result depends on the order of the calls, so values that may come in either order must
    // be sorted before they are mixed in. Overflow simply wraps, as the arithmetic is unsigned.
    size_t Mix(size_t in_seed, size_t in_value)
    {
        return in_seed ^ (in_value + 0x9e3779b97f4a7c15ULL + (in_seed << 6) + (in_seed >> 2));
    }

    // How many levels under a value, and how many children of each node, its digest reads: the
    // cost of a digest stays bounded however large the value.
    constexpr int DIGEST_DEPTH = 3;
    constexpr size_t DIGEST_WIDTH = 4;

    // Equivalent values share it: it reads only what equivalence compares exactly (node types,
    // child counts, a column's relations and number, a literal's kind and, where equality
    // compares it, text) down to a few levels, and the two operands of a binary node count in
    // either order, since a commutative one matches them crossed.
    size_t DigestOf(const AENode& in_node, int in_depth = DIGEST_DEPTH)
    {
        const AENodeType type = in_node.GetNodeType();
        const size_t count = in_node.GetChildCount();
        size_t digest = Mix(static_cast<size_t>(type), count);
        if (AE_NT_VX_COLUMN == type)
        {
            const AEColumn& column = static_cast<const AEColumn&>(in_node);
            digest = Mix(digest, std::hash<const void*>()(column.GetNamedRelationalExpr()));
            digest = Mix(digest, std::hash<const void*>()(column.GetMaterializedRelationalExpr()));
            digest = Mix(digest, column.GetColumnNum());
        }
        else if (AE_NT_VX_LITERAL == type)
        {
            const AELiteral& literal = static_cast<const AELiteral&>(in_node);
            digest = Mix(digest, static_cast<size_t>(literal.GetLiteralType()));
            // Literals that can be equal despite different text must not have it mixed in, or they
            // would land in different buckets and never be compared.
            if (literal.IsEqualByExactText())
            {
                const talvo_wstring& text = literal.GetLiteralValue();
                const UChar* units = text.GetConstBuffer();
                for (talvo_int32 i = 0; i < text.GetLength(); ++i)
                {
                    digest = Mix(digest, static_cast<size_t>(units[i]));
                }
            }
        }
        // At depth 0 a node still adds its own type and child count, but not its children. Depth 3
        // and width 4 therefore read at most 1 + 4 + 16 + 64 = 85 nodes.
        if (0 == in_depth)
        {
            return digest;
        }
        size_t children[DIGEST_WIDTH] = {};
        // Of ten children only the first four are read. Values that differ only in the sixth share
        // a digest and are told apart by IsEquivalent.
        const size_t read = (count < DIGEST_WIDTH) ? count : DIGEST_WIDTH;
        for (size_t i = 0; i < read; ++i)
        {
            const AENode* child = in_node.GetChild(i);
            children[i] = (nullptr == child) ? 0 : DigestOf(*child, in_depth - 1);
        }
        // Sorting applies to every two-child node, commutative or not. For the others it costs
        // only an extra comparison, since a - b and b - a then share a bucket.
        if ((2 == count) && (children[1] < children[0]))
        {
            std::swap(children[0], children[1]);
        }
        for (size_t i = 0; i < read; ++i)
        {
            digest = Mix(digest, children[i]);
        }
        return digest;
    }
}

// Starting at GROUP BY lets AddGroupingExpr accept entries until an aggregate is registered.
AEQuerySpecInfo::AEQuerySpecInfo() :
    m_aggrList(new AEValueList()),
    m_lastClause(AE_QS_GROUP_BY),
    m_groupingCount(0),
    m_selectItemCount(0),
    m_hasDistinct(false),
    m_hasOrderBy(false),
    m_isProjectionNeeded(false)
{
}

AEQuerySpecInfo::~AEQuerySpecInfo() = default;

// The common gate to the list: it throws under the caller's operation name once the list is gone,
// so callers need no null check of their own.
AEValueList& AEQuerySpecInfo::List(const char* in_operation) const
{
    if (m_aggrList.IsNull())
    {
        SE_THROW_INVALID_OPR(in_operation);
    }
    return *m_aggrList;
}

talvo_uint16 AEQuerySpecInfo::AddAggrFunctionIfNotFound(SharedPtr<AEValueExpr> in_aggrFn, AEQSClauseType in_clause,
                                                        SharedPtr<AEValueExpr>& out_refExpr)
{
    TALVO_ASSERT(!in_aggrFn.IsNull() && IsAggregateNode(*in_aggrFn));
    AEValueList& list = List("AddAggrFunctionIfNotFound");
    // Clauses must arrive in the numeric order of their enumerators; repeating the last one is
    // allowed.
    if ((AE_QS_GROUP_BY == in_clause) || (in_clause < m_lastClause))
    {
        SE_THROW_LOGIC_ERROR();
    }
    talvo_uint16 position = SE_INVALID_COLUMN_NUMBER;
    // The search starts behind the grouping expressions, so an aggregate never resolves to one of
    // them. With two grouping expressions the first aggregate gets position 2. A match skips the
    // clause check below and leaves the projection flag alone.
    if (!FindInAggrList(in_aggrFn.Get(), m_groupingCount, list.GetChildCount(), position, out_refExpr))
    {
        if ((AE_QS_HAVING != in_clause) && (AE_QS_PIVOT != in_clause) && (AE_QS_SELECT_LIST != in_clause) &&
            (AE_QS_ORDER_BY != in_clause))
        {
            SE_THROW_INVALID_ARG();
        }
        const size_t index = AddEntry(in_aggrFn);
        TALVO_ASSERT(index <= MAX_POSITION);
        if (AE_QS_ORDER_BY == in_clause)
        {
            // This aggregate exists only for the sort.
            m_isProjectionNeeded = true;
        }
        position = static_cast<talvo_uint16>(index);
        out_refExpr = in_aggrFn;
    }
    // Set for reused aggregates too, so a later call cannot go back to an earlier clause.
    m_lastClause = in_clause;
    TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != position);
    return position;
}

// Adds without looking for an equal entry; a caller that wants to coalesce asks FindGroupingExpr
// first. Grouping expressions fill positions 0 to m_groupingCount - 1.
talvo_uint16 AEQuerySpecInfo::AddGroupingExpr(SharedPtr<AEValueExpr> in_grpExpr)
{
    TALVO_ASSERT(!in_grpExpr.IsNull());
    List("AddGroupingExpr"); // refuses once the list is taken
    if (AE_QS_GROUP_BY != m_lastClause)
    {
        SE_THROW_LOGIC_ERROR();
    }
    const size_t index = AddEntry(in_grpExpr);
    TALVO_ASSERT(index <= MAX_POSITION);
    ++m_groupingCount;
    return static_cast<talvo_uint16>(index);
}

size_t AEQuerySpecInfo::AddEntry(SharedPtr<AEValueExpr> in_expr)
{
    // Must be computed before the move empties in_expr. The digest is stored, so a later change to
    // the parts it reads would make the entry unfindable.
    const size_t digest = DigestOf(*in_expr);
    const size_t index = List("AddEntry").AddNode(std::move(in_expr));
    m_index[digest].push_back(index);
    return index;
}

// Searches the half-open range from in_begin to in_end. Among equivalent entries the one added
// first wins; without a match both outputs stay unchanged.
bool AEQuerySpecInfo::FindInAggrList(AEValueExpr* in_valExpr, size_t in_begin, size_t in_end,
                                     talvo_uint16& out_index, SharedPtr<AEValueExpr>& out_refExpr) const
{
    TALVO_ASSERT(nullptr != in_valExpr);
    AEValueList& list = List("FindInAggrList");
    TALVO_ASSERT(in_end <= list.GetChildCount());
    const auto bucket = m_index.find(DigestOf(*in_valExpr));
    if (m_index.end() == bucket)
    {
        return false;
    }
    for (size_t i : bucket->second)
    {
        if ((i < in_begin) || (i >= in_end))
        {
            continue;
        }
        AEValueExpr* entry = list.GetChild(i)->GetAsValueExpr();
        if (entry->IsEquivalent(in_valExpr))
        {
            TALVO_ASSERT(i <= MAX_POSITION);
            out_index = static_cast<talvo_uint16>(i);
            out_refExpr = SharedPtr<AEValueExpr>(entry);
            return true;
        }
    }
    return false;
}

bool AEQuerySpecInfo::FindGroupingExpr(AEValueExpr* in_expr, talvo_uint16& out_index,
                                       SharedPtr<AEValueExpr>& out_refExpr) const
{
    // Called for its check alone: with no grouping expressions the next line would otherwise
    // answer false even after the list was taken.
    List("FindGroupingExpr");
    return (0 != m_groupingCount) && FindInAggrList(in_expr, 0, m_groupingCount, out_index, out_refExpr);
}

// The list stays owned here, so the pointer must not be used as an owner. The answer is never
// null.
AEValueList* AEQuerySpecInfo::GetAggrList() const
{
    return &List("GetAggrList");
}

AutoPtr<AEValueList> AEQuerySpecInfo::TakeAggrList()
{
    List("TakeAggrList");
    // The indexed positions mean nothing without the list.
    m_index.clear();
    return std::move(m_aggrList);
}

// The constructor always creates a list, so the target must have given up its own first. Clause
// and grouping count do not travel along; without CopyFlagsFrom the target would not know where
// its aggregates begin.
void AEQuerySpecInfo::MoveAggrListTo(AEQuerySpecInfo& io_target)
{
    TALVO_ASSERT(io_target.m_aggrList.IsNull());
    io_target.m_aggrList = std::move(m_aggrList);
    io_target.m_index = std::move(m_index);
    // A moved-from container has unspecified contents, so it is emptied explicitly.
    m_index.clear();
}

// Grouping expressions count as well, so this is true for a GROUP BY without any aggregate.
bool AEQuerySpecInfo::HasAggrEntries() const
{
    return 0 != List("HasAggregation").GetChildCount();
}

void AEQuerySpecInfo::SetHasDistinct(bool in_hasDistinct)
{
    // Once the flag is true, a further call fails the assertion, even one passing false.
    TALVO_ASSERT(!m_hasDistinct);
    m_hasDistinct = in_hasDistinct;
}

void AEQuerySpecInfo::SetHasOrderBy(bool in_hasOrderBy)
{
    TALVO_ASSERT(!m_hasOrderBy);
    m_hasOrderBy = in_hasOrderBy;
}

// Copies the last clause and the counts along with the flags, but leaves the list and its index
// untouched.
void AEQuerySpecInfo::CopyFlagsFrom(const AEQuerySpecInfo& in_other)
{
    m_lastClause = in_other.m_lastClause;
    m_groupingCount = in_other.m_groupingCount;
    m_selectItemCount = in_other.m_selectItemCount;
    m_hasDistinct = in_other.m_hasDistinct;
    m_hasOrderBy = in_other.m_hasOrderBy;
    m_isProjectionNeeded = in_other.m_isProjectionNeeded;
}
