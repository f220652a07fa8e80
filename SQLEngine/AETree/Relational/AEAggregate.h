#pragma once
// GROUP BY and aggregation: for each group of the operand's rows, the entries of the aggregation
// list, which are the node's columns. Child 0 is the operand, child 1 the aggregation list and
// child 2 the grouping list when it has entries.

#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
    class AEQueryScope;

    class AEAggregate : public AEUnaryRelationalExpr
    {
    public:
        /// Maps a GROUP BY item's position in the grouping list to the select-list position it
        /// named by number.
        typedef std::map<unsigned long, unsigned long> GroupingOrdinalMap;

        /// in_groupingList may be null. A null operand or aggregation list throws
        /// SEInvalidArgumentException, a null scope an assertion error, a bare dynamic parameter
        /// in the aggregation list SE_ERR_DYN_PARAM_NOT_ALLOWED; the node then destroys what it
        /// was given.
        AEAggregate(Support::AutoPtr<AERelationalExpr> in_operand,
                    Support::AutoPtr<AEValueList> in_groupingList,
                    const GroupingOrdinalMap& in_groupingOrdinalMap,
                    Support::AutoPtr<AEValueList> in_aggregationList,
                    Support::SharedPtr<AEQueryScope> in_queryScope);

        ~AEAggregate() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEAggregate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_AGGREGATE; }

        Support::talvo_wstring GetLogString() const override;

        /// 3 with a grouping list of at least one entry, else 2.
        size_t GetChildCount() const override;

        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The operand and the aggregation list: the columns are computed from those alone.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// The aggregation list's entry count; above 65535 throws "NumberCastError".
        talvo_uint16 GetColumnCount() const override;

        /// The aggregation list's entry; past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AEAggregate* GetAsAggregate() override { return this; }
        const AEAggregate* GetAsAggregate() const override { return this; }

        AEValueList* GetAggregationList() { return m_aggregationList.Get(); }
        const AEValueList* GetAggregationList() const { return m_aggregationList.Get(); }

        /// Null when there is no GROUP BY.
        AEValueList* GetGroupingList() { return m_groupingList.Get(); }

        bool HasGroupingList() const;

        const GroupingOrdinalMap& GetGroupingOrdinalMap() const { return m_groupingOrdinalMap; }

        Support::SharedPtr<AEQueryScope> GetQueryScope() const;

    private:
        AEAggregate(const AEAggregate& in_other);

        AENode* ChildAt(size_t in_index) const;

        Support::AutoPtr<AEValueList> m_groupingList;
        GroupingOrdinalMap m_groupingOrdinalMap;
        Support::AutoPtr<AEValueList> m_aggregationList;
        Support::SharedPtr<AEQueryScope> m_queryScope;
    };
}
}
