#pragma once
// DROP TABLE: refused when the table does not exist, otherwise handed to the data engine.

#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;

    class ETDropTableStatement : public ETDDLStatement
    {
    public:
        /// The names are copied; the context is not owned and must not be null (assertion).
        ETDropTableStatement(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                             const Support::talvo_wstring& in_table, DSIExtDataEngineContext* in_deContext);

        ~ETDropTableStatement() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_DROP_TABLE_STATEMENT; }

        Support::talvo_wstring GetLogString() const override;

    protected:
        /// SE_ERR_TABLE_OR_VIEW_NOT_FOUND when the table does not exist.
        void DoExecuteCurrentParamSet() override;

    private:
        Support::talvo_wstring m_catalog;
        Support::talvo_wstring m_schema;
        Support::talvo_wstring m_table;
        DSIExtDataEngineContext* m_deContext;
    };
}
}
