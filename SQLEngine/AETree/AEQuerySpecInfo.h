#pragma once
// What one query specification aggregates: its grouping expressions followed by its aggregate
// functions (positions in that list are the aggregation's output columns), the clause order in
// which aggregates arrive, the select-item count and the DISTINCT, ORDER BY and projection flags.

#include "SQLEngine/AETree/AEQSClauseType.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;
    class AEValueList;

    class AEQuerySpecInfo
    {
    public:
        AEQuerySpecInfo();

        ~AEQuerySpecInfo();

        /// Registers an aggregate unless an equivalent one is registered; answers its position and
        /// sets out_refExpr to the registered expression. A clause of GROUP BY or one before the
        /// last registration's throws SELogicErrorException.
        talvo_uint16 AddAggrFunctionIfNotFound(Support::SharedPtr<AEValueExpr> in_aggrFn, AEQSClauseType in_clause,
                                               Support::SharedPtr<AEValueExpr>& out_refExpr);

        /// Appends a grouping expression; after an aggregate, SELogicErrorException.
        talvo_uint16 AddGroupingExpr(Support::SharedPtr<AEValueExpr> in_grpExpr);

        /// The first entry in [in_begin, in_end) equivalent to in_valExpr; outputs unchanged when none.
        bool FindInAggrList(AEValueExpr* in_valExpr, size_t in_begin, size_t in_end, talvo_uint16& out_index,
                            Support::SharedPtr<AEValueExpr>& out_refExpr) const;

        /// Among the grouping expressions only.
        bool FindGroupingExpr(AEValueExpr* in_expr, talvo_uint16& out_index,
                              Support::SharedPtr<AEValueExpr>& out_refExpr) const;

        /// Still owned here; once taken, SEInvalidOperationException.
        AEValueList* GetAggrList() const;

        /// Once taken, SEInvalidOperationException.
        Support::AutoPtr<AEValueList> TakeAggrList();

        /// Moves the list to in_target, which must hold none; this info keeps none.
        void MoveAggrListTo(AEQuerySpecInfo& io_target);

        /// Whether the list has any entry (the list taken: SEInvalidOperationException).
        bool HasAggrEntries() const;

        talvo_uint16 GetGroupingCount() const { return m_groupingCount; }

        bool IsProjectionNeeded() const { return m_isProjectionNeeded; }

        void SetProjectionNeeded() { m_isProjectionNeeded = true; }

        talvo_uint16 GetSelectItemCount() const { return m_selectItemCount; }

        void SetSelectItemCount(talvo_uint16 in_count) { m_selectItemCount = in_count; }

        bool HasDistinct() const { return m_hasDistinct; }

        /// Only once: a second call fails an assertion.
        void SetHasDistinct(bool in_hasDistinct);

        bool HasOrderBy() const { return m_hasOrderBy; }

        /// Only once: a second call fails an assertion.
        void SetHasOrderBy(bool in_hasOrderBy);

        /// Every field but the list, which MoveAggrListTo moves.
        void CopyFlagsFrom(const AEQuerySpecInfo& in_other);

    private:
        AEQuerySpecInfo(const AEQuerySpecInfo&) = delete;
        AEQuerySpecInfo& operator=(const AEQuerySpecInfo&) = delete;

        AEValueList& List(const char* in_operation) const;

        /// Appends to the list and to the index.
        size_t AddEntry(Support::SharedPtr<AEValueExpr> in_expr);

        Support::AutoPtr<AEValueList> m_aggrList;
        // The list's positions by a digest that equivalent entries share (the node type; for a
        // column, or an aggregate over one, also the column's relation and number), in list
        // order: a lookup compares only the few entries that can match.
        std::unordered_map<size_t, std::vector<size_t>> m_index;
        AEQSClauseType m_lastClause;
        talvo_uint16 m_groupingCount;
        talvo_uint16 m_selectItemCount;
        bool m_hasDistinct;
        bool m_hasOrderBy;
        bool m_isProjectionNeeded;
    };
}
}
