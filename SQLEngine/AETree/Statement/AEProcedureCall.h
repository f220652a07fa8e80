#pragma once
// A procedure call statement, {call p(...)} or {? = call p(...)}: everything about the call lives
// in its one operand, the procedure.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEProcedureCall : public AEUnaryExprT<AEStatement, AEProcedure, Support::AutoPtr<AEProcedure>>
    {
    public:
        /// A null procedure throws SEInvalidArgumentException.
        explicit AEProcedureCall(Support::AutoPtr<AEProcedure> in_procedure);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly; a failed validation destroys the copy.
        AEProcedureCall* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_PROCEDURE_CALL; }

        Support::talvo_wstring GetLogString() const override;

        AEProcedureCall* GetAsProcedureCall() override { return this; }
        const AEProcedureCall* GetAsProcedureCall() const override { return this; }

        /// CALL, with or without a return value.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    private:
        AEProcedureCall(const AEProcedureCall& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
