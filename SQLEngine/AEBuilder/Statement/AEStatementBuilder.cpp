#include "SQLEngine/AEBuilder/Statement/AEStatementBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AEProcedureBuilder.h"
#include "SQLEngine/AEBuilder/Statement/AEDdlStatementBuilder.h"
#include "SQLEngine/AEBuilder/Statement/AEDmlStatementBuilder.h"
#include "SQLEngine/AEBuilder/Statement/AEQueryBuilder.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

AEStatementBuilderBase::AEStatementBuilderBase(DSIExtSqlDataEngine* in_dataEngine) :
    AEBuilderBaseT(Support::SharedPtr<AEQueryScope>()), m_dataEngine(in_dataEngine)
{
    if (nullptr == in_dataEngine)
    {
        SE_THROW_INVALID_ARG();
    }
}

void AEStatementBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_SELECT_STATEMENT:
        case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
        case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
        case PS_NT_UNION:
        case PS_NT_UNION_ALL:
        case PS_NT_EXCEPT:
        case PS_NT_EXCEPT_ALL:
        case PS_NT_INTERSECT:
        case PS_NT_INTERSECT_ALL:
        case PS_NT_NATIVE_QUERY:
            BuildQuery(in_node);
            break;
        case PS_NT_TABLE_VALUE_LIST:
            BuildTableValueListQuery(in_node);
            break;
        case PS_NT_PROCEDURE_CALL:
            BuildProcedure(in_node);
            break;
        case PS_NT_CREATE_INDEX_STATEMENT:
        case PS_NT_CREATE_TABLE_STATEMENT:
        case PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT:
        case PS_NT_DROP_INDEX_STATEMENT:
        case PS_NT_DROP_TABLE_STATEMENT:
            BuildDdl(in_node);
            break;
        case PS_NT_DELETE_STATEMENT_SEARCHED:
        case PS_NT_INSERT_STATEMENT:
        case PS_NT_MERGE_STATEMENT:
        case PS_NT_RETURN_ESCAPE:
        case PS_NT_UPDATE_STATEMENT_SEARCHED:
        case PS_NT_UPSERT_STATEMENT_SEARCHED:
            BuildDml(in_node);
            break;
        case PS_NT_ALTER_TABLE_STATEMENT:
            SEThrowNotSupported("ALTER TABLE");
        case PS_NT_CREATE_VIEW_STATEMENT:
            SEThrowNotSupported("CREATE VIEW");
        case PS_NT_DROP_VIEW_STATEMENT:
            SEThrowNotSupported("DROP VIEW");
        case PS_NT_GRANT_STATEMENT:
            SEThrowNotSupported("GRANT");
        case PS_NT_REVOKE_STATEMENT:
            SEThrowNotSupported("REVOKE");
        case PS_NT_SET_CATALOG:
            SEThrowNotSupported("SET CATALOG");
        case PS_NT_SET_SCHEMA:
            SEThrowNotSupported("SET SCHEMA");
        default:
            SE_THROW_INVALID_PT();
    }
}

void AEStatementBuilder::BuildQuery(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    AEQueryBuilder builder(GetDataEngine());
    m_nodePtr = builder.Build(in_node);
}

void AEStatementBuilder::BuildTableValueListQuery(PSNonTerminalParseNode* in_node)
{
    BuildQuery(in_node);
    TALVO_ASSERT(m_queryScope.IsNull());
    // A scope of its own only to number the names.
    Support::SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(*GetDataEngine());
    NameUnionColumns(*m_nodePtr, *scope);
}

void AEStatementBuilder::NameUnionColumns(AEStatement& io_statement, AEQueryScope& in_scope)
{
    AETreeWalker walker(&io_statement);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_UNION != node->GetNodeType())
        {
            continue;
        }
        AERelationalExpr* relation = node->GetAsRelationalExpr();
        const talvo_uint16 count = relation->GetColumnCount();
        for (talvo_uint16 i = 0; i < count; ++i)
        {
            DSI::DSIColumnMetadata* column = relation->GetColumn(i)->GetColumnMetadata();
            if (column->m_unnamed)
            {
                column->m_label = in_scope.GetNextExprColumnName();
                column->m_name = column->m_label;
                column->m_unnamed = false;
            }
        }
    }
}

void AEStatementBuilder::BuildProcedure(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    AEProcedureBuilder builder(GetDataEngine());
    m_nodePtr.Attach(new AEProcedureCall(builder.Build(in_node)));
}

void AEStatementBuilder::BuildDdl(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    AEDdlStatementBuilder builder(GetDataEngine());
    m_nodePtr = builder.Build(in_node);
}

void AEStatementBuilder::BuildDml(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    AEDmlStatementBuilder builder(GetDataEngine());
    m_nodePtr = builder.Build(in_node);
}
