/*
 * Turns aggregate and unpivot nodes of the algebra tree into executable nodes. A grouped aggregate
 * first gets a projection under it that computes the keys and function arguments, and its
 * aggregation list is rewritten to read them through proxy columns. It then runs either as a hash
 * aggregation or as a sort, a distinct move and an aggregation on top. An aggregate without a
 * grouping list skips the projection. These steps change the algebra node in place, so their order
 * matters: project, sort if needed, point the proxies at the new input, then materialize the list.
 */
#include "SQLEngine/Materializer/ETAggregateMaterializer.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "SQLEngine/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"
#include "SQLEngine/ETree/Relational/ETAggregation.h"
#include "SQLEngine/ETree/Relational/ETDistinctMove.h"
#include "SQLEngine/ETree/Relational/ETUnpivot.h"
#include "SQLEngine/ETree/Value/ETUnpivotGroupDefinition.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The largest column index a proxy column carries, and the longest grouping list.
    constexpr size_t SE_MAX_COLUMN_NUMBER = 65534;

    // Names the leading columns of a row: a count of 3 gives 0, 1, 2. Callers use it for the
    // grouping keys, which relies on the keys opening the aggregation list and so the projection.
    // The cast would wrap for counts beyond 65536, hence the check on the grouping count before
    // the sort keys are made.
    std::vector<talvo_uint16> FirstColumns(size_t in_count)
    {
        std::vector<talvo_uint16> columns;
        for (size_t i = 0; i < in_count; ++i)
        {
            columns.push_back(static_cast<talvo_uint16>(i));
        }
        return columns;
    }

    size_t GroupingCount(AEAggregate& in_node)
    {
        return in_node.HasGroupingList() ? in_node.GetGroupingList()->GetChildCount() : 0;
    }
}

// Appends the expression to the projection and returns a proxy that carries its position there.
// Nothing is shared between equal expressions: SUM(x) and MAX(x) take two columns.
Support::SharedPtr<AEProxyColumn> CreateProxyExpr(AEValueList& io_projectionList, Support::SharedPtr<AEValueExpr> in_valueExpr,
                                                  AEQueryScope& in_scope)
{
    TALVO_ASSERT_MSG(!in_valueExpr.IsNull(), "!in_valueExpr.IsNull()");
    // A second share is kept because in_valueExpr is moved into the list on the next line, and the
    // proxy still needs the expression.
    Support::SharedPtr<AEValueExpr> expr = in_valueExpr;
    const size_t index = io_projectionList.AddNode(std::move(in_valueExpr));
    // Checked before the narrowing cast below, so that the index held by the proxy is the real
    // position.
    TALVO_ASSERT_MSG(index <= SE_MAX_COLUMN_NUMBER, "index <= SE_MAX_COLUMN_NUMBER");
    return Support::SharedPtr<AEProxyColumn>(
        new AEProxyColumn(expr, Support::SharedPtr<AEQueryScope>(&in_scope), nullptr, static_cast<talvo_uint16>(index)));
}

// Moves what the aggregation list computes from input rows into a new projection, in list order.
// The list x, SUM(y), COUNT(*) gives the projection x, y and becomes proxy 0, SUM(proxy 1),
// COUNT(*). Entries keep their places in the list, but a projection position can differ from the
// list position, since some entries add no column.
Support::AutoPtr<AEValueList> CreateProjListFromAggrList(AEValueList& io_aggregationList, AEQueryScope& in_groupScope)
{
    Support::AutoPtr<AEValueList> projection(new AEValueList());
    const size_t count = io_aggregationList.GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AEValueExpr* expr = static_cast<AEValueExpr*>(io_aggregationList.GetChild(i));
        TALVO_ASSERT_MSG(expr, "expr");
        switch (expr->GetNodeType())
        {
            case AE_NT_VX_COUNTSTAR:
                // Reads no input column.
                break;
            case AE_NT_VX_AGGR_FN:
            {
                AEAggrFunction* function = static_cast<AEAggrFunction*>(expr);
                Support::SharedPtr<AEQueryScope> scope = AESemantics::FindUniqueQueryScope(*function, true);
                // Without a scope the function keeps its operand as it is, and the projection gets
                // no column for it.
                if (!scope.IsNull())
                {
                    // The operand is taken out of the function before it is wrapped, so that it
                    // does not hang under the function and the projection at once.
                    Support::SharedPtr<AEValueExpr> argument = function->TakeOperand();
                    function->SetOperand(Support::SharedPtr<AEValueExpr>(CreateProxyExpr(*projection, argument, *scope).Get()));
                }
                break;
            }
            default:
            {
                TALVO_ASSERT_MSG(AESemantics::FindUniqueQueryScope(*expr, true).Get() == &in_groupScope,
                                 "AESemantics::FindUniqueQueryScope(*expr, true).Get() == &in_groupQs");
                // The expression moves into the projection; the list reads it through a proxy.
                Support::SharedPtr<AEValueExpr> moved(expr);
                Support::SharedPtr<AEProxyColumn> proxy = CreateProxyExpr(*projection, moved, in_groupScope);
                // The local share and the projection keep the expression alive when the list lets
                // go of it here. Its parent is set after the replacement, so that it ends up
                // pointing at the projection.
                io_aggregationList.ReplaceNode(i, Support::SharedPtr<AEValueExpr>(proxy.Get()));
                moved->SetParent(projection.Get());
            }
        }
    }
    return projection;
}

