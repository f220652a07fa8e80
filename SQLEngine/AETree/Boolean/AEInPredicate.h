#pragma once
// A value tested against candidate values or the rows of a subquery. The one type the value and
// every candidate are compared in, wide enough for all of them, and the comparison's column
// metadata are worked out once, when the node is made.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/PlatformAbstraction/span.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AELiteralList;

    class AEInPredicate : public AEBinaryExprT<AEBooleanExpr, AEValueList, AENode, Support::AutoPtr<AEValueList>,
                                               Support::AutoPtr<AENode>>
    {
    public:
        typedef talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> TypeSpan;
        typedef talvo_thirdparty_zrk::span<const DSI::DSIColumnMetadata* const> ColumnSpan;

        /// in_right is a value list, a literal list or a subquery. A null operand destroys both and throws
        /// SEInvalidArgumentException; another kind of right operand throws AEInvalidAetException;
        /// the metadata's SQL errors (a binary value or candidate, types without a common one,
        /// collations that cannot be combined) destroy the operands with the node.
        AEInPredicate(DSIExtDataEngineContext& in_context, Support::AutoPtr<AEValueList> in_left,
                      Support::AutoPtr<AENode> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEInPredicate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_IN; }

        Support::talvo_wstring GetLogString() const override;

        bool IsPredicate() const override { return true; }

        AEInPredicate* GetAsInPredicate() override { return this; }
        const AEInPredicate* GetAsInPredicate() const override { return this; }

        /// The candidates' types and column metadata, borrowed from the candidates: the values of
        /// the list, or every column of the subquery's query (none throws
        /// SEInvalidArgumentException). With io_madeTypes, a literal whose type is not made yet
        /// borrows one made there for every literal of its type instead of being given its own;
        /// a literal list's types are all made there, so it needs io_madeTypes (else
        /// SEInvalidArgumentException).
        void GetRightOperandMetadata(std::vector<const Support::SqlTypeMetadata*>& out_types,
                                     std::vector<const DSI::DSIColumnMetadata*>& out_columns,
                                     std::vector<Support::AutoPtr<Support::SqlTypeMetadata>>* io_madeTypes = nullptr) const;

        /// A literal list of candidates becomes the value list of its literal nodes, for the
        /// readers that take the candidates one node at a time; any other operand stays.
        void ExpandCandidates();

        /// Folds the candidates' types by precedence into out_type; out_columnMetadata becomes a
        /// copy of the column metadata of the candidate that last changed the folded type, and
        /// out_allUnsigned tells whether every candidate is unsigned. No candidate throws
        /// SEInvalidArgumentException.
        static void ComputeRightOprResultType(TypeSpan in_types, ColumnSpan in_columns, talvo_int16& out_type,
                                              Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                              bool& out_allUnsigned);

        // Each folds the candidates' values with the tested value's; no candidate throws
        // SEInvalidArgumentException.
        talvo_int16 ComputeCoercedPrecision(TypeSpan in_types, talvo_int16 in_type) const;
        talvo_int16 ComputeCoercedScale(TypeSpan in_types, talvo_int16 in_type, talvo_int16 in_precision) const;
        talvo_uint64 ComputeCoercedLength(TypeSpan in_types) const;
        talvo_int32 ComputeCoercedIntervalPrecision(TypeSpan in_types) const;

    private:
        AEInPredicate(const AEInPredicate& in_other);

        /// The tested value.
        AEValueExpr& GetTestedValue() const;

        void InitializeMetadata();

        static void GetLiteralListMetadata(const AELiteralList& in_list,
                                           std::vector<const Support::SqlTypeMetadata*>& out_types,
                                           std::vector<const DSI::DSIColumnMetadata*>& out_columns,
                                           std::vector<Support::AutoPtr<Support::SqlTypeMetadata>>* io_madeTypes);

        // Not owned; read only while the metadata is worked out.
        DSIExtDataEngineContext& m_context;
    };
}
}
