/*
 * Forwards column queries on a proxy to one column object, chosen at the moment of the call.
 * GetColumn makes the choice from m_relExpr, m_colNum and m_refVal; Proxied turns a null choice
 * into an exception, and the name, flag, collation and metadata getters go through it. No answer
 * is cached, so setting a relational node changes what the next call returns. The proxy also
 * shares ownership of its query scope and deregisters itself there when it is destroyed.
 */
#include "SQLEngine/AETree/Value/AEProxyColumn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

AEProxyColumn::AEProxyColumn(Support::SharedPtr<AEValueExpr> in_refVal, Support::SharedPtr<AEQueryScope> in_qsResolved,
                             AERelationalExpr* in_relExpr, talvo_uint16 in_colNum)
    : m_qsResolved(in_qsResolved),
      m_materializedRelationalExpr(nullptr),
      m_refVal(in_refVal),
      m_relExpr(in_relExpr),
      m_colNum(in_colNum)
{
    TALVO_ASSERT(!m_qsResolved.IsNull());
    // The column number is checked only against a node that is already known. With three columns,
    // 0 to 2 pass and 3 throws; with a null node any number passes, SE_INVALID_COLUMN_NUMBER
    // included.
    if (m_refVal.IsNull() || ((nullptr != m_relExpr) && (m_colNum >= m_relExpr->GetColumnCount())))
    {
        SE_THROW_INVALID_ARG();
    }
}

AEProxyColumn::~AEProxyColumn()
{
    if (!m_qsResolved.IsNull())
    {
        // The shared pointer keeps the scope alive up to this point, and the scope is told while
        // this object's members still exist.
        m_qsResolved->DeregisterProxyColumn(this);
    }
}

// The expression is left out, so a copy depends on its node alone: until SetRelationalExpr gives
// it one, GetColumn returns null. The column number travels along and has to fit whatever node is
// set later.
AEProxyColumn::AEProxyColumn(const AEProxyColumn& in_other)
    : AETerminalExprT(in_other),
      m_qsResolved(in_other.m_qsResolved),
      m_materializedRelationalExpr(nullptr),
      m_relExpr(in_other.m_relExpr),
      m_colNum(in_other.m_colNum)
{
}

void AEProxyColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProxyColumn(this);
}

AEProxyColumn* AEProxyColumn::Clone() const
{
    return new AEProxyColumn(*this);
}

talvo_wstring AEProxyColumn::GetLogString() const
{
    // Stricter than Proxied, which would accept the expression: the unnamed branch below needs the
    // node's own log string.
    if (nullptr == m_relExpr)
    {
        SE_THROW_LOGIC_ERROR();
    }
    DSI::IColumn& column = Proxied();
    talvo_wstring detail;
    if (column.IsUnnamed())
    {
        // The number is printed as stored, counting from zero, so the first column shows as #0.
        detail = m_relExpr->GetLogString() + " - column #" + Support::NumberConverter::ConvertUInt16ToWString(m_colNum);
    }
    else
    {
        talvo_wstring qualifier[3];
        column.GetCatalogName(qualifier[0]);
        column.GetSchemaName(qualifier[1]);
        column.GetTableName(qualifier[2]);
        for (const talvo_wstring& part : qualifier)
        {
            // A NULL or empty qualifier is skipped together with its dot: catalog C, no schema,
            // table T and name X give C.T.X.
            if (!part.IsNull() && (0 < part.GetLength()))
            {
                detail += part + ".";
            }
        }
        talvo_wstring name;
        column.GetName(name);
        detail += name;
    }
    return talvo_wstring(L"AEProxyColumn: ") + detail;
}

void AEProxyColumn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_refVal.Get());
    out_dependencies.push_back(m_relExpr);
}

bool AEProxyColumn::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    TALVO_ASSERT((NULL != m_relExpr) && (SE_INVALID_COLUMN_NUMBER != m_colNum));
    if (AE_NT_VX_PROXY_COLUMN != in_another->GetNodeType())
    {
        return false;
    }
    const AEProxyColumn* other = static_cast<const AEProxyColumn*>(in_another);
    // Nodes are compared by address, so proxies on two separate but identical-looking nodes
    // differ, while a fresh clone equals its source. The expression plays no part.
    return (m_colNum == other->m_colNum) && (m_relExpr == other->m_relExpr);
}

DSI::IColumn* AEProxyColumn::GetColumn() const
{
    if (nullptr != m_relExpr)
    {
        // SetRelationalExpr does not look at the column number, so a proxy built without a node
        // can still carry the invalid number when it gets here.
        if (SE_INVALID_COLUMN_NUMBER == m_colNum)
        {
            SE_THROW_LOGIC_ERROR();
        }
        return m_relExpr->GetColumn(m_colNum);
    }
    return m_refVal.Get();
}

DSI::IColumn& AEProxyColumn::Proxied() const
{
    DSI::IColumn* column = GetColumn();
    if (nullptr == column)
    {
        SE_THROW_LOGIC_ERROR();
    }
    return *column;
}

void AEProxyColumn::GetLabel(talvo_wstring& out_label) const
{
    Proxied().GetLabel(out_label);
}

talvo_wstring AEProxyColumn::GetBaseName() const
{
    return Proxied().GetBaseName();
}

void AEProxyColumn::GetName(talvo_wstring& out_name) const
{
    Proxied().GetName(out_name);
}

talvo_wstring AEProxyColumn::GetBaseTableName() const
{
    return Proxied().GetBaseTableName();
}

void AEProxyColumn::GetTableName(talvo_wstring& out_tableName) const
{
    Proxied().GetTableName(out_tableName);
}

void AEProxyColumn::GetCatalogName(talvo_wstring& out_catalogName) const
{
    Proxied().GetCatalogName(out_catalogName);
}

void AEProxyColumn::GetSchemaName(talvo_wstring& out_schemaName) const
{
    Proxied().GetSchemaName(out_schemaName);
}

talvo_int32 AEProxyColumn::GetUpdatable() const
{
    return Proxied().GetUpdatable();
}

talvo_int32 AEProxyColumn::GetSearchable() const
{
    return Proxied().GetSearchable();
}

bool AEProxyColumn::IsAutoUnique() const
{
    return Proxied().IsAutoUnique();
}

bool AEProxyColumn::IsCaseSensitive() const
{
    return Proxied().IsCaseSensitive();
}

DSI::DSINullable AEProxyColumn::IsNullable() const
{
    return Proxied().IsNullable();
}

bool AEProxyColumn::IsUnnamed() const
{
    return Proxied().IsUnnamed();
}

bool AEProxyColumn::IsSortable() const
{
    return Proxied().IsSortable();
}

talvo_int32 AEProxyColumn::GetCollatingCoercibility() const
{
    return Proxied().GetCollatingCoercibility();
}

Support::SharedPtr<DSI::ICollation> AEProxyColumn::GetCollation() const
{
    return Proxied().GetCollation();
}

Support::SqlTypeMetadata* AEProxyColumn::GetMetadata() const
{
    return Proxied().GetMetadata();
}

DSI::DSIColumnMetadata* AEProxyColumn::GetColumnMetadata() const
{
    return Proxied().GetColumnMetadata();
}
}
}
