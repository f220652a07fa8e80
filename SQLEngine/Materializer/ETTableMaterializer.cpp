/*
 * Chooses how one table is read: by an index alone, by bookmarks from one or more indexes, through
 * a cached table or by a plain scan. Materialize tries AttemptPushDown first and falls back when
 * it returns null. There, PushedDownFilterManager turns the offered filters into indexable
 * predicates, the usable indexes are planned and ranked, and SeekBuilder materializes the chosen
 * seeks. The manager is the shared state: it records what the path built so far satisfies, which
 * steers the next plan, and its Finalize must run after the last update, since it tells the
 * container which filters were taken over.
 */
#include "SQLEngine/Materializer/ETTableMaterializer.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtColumnCondition.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "SQLEngine/ETree/Boolean/ETAnd.h"
#include "SQLEngine/ETree/Boolean/ETScreeningPredicate.h"
#include "SQLEngine/ETree/Boolean/ETSeekConditionGenerator.h"
#include "SQLEngine/ETree/Relational/ETBookmarkSourceIntersection.h"
#include "SQLEngine/ETree/Relational/ETCachedBookmarkSource.h"
#include "SQLEngine/ETree/Relational/ETCachedTable.h"
#include "SQLEngine/ETree/Relational/ETIndex.h"
#include "SQLEngine/ETree/Relational/ETIndexBookmarkSource.h"
#include "SQLEngine/ETree/Relational/ETIndexedTable.h"
#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"
#include "SQLEngine/Indexes/AEEqualityPredicate.h"
#include "SQLEngine/Indexes/AEInIndexablePredicate.h"
#include "SQLEngine/Indexes/AEIndexUtilities.h"
#include "SQLEngine/Indexes/AEPrefixPredicate.h"
#include "SQLEngine/Indexes/AERangePredicate.h"
#include "SQLEngine/Materializer/ETDependencyCollector.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/IPushDownContainer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using PredicateSet = std::set<AEIndexablePredicate*>;
    using Plan = std::vector<AEIndexablePredicate*>;

    // Lower ranks seek better.
    const std::map<IndexablePredicateType, talvo_int64> g_predicateRankingMap = {
        {AE_INDEXABLE_EQUALITY, 1}, {AE_INDEXABLE_IS_NULL, 2}, {AE_INDEXABLE_IN, 3},
        {AE_INDEXABLE_PREFIX, 4},   {AE_INDEXABLE_RANGE, 5},   {AE_INDEXABLE_IS_NOT_NULL, 6}};

    // The predicate kind that each column condition lets a seek use.
    const std::vector<std::pair<DSIExtColumnConditionType, IndexablePredicateType>> g_columnCondTypeToIndexablePredTypeMap = {
        {DSIEXT_CONDITION_RANGE, AE_INDEXABLE_RANGE},
        {DSIEXT_CONDITION_IN_SET, AE_INDEXABLE_IN},
        {DSIEXT_CONDITION_NOT_NULL, AE_INDEXABLE_IS_NOT_NULL},
        {DSIEXT_CONDITION_PREFIX, AE_INDEXABLE_PREFIX}};

    // Decides which usage mask of an index counts. Queries, inserts and a null statement all fall
    // under DML_NONE, for which the mask plays no part.
    enum DmlKind
    {
        DML_NONE,
        DML_UPDATE,
        DML_UPSERT,
        DML_DELETE
    };

    DmlKind KindOf(const AEStatement* in_statement)
    {
        if (nullptr == in_statement)
        {
            return DML_NONE;
        }
        // The wrapper's own node type does not tell what is modified, so the statement it holds
        // decides the kind.
        if (AE_NT_STMT_MODIFIED_ROWS == in_statement->GetNodeType())
        {
            in_statement = static_cast<const AEModifiedRows*>(in_statement)->GetRightOperand();
        }
        switch (in_statement->GetNodeType())
        {
            case AE_NT_STMT_SEARCHEDUPDATE:
                return DML_UPDATE;
            case AE_NT_STMT_SEARCHEDUPSERT:
                return DML_UPSERT;
            case AE_NT_STMT_SEARCHEDDELETE:
                return DML_DELETE;
            default:
                return DML_NONE;
        }
    }

    talvo_uint32 UsageMask(const IUseableIndexMetadata& in_index, DmlKind in_kind)
    {
        switch (in_kind)
        {
            case DML_UPDATE:
                return in_index.GetUpdateUsage();
            case DML_UPSERT:
                return in_index.GetUpsertUsage();
            case DML_DELETE:
                return in_index.GetDeleteUsage();
            default:
                // Not a refusal: for DML_NONE, IsUsableFor answers true without looking at the
                // mask, and AttemptPushDown tests the kind first.
                return 0;
        }
    }

    // For UPDATE and DELETE one set bit is enough. For UPSERT, mask 1 gives 1 & ~1 = 0 and the
    // index is refused, while mask 3 leaves 2 and it is accepted.
    bool IsUsableFor(const IUseableIndexMetadata& in_index, DmlKind in_kind)
    {
        const talvo_uint32 mask = UsageMask(in_index, in_kind);
        switch (in_kind)
        {
            case DML_NONE:
                return true;
            case DML_UPSERT:
                // Bit 0 alone does not let an UPSERT use the index.
                return 0 != (mask & ~talvo_uint32(1));
            default:
                return 0 != mask;
        }
    }

    // May join an intersection of bookmark sources, and asks for the caching rule.
    const talvo_uint32 INTERSECTION_USAGE_BIT = 2;

    // The relations of the subtree under in_node, which its references to them do not make
    // depend on anything outside it.
    std::set<AERelationalExpr*> RelationsWithin(AENode* in_node)
    {
        std::set<AERelationalExpr*> within;
        for (AETreeWalker walker(in_node); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (node->IsRelationalExpr())
            {
                within.insert(node->GetAsRelationalExpr());
            }
        }
        return within;
    }

    // Whether every column the conjunct reads belongs to the table, to a relation within the
    // conjunct, or to a relation already materialized: only such a conjunct can be materialized
    // here. A filter rewritten through a derived table may still read relations of its select
    // list that are materialized after this table.
    bool IsMaterializableHere(AEBooleanExpr* in_conjunct, const AETable& in_table)
    {
        const std::set<AERelationalExpr*> within = RelationsWithin(in_conjunct);
        // A column that already carries its materialized relation is readable whatever its named
        // relation is. Without one, a null relation passes none of the other tests, so the
        // conjunct is held back.
        const auto isReadable = [&](AERelationalExpr* in_relation,
                                    SEMaterializedRelation* in_materialized) {
            return (nullptr != in_materialized) || (&in_table == in_relation) || (0 != within.count(in_relation)) ||
                   ((nullptr != in_relation) && (nullptr != in_relation->GetMaterializedExpr()));
        };
        // Only columns and proxy columns can hold a conjunct back; other nodes are passed over,
        // and the first unreadable column settles the answer.
        for (AETreeWalker walker(in_conjunct); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                AEColumn* column = static_cast<AEColumn*>(node);
                if (!isReadable(column->GetNamedRelationalExpr(), column->GetMaterializedRelationalExpr()))
                {
                    return false;
                }
            }
            else if (AE_NT_VX_PROXY_COLUMN == node->GetNodeType())
            {
                AEProxyColumn* proxy = static_cast<AEProxyColumn*>(node);
                if (!isReadable(proxy->GetRelationalExpr(), proxy->GetMaterializedRelationalExpr()))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // Compares node addresses, not table names, so in a self-join only the columns of this very
    // AETable match.
    bool IsColumnOfTable(AENode* in_node, const AETable& in_table)
    {
        return (AE_NT_VX_COLUMN == in_node->GetNodeType()) &&
               (static_cast<AEColumn*>(in_node)->GetNamedRelationalExpr() == &in_table);
    }

    // Answers the filters offered to one table: which conjuncts each indexable predicate stands
    // for, and which of both the access path built so far satisfies.
    class PushedDownFilterManager
    {
    public:
        // Sorts the offered filters into conjuncts usable at this table and extracts their
        // predicates. Nothing is satisfied yet; the two update methods do that as the access path
        // grows.
        PushedDownFilterManager(AETable& in_table, IPushDownContainer& in_container)
            : m_table(in_table), m_container(in_container)
        {
            for (IPushDownFilter* filter : in_container.GetFilters())
            {
                AEBooleanExpr* conjunct = filter->GetFilter();
                TALVO_ASSERT(conjunct);
                // A filter offered twice is one conjunct, whose predicates are extracted once; one
                // that cannot be materialized yet stays with the operator that offered it.
                if (m_boolExprToFilterMap.emplace(conjunct, filter).second && IsMaterializableHere(conjunct, in_table))
                {
                    m_pushedDownBoolExprs.push_back(conjunct);
                }
            }
            // Extraction sees only the conjuncts that passed the test above, so no seek is planned
            // on a value that reads a relation not yet materialized.
            AEIndexUtilities::ExtractIndexablePredicates(&m_table, m_pushedDownBoolExprs, m_indexablePredicates);
            for (AEIndexablePredicate* predicate : m_indexablePredicates)
            {
                for (AEBooleanExpr* parent : predicate->GetParentBooleanExprs())
                {
                    // A predicate may stand for several conjuncts, but a conjunct belongs to at
                    // most one predicate. The assertion guards this, because
                    // UpdateSatisfiedBooleanExpressions looks up a single predicate for each
                    // conjunct.
                    const bool isNew = m_boolExprToIndexablePredMap.emplace(parent, predicate).second;
                    TALVO_ASSERT(isNew);
                }
            }
        }

        const std::vector<AEBooleanExpr*>& GetPushedDownBoolExprs() const { return m_pushedDownBoolExprs; }
        const Support::AutoVector<AEIndexablePredicate>& GetIndexablePredicates() const { return m_indexablePredicates; }
        const PredicateSet& GetSatisfiedPredicates() const { return m_satisfiedPredicates; }

        bool IsSatisfied(AEIndexablePredicate* in_predicate) const { return 0 != m_satisfiedPredicates.count(in_predicate); }

        bool IsPartlySatisfied(AEIndexablePredicate* in_predicate) const
        {
            return 0 != m_partlySatisfiedPredicates.count(in_predicate);
        }

        // Call after a seek over these predicates has been built, with the whole plan. Each
        // predicate ends up in exactly one of the two satisfied sets on this call, which is what
        // lets the loop in AttemptPushDown come to an end.
        void UpdateSatisfiedIndexablePredicates(const Plan& in_predicates)
        {
            for (AEIndexablePredicate* predicate : in_predicates)
            {
                TALVO_ASSERT(predicate);
                if (predicate->IsLessSelectiveThanParentBoolExprs())
                {
                    // The seek narrows the rows, but the conjuncts must still be evaluated.
                    m_partlySatisfiedPredicates.insert(predicate);
                    continue;
                }
                m_satisfiedPredicates.insert(predicate);
                for (AEBooleanExpr* parent : predicate->GetParentBooleanExprs())
                {
                    m_satisfiedBoolExprs.insert(parent);
                }
            }
        }

        // For conjuncts that a screening predicate evaluates in full. Each must have been offered
        // by the container, or the assertion fails.
        void UpdateSatisfiedBooleanExpressions(const std::vector<AEBooleanExpr*>& in_conjuncts)
        {
            for (AEBooleanExpr* conjunct : in_conjuncts)
            {
                TALVO_ASSERT(0 != m_boolExprToFilterMap.count(conjunct));
                m_satisfiedBoolExprs.insert(conjunct);
                const auto mapped = m_boolExprToIndexablePredMap.find(conjunct);
                if ((m_boolExprToIndexablePredMap.end() == mapped) || IsSatisfied(mapped->second))
                {
                    continue;
                }
                const std::vector<AEBooleanExpr*>& parents = mapped->second->GetParentBooleanExprs();
                // A predicate counts as satisfied only when all its conjuncts are. If it stands
                // for A and B, screening A alone leaves it open for a seek; once B is screened
                // too, no seek is needed for it.
                if (std::all_of(parents.begin(), parents.end(),
                                [this](AEBooleanExpr* in_parent) { return 0 != m_satisfiedBoolExprs.count(in_parent); }))
                {
                    m_satisfiedPredicates.insert(mapped->second);
                }
            }
        }

        // Marks the filters of the satisfied conjuncts pushed down, and hands up the outer
        // relations they read.
        void Finalize()
        {
            // A set, so that a relation read by several conjuncts is reported to the container
            // once.
            std::set<AERelationalExpr*> relations;
            // Walks the container's filters, not the map, because the map keeps only the first
            // filter of a conjunct that was offered twice; this way both are marked.
            for (IPushDownFilter* filter : m_container.GetFilters())
            {
                TALVO_ASSERT(filter);
                AEBooleanExpr* conjunct = filter->GetFilter();
                // Conjuncts served only by a less selective seek are not in this set, so their
                // filters stay unmarked and the operator that offered them still evaluates them.
                if (0 == m_satisfiedBoolExprs.count(conjunct))
                {
                    continue;
                }
                filter->SetIsPushedDown();
                std::set<AERelationalExpr*> referenced;
                std::set<AEParameter*> parameters;
                ETDependencyCollector::ExtractDependencies(conjunct, &m_table, referenced, parameters);
                // A subquery of the conjunct reads its own relations: they are no outer rows.
                const std::set<AERelationalExpr*> within = RelationsWithin(conjunct);
                for (AERelationalExpr* relation : referenced)
                {
                    if ((relation != &m_table) && (0 == within.count(relation)))
                    {
                        relations.insert(relation);
                    }
                }
            }
            for (AERelationalExpr* relation : relations)
            {
                m_container.AddSubtreeDependency(relation);
            }
        }

    private:
        AETable& m_table;
        IPushDownContainer& m_container;
        std::vector<AEBooleanExpr*> m_pushedDownBoolExprs;
        // Decides which filters Finalize marks; a conjunct gets in through an exact seek or
        // through screening.
        std::set<AEBooleanExpr*> m_satisfiedBoolExprs;
        // Holds every offered conjunct, including those that cannot be materialized here.
        std::map<AEBooleanExpr*, IPushDownFilter*> m_boolExprToFilterMap;
        std::map<AEBooleanExpr*, AEIndexablePredicate*> m_boolExprToIndexablePredMap;
        // Plans and both predicate sets point into this vector, so a Plan must not be used after
        // the manager is gone.
        Support::AutoVector<AEIndexablePredicate> m_indexablePredicates;
        PredicateSet m_satisfiedPredicates;
        // Keeps the same inexact seek from being built twice. It does not make a predicate lose
        // against others in IsBetterPredicate; only the full set does.
        PredicateSet m_partlySatisfiedPredicates;
    };

    // One candidate index of the table.
    class ProspectiveIndexUsageInfo
    {
    public:
        ProspectiveIndexUsageInfo(IUseableIndexMetadata* in_index, size_t in_usagePlanLength,
                                  std::vector<AEBooleanExpr*> in_screeningPredicates, bool in_includesAllNeededColumns)
            : m_index(in_index),
              m_screeningPredicates(std::move(in_screeningPredicates)),
              m_includesAllNeededColumns(in_includesAllNeededColumns)
        {
            TALVO_ASSERT(m_index);
            if (in_usagePlanLength > m_index->GetIndexColumns().size())
            {
                SE_THROW_INVALID_ARG();
            }
            // The check above bounds the length by the number of index columns, which planning has
            // asserted to be at most 65535, so the cast loses nothing.
            m_usagePlanLength = static_cast<talvo_uint16>(in_usagePlanLength);
        }

        IUseableIndexMetadata& GetIndex() const { return *m_index; }
        talvo_uint16 GetUsagePlanLength() const { return m_usagePlanLength; }
        const std::vector<AEBooleanExpr*>& GetScreeningPredicates() const { return m_screeningPredicates; }
        bool IncludesAllNeededColumns() const { return m_includesAllNeededColumns; }
        bool CanProduceTableBookmarks() const { return m_index->CanProduceTableBookmarks(); }

    private:
        IUseableIndexMetadata* m_index;
        // Only the length of the plan is kept, for ranking. The plan itself is made again when the
        // candidate's turn comes, because by then other indexes may have satisfied some of its
        // predicates.
        talvo_uint16 m_usagePlanLength = 0;
        std::vector<AEBooleanExpr*> m_screeningPredicates;
        bool m_includesAllNeededColumns;
    };

    // Whether a ranks before b; the first criterion that tells them apart decides.
    bool RanksBefore(const ProspectiveIndexUsageInfo& in_a, const ProspectiveIndexUsageInfo& in_b)
    {
        // Criteria are compared strictly in turn, and equal values fall through to the next, which
        // gives the consistent order that sorting requires. An index with ordered bookmarks and a
        // plan of one column therefore ranks before one without them and a plan of three.
        if (in_a.GetIndex().HasOrderedBookmarks() != in_b.GetIndex().HasOrderedBookmarks())
        {
            return in_a.GetIndex().HasOrderedBookmarks();
        }
        if (in_a.GetUsagePlanLength() != in_b.GetUsagePlanLength())
        {
            return in_a.GetUsagePlanLength() > in_b.GetUsagePlanLength();
        }
        if (in_a.CanProduceTableBookmarks() != in_b.CanProduceTableBookmarks())
        {
            return in_a.CanProduceTableBookmarks();
        }
        if (in_a.IncludesAllNeededColumns() != in_b.IncludesAllNeededColumns())
        {
            return in_a.IncludesAllNeededColumns();
        }
        return in_a.GetScreeningPredicates().size() > in_b.GetScreeningPredicates().size();
    }

    // Maps an index column to its zero-based position among the table's select columns, by name;
    // the first match wins. A name that the table does not have raises SEInvalidArgumentException.
    talvo_uint16 FindIndexOfColumn(const DSI::IColumn& in_column, DSIExtResultSet& in_table)
    {
        Support::talvo_wstring wanted;
        in_column.GetName(wanted);
        DSI::IColumns* columns = in_table.GetSelectColumns();
        for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            Support::talvo_wstring name;
            columns->GetColumn(i)->GetName(name);
            if (name.IsEqual(wanted, true))
            {
                return i;
            }
        }
        SE_THROW_INVALID_ARG();
    }

    // Tells whether the index alone can answer the scan, without fetching table rows. The answer
    // depends on which columns are marked as needed at the time of the call.
    bool IndexIncludesAllNeededColumns(DSIExtResultSet& in_table, const IUseableIndexMetadata& in_index, DmlKind in_kind)
    {
        const std::set<talvo_uint16>& included = in_index.GetIncludedColumns();
        const talvo_uint16 count = in_table.GetSelectColumns()->GetColumnCount();
        for (talvo_uint16 column = 0; column < count; ++column)
        {
            // An UPSERT reads every column.
            const bool isNeeded = (DML_UPSERT == in_kind) || in_table.GetDataNeeded(column);
            if (isNeeded && (0 == included.count(column)))
            {
                return false;
            }
        }
        return true;
    }

    // The conjuncts, in order, that read this table and only columns of it the index returns.
    std::vector<AEBooleanExpr*> GetScreeningPredicates(const AETable& in_table, const IUseableIndexMetadata& in_index,
                                                       const std::vector<AEBooleanExpr*>& in_conjuncts)
    {
        // Column numbers here are those of the table, not positions in the index key, so they
        // compare directly with GetColumnNum.
        const std::set<talvo_uint16>& included = in_index.GetIncludedColumns();
        std::vector<AEBooleanExpr*> screening;
        for (AEBooleanExpr* conjunct : in_conjuncts)
        {
            bool readsTable = false;
            bool readsOnlyIncluded = true;
            // Stops at the first column the index lacks. With columns 0 and 2 included, a conjunct
            // comparing columns 0 and 2 qualifies and one comparing 0 and 1 does not.
            for (AETreeWalker walker(conjunct); walker.HasMore() && readsOnlyIncluded;)
            {
                AENode* node = walker.GetNext();
                // Columns of other relations do not disqualify a conjunct;
                // MaterializeScreeningPredicates later registers the screening predicate with
                // those relations.
                if (!IsColumnOfTable(node, in_table))
                {
                    continue;
                }
                readsTable = true;
                readsOnlyIncluded = 0 != included.count(static_cast<AEColumn*>(node)->GetColumnNum());
            }
            // A conjunct that never reads the table is left out, since screening it on index
            // entries would tell nothing about them.
            if (readsTable && readsOnlyIncluded)
            {
                screening.push_back(conjunct);
            }
        }
        return screening;
    }

    bool IsOnColumn(const AEIndexablePredicate& in_predicate, const AETable& in_table, talvo_uint16 in_column)
    {
        const std::pair<AERelationalExpr*, talvo_uint16> indexed = in_predicate.GetIndexedColumn();
        return (indexed.first == &in_table) && (indexed.second == in_column);
    }

    talvo_int64 RankOf(const AEIndexablePredicate& in_predicate)
    {
        const auto found = g_predicateRankingMap.find(in_predicate.GetPredicateType());
        // Every kind that extraction can produce needs an entry in the ranking map; a new kind
        // without one fails here as soon as two predicates compete for a column.
        TALVO_ASSERT(g_predicateRankingMap.end() != found);
        return found->second;
    }

    // A range every present endpoint of which would be narrowed on its way to the column.
    bool IsNarrowedRange(const AEIndexablePredicate& in_predicate, const Support::SqlTypeMetadata& in_columnType)
    {
        const AERangePredicate& range = *in_predicate.GetAsRangePredicate();
        // An absent endpoint is skipped. One present bound that is not narrowed is enough to keep
        // the range, so a range with a narrowed minimum and a fitting maximum gives false.
        for (const RangePredicateEndpoint* endpoint : {range.GetMinimum(), range.GetMaximum()})
        {
            if ((nullptr != endpoint) &&
                !ETTableMaterializer::IsNarrowingConversion(*endpoint->m_boundValue->GetMetadata(), in_columnType))
            {
                return false;
            }
        }
        return true;
    }

    // Whether in_candidate seeks the column better than in_best. Ties go to the predicate that
    // came first, so that a plan does not depend on where the predicates lie in memory.
    bool IsBetterPredicate(AEIndexablePredicate& in_candidate, AEIndexablePredicate& in_best,
                           const PushedDownFilterManager& in_manager)
    {
        // An open predicate wins over one that the path already satisfies, whatever their ranks.
        // This makes a repeated plan for the same index move on: once an equality on a column has
        // been used, an open range on that column is chosen next if the index allows it.
        const bool bestSatisfied = in_manager.IsSatisfied(&in_best);
        const bool candidateSatisfied = in_manager.IsSatisfied(&in_candidate);
        if (bestSatisfied != candidateSatisfied)
        {
            return bestSatisfied;
        }
        const talvo_int64 candidateRank = RankOf(in_candidate);
        const talvo_int64 bestRank = RankOf(in_best);
        // The lower number wins: on one column, an equality with rank 1 beats an IN list with rank
        // 3.
        if (candidateRank != bestRank)
        {
            return candidateRank < bestRank;
        }
        return in_candidate.IsLessSelectiveThanParentBoolExprs() && !in_best.IsLessSelectiveThanParentBoolExprs();
    }

    // Returns null when no predicate of an allowed kind is on the column. The kinds are tested as
    // bits, so in_allowedKinds may combine several of them.
    AEIndexablePredicate* GetBestPredicateForIndexColumn(const AETable& in_table, talvo_uint16 in_column,
                                                         const Support::SqlTypeMetadata& in_columnType,
                                                         talvo_int32 in_allowedKinds,
                                                         const PushedDownFilterManager& in_manager)
    {
        AEIndexablePredicate* best = nullptr;
        for (AEIndexablePredicate* predicate : in_manager.GetIndexablePredicates())
        {
            const IndexablePredicateType kind = predicate->GetPredicateType();
            if ((0 == (kind & in_allowedKinds)) || !IsOnColumn(*predicate, in_table, in_column))
            {
                continue;
            }
            // For a DECIMAL(5,0) column and INTEGER bounds, 5 integer digits are fewer than the 11
            // that IsNarrowingConversion asks for, so the range is passed over unless the index
            // also takes a not-NULL condition on the column.
            if ((AE_INDEXABLE_RANGE == kind) && (0 == (in_allowedKinds & AE_INDEXABLE_IS_NOT_NULL)) &&
                IsNarrowedRange(*predicate, in_columnType))
            {
                // Without a not-NULL condition to fall back on, a narrowed bound cannot seek.
                continue;
            }
            if ((nullptr == best) || IsBetterPredicate(*predicate, *best, in_manager))
            {
                best = predicate;
            }
        }
        return best;
    }

    // One predicate per leading index column that a seek can use; false when none serves.
    bool GetPredicateUsagePlanForIndex(AETable& in_table, const IUseableIndexMetadata& in_index,
                                       const PushedDownFilterManager& in_manager, Plan& out_plan)
    {
        // Starts afresh on each call, and the outcome depends on what the manager holds as
        // satisfied, so two calls for one index can return different plans.
        out_plan.clear();
        const std::vector<DSI::IColumn*>& indexColumns = in_index.GetIndexColumns();
        // The loop counter has 16 bits: with 65536 columns it would wrap to 0 and never reach the
        // end.
        TALVO_ASSERT(indexColumns.size() <= 65535);
        DSIExtResultSet& data = *in_table.GetTable();
        const bool partial = in_index.SupportsPartialKeySeek();
        for (talvo_uint16 i = 0; i < indexColumns.size(); ++i)
        {
            DSI::IColumn* currIndexColumn = indexColumns[i];
            TALVO_ASSERT(currIndexColumn);
            // Two numberings meet here: predicates are matched by the column's number in the
            // table, while the index is asked about its abilities by the position i in its key.
            const talvo_uint16 column = FindIndexOfColumn(*currIndexColumn, data);
            talvo_int32 allowed = AE_INDEXABLE_EQUALITY;
            if (in_index.SupportsNullKeySeek(i))
            {
                allowed |= AE_INDEXABLE_IS_NULL;
            }
            // A condition seeks past the key segments before it, which only an index that takes
            // partial keys allows; another must be given a whole key of equalities.
            for (const auto& pair : g_columnCondTypeToIndexablePredTypeMap)
            {
                if (partial && in_index.SupportsColumnCondition(pair.first, i))
                {
                    allowed |= pair.second;
                }
            }
            AEIndexablePredicate* best = GetBestPredicateForIndexColumn(
                in_table, column, *data.GetSelectColumns()->GetColumn(column)->GetMetadata(), allowed, in_manager);
            if (nullptr == best)
            {
                // For a key on a, b, c with predicates only on a and c, an index that takes
                // partial keys gets a plan for a alone; another gets no plan at all, because the
                // key would have a gap.
                if (!out_plan.empty() && partial)
                {
                    return true;
                }
                out_plan.clear();
                return false;
            }
            TALVO_ASSERT(IsOnColumn(*best, in_table, column));
            out_plan.push_back(best);
            const IndexablePredicateType kind = best->GetPredicateType();
            // Only an equality or a NULL key fixes the segment to one value and lets the next
            // column narrow further. With a = 1, b > 5 and c = 2 the plan stops after b.
            // CreateSeekConditionGenerator relies on such a predicate being the last.
            if ((AE_INDEXABLE_EQUALITY != kind) && (AE_INDEXABLE_IS_NULL != kind))
            {
                return true;
            }
        }
        // Reached only when every key column took an equality or a NULL, so the plan is a whole
        // key.
        TALVO_ASSERT(out_plan.size() == indexColumns.size());
        return true;
    }

    // The operations of one push-down attempt that materialize values and predicates.
    class SeekBuilder
    {
    public:
        SeekBuilder(ETMaterializer& in_materializer, AETable& in_table)
            : m_materializer(in_materializer),
              m_context(*in_materializer.GetExecutorContext()),
              m_table(in_table),
              m_isEmptyStringNull(m_context.GetDataEngineContext()->IsPropertyExactlyY(DSIEXT_DATAENGINE_EMPTY_STRING_IS_NULL))
        {
        }

        // Materializes one comparison value as a source of key values for the column. Call it only
        // for values whose conversion to the column's type is supported for indexing; the
        // assertion below checks that when the types differ.
        Support::AutoPtr<ETSeekConditionDataSource> CreateSeekConditionDataSource(talvo_uint16 in_column,
                                                                                  AEValueExpr* in_value)
        {
            TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != in_column);
            // A seek value is needed before a row of the table has been read, so it must not
            // depend on the table itself.
            TALVO_ASSERT(!AETreeSearcher::IsRelationReferencedInSubTree(&m_table, in_value));
            Support::SharedPtr<ETValueExpr> value = m_materializer.MaterializeValueExpr(in_value);
            const Support::SqlTypeMetadata& valueType = *in_value->GetMetadata();
            const Support::SqlTypeMetadata& columnType =
                *m_table.GetTable()->GetSelectColumns()->GetColumn(in_column)->GetMetadata();
            Support::AutoPtr<ETSeekConditionDataSource> source;
            // With equal metadata the value can serve as a key unchanged; otherwise the source
            // converts it to the column's type.
            if (ETMaterializerUtils::IsMetadataEqual(valueType, columnType, false))
            {
                source.Attach(new ETConversionlessSeekConditionDataSource(value, valueType, m_isEmptyStringNull));
            }
            else
            {
                TALVO_ASSERT(AEIndexUtilities::IsSupportedConversionForIndexing(valueType, columnType));
                source.Attach(new ETConvertingSeekConditionDataSource(value, *in_value, columnType,
                                                                      *m_context.GetWarningListener(),
                                                                      m_isEmptyStringNull, m_context.GetConnection()));
            }
            ETDependencyCollector::RegisterDependencies(*source, in_value, &m_table);
            return source;
        }

        Support::AutoPtr<ETSeekConditionGenerator> CreateSeekConditionGenerator(const IUseableIndexMetadata& in_index,
                                                                                const Plan& in_plan)
        {
            // A seek needs at least one predicate. For an index scan without a plan, the caller
            // leaves the generator null instead.
            if (in_plan.empty())
            {
                SE_THROW_INVALID_ARG();
            }
            // Collects the values of the leading key columns in key order. For a = 1, b IS NULL
            // and a range on c it holds the source of 1 and a null entry when the range case is
            // reached, and that case adds c's bounds and returns.
            Support::AutoVector<ETSeekConditionDataSource> sources;
            for (AEIndexablePredicate* predicate : in_plan)
            {
                TALVO_ASSERT(predicate);
                TALVO_ASSERT(predicate->GetIndexedColumn().first == &m_table);
                const talvo_uint16 column = predicate->GetIndexedColumn().second;
                switch (predicate->GetPredicateType())
                {
                    case AE_INDEXABLE_EQUALITY:
                        sources.push_back(
                            CreateSeekConditionDataSource(column, predicate->GetAsEqualityPredicate()->GetComparisonValue())
                                .Detach());
                        break;
                    case AE_INDEXABLE_IS_NULL:
                        // An empty source seeks a NULL key.
                        sources.push_back(nullptr);
                        break;
                    case AE_INDEXABLE_RANGE:
                    {
                        const AERangePredicate& range = *predicate->GetAsRangePredicate();
                        DSIExtRangeEndpointType minimumType = DSIEXT_ENDPOINT_NONE;
                        DSIExtRangeEndpointType maximumType = DSIEXT_ENDPOINT_NONE;
                        // Both endpoint sources are made in statements of their own, because each
                        // call also sets its endpoint type, which must be known before the
                        // constructor's arguments are evaluated.
                        Support::AutoPtr<ETSeekConditionDataSource> minimum = EndpointSource(column, range.GetMinimum(), minimumType);
                        Support::AutoPtr<ETSeekConditionDataSource> maximum = EndpointSource(column, range.GetMaximum(), maximumType);
                        return Support::AutoPtr<ETSeekConditionGenerator>(new ETRangeSCG(
                            in_index, sources, minimumType, std::move(minimum), maximumType, std::move(maximum)));
                    }
                    case AE_INDEXABLE_IS_NOT_NULL:
                        return Support::AutoPtr<ETSeekConditionGenerator>(new ETSeekConditionGenerator(
                            in_index, sources,
                            Support::AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL))));
                    case AE_INDEXABLE_IN:
                    {
                        Support::AutoVector<ETSeekConditionDataSource> setSources;
                        for (AEValueExpr* value : predicate->GetAsInPredicate()->GetComparisonValues())
                        {
                            setSources.push_back(CreateSeekConditionDataSource(column, value).Detach());
                        }
                        // The position in the key at which the set applies: after one equality it
                        // is 1, and for an IN list on the first column it is 0.
                        const talvo_uint64 setColumn = sources.size();
                        return Support::AutoPtr<ETSeekConditionGenerator>(new ETInSCG(
                            in_index, sources, setColumn, setSources,
                            m_context.GetDataEngineContext()->GetCustomBehaviorProvider()));
                    }
                    case AE_INDEXABLE_PREFIX:
                        return Support::AutoPtr<ETSeekConditionGenerator>(new ETSeekConditionGenerator(
                            in_index, sources,
                            Support::AutoPtr<DSIExtColumnCondition>(
                                new DSIExtColumnPrefixCondition(predicate->GetAsPrefixPredicate()->GetPrefix()))));
                    default:
                        TALVO_ASSERT_MSG(false, "Invalid enum value %lld",
                                         static_cast<long long>(predicate->GetPredicateType()));
                }
            }
            // Reached when the plan holds equalities and NULL keys only, so no condition follows
            // the key values.
            return Support::AutoPtr<ETSeekConditionGenerator>(
                new ETSeekConditionGenerator(in_index, sources, Support::AutoPtr<DSIExtColumnCondition>()));
        }

        // The conjuncts evaluated on the index's own values, over clones that read in_index.
        Support::AutoPtr<ETScreeningPredicate> MaterializeScreeningPredicates(const std::vector<AEBooleanExpr*>& in_conjuncts,
                                                                              ETIndex& in_index)
        {
            // The statement being materialized will own the clones, so this must run while
            // ETStatementMaterializer has it recorded in the context.
            AEStatement* parentStatement = m_context.GetCurrentlyMaterializingStatement();
            TALVO_ASSERT(parentStatement);
            std::set<AERelationalExpr*> outerRelations;
            Support::AutoPtr<ETBooleanExpr> accumulated;
            for (AEBooleanExpr* conjunct : in_conjuncts)
            {
                // The original conjunct stays untouched, because its columns must keep referring
                // to the table for any other operator that evaluates it.
                Support::AutoPtr<AEBooleanExpr> clone = ETMaterializerUtils::CloneBooleanExpr(conjunct);
                // Taken from the clone, not the original, since the columns below belong to the
                // clone and relations are compared by address.
                const std::set<AERelationalExpr*> within = RelationsWithin(clone.Get());
                for (AETreeWalker walker(clone.Get()); walker.HasMore();)
                {
                    AENode* node = walker.GetNext();
                    if (AE_NT_VX_PROXY_COLUMN == node->GetNodeType())
                    {
                        AERelationalExpr* relation = static_cast<AEProxyColumn*>(node)->GetRelationalExpr();
                        // Only plain columns can be redirected to the index operator, so a proxy
                        // for a column of this table is refused.
                        if (relation == &m_table)
                        {
                            SE_THROW_INVALID_OPR("MaterializeScreeningPredicates");
                        }
                        if (0 == within.count(relation))
                        {
                            outerRelations.insert(relation);
                        }
                    }
                    else if (AE_NT_VX_COLUMN == node->GetNodeType())
                    {
                        AEColumn* column = static_cast<AEColumn*>(node);
                        if (column->GetNamedRelationalExpr() == &m_table)
                        {
                            // The index operator reads the table's columns by their numbers.
                            const talvo_uint16 number = column->GetColumnNum();
                            // The number is read before the redirection and written back after it,
                            // so the column keeps its table number whatever the first call does to
                            // it.
                            column->SetMaterializedRelationalExpr(&in_index);
                            column->SetColumnNum(number);
                        }
                        else if (0 == within.count(column->GetNamedRelationalExpr()))
                        {
                            outerRelations.insert(column->GetNamedRelationalExpr());
                        }
                    }
                }
                // Has to follow the walk: the predicate must be built from columns that already
                // refer to the index operator.
                Support::AutoPtr<ETBooleanExpr> predicate(m_materializer.MaterializeBooleanExpr(clone.Get()));
                // Passes the clone to the statement; it would otherwise be destroyed at the end of
                // this pass.
                parentStatement->CacheBooleanExpr(std::move(clone));
                // The first predicate stands alone and later ones wrap it: p1, p2 and p3 become
                // ((p1 AND p2) AND p3).
                if (accumulated.IsNull())
                {
                    accumulated = std::move(predicate);
                }
                else
                {
                    // Down the left operands: the chain is evaluated and destroyed in loops, in
                    // the conjuncts' order.
                    accumulated.Attach(new ETAnd(std::move(accumulated), std::move(predicate)));
                }
            }
            // Without conjuncts this would wrap a null expression, so callers pass at least one.
            Support::AutoPtr<ETScreeningPredicate> screening(new ETScreeningPredicate(std::move(accumulated)));
            for (AERelationalExpr* relation : outerRelations)
            {
                ETRelationalExpr* outer =
                    (nullptr == relation) ? nullptr : ETRelationOf(relation->GetMaterializedExpr());
                // An outer relation must have its operator by now. A null relation, or one not yet
                // materialized, raises an error, since the screening predicate could not learn
                // that the outer row has changed.
                if (nullptr == outer)
                {
                    SE_THROW_INVALID_OPR("RegisterCacheInvalidationListener");
                }
                outer->RegisterCacheInvalidationListener(screening.Get());
            }
            return screening;
        }

    private:
        Support::AutoPtr<ETSeekConditionDataSource> EndpointSource(talvo_uint16 in_column,
                                                                   const RangePredicateEndpoint* in_endpoint,
                                                                   DSIExtRangeEndpointType& out_type)
        {
            // A missing endpoint leaves that side of the range open and needs no value.
            if (nullptr == in_endpoint)
            {
                out_type = DSIEXT_ENDPOINT_NONE;
                return Support::AutoPtr<ETSeekConditionDataSource>();
            }
            out_type = in_endpoint->m_isInclusive ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
            return CreateSeekConditionDataSource(in_column, in_endpoint->m_boundValue);
        }

        ETMaterializer& m_materializer;
        DSIExtExecutorContext& m_context;
        AETable& m_table;
        const bool m_isEmptyStringNull;
    };

    bool IsExactNumeric(talvo_int16 in_type)
    {
        return (SQL_NUMERIC == in_type) || (SQL_DECIMAL == in_type);
    }

    bool IsApproximate(talvo_int16 in_type)
    {
        return (SQL_FLOAT == in_type) || (SQL_REAL == in_type) || (SQL_DOUBLE == in_type);
    }

    bool IsIntegerCode(talvo_int16 in_type)
    {
        return (SQL_INTEGER == in_type) || (SQL_SMALLINT == in_type) || (SQL_BIGINT == in_type) ||
               (SQL_TINYINT == in_type) || (SQL_BIT == in_type);
    }

    // Digits before the decimal point, in signed 64-bit arithmetic: DECIMAL(10,2) gives 8,
    // DECIMAL(5,-2) gives 7, and a scale above the precision gives a negative number instead of
    // wrapping.
    talvo_int64 IntegerDigits(const Support::SqlTypeMetadata& in_type)
    {
        return static_cast<talvo_int64>(in_type.GetPrecision()) - in_type.GetScale();
    }

    // Narrowing into an integer column that holds in_maxDigits digits (its interval leading
    // precision limit is in_maxLeading, negative for none); in_wider are the source integer
    // types that always fit.
    bool IsNarrowingToInteger(const Support::SqlTypeMetadata& in_from, const Support::SqlTypeMetadata& in_to,
                              talvo_int64 in_maxDigits, talvo_int64 in_maxLeading,
                              const std::set<talvo_int16>& in_fitting)
    {
        const talvo_int16 from = in_from.GetSqlType();
        // Intervals are judged by their leading precision alone. A signed target with a negative
        // limit takes every interval, while an unsigned target takes none.
        if (in_from.IsIntervalType())
        {
            return in_to.IsUnsigned() || ((in_maxLeading >= 0) && (in_from.GetIntervalPrecision() > in_maxLeading));
        }
        // Only the digits before the point count. Into a signed INTEGER, with its limit of 9,
        // DECIMAL(10,0) is narrowed, while DECIMAL(9,2) has 7 and is not.
        if (IsExactNumeric(from))
        {
            return in_to.IsUnsigned() || (IntegerDigits(in_from) > in_maxDigits);
        }
        // Comes before the list of fitting types, because a negative value fits no unsigned column
        // however small its type is.
        if (IsIntegerCode(from) && !in_from.IsUnsigned() && in_to.IsUnsigned())
        {
            return true;
        }
        // Source types that are not listed, character types among them, count as narrowed.
        return 0 == in_fitting.count(from);
    }
}

