/*
 * Implements a column reference as a registration with a named relation plus a set of forwarded
 * queries. Construction, copying and rebinding go through Register(), and m_hasNamedRelation
 * records whether the relation's pointer may still be followed. The relation's destruction notice
 * clears that flag, after which only a materialized relation can answer. Queries about names walk
 * through NamingColumn(), the others through AnsweringColumn(), so a name can come from the named
 * relation while type and flags come from a join.
 */
#include "SQLEngine/AETree/Value/AEColumn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/Core/SEExecutionHandles.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // A name part between double quotes, as the log string writes it.
    talvo_wstring Quoted(const talvo_wstring& in_name)
    {
        return talvo_wstring(L"\"") + in_name + talvo_wstring(L"\"");
    }

    // Returns null for a column that is no value expression or is a value of another node type;
    // that null ends the walks in NamingColumn() and AnsweringColumn().
    const AEColumn* AsColumnReference(DSI::IColumn* in_column)
    {
        const AEValueExpr* value = dynamic_cast<const AEValueExpr*>(in_column);
        return ((nullptr != value) && (AE_NT_VX_COLUMN == value->GetNodeType())) ? static_cast<const AEColumn*>(value)
                                                                                 : nullptr;
    }

    // Runs inside the initializer list, so an invalid information throws before Register() could
    // follow a null relation. A missing scope is refused here too, unlike in the constructors that
    // take a relation.
    AEColumnInfo ValidInfo(const AEColumnInfo& in_info)
    {
        if (!in_info.IsValid())
        {
            SE_THROW_INVALID_ARG();
        }
        return in_info;
    }

    // The AEColumnInfo constructor rejects a null relation, so Register() can rely on the pointer.
    AEColumnInfo ScopedInfo(AENamedRelationalExpr* in_relation, talvo_uint16 in_column,
                            Support::SharedPtr<AEQueryScope> in_scope)
    {
        AEColumnInfo info(in_relation, in_column);
        info.SetQueryScopeResolved(in_scope);
        return info;
    }
}

AEColumn::AEColumn(AEColumnInfo& in_info) : m_colInfo(ValidInfo(in_info)), m_hasNamedRelation(false)
{
    Register();
}

AEColumn::AEColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_column)
    : m_colInfo(in_relation, in_column), m_hasNamedRelation(false)
{
    Register();
}

AEColumn::AEColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_column, Support::SharedPtr<AEQueryScope> in_scope)
    : m_colInfo(ScopedInfo(in_relation, in_column, in_scope)), m_hasNamedRelation(false)
{
    Register();
}

AEColumn::~AEColumn()
{
    // After a destruction notice the flag is false and the stale pointer is not followed.
    if (m_hasNamedRelation)
    {
        m_colInfo.GetNamedRelationalExpr()->RemoveReferencedColumn(this);
    }
}

// The source's relation may be gone already: then the copy is bound to nothing until the clone
// validator gives it the copied relation.
AEColumn::AEColumn(const AEColumn& in_other)
    : AETerminalExprT(in_other), m_colInfo(in_other.m_colInfo), m_hasNamedRelation(false)
{
    // Tests the pointer value only; it stays set even after the relation is gone.
    TALVO_ASSERT(m_colInfo.GetNamedRelationalExpr());
    if (in_other.m_hasNamedRelation)
    {
        Register();
    }
}

void AEColumn::Register()
{
    // The flag is set only once the relation has accepted the column.
    m_colInfo.GetNamedRelationalExpr()->AddReferencedColumn(this);
    m_hasNamedRelation = true;
}

void AEColumn::NotifyNamedRelationDestroyed(AERelationalExpr* in_relation)
{
    // A column registered twice is told twice; the second notice finds nothing to clear.
    if (m_hasNamedRelation && (static_cast<AERelationalExpr*>(m_colInfo.GetNamedRelationalExpr()) == in_relation))
    {
        // Only the flag changes. m_colInfo keeps the old address, so code that follows the pointer
        // must test the flag first.
        m_hasNamedRelation = false;
    }
}

void AEColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitColumn(this);
}

AEColumn* AEColumn::Clone() const
{
    return new AEColumn(*this);
}

