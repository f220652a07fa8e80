#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::SharedPtr;

namespace
{
    /// Reads one name part; an absent part keeps its empty text but records its quoted flag, and
    /// a part written empty raises in_error.
    void ReadPart(PSParseNode* in_child, AEQNamePart& io_part, SESqlErrorType in_error)
    {
        TALVO_ASSERT(nullptr != in_child);
        if (!IsNull(in_child))
        {
            io_part.m_name = AEReadName(in_child, in_error);
        }
        io_part.m_isQuoted = in_child->IsQuoted();
    }
}

AEColumnBuilder::AEColumnBuilder(SharedPtr<AEQueryScope> in_queryScope) : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEColumnBuilder::GetQualifiedColumnName(DSIExtDataEngineContext* in_context, PSParseNode* in_node,
                                             AEQColumnName& io_name)
{
    TALVO_ASSERT((nullptr != in_context) && (nullptr != in_node) &&
                 (PS_DT_PARENT == in_node->GetDataType()) &&
                 (PS_NT_COLUMN_REFERENCE == in_node->GetNonTerminalType()) && (4 == in_node->GetChildCount()));
    // A qualifier written empty binds to no relation, as an unknown one does.
    ReadPart(in_node->GetChild(0), io_name.m_catalog, SE_ERR_MULTI_PART_COL_NOT_BOUND);
    ReadPart(in_node->GetChild(1), io_name.m_schema, SE_ERR_MULTI_PART_COL_NOT_BOUND);
    AEUtils::AdjustCatalogAndSchema(in_context, io_name.m_catalog.m_name, io_name.m_schema.m_name, false);
    ReadPart(in_node->GetChild(2), io_name.m_table, SE_ERR_MULTI_PART_COL_NOT_BOUND);
    ReadPart(in_node->GetChild(3), io_name.m_column, SE_ERR_COLUMN_NOT_FOUND);
}

void AEColumnBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (PS_NT_COLUMN_REFERENCE != in_node->GetNonTerminalType())
    {
        SE_THROW_INVALID_PT();
    }
    if ((4 != in_node->GetChildCount()) || (nullptr == in_node->GetChild(3)) || IsNull(in_node->GetChild(3)))
    {
        SE_THROW_INVALID_PT();
    }
    TALVO_ASSERT(!m_queryScope.IsNull() && (nullptr != m_queryScope->GetDataEngine()));
    AEQColumnName name;
    GetQualifiedColumnName(m_queryScope->GetDataEngine()->GetContext().Get(), in_node, name);
    Resolve(name);
}

void AEColumnBuilder::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (0 != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    AEQColumnName name;
    name.m_column.m_name = AEReadName(in_node, SE_ERR_COLUMN_NOT_FOUND);
    name.m_column.m_isQuoted = in_node->IsQuoted();
    Resolve(name);
}

void AEColumnBuilder::Resolve(const AEQColumnName& in_name)
{
    TALVO_ASSERT(!m_queryScope.IsNull() && m_nodePtr.IsNull());
    AEColumnInfo info;
    m_queryScope->ResolveColumn(in_name, info);
    m_nodePtr = SharedPtr<AEValueExpr>(new AEColumn(info));
}