ETTableMaterializer::ETTableMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    TALVO_ASSERT(in_materializer);
}

// Returns a new operator that the caller owns. The algebra table keeps a bare pointer to it,
// recorded on both paths, so that conjuncts materialized later can find the relation they read.
ETRelationalExpr* ETTableMaterializer::Materialize(AETable& in_table, IPushDownContainer* in_container)
{
    DSIExtExecutorContext* executorContext = m_materializer->GetExecutorContext();
    DSIExtDataEngineContext* context = executorContext->GetDataEngineContext();
    Support::AutoPtr<ETRelationalExpr> scan;
    if (context->IsPropertyExactlyY(DSIEXT_DATAENGINE_USE_DSII_INDEXES))
    {
        // A null result means that no index path was found, not that something failed; errors
        // arrive as exceptions.
        scan.Attach(AttemptPushDown(in_table, in_container));
    }
    if (!scan.IsNull())
    {
        in_table.SetMaterializedExpr(scan.Get());
        return scan.Detach();
    }
    // Both the engine property and the table itself have to allow the cache; otherwise the table
    // is read directly.
    if (context->IsPropertyExactlyY(DSIEXT_DATAENGINE_USE_RESULT_CACHE) && in_table.CanUseCache())
    {
        const bool compress = 0 != context->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
        scan.Attach(new ETCachedTable(*executorContext, in_table.GetTable(), compress, in_table.IsOuterJoinExpr()));
    }
    else
    {
        scan.Attach(new ETTable(in_table.GetTable(), in_table.IsOuterJoinExpr()));
    }
    in_table.SetMaterializedExpr(scan.Get());
    return scan.Detach();
}

