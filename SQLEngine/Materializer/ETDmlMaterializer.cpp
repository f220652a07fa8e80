/*
 * Builds the execution statements that change table rows. A Materialize overload dispatches
 * through AcceptVisitor; the visit fills a Params object, the borrowed ETMaterializer supplying
 * the operators and expressions, and leaves the finished statement in m_etDmlStatement for the
 * overload to detach. m_returnedColumns, set only by the modified-rows overload, makes the visits
 * choose the modified-rows form over the row-count form. It stays set after a successful
 * modified-rows request, and the Materialize overloads assert that it is null on entry, so such a
 * request is the last one an object takes.
 */
#include "SQLEngine/Materializer/ETDmlMaterializer.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/ETree/Relational/ETRelationalCache.h"
#include "SQLEngine/ETree/Statement/ETInsert.h"
#include "SQLEngine/ETree/Statement/ETSearchedStatements.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Whether the INSERT reads all its rows before the first goes in: all but one row of VALUES,
    // which fails or is cancelled before it is written.
    bool IsStagedInsert(AEInsert& in_node)
    {
        AERelationalExpr* source = in_node.GetRightOperand();
        // VALUES (1, 2) is an insertion table with one child, so it is not staged. VALUES (1), (2)
        // has two children and is staged, and so is a query, whatever number of rows it returns.
        return (AE_NT_RX_INSERTION_TABLE != source->GetNodeType()) || (1 < source->GetChildCount());
    }

    // The INSERT's column list; null when it names no columns.
    AEValueList* InsertColumns(AEInsert& in_node)
    {
        AEValueList* list = in_node.GetInsertColumns();
        // A list without entries is treated like a missing one, so callers need only a null test
        // to know that the whole table is the target.
        return ((nullptr != list) && (0 < list->GetChildCount())) ? list : nullptr;
    }

    bool IsTable(ETRelationalExpr* in_relExpr)
    {
        if (nullptr == in_relExpr)
        {
            SE_THROW_INVALID_ARG();
        }
        const ETNodeType type = in_relExpr->GetNodeType();
        // A table may be materialized as a cached table, which counts as a table here too.
        return (ET_NT_TABLE == type) || (ET_NT_CACHED_TABLE == type);
    }

    // The target as a table scan, owned by the caller.
    Support::AutoPtr<ETTable> MaterializeTable(ETMaterializer& in_materializer, AETable& in_table)
    {
        Support::AutoPtr<ETRelationalExpr> relExpr(in_materializer.MaterializeRelationalExpr(&in_table, nullptr));
        TALVO_ASSERT(IsTable(relExpr.Get()));
        // The narrowed pointer is taken while relExpr still holds the object. Detach then gives up
        // that ownership, so the returned pointer is the only one to delete it.
        ETTable* table = relExpr->GetAsTable();
        relExpr.Detach();
        return Support::AutoPtr<ETTable>(table);
    }

    Support::AutoPtr<ETMemoryManager> BuildMemoryManager(ETMaterializer& in_materializer)
    {
        TALVO_ASSERT(in_materializer.GetMaterializerContext());
        return in_materializer.GetMaterializerContext()->BuildETreeMemManager();
    }

    Support::AutoPtr<DSI::IColumns> TableColumns(AETable& in_table)
    {
        return Support::AutoPtr<DSI::IColumns>(in_table.CreateResultSetColumns().Detach());
    }

    // A SET value of an UPSERT may not read the table it writes.
    void CheckUpsertValues(AESetClauseList& in_clauses, AETable& in_target)
    {
        for (size_t i = 0; i < in_clauses.GetChildCount(); ++i)
        {
            // Only the value side is walked. The left operand is the target column, which belongs
            // to the written table and would always match.
            AETreeWalker walker(in_clauses.GetChild(i)->GetAsSetClause()->GetRightOperand());
            while (walker.HasMore())
            {
                AENode* node = walker.GetNext();
                // The test compares relation nodes by address, not tables by name. The cast gives
                // both sides the same pointer type.
                if ((AE_NT_VX_COLUMN == node->GetNodeType()) &&
                    (static_cast<AENamedRelationalExpr*>(&in_target) == node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr()))
                {
                    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_UPSERT_VALUE_EXPR_REFERENCES_TABLE)));
                }
            }
        }
    }
}

