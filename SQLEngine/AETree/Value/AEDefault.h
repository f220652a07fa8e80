#pragma once
// The DEFAULT keyword of INSERT, UPDATE and MERGE. Its type is the target column's, which the
// statement hands it; the statement's table owns that type.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEDefault : public AETerminalExprT<AEValueExpr>
    {
    public:
        AEDefault();

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The copy points at the same target column type: a statement that copies its tree
        /// calls SetMetadata on the copy with its own target's type.
        AEDefault* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_DEFAULT; }

        Support::talvo_wstring GetLogString() const override;

        AEDefault* GetAsDefault() override { return this; }
        const AEDefault* GetAsDefault() const override { return this; }

        /// Points the node at in_metadata, which must outlive it; no copy is taken. It may be
        /// called again, as a copied statement does for its own target.
        void SetMetadata(const Support::SqlTypeMetadata& in_metadata);

        /// Borrowed. Before SetMetadata throws SEInvalidOperationException.
        Support::SqlTypeMetadata* GetMetadata() const override;

    private:
        AEDefault(const AEDefault& in_other);

        // Not owned.
        const Support::SqlTypeMetadata* m_metadata;
    };
}
}
