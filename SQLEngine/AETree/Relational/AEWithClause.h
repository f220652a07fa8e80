#pragma once
// The WITH clause: its common table expressions in written order, each a named relation that a
// later entry or the scope's query may refer to by name.

#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"

#include <memory>

namespace Talvo
{
namespace SQLEngine
{
    class AEWithClause : public AENodeListT<AENode, AENamedRelationalExpr, std::unique_ptr<AENamedRelationalExpr>>
    {
    public:
        /// One entry of a WITH clause: the clause (not owned) and the entry's index in it.
        class CTERef
        {
        public:
            CTERef() : m_withClause(nullptr), m_index(0) {}

            CTERef(AEWithClause* in_withClause, size_t in_index) : m_withClause(in_withClause), m_index(in_index) {}

            /// The identifier of the scope that owns the clause. A clause without a parent, or
            /// whose parent is not a common-table-expression scope, throws SELogicErrorException.
            talvo_uint32 GetScopeIdentifier() const;

            /// The entry referred to.
            AENamedRelationalExpr* GetDefinition() const;

            AEWithClause* m_withClause;
            size_t m_index;
        };

        AEWithClause();

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEWithClause* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_WITH_CLAUSE; }

        Support::talvo_wstring GetLogString() const override;

        AEWithClause* GetAsWithClause() override { return this; }
        const AEWithClause* GetAsWithClause() const override { return this; }

        /// Appends the entry. A null one throws SEInvalidArgumentException; a name the clause
        /// already has (compared case-sensitively) raises SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE.
        /// The clause is unchanged after either.
        void AddCommonTableExpression(std::unique_ptr<AENamedRelationalExpr> in_expression);

        /// Whether an entry is named in_tableName; out_ref receives the first. In a
        /// case-insensitive lookup a second match raises SE_ERR_TABLE_REF_MATCHES_MULT_CTES.
        bool ResolveCommonTableExpression(const Support::talvo_wstring& in_tableName, bool in_caseSensitive,
                                          CTERef& out_ref);

        /// The clause this one was copied from; null unless it is a copy.
        AEWithClause* GetOrigin() const { return m_origin; }

    private:
        AEWithClause(const AEWithClause& in_other);

        AEWithClause* m_origin;
    };
}
}