// Looks at the leading operand columns rather than at the grouping list itself, so it gives the
// right answer only once the operand has been rewritten to put the keys first. No keys means no
// large objects, and the operand is then not asked for its columns.
bool NoLOBInGroupingList(AEAggregate& in_node)
{
    const size_t count = GroupingCount(in_node);
    if (0 == count)
    {
        return true;
    }
    Support::AutoPtr<DSI::DSIResultSetColumns> columns = in_node.GetOperand()->CreateResultSetColumns(FirstColumns(count));
    for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        if (columns->GetColumn(i)->GetMetadata()->IsLOBType())
        {
            return false;
        }
    }
    return true;
}

ETAggregateMaterializer::ETAggregateMaterializer(ETMaterializer& in_materializer, IPushDownContainer* in_container)
    : m_materializer(in_materializer), m_container(in_container)
{
}

ETRelationalExpr* ETAggregateMaterializer::Materialize(AEAggregate& in_node)
{
    Support::AutoPtr<ETAggregation> aggregation;
    if (in_node.HasGroupingList())
    {
        // Hashing needs both conditions: no DISTINCT function and keys that all qualify.
        // COUNT(DISTINCT y) grouped by x therefore takes the sorted path, and the keys are then
        // not examined at all.
        aggregation = (HasDistinctAggregation(in_node) || !GroupKeysAllowHashAggregation(in_node))
                          ? CreateETAggregation(in_node)
                          : CreateETHashAggregation(in_node);
        TALVO_ASSERT_MSG(!aggregation.IsNull(), "!etAggr.IsNull()");
    }
    else
    {
        // The aggregate functions read the operand's rows directly.
        Support::AutoPtr<ETRelationalExpr> operand = DoMaterialize(*in_node.GetOperand());
        Support::AutoPtr<ETValueList> list(m_materializer.MaterializeValueList(in_node.GetAggregationList()));
        aggregation = Support::AutoPtr<ETAggregation>(
            new ETAggregation(std::move(operand), std::move(list), *in_node.GetAggregationList(),
                              m_materializer.GetExecutorContext()->GetDataEngineContext()->GetCancelFlag(), false));
    }
    // The node is given the plain pointer while the AutoPtr still holds it; Detach then passes
    // ownership to the caller.
    in_node.SetMaterializedExpr(aggregation.Get());
    return aggregation.Detach();
}

// Examines the list's direct entries and does not descend into them, as CreateProjListFromAggrList
// does; both expect aggregate functions to stand at that level. The node type is tested before the
// cast, because COUNT(*) has another type.
bool ETAggregateMaterializer::HasDistinctAggregation(AEAggregate& in_node)
{
    AEValueList* list = in_node.GetAggregationList();
    TALVO_ASSERT_MSG(list, "aggrList");
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        AENode* child = list->GetChild(i);
        TALVO_ASSERT_MSG(child, "child");
        if ((AE_NT_VX_AGGR_FN == child->GetNodeType()) &&
            (SE_SQ_DISTINCT == static_cast<AEAggrFunction*>(child)->GetSetQuantifier()))
        {
            return true;
        }
    }
    return false;
}

