#pragma once
// A call of a data-source procedure, whose operator runs it and exposes its results.

#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRelationalExpr;

    class ETProcedureCall : public ETStatement
    {
    public:
        /// A null operand, or one that is not a procedure operator, raises
        /// SEInvalidArgumentException.
        explicit ETProcedureCall(Support::AutoPtr<ETRelationalExpr> in_procedure);

        ~ETProcedureCall() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_PROCEDURE_CALL; }

        /// 0 is the procedure; any other index raises SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        ETProcedureCall* GetAsProcedureCall() override { return this; }

        ETRelationalExpr* GetProcedure() const { return m_procedure.Get(); }

    private:
        Support::AutoPtr<ETRelationalExpr> m_procedure;
    };
}
}
