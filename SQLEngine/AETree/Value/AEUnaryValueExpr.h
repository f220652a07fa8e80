#pragma once
// The base of value nodes over one shared value operand. Its column description is the
// operand's: the type, the flags and the collation are asked of the operand; the names, the
// label and the other items stay the node's own.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERename;

    class AEUnaryValueExpr : public AEUnaryExprT<AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        bool IsUnaryValueExpr() const override { return true; }

        AEUnaryValueExpr* GetAsUnaryValueExpr() override { return this; }
        const AEUnaryValueExpr* GetAsUnaryValueExpr() const override { return this; }

        /// Only a rename answers; every other node throws SEInvalidOperationException.
        virtual AERename* GetAsRename();
        virtual const AERename* GetAsRename() const;

        // The operand's answers. An operand taken away throws SEInvalidOperationException
        // naming the query.
        talvo_int32 GetSearchable() const override;
        bool IsAutoUnique() const override;
        bool IsCaseSensitive() const override;
        DSI::DSINullable IsNullable() const override;
        talvo_int32 GetCollatingCoercibility() const override;
        Support::SharedPtr<DSI::ICollation> GetCollation() const override;
        Support::SqlTypeMetadata* GetMetadata() const override;
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;

        // The node's own names and descriptive flags, from OwnColumnMetadata(): an unnamed node
        // stays unnamed until it is given a name, whatever its operand is called.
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

    protected:
        /// A null operand throws SEInvalidArgumentException.
        explicit AEUnaryValueExpr(Support::SharedPtr<AEValueExpr> in_operand);

        /// Copies the operand.
        AEUnaryValueExpr(const AEUnaryValueExpr& in_other);

        /// The column metadata that answers the name queries: the node's own.
        virtual const DSI::DSIColumnMetadata& OwnColumnMetadata() const;

    private:
        /// The node that answers the forwarded queries: the operand, past any chain of
        /// negations, walked without recursion.
        const AEValueExpr& ColumnSource(const char* in_query) const;
    };
}
}
