#pragma once
// An ordered list of value expressions, also seen as the columns they describe.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueList : public AENodeListT<AENode, AEValueExpr, Support::SharedPtr<AEValueExpr>>,
                        public DSI::IColumns,
                        public Support::UnsafeSharedObject
    {
    public:
        AEValueList() {}

        AEValueList(const AEValueList& in_other);

        ~AEValueList() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEValueList* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VALUELIST; }

        Support::talvo_wstring GetLogString() const override;

        AEValueList* GetAsValueList() override { return this; }
        const AEValueList* GetAsValueList() const override { return this; }

        DSI::IColumn* GetColumn(talvo_uint16 in_columnNum) const override;

        /// A list of more than 65535 elements throws "NumberCastError".
        talvo_uint16 GetColumnCount() const override;

        void LogColumns(Support::ILogger* in_log) const override;

        /// Another list of as many elements; the elements are IsEquivalent's to compare. A null
        /// node fails an assertion.
        bool IsEqual(const AENode* in_another) const override;

        /// Whether an element is or contains a dynamic parameter.
        bool HasDynamicParameterExpr() const;
    };
}
}