// One unsuitable key is enough to send the whole node down the sorted path. Each key must have a
// type that the provider accepts for hashing and a sort key from which the original value can be
// rebuilt. This reads the grouping list before the node is rewritten.
bool ETAggregateMaterializer::GroupKeysAllowHashAggregation(AEAggregate& in_node)
{
    AEValueList* grouping = in_node.GetGroupingList();
    TALVO_ASSERT_MSG(grouping, "groupingList");
    DSIExtExecutorContext* executorContext = m_materializer.GetExecutorContext();
    DSIExtDataEngineContext* context = executorContext->GetDataEngineContext();
    DSIExtCustomBehaviorProvider* provider = context->GetCustomBehaviorProvider();
    DSIExtSortKeyGetterFactory* sortKeys = provider->GetSortKeyGetterFactory();
    DSI::IConnection* connection = context->GetStatement()->GetParentConnection();
    for (size_t i = 0; i < grouping->GetChildCount(); ++i)
    {
        AEValueExpr* expr = static_cast<AEValueExpr*>(grouping->GetChild(i));
        if (!provider->GetSupportedSqlTypeForHashAggregation()->IsSupportedForHashAggregation(
                expr->GetMetadata()->GetSqlType()))
        {
            return false;
        }
        if (!sortKeys->CanConstructOriginalKey(*connection, *expr))
        {
            Support::ILogger* log = executorContext->GetDSILog();
            TALVO_LOG_DEBUG(log, "Talvo::SQLEngine", "ETAggregateMaterializer", "GroupKeysAllowHashAggregation",
                            "Hash Aggregation disabled due to sort key not meeting requirements on the column");
            if (nullptr != log)
            {
                expr->LogColumn(log);
            }
            return false;
        }
    }
    return true;
}

// Puts a projection between the aggregate and its operand. Both grouped paths call it once, before
// anything that counts on column positions; a second call would project the proxies again. The
// projection is built before the old operand is taken, as it comes from the aggregation list.
void ETAggregateMaterializer::ProjectAggregationInput(AEAggregate& in_node)
{
    AEValueList* list = in_node.GetAggregationList();
    TALVO_ASSERT_MSG(list, "aeAggrList");
    Support::SharedPtr<AEQueryScope> scope = in_node.GetQueryScope();
    TALVO_ASSERT_MSG(!scope.IsNull(), "!queryScope.IsNull()");
    Support::AutoPtr<AEValueList> projection = CreateProjListFromAggrList(*list, *scope);
    in_node.SetOperand(Support::AutoPtr<AERelationalExpr>(new AEProject(in_node.TakeOperand(), std::move(projection))));
}

Support::AutoPtr<ETAggregation> ETAggregateMaterializer::CreateETHashAggregation(AEAggregate& in_node)
{
    ProjectAggregationInput(in_node);
    const size_t groupingCount = GroupingCount(in_node);
    DSIExtExecutorContext* executorContext = m_materializer.GetExecutorContext();
    TALVO_ASSERT_MSG(executorContext, "m_executorContext");
    DSIExtDataEngineContext* context = executorContext->GetDataEngineContext();
    AERelationalExpr* operand = in_node.GetOperand();
    TALVO_ASSERT_MSG(operand, "aeRelExpr");
    AEValueList* list = in_node.GetAggregationList();
    // The proxies must refer to the new projection before the list is materialized from them.
    ETMaterializerUtils::UpdateProxyColRefs(list, operand, *in_node.GetQueryScope());
    Support::AutoPtr<ETRelationalExpr> child = DoMaterialize(*operand);
    Support::AutoPtr<ETValueList> values(m_materializer.MaterializeValueList(list));
    // All input columns are described here, unlike the sorted path, which describes the keys
    // alone. The keys are passed as a mere count, so their leading position matters.
    Support::AutoPtr<DSI::IColumns> inputColumns(operand->CreateResultSetColumns().Detach());
    return Support::AutoPtr<ETAggregation>(new ETHashAggregation(std::move(child), std::move(values), *list,
                                                                 std::move(inputColumns), context->GetCancelFlag(),
                                                                 *context, static_cast<unsigned long>(groupingCount)));
}

