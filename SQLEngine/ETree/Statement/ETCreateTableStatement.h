#pragma once
// CREATE TABLE: refused when the table exists, otherwise handed to the data engine.

#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class TableSpecification;

    class ETCreateTableStatement : public ETDDLStatement
    {
    public:
        /// The context is not owned and must not be null (assertion); a null specification raises
        /// SEInvalidArgumentException.
        ETCreateTableStatement(DSIExtDataEngineContext* in_deContext, Support::SharedPtr<TableSpecification> in_tableSpecification);

        ~ETCreateTableStatement() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CREATE_TABLE_STATEMENT; }

        Support::talvo_wstring GetLogString() const override;

    protected:
        /// SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS when the table exists.
        void DoExecuteCurrentParamSet() override;

    private:
        DSIExtDataEngineContext* m_deContext;
        Support::SharedPtr<TableSpecification> m_tableSpecification;
    };
}
}
