// Statements other than queries: CREATE TABLE AS, searched UPDATE and DELETE, and the ones refused
// (a statement kind whose node class is not built yet reaches its handler as the node it was).

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerBase::HandleCreateTableAs(SQLEngine::AECreateTableAsSelect*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleCreateTableAs");
}

void SQLizerBase::HandleSearchedDelete(SQLEngine::AESearchedDelete*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSearchedDelete");
}

void SQLizerBase::HandleSearchedUpdate(SQLEngine::AESearchedUpdate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSearchedUpdate");
}

void SQLizerBase::HandleSetClauseList(SQLEngine::AESetClauseList*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSetClauseList");
}

void SQLizerBase::HandleSetClause(SQLEngine::AESetClause*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSetClause");
}

void SQLizerBase::HandleAlterTable(SQLEngine::AEAlterTable* in_node, std::string& out_text)
{
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}

void SQLizerBase::HandleCreateIndex(SQLEngine::AECreateIndex* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleCreateTable(SQLEngine::AECreateTable* in_node, std::string& out_text)
{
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
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleInsertDefaults(SQLEngine::AEInsertDefaults* in_node, std::string& out_text)
{
    DefaultHandle(in_node, out_text);
}

void SQLizerBase::HandleProcedure(SQLEngine::AEProcedure* in_node, std::string& out_text)
{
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
    DefaultHandle(reinterpret_cast<SQLEngine::AENode*>(in_node), out_text);
}
}
}
