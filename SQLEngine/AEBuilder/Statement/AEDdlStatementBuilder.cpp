#include "SQLEngine/AEBuilder/Statement/AEDdlStatementBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/DSIExt/TableConstraint.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    // The ODBC bits of the DDL properties.
    constexpr talvo_uint32 CREATE_TABLE_BIT = 0x1;
    constexpr talvo_uint32 TABLE_CONSTRAINT_BIT = 0x1000;
    constexpr talvo_uint32 CREATE_INDEX_BIT = 0x1;
    constexpr talvo_uint32 DROP_INDEX_BIT = 0x2;
    constexpr talvo_uint32 DROP_TABLE_BIT = 0x1;
    constexpr talvo_uint16 CASE_SENSITIVE = 3;
    constexpr talvo_uint16 CASE_MIXED = 4;

    struct TableName
    {
        talvo_wstring m_catalog = talvo_wstring::Empty();
        talvo_wstring m_schema = talvo_wstring::Empty();
        talvo_wstring m_table = talvo_wstring::Empty();
    };

    bool IsOfType(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
               (in_type == in_node->GetNonTerminalType());
    }

    // An absent property supports nothing.
    talvo_uint32 Bits(DSIExtDataEngineContext& in_context, DSI::DSIConnPropertyKey in_key)
    {
        const Support::AttributeData* value = in_context.GetProperty(in_key);
        return (nullptr == value) ? 0 : value->GetUInt32Value();
    }

    talvo_uint16 CaseRule(DSIExtDataEngineContext& in_context, DSI::DSIConnPropertyKey in_key)
    {
        const Support::AttributeData* value = in_context.GetProperty(in_key);
        return (nullptr == value) ? 0 : value->GetUInt16Value();
    }

    // Case-sensitive exactly when the rule for the name as written is 3.
    bool IsCaseSensitive(DSIExtDataEngineContext& in_context, bool in_isQuoted)
    {
        return CASE_SENSITIVE == CaseRule(in_context, in_isQuoted ? DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE
                                                                  : DSI::DSI_CONN_IDENTIFIER_CASE);
    }

    talvo_wstring NameOf(const DSI::IColumn* in_column)
    {
        talvo_wstring name;
        in_column->GetName(name);
        return name;
    }

    talvo_wstring TextOf(PSParseNode* in_node)
    {
        return IsNull(in_node) ? talvo_wstring::Empty() : in_node->ToString();
    }

    // A part written empty raises in_error: not found for a table read, an empty name for a new one.
    TableName ReadTableName(PSParseNode* in_node, DSIExtDataEngineContext& in_context, SESqlErrorType in_error)
    {
        if (!IsOfType(in_node, PS_NT_TABLE_NAME) || (2 != in_node->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        TableName name;
        PSParseNode* schema = in_node->GetChild(0);
        if (!IsNull(schema))
        {
            TALVO_ASSERT(2 == schema->GetChildCount());
            name.m_catalog = AEReadNamePart(schema->GetChild(0), in_error);
            name.m_schema = AEReadNamePart(schema->GetChild(1), in_error);
        }
        name.m_table = AEReadName(in_node->GetChild(1), in_error);
        AEUtils::AdjustCatalogAndSchema(&in_context, name.m_catalog, name.m_schema, true);
        return name;
    }

    // The names of a column-name list; none for a null node.
    std::vector<talvo_wstring> ReadColumnNameList(PSParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        std::vector<talvo_wstring> names;
        if (IsNull(in_node))
        {
            return names;
        }
        if (!IsOfType(in_node, PS_NT_COLUMN_NAME_LIST))
        {
            SE_THROW_INVALID_PT();
        }
        names.reserve(in_node->GetChildCount());
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            PSParseNode* child = in_node->GetChild(i);
            if ((nullptr == child) || (PS_DT_IDENTIFIER != child->GetDataType()))
            {
                SE_THROW_INVALID_PT();
            }
            names.push_back(AEReadName(child, SE_ERR_EMPTY_NAME));
        }
        return names;
    }

    // The table's first column the written name matches; out_position its index.
    bool FindColumn(DSI::IColumns& in_columns, const talvo_wstring& in_name, bool in_caseSensitive,
                    talvo_uint16& out_position)
    {
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            if (NameOf(in_columns.GetColumn(i)).IsEqual(in_name, in_caseSensitive))
            {
                out_position = i;
                return true;
            }
        }
        return false;
    }
}