// Builds the sorted form, in which the distinct move sits between the sorted input and the
// aggregation.
Support::AutoPtr<ETAggregation> ETAggregateMaterializer::CreateETAggregation(AEAggregate& in_node)
{
    Support::AutoPtr<ETDistinctMove> distinct = MaterializeAggrInput(in_node);
    TALVO_ASSERT_MSG(!distinct.IsNull(), "!dmNode.IsNull()");
    AEValueList* list = in_node.GetAggregationList();
    TALVO_ASSERT_MSG(list, "aeAggrList");
    // MaterializeAggrInput left the proxies pointing at the sort; they are moved on to the
    // distinct move, which is the aggregation's direct input.
    ETMaterializerUtils::UpdateProxyColRefs(list, *distinct, *in_node.GetQueryScope());
    Support::AutoPtr<ETValueList> values(m_materializer.MaterializeValueList(list));
    // Detach below gives the node away, so a plain pointer is kept for the last step. It stays
    // usable because the aggregation holds the node.
    ETDistinctMove* groups = distinct.Get();
    Support::AutoPtr<ETAggregation> aggregation(new ETAggregation(
        Support::AutoPtr<ETRelationalExpr>(distinct.Detach()), std::move(values), *list,
        m_materializer.GetExecutorContext()->GetDataEngineContext()->GetCancelFlag(), true));
    // The two nodes need each other: the aggregation takes the distinct move at construction, and
    // its listener exists only afterwards, so this link has to be made last.
    groups->SetRowListener(aggregation->GetRowListener());
    return aggregation;
}

// Rewrites the operand to a sort over the projection, then materializes it under a distinct move
// on the key columns.
Support::AutoPtr<ETDistinctMove> ETAggregateMaterializer::MaterializeAggrInput(AEAggregate& in_node)
{
    TALVO_ASSERT_MSG(in_node.GetAggregationList(), "aeAggrList");
    ProjectAggregationInput(in_node);
    const size_t groupingCount = GroupingCount(in_node);
    TALVO_ASSERT_MSG(groupingCount <= SE_MAX_COLUMN_NUMBER,
                     "in_node.GetGroupingList()->GetChildCount() <= SE_MAX_COLUMN_NUMBER");
    const std::vector<talvo_uint16> keys = FirstColumns(groupingCount);
    Support::AutoPtr<std::vector<SESortSpec>> specs(new std::vector<SESortSpec>());
    // Sorting on every key puts rows of one group side by side. Keys 2, 1, 2 come out with both 2s
    // adjacent, so that a change of key marks a new group.
    for (talvo_uint16 key : keys)
    {
        specs->push_back(SESortSpec(key, true));
    }
    in_node.SetOperand(Support::AutoPtr<AERelationalExpr>(new AESort(in_node.TakeOperand(), std::move(specs), 0)));
    DSIExtDataEngineContext* context = m_materializer.GetExecutorContext()->GetDataEngineContext();
    TALVO_ASSERT_MSG(context, "context");
    // Read again after SetOperand, so this is the sort and not the projection.
    AERelationalExpr* operand = in_node.GetOperand();
    TALVO_ASSERT_MSG(operand, "aeOperand");
    const bool noLOB = NoLOBInGroupingList(in_node);
    Support::AutoPtr<ETRelationalExpr> child = DoMaterialize(*operand);
    ETMaterializerUtils::UpdateProxyColRefs(in_node.GetAggregationList(), operand, *in_node.GetQueryScope());
    Support::AutoPtr<DSI::IColumns> keyColumns(operand->CreateResultSetColumns(keys).Detach());
    return Support::AutoPtr<ETDistinctMove>(new ETDistinctMove(std::move(child), std::move(keyColumns), keys, *context, noLOB));
}

// Each operand gets its own push-down container built on m_container. It lives on the stack, so it
// is gone once the operand has been materialized.
Support::AutoPtr<ETRelationalExpr> ETAggregateMaterializer::DoMaterialize(AERelationalExpr& in_operand)
{
    ETPushDownContainer container(m_container);
    return Support::AutoPtr<ETRelationalExpr>(m_materializer.MaterializeRelationalExpr(&in_operand, &container));
}

ETUnpivotMaterializer::ETUnpivotMaterializer(ETMaterializer& in_materializer) : m_materializer(in_materializer) {}

