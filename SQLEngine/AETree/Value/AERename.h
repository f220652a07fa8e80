#pragma once
// A value under a name of its own: an AS alias, or a name the builder gives an unnamed entry.
// Its names and descriptive flags are its operand's column metadata under the alias; type,
// nullability, searchability, case, collation and uniqueness are the operand's.

#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERename : public AEUnaryValueExpr
    {
    public:
        /// A null operand or an empty name throws SEInvalidArgumentException.
        AERename(Support::SharedPtr<AEValueExpr> in_operand, const Support::talvo_wstring& in_name);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AERename* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_RENAME; }

        /// "AERename: " and the name.
        Support::talvo_wstring GetLogString() const override;

        AERename* GetAsRename() override { return this; }
        const AERename* GetAsRename() const override { return this; }

        /// The same name.
        bool IsEqual(const AENode* in_another) const override;

        /// Renames again: name and label become in_name, the base name stays. An empty name throws
        /// SEInvalidArgumentException.
        void SetName(const Support::talvo_wstring& in_name);

        /// The operand's column metadata under the alias, as name and label, and named.
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;

        // The operand's answers.
        talvo_int32 GetSearchable() const override;
        bool IsAutoUnique() const override;
        bool IsCaseSensitive() const override;
        DSI::DSINullable IsNullable() const override;
        talvo_int32 GetCollatingCoercibility() const override;
        Support::SharedPtr<DSI::ICollation> GetCollation() const override;
        Support::SqlTypeMetadata* GetMetadata() const override;

    protected:
        /// The refreshed copy of GetColumnMetadata(), so the name queries answer under the alias.
        const DSI::DSIColumnMetadata& OwnColumnMetadata() const override;

    private:
        AERename(const AERename& in_other);

        // The first operand down the chain of renames that is not one: a rename of a rename
        // answers as a rename of that operand, and a chain of any length answers without
        // recursion. A taken operand throws SEInvalidOperationException naming in_query, as the
        // unary base does.
        const AEValueExpr& Renamed(const char* in_query) const;
    };
}
}
