/*
 * Stands for a table by sharing its open result set and keeping one column holder per select
 * column. Holder i always belongs to select column i; construction sets this up and SetTable
 * preserves it, so a holder handed out by GetBaseColumn stays in place when the result set is
 * exchanged. Names come from the correlation name if there is a non-empty one, otherwise from the
 * result set. Index requests and data-needed marks go to the result set, whereas the column count
 * comes from the holders. The kind of modification has to be set before the updated columns.
 */
#include "SQLEngine/AETree/Relational/AETable.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/DSIExt/AEColumnHolder.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

AETable::AETable(Support::SharedPtr<DSIExtResultSet> in_table)
    : m_table(std::move(in_table)), m_dmlTargetKind(DML_TARGET_NONE)
{
    InitializeColumns();
}

AETable::AETable(Support::SharedPtr<DSIExtResultSet> in_table, AENamedRelationalExpr* in_replaced,
                 SESortInfo in_sortInfo)
    : m_table(std::move(in_table)), m_dmlTargetKind(DML_TARGET_NONE), m_sortInfo(std::move(in_sortInfo))
{
    // The node has its own holders before it takes over the name and renamed columns of
    // in_replaced.
    InitializeColumns();
    OverrideCorrelationSpec(in_replaced);
}

AETable::AETable(const AETable& in_other)
    : AETerminalExprT(in_other),
      m_table(in_other.m_table->Clone()),
      m_updatedColumnIndexes(in_other.m_updatedColumnIndexes),
      m_dmlTargetKind(in_other.m_dmlTargetKind),
      m_sortInfo(in_other.m_sortInfo)
{
    // Tested ahead of InitializeColumns, which would report the same null as an invalid argument
    // instead of a failed clone.
    if (m_table.IsNull())
    {
        SE_THROW_INVALID_OPR("AETable");
    }
    InitializeColumns();
    RebaseRenamedColumnsAfterClone();
    // A copy reads what the original reads: the clone of the result set starts with no column
    // marked needed, and an operator over the copy skips what it is not told to keep.
    for (talvo_uint16 column = 0; column < m_columns->GetColumnCount(); ++column)
    {
        m_table->SetDataNeeded(column, in_other.m_table->GetDataNeeded(column));
    }
}

AETable::~AETable() {}

void AETable::InitializeColumns()
{
    if (m_table.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_columns.Attach(new DSI::DSIResultSetColumns(true));
    DSI::IColumns* columns = m_table->GetSelectColumns();
    if (nullptr == columns)
    {
        AE_THROW_INVALID_AET();
    }
    const talvo_uint16 count = columns->GetColumnCount();
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        // Columns are added in select order, and each one is an AEColumnHolder. SetTable depends
        // on both: it finds holders by index and casts them without a check.
        m_columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new AEColumnHolder(columns->GetColumn(i))));
    }
}

void AETable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTable(this);
}

AETable* AETable::Clone() const
{
    return new AETable(*this);
}

void AETable::GetNames(talvo_wstring& out_catalogName, talvo_wstring& out_schemaName,
                       talvo_wstring& out_tableName) const
{
    // GetCatalogName, GetSchemaName and GetTableName apply this same rule one name at a time; a
    // change to one place has to be made in the others, or the log text and the reported names
    // will disagree.
    if (HasCorrelationName())
    {
        out_catalogName = talvo_wstring::Empty();
        out_schemaName = talvo_wstring::Empty();
        out_tableName = m_corName;
        return;
    }
    m_table->GetCatalogName(out_catalogName);
    m_table->GetSchemaName(out_schemaName);
    m_table->GetTableName(out_tableName);
}

talvo_wstring AETable::GetLogString() const
{
    talvo_wstring catalog;
    talvo_wstring schema;
    talvo_wstring table;
    GetNames(catalog, schema, table);
    talvo_wstring text(L"AETable: ");
    // Each qualifier brings its own dot, so an empty one leaves no stray separator: with no
    // catalog, schema S and table T the text is "AETable: S.T".
    if (!catalog.IsNull() && (0 < catalog.GetLength()))
    {
        text += catalog;
        text += talvo_wstring(L".");
    }
    if (!schema.IsNull() && (0 < schema.GetLength()))
    {
        text += schema;
        text += talvo_wstring(L".");
    }
    // The table name is the one part that may not be missing, as the text would then identify
    // nothing.
    TALVO_ASSERT(!table.IsNull() && (0 < table.GetLength()));
    text += table;
    return text;
}

