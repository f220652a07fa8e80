#pragma once
// DROP INDEX: refused when the table has no index of that name, otherwise handed to the table.

#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class DSIExtResultSet;

    class ETDropIndexStatement : public ETDDLStatement
    {
    public:
        /// The context is kept, not owned.
        ETDropIndexStatement(const Support::talvo_wstring& in_name, Support::SharedPtr<DSIExtResultSet> in_table,
                             DSIExtDataEngineContext* in_deContext);

        ~ETDropIndexStatement() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_DROP_INDEX_STATEMENT; }

        Support::talvo_wstring GetLogString() const override;

    protected:
        /// SE_ERR_INDEX_NOT_FOUND when the table's index list does not hold the name.
        void DoExecuteCurrentParamSet() override;

    private:
        Support::talvo_wstring m_indexName;
        Support::SharedPtr<DSIExtResultSet> m_table;
        // Kept with the statement; the execution works on the table alone.
        [[maybe_unused]] DSIExtDataEngineContext* m_deContext;
    };
}
}
