/*
 * Builds the node for a PIVOT clause and works out its result columns in the constructor:
 * GenerateAggregateColumns makes the measure columns from the aggregates and IN items, then
 * InitializeColumns takes as group-by columns the operand columns that no aggregate and no column
 * reference uses. The measure columns are copies held by the node, while the group-by set points
 * at the operand's own columns. Cloning, TakeOperand and ReplaceOperand must therefore empty or
 * refill that set, whose source is the list of numbers in m_groupByColumns.
 */
#include "SQLEngine/AETree/Relational/AEPivot.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AERenamedColumn.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtPivotColumnGenerator.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNode.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::talvo_wstring;

namespace
{
    /// A result column with a copy of another column's type and column metadata.
    class ClonedColumn : public DSI::DSIResultSetColumn
    {
    public:
        explicit ClonedColumn(const DSI::IColumn& in_column)
            : DSIResultSetColumn(in_column.GetMetadata()->Clone(),
                                 AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata(*in_column.GetColumnMetadata())))
        {
        }
    };

    /// Owns the copy that a RenamedColumn renames; a base so that it is built first.
    struct ClonedColumnOwner
    {
        explicit ClonedColumnOwner(const DSI::IColumn& in_column) : m_clone(new ClonedColumn(in_column)) {}

        // As part of the first base it is also destroyed last, so the column still exists while
        // AERenamedColumn is torn down.
        AutoPtr<ClonedColumn> m_clone;
    };

    /// A copy of a column under a new name.
    class RenamedColumn : private ClonedColumnOwner, public AERenamedColumn
    {
    public:
        // The renaming base gets the clone, not in_column, so a measure column does not point into
        // the aggregate expression it was made from.
        RenamedColumn(const DSI::IColumn& in_column, const talvo_wstring& in_name)
            : ClonedColumnOwner(in_column), AERenamedColumn(m_clone.Get(), in_name)
        {
        }
    };

    DSI::IColumn* GetRenamedColumn(const DSI::IColumn& in_column, const talvo_wstring& in_name)
    {
        return new RenamedColumn(in_column, in_name);
    }

    talvo_wstring NameOf(const DSI::IColumn& in_column)
    {
        talvo_wstring name;
        in_column.GetName(name);
        return name;
    }
}

AEPivot::AEPivot(Support::SharedPtr<AEQueryScope> in_queryScope, AutoPtr<AENamedRelationalExpr> in_operand,
                 AutoPtr<AEValueList> in_aggregationList, AutoPtr<AEValueList> in_columnReferenceList,
                 AutoPtr<AEPivotColumnList> in_pivotColumnList, std::vector<PSParseNode*>& in_pivotColumnNodes,
                 const talvo_wstring& in_corName)
    : AEUnaryExprT(std::move(in_operand)),
      m_queryScope(in_queryScope),
      m_aggregationList(std::move(in_aggregationList)),
      m_columnReferenceList(std::move(in_columnReferenceList)),
      m_pivotColumnList(std::move(in_pivotColumnList)),
      m_groupByColumnSet(false),
      m_pivotMeasureColumns(true),
      m_pivotColumnGenerator(nullptr)
{
    if ((nullptr == m_queryScope.Get()) || (nullptr == m_aggregationList.Get()) ||
        (nullptr == m_columnReferenceList.Get()) || (nullptr == m_pivotColumnList.Get()))
    {
        SE_THROW_INVALID_ARG();
    }
    // The generator and the correlation name must be in place before InitializeColumns, which
    // names the measure columns with the one and puts the other into its duplicate-name errors.
    m_pivotColumnGenerator =
        m_queryScope->GetDataEngine()->GetContext()->GetCustomBehaviorProvider()->GetPivotColumnGenerator();
    SetCorName(in_corName);
    InitializeColumns(in_pivotColumnNodes);
    // Reached only when the columns were worked out; a throw above leaves no list with this
    // unfinished node as its parent.
    m_aggregationList->SetParent(this);
    m_columnReferenceList->SetParent(this);
    m_pivotColumnList->SetParent(this);
}

// Copies the group-by numbers and types but starts with an empty group-by set, because the set of
// in_other points at the columns of its own operand. InitializeColumns is not run again, so a copy
// needs no parse nodes.
AEPivot::AEPivot(const AEPivot& in_other)
    : AEUnaryExprT(in_other),
      m_queryScope(in_other.m_queryScope),
      m_groupByColumns(in_other.m_groupByColumns),
      m_groupByTypes(in_other.m_groupByTypes),
      m_groupByColumnSet(false),
      m_pivotMeasureColumns(true),
      m_pivotColumnGenerator(in_other.m_pivotColumnGenerator)
{
    AECloneOperand(in_other.m_aggregationList, m_aggregationList, this);
    AECloneOperand(in_other.m_columnReferenceList, m_columnReferenceList, this);
    AECloneOperand(in_other.m_pivotColumnList, m_pivotColumnList, this);
    for (talvo_uint16 i = 0; i < in_other.m_pivotMeasureColumns.GetColumnCount(); ++i)
    {
        m_pivotMeasureColumns.AddColumn(new ClonedColumn(*in_other.m_pivotMeasureColumns.GetColumn(i)));
    }
    // The group-by columns are the copied operand's, which is in place once the copy is done;
    // the renamed columns then lie over them.
    AEAfterClone([this] {
        FillGroupByColumnSet();
        RebaseRenamedColumnsAfterClone();
    });
}