ETDmlMaterializer::ETDmlMaterializer(ETMaterializer& in_materializer)
    : m_materializer(in_materializer), m_returnedColumns(nullptr)
{
}

ETDmlMaterializer::~ETDmlMaterializer() {}

ETStatement* ETDmlMaterializer::Materialize(AERowCountStatement& in_statement)
{
    // A column list left from a modified-rows request would make the visit build the wrong kind of
    // statement.
    TALVO_ASSERT(!m_returnedColumns);
    in_statement.AcceptVisitor(*this);
    TALVO_ASSERT(!m_etDmlStatement.IsNull());
    return m_etDmlStatement.Detach();
}

ETStatement* ETDmlMaterializer::Materialize(AEModifiedRows& in_request)
{
    TALVO_ASSERT(!m_returnedColumns);
    // Set before the dispatch, because the visit methods read it to choose the statement's form.
    m_returnedColumns = in_request.GetLeftOperand();
    TALVO_ASSERT(m_returnedColumns);
    try
    {
        in_request.GetRightOperand()->AcceptVisitor(*this);
    }
    catch (...)
    {
        // Without this reset, a failed request would leave the member set, and the next
        // Materialize call would stop at its assertion.
        m_returnedColumns = nullptr;
        throw;
    }
    TALVO_ASSERT(!m_etDmlStatement.IsNull());
    return m_etDmlStatement.Detach();
}

std::vector<talvo_uint16> ETDmlMaterializer::ReturnedColumns() const
{
    return AEModifiedRows::ColumnsToIndices(*m_returnedColumns);
}

bool ETDmlMaterializer::CoalescesParameterSets() const
{
    DSIExtDataEngineContext* context = m_materializer.GetExecutorContext()->GetDataEngineContext();
    return 2 == context->GetProperty(DSI::DSI_CONN_PARAM_ARRAY_SELECTS)->GetUInt32Value();
}

ETSetClause* ETDmlMaterializer::Materialize(AESetClause& in_clause)
{
    TALVO_ASSERT(!m_returnedColumns);
    AEColumn* column = in_clause.GetLeftOperand();
    AEValueExpr* value = in_clause.GetRightOperand();
    Support::SharedPtr<ETValueExpr> etValue = m_materializer.MaterializeValueExpr(value);
    // The type to reach is the column's, not the expression's. For SET C = 1 with C a text column,
    // etValue is passed in as the number and has to yield text afterwards, so the clause is built
    // only after this call.
    ETMaterializerUtils::AddConversionNode(value, *column->GetMetadata(), etValue,
                                           m_materializer.GetExecutorContext()->GetWarningListener(), true,
                                           m_materializer.GetConnection());
    return new ETSetClause(column->GetColumnNum(), etValue);
}

ETBooleanExpr* ETDmlMaterializer::MaterializeCondition(AEBooleanExpr& in_condition, ETPushDownContainer& in_container)
{
    std::set<AEBooleanExpr*> remaining;
    // Whether a filter was taken over is known only once the target has been materialized with
    // this container, so MaterializeTarget must run first. If a condition was split into two
    // filters and the table took the first, only the second remains to be evaluated.
    for (IPushDownFilter* filter : in_container.GetFilters())
    {
        if (!filter->WasPushedDown())
        {
            remaining.insert(filter->GetFilter());
        }
    }
    if (remaining.empty())
    {
        // The statement still needs a condition object when the target does all the filtering. A
        // container without filters ends here as well, so it must have been given every part of
        // the condition, or rows would be changed unfiltered.
        return new ETBooleanTrue();
    }
    return m_materializer.MaterializeBooleanExpr(&in_condition, remaining);
}

