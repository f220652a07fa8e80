#pragma once
// MAX and MIN over narrow and wide character data, compared through the column's collation. The
// state is a VariableLengthState: the current extreme's bytes, as the operand gave them, live in
// the allocator passed with the state; an empty string is a value (handle set, length 0).

#include "DSI/Client/ICollator.h"
#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class ETExtremeCharHashAggrFn : public ETHashAggregateFn
    {
    public:
        /// MAX or MIN of the column's type and collation; the quantifier is ALL.
        ETExtremeCharHashAggrFn(SEAggrFunctionID in_functionID, const DSI::IColumn& in_column);

        Support::talvo_wstring GetLogString() const override;

        talvo_uint64 GetStateSize() const override { return sizeof(VariableLengthState); }

        talvo_uint64 GetStateAlignment() const override { return alignof(VariableLengthState); }

        Support::AutoPtr<AggrFnStateManager> CreateStateManager() override;

        Support::AutoPtr<AggrFnStateUpdater> CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) override;

        /// Managers and updaters use the function's collator and must not outlive it.
        class ExtremeCharAggrFnStateManager : public AggrFnStateManager
        {
        public:
            ExtremeCharAggrFnStateManager(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_functionID,
                                          DSI::ICollator* in_collator);

            void ConstructState(void* io_state) override;
            void DestroyState(ETAllocator& in_allocator, void* io_state) override;
            /// The winner's bytes move into the result's allocator: its handle is taken over
            /// when the allocators are one, else copied and freed in its own.
            void MergeState(ETAllocator& in_leftAllocator, void* in_leftState, ETAllocator& in_rightAllocator,
                            void* in_rightState, ETAllocator& in_resultAllocator, void* io_resultState) override;
            void ResetState(ETAllocator& in_allocator, void* io_state) override;
            bool RetrieveDataFromState(ETAllocator& in_allocator, Support::DataRequest& io_request,
                                       void* in_state) override;

        private:
            SEAggrFunctionID m_functionID;
            DSI::ICollator* m_collator;
        };

        class ExtremeCharAggrFnStateUpdater : public AggrFnStateUpdater
        {
        public:
            ExtremeCharAggrFnStateUpdater(Support::SharedPtr<ETValueExpr> in_operand,
                                          const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                                          DSI::ICollator& in_collator);

            /// Of values the collation finds equal the first one stays.
            void UpdateState(ETAllocator& in_allocator, void* io_state) override;

        private:
            SEAggrFunctionID m_functionID;
            DSI::ICollator& m_collator;
        };

    private:
        Support::AutoPtr<DSI::ICollator> m_collator;
    };
}
}