AEPivot::~AEPivot()
{
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_aggregationList);
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_columnReferenceList);
    AEOperandOwnership<AutoPtr<AEPivotColumnList>>::Dispose(m_pivotColumnList);
}

void AEPivot::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitPivot(this);
}

AEPivot* AEPivot::Clone() const
{
    return new AEPivot(*this);
}

talvo_wstring AEPivot::GetLogString() const
{
    TALVO_ASSERT(!m_corName.IsNull());
    return talvo_wstring(L"AEPivot: ") + m_corName;
}

AENode* AEPivot::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetOperand();
        case 1:
            return m_aggregationList.Get();
        case 2:
            return m_columnReferenceList.Get();
        case 3:
            return m_pivotColumnList.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

AENode* AEPivot::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEPivot::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

void AEPivot::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    for (size_t i = 0; i < 4; ++i)
    {
        out_dependencies.push_back(ChildAt(i));
    }
}

talvo_uint16 AEPivot::GetColumnCount() const
{
    return static_cast<talvo_uint16>(m_groupByColumns.size() + m_pivotMeasureColumns.GetColumnCount());
}

DSI::IColumn* AEPivot::GetBaseColumn(talvo_uint16 in_columnNum)
{
    TALVO_ASSERT(in_columnNum < m_groupByColumns.size() + m_pivotMeasureColumns.GetColumnCount());
    if (in_columnNum < m_groupByColumns.size())
    {
        return m_groupByColumnSet.GetColumn(in_columnNum);
    }
    // Measure columns follow the group-by ones: with 2 group-by columns, number 3 is measure
    // column 3 - 2 = 1.
    return m_pivotMeasureColumns.GetColumn(static_cast<talvo_uint16>(in_columnNum - m_groupByColumns.size()));
}

void AEPivot::GetCatalogName(talvo_wstring& out_catalogName)
{
    out_catalogName = talvo_wstring::Empty();
}

void AEPivot::GetSchemaName(talvo_wstring& out_schemaName)
{
    out_schemaName = talvo_wstring::Empty();
}

void AEPivot::GetTableName(talvo_wstring& out_tableName)
{
    out_tableName = m_corName;
}

void AEPivot::SetOperand(AutoPtr<AENamedRelationalExpr>)
{
    TALVO_ASSERT_MSG(false, "%s", "Must call ReplaceNode() instead to update group by columns.");
}

AutoPtr<AENamedRelationalExpr> AEPivot::TakeOperand()
{
    AutoPtr<AENamedRelationalExpr> taken = AEUnaryExprT::TakeOperand();
    // Only the pointers go. m_groupByColumns and m_groupByTypes stay, and GetColumnCount still
    // counts them, so no group-by column may be fetched until the set is filled again.
    m_groupByColumnSet.RemoveAllColumns();
    return taken;
}

AutoPtr<AENamedRelationalExpr> AEPivot::ReplaceOperand(AutoPtr<AENamedRelationalExpr> in_operand)
{
    AENamedRelationalExpr* operand = in_operand.Get();
    if (nullptr == operand)
    {
        SE_THROW_INVALID_ARG();
    }
    // Every group-by column is checked before anything changes, so a refusal leaves the node as it
    // was. With m_groupByColumns {0, 3}, an operand of 3 columns fails at 3 >= 3, before GetColumn
    // is asked for it. Names are not compared.
    for (size_t i = 0; i < m_groupByColumns.size(); ++i)
    {
        if ((m_groupByColumns[i] >= operand->GetColumnCount()) ||
            (operand->GetColumn(m_groupByColumns[i])->GetMetadata()->GetSqlType() != m_groupByTypes[i]))
        {
            SE_THROW_LOGIC_ERROR();
        }
    }
    // The base's slots, not this node's: SetOperand refuses, and TakeOperand empties the group-by set.
    AutoPtr<AENamedRelationalExpr> taken = AEUnaryExprT::TakeOperand();
    AEUnaryExprT::SetOperand(std::move(in_operand));
    FillGroupByColumnSet();
    return taken;
}

// Keeps the order of m_groupByColumns: with {0, 3}, set column 1 is operand column 3. Emptying the
// set first lets it run again after the operand has changed.
void AEPivot::FillGroupByColumnSet()
{
    m_groupByColumnSet.RemoveAllColumns();
    for (talvo_uint16 column : m_groupByColumns)
    {
        m_groupByColumnSet.AddColumn(GetOperand()->GetColumn(column));
    }
}

