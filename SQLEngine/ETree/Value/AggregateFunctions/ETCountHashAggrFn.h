#pragma once
// COUNT of an argument (non-NULL values), COUNT(*) (rows) and COUNT(DISTINCT argument). Every
// form counts 0 for an empty group, never NULL.

#include "SQLEngine/ETree/Value/ETDistinctAggregateFn.h"
#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNull;

    /// The state is one unsigned 64-bit count. With null metadata (COUNT(*)) the operand is
    /// never read and the updater's own NULL node stands in for it.
    class ETCountHashAggrFn : public ETHashAggregateFn
    {
    public:
        ETCountHashAggrFn(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_functionID,
                          SESetQuantifier in_setQuantifier);

        Support::talvo_wstring GetLogString() const override;

        talvo_uint64 GetStateSize() const override { return sizeof(talvo_uint64); }

        talvo_uint64 GetStateAlignment() const override { return alignof(talvo_uint64); }

        Support::AutoPtr<AggrFnStateManager> CreateStateManager() override;

        Support::AutoPtr<AggrFnStateUpdater> CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) override;

        class CountAggrFnStateManager : public AggrFnStateManager
        {
        public:
            explicit CountAggrFnStateManager(const Support::SqlTypeMetadata* in_metadata) :
                AggrFnStateManager(in_metadata)
            {
            }

            void ConstructState(void* io_state) override;
            void DestroyState(ETAllocator& in_allocator, void* io_state) override;
            /// A sum past 64 bits raises and leaves the result unwritten.
            void MergeState(ETAllocator& in_leftAllocator, void* in_leftState, ETAllocator& in_rightAllocator,
                            void* in_rightState, ETAllocator& in_resultAllocator, void* io_resultState) override;
            void ResetState(ETAllocator& in_allocator, void* io_state) override;
            bool RetrieveDataFromState(ETAllocator& in_allocator, Support::DataRequest& io_request,
                                       void* in_state) override;
        };

        class CountAggrFnStateUpdater : public AggrFnStateUpdater
        {
        public:
            CountAggrFnStateUpdater(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata* in_metadata);

            ~CountAggrFnStateUpdater() override;

            /// A count at 2^64 - 1 raises and stays.
            void UpdateState(ETAllocator& in_allocator, void* io_state) override;

            /// COUNT(*)'s is the updater's own NULL node.
            ETValueExpr* GetOperand() override;

        private:
            Support::SharedPtr<ETNull> m_null;
        };
    };

    /// Counts the distinct non-NULL values of any type.
    class ETCountDistinctAggrFn : public ETDistinctAggregateFn<talvo_uint64, talvo_uint64>
    {
    public:
        ETCountDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                              const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context);

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool CalculateValue(talvo_uint64& io_result) override;
    };
}
}
