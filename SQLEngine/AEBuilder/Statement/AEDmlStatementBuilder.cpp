/*
 * Turns the parse tree of a data-modifying statement into an algebra tree kept in m_nodePtr.
 * VisitNonTerminalParseNode picks the build method by node type. Each build checks that the data
 * source is writable, validates the child nodes, opens a query scope, builds the target table in
 * it, and only then builds the expressions that resolve names through that scope.
 * BuildModifiedRows wraps a DELETE, INSERT or UPDATE: it passes a hook that receives the target's
 * scope once the inner node exists, resolves the returned columns there, and may compare them with
 * the table's best row identifier. Parse nodes are only read, while algebra nodes change owner by
 * moves, so anything needed from a table or list is taken before it is moved.
 */
#include "SQLEngine/AEBuilder/Statement/AEDmlStatementBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AEInsertionTableBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableNameBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IResult.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    // Statements a return escape may wrap (DSI_CONN_RETURN_ESCAPE_CLAUSE); each ANY mask holds
    // the bits of its ROWID mask.
    constexpr talvo_uint32 DSI_RC_INSERT_SINGLE_ROWID = 0x1;
    // The first bit is shared by the single-row and multi-row masks: 0x5 is 0x1 plus 0x4, and 0xF
    // is 0x3 plus 0xC. A connection that meets a multi-row mask therefore meets the matching
    // single-row mask too.
    constexpr talvo_uint32 DSI_RC_INSERT_SINGLE_ANY = 0x3;
    constexpr talvo_uint32 DSI_RC_INSERT_MULTIPLE_ROWID = 0x5;
    constexpr talvo_uint32 DSI_RC_INSERT_MULTIPLE_ANY = 0xF;
    constexpr talvo_uint32 DSI_RC_INSERT_SELECT_ROWID = 0x10;
    constexpr talvo_uint32 DSI_RC_INSERT_SELECT_ANY = 0x30;
    constexpr talvo_uint32 DSI_RC_UPDATE_ROWID = 0x40;
    constexpr talvo_uint32 DSI_RC_UPDATE_ANY = 0xC0;
    constexpr talvo_uint32 DSI_RC_DELETE_ROWID = 0x100;
    constexpr talvo_uint32 DSI_RC_DELETE_ANY = 0x300;

    // The escape and identifier quote characters of the best-row-identifier request.
    const wchar_t* const g_escapeChar = L"\\";
    const wchar_t* const g_quoteChar = L"\"";

    // The data type is tested first, so the non-terminal type is asked only of nodes that are
    // parents. A leaf gives false.
    bool IsDmlNodeOf(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
    }

    // Every bit of in_bits must be present, not just one. With in_mask 0x1, the bits 0x1 pass, but
    // 0x3 fails because 0x1 & 0x3 is 0x1.
    bool IsSupported(talvo_uint32 in_mask, talvo_uint32 in_bits)
    {
        return in_bits == (in_mask & in_bits);
    }

    // A fresh scope for one statement or one INSERT source. The open type is set before any table
    // is built in the scope, and the clause stays at none until BuildSearchCondition moves it to
    // WHERE.
    SharedPtr<AEQueryScope> NewStatementScope(DSIExtSqlDataEngine& in_engine, DSIExtTableOpenType in_openType)
    {
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(in_engine);
        scope->SetTableOpenType(in_openType);
        scope->SetCurrentClause(AE_QS_NONE);
        return scope;
    }

    // Narrows an owned relation to a table without changing the object. The type is checked before
    // Detach, so when the check throws, in_relation still owns the node and frees it.
    AutoPtr<AETable> TakeTable(AutoPtr<AERelationalExpr> in_relation)
    {
        if (AE_NT_RX_TABLE != in_relation->GetNodeType())
        {
            AE_THROW_INVALID_AET();
        }
        return AutoPtr<AETable>(in_relation.Detach()->GetAsTable());
    }

    // Child 0 of an INSERT, UPDATE, DELETE or UPSERT, opened for writing and registered.
    AutoPtr<AETable> BuildStatementTarget(PSNonTerminalParseNode& in_node, SharedPtr<AEQueryScope> in_scope)
    {
        PSParseNode* name = in_node.GetChild(0);
        if (!IsDmlNodeOf(name, PS_NT_TABLE_NAME))
        {
            SE_THROW_INVALID_PT();
        }
        // The false flag means that no correlation name follows. BuildTargetTable passes true when
        // MERGE gives its target one.
        AETableNameBuilder builder(in_scope, false);
        return TakeTable(builder.Build(name));
    }

    // A WHERE clause, or TRUE when none is written.
    AutoPtr<AEBooleanExpr> BuildSearchCondition(PSParseNode* in_node, SharedPtr<AEQueryScope> in_scope)
    {
        if (IsNull(in_node))
        {
            return AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
        }
        // The clause is recorded before the condition is built, because the builder works from
        // this same scope. A statement without WHERE returns earlier and leaves the clause
        // unchanged.
        in_scope->SetCurrentClause(AE_QS_WHERE);
        return AEWhereSearchCondBuilder(in_scope).Build(in_node);
    }

    // Zero-based table positions of the columns on the left of each assignment. For a table (a, b,
    // c), SET c = 1, a = 2 gives {0, 2}. The list must still be owned by the caller here, so this
    // runs before the list is moved into a statement node.
    std::set<talvo_uint16> AssignedColumns(AESetClauseList& in_list)
    {
        std::set<talvo_uint16> columns;
        for (size_t i = 0; i < in_list.GetChildCount(); ++i)
        {
            columns.insert(in_list.GetChild(i)->GetAsSetClause()->GetLeftOperand()->GetColumnNum());
        }
        return columns;
    }

    // The listed columns resolved in in_scope; a null node gives an empty list.
    AutoPtr<AEValueList> BuildColumnList(PSParseNode& in_list, SharedPtr<AEQueryScope> in_scope)
    {
        AutoPtr<AEValueList> columns(new AEValueList());
        // An absent list is legal, and callers read the empty result as "no columns named". It is
        // not expanded here to all columns.
        if (IsNull(&in_list))
        {
            return columns;
        }
        TALVO_ASSERT(IsDmlNodeOf(&in_list, PS_NT_COLUMN_NAME_LIST));
        AEColumnBuilder builder(in_scope);
        for (size_t i = 0; i < in_list.GetChildCount(); ++i)
        {
            PSParseNode* name = in_list.GetChild(i);
            // Only plain identifiers are accepted as list entries; an expression in this position
            // is an invalid parse tree.
            if (PS_DT_IDENTIFIER != name->GetDataType())
            {
                SE_THROW_INVALID_PT();
            }
            SharedPtr<AEValueExpr> column = builder.Build(name);
            TALVO_ASSERT(!column.IsNull());
            columns->AddNode(column);
        }
        return columns;
    }

    // A column of in_target anywhere in in_value, subqueries aside.
    AEColumn* FindTargetColumn(AEValueExpr& in_value, AETable& in_target)
    {
        // An explicit stack replaces recursion, so a deeply nested expression does not deepen the
        // call stack. The walk starts with the value itself, which may already be a column.
        std::vector<AENode*> pending{&in_value};
        while (!pending.empty())
        {
            AENode* node = pending.back();
            pending.pop_back();
            // Relational nodes are not entered, so a subquery may mention the target, even as a
            // correlated reference.
            if (node->IsRelationalExpr())
            {
                continue;
            }
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
                AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
                // A column can have no named relation, so the pointer is tested before the
                // comparison.
                if ((nullptr != relation) && relation->IsEqual(&in_target))
                {
                    return column;
                }
            }
            // Children are pushed last to first so that the first is popped first. For t.a + t.b
            // the column returned, and later named in the error, is t.a.
            for (size_t i = node->GetChildCount(); 0 < i; --i)
            {
                if (AENode* child = node->GetChild(i - 1))
                {
                    pending.push_back(child);
                }
            }
        }
        // A null result means that no target column is used. A non-null result is a borrowed
        // pointer into the value's tree.
        return nullptr;
    }

    // Copies of the listed columns of in_table: an insertion table and its copies outlive the
    // table node, whose own columns die with it.
    AutoPtr<DSI::IColumns> CopyColumns(AETable& in_table, const std::vector<talvo_uint16>& in_numbers)
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        // The copies follow the order of in_numbers, not table order: {2, 0} makes table column 2
        // the first copy and table column 0 the second.
        for (talvo_uint16 number : in_numbers)
        {
            DSI::IColumn* column = in_table.GetColumn(number);
            // Both the type metadata and the column metadata are duplicated, so the new column
            // shares neither object with the table's column.
            columns->AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                column->GetMetadata()->Clone(),
                AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata(*column->GetColumnMetadata())))));
        }
        return AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // The kind of INSERT the return escape wraps: the masks of its ROWID and ANY returns.
    std::pair<talvo_uint32, talvo_uint32> InsertReturnMasks(PSNonTerminalParseNode& in_insert)
    {
        // This runs before BuildInsert has validated the statement, so it tests each shape before
        // reading deeper and does not throw on an unexpected one.
        PSParseNode* insertList = (2 == in_insert.GetChildCount()) ? in_insert.GetChild(1) : nullptr;
        if ((nullptr == insertList) || (PS_DT_PARENT != insertList->GetDataType()) || (2 != insertList->GetChildCount()))
        {
            // DEFAULT VALUES inserts one row.
            return {DSI_RC_INSERT_SINGLE_ROWID, DSI_RC_INSERT_SINGLE_ANY};
        }
        PSParseNode* source = insertList->GetChild(1);
        // Any source that is not a VALUES list counts as a query, however many rows it might
        // yield.
        if (!IsDmlNodeOf(source, PS_NT_TABLE_VALUE_LIST))
        {
            return {DSI_RC_INSERT_SELECT_ROWID, DSI_RC_INSERT_SELECT_ANY};
        }
        // The row count is read from the parse tree. VALUES (1), (2) has two children and gives
        // the masks 0x5 and 0xF; VALUES (1) gives 0x1 and 0x3.
        if (1 == source->GetChildCount())
        {
            return {DSI_RC_INSERT_SINGLE_ROWID, DSI_RC_INSERT_SINGLE_ANY};
        }
        return {DSI_RC_INSERT_MULTIPLE_ROWID, DSI_RC_INSERT_MULTIPLE_ANY};
    }

    // Closes the result's cursor when reading it fails.
    class CursorGuard
    {
    public:
        // Holds a borrowed pointer, so the result must outlive the guard. GetBestRowID ensures
        // this by declaring the result first, as locals are destroyed in reverse order.
        explicit CursorGuard(DSI::IResult& in_result) : m_result(&in_result) {}
        ~CursorGuard()
        {
            if (nullptr != m_result)
            {
                m_result->CloseCursor();
            }
        }
        // Called when reading has succeeded; the destructor then does nothing.
        void Release() { m_result = nullptr; }

    private:
        DSI::IResult* m_result;
    };

    // The names of the columns of in_table's best row identifier.
    std::set<talvo_wstring> GetBestRowID(DSIExtSqlDataEngine& in_engine, AETable& in_table)
    {
        // The names come from the resolved table rather than from the parse tree, so they are the
        // parts the table itself reports.
        talvo_wstring catalog;
        talvo_wstring schema;
        talvo_wstring table;
        in_table.GetCatalogName(catalog);
        in_table.GetSchemaName(schema);
        in_table.GetTableName(table);
        // The order of the entries is part of the request. They mirror the arguments of ODBC's
        // SQLSpecialColumns: identifier type, catalog, schema, table, scope and nullability.
        // SQL_SCOPE_CURROW asks for the weakest lifetime, and SQL_NULLABLE also admits columns
        // that can hold nulls.
        const std::vector<Support::Variant> restrictions = {
            Support::Variant(static_cast<talvo_uint16>(SQL_BEST_ROWID)), Support::Variant(catalog),
            Support::Variant(schema), Support::Variant(table),
            Support::Variant(static_cast<talvo_uint16>(SQL_SCOPE_CURROW)),
            Support::Variant(static_cast<talvo_uint16>(SQL_NULLABLE))};
        AutoPtr<DSI::IResult> result = in_engine.MakeNewMetadataResult(
            DSI::DSI_MT_SPECIAL_COLUMNS, restrictions, talvo_wstring(g_escapeChar), talvo_wstring(g_quoteChar), true);
        TALVO_ASSERT(!result.IsNull());
        DSI::IColumns* columns = result->GetSelectColumns();
        TALVO_ASSERT((nullptr != columns) && (2 <= columns->GetColumnCount()));
        // Index 1 is COLUMN_NAME in the SQLSpecialColumns layout, after SCOPE at index 0. This is
        // why at least two columns are asserted above.
        Support::SqlTypeMetadata* nameType = columns->GetColumn(1)->GetMetadata();
        TALVO_ASSERT(nameType->IsAnyCharacterType());

        std::set<talvo_wstring> names;
        AutoPtr<Support::SqlData> name = in_engine.GetContext()->GetSqlDataFactory().CreateNewSqlData(*nameType);
        CursorGuard guard(*result);
        // Announces before the first Move that only the name column will be read.
        for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            result->SetDataNeeded(i, 1 == i);
        }
        result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        while (result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            // One data object is reused for every row, so its null state is reset before each
            // read.
            name->SetNull(false);
            const bool more = result->RetrieveData(1, name.Get(), 0, DSI::RETRIEVE_ALL_DATA);
            // The whole value is requested at once, so no remainder is expected; a partly read
            // name would not match the requested one.
            TALVO_ASSERT(!more);
            names.insert(talvo_wstring(*name));
        }
        guard.Release();
        // A table that reports no row identifier gives an empty set, and CheckColumnsInBestRowID
        // then rejects every requested column.
        return names;
    }

    // Requested columns outside the best row identifier raise SE_ERR_REC_INVALID_COLUMNS.
    void CheckColumnsInBestRowID(const std::set<talvo_wstring>& in_requested, const std::set<talvo_wstring>& in_rowID)
    {
        // All offending names are gathered before throwing, so one error reports them together.
        // Requested {A, B, C} against the row identifier {B} reports "A, C".
        std::vector<talvo_wstring> rejected;
        for (const talvo_wstring& name : in_requested)
        {
            if (0 == in_rowID.count(name))
            {
                rejected.push_back(name);
            }
        }
        if (!rejected.empty())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_REC_INVALID_COLUMNS),
                                            {talvo_wstring::Join(rejected, talvo_wstring(L", "))}));
        }
    }
}

