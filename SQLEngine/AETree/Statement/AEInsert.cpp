/*
 * Implements the INSERT statement: a target table as left operand, a source relation as right
 * operand and a column list that may be empty, which stands for the table's columns in order.
 * Construction stores the list, gives the values of table constructors their target types and then
 * validates. Validation pairs source and target columns by position; it checks count and
 * duplicates until it has succeeded once, and conversions each time. Clones take over that state
 * together with the cached answer about recursion.
 */
#include "SQLEngine/AETree/Statement/AEInsert.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Statement/AETargetTypes.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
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
    Support::talvo_wstring Decimal(size_t in_number)
    {
        return Support::talvo_wstring(std::to_string(in_number));
    }

    /// Whether a table under in_node, or in a common table expression it reads (followed once
    /// each), is in_table by its own names.
    bool ContainsReferenceToTable(AENode& in_node, const AETable& in_table)
    {
        // A work list instead of recursion: each definition reached through a reference becomes a
        // root of its own.
        std::vector<AENode*> roots{&in_node};
        std::set<const AENode*> followed;
        while (!roots.empty())
        {
            AENode* root = roots.back();
            roots.pop_back();
            for (AETreeWalker walker(root); walker.HasMore();)
            {
                AENode* node = walker.GetNext();
                if (AE_NT_RX_COMMON_TABLE_EXPR == node->GetNodeType())
                {
                    const AEWithClause::CTERef& reference = static_cast<AECommonTableExpr*>(node)->GetCTERef();
                    if (nullptr == reference.m_withClause)
                    {
                        continue;
                    }
                    AENode* definition = reference.m_withClause->GetChild(reference.m_index);
                    // The insert reports false for a definition met before, so one that reads
                    // itself is queued once and the loop ends. If c reads t and c, the walk of c
                    // meets c again and queues nothing.
                    if ((nullptr != definition) && followed.insert(definition).second)
                    {
                        roots.push_back(definition);
                    }
                }
                else if ((AE_NT_RX_TABLE == node->GetNodeType()) &&
                         in_table.IsEqualComprehensive(node->GetAsRelationalExpr()->GetAsTable()))
                {
                    return true;
                }
            }
        }
        return false;
    }
}

AEInsert::AEInsert(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AEValueList> in_insertColumns,
                   Support::AutoPtr<AERelationalExpr> in_source, DSIExtDataEngineContext* in_context)
    : AEBinaryExprT(std::move(in_table), std::move(in_source)),
      m_context(in_context),
      m_isRecursiveComputed(false),
      m_isRecursive(false),
      m_isValidated(false)
{
    if (nullptr == m_context)
    {
        SE_THROW_INVALID_ARG();
    }
    // The list goes in first, since SetTargetTypes and the validation use it without a null test.
    SetInsertColumns(std::move(in_insertColumns));
    SetTargetTypes(true);
    Validate();
}

AEInsert::AEInsert(const AEInsert& in_other)
    : AEBinaryExprT(in_other),
      m_context(in_other.m_context),
      m_isRecursiveComputed(in_other.m_isRecursiveComputed),
      m_isRecursive(in_other.m_isRecursive),
      m_isValidated(in_other.m_isValidated)
{
    // The base class copies table and source; the column list is kept outside its two operands and
    // has to be copied here, with this node as parent.
    AECloneOperand(in_other.m_insertColumns, m_insertColumns, this);
}

AEInsert::~AEInsert()
{
    AEOperandOwnership<Support::AutoPtr<AEValueList>>::Dispose(m_insertColumns);
}

void AEInsert::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInsert(this);
}

AEInsert* AEInsert::Clone() const
{
    return AEValidatedTargetClone(new AEInsert(*this));
}

Support::talvo_wstring AEInsert::GetLogString() const
{
    return Support::talvo_wstring(L"AEInsert");
}

size_t AEInsert::GetChildCount() const
{
    // An empty list is not counted, so a walk over the children does not meet it: INSERT INTO t
    // (a, b) has 3 children, INSERT INTO t has 2.
    return (0 < m_insertColumns->GetChildCount()) ? 3 : 2;
}

AENode* AEInsert::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEInsert*>(this)->GetChild(in_index));
}

const AENode* AEInsert::GetChild(size_t in_index) const
{
    // Index 2 is the list only when the list has entries; with an empty list it falls through to
    // the throw below.
    if ((2 == in_index) && (3 == GetChildCount()))
    {
        return m_insertColumns.Get();
    }
    if (in_index >= 2)
    {
        SE_THROW_INVALID_ARG();
    }
    return AEBinaryExprT::GetChild(in_index);
}

void AEInsert::Validate()
{
    AENode::Validate();
    // Set only after the base call returns, so a failed validation leaves the count and duplicate
    // checks in force for the next one.
    m_isValidated = true;
}

const DSI::ExecutedSQLInfo& AEInsert::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::INSERT;
}

