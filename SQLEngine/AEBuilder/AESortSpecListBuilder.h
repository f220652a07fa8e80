#pragma once
// Builds an ORDER BY list of one query specification: one sort expression and one sort
// specification per key, in written order. A key names its column by position, by the name of a
// select-list item, or as an expression that the query specification matches or adds later.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESortSpec.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;
    class PSNonTerminalParseNode;

    /// The highest select-list position.
    constexpr talvo_uint16 SE_MAX_COLUMN_NUMBER = 65534;

    class AESortSpecListBuilder : public AEBuilderBaseT<AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        /// The select list is only read; it must outlive the builder.
        AESortSpecListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, AEValueList& in_selectList);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// The specifications of the list built; none held: SEInvalidOperationException.
        Support::AutoPtr<std::vector<SESortSpec>> TakeSortSpecs();

        /// Whether the column reference names a select-list item; its position goes to
        /// out_position. An item that cannot be sorted raises SE_ERR_INVALID_ORDER_BY_COLUMN, two
        /// different items of the name SE_ERR_NON_UNIQUE_COL_REF.
        bool FindColumnInSelList(PSParseNode* in_columnRef, talvo_uint16& out_position);

        /// The 0-based position a position literal gives: a literal other than an unsigned
        /// integer raises SE_ERR_INVALID_ORDER_BY_EXPR, 0 or a value past 16 bits
        /// SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE.
        static talvo_uint16 DecodeColumnNumber(AEValueExpr* in_valueExpr);

        /// True for ASC and for no direction written.
        static bool IsOrderSpecAscending(PSParseNode* in_orderSpec);

    private:
        Support::AutoPtr<std::vector<SESortSpec>> m_sortSpecs;
        // Not owned.
        AEValueList* m_selectList;
    };
}
}
