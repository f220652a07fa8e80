/*
 * Builds the record of a resolved column in an unset state and tells whether its resolution is
 * complete.
 */
#include "SQLEngine/AETree/Value/AEColumnInfo.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
AEColumnInfo::AEColumnInfo()
    : m_namedRelationalExpr(nullptr),
      m_materializedRelationalExpr(nullptr),
      m_colNumInNamedRelationalExpr(SE_INVALID_COLUMN_NUMBER),
      m_colNumInMaterializedRelationalExpr(SE_INVALID_COLUMN_NUMBER),
      m_isOuterRef(false)
{
}

// Delegating first leaves the scope and the materialized side unset. The column number is not
// checked here.
AEColumnInfo::AEColumnInfo(AENamedRelationalExpr* in_relation, talvo_uint16 in_column) : AEColumnInfo()
{
    if (nullptr == in_relation)
    {
        SE_THROW_INVALID_ARG();
    }
    m_namedRelationalExpr = in_relation;
    m_colNumInNamedRelationalExpr = in_column;
}

bool AEColumnInfo::IsValid() const
{
    // An information built from relation and number alone stays invalid until
    // SetQueryScopeResolved() supplies a scope.
    return !m_queryScopeResolved.IsNull() && (nullptr != m_namedRelationalExpr) &&
           (SE_INVALID_COLUMN_NUMBER != m_colNumInNamedRelationalExpr);
}
}
}
