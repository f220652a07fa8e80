#pragma once
// Builds the GROUP BY list of one query specification: each item, an expression or a select-list
// position, is checked, registered with the scope as a grouping expression and listed as the
// proxy column the scope answers. Items written as positions are recorded in a map.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;

    class AEGroupListBuilder : public AEBuilderBaseT<AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        /// in_selectList must not be null (assertion); its items are collected at once.
        AEGroupListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, PSNonTerminalParseNode* in_selectList);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// Grouping-list position to select-list position (both from 0), for items written as
        /// positions; valid while the builder lives.
        const AEAggregate::GroupingOrdinalMap& GetGroupingListOrdinalReferenceMap() const
        {
            return m_ordinalReferenceMap;
        }

        /// Whether in_expr is a select-list position (an unsigned integer literal), which goes to
        /// out_position from 0; 0 and past 65535 raise SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE.
        static bool ProcessColumnNumber(AEValueExpr* in_expr, talvo_uint16& out_position);

    private:
        /// Collects the select list's values up to its first star; answers whether it has one.
        bool PreProcessSelectList(PSNonTerminalParseNode* in_selectList);

        // The value child of each item before the first star; the parse tree owns them.
        std::vector<PSParseNode*> m_selectListExprs;
        bool m_hasStar;
        AEAggregate::GroupingOrdinalMap m_ordinalReferenceMap;
    };
}
}
