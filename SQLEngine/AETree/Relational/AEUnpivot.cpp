#include "SQLEngine/AETree/Relational/AEUnpivot.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <set>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::talvo_wstring;

namespace
{
    DSI::IColumn* CopyOf(const DSI::IColumn& in_column)
    {
        return new DSI::DSIResultSetColumn(in_column.GetMetadata()->Clone(), in_column.GetColumnMetadata()->Clone());
    }

    AEColumn& SourceColumn(AEUnpivotGroupDefinition& in_group, size_t in_index)
    {
        return *in_group.GetColumns()->GetChild(in_index)->GetAsValueExpr()->GetAsColumn();
    }

    void AddColumnNamesToLogString(const std::vector<talvo_wstring>& in_names, talvo_wstring& io_text)
    {
        io_text += talvo_wstring(L"={");
        for (size_t i = 0; i < in_names.size(); ++i)
        {
            if (0 < i)
            {
                io_text += talvo_wstring(L",");
            }
            io_text += talvo_wstring(L"\"");
            io_text += in_names[i];
            io_text += talvo_wstring(L"\"");
        }
        io_text += talvo_wstring(L"}");
    }
}

AEUnpivot::AEUnpivot(AutoPtr<AERelationalExpr> in_operand, const std::vector<talvo_wstring>& in_measureNames,
                     const std::vector<talvo_wstring>& in_unpivotNames, AutoPtr<AEUnpivotGroupDefinitionList> in_groups,
                     ICoercionHandler& in_coercionHandler, bool in_includeNulls, const talvo_wstring& in_corName)
    : Base(std::move(in_operand)),
      m_measureNames(in_measureNames),
      m_unpivotNames(in_unpivotNames),
      m_groups(std::move(in_groups)),
      m_coercionHandler(&in_coercionHandler),
      m_columns(true),
      m_includeNulls(in_includeNulls)
{
    if (nullptr == m_groups.Get())
    {
        SE_THROW_INVALID_ARG();
    }
    SetCorName(in_corName);
    AddUnreferencedColumns();
    AddMeasureColumns();
    AddUnpivotColumns();
    m_groups->SetParent(this);
}

AEUnpivot::AEUnpivot(const AEUnpivot& in_other)
    : Base(in_other),
      m_columnKinds(in_other.m_columnKinds),
      m_measureNames(in_other.m_measureNames),
      m_unpivotNames(in_other.m_unpivotNames),
      m_coercionHandler(in_other.m_coercionHandler),
      m_columns(true),
      m_unreferencedColumns(in_other.m_unreferencedColumns),
      m_mapping(in_other.m_mapping),
      m_includeNulls(in_other.m_includeNulls),
      m_recordedColumns(in_other.m_recordedColumns)
{
    AECloneOperand(in_other.m_groups, m_groups, this);
    for (talvo_uint16 i = 0; i < in_other.m_columns.GetColumnCount(); ++i)
    {
        m_columns.AddColumn(CopyOf(*in_other.m_columns.GetColumn(i)));
    }
    RebaseRenamedColumnsAfterClone();
}

AEUnpivot::~AEUnpivot()
{
    AEOperandOwnership<AutoPtr<AEUnpivotGroupDefinitionList>>::Dispose(m_groups);
}

void AEUnpivot::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnpivot(this);
}

AEUnpivot* AEUnpivot::Clone() const
{
    return new AEUnpivot(*this);
}

talvo_wstring AEUnpivot::GetLogString() const
{
    TALVO_ASSERT(!m_corName.IsNull());
    talvo_wstring text(L"AEUnpivot: Alias=\"");
    text += m_corName;
    text += talvo_wstring(L"\" MeasureCols");
    AddColumnNamesToLogString(m_measureNames, text);
    text += talvo_wstring(L" UnpivotCols");
    AddColumnNamesToLogString(m_unpivotNames, text);
    return text;
}

AENode* AEUnpivot::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetOperand();
        case 1:
            return m_groups.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

AENode* AEUnpivot::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEUnpivot::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

void AEUnpivot::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(GetOperand());
    out_dependencies.push_back(m_groups.Get());
}

talvo_uint16 AEUnpivot::GetColumnCount() const
{
    return m_columns.GetColumnCount();
}

DSI::IColumn* AEUnpivot::GetColumn(talvo_uint16 in_columnNum)
{
    TALVO_ASSERT_MSG(in_columnNum < m_columns.GetColumnCount(), "%s", "in_columnNum < m_columns->GetColumnCount()");
    return m_columns.GetColumn(in_columnNum);
}

void AEUnpivot::GetCatalogName(talvo_wstring& out_catalogName)
{
    out_catalogName = talvo_wstring::Empty();
}

void AEUnpivot::GetSchemaName(talvo_wstring& out_schemaName)
{
    out_schemaName = talvo_wstring::Empty();
}

void AEUnpivot::GetTableName(talvo_wstring& out_tableName)
{
    out_tableName = m_corName;
}