talvo_wstring AEColumn::GetLogString() const
{
    // The qualifier needs the live relation, so this throws even where a join could still supply
    // the column.
    if (!m_hasNamedRelation)
    {
        SE_THROW_LOGIC_ERROR();
    }
    AENamedRelationalExpr* relation = m_colInfo.GetNamedRelationalExpr();
    talvo_wstring qualifier[3];
    relation->GetCatalogName(qualifier[0]);
    relation->GetSchemaName(qualifier[1]);
    relation->GetTableName(qualifier[2]);
    talvo_wstring text(L"AEColumn: ");
    // Catalog "db", an empty schema, table "t" and column "c" give AEColumn: "db"."t"."c".
    for (const talvo_wstring& part : qualifier)
    {
        if (!part.IsNull() && (0 < part.GetLength()))
        {
            text += Quoted(part) + talvo_wstring(L".");
        }
    }
    talvo_wstring name;
    GetColumn()->GetName(name);
    return text + Quoted(name);
}

void AEColumn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // A relation that is gone is no dependency any more.
    if (m_hasNamedRelation)
    {
        out_dependencies.push_back(m_colInfo.GetNamedRelationalExpr());
    }
}

bool AEColumn::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (AE_NT_VX_COLUMN != in_another->GetNodeType())
    {
        return false;
    }
    const AEColumnInfo& other = static_cast<const AEColumn*>(in_another)->m_colInfo;
    // Relations are compared by address, not by content. The resolving scope and the outer
    // reference flag take no part.
    return (m_colInfo.GetColumnNumberInNamedRelationalExpr() == other.GetColumnNumberInNamedRelationalExpr()) &&
           (m_colInfo.GetNamedRelationalExpr() == other.GetNamedRelationalExpr()) &&
           (m_colInfo.GetMaterializedRelationalExpr() == other.GetMaterializedRelationalExpr()) &&
           (m_colInfo.GetColumnNumberInMaterializedRelationalExpr() == other.GetColumnNumberInMaterializedRelationalExpr());
}

DSI::IColumn* AEColumn::GetColumn() const
{
    SEMaterializedRelation* materialized = m_colInfo.GetMaterializedRelationalExpr();
    const talvo_uint16 materializedColumn = m_colInfo.GetColumnNumberInMaterializedRelationalExpr();
    // All three conditions must hold for the join to answer. With named column 2 and materialized
    // column 7, the result is column 7 of the materialized relation; if its output is not read by
    // column references, it is column 2 of the named one.
    if ((nullptr != materialized) && (SE_INVALID_COLUMN_NUMBER != materializedColumn) &&
        materialized->IsOutputReadByColumnReferences())
    {
        return materialized->GetColumn(materializedColumn);
    }
    if (!m_hasNamedRelation)
    {
        SE_THROW_LOGIC_ERROR();
    }
    return m_colInfo.GetNamedRelationalExpr()->GetColumn(m_colInfo.GetColumnNumberInNamedRelationalExpr());
}

DSI::IColumn* AEColumn::GetNameColumn() const
{
    if (m_hasNamedRelation)
    {
        return m_colInfo.GetNamedRelationalExpr()->GetColumn(m_colInfo.GetColumnNumberInNamedRelationalExpr());
    }
    return GetColumn();
}

// For a reference to a derived table whose column refers to a base table column, the loop steps
// once and returns the base table's column. A computed expression ends the walk as well, since it
// is no column reference.
DSI::IColumn* AEColumn::NamingColumn() const
{
    DSI::IColumn* column = GetNameColumn();
    for (const AEColumn* reference = AsColumnReference(column); nullptr != reference; reference = AsColumnReference(column))
    {
        column = reference->GetNameColumn();
    }
    return column;
}

// Each reference on the way applies the choice in GetColumn() for itself, so a join recorded at an
// inner level is honoured too.
DSI::IColumn* AEColumn::AnsweringColumn() const
{
    DSI::IColumn* column = GetColumn();
    for (const AEColumn* reference = AsColumnReference(column); nullptr != reference; reference = AsColumnReference(column))
    {
        column = reference->GetColumn();
    }
    return column;
}

void AEColumn::SetNamedRelationalExpr(AENamedRelationalExpr* in_relation)
{
    TALVO_ASSERT(in_relation);
    // Deregistering needs the old pointer, so it precedes the overwrite. Clearing the flag keeps
    // the destructor from deregistering from the new relation if Register() throws.
    if (m_hasNamedRelation)
    {
        m_colInfo.GetNamedRelationalExpr()->RemoveReferencedColumn(this);
        m_hasNamedRelation = false;
    }
    m_colInfo.SetNamedRelationalExpr(in_relation);
    Register();
}