// For an operand (id, year, quarter, amount) with SUM(amount) FOR quarter and two IN items, two
// measure columns are made, the used numbers are {2, 3}, and the group-by columns become 0 and 1.
// The node then has 4 columns: id, year and the two measures.
void AEPivot::InitializeColumns(std::vector<PSParseNode*>& in_pivotColumnNodes)
{
    bool unaliasedSeen = false;
    for (size_t i = 0; i < m_aggregationList->GetChildCount(); ++i)
    {
        AEValueExpr* aggregate = m_aggregationList->GetChild(i)->GetAsValueExpr();
        if (AE_NT_VX_RENAME != aggregate->GetNodeType())
        {
            // The first aggregate without alias is accepted in any position; a second is refused
            // before its column names are generated.
            if (unaliasedSeen)
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_AGGR_FN_ALIAS_IN_PIVOT)));
            }
            unaliasedSeen = true;
        }
        GenerateAggregateColumns(*aggregate, in_pivotColumnNodes);
    }

    AENamedRelationalExpr* operand = GetOperand();
    for (talvo_uint16 i = 0; i < m_pivotMeasureColumns.GetColumnCount(); ++i)
    {
        const talvo_wstring name = NameOf(*m_pivotMeasureColumns.GetColumn(i));
        talvo_uint16 index = 0;
        // Searches the whole operand, including the columns the pivot uses up, so a measure named
        // like the aggregated column is refused too. Only the answer matters; index is not read.
        if (operand->FindColumn(name, index, false))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATED_COL_NAME),
                                            {name, m_corName.IsNull() ? talvo_wstring("PIVOT Clause") : m_corName}));
        }
    }

    // Operand columns that are not grouped by; a set, because one column may occur in several
    // aggregates or references.
    std::set<talvo_uint16> used;
    for (size_t i = 0; i < m_aggregationList->GetChildCount(); ++i)
    {
        // Walks the whole expression, so SUM(a * b) uses up both a and b. A column of another
        // relation is passed over below, because its number means nothing for this operand.
        AETreeWalker walker(m_aggregationList->GetChild(i));
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN != node->GetNodeType())
            {
                continue;
            }
            AEColumn* column = static_cast<AEValueExpr*>(node)->GetAsColumn();
            if (column->GetNamedRelationalExpr() == operand)
            {
                used.insert(column->GetColumnNum());
            }
        }
    }
    for (size_t i = 0; i < m_columnReferenceList->GetChildCount(); ++i)
    {
        AENode* refColumn = m_columnReferenceList->GetChild(i);
        TALVO_ASSERT(AE_NT_VX_COLUMN == refColumn->GetNodeType());
        AEColumn& asColumn = *static_cast<AEValueExpr*>(refColumn)->GetAsColumn();
        TALVO_ASSERT(asColumn.GetNamedRelationalExpr() == operand);
        used.insert(asColumn.GetColumnNum());
    }

    // Going up through the operand keeps the numbers ascending. Both vectors grow in step, since
    // ReplaceOperand pairs m_groupByTypes[i] with m_groupByColumns[i]; they stay empty if the
    // pivot uses every column.
    for (talvo_uint16 i = 0; i < operand->GetColumnCount(); ++i)
    {
        if (0 == used.count(i))
        {
            m_groupByColumns.push_back(i);
            m_groupByTypes.push_back(operand->GetColumn(i)->GetMetadata()->GetSqlType());
        }
    }
    FillGroupByColumnSet();
}

// Adds one measure column per IN item for a single aggregate, so the order is by aggregate, then
// by item: with 3 items, item 2 of aggregate 1 is measure column 1 * 3 + 2 = 5, all counted from
// 0. Parse nodes are matched to items by position, and at() throws if there are too few.
void AEPivot::GenerateAggregateColumns(AEValueExpr& in_aggregate, std::vector<PSParseNode*>& in_pivotColumnNodes)
{
    talvo_wstring alias;
    AEValueExpr* source = &in_aggregate;
    if (AE_NT_VX_RENAME == in_aggregate.GetNodeType())
    {
        AERename* rename = in_aggregate.GetAsUnaryValueExpr()->GetAsRename();
        rename->GetName(alias);
        // Looks past the rename, so the column copies the type of the aggregate itself and the
        // alias serves only to build the name.
        source = rename->GetOperand();
    }
    for (size_t i = 0; i < m_pivotColumnList->GetChildCount(); ++i)
    {
        PSParseNode* valueList = in_pivotColumnNodes.at(i)->GetChild(0);
        std::vector<PSParseNode*> values;
        for (size_t v = 0; v < valueList->GetChildCount(); ++v)
        {
            values.push_back(valueList->GetChild(v));
        }
        const talvo_wstring name =
            m_pivotColumnGenerator->GenerateColumnName(alias, *m_pivotColumnList->GetPivotColumn(i), values);
        // The measure columns pile up over all calls, so this also finds a clash with the columns
        // of an earlier aggregate.
        for (talvo_uint16 c = 0; c < m_pivotMeasureColumns.GetColumnCount(); ++c)
        {
            if (NameOf(*m_pivotMeasureColumns.GetColumn(c)) == name)
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATED_COL_NAME),
                                                {name, m_corName.IsNull() ? talvo_wstring("") : m_corName}));
            }
        }
        m_pivotMeasureColumns.AddColumn(GetRenamedColumn(*source, name));
    }
}
}
}
