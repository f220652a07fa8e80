#include "SQLEngine/Materializer/ETDdlMaterializer.h"

#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Statement/ETCreateTableStatement.h"
#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "SQLEngine/ETree/Statement/ETDropTableStatement.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETNotBuiltYet.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETDdlMaterializer::ETDdlMaterializer(ETMaterializer& in_materializer) : m_materializer(in_materializer) {}

ETDdlMaterializer::~ETDdlMaterializer() {}

ETDDLStatement* ETDdlMaterializer::Materialize(AERowCountStatement& in_statement)
{
    in_statement.AcceptVisitor(*this);
    TALVO_ASSERT(!m_etDdlStatement.IsNull());
    return m_etDdlStatement.Detach();
}

void ETDdlMaterializer::VisitCreateIndex(AECreateIndex* in_node)
{
    TALVO_ASSERT(in_node);
    ETThrowNotBuiltYet("VisitCreateIndex");
}

void ETDdlMaterializer::VisitCreateTable(AECreateTable* in_node)
{
    TALVO_ASSERT(in_node);
    m_etDdlStatement.Attach(new ETCreateTableStatement(m_materializer.GetExecutorContext()->GetDataEngineContext(),
                                                      in_node->GetTableSpecification()));
}

void ETDdlMaterializer::VisitCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    TALVO_ASSERT(in_node);
    ETThrowNotBuiltYet("VisitCreateTableAsSelect");
}

void ETDdlMaterializer::VisitDropIndex(AEDropIndex* in_node)
{
    TALVO_ASSERT(in_node);
    ETThrowNotBuiltYet("VisitDropIndex");
}

void ETDdlMaterializer::VisitDropTable(AEDropTable* in_node)
{
    TALVO_ASSERT(in_node);
    m_etDdlStatement.Attach(new ETDropTableStatement(in_node->GetCatalog(), in_node->GetSchema(), in_node->GetTable(),
                                                    m_materializer.GetExecutorContext()->GetDataEngineContext()));
}
}
}