AEDdlStatementBuilder::AEDdlStatementBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine)
{
}

DSIExtDataEngineContext& AEDdlStatementBuilder::Context() const
{
    DSIExtDataEngineContext* context = GetDataEngine()->GetContext().Get();
    TALVO_ASSERT(nullptr != context);
    return *context;
}

void AEDdlStatementBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_CREATE_INDEX_STATEMENT:
            BuildCreateIndex(in_node);
            break;
        case PS_NT_CREATE_TABLE_STATEMENT:
            BuildCreateTable(in_node);
            break;
        case PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT:
            BuildCreateTableAsSelect(in_node);
            break;
        case PS_NT_DROP_INDEX_STATEMENT:
            BuildDropIndex(in_node);
            break;
        case PS_NT_DROP_TABLE_STATEMENT:
            BuildDropTable(in_node);
            break;
        default:
            SE_THROW_INVALID_PT();
    }
    TALVO_ASSERT(!m_nodePtr.IsNull());
}

void AEDdlStatementBuilder::VerifyConnectionModeAndCreateTableSupport(const unsigned int& in_createTableBits)
{
    if (0 == (in_createTableBits & CREATE_TABLE_BIT))
    {
        AERaiseSqlError(SE_ERR_CREATE_TABLE_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&Context(), SE_CREATE_STR());
}

void AEDdlStatementBuilder::BuildCreateIndex(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_CREATE_INDEX_STATEMENT == in_node->GetNonTerminalType());
    DSIExtDataEngineContext& context = Context();
    if (0 == (Bits(context, DSI::DSI_CONN_DDL_INDEX) & CREATE_INDEX_BIT))
    {
        AERaiseSqlError(SE_ERR_CREATE_INDEX_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&context, SE_CREATE_STR());
    if ((5 != in_node->GetChildCount()) || IsNull(in_node->GetChild(2)) || IsNull(in_node->GetChild(3)) ||
        IsNull(in_node->GetChild(4)))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* unique = in_node->GetChild(0);
    if (!IsNull(unique) && ((PS_DT_FLAG != unique->GetDataType()) || (PS_FLAG_UNIQUE != unique->GetFlagValue())))
    {
        SE_THROW_INVALID_PT();
    }
    const talvo_wstring indexType = TextOf(in_node->GetChild(1));
    const talvo_wstring indexName = AEReadName(in_node->GetChild(2), SE_ERR_EMPTY_NAME);
    const TableName name = ReadTableName(in_node->GetChild(3), context, SE_ERR_TABLE_OR_VIEW_NOT_FOUND);
    if (!GetDataEngine()->DoesTableExist(name.m_catalog, name.m_schema, name.m_table))
    {
        AERaiseSqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, {name.m_table});
    }
    SharedPtr<DSIExtResultSet> table =
        GetDataEngine()->OpenTable(name.m_catalog, name.m_schema, name.m_table, TABLE_OPEN_READ_WRITE);
    PSParseNode* list = in_node->GetChild(4);
    if (!IsOfType(list, PS_NT_ORDER_COLUMN_LIST) || (0 == list->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    DSI::IColumns* columns = table.IsNull() ? nullptr : table->GetSelectColumns();
    if (nullptr == columns)
    {
        AERaiseSqlError(SE_ERR_COLUMN_NOT_FOUND, {TextOf(list->GetChild(0)->GetChild(0))});
    }
    std::vector<DSIExtIndexColumn> indexColumns;
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        PSParseNode* item = list->GetChild(i);
        if (!IsOfType(item, PS_NT_ORDER_COLUMN) || (2 != item->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        PSParseNode* written = item->GetChild(0);
        const bool caseSensitive = IsCaseSensitive(context, written->IsQuoted());
        talvo_uint16 position = 0;
        if (!FindColumn(*columns, AEReadName(written, SE_ERR_COLUMN_NOT_FOUND), caseSensitive, position))
        {
            AERaiseSqlError(SE_ERR_COLUMN_NOT_FOUND, {written->ToString()});
        }
        DSI::IColumn* column = columns->GetColumn(position);
        const talvo_wstring columnName = NameOf(column);
        for (const DSIExtIndexColumn& earlier : indexColumns)
        {
            const talvo_wstring earlierName = NameOf(earlier.GetColumn());
            if (earlierName.IsEqual(columnName, caseSensitive))
            {
                AERaiseSqlError(SE_ERR_NON_UNIQUE_COL_REF, {earlierName});
            }
        }
        ColumnSortOrder order = DSIEXT_SORT_UNKNOWN;
        PSParseNode* ordering = item->GetChild(1);
        if (!IsNull(ordering))
        {
            if ((PS_DT_FLAG != ordering->GetDataType()) ||
                ((PS_FLAG_ASC != ordering->GetFlagValue()) && (PS_FLAG_DESC != ordering->GetFlagValue())))
            {
                SE_THROW_INVALID_PT();
            }
            order = (PS_FLAG_ASC == ordering->GetFlagValue()) ? DSIEXT_SORT_ASCENDING : DSIEXT_SORT_DESCENDING;
        }
        indexColumns.emplace_back(column, order);
    }
    m_nodePtr.Attach(new AECreateIndex(indexName, indexColumns, indexType, !IsNull(unique), table));
}

void AEDdlStatementBuilder::BuildCreateTable(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_CREATE_TABLE_STATEMENT == in_node->GetNonTerminalType());
    DSIExtDataEngineContext& context = Context();
    const talvo_uint32 createTableBits = Bits(context, DSI::DSI_CONN_CREATE_TABLE);
    VerifyConnectionModeAndCreateTableSupport(createTableBits);
    if ((3 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)))
    {
        SE_THROW_INVALID_PT();
    }
    const TableName name = ReadTableName(in_node->GetChild(0), context, SE_ERR_EMPTY_NAME);
    if (GetDataEngine()->DoesTableExist(name.m_catalog, name.m_schema, name.m_table))
    {
        AERaiseSqlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS, {name.m_table});
    }
    AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
    DSIExtColumnFactory* factory = context.GetCustomBehaviorProvider()->GetColumnFactory();
    PSParseNode* definitions = in_node->GetChild(1);
    if (!IsOfType(definitions, PS_NT_COLUMN_DEFINITION_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    for (size_t i = 0; i < definitions->GetChildCount(); ++i)
    {
        PSParseNode* definition = definitions->GetChild(i);
        AutoPtr<DSI::IColumn> column =
            CreateColumnDefinition(name.m_catalog, name.m_schema, name.m_table, definition, factory);
        const talvo_wstring columnName = NameOf(column.Get());
        const bool caseSensitive = IsCaseSensitive(context, definition->GetChild(0)->IsQuoted());
        talvo_uint16 position = 0;
        if (FindColumn(*columns, columnName, caseSensitive, position))
        {
            AERaiseSqlError(SE_ERR_NON_UNIQUE_COL_REF, {columnName});
        }
        columns->AddColumn(std::move(column));
    }
    Support::AutoVector<TableConstraint> constraints;
    PSParseNode* constraintList = in_node->GetChild(2);
    if (!IsNull(constraintList))
    {
        if (0 == (createTableBits & TABLE_CONSTRAINT_BIT))
        {
            AERaiseSqlError(SE_ERR_TABLE_CONSTRAINTS_NOT_SUPPORTED);
        }
        const bool caseSensitive = IsCaseSensitive(context, false);
        for (size_t i = 0; i < constraintList->GetChildCount(); ++i)
        {
            constraints.push_back(CreateTableConstraint(constraintList->GetChild(i), columns.Get(), caseSensitive).Detach());
        }
    }
    SharedPtr<TableSpecification> specification(
        new TableSpecification(name.m_catalog, name.m_schema, name.m_table, constraints, std::move(columns)));
    m_nodePtr.Attach(new AECreateTable(specification));
}

AutoPtr<DSI::IColumn> AEDdlStatementBuilder::CreateColumnDefinition(const talvo_wstring& in_catalog,
                                                                    const talvo_wstring& in_schema,
                                                                    const talvo_wstring& in_table,
                                                                    PSParseNode* in_columnDefinition,
                                                                    DSIExtColumnFactory* in_factory)
{
    TALVO_ASSERT(IsOfType(in_columnDefinition, PS_NT_COLUMN_DEFINITION) &&
                 (3 == in_columnDefinition->GetChildCount()) && (nullptr != in_factory));
    talvo_wstring typeName(talvo_wstring::Empty());
    std::vector<talvo_wstring> parameters;
    AEReadDataType(in_columnDefinition->GetChild(1), Context(), typeName, parameters);
    // Read for every type, intervals too.
    DSI::DSINullable nullable = DSI::DSI_NULLABLE_UNKNOWN;
    PSParseNode* constraint = in_columnDefinition->GetChild(2);
    if (!IsNull(constraint))
    {
        PSParseNode* flag = IsOfType(constraint, PS_NT_COLUMN_CONSTRAINT_DEFINITION) && (1 == constraint->GetChildCount())
                                ? constraint->GetChild(0)
                                : nullptr;
        if ((nullptr == flag) || (PS_DT_FLAG != flag->GetDataType()) ||
            ((PS_FLAG_NULL != flag->GetFlagValue()) && (PS_FLAG_NOT_NULL != flag->GetFlagValue())))
        {
            SE_THROW_INVALID_PT();
        }
        nullable = (PS_FLAG_NULL == flag->GetFlagValue()) ? DSI::DSI_NULLABLE : DSI::DSI_NO_NULLS;
    }
    return in_factory->CreateColumn(in_catalog, in_schema, in_table,
                                    AEReadName(in_columnDefinition->GetChild(0), SE_ERR_EMPTY_NAME), typeName,
                                    parameters, nullable);
}

AutoPtr<TableConstraint> AEDdlStatementBuilder::CreateTableConstraint(PSParseNode* in_constraintDefinition,
                                                                      DSI::IColumns* in_tableColumns,
                                                                      bool in_caseSensitive)
{
    TALVO_ASSERT(IsOfType(in_constraintDefinition, PS_NT_TABLE_CONSTRAINT_DEFINITION) &&
                 (2 == in_constraintDefinition->GetChildCount()) && (nullptr != in_tableColumns));
    PSParseNode* names = in_constraintDefinition->GetChild(1);
    if (IsNull(names) || (0 == names->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    const bool quotedSensitive = IsCaseSensitive(Context(), true);
    std::vector<talvo_uint16> positions;
    for (size_t i = 0; i < names->GetChildCount(); ++i)
    {
        PSParseNode* written = names->GetChild(i);
        const bool caseSensitive = written->IsQuoted() ? quotedSensitive : in_caseSensitive;
        talvo_uint16 position = 0;
        if (!FindColumn(*in_tableColumns, AEReadName(written, SE_ERR_COLUMN_NOT_FOUND), caseSensitive, position))
        {
            AERaiseSqlError(SE_ERR_COLUMN_NOT_FOUND, {written->ToString()});
        }
        for (talvo_uint16 earlier : positions)
        {
            if (earlier == position)
            {
                AERaiseSqlError(SE_ERR_DUPLICATED_COL_NAME, {NameOf(in_tableColumns->GetColumn(position))});
            }
        }
        positions.push_back(position);
    }
    PSParseNode* kind = in_constraintDefinition->GetChild(0);
    if ((nullptr != kind) && (PS_DT_FLAG == kind->GetDataType()))
    {
        if (PS_FLAG_UNIQUE == kind->GetFlagValue())
        {
            return AutoPtr<TableConstraint>(new UniqueConstraint(positions));
        }
        if (PS_FLAG_PRIMARY_KEY == kind->GetFlagValue())
        {
            return AutoPtr<TableConstraint>(new PrimaryKeyConstraint(positions));
        }
    }
    SE_THROW_INVALID_PT();
}

void AEDdlStatementBuilder::BuildCreateTableAsSelect(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT == in_node->GetNonTerminalType());
    DSIExtDataEngineContext& context = Context();
    // No capability bit: only the read-only check.
    AEUtils::CheckReadOnly(&context, SE_CREATE_STR());
    if ((3 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)) || IsNull(in_node->GetChild(2)))
    {
        SE_THROW_INVALID_PT();
    }
    const TableName name = ReadTableName(in_node->GetChild(0), context, SE_ERR_EMPTY_NAME);
    if (GetDataEngine()->DoesTableExist(name.m_catalog, name.m_schema, name.m_table))
    {
        AERaiseSqlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS, {name.m_table});
    }
    const std::vector<talvo_wstring> names = ReadColumnNameList(in_node->GetChild(1));
    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(*GetDataEngine());
    scope->SetTableOpenType(TABLE_OPEN_READ_ONLY);
    scope->SetCurrentClause(AE_QS_NONE);
    // Without a column list every column needs a name of its own.
    scope->SetUnnamedExprsAllowedInQuerySpec(!names.empty());
    AERelationalExprBuilder builder(scope, true);
    AutoPtr<AERelationalExpr> query = builder.Build(in_node->GetChild(2));
    const talvo_uint16 ruleIdentifier = CaseRule(context, DSI::DSI_CONN_IDENTIFIER_CASE);
    const talvo_uint16 ruleQuoted = CaseRule(context, DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE);
    const bool caseSensitive = (CASE_SENSITIVE == ruleIdentifier) || (CASE_MIXED == ruleIdentifier) ||
                               (CASE_SENSITIVE == ruleQuoted) || (CASE_MIXED == ruleQuoted);
    const size_t queryColumns = query->GetColumnCount();
    if (!names.empty())
    {
        // Full lengths: a list of 65,537 names is not one of 1.
        if (queryColumns != names.size())
        {
            AERaiseSqlError(SE_ERR_AS_CLAUSE_INVALID_NUM_COLUMNS,
                  {Support::NumberConverter::ConvertUInt64ToWString(queryColumns),
                   Support::NumberConverter::ConvertUInt64ToWString(names.size())});
        }
    }
    else
    {
        std::vector<talvo_wstring> queryNames;
        queryNames.reserve(queryColumns);
        for (size_t i = 0; i < queryColumns; ++i)
        {
            queryNames.push_back(NameOf(query->GetColumn(static_cast<talvo_uint16>(i))));
        }
        AEUtils::CheckNameUniqueness(caseSensitive, queryNames, talvo_wstring::Empty());
    }
    AEUtils::CheckNameUniqueness(caseSensitive, names, talvo_wstring::Empty());
    m_nodePtr.Attach(new AECreateTableAsSelect(name.m_schema, name.m_catalog, name.m_table, names, std::move(query)));
}

void AEDdlStatementBuilder::BuildDropIndex(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_DROP_INDEX_STATEMENT == in_node->GetNonTerminalType());
    DSIExtDataEngineContext& context = Context();
    if (0 == (Bits(context, DSI::DSI_CONN_DDL_INDEX) & DROP_INDEX_BIT))
    {
        AERaiseSqlError(SE_ERR_DROP_INDEX_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&context, SE_DROP_STR());
    if ((2 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)) || IsNull(in_node->GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    const talvo_wstring indexName = AEReadName(in_node->GetChild(0), SE_ERR_INDEX_NOT_FOUND);
    const TableName name = ReadTableName(in_node->GetChild(1), context, SE_ERR_TABLE_OR_VIEW_NOT_FOUND);
    if (!GetDataEngine()->DoesTableExist(name.m_catalog, name.m_schema, name.m_table))
    {
        AERaiseSqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, {name.m_table});
    }
    // The index itself is not looked up.
    m_nodePtr.Attach(new AEDropIndex(
        indexName, GetDataEngine()->OpenTable(name.m_catalog, name.m_schema, name.m_table, TABLE_OPEN_READ_WRITE)));
}

void AEDdlStatementBuilder::BuildDropTable(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(PS_NT_DROP_TABLE_STATEMENT == in_node->GetNonTerminalType());
    DSIExtDataEngineContext& context = Context();
    if (0 == (Bits(context, DSI::DSI_CONN_DROP_TABLE) & DROP_TABLE_BIT))
    {
        AERaiseSqlError(SE_ERR_DROP_TABLE_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&context, SE_DROP_STR());
    if ((1 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)))
    {
        SE_THROW_INVALID_PT();
    }
    const TableName name = ReadTableName(in_node->GetChild(0), context, SE_ERR_TABLE_OR_VIEW_NOT_FOUND);
    if (!GetDataEngine()->DoesTableExist(name.m_catalog, name.m_schema, name.m_table))
    {
        AERaiseSqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, {name.m_table});
    }
    m_nodePtr.Attach(new AEDropTable(name.m_catalog, name.m_schema, name.m_table));
}