void ETDmlMaterializer::VisitInsert(AEInsert* in_node)
{
    TALVO_ASSERT(in_node);
    ETDoInsert::Params params;
    params.m_table = MaterializeTable(m_materializer, *in_node->GetLeftOperand());
    if (nullptr != InsertColumns(*in_node))
    {
        params.m_insertColumns.Attach(m_materializer.MaterializeValueList(InsertColumns(*in_node)));
    }
    // The source, with its staging cache if it has one, is built before the memory manager below,
    // so that its memory needs are included.
    params.m_source.Attach(MaterializeInsertValues(*in_node));
    // MaterializeInsertValues asks the same function whether to add the cache, so the flag and the
    // shape of the source agree.
    params.m_isSourceStaged = IsStagedInsert(*in_node);
    params.m_memoryManager = BuildMemoryManager(m_materializer);
    params.m_columns = TableColumns(*in_node->GetLeftOperand());
    params.m_memoryContext = m_materializer.GetExecutorContext();
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement.Attach(new ETInsertModifiedRows(params, ReturnedColumns(), CoalescesParameterSets()));
        return;
    }
    m_etDmlStatement.Attach(new ETInsert(params));
}

ETRelationalExpr* ETDmlMaterializer::MaterializeInsertValues(AEInsert& in_node)
{
    AERelationalExpr* aeSource = in_node.GetRightOperand();
    Support::AutoPtr<ETRelationalExpr> source(m_materializer.MaterializeRelationalExpr(aeSource, nullptr));
    DSIExtDataEngineContext* context = m_materializer.GetExecutorContext()->GetDataEngineContext();
    if (IsStagedInsert(in_node))
    {
        // Every source row is read before the first is inserted: a statement that reads its own
        // table sees it as it was, and one that fails or is cancelled while its rows are computed
        // leaves the table as it was. The rows then go in without a look at the cancel flag.
        const bool compress = 0 != context->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
        // The cache stores the rows as the source delivers them, so it is described by the
        // source's columns and not by the target's.
        Support::AutoPtr<DSI::IColumns> columns(aeSource->CreateResultSetColumns().Detach());
        // The move hands the original source to the cache, which then takes its place in the same
        // pointer.
        source.Attach(new ETRelationalCache(std::move(source), std::move(columns), *m_materializer.GetExecutorContext(),
                                            compress, false));
    }

    std::vector<const Support::SqlTypeMetadata*> targetTypes;
    // Declared outside the branch because targetTypes keeps plain pointers to metadata reached
    // through these columns, which must stay alive until the conversions have been added.
    Support::AutoPtr<DSI::DSIResultSetColumns> tableColumns;
    if (nullptr != InsertColumns(in_node))
    {
        AEValueList& list = *InsertColumns(in_node);
        for (size_t i = 0; i < list.GetChildCount(); ++i)
        {
            // Types follow the order of the column list, since source columns are matched by
            // position: for INSERT INTO T (C, A) the first source column is converted to the type
            // of C and the second to that of A.
            targetTypes.push_back(list.GetChild(i)->GetAsValueExpr()->GetMetadata());
        }
    }
    else
    {
        tableColumns = in_node.GetLeftOperand()->CreateResultSetColumns();
        for (talvo_uint16 column = 0; column < tableColumns->GetColumnCount(); ++column)
        {
            targetTypes.push_back(tableColumns->GetColumn(column)->GetMetadata());
        }
    }
    // The conversions are placed above the cache when there is one, so staged rows keep their
    // source types and are converted as they are read back.
    ETMaterializerUtils::AddConversionNode(targetTypes, aeSource, source,
                                           m_materializer.GetExecutorContext()->GetWarningListener(), true,
                                           m_materializer.GetConnection());
    return source.Detach();
}

void ETDmlMaterializer::VisitInsertDefaults(AEInsertDefaults* in_node)
{
    TALVO_ASSERT(in_node);
    ETDoInsertDefaults::Params params;
    // There is no source to read and no condition to test, so the target is all that is filled in,
    // without a memory manager.
    params.m_table = MaterializeTable(m_materializer, *in_node->GetOperand());
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement.Attach(new ETInsertDefaultsModifiedRows(params, ReturnedColumns(), CoalescesParameterSets()));
        return;
    }
    m_etDmlStatement.Attach(new ETInsertDefaults(params));
}

