#pragma once
// Turns an algebra data-definition statement into its execution statement.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERowCountStatement;
    class ETDDLStatement;
    class ETMaterializer;

    class ETDdlMaterializer : public AENodeVisitor
    {
    public:
        /// Not owned.
        explicit ETDdlMaterializer(ETMaterializer& in_materializer);

        ~ETDdlMaterializer() override;

        /// The statement built for in_statement, owned by the caller.
        ETDDLStatement* Materialize(AERowCountStatement& in_statement);

        void VisitCreateIndex(AECreateIndex* in_node) override;
        void VisitCreateTable(AECreateTable* in_node) override;
        void VisitCreateTableAsSelect(AECreateTableAsSelect* in_node) override;
        void VisitDropIndex(AEDropIndex* in_node) override;
        void VisitDropTable(AEDropTable* in_node) override;

    private:
        ETMaterializer& m_materializer;
        Support::AutoPtr<ETDDLStatement> m_etDdlStatement;
    };
}
}
