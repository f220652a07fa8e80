// Statements other than queries: CREATE TABLE AS, searched UPDATE and DELETE, and the ones refused
// (a statement kind whose node class is not built yet reaches its handler as the node it was).

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"
#include "SQLizer/SQLizerStateManager.h"

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    /// Without WHERE the builder leaves TRUE, which stands for no condition.
    bool HasCondition(const AEBooleanExpr* in_condition)
    {
        // The null test has to stand first, since the node type is read through the pointer. Both
        // the UPDATE and the DELETE handler rely on this answer to leave out WHERE altogether.
        return (nullptr != in_condition) && (AE_NT_BX_BOOLEAN_TRUE != in_condition->GetNodeType());
    }
}

void SQLizerBase::HandleCreateTableAs(AECreateTableAsSelect* in_node, std::string& out_text)
{
    // The server takes no column list after the name; left out, the new table would take the
    // query's column names instead of the listed ones.
    if (!in_node->GetColumns().empty())
    {
        SE_THROW_INVALID_OPR("SQLizerBase::HandleCreateTableAs");
    }
    // The query is generated before out_text is touched, so a query that cannot be written leaves
    // no half statement behind.
    const std::string query = VisitNode(in_node->GetOperand());
    std::string name = SQLizerText(in_node->GetTableName());
    // Each part is quoted on its own before the period joins them. Quoted after joining, schema
    // and table would read as one identifier containing a period.
    QuoteIdentifier(name);
    std::string schema = SQLizerText(in_node->GetSchemaName());
    // Tested before quoting, because QuoteIdentifier wraps even an empty name in quote characters
    // and the result would no longer be empty.
    if (!schema.empty())
    {
        // The catalog is not written.
        QuoteIdentifier(schema);
        name = schema + SQLizerSyntax<PS_PERIOD_STR>() + name;
    }
    out_text += SQLizerSyntax<PS_CREATETABLE_STR>() + " " + name + " " + SQLizerSyntax<PS_AS_STR>() + " " + query;
}

void SQLizerBase::HandleSearchedDelete(AESearchedDelete* in_node, std::string& out_text)
{
    // State 9: the columns of the condition are written bare. The target table belongs to the
    // root scope, so it gets no correlation name.
    GetStateManager()->EnterState(SQLIZER_STATE_DML_STATEMENT);
    out_text += SQLizerSyntax<PS_DELETE_STR>() + " " + SQLizerSyntax<PS_FROM_STR>() + " ";
    // The table is written after the state is entered and straight into out_text, so it follows
    // the "DELETE FROM " already there.
    HandleTable(in_node->GetLeftOperand(), out_text);
    // A null or TRUE condition ends the statement after the table, as in DELETE FROM t.
    if (HasCondition(in_node->GetRightOperand()))
    {
        out_text += " " + SQLizerSyntax<PS_WHERE_STR>() + " " + VisitNode(in_node->GetRightOperand());
    }
    // Pairs with the EnterState above. HandleColumn looks at the current state to decide on
    // qualifiers, so the condition has to be visited before this call.
    GetStateManager()->LeaveCurrentState();
}

// Writes the three operands in order: target table, SET list, condition. The state is entered
// first so that HandleColumn leaves the qualifier off the columns in the condition.
void SQLizerBase::HandleSearchedUpdate(AESearchedUpdate* in_node, std::string& out_text)
{
    GetStateManager()->EnterState(SQLIZER_STATE_DML_STATEMENT);
    out_text += SQLizerSyntax<PS_UPDATE_STR>() + " ";
    HandleTable(in_node->GetFirstOperand(), out_text);
    // The list's text begins with " SET ": two blanks stand before SET.
    out_text += " " + VisitNode(in_node->GetSecondOperand());
    if (HasCondition(in_node->GetThirdOperand()))
    {
        out_text += " " + SQLizerSyntax<PS_WHERE_STR>() + " " + VisitNode(in_node->GetThirdOperand());
    }
    GetStateManager()->LeaveCurrentState();
}

// Writes the whole SET part, keyword included. Two clauses give " SET a = 1, b = 2"; an empty list
// gives no text at all, not even the keyword.
void SQLizerBase::HandleSetClauseList(AESetClauseList* in_node, std::string& out_text)
{
    // Entered on top of the UPDATE's own state. HandleColumn omits qualifiers in both, so assigned
    // columns are written as bare names.
    GetStateManager()->EnterState(SQLIZER_STATE_SET_CLAUSE_LIST);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        // The first clause brings the keyword and the later ones the comma, so nothing trails
        // after the last clause.
        out_text += (0 == i) ? " " + SQLizerSyntax<PS_SET_STR>() + " " : SQLizerSyntax<PS_COMMA_STR>() + " ";
        out_text += VisitNode(in_node->GetChild(i));
    }
    // Must come before the UPDATE handler goes on, since its condition is to be visited under the
    // statement's state and not the list's.
    GetStateManager()->LeaveCurrentState();
}

// Writes target, " = " and new value by visiting both sides. It enters no state itself and relies
// on the one HandleSetClauseList holds around it.
void SQLizerBase::HandleSetClause(AESetClause* in_node, std::string& out_text)
{
    out_text += VisitNode(in_node->GetLeftOperand());
    out_text += " " + SQLizerSyntax<PS_EQUALS_STR>() + " ";
    out_text += VisitNode(in_node->GetRightOperand());
}

void SQLizerBase::HandleAlterTable(SQLEngine::AEAlterTable* in_node, std::string& out_text)
{
    // The cast keeps the address unchanged and makes no base class adjustment, so in_node must
    // already be the address of the AENode. Nothing is read through the AEAlterTable type here.
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleCreateIndex(SQLEngine::AECreateIndex* in_node, std::string& out_text)
{
    // The node's header is included above, so the pointer converts to its AENode base without a
    // cast.
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleCreateTable(SQLEngine::AECreateTable* in_node, std::string& out_text)
{
    // Only the plain CREATE TABLE comes here; the form with a query is written by
    // HandleCreateTableAs.
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleCreateView(SQLEngine::AECreateView* in_node, std::string& out_text)
{
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleDropIndex(SQLEngine::AEDropIndex* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleDropTable(SQLEngine::AEDropTable* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleDropView(SQLEngine::AEDropView* in_node, std::string& out_text)
{
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleGrant(SQLEngine::AEGrant* in_node, std::string& out_text)
{
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleInsert(SQLEngine::AEInsert* in_node, std::string& out_text)
{
    // INSERT goes to the default handling, unlike UPDATE and DELETE, which have text generators of
    // their own above.
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleInsertDefaults(SQLEngine::AEInsertDefaults* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleProcedure(SQLEngine::AEProcedure* in_node, std::string& out_text)
{
    // AEProcedure is declared among the relational nodes, not the statements, yet it takes the
    // same default path.
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleRevoke(SQLEngine::AERevoke* in_node, std::string& out_text)
{
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleSetCatalog(SQLEngine::AESetCatalog* in_node, std::string& out_text)
{
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleSetSchema(SQLEngine::AESetSchema* in_node, std::string& out_text)
{
    // As with the other cast handlers, the pointer is only passed on as an AENode, and the default
    // handling alone decides the outcome.
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}
}
}