void AEInsert::SetInsertColumns(Support::AutoPtr<AEValueList> in_columns)
{
    // Null is refused because the other methods use the list unchecked; a statement that names no
    // columns passes an empty list. The list can be set only once.
    if (in_columns.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (!m_insertColumns.IsNull())
    {
        SE_THROW_INVALID_OPR("SetInsertColumns");
    }
    m_insertColumns = std::move(in_columns);
    m_insertColumns->SetParent(this);
}

bool AEInsert::IsRecursive()
{
    if (!m_isRecursiveComputed)
    {
        // Searched on first demand and then kept, also in clones made afterwards; a later change
        // to the source does not alter the answer.
        m_isRecursive = ContainsReferenceToTable(*GetRightOperand(), *GetLeftOperand());
        m_isRecursiveComputed = true;
    }
    return m_isRecursive;
}

void AEInsert::SetDefaultTargets()
{
    SetTargetTypes(false);
}

// Gives one entry per target column, in the order of the list, or of the table when the list is
// empty. For a table (a, b, c) and the list (c, a) the result holds the types of c and a.
std::vector<const Support::SqlTypeMetadata*> AEInsert::GetTargetTypes()
{
    std::vector<const Support::SqlTypeMetadata*> types;
    if (0 < m_insertColumns->GetChildCount())
    {
        for (size_t i = 0; i < m_insertColumns->GetChildCount(); ++i)
        {
            AEColumn* colRef = m_insertColumns->GetChild(i)->GetAsValueExpr()->GetAsColumn();
            TALVO_ASSERT(colRef);
            types.push_back(colRef->GetMetadata());
        }
        return types;
    }
    AETable& table = *GetLeftOperand();
    for (talvo_uint16 i = 0; i < table.GetColumnCount(); ++i)
    {
        types.push_back(table.GetColumn(i)->GetMetadata());
    }
    return types;
}

void AEInsert::SetTargetTypes(bool in_retypeLiterals)
{
    if (in_retypeLiterals)
    {
        // Reports a wrong number of values as an SQL error before the loop below, where the same
        // mismatch would fail an assertion. Two target columns and three values stop here.
        ValidateNumberColumns();
    }
    const std::vector<const Support::SqlTypeMetadata*> columns = GetTargetTypes();
    // Walks the whole source, since a table constructor can lie below its top node; each one found
    // must be as wide as the target.
    for (AETreeWalker walker(GetRightOperand()); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_TABLE_CONSTRUCTOR != node->GetNodeType())
        {
            continue;
        }
        AEValueList* list = node->GetAsRelationalExpr()->GetAsTableConstructor()->GetOperand();
        TALVO_ASSERT(list);
        TALVO_ASSERT(list->GetChildCount() == columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
        {
            AENode* valExpr = list->GetChild(i);
            TALVO_ASSERT(valExpr);
            AEValueExpr& value = *valExpr->GetAsValueExpr();
            // The default target is tried for each value. Retyping follows only where that
            // returned false, and only during construction, as SetDefaultTargets passes false.
            if (!AESetDefaultTarget(value, *columns[i]) && in_retypeLiterals)
            {
                AERetypeLiteralForTarget(value, *columns[i]);
            }
        }
    }
}

void AEInsert::ValidateNumberColumns()
{
    const size_t sourceCount = GetRightOperand()->GetColumnCount();
    const size_t targetCount = (0 < m_insertColumns->GetChildCount()) ? m_insertColumns->GetChildCount()
                                                                         : GetLeftOperand()->GetColumnCount();
    if (sourceCount != targetCount)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES),
                                        {Decimal(sourceCount), Decimal(targetCount)}));
    }
}

void AEInsert::ValidateNode()
{
    // Has to come before the loops, which use target positions as indexes into the source columns.
    if (!m_isValidated)
    {
        ValidateNumberColumns();
    }
    const DSIExtSupportedConversions& conversions =
        *m_context->GetCustomBehaviorProvider()->GetSupportedConversions();
    AERelationalExpr& source = *GetRightOperand();
    const talvo_uint16 listCount = m_insertColumns->GetColumnCount();
    for (talvo_uint16 i = 0; i < listCount; ++i)
    {
        AENode* valExpr = m_insertColumns->GetChild(i);
        TALVO_ASSERT(valExpr);
        TALVO_ASSERT(AE_NT_VX_COLUMN == valExpr->GetNodeType());
        const talvo_int16 sourceType = source.GetColumn(i)->GetMetadata()->GetSqlType();
        const talvo_int16 targetType = valExpr->GetAsValueExpr()->GetMetadata()->GetSqlType();
        if (!conversions.IsSupportedConversion(sourceType, targetType))
        {
            // The target comes first here but second in IsSupportedConversion; both are 16-bit
            // integers, so swapped arguments would compile.
            AEThrowIncompatibleInsertType(targetType, sourceType);
        }
        if (m_isValidated)
        {
            continue;
        }
        // Compares an entry with the later ones only, so a pair is tested once: three columns give
        // 0-1, 0-2 and 1-2. The conversion of entry i is checked before its duplicates, which
        // decides the error reported when both apply.
        for (talvo_uint16 j = i + 1; j < listCount; ++j)
        {
            if (valExpr->IsEquivalent(m_insertColumns->GetChild(j)))
            {
                Support::talvo_wstring name;
                valExpr->GetAsValueExpr()->GetName(name);
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATE_INSERT_COLUMN), {name}));
            }
        }
    }
    if (0 < listCount)
    {
        return;
    }
    // Reached only with an empty list, for which the loop above did nothing: source column i is
    // now checked against table column i.
    AETable& table = *GetLeftOperand();
    for (talvo_uint16 i = 0; i < table.GetColumnCount(); ++i)
    {
        const talvo_int16 targetType = table.GetColumn(i)->GetMetadata()->GetSqlType();
        const talvo_int16 sourceType = source.GetColumn(i)->GetMetadata()->GetSqlType();
        if (!conversions.IsSupportedConversion(sourceType, targetType))
        {
            AEThrowIncompatibleInsertType(targetType, sourceType);
        }
    }
}
}
}