talvo_uint16 AEColumn::GetColumnNum() const
{
    // The pointer alone decides, without the further tests of GetColumn(): a materialized relation
    // recorded without a number gives SE_INVALID_COLUMN_NUMBER.
    return (nullptr != m_colInfo.GetMaterializedRelationalExpr()) ? m_colInfo.GetColumnNumberInMaterializedRelationalExpr()
                                                                  : m_colInfo.GetColumnNumberInNamedRelationalExpr();
}

void AEColumn::SetColumnNum(talvo_uint16 in_column)
{
    // With a materialized relation recorded, the number in the named relation stays, and so do the
    // names.
    if (nullptr != m_colInfo.GetMaterializedRelationalExpr())
    {
        m_colInfo.SetColumnNumberInMaterializedRelationalExpr(in_column);
    }
    else
    {
        m_colInfo.SetColumnNumberInNamedRelationalExpr(in_column);
    }
}

Support::SharedPtr<AEQueryScope> AEColumn::GetQueryScopeResolved() const
{
    TALVO_ASSERT(!m_colInfo.GetQueryScopeResolved().IsNull());
    return m_colInfo.GetQueryScopeResolved();
}

// Record the relation before calling SetColumnNum(); in the reverse order the number would
// overwrite the one in the named relation.
void AEColumn::SetMaterializedRelationalExpr(SEMaterializedRelation* in_relation)
{
    m_colInfo.SetMaterializedRelationalExpr(in_relation);
}

void AEColumn::ClearMaterializedRelationalExpr()
{
    m_colInfo.SetMaterializedRelationalExpr(nullptr);
    // Resetting the number too keeps a stale one from being applied to a relation recorded later.
    m_colInfo.SetColumnNumberInMaterializedRelationalExpr(SE_INVALID_COLUMN_NUMBER);
}

void AEColumn::GetLabel(talvo_wstring& out_label) const
{
    NamingColumn()->GetLabel(out_label);
}

// The base names follow the column that supplies the data, whereas GetName() and GetLabel() follow
// the naming column.
talvo_wstring AEColumn::GetBaseName() const
{
    return AnsweringColumn()->GetBaseName();
}

void AEColumn::GetName(talvo_wstring& out_name) const
{
    NamingColumn()->GetName(out_name);
}

talvo_wstring AEColumn::GetBaseTableName() const
{
    return AnsweringColumn()->GetBaseTableName();
}

void AEColumn::GetTableName(talvo_wstring& out_tableName) const
{
    NamingColumn()->GetTableName(out_tableName);
}

void AEColumn::GetCatalogName(talvo_wstring& out_catalogName) const
{
    NamingColumn()->GetCatalogName(out_catalogName);
}

void AEColumn::GetSchemaName(talvo_wstring& out_schemaName) const
{
    NamingColumn()->GetSchemaName(out_schemaName);
}

talvo_int32 AEColumn::GetUpdatable() const
{
    return AnsweringColumn()->GetUpdatable();
}

talvo_int32 AEColumn::GetSearchable() const
{
    return AnsweringColumn()->GetSearchable();
}

bool AEColumn::IsAutoUnique() const
{
    return AnsweringColumn()->IsAutoUnique();
}

bool AEColumn::IsCaseSensitive() const
{
    return AnsweringColumn()->IsCaseSensitive();
}

// Once a join supplies the column, the join's column decides the nullability.
DSI::DSINullable AEColumn::IsNullable() const
{
    return AnsweringColumn()->IsNullable();
}

// Asked of the naming column, so the answer belongs to the same column as GetName().
bool AEColumn::IsUnnamed() const
{
    return NamingColumn()->IsUnnamed();
}

bool AEColumn::IsSortable() const
{
    return AnsweringColumn()->IsSortable();
}

talvo_int32 AEColumn::GetCollatingCoercibility() const
{
    return AnsweringColumn()->GetCollatingCoercibility();
}

Support::SharedPtr<DSI::ICollation> AEColumn::GetCollation() const
{
    return AnsweringColumn()->GetCollation();
}

// The pointer is passed on from the answering column, which can change when a materialized
// relation is set or cleared, so fetch it again after that.
Support::SqlTypeMetadata* AEColumn::GetMetadata() const
{
    return AnsweringColumn()->GetMetadata();
}

DSI::DSIColumnMetadata* AEColumn::GetColumnMetadata() const
{
    return AnsweringColumn()->GetColumnMetadata();
}
}
}
