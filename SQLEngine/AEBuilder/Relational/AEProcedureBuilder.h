#pragma once
// Builds a procedure call ({call p(...)}, {? = call p(...)}, CALL p(...)) into the procedure node,
// its return-value target first among the arguments.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSqlDataEngine;
    class PSNonTerminalParseNode;

    struct AEProcCallInfo
    {
        Support::SharedPtr<DSIExtProcedure> m_procedure;
        Support::AutoPtr<AEValueList> m_arguments;
        bool m_hasReturnValue = false;
    };

    class AEProcedureBuilder : public AEBuilderBaseT<AEProcedure, Support::AutoPtr<AEProcedure>>
    {
    public:
        /// Not owned; null fails an assertion.
        explicit AEProcedureBuilder(DSIExtSqlDataEngine* in_dataEngine);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// The procedure the call names, with its arguments; a procedure the data engine does not
        /// know raises SE_ERR_STORED_PROCEDURE_NOT_FOUND.
        AEProcCallInfo BuildProcInfo(PSNonTerminalParseNode& in_node);

        /// The arguments, built in a scope of no tables: the return-value target first, then the
        /// written ones; empty parentheses ask for every input with its default.
        void BuildParamsList(PSNonTerminalParseNode& in_node, AEProcCallInfo& io_info);

    private:
        void BuildProcedureCall(PSNonTerminalParseNode* in_node);

        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}
