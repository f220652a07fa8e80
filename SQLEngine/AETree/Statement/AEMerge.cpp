#include "SQLEngine/AETree/Statement/AEMerge.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AETargetTypes.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <set>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const size_t INSERT_VALUES = 4;
}

AEMerge::AEMerge(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AERelationalExpr> in_source,
                 Support::AutoPtr<AEBooleanExpr> in_condition, Support::AutoPtr<AESetClauseList> in_setClauses,
                 Support::AutoPtr<AEValueList> in_insertColumnList, Support::AutoPtr<AEValueList> in_insertValues,
                 DSIExtSupportedConversions& in_conversions)
    : AEQuinaryExprT(std::move(in_target), std::move(in_source), std::move(in_condition), std::move(in_setClauses),
                     std::move(in_insertValues)),
      m_supportedConversions(&in_conversions),
      m_isValidated(false)
{
    SetInsertColumnList(std::move(in_insertColumnList));
    Validate();
}

AEMerge::AEMerge(const AEMerge& in_other)
    : AEQuinaryExprT(in_other),
      m_supportedConversions(in_other.m_supportedConversions),
      m_isValidated(in_other.m_isValidated)
{
    TALVO_ASSERT(!in_other.m_insertColumnList.IsNull());
    AECloneOperand(in_other.m_insertColumnList, m_insertColumnList, this);
}

AEMerge::~AEMerge()
{
    AEOperandOwnership<Support::AutoPtr<AEValueList>>::Dispose(m_insertColumnList);
}

void AEMerge::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitMerge(this);
}

AEMerge* AEMerge::Clone() const
{
    return AEValidatedTargetClone(new AEMerge(*this));
}

Support::talvo_wstring AEMerge::GetLogString() const
{
    return Support::talvo_wstring(L"AEMerge");
}

size_t AEMerge::GetChildCount() const
{
    return (0 < m_insertColumnList->GetChildCount()) ? 6 : 5;
}

AENode* AEMerge::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEMerge*>(this)->GetChild(in_index));
}

const AENode* AEMerge::GetChild(size_t in_index) const
{
    if (6 == GetChildCount())
    {
        if (INSERT_VALUES == in_index)
        {
            return m_insertColumnList.Get();
        }
        if (INSERT_VALUES + 1 == in_index)
        {
            return AEQuinaryExprT::GetChild(INSERT_VALUES);
        }
    }
    return AEQuinaryExprT::GetChild(in_index);
}

void AEMerge::Validate()
{
    ValidateNode();
}

void AEMerge::ValidateNode()
{
    if (!m_isValidated)
    {
        UpdateMetadataAndValidate();
        m_isValidated = true;
    }
}

const DSI::ExecutedSQLInfo& AEMerge::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT;
}

void AEMerge::SetInsertColumnList(Support::AutoPtr<AEValueList> in_columns)
{
    if (in_columns.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (!m_insertColumnList.IsNull())
    {
        SE_THROW_INVALID_OPR("SetInsertColumnList");
    }
    m_insertColumnList = std::move(in_columns);
    m_insertColumnList->SetParent(this);
}

void AEMerge::SetDefaultTargets()
{
    GetFourthOperand()->SetDefaultTargets();
    AEValueList& values = *GetFifthOperand();
    if (0 == values.GetChildCount())
    {
        return;
    }
    const std::vector<const Support::SqlTypeMetadata*> targets = GetTargetTypes();
    for (size_t j = 0; (j < targets.size()) && (j < values.GetChildCount()); ++j)
    {
        AESetDefaultTarget(*values.GetChild(j)->GetAsValueExpr(), *targets[j]);
    }
}

std::vector<const Support::SqlTypeMetadata*> AEMerge::GetTargetTypes()
{
    std::vector<const Support::SqlTypeMetadata*> targets;
    const size_t insertColumns = m_insertColumnList->GetChildCount();
    AETable& table = *GetFirstOperand();
    const size_t count = (0 < insertColumns) ? insertColumns : table.GetColumnCount();
    for (size_t i = 0; i < count; ++i)
    {
        DSI::IColumn* colRef = (0 < insertColumns)
                                   ? m_insertColumnList->GetChild(i)->GetAsValueExpr()->GetAsColumn()
                                   : table.GetColumn(static_cast<talvo_uint16>(i));
        TALVO_ASSERT(colRef);
        targets.push_back(colRef->GetMetadata());
    }
    return targets;
}

void AEMerge::UpdateMetadataAndValidate()
{
    ValidateNumberColumns();
    AEValueList& values = *GetFifthOperand();
    if ((0 == GetFourthOperand()->GetChildCount()) && (0 == values.GetChildCount()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NO_MERGE_OPERATION_SPECIFIED)));
    }
    GetFourthOperand()->SetDefaultTargets();
    if (0 == values.GetChildCount())
    {
        return;
    }
    const std::vector<const Support::SqlTypeMetadata*> targets = GetTargetTypes();
    for (size_t j = 0; j < targets.size(); ++j)
    {
        AENode* valExpr = values.GetChild(j);
        TALVO_ASSERT(valExpr);
        AEValueExpr& value = *valExpr->GetAsValueExpr();
        if (AESetDefaultTarget(value, *targets[j]) || AERetypeLiteralForTarget(value, *targets[j]))
        {
            continue;
        }
        const talvo_int16 valueType = value.GetMetadata()->GetSqlType();
        const talvo_int16 targetType = targets[j]->GetSqlType();
        if (!m_supportedConversions->IsSupportedConversion(valueType, targetType))
        {
            AEThrowIncompatibleInsertType(targetType, valueType);
        }
    }
}

void AEMerge::ValidateNumberColumns()
{
    const size_t values = GetFifthOperand()->GetChildCount();
    if (0 == values)
    {
        return;
    }
    const talvo_uint16 columns = m_insertColumnList->GetColumnCount();
    const talvo_uint16 tableColumns = GetFirstOperand()->GetColumnCount();
    if ((values > tableColumns) || ((0 == columns) && (values != tableColumns)) || ((0 != columns) && (columns != values)))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES),
                                        {Support::talvo_wstring(std::to_string(values)),
                                         Support::talvo_wstring(std::to_string(columns))}));
    }
    std::set<Support::talvo_wstring> names;
    for (size_t i = 0; i < columns; ++i)
    {
        Support::talvo_wstring name;
        m_insertColumnList->GetChild(i)->GetAsValueExpr()->GetName(name);
        if (!names.insert(name).second)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATE_INSERT_COLUMN), {name}));
        }
    }
}
}
}
