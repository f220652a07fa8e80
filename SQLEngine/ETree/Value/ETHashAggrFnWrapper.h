#pragma once
// An aggregate of the hash-state protocol presented as a value node with one state of its own:
// Update folds the operand's current row in, RetrieveData reads the result, Reset and Close
// return the state to the empty group. The hash-aggregation operator takes the function, its
// manager, updater and initial state from here for its store.

#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETExtremeCharAllocator.h"
#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"

#include <memory>

namespace Talvo
{
namespace SQLEngine
{
    class ETHashAggrFnWrapper : public ETValueExpr
    {
    public:
        /// Takes the function over; the operand is null for COUNT(*).
        ETHashAggrFnWrapper(Support::AutoPtr<ETHashAggregateFn> in_function, Support::SharedPtr<ETValueExpr> in_operand);

        ~ETHashAggrFnWrapper() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_HASH_AGGR_FN_WRAPPER; }

        /// 0 for COUNT(*), else 1.
        size_t GetChildCount() const override;

        /// Index 0 is the updater's operand (COUNT(*)'s own NULL node); any other index raises
        /// SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override { return m_function->GetLogString(); }

        void Close() override;

        bool IsOpen() override;

        void Reset() override;

        void Open() override;

        bool RetrieveData(Support::DataRequest& io_request) override;

        void Update() override;

        ETHashAggrFnWrapper* GetAsHashAggrFnWrapper() override { return this; }

        const ETHashAggrFnWrapper* GetAsHashAggrFnWrapper() const override { return this; }

        ETHashAggregateFn& GetFunction() const { return *m_function; }

        ETHashAggregateFn::AggrFnStateManager& GetStateManager() const { return *m_stateManager; }

        ETHashAggregateFn::AggrFnStateUpdater& GetStateUpdater() const { return *m_stateUpdater; }

        /// The state of an empty group, valid after a plain byte copy.
        const void* GetInitialState() const { return m_state.get(); }

    private:
        Support::AutoPtr<ETHashAggregateFn> m_function;
        Support::AutoPtr<ETHashAggregateFn::AggrFnStateManager> m_stateManager;
        Support::AutoPtr<ETHashAggregateFn::AggrFnStateUpdater> m_stateUpdater;
        talvo_uint64 m_stateSize;
        std::unique_ptr<talvo_uint8[]> m_state;
        ETExtremeCharAllocator m_allocator;
    };
}
}
