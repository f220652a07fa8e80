#pragma once
// Stands for the entry at a position of a query scope's aggregation list.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEQueryScope;

    class AEProxyColumn : public AETerminalExprT<AEValueExpr>
    {
    public:
        AEProxyColumn(const Support::SharedPtr<AEQueryScope>& in_scope, talvo_uint16 in_position, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                      Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

        ~AEProxyColumn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEProxyColumn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_PROXY_COLUMN; }

        Support::talvo_wstring GetLogString() const override;

        AEProxyColumn* GetAsProxyColumn() override { return this; }
        const AEProxyColumn* GetAsProxyColumn() const override { return this; }

        const Support::SharedPtr<AEQueryScope>& GetQueryScopeResolved() const { return m_scope; }

        talvo_uint16 GetPosition() const { return m_position; }

        /// The same scope and position.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEProxyColumn(const AEProxyColumn& in_other);

        Support::SharedPtr<AEQueryScope> m_scope;
        talvo_uint16 m_position;
    };
}
}
