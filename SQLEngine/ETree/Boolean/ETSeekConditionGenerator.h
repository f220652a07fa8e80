#pragma once
// Builds an index's seek condition from seek-value sources, before the first seek and on every
// reset of the index operator, and says whether the condition changed or can match no row.

#include "SQLEngine/DSIExt/DSIExtSeekCondition.h"
#include "SQLEngine/ETree/ETNode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;
    class ETSeekConditionDataSource;
    class ETValueExpr;
    class ICellComparator;
    class IUseableIndexMetadata;

    enum ETSeekConditionUpdateStatus : talvo_int32
    {
        /// Seek again with the new condition.
        ET_SEEK_CONDITION_CHANGED = 0,
        /// The same condition as before: rewinding suffices.
        ET_SEEK_CONDITION_UNCHANGED = 1,
        /// No row can satisfy the condition: do not seek.
        ET_SEEK_CONDITION_NO_MATCH = 2
    };

    /// Equality keys on the leading index columns, with a last-column condition that holds no
    /// key data (none, not NULL, or a prefix).
    class ETSeekConditionGenerator : public ETNode
    {
    public:
        /// One source per leading index column, in index order (io_sources is emptied); a null
        /// entry stands for a NULL key (an IS NULL predicate). in_lastColumnCondition may be null.
        ETSeekConditionGenerator(const IUseableIndexMetadata& in_index,
                                 Support::AutoVector<ETSeekConditionDataSource>& io_sources,
                                 Support::AutoPtr<DSIExtColumnCondition> in_lastColumnCondition);

        ~ETSeekConditionGenerator() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SEEK_CONDITION_GENERATOR; }

        size_t GetChildCount() const override { return m_children.size(); }

        /// Past the count, SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        /// Each opens, closes or resets every value expression of the sources, in order.
        void Open();
        void Close();
        void Reset();

        /// The equality sources, null entries included.
        size_t GetDataSourceCount() const { return m_dataSources.size(); }

        /// Refreshes the sources and the seek condition. An equality on NULL, or on a value the
        /// column type cannot hold, matches nothing.
        ETSeekConditionUpdateStatus GenerateSeekCondition();

        /// The condition of the last generation; before one succeeded, the invalid-operation
        /// error. Owned by the generator and valid until the next generation.
        const DSIExtSeekCondition& GetGeneratedSeekCondition() const;

    protected:
        /// Refreshes the last column's key data; without any, unchanged.
        virtual ETSeekConditionUpdateStatus UpdateLastColumnConditionData();

        void AppendChild(ETSeekConditionDataSource& in_source);

        DSIExtSeekCondition m_seekCondition;

    private:
        std::vector<ETValueExpr*> m_children;
        bool m_isGenerated = false;
        Support::AutoVector<ETSeekConditionDataSource> m_dataSources;
    };

    /// Equality keys, then a set of values on the next index column.
    class ETInSCG : public ETSeekConditionGenerator
    {
    public:
        /// in_setColumn is the set column's index position, equal to the number of equality
        /// sources; io_setSources must not be empty (SEInvalidArgumentException).
        ETInSCG(const IUseableIndexMetadata& in_index,
                Support::AutoVector<ETSeekConditionDataSource>& io_sources, talvo_uint64 in_setColumn,
                Support::AutoVector<ETSeekConditionDataSource>& io_setSources,
                DSIExtCustomBehaviorProvider* in_customBehaviorProvider);

        ~ETInSCG() override;

    protected:
        /// NULL values and values without an exact conversion are left out; the rest are sought
        /// once each, in the column's order.
        ETSeekConditionUpdateStatus UpdateLastColumnConditionData() override;

    private:
        Support::AutoVector<ETSeekConditionDataSource> m_setSources;
        Support::AutoPtr<ICellComparator> m_cellComparator;
    };

    /// Equality keys, then a range on the next index column.
    class ETRangeSCG : public ETSeekConditionGenerator
    {
    public:
        /// A source is given exactly for a bounded endpoint (else SEInvalidArgumentException).
        ETRangeSCG(const IUseableIndexMetadata& in_index,
                   Support::AutoVector<ETSeekConditionDataSource>& io_sources,
                   DSIExtRangeEndpointType in_minimumType,
                   Support::AutoPtr<ETSeekConditionDataSource> in_minimumSource,
                   DSIExtRangeEndpointType in_maximumType,
                   Support::AutoPtr<ETSeekConditionDataSource> in_maximumSource);

        ~ETRangeSCG() override;

        /// A range condition on the index column at in_column; the index must accept one there
        /// (SEInvalidArgumentException).
        static Support::AutoPtr<DSIExtColumnCondition> CreateRangeCondition(
            const IUseableIndexMetadata& in_index, talvo_uint64 in_column,
            DSIExtRangeEndpointType in_minimumType, DSIExtRangeEndpointType in_maximumType);

    protected:
        /// An endpoint outside the column type's range either falls away or matches nothing;
        /// a rounded value turns the endpoint's kind. With both endpoints gone, the seek asks
        /// for every non-NULL value.
        ETSeekConditionUpdateStatus UpdateLastColumnConditionData() override;

    private:
        DSIExtRangeEndpointType m_minimumType;
        DSIExtRangeEndpointType m_maximumType;
        Support::AutoPtr<ETSeekConditionDataSource> m_minimumSource;
        Support::AutoPtr<ETSeekConditionDataSource> m_maximumSource;
        /// Exactly one of the two conditions is in the seek condition; the other waits here.
        Support::AutoPtr<DSIExtColumnCondition> m_parkedNotNullCondition;
        Support::AutoPtr<DSIExtColumnCondition> m_parkedRangeCondition;
    };
}
}
