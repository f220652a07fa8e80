#pragma once
// A CAST: a scalar function call that also keeps the text of its FORMAT clause.

#include "SQLEngine/AETree/Value/AEScalarFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECastFn : public AEScalarFn
    {
    public:
        /// The scalar function's arguments, then the FORMAT text without its quotes; a NULL text
        /// for a CAST without FORMAT.
        AECastFn(const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                 Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                 Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata, Support::AutoPtr<AEValueList> in_arguments,
                 std::vector<Support::SqlTypeMetadata*>& io_expectedArgMetadata,
                 const Support::talvo_wstring& in_formatString);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AECastFn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_CAST_FN; }

        /// "AECastFn: ", then FORMAT: and the text in double quotes when there is a text.
        Support::talvo_wstring GetLogString() const override;

        /// The scalar function's equality and the same FORMAT text exactly.
        bool IsEqual(const AENode* in_another) const override;

        AECastFn* GetAsCastFn() override { return this; }
        const AECastFn* GetAsCastFn() const override { return this; }

        virtual void SetFormatString(const Support::talvo_wstring& in_formatString);

        const Support::talvo_wstring& GetFormatString() const { return m_formatString; }

    private:
        AECastFn(const AECastFn& in_other);

        Support::talvo_wstring m_formatString;
    };
}
}
