/*
 * Implements a named relation that holds no columns itself and forwards to the WITH clause entry
 * its m_cteRef points to. Names, column count and base columns are looked up through that
 * reference on each call, so the clause must still exist then. Only the correlation name and the
 * per-column needed flags belong to the node. After cloning, SetWithClause redirects the reference
 * to the copied clause.
 */
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    const talvo_wstring g_doubleQuote(L"\"");
    const talvo_wstring g_doubleDoubleQuote(L"\"\"");
}

// One flag per column, all starting at 0. The vector is sized here only, so SetDataNeeded checks
// against this size and not against the entry's current count.
AECommonTableExpr::AECommonTableExpr(const AEWithClause::CTERef& in_cteRef)
    : m_cteRef(in_cteRef), m_dataNeeded(in_cteRef.GetDefinition()->GetColumnCount(), 0)
{
}

AECommonTableExpr::AECommonTableExpr(const AECommonTableExpr& in_other)
    : AETerminalExprT(in_other), m_cteRef(in_other.m_cteRef), m_dataNeeded(in_other.m_dataNeeded)
{
    // Done in the body because m_cteRef is copied by then and virtual calls reach this class's
    // overrides.
    RebaseRenamedColumnsAfterClone();
}

void AECommonTableExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCommonTableExpr(this);
}

AECommonTableExpr* AECommonTableExpr::Clone() const
{
    return new AECommonTableExpr(*this);
}

talvo_wstring AECommonTableExpr::GetLogString() const
{
    talvo_wstring definitionName;
    m_cteRef.GetDefinition()->GetTableName(definitionName);
    talvo_wstring quoted = definitionName;
    // Doubles embedded quotes so the quoted name stays unambiguous: an entry named a"b is logged
    // as "a""b". The name before the parenthesis is left as it is.
    quoted.Replace(g_doubleQuote, g_doubleDoubleQuote);
    talvo_wstring text(L"AECommonTableExpr: ");
    text += m_corName.IsNull() ? definitionName : m_corName;
    text += talvo_wstring(L" (CTE=");
    text += g_doubleQuote;
    text += quoted;
    text += g_doubleQuote;
    text += talvo_wstring(L" Scope=");
    text += Support::NumberConverter::ConvertUInt32ToWString(m_cteRef.GetScopeIdentifier());
    text += talvo_wstring(L")");
    return text;
}

talvo_uint16 AECommonTableExpr::GetColumnCount() const
{
    return m_cteRef.GetDefinition()->GetColumnCount();
}

void AECommonTableExpr::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    if (in_column >= m_dataNeeded.size())
    {
        SE_THROW_INVALID_ARG();
    }
    m_dataNeeded[in_column] = in_isNeeded ? 1 : 0;
}

void AECommonTableExpr::GetCatalogName(talvo_wstring& out_catalogName)
{
    m_cteRef.GetDefinition()->GetCatalogName(out_catalogName);
}

void AECommonTableExpr::GetSchemaName(talvo_wstring& out_schemaName)
{
    m_cteRef.GetDefinition()->GetSchemaName(out_schemaName);
}

void AECommonTableExpr::GetTableName(talvo_wstring& out_tableName)
{
    if (!m_corName.IsNull())
    {
        out_tableName = m_corName;
        return;
    }
    m_cteRef.GetDefinition()->GetTableName(out_tableName);
}

void AECommonTableExpr::SetWithClause(AEWithClause* in_withClause)
{
    // The reference has to change before the rebuild, or the renamed columns would be based on the
    // old clause's entry again.
    m_cteRef.m_withClause = in_withClause;
    RebaseRenamedColumnsAfterClone();
}

DSI::IColumn* AECommonTableExpr::GetBaseColumn(talvo_uint16 in_index)
{
    return m_cteRef.GetDefinition()->GetColumn(in_index);
}
}
}
