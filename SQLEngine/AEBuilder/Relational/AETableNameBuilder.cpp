#include "SQLEngine/AEBuilder/Relational/AETableNameBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    bool IsNameNodeOf(PSParseNode* in_node, PSNonTerminalType in_type, size_t in_childCount)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType()) &&
               (in_childCount == in_node->GetChildCount());
    }

    // Whether the table name carries a catalog or a schema; a name of another shape is an invalid tree.
    bool IsQualifiedTableReference(PSNonTerminalParseNode& in_node)
    {
        if (!IsNameNodeOf(&in_node, PS_NT_TABLE_NAME, 2) ||
            !IsNameNodeOf(in_node.GetChild(0), PS_NT_SCHEMA_NAME, 2))
        {
            SE_THROW_INVALID_PT();
        }
        PSParseNode* schemaName = in_node.GetChild(0);
        return !IsNull(schemaName->GetChild(0)) || !IsNull(schemaName->GetChild(1));
    }
}

AETableNameBuilder::AETableNameBuilder(SharedPtr<AEQueryScope> in_scope, bool in_callerRegisters) :
    AEBuilderBaseT(std::move(in_scope)), m_context(nullptr), m_callerRegisters(in_callerRegisters)
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_context = m_queryScope->GetDataEngine()->GetContext().Get();
}

void AETableNameBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (2 != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    const bool isQualified = IsQualifiedTableReference(*in_node);
    PSParseNode* tableName = in_node->GetChild(1);
    AEWithClause* withClause = nullptr;
    size_t index = 0;
    if (!isQualified &&
        m_queryScope->ResolveCommonTableExpression(AEReadName(tableName, SE_ERR_TABLE_OR_VIEW_NOT_FOUND),
                                                   tableName->IsQuoted()
                                                       ? m_queryScope->IsQuotedIdentifierCaseSensitive()
                                                       : m_queryScope->IsIdentifierCaseSensitive(),
                                                   withClause, index))
    {
        if (TABLE_OPEN_READ_WRITE == m_queryScope->GetTableOpenType())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DML_ON_CTE_NOT_SUPP)));
        }
        m_nodePtr.Attach(new AECommonTableExpr(AEWithClause::CTERef(withClause, index)));
    }
    else
    {
        OpenDsiiTable(*in_node, isQualified);
    }
    if (!m_callerRegisters)
    {
        m_queryScope->AddTableSymbol(m_nodePtr->GetAsNamedRelationalExpr());
    }
}

void AETableNameBuilder::OpenDsiiTable(PSNonTerminalParseNode& in_node, bool in_isQualified)
{
    if (2 != in_node.GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    const talvo_wstring table = AEReadName(in_node.GetChild(1), SE_ERR_TABLE_OR_VIEW_NOT_FOUND);
    PSParseNode* schemaName = in_node.GetChild(0);
    talvo_wstring catalog = in_isQualified ? AEReadNamePart(schemaName->GetChild(0), SE_ERR_TABLE_OR_VIEW_NOT_FOUND)
                                           : talvo_wstring::Empty();
    talvo_wstring schema = in_isQualified ? AEReadNamePart(schemaName->GetChild(1), SE_ERR_TABLE_OR_VIEW_NOT_FOUND)
                                          : talvo_wstring::Empty();
    // The not-found text names the table as written, before the catalog rules change it.
    const talvo_wstring writtenCatalog = catalog;
    const talvo_wstring writtenSchema = schema;
    AEUtils::AdjustCatalogAndSchema(m_context, catalog, schema, true);
    SharedPtr<DSIExtResultSet> resultSet =
        m_queryScope->GetDataEngine()->OpenTable(catalog, schema, table, m_queryScope->GetTableOpenType());
    if (resultSet.IsNull())
    {
        const Support::AttributeData* separator = m_context->GetProperty(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR);
        const talvo_wstring sep = (nullptr == separator) ? talvo_wstring::Empty() : separator->GetWStringValue();
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND),
                                        {writtenCatalog + sep + writtenSchema + sep + table}));
    }
    m_nodePtr.Attach(new AETable(std::move(resultSet)));
}