ETRelationalExpr* ETTableMaterializer::AttemptPushDown(AETable& in_table, IPushDownContainer* in_container)
{
    // Without a container there are no filters to seek with and nobody to tell which were taken
    // over.
    if (nullptr == in_container)
    {
        return nullptr;
    }
    // The table operator never reports a pushed-down sort.
    (void)in_container->GetSort();
    DSIExtExecutorContext* executorContext = m_materializer->GetExecutorContext();
    TALVO_ASSERT(executorContext);
    DSIExtDataEngineContext& context = *executorContext->GetDataEngineContext();
    Support::SharedPtr<DSIExtResultSet> data = in_table.GetTable();
    // Without an index there is no seek to plan, and an IN list of literals keeps its one node.
    if (0 == data->GetIndexes().GetIndexCount())
    {
        return nullptr;
    }
    // From here on, every return goes through Finalize.
    PushedDownFilterManager manager(in_table, *in_container);
    // Read from the executor context, so it reflects the whole statement, even when this table
    // sits in a subquery of it.
    const DmlKind kind = KindOf(executorContext->GetCurrentlyMaterializingStatement());

    // Usable indexes, in list order.
    const bool useCoveringIndexes = context.IsPropertyExactlyY(DSIEXT_DATAENGINE_FILTER_INDEXES);
    const DSIExtIndexMetadataList& indexes = data->GetIndexes();
    std::vector<ProspectiveIndexUsageInfo> candidates;
    for (size_t i = 0; i < indexes.GetIndexCount(); ++i)
    {
        IIndexMetadata* listed = indexes.GetIndexMetadata(i);
        if (!listed->IsUseable())
        {
            continue;
        }
        IUseableIndexMetadata* currIndex = listed->GetAsUseable();
        TALVO_ASSERT(currIndex);
        if (!IsUsableFor(*currIndex, kind))
        {
            continue;
        }
        const bool includesAll = IndexIncludesAllNeededColumns(*data, *currIndex, kind);
        // Such an index can neither supply the missing columns nor lead to the table row that has
        // them.
        if (!includesAll && !currIndex->CanProduceTableBookmarks())
        {
            continue;
        }
        Plan plan;
        // Nothing has been satisfied at this stage, so all candidates are planned against the same
        // predicates and their plan lengths can be compared.
        const bool isUsable = GetPredicateUsagePlanForIndex(in_table, *currIndex, manager, plan);
        // An index without a seek is still worth keeping when it covers the scan and the engine
        // property allows covering indexes; its plan is then empty and it would be read from end
        // to end.
        if (!isUsable && !(includesAll && useCoveringIndexes))
        {
            continue;
        }
        TALVO_ASSERT(plan.size() <= 65535);
        candidates.emplace_back(currIndex, plan.size(),
                                GetScreeningPredicates(in_table, *currIndex, manager.GetPushedDownBoolExprs()),
                                includesAll);
    }
    // Stable: candidates that rank alike keep the index list's order, so plans do not change
    // from run to run.
    std::stable_sort(candidates.begin(), candidates.end(), RanksBefore);
    if (candidates.empty())
    {
        // No predicate has been satisfied yet, so this marks no filter and all of them stay where
        // they were offered.
        manager.Finalize();
        return nullptr;
    }

    // Past the last candidate that gives table bookmarks, a seek can read the index alone.
    size_t afterLastBookmarkCandidate = 0;
    // Ends as the position after the last such candidate, or 0 when there is none. If the first
    // and third of four candidates give bookmarks the result is 3, so only the fourth may combine
    // a seek with a direct index scan.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        if (candidates[i].CanProduceTableBookmarks())
        {
            afterLastBookmarkCandidate = i + 1;
        }
    }

    const bool compress = 0 != context.GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
    const std::set<talvo_uint16>& updatedColumns = in_table.GetUpdatedColumnIndexes();
    SeekBuilder builder(*m_materializer, in_table);
    Support::AutoPtr<ETBookmarkSource> source;
    // The loop has no step of its own. A pass either advances i or adds a source and looks at the
    // same candidate again; since adding requires an open predicate and closes it at least partly,
    // the passes are finite.
    for (size_t i = 0; i < candidates.size();)
    {
        const ProspectiveIndexUsageInfo& candidate = candidates[i];
        IUseableIndexMetadata& index = candidate.GetIndex();
        const talvo_uint32 usage = UsageMask(index, kind);
        // Once a source exists, further ones can only be intersected with it. That takes bookmarks
        // that lead to the table and, for DML, the usage bit for intersections.
        if (!source.IsNull() && (!candidate.CanProduceTableBookmarks() ||
                                 ((DML_NONE != kind) && (0 == (usage & INTERSECTION_USAGE_BIT)))))
        {
            ++i;
            continue;
        }
        Plan plan;
        // Planned again because sources added since the ranking may have satisfied predicates, and
        // open ones are now preferred.
        const bool isUsable = GetPredicateUsagePlanForIndex(in_table, index, manager, plan);
        TALVO_ASSERT(isUsable || candidate.IncludesAllNeededColumns());

        bool mustCache = false;
        if (DML_NONE != kind)
        {
            // Changing a key column can move a row's entry in the index being read, so bookmarks
            // may have to be collected before the rows change. The first updated key column
            // settles it; another would give the same answer.
            for (DSI::IColumn* column : index.GetIndexColumns())
            {
                if (0 != updatedColumns.count(FindIndexOfColumn(*column, *data)))
                {
                    mustCache = (0 != (usage & INTERSECTION_USAGE_BIT)) && index.MustCacheBookmarksForDML();
                    break;
                }
            }
        }

        // The index can replace the table only as the sole source, when it has every needed column
        // and nothing must be cached. A candidate with a plan also waits until no later candidate
        // gives bookmarks, since those seeks could still be intersected.
        if (source.IsNull() && candidate.IncludesAllNeededColumns() && !mustCache &&
            (plan.empty() || (i >= afterLastBookmarkCandidate)))
        {
            Support::AutoPtr<DSIExtIndex> opened = data->OpenIndex(&index, false, false);
            Support::AutoPtr<ETSeekConditionGenerator> generator;
            if (!plan.empty())
            {
                // Left null for an empty plan, in which case the index is scanned without a seek.
                generator = builder.CreateSeekConditionGenerator(index, plan);
            }
            Support::AutoPtr<ETIndex> scan(
                new ETIndex(data, std::move(opened), std::move(generator), in_table.IsOuterJoinExpr()));
            // Only the sought predicates are reported. This path evaluates no screening
            // predicates, so the remaining conjuncts stay with the operators that offered them.
            manager.UpdateSatisfiedIndexablePredicates(plan);
            manager.Finalize();
            return scan.Detach();
        }

        if (!candidate.CanProduceTableBookmarks())
        {
            // Only a direct scan could have used it, and the DML must cache bookmarks first.
            ++i;
            continue;
        }
        // False for an empty plan, and for one whose predicates have all been used. Adding such a
        // seek would narrow nothing further and the loop would not advance.
        const bool hasOpenPredicate = std::any_of(plan.begin(), plan.end(), [&manager](AEIndexablePredicate* in_predicate) {
            return !manager.IsSatisfied(in_predicate) && !manager.IsPartlySatisfied(in_predicate);
        });
        if (!hasOpenPredicate)
        {
            ++i;
            continue;
        }

        Support::AutoPtr<ETSeekConditionGenerator> generator = builder.CreateSeekConditionGenerator(index, plan);
        Support::AutoPtr<DSIExtIndex> opened = data->OpenIndex(&index, index.HasOrderedBookmarks(), true);
        // Taken before the pointer is moved into the index operator. The object itself stays where
        // it is, so the reference remains good for the bookmark order checks below.
        DSIExtIndex& openedIndex = *opened;
        Support::AutoPtr<ETIndex> indexOperator(
            new ETIndex(data, std::move(opened), std::move(generator), in_table.IsOuterJoinExpr()));

        // The conjuncts that the seek stands for are not screened as well. If the seek is less
        // selective than they are, their filters remain unmarked and are evaluated above the
        // table.
        std::set<AEBooleanExpr*> sought;
        for (AEIndexablePredicate* predicate : plan)
        {
            sought.insert(predicate->GetParentBooleanExprs().begin(), predicate->GetParentBooleanExprs().end());
        }
        std::vector<AEBooleanExpr*> remaining;
        for (AEBooleanExpr* conjunct : candidate.GetScreeningPredicates())
        {
            if (0 == sought.count(conjunct))
            {
                remaining.push_back(conjunct);
            }
        }
        Support::AutoPtr<ETScreeningPredicate> screening;
        // The screening predicate needs at least one conjunct; with none, the bookmark source gets
        // a null one.
        if (!remaining.empty())
        {
            // Must happen before the index operator is moved away, because the cloned columns are
            // pointed at it; the move transfers ownership and leaves its address unchanged.
            screening = builder.MaterializeScreeningPredicates(remaining, *indexOperator);
        }
        Support::AutoPtr<ETIndexBookmarkSource> screened(
            new ETIndexBookmarkSource(std::move(indexOperator), std::move(screening), false));
        // Gives the source the engine's cancel flag, so that a cancel request can reach it while
        // it works through index entries.
        screened->SetCancelFlag(&executorContext->GetDataEngineContext()->GetCancelFlag());
        Support::AutoPtr<ETBookmarkSource> current(std::move(screened));

        // Sorting is needed only when bookmarks have an order and the opened index does not
        // deliver them in it. Bookmarks without an order are never sorted.
        const bool needsSort = openedIndex.GetBookmarkComparator()->IsOrdered() &&
                               !(index.HasOrderedBookmarks() && openedIndex.IsInBookmarkOrder());
        if (needsSort)
        {
            // A sort has to read every bookmark before it yields the first, so no separate cache
            // is added even when mustCache is set.
            current.Attach(new ETSortedBookmarkSource(*executorContext, std::move(current), compress));
        }
        else if (mustCache)
        {
            current.Attach(new ETCachedBookmarkSource(*executorContext, std::move(current), compress));
        }
        // Both updates come before the next pass, whose plan depends on them. The sought
        // predicates and the screened conjuncts are reported separately because a seek may be
        // inexact while screening is complete.
        manager.UpdateSatisfiedIndexablePredicates(plan);
        manager.UpdateSatisfiedBooleanExpressions(remaining);
        if (!source.IsNull())
        {
            // The new source becomes the first operand and everything built so far the second, so
            // three sources nest as (third, (second, first)).
            current.Attach(new ETBookmarkSourceIntersection(std::move(current), std::move(source), *executorContext, compress));
        }
        source = std::move(current);
        // The same candidate again: another of its columns' predicates may still be open.
    }

    if (source.IsNull())
    {
        // Only candidates that must cache and have nothing to seek were left: a plain scan serves.
        manager.Finalize();
        return nullptr;
    }
    // Marks the conjuncts satisfied by all the sources together, now that no more can be added.
    manager.Finalize();
    return new ETIndexedTable(data, std::move(source), in_table.IsOuterJoinExpr());
}

