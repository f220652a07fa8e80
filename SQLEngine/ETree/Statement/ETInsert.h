/*
 * Combines two insert workers with two statement wrappers, giving four tree nodes. The worker
 * decides where the rows come from, a source relation or the column defaults; the wrapper decides
 * what the caller gets back, a row count or the modified rows. The classes add only what
 * identifies a node: its type, its log name and its visitor method.
 */
#pragma once
// INSERT ... VALUES or INSERT ... query, and INSERT DEFAULT VALUES, as row-count statements.

#include "SQLEngine/ETree/Statement/ETDMLStatementWrapper.h"
#include "SQLEngine/ETree/Statement/ETModifiedRowsStatementWrapper.h"
#include "SQLEngine/ETree/Statement/ETDoInsert.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETInsert : public ETDMLStatementWrapper<ETDoInsert>
    {
    public:
        // The parameters are taken by non-const reference because the worker moves the table,
        // source and other operands out of them; they cannot serve a second statement.
        explicit ETInsert(ETDoInsert::Params& io_params) : ETDMLStatementWrapper<ETDoInsert>(io_params) {}

        ~ETInsert() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INSERT; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETInsert"); }
    };

    // Has no source or column list: the worker's only child is the table, and its row count is 1
    // for each parameter set.
    class ETInsertDefaults : public ETDMLStatementWrapper<ETDoInsertDefaults>
    {
    public:
        explicit ETInsertDefaults(ETDoInsertDefaults::Params& io_params)
            : ETDMLStatementWrapper<ETDoInsertDefaults>(io_params)
        {
        }

        ~ETInsertDefaults() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INSERT_DEFAULTS; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETInsertDefaults"); }
    };

    // With in_coalesceParameterSets the rows of all sets come back as one result at the end,
    // otherwise each set returns its own.
    class ETInsertModifiedRows : public ETModifiedRowsStatementWrapper<ETDoInsert>
    {
    public:
        /// in_returnedColumns: the table columns each modified row returns.
        ETInsertModifiedRows(ETDoInsert::Params& io_params, const std::vector<talvo_uint16>& in_returnedColumns,
                bool in_coalesceParameterSets)
            : ETModifiedRowsStatementWrapper<ETDoInsert>(io_params, in_returnedColumns, in_coalesceParameterSets)
        {
        }

        ~ETInsertModifiedRows() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INSERT_MODIFIED_ROWS; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETInsertModifiedRows"); }
    };

    // Each parameter set adds one row of defaults, so three coalesced sets give one result with
    // three rows.
    class ETInsertDefaultsModifiedRows : public ETModifiedRowsStatementWrapper<ETDoInsertDefaults>
    {
    public:
        /// in_returnedColumns: the table columns each modified row returns.
        ETInsertDefaultsModifiedRows(ETDoInsertDefaults::Params& io_params, const std::vector<talvo_uint16>& in_returnedColumns,
                bool in_coalesceParameterSets)
            : ETModifiedRowsStatementWrapper<ETDoInsertDefaults>(io_params, in_returnedColumns, in_coalesceParameterSets)
        {
        }

        ~ETInsertDefaultsModifiedRows() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INSERT_DEFAULTS_MODIFIED_ROWS; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETInsertDefaultsModifiedRows"); }
    };
}
}
