/*
 * Binds the searched DELETE and UPDATE workers to two kinds of statement each: a plain one through
 * ETDMLStatementWrapper and one that returns modified rows through ETModifiedRowsStatementWrapper.
 * The worker comes in as the template argument and does the execution, while the classes here add
 * the node type, log name and visitor hook. Constructor parameters are adjusted on their way to
 * the wrapper, before the worker is built from them.
 */
#pragma once
// DELETE and UPDATE (with or without WHERE, and the upsert form of UPDATE) as row-count
// statements.

#include "SQLEngine/ETree/Statement/ETDMLStatementWrapper.h"
#include "SQLEngine/ETree/Statement/ETModifiedRowsStatementWrapper.h"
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

    // Plain update and upsert share this class and its node type, so GetNodeType alone does not
    // tell them apart.
    class ETSearchedUpdate : public ETDMLStatementWrapper<ETDoSearchedUpdate>
    {
    public:
        // SetUpsert is evaluated before the base constructor runs, so the wrapper receives
        // parameters in which the upsert choice is already made.
        ETSearchedUpdate(ETDoSearchedUpdate::Params& io_params, bool in_isUpsert)
            : ETDMLStatementWrapper<ETDoSearchedUpdate>(io_params.SetUpsert(in_isUpsert))
        {
        }

        ~ETSearchedUpdate() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SEARCHED_UPDATE; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSearchedUpdate"); }
    };

    // The wrapper writes the returned columns and the coalescing choice into io_params, so the
    // caller's object is changed. An empty column list raises SEInvalidArgumentException before
    // the worker is constructed.
    class ETSearchedDeleteModifiedRows : public ETModifiedRowsStatementWrapper<ETDoSearchedDelete>
    {
    public:
        /// in_returnedColumns: the table columns each modified row returns.
        ETSearchedDeleteModifiedRows(ETDoSearchedDelete::Params& io_params, const std::vector<talvo_uint16>& in_returnedColumns,
                bool in_coalesceParameterSets)
            : ETModifiedRowsStatementWrapper<ETDoSearchedDelete>(io_params, in_returnedColumns, in_coalesceParameterSets)
        {
        }

        // This part of the object is gone by the time the wrapper's destructor calls EndExecution;
        // an override of a Do hook added here would not be reached from there.
        ~ETSearchedDeleteModifiedRows() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SEARCHED_DELETE_MODIFIED_ROWS; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSearchedDeleteModifiedRows"); }
    };

    // Two adjustments meet here: SetUpsert runs first, then the wrapper adds the coalescing choice
    // and the columns to what it returned. The same empty-list rule holds as for the DELETE form.
    class ETSearchedUpdateModifiedRows : public ETModifiedRowsStatementWrapper<ETDoSearchedUpdate>
    {
    public:
        /// in_returnedColumns: the table columns each modified row returns.
        ETSearchedUpdateModifiedRows(ETDoSearchedUpdate::Params& io_params, const std::vector<talvo_uint16>& in_returnedColumns,
                bool in_coalesceParameterSets, bool in_isUpsert)
            : ETModifiedRowsStatementWrapper<ETDoSearchedUpdate>(io_params.SetUpsert(in_isUpsert), in_returnedColumns,
                                                                 in_coalesceParameterSets)
        {
        }

        ~ETSearchedUpdateModifiedRows() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SEARCHED_UPDATE_MODIFIED_ROWS; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSearchedUpdateModifiedRows"); }
    };
}
}