// A statement visited directly has no returned columns, so the hook is null here; only
// BuildModifiedRows supplies one. Each successful build leaves its result in m_nodePtr, which the
// final assertion confirms.
void AEDmlStatementBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_DELETE_STATEMENT_SEARCHED:
            BuildDelete(*in_node, nullptr);
            break;
        case PS_NT_INSERT_STATEMENT:
            BuildInsert(*in_node, nullptr);
            break;
        case PS_NT_MERGE_STATEMENT:
            BuildMerge(*in_node);
            break;
        case PS_NT_RETURN_ESCAPE:
            BuildModifiedRows(*in_node);
            break;
        case PS_NT_UPDATE_STATEMENT_SEARCHED:
            BuildUpdate(*in_node, nullptr);
            break;
        case PS_NT_UPSERT_STATEMENT_SEARCHED:
            BuildUpsert(in_node);
            break;
        default:
            SE_THROW_INVALID_PT();
    }
    TALVO_ASSERT(!m_nodePtr.IsNull());
}

// Child 0 is the table name and child 1 the WHERE clause. Child 1 must be present in the tree even
// when no WHERE is written, in which case IsNull recognises it and the condition becomes TRUE.
void AEDmlStatementBuilder::BuildDelete(PSNonTerminalParseNode& in_node, IUseQueryScope* in_hook)
{
    TALVO_ASSERT(PS_NT_DELETE_STATEMENT_SEARCHED == in_node.GetNonTerminalType());
    AEUtils::CheckReadOnly(GetDataEngine()->GetContext().Get(), SE_DELETE_STR());
    if ((2 != in_node.GetChildCount()) || IsNull(in_node.GetChild(0)))
    {
        SE_THROW_INVALID_PT();
    }
    SharedPtr<AEQueryScope> scope = NewStatementScope(*GetDataEngine(), TABLE_OPEN_READ_WRITE);
    // The target is built before the condition, since the WHERE clause resolves its columns
    // against the tables already in the scope.
    AutoPtr<AETable> table = BuildStatementTarget(in_node, scope);
    PSParseNode* where = in_node.GetChild(1);
    if (!IsNull(where) && !IsDmlNodeOf(where, PS_NT_WHERE_CLAUSE))
    {
        SE_THROW_INVALID_PT();
    }
    AutoPtr<AEBooleanExpr> condition = BuildSearchCondition(where, scope);
    // Marked before the move below, after which the local pointer no longer holds the table.
    table->SetIsDelete();
    m_nodePtr.Attach(new AESearchedDelete(std::move(table), std::move(condition)));
    if (nullptr != in_hook)
    {
        // The hook runs last, when m_nodePtr already owns the table that the scope refers to, so
        // names can still be resolved against it.
        in_hook->Use(scope);
    }
}