bool AETable::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    const AETable* another =
        (AE_NT_RX_TABLE == in_another->GetNodeType()) ? dynamic_cast<const AETable*>(in_another) : nullptr;
    if (nullptr == another)
    {
        return false;
    }
    // A null and an empty correlation name both count as none, so two tables that differ only in
    // that respect still compare equal. With different names, as in T AS A and T AS B, the result
    // is false without looking at the tables.
    const talvo_wstring none = talvo_wstring::Empty();
    const talvo_wstring& mine = HasCorrelationName() ? m_corName : none;
    const talvo_wstring& theirs = another->HasCorrelationName() ? another->m_corName : none;
    return (mine == theirs) && IsEqualComprehensive(another);
}

bool AETable::IsEqualComprehensive(const AETable* in_another) const
{
    TALVO_ASSERT(in_another);
    // The names are read from the result sets, not through this node's getters, which would return
    // the correlation name. The two strings are reused for each part, and the first difference
    // ends the comparison.
    talvo_wstring mine;
    talvo_wstring theirs;
    m_table->GetTableName(mine);
    in_another->m_table->GetTableName(theirs);
    if (mine != theirs)
    {
        return false;
    }
    m_table->GetSchemaName(mine);
    in_another->m_table->GetSchemaName(theirs);
    if (mine != theirs)
    {
        return false;
    }
    m_table->GetCatalogName(mine);
    in_another->m_table->GetCatalogName(theirs);
    return mine == theirs;
}

talvo_uint16 AETable::GetColumnCount() const
{
    return m_columns->GetColumnCount();
}

const DSIExtIndexMetadataList* AETable::GetIndexes() const
{
    TALVO_ASSERT(!m_table.IsNull());
    return &m_table->GetIndexes();
}

void AETable::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    // The mark is kept in the result set, so whoever else holds a reference obtained from GetTable
    // sees it too.
    m_table->SetDataNeeded(in_column, in_isNeeded);
}

void AETable::GetCatalogName(talvo_wstring& out_catalogName)
{
    if (HasCorrelationName())
    {
        out_catalogName = talvo_wstring::Empty();
        return;
    }
    m_table->GetCatalogName(out_catalogName);
}

void AETable::GetSchemaName(talvo_wstring& out_schemaName)
{
    if (HasCorrelationName())
    {
        out_schemaName = talvo_wstring::Empty();
        return;
    }
    m_table->GetSchemaName(out_schemaName);
}

void AETable::GetTableName(talvo_wstring& out_tableName)
{
    if (HasCorrelationName())
    {
        out_tableName = m_corName;
        return;
    }
    m_table->GetTableName(out_tableName);
}

DSI::IColumn* AETable::GetBaseColumn(talvo_uint16 in_index)
{
    TALVO_ASSERT(!m_columns.IsNull());
    return m_columns->GetColumn(in_index);
}

void AETable::SetTable(Support::SharedPtr<DSIExtResultSet> in_table)
{
    if (in_table.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    DSI::IColumns* columns = in_table->GetSelectColumns();
    TALVO_ASSERT(columns);
    // The count is that of the existing holders. Demanding the same number from the new result set
    // means that the loop below reaches every holder and asks for no column beyond the new list.
    const talvo_uint16 count = GetColumnCount();
    if (columns->GetColumnCount() != count)
    {
        SE_THROW_INVALID_ARG();
    }
    // Both refusals lie above this line, which is why a rejected result set leaves the node
    // unchanged. The assignment may release the old result set while the holders still refer to
    // its columns, so nothing should read through them until the loop has finished.
    m_table = std::move(in_table);
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        static_cast<AEColumnHolder*>(m_columns->GetColumn(i))->Reset(columns->GetColumn(i));
    }
}

void AETable::SetUpdatedColumnIndexes(const std::set<talvo_uint16>& in_indexes)
{
    // SetIsUpdate or SetIsUpsert has to be called first, since a new node starts with no kind.
    if ((DML_TARGET_UPDATE != m_dmlTargetKind) && (DML_TARGET_UPSERT != m_dmlTargetKind))
    {
        SE_THROW_INVALID_ARG();
    }
    // The whole set is replaced, not merged with the earlier one. A later change of kind does not
    // clear it.
    m_updatedColumnIndexes = in_indexes;
}
}
}