// Both result classes take the same arguments; the choice between them decides whether rows with
// nulls are kept. The operand is materialized with no push-down container. The caller owns the
// returned node.
ETRelationalExpr* ETUnpivotMaterializer::Materialize(AEUnpivot* in_node)
{
    TALVO_ASSERT_MSG(in_node, "in_node");
    Support::AutoPtr<ETRelationalExpr> operand(m_materializer.MaterializeRelationalExpr(in_node->GetOperand(), nullptr));
    Support::AutoPtr<ETUnpivotGroupDefinitionList> groups =
        MaterializeUnpivotGroupDefinitionList(in_node->GetUnpivotGroupDefinitionList());
    Support::AutoPtr<ETRelationalExpr> result;
    if (in_node->IncludeNulls())
    {
        result = Support::AutoPtr<ETRelationalExpr>(new ETUnpivot(std::move(operand), std::move(groups), in_node->GetColumnTypes(),
                                                                  in_node->GetUnpivotGroupDefMapping(),
                                                                  in_node->GetMetadataColumns()));
    }
    else
    {
        result = Support::AutoPtr<ETRelationalExpr>(
            new ETUnpivotNoNull(std::move(operand), std::move(groups), in_node->GetColumnTypes(),
                                in_node->GetUnpivotGroupDefMapping(), in_node->GetMetadataColumns()));
    }
    in_node->SetMaterializedExpr(result.Get());
    return result.Detach();
}

// Keeps the order of the definitions. A null child throws, and the groups built so far are
// released with the list.
Support::AutoPtr<ETUnpivotGroupDefinitionList> ETUnpivotMaterializer::MaterializeUnpivotGroupDefinitionList(
    AEUnpivotGroupDefinitionList* in_list)
{
    Support::AutoPtr<ETUnpivotGroupDefinitionList> groups(new ETUnpivotGroupDefinitionList());
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        AENode* child = in_list->GetChild(i);
        if (nullptr == child)
        {
            SE_THROW_INVALID_ARG();
        }
        groups->AppendNode(MaterializeUnpivotGroupDefinition(static_cast<AEUnpivotGroupDefinition*>(child)));
    }
    return groups;
}

Support::SharedPtr<ETUnpivotGroupDefinition> ETUnpivotMaterializer::MaterializeUnpivotGroupDefinition(
    AEUnpivotGroupDefinition* in_node)
{
    const AEValueList& columns = *in_node->GetColumns();
    // Stays null when the group has no alias, and is passed on as such.
    Support::AutoPtr<ETValueList> aliases;
    if (in_node->HasAlias())
    {
        aliases = Support::AutoPtr<ETValueList>(m_materializer.MaterializeValueList(in_node->GetAliases()));
    }
    return Support::SharedPtr<ETUnpivotGroupDefinition>(
        new ETUnpivotGroupDefinition(OperandColumnsOf(columns), ColumnNamesOf(columns), std::move(aliases)));
}

namespace
{
    // Every entry of an unpivot group must be a plain column; any other expression fails the
    // assertion.
    const AEColumn& UnpivotColumnAt(const AEValueList& in_columns, size_t in_index)
    {
        const AEColumn* column = in_columns.GetChild(in_index)->GetAsValueExpr()->GetAsColumn();
        TALVO_ASSERT(column);
        return *column;
    }
}

// Runs parallel to ColumnNamesOf: entry i of both results describes the same column. Columns q1
// and q2 numbered 3 and 5 give 3, 5 here and q1, q2 there.
std::vector<talvo_uint16> ETUnpivotMaterializer::OperandColumnsOf(const AEValueList& in_columns)
{
    std::vector<talvo_uint16> numbers;
    for (size_t i = 0; i < in_columns.GetChildCount(); ++i)
    {
        numbers.push_back(UnpivotColumnAt(in_columns, i).GetColumnNum());
    }
    return numbers;
}

std::vector<Support::talvo_wstring> ETUnpivotMaterializer::ColumnNamesOf(const AEValueList& in_columns)
{
    // Sized up front, because GetName writes into an existing string.
    std::vector<Support::talvo_wstring> names(in_columns.GetChildCount());
    for (size_t i = 0; i < names.size(); ++i)
    {
        UnpivotColumnAt(in_columns, i).GetName(names[i]);
    }
    return names;
}
}
}
