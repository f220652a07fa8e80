#pragma once
// Where a column name was resolved: the named relation and column number, the resolving query
// scope, whether that scope encloses the one where the name was written, and the execution-tree
// relation that supplies the column once the tree is materialized.

#include "SQLEngine/AETree/AEQueryScope.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENamedRelationalExpr;
    class SEMaterializedRelation;

    /// A column number that is not set.
    constexpr talvo_uint16 SE_INVALID_COLUMN_NUMBER = 65535;

    class AEColumnInfo
    {
    public:
        /// Invalid: no scope, no relations, no column numbers, not an outer reference.
        AEColumnInfo();

        /// A null relation throws SEInvalidArgumentException.
        AEColumnInfo(AENamedRelationalExpr* in_relation, talvo_uint16 in_column);

        /// The scope, the named relation and its column number are set.
        bool IsValid() const;

        Support::SharedPtr<AEQueryScope> GetQueryScopeResolved() const { return m_queryScopeResolved; }

        void SetQueryScopeResolved(Support::SharedPtr<AEQueryScope> in_scope) { m_queryScopeResolved = in_scope; }

        AENamedRelationalExpr* GetNamedRelationalExpr() const { return m_namedRelationalExpr; }

        void SetNamedRelationalExpr(AENamedRelationalExpr* in_relation) { m_namedRelationalExpr = in_relation; }

        SEMaterializedRelation* GetMaterializedRelationalExpr() const
        {
            return m_materializedRelationalExpr;
        }

        void SetMaterializedRelationalExpr(SEMaterializedRelation* in_relation)
        {
            m_materializedRelationalExpr = in_relation;
        }

        talvo_uint16 GetColumnNumberInNamedRelationalExpr() const { return m_colNumInNamedRelationalExpr; }

        void SetColumnNumberInNamedRelationalExpr(talvo_uint16 in_column) { m_colNumInNamedRelationalExpr = in_column; }

        talvo_uint16 GetColumnNumberInMaterializedRelationalExpr() const { return m_colNumInMaterializedRelationalExpr; }

        void SetColumnNumberInMaterializedRelationalExpr(talvo_uint16 in_column)
        {
            m_colNumInMaterializedRelationalExpr = in_column;
        }

        bool IsOuterRef() const { return m_isOuterRef; }

        void SetOuterRef(bool in_isOuterRef) { m_isOuterRef = in_isOuterRef; }

    private:
        Support::SharedPtr<AEQueryScope> m_queryScopeResolved;
        // Not owned.
        AENamedRelationalExpr* m_namedRelationalExpr;
        // Not owned.
        SEMaterializedRelation* m_materializedRelationalExpr;
        talvo_uint16 m_colNumInNamedRelationalExpr;
        talvo_uint16 m_colNumInMaterializedRelationalExpr;
        bool m_isOuterRef;
    };
}
}
