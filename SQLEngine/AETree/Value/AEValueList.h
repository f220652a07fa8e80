#pragma once
// An ordered list of value expressions, also seen as the columns they describe.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

#include <cstdint>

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

        /// The first two elements that are no dynamic parameter, for typing the parameters among
        /// them: looked for once, not once per parameter (a list of n markers took n * n steps),
        /// and again after an element is added or replaced.
        struct TypedMembers
        {
            bool m_isKnown = false;
            size_t m_first = SIZE_MAX;
            size_t m_second = SIZE_MAX;
        };
        TypedMembers& GetTypedMembers() const { return m_typedMembers; }

    protected:
        void OnElementsChanged() override { m_typedMembers = TypedMembers(); }

    private:
        mutable TypedMembers m_typedMembers;
    };
}
}