// Tells whether a value of in_from may fail to fit a column of in_to by its type alone, without
// looking at the value. IsNarrowedRange uses it to judge the bounds of a range.
bool ETTableMaterializer::IsNarrowingConversion(const Support::SqlTypeMetadata& in_from, const Support::SqlTypeMetadata& in_to)
{
    const talvo_int16 from = in_from.GetSqlType();
    const talvo_int16 to = in_to.GetSqlType();
    // Comes before the test for equal types, since two DECIMAL types can differ in digits: from
    // DECIMAL(10,2) to DECIMAL(8,2) the integer digits drop from 8 to 6, which is narrowing.
    if (IsExactNumeric(from) && IsExactNumeric(to))
    {
        return (IntegerDigits(in_to) < IntegerDigits(in_from)) &&
               ((in_from.GetScale() <= in_to.GetScale()) || (in_to.GetScale() >= 0));
    }
    // For other types the same code and signedness are enough; lengths and precisions are not
    // compared.
    if ((from == to) && (in_from.IsUnsigned() == in_to.IsUnsigned()))
    {
        return false;
    }
    // Equal types have returned by now, so an approximate source counts as narrowed for every
    // other target, another approximate type included.
    if (IsApproximate(from))
    {
        return true;
    }
    switch (to)
    {
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        {
            const talvo_int64 digits = IntegerDigits(in_to);
            // With a negative scale the column cannot hold the last digits before the point: a
            // scale of -2 keeps only hundreds.
            if (in_to.GetScale() < 0)
            {
                return true;
            }
            if (in_from.IsIntervalType())
            {
                return digits < in_from.GetIntervalPrecision();
            }
            // The column must offer at least the stated number of integer digits. For an INTEGER
            // source, DECIMAL(12,2) has 10, which is below 11 and therefore narrowing, while
            // DECIMAL(13,2) has 11 and is not.
            switch (from)
            {
                case SQL_INTEGER:
                    return digits < 11;
                case SQL_SMALLINT:
                    return digits < 6;
                case SQL_BIT:
                    return digits < 2;
                case SQL_TINYINT:
                    return digits < 4;
                case SQL_BIGINT:
                    return digits < 21;
                default:
                    return true;
            }
        }
        case SQL_INTEGER:
            // The two numbers are the digit limit and the interval limit, where -1 means that any
            // interval precision is accepted for a signed column.
            return IsNarrowingToInteger(in_from, in_to, 9, -1, {SQL_BIT, SQL_TINYINT, SQL_SMALLINT});
        case SQL_SMALLINT:
            return IsNarrowingToInteger(in_from, in_to, 4, 4, {SQL_BIT, SQL_TINYINT});
        case SQL_TINYINT:
            return IsNarrowingToInteger(in_from, in_to, 2, 2, {SQL_BIT});
        case SQL_BIGINT:
            return IsNarrowingToInteger(in_from, in_to, 18, -1, {SQL_BIT, SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER});
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            // Approximate columns take the integer types without being reported; exact numerics,
            // intervals and character types are reported as narrowed.
            return !IsIntegerCode(from);
        case SQL_BIT:
            // A BIT source with the same signedness has already returned false above, so anything
            // else is narrowed here.
            return true;
        default:
            // Other targets, such as character columns, are not reported as narrowing, except for
            // the approximate sources handled earlier.
            return false;
    }
}
}
}