void AEUnpivot::CheckOperand(AERelationalExpr* in_operand) const
{
    if (nullptr == in_operand)
    {
        SE_THROW_INVALID_ARG();
    }
    for (const std::pair<talvo_uint16, talvo_int16>& recorded : m_recordedColumns)
    {
        if ((recorded.first >= in_operand->GetColumnCount()) ||
            (in_operand->GetColumn(recorded.first)->GetMetadata()->GetSqlType() != recorded.second))
        {
            SE_THROW_LOGIC_ERROR();
        }
    }
}

void AEUnpivot::SetOperand(AutoPtr<AERelationalExpr> in_operand)
{
    CheckOperand(in_operand.Get());
    Base::SetOperand(std::move(in_operand));
}

AutoPtr<AERelationalExpr> AEUnpivot::ReplaceOperand(AutoPtr<AERelationalExpr> in_operand)
{
    CheckOperand(in_operand.Get());
    return Base::ReplaceOperand(std::move(in_operand));
}

void AEUnpivot::AddUnreferencedColumns()
{
    AERelationalExpr* operand = GetOperand();
    std::set<talvo_uint16> referenced;
    for (size_t g = 0; g < m_groups->GetChildCount(); ++g)
    {
        AEUnpivotGroupDefinition& group = *m_groups->GetGroup(g);
        for (size_t i = 0; i < group.GetColumns()->GetChildCount(); ++i)
        {
            referenced.insert(SourceColumn(group, i).GetColumnNum());
        }
    }
    for (talvo_uint16 column : referenced)
    {
        if (column < operand->GetColumnCount())
        {
            m_recordedColumns.emplace_back(column, operand->GetColumn(column)->GetMetadata()->GetSqlType());
        }
    }
    for (talvo_uint16 i = 0; i < operand->GetColumnCount(); ++i)
    {
        if (0 != referenced.count(i))
        {
            continue;
        }
        DSI::IColumn* column = operand->GetColumn(i);
        m_columns.AddColumn(CopyOf(*column));
        m_mapping.push_back(i);
        m_columnKinds.push_back(PASSED_THROUGH);
        m_unreferencedColumns.push_back(i);
        m_recordedColumns.emplace_back(i, column->GetMetadata()->GetSqlType());
    }
}

void AEUnpivot::AddMeasureColumns()
{
    for (size_t m = 0; m < m_measureNames.size(); ++m)
    {
        std::vector<DSI::IColumn*> sources;
        for (size_t g = 0; g < m_groups->GetChildCount(); ++g)
        {
            sources.push_back(&SourceColumn(*m_groups->GetGroup(g), m));
        }
        AddCombinedColumn(sources, m_measureNames[m], MEASURE, static_cast<talvo_uint16>(m));
    }
}

void AEUnpivot::AddUnpivotColumns()
{
    for (size_t u = 0; u < m_unpivotNames.size(); ++u)
    {
        std::vector<DSI::IColumn*> sources;
        // The descriptions of the groups without aliases, whose values are their column names.
        DSI::DSIResultSetColumns temporaries(true);
        DSI::IColumn* lastAlias = nullptr;
        for (size_t g = 0; g < m_groups->GetChildCount(); ++g)
        {
            AEUnpivotGroupDefinition& group = *m_groups->GetGroup(g);
            if (nullptr != group.GetAliases())
            {
                AEValueExpr* alias = group.GetAliases()->GetChild(u)->GetAsValueExpr();
                lastAlias = alias;
                if (AE_NT_VX_NULL != alias->GetNodeType())
                {
                    sources.push_back(alias);
                }
                continue;
            }
            const size_t count = group.GetColumns()->GetChildCount();
            talvo_uint64 length = (0 < count) ? count - 1 : 0;
            for (size_t i = 0; i < count; ++i)
            {
                talvo_wstring name;
                SourceColumn(group, i).GetName(name);
                length += static_cast<talvo_uint64>(name.GetLength());
            }
            AutoPtr<Support::SqlTypeMetadata> type =
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_WVARCHAR);
            type->SetLength(length);
            DSI::IColumn* temporary =
                new DSI::DSIResultSetColumn(std::move(type), AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()));
            temporaries.AddColumn(temporary);
            sources.push_back(temporary);
        }
        if (sources.empty() && (nullptr != lastAlias))
        {
            sources.push_back(lastAlias);
        }
        AddCombinedColumn(sources, m_unpivotNames[u], UNPIVOT, static_cast<talvo_uint16>(u));
    }
}

void AEUnpivot::AddCombinedColumn(const std::vector<DSI::IColumn*>& in_sources, const talvo_wstring& in_name,
                                  ColumnKind in_kind, talvo_uint16 in_mapping)
{
    AutoPtr<Support::SqlTypeMetadata> type;
    AutoPtr<DSI::DSIColumnMetadata> columnMetadata;
    AEMetadataUtils::CoerceMetadataForUnion(*m_coercionHandler, in_sources, type, columnMetadata);
    columnMetadata->m_name = in_name;
    columnMetadata->m_tableName = m_corName;
    columnMetadata->m_unnamed = false;
    m_columns.AddColumn(new DSI::DSIResultSetColumn(std::move(type), std::move(columnMetadata)));
    m_mapping.push_back(in_mapping);
    m_columnKinds.push_back(in_kind);
}
}
}
