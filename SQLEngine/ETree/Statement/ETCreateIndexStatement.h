#pragma once
// CREATE INDEX: refused when the table already has an index of that name, otherwise handed to
// the table.

#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"
#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class DSIExtResultSet;

    class ETCreateIndexStatement : public ETDDLStatement
    {
    public:
        /// The name, columns and type are copied; the context is kept, not owned.
        ETCreateIndexStatement(const Support::talvo_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                               const Support::talvo_wstring& in_type, bool in_isUnique,
                               const Support::SharedPtr<DSIExtResultSet>& in_table, DSIExtDataEngineContext* in_deContext);

        ~ETCreateIndexStatement() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CREATE_INDEX_STATEMENT; }

        Support::talvo_wstring GetLogString() const override;

    protected:
        /// SE_ERR_INDEX_ALREADY_EXISTS when the table's index list holds the name.
        void DoExecuteCurrentParamSet() override;

    private:
        Support::talvo_wstring m_name;
        std::vector<DSIExtIndexColumn> m_columns;
        Support::talvo_wstring m_type;
        bool m_isUnique;
        Support::SharedPtr<DSIExtResultSet> m_table;
        // Kept with the statement; the execution works on the table alone.
        [[maybe_unused]] DSIExtDataEngineContext* m_deContext;
    };
}
}
