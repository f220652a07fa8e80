#pragma once
// DELETE and UPDATE (with or without WHERE, and the upsert form of UPDATE) as row-count
// statements.

#include "SQLEngine/ETree/Statement/ETDMLStatementWrapper.h"
#include "SQLEngine/ETree/Statement/ETDoSearched.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETSearchedDelete : public ETDMLStatementWrapper<ETDoSearchedDelete>
    {
    public:
        explicit ETSearchedDelete(ETDoSearchedDelete::Params& io_params)
            : ETDMLStatementWrapper<ETDoSearchedDelete>(io_params)
        {
        }

        ~ETSearchedDelete() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SEARCHED_DELETE; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSearchedDelete"); }
    };

    class ETSearchedUpdate : public ETDMLStatementWrapper<ETDoSearchedUpdate>
    {
    public:
        ETSearchedUpdate(ETDoSearchedUpdate::Params& io_params, bool in_isUpsert)
            : ETDMLStatementWrapper<ETDoSearchedUpdate>(WithUpsert(io_params, in_isUpsert))
        {
        }

        ~ETSearchedUpdate() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SEARCHED_UPDATE; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSearchedUpdate"); }

    private:
        static ETDoSearchedUpdate::Params& WithUpsert(ETDoSearchedUpdate::Params& io_params, bool in_isUpsert)
        {
            io_params.m_isUpsert = in_isUpsert;
            return io_params;
        }
    };
}
}