Support::AutoPtr<ETUpdatableRelationalExpr> ETDmlMaterializer::MaterializeTarget(
    AETable& in_table, AEBooleanExpr& in_condition, Support::AutoVector<IPushDownFilter>& io_filters,
    ETPushDownContainer& io_container)
{
    ETMaterializerUtils::SplitFilterForPushDown(&in_condition, io_filters);
    for (IPushDownFilter* filter : io_filters)
    {
        TALVO_ASSERT(filter);
        // The filters must be in the container before the table is materialized, because that is
        // when they are offered to it.
        io_container.AddFilter(filter);
    }
    Support::AutoPtr<ETRelationalExpr> relExpr(m_materializer.MaterializeRelationalExpr(&in_table, &io_container));
    TALVO_ASSERT(relExpr->IsUpdatableRelationalExpr());
    // As in MaterializeTable, the pointer is narrowed before ownership is released.
    ETUpdatableRelationalExpr* target = relExpr->GetAsUpdatableRelationalExpr();
    relExpr.Detach();
    return Support::AutoPtr<ETUpdatableRelationalExpr>(target);
}

void ETDmlMaterializer::VisitSearchedDelete(AESearchedDelete* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoVector<IPushDownFilter> filters; // the container's, which does not own them
    // Declared after the filters, so it is destroyed before them and never outlives what it points
    // to.
    ETPushDownContainer container(nullptr);
    ETDoSearchedDelete::Params params;
    // The target comes before the condition, because materializing it settles which filters are
    // left for MaterializeCondition.
    params.m_target = MaterializeTarget(*in_node->GetLeftOperand(), *in_node->GetRightOperand(), filters, container);
    // The condition first: its correlated subqueries open scopes below the root scope, which
    // building the manager closes, and its memory consumers join the manager.
    params.m_condition.Attach(MaterializeCondition(*in_node->GetRightOperand(), container));
    params.m_memoryManager = BuildMemoryManager(m_materializer);
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement.Attach(new ETSearchedDeleteModifiedRows(params, ReturnedColumns(), CoalescesParameterSets()));
        return;
    }
    m_etDmlStatement.Attach(new ETSearchedDelete(params));
}

void ETDmlMaterializer::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    TALVO_ASSERT(in_node);
    MaterializeETSearchedUpdate(*in_node);
}

void ETDmlMaterializer::VisitSearchedUpsert(AESearchedUpsert* in_node)
{
    TALVO_ASSERT(in_node);
    MaterializeETSearchedUpdate(*in_node);
}

// UPDATE and UPSERT share this path and the same execution classes. The node type tells them apart
// and is passed on as isUpsert.
void ETDmlMaterializer::MaterializeETSearchedUpdate(AESearchedSetStatement& in_node)
{
    const AENodeType type = in_node.GetNodeType();
    TALVO_ASSERT((AE_NT_STMT_SEARCHEDUPDATE == type) || (AE_NT_STMT_SEARCHEDUPSERT == type));
    const bool isUpsert = (AE_NT_STMT_SEARCHEDUPSERT == type);
    AETable& table = *in_node.GetFirstOperand();
    AEBooleanExpr& condition = *in_node.GetThirdOperand();
    Support::AutoVector<IPushDownFilter> filters; // the container's, which does not own them
    ETPushDownContainer container(nullptr);
    ETDoSearchedUpdate::Params params;
    params.m_target = MaterializeTarget(table, condition, filters, container);
    if (isUpsert)
    {
        // UPDATE is not checked: SET A = A + 1 is accepted there, while an UPSERT with the same
        // clause raises the error.
        CheckUpsertValues(*in_node.GetSecondOperand(), table);
    }
    params.m_setClauses.Attach(m_materializer.MaterializeSetClauseList(in_node.GetSecondOperand()));
    // The condition before the manager, as for DELETE.
    params.m_condition.Attach(MaterializeCondition(condition, container));
    params.m_memoryManager = BuildMemoryManager(m_materializer);
    // The description covers the whole target table, not just the columns named in the SET
    // clauses.
    params.m_columns = TableColumns(table);
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement.Attach(
            new ETSearchedUpdateModifiedRows(params, ReturnedColumns(), CoalescesParameterSets(), isUpsert));
        return;
    }
    m_etDmlStatement.Attach(new ETSearchedUpdate(params, isUpsert));
}
}
}
