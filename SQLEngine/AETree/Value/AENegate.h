#pragma once
// Unary minus: the type, flags and collation of its operand, under names of its own.

#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENegate final : public AEUnaryValueExpr
    {
    public:
        /// A null operand throws SEInvalidArgumentException.
        explicit AENegate(Support::SharedPtr<AEValueExpr> in_operand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AENegate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_NEGATE; }

        Support::talvo_wstring GetLogString() const override;

        // The node's own names, from its own column metadata: a negation is unnamed until it is
        // given a name, whatever its operand is called.
        void GetLabel(Support::talvo_wstring& out_label) const override;
        Support::talvo_wstring GetBaseName() const override;
        void GetName(Support::talvo_wstring& out_name) const override;
        Support::talvo_wstring GetBaseTableName() const override;
        void GetTableName(Support::talvo_wstring& out_tableName) const override;
        void GetCatalogName(Support::talvo_wstring& out_catalogName) const override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) const override;
        talvo_int32 GetUpdatable() const override;
        bool IsUnnamed() const override;
        bool IsSortable() const override;

    private:
        AENegate(const AENegate& in_other);
    };
}
}
