#pragma once
// The NULL literal: always null, typed as a one-character wide string until an operator or a
// statement gives it another type.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENull : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// A null type gives the NULL keyword's own type: SQL_WCHAR of length 1.
        explicit AENull(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata = Support::AutoPtr<Support::SqlTypeMetadata>());

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AENull* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_NULL; }

        Support::talvo_wstring GetLogString() const override;

        /// The node's own type; borrowed.
        Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }

    private:
        AENull(const AENull& in_other);

        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
    };
}
}