// Children are the table name, the SET list and the WHERE clause; only the last may be null.
void AEDmlStatementBuilder::BuildUpdate(PSNonTerminalParseNode& in_node, IUseQueryScope* in_hook)
{
    TALVO_ASSERT(PS_NT_UPDATE_STATEMENT_SEARCHED == in_node.GetNonTerminalType());
    AEUtils::CheckReadOnly(GetDataEngine()->GetContext().Get(), SE_UPDATE_STR());
    if ((3 != in_node.GetChildCount()) || IsNull(in_node.GetChild(0)) || IsNull(in_node.GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    SharedPtr<AEQueryScope> scope = NewStatementScope(*GetDataEngine(), TABLE_OPEN_READ_WRITE);
    AutoPtr<AETable> table = BuildStatementTarget(in_node, scope);
    // One scope serves both sides, so a value may read the row being updated, as in SET b = a + 1.
    AutoPtr<AESetClauseList> setClauses = BuildSetClauseList(*in_node.GetChild(1), scope, scope);
    PSParseNode* where = in_node.GetChild(2);
    if (!IsNull(where) && !IsDmlNodeOf(where, PS_NT_WHERE_CLAUSE))
    {
        SE_THROW_INVALID_PT();
    }
    AutoPtr<AEBooleanExpr> condition = BuildSearchCondition(where, scope);
    table->SetIsUpdate();
    // Needs both the table and the SET list, so it must come before the two moves on the next
    // line.
    table->SetUpdatedColumnIndexes(AssignedColumns(*setClauses));
    m_nodePtr.Attach(new AESearchedUpdate(std::move(table), std::move(setClauses), std::move(condition)));
    if (nullptr != in_hook)
    {
        in_hook->Use(scope);
    }
}

AutoPtr<AESetClauseList> AEDmlStatementBuilder::BuildSetClauseList(PSParseNode& in_list,
                                                                   SharedPtr<AEQueryScope> in_columnScope,
                                                                   SharedPtr<AEQueryScope> in_valueScope)
{
    // An empty SET list is invalid here. MERGE without WHEN MATCHED skips this call and keeps its
    // own empty list.
    if (IsNull(&in_list) || (0 == in_list.GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    AutoPtr<AESetClauseList> list(new AESetClauseList());
    AEColumnBuilder columnBuilder(in_columnScope);
    AEValueExprBuilder valueBuilder(in_valueScope);
    for (size_t i = 0; i < in_list.GetChildCount(); ++i)
    {
        PSParseNode* assignment = in_list.GetChild(i);
        TALVO_ASSERT(IsDmlNodeOf(assignment, PS_NT_EQUALS_OP) && (2 == assignment->GetChildCount()));
        SharedPtr<AEValueExpr> column = columnBuilder.Build(assignment->GetChild(0));
        // The left side goes through the general column builder, so its result is checked to be a
        // real column before it is treated as one.
        if (AE_NT_VX_COLUMN != column->GetNodeType())
        {
            AE_THROW_INVALID_AET();
        }
        SharedPtr<AEValueExpr> value = valueBuilder.Build(assignment->GetChild(1));
        list->AddNode(SharedPtr<AESetClause>(new AESetClause(SharedPtr<AEColumn>(column->GetAsColumn()), value)));
    }
    // Validated once the list is complete, because a repeated target column shows only when
    // assignments are compared with each other.
    list->Validate();
    return list;
}

void AEDmlStatementBuilder::BuildInsert(PSNonTerminalParseNode& in_node, IUseQueryScope* in_hook)
{
    TALVO_ASSERT(PS_NT_INSERT_STATEMENT == in_node.GetNonTerminalType());
    DSIExtDataEngineContext* context = GetDataEngine()->GetContext().Get();
    AEUtils::CheckReadOnly(context, SE_INSERT_STR());
    if ((2 != in_node.GetChildCount()) || IsNull(in_node.GetChild(0)) || IsNull(in_node.GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    SharedPtr<AEQueryScope> scope = NewStatementScope(*GetDataEngine(), TABLE_OPEN_READ_WRITE);
    AutoPtr<AETable> table = BuildStatementTarget(in_node, scope);
    PSParseNode* insertList = in_node.GetChild(1);
    if (PS_NT_INSERT_LIST != insertList->GetNonTerminalType())
    {
        SE_THROW_INVALID_PT();
    }
    // DEFAULT VALUES arrives as an insert list with no children and a default flag. It has neither
    // columns nor a source, so its node needs only the table, and the method ends here after
    // serving the hook.
    if ((0 == insertList->GetChildCount()) && (PS_DT_FLAG == insertList->GetDataType()) &&
        (PS_FLAG_DEFAULT == insertList->GetFlagValue()))
    {
        m_nodePtr.Attach(new AEInsertDefaults(std::move(table)));
        if (nullptr != in_hook)
        {
            in_hook->Use(scope);
        }
        return;
    }
    if (2 != insertList->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    // Resolved in the target's scope. The list is empty when the statement names no columns.
    AutoPtr<AEValueList> insertColumns = BuildColumnList(*insertList->GetChild(0), scope);
    std::vector<talvo_uint16> numbers;
    for (size_t i = 0; i < insertColumns->GetChildCount(); ++i)
    {
        // Positions keep the written order: for a table (a, b, c), INSERT INTO t (c, a) gives {2,
        // 0}.
        numbers.push_back(insertColumns->GetChild(i)->GetAsValueExpr()->GetAsColumn()->GetColumnNum());
    }
    if (numbers.empty())
    {
        // No column list: every column in table order.
        numbers.resize(table->GetColumnCount());
        // A table of four columns gives 0, 1, 2, 3. Only numbers is filled: insertColumns stays
        // empty and reaches AEInsert that way.
        std::iota(numbers.begin(), numbers.end(), talvo_uint16(0));
    }

    // The source sees none of the target's columns.
    SharedPtr<AEQueryScope> sourceScope = NewStatementScope(*GetDataEngine(), TABLE_OPEN_READ_ONLY);
    PSParseNode* source = insertList->GetChild(1);
    AutoPtr<AERelationalExpr> values;
    if (IsDmlNodeOf(source, PS_NT_TABLE_VALUE_LIST))
    {
        // The VALUES builder gets the target columns in insert order, so with {2, 0} the first
        // value of each row belongs to table column 2. The copying must happen before the table is
        // moved into AEInsert.
        AEInsertionTableBuilder builder(sourceScope, CopyColumns(*table, numbers));
        values = builder.Build(source);
    }
    else
    {
        AERelationalExprBuilder builder(sourceScope, true);
        values = builder.Build(source);
    }
    TALVO_ASSERT(!values.IsNull());
    m_nodePtr.Attach(new AEInsert(std::move(table), std::move(insertColumns), std::move(values), context));
    if (nullptr != in_hook)
    {
        // The hook gets the target's scope, not sourceScope, because returned columns belong to
        // the table being written.
        in_hook->Use(scope);
    }
}

// Children are the target name, its optional correlation name, the source, the ON condition and
// the WHEN clauses. Child 1 is missing from the null checks because the correlation name may be
// absent.
void AEDmlStatementBuilder::BuildMerge(PSNonTerminalParseNode& in_node)
{
    TALVO_ASSERT(PS_NT_MERGE_STATEMENT == in_node.GetNonTerminalType());
    DSIExtDataEngineContext* context = GetDataEngine()->GetContext().Get();
    AEUtils::CheckReadOnly(context, SE_MERGE_STR());
    if ((5 != in_node.GetChildCount()) || IsNull(in_node.GetChild(0)) || IsNull(in_node.GetChild(2)) ||
        IsNull(in_node.GetChild(3)) || IsNull(in_node.GetChild(4)))
    {
        SE_THROW_INVALID_PT();
    }
    SharedPtr<AEQueryScope> scope = NewStatementScope(*GetDataEngine(), TABLE_OPEN_READ_WRITE);
    AutoPtr<AETable> target = BuildTargetTable(in_node, scope);
    // Cloned while the target is the only table registered. Assigned and inserted columns resolve
    // in this copy, so with a column a in both t and s, the left side of SET a = s.a means t.a.
    // Cloning after the source is built would bring the source's names in as well.
    SharedPtr<AEQueryScope> targetScope = scope->Clone();

    PSParseNode* sourceNode = in_node.GetChild(2);
    if (!IsDmlNodeOf(sourceNode, PS_NT_TABLE_REFERENCE))
    {
        SE_THROW_INVALID_PT();
    }
    AETableRefBuilder sourceBuilder(scope);
    AutoPtr<AERelationalExpr> source = sourceBuilder.Build(sourceNode);
    // Built after the source, so the ON condition can refer to both tables.
    AutoPtr<AEBooleanExpr> condition = AEBooleanExprBuilder(scope).Build(in_node.GetChild(3));

    PSParseNode* operations = in_node.GetChild(4);
    // Either WHEN clause may be absent, but not both, as the statement would then have nothing to
    // do.
    if (!IsDmlNodeOf(operations, PS_NT_MERGE_OPERATION_SPECIFICATION) || (2 != operations->GetChildCount()) ||
        (IsNull(operations->GetChild(0)) && IsNull(operations->GetChild(1))))
    {
        SE_THROW_INVALID_PT();
    }
    AutoPtr<AESetClauseList> setClauses(new AESetClauseList());
    PSParseNode* matched = operations->GetChild(0);
    if (!IsNull(matched))
    {
        if (!IsDmlNodeOf(matched, PS_NT_MERGE_WHEN_MATCHED_CLAUSE) || (0 == matched->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        // Left sides resolve against the target alone, values against target and source together.
        setClauses = BuildSetClauseList(*matched->GetChild(0), targetScope, scope);
    }
    AutoPtr<AEValueList> insertColumns(new AEValueList());
    AutoPtr<AEValueList> insertValues(new AEValueList());
    // The target is passed by reference and must still be owned here; the move into AEMerge
    // follows. Without a WHEN NOT MATCHED clause both lists stay empty.
    BuildWhenNotMatchedClause(*operations->GetChild(1), targetScope, scope, *target, insertColumns, insertValues);
    m_nodePtr.Attach(new AEMerge(std::move(target), std::move(source), std::move(condition), std::move(setClauses),
                                 std::move(insertColumns), std::move(insertValues),
                                 *context->GetCustomBehaviorProvider()->GetSupportedConversions()));
}

AutoPtr<AETable> AEDmlStatementBuilder::BuildTargetTable(PSNonTerminalParseNode& in_statement,
                                                         SharedPtr<AEQueryScope> in_scope)
{
    PSParseNode* name = in_statement.GetChild(0);
    if (!IsDmlNodeOf(name, PS_NT_TABLE_NAME))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* correlationName = in_statement.GetChild(1);
    const bool hasCorrelationName = !IsNull(correlationName);
    // With a correlation name, registration is left until the name has been set below, so that the
    // scope learns the table under that name.
    AETableNameBuilder builder(in_scope, hasCorrelationName);
    AutoPtr<AETable> table = TakeTable(builder.Build(name));
    if (hasCorrelationName)
    {
        table->SetCorName(AEReadName(correlationName, SE_ERR_EMPTY_NAME));
        // The scope is given a plain pointer while the caller receives ownership, so the table
        // must stay alive as long as names are looked up in the scope.
        in_scope->AddTableSymbol(table.Get());
    }
    // Every column counts as updated, whatever WHEN MATCHED assigns.
    std::set<talvo_uint16> all;
    for (talvo_uint16 i = 0; i < table->GetColumnCount(); ++i)
    {
        all.insert(i);
    }
    table->SetIsUpdate();
    table->SetUpdatedColumnIndexes(all);
    return table;
}

void AEDmlStatementBuilder::BuildWhenNotMatchedClause(PSParseNode& in_clause, SharedPtr<AEQueryScope> in_targetScope,
                                                      SharedPtr<AEQueryScope> in_statementScope, AETable& in_target,
                                                      AutoPtr<AEValueList>& io_insertColumns,
                                                      AutoPtr<AEValueList>& io_insertValues)
{
    // Returning here leaves both lists as the caller passed them.
    if (IsNull(&in_clause))
    {
        return;
    }
    // Child 0, the column list, may be null; child 1, the row of values, may not.
    if (!IsDmlNodeOf(&in_clause, PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE) || (2 != in_clause.GetChildCount()) ||
        IsNull(in_clause.GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    io_insertColumns = BuildColumnList(*in_clause.GetChild(0), in_targetScope);
    // The statement's scope is needed to reach the source's columns, but it also knows the target,
    // so a target column resolves without error here. The loop below is what rejects it: with
    // target t and source s, VALUES (s.a) passes and VALUES (t.a) raises the error.
    io_insertValues = AERowValueListBuilder(in_statementScope).Build(in_clause.GetChild(1));
    for (size_t i = 0; i < io_insertValues->GetChildCount(); ++i)
    {
        if (AEColumn* column = FindTargetColumn(*io_insertValues->GetChild(i)->GetAsValueExpr(), in_target))
        {
            // The row is inserted where nothing matched: the target has no row to read from.
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_FOUND), {AEUtils::GetQColString(column)}));
        }
    }
}

// Follows the same steps as BuildUpdate but takes no hook, since the return escape does not accept
// an UPSERT.
void AEDmlStatementBuilder::BuildUpsert(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_UPSERT_STATEMENT_SEARCHED == in_node->GetNonTerminalType()));
    AEUtils::CheckReadOnly(GetDataEngine()->GetContext().Get(), SE_UPSERT_STR());
    if ((3 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)) || IsNull(in_node->GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    SharedPtr<AEQueryScope> scope = NewStatementScope(*GetDataEngine(), TABLE_OPEN_READ_WRITE);
    AutoPtr<AETable> table = BuildStatementTarget(*in_node, scope);
    AutoPtr<AESetClauseList> setClauses = BuildSetClauseList(*in_node->GetChild(1), scope, scope);
    PSParseNode* where = in_node->GetChild(2);
    if (!IsNull(where))
    {
        // Set before the condition is built from this scope, and only when a WHERE clause is
        // written.
        scope->SetIsUpsertStmt(true);
    }
    AutoPtr<AEBooleanExpr> condition = BuildSearchCondition(where, scope);
    table->SetIsUpsert();
    table->SetUpdatedColumnIndexes(AssignedColumns(*setClauses));
    m_nodePtr.Attach(new AESearchedUpsert(std::move(table), std::move(setClauses), std::move(condition)));
}

void AEDmlStatementBuilder::BuildModifiedRows(PSNonTerminalParseNode& in_node)
{
    TALVO_ASSERT((PS_NT_RETURN_ESCAPE == in_node.GetNonTerminalType()) && (2 == in_node.GetChildCount()) &&
                 IsDmlNodeOf(in_node.GetChild(0), PS_NT_COLUMN_NAME_LIST));

    // Resolves the returned names against the wrapped statement's target.
    class UseQueryScope : public IUseQueryScope
    {
    public:
        explicit UseQueryScope(PSParseNode& in_columnNameList) : m_columnNameList(in_columnNameList) {}

        // Called by the wrapped build as its last step. It only resolves names; the row identifier
        // check waits until the build has returned.
        void Use(SharedPtr<AEQueryScope> in_scope) override { Columns = BuildColumnList(m_columnNameList, in_scope); }

        // Null until Use has run, which is asserted after the switch. Ownership then passes to
        // AEModifiedRows.
        AutoPtr<AEValueList> Columns;

    private:
        PSParseNode& m_columnNameList;
    };
    UseQueryScope hook(*in_node.GetChild(0));
    const Support::AttributeData* property =
        GetDataEngine()->GetContext()->GetProperty(DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE);
    // A connection without the property counts as supporting nothing: with a mask of 0, each
    // support assertion below fails.
    const talvo_uint32 mask = (nullptr == property) ? 0 : property->GetUInt32Value();

    PSParseNode* statementNode = in_node.GetChild(1);
    if (PS_DT_PARENT != statementNode->GetDataType())
    {
        SE_THROW_INVALID_PT();
    }
    PSNonTerminalParseNode& statement = *statementNode->GetAsNonTerminalParseNode();
    // Becomes true when the connection can return row identifier columns for this statement but
    // not arbitrary ones.
    bool checkRowID = false;
    AETable* target = nullptr;
    switch (statement.GetNonTerminalType())
    {
        case PS_NT_DELETE_STATEMENT_SEARCHED:
            TALVO_ASSERT(IsSupported(mask, DSI_RC_DELETE_ROWID));
            BuildDelete(statement, &hook);
            // A borrowed pointer into the statement node, used later for the metadata request. It
            // stays valid while that node lives, whoever owns it.
            target = m_nodePtr->GetAsSearchedDelete()->GetLeftOperand();
            // A mask of 0x100 meets the ROWID mask but not 0x300, so the columns are checked; with
            // 0x300 any column is accepted.
            checkRowID = !IsSupported(mask, DSI_RC_DELETE_ANY);
            break;
        case PS_NT_INSERT_STATEMENT:
        {
            // The limit checker let this kind of INSERT through; its own ANY mask decides.
            const std::pair<talvo_uint32, talvo_uint32> masks = InsertReturnMasks(statement);
            TALVO_ASSERT(IsSupported(mask, masks.first));
            BuildInsert(statement, &hook);
            // BuildInsert leaves one of two node types, and each exposes its target differently.
            if (AE_NT_STMT_INSERT_DEFAULTS == m_nodePtr->GetNodeType())
            {
                target = m_nodePtr->GetAsInsertDefaults()->GetOperand();
            }
            else if (AE_NT_STMT_INSERT == m_nodePtr->GetNodeType())
            {
                target = m_nodePtr->GetAsInsert()->GetLeftOperand();
            }
            else
            {
                SE_THROW_INVALID_PT();
            }
            // With a mask of 0x7, a one-row INSERT meets 0x3 and skips the check, while a
            // multi-row INSERT meets 0x5 but not 0xF and needs it.
            checkRowID = !IsSupported(mask, masks.second);
            break;
        }
        case PS_NT_UPDATE_STATEMENT_SEARCHED:
            TALVO_ASSERT(IsSupported(mask, DSI_RC_UPDATE_ROWID));
            BuildUpdate(statement, &hook);
            target = m_nodePtr->GetAsSearchedUpdate()->GetFirstOperand();
            checkRowID = !IsSupported(mask, DSI_RC_UPDATE_ANY);
            break;
        default:
            SE_THROW_INVALID_PT();
    }
    TALVO_ASSERT(!m_nodePtr.IsNull() && !hook.Columns.IsNull() && (nullptr != target));
    AERowCountStatement* rowCount = m_nodePtr->GetAsRowCountStatement();
    TALVO_ASSERT(nullptr != rowCount);
    // The same node is about to be owned through rowCount, so m_nodePtr gives it up first;
    // otherwise two owners would delete it.
    m_nodePtr.Detach();
    AutoPtr<AEModifiedRows> modifiedRows(
        new AEModifiedRows(std::move(hook.Columns), AutoPtr<AERowCountStatement>(rowCount)));
    if (checkRowID)
    {
        std::set<talvo_wstring> requested;
        AEValueList& columns = *modifiedRows->GetLeftOperand();
        for (size_t i = 0; i < columns.GetChildCount(); ++i)
        {
            // Names are taken from the resolved columns' metadata, not from the text of the
            // statement, and a column listed twice is checked once.
            requested.insert(columns.GetChild(i)->GetAsValueExpr()->GetColumnMetadata()->m_name);
        }
        // target still points to a live table, because modifiedRows now owns the statement that
        // holds it.
        CheckColumnsInBestRowID(requested, GetBestRowID(*GetDataEngine(), *target));
    }
    // Attached only after the check. If the check throws, modifiedRows frees the whole tree and
    // m_nodePtr stays empty.
    m_nodePtr.Attach(modifiedRows.Detach());
}
