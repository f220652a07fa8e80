#include "SQLEngine/AETree/Statement/AEModifiedRows.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"

#include <cstdint>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    bool IsModifyingStatement(AENodeType in_type)
    {
        switch (in_type)
        {
        case AE_NT_STMT_INSERT:
        case AE_NT_STMT_INSERT_DEFAULTS:
        case AE_NT_STMT_SEARCHEDDELETE:
        case AE_NT_STMT_SEARCHEDUPDATE:
        case AE_NT_STMT_SEARCHEDUPSERT:
            return true;
        default:
            return false;
        }
    }
}

AEModifiedRows::AEModifiedRows(Support::AutoPtr<AEValueList> in_columns, Support::AutoPtr<AERowCountStatement> in_statement)
    : AEBinaryExprT(std::move(in_columns), std::move(in_statement))
{
    if (!IsModifyingStatement(GetRightOperand()->GetNodeType()))
    {
        SE_THROW_INVALID_ARG();
    }
}

void AEModifiedRows::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitModifiedRows(this);
}

AEModifiedRows* AEModifiedRows::Clone() const
{
    Support::AutoPtr<AEModifiedRows> copy(new AEModifiedRows(*this));
    AEModifiedRows* target = copy.Get();
    const AENamedRelationalExpr* sourceTable = GetTargetTableNode();
    AEAfterClone([target, sourceTable] {
        AETable* copiedTable = target->GetTargetTableNode();
        AEValueList& columns = *target->GetLeftOperand();
        for (size_t i = 0; i < columns.GetChildCount(); ++i)
        {
            AENode* element = columns.GetChild(i);
            if (AE_NT_VX_COLUMN != element->GetNodeType())
            {
                continue;
            }
            AEColumn* column = element->GetAsValueExpr()->GetAsColumn();
            if (sourceTable == column->GetNamedRelationalExpr())
            {
                column->SetNamedRelationalExpr(copiedTable);
            }
        }
    });
    return copy.Detach();
}

Support::talvo_wstring AEModifiedRows::GetLogString() const
{
    static const Support::talvo_wstring logString(L"AEModifiedRows");
    return logString;
}

const DSI::ExecutedSQLInfo& AEModifiedRows::GetExecutedSQLInfo() const
{
    static const DSI::ExecutedSQLInfo info;
    return info;
}

Support::SharedPtr<DSIExtResultSet> AEModifiedRows::GetTargetTable() const
{
    return GetTargetTableNode()->GetTable();
}

AETable* AEModifiedRows::GetTargetTableNode() const
{
    AERowCountStatement& statement = *GetRightOperand();
    switch (statement.GetNodeType())
    {
    case AE_NT_STMT_INSERT:
        return statement.GetAsInsert()->GetLeftOperand();
    case AE_NT_STMT_INSERT_DEFAULTS:
        return statement.GetAsInsertDefaults()->GetOperand();
    case AE_NT_STMT_SEARCHEDDELETE:
        return statement.GetAsSearchedDelete()->GetLeftOperand();
    case AE_NT_STMT_SEARCHEDUPDATE:
        return statement.GetAsSearchedUpdate()->GetFirstOperand();
    case AE_NT_STMT_SEARCHEDUPSERT:
        return statement.GetAsSearchedUpsert()->GetFirstOperand();
    default:
        SE_THROW_INVALID_OPR("GetTargetTable");
    }
}

std::vector<talvo_uint16> AEModifiedRows::ColumnsToIndices(AEValueList& in_columns)
{
    const size_t numColumns = in_columns.GetChildCount();
    TALVO_ASSERT(numColumns && (numColumns < UINT16_MAX));
    std::vector<talvo_uint16> indices;
    indices.reserve(numColumns);
    for (size_t i = 0; i < numColumns; ++i)
    {
        indices.push_back(in_columns.GetChild(i)->GetAsValueExpr()->GetAsColumn()->GetColumnNum());
    }
    return indices;
}
}
}
