#pragma once
// The state protocol of every family whose state is a plain value of fixed size, written once:
// OpsT gives the state (State), the argument's value type (Arg) and the family's arithmetic.
// Zero(State&), Update(State&, const Arg&, argument type), Merge(State& out, left, right) and
// Retrieve(const State&, DataRequest&, argument type), true for a NULL result. An Ops value may
// carry settings (the population flag).

#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <new>

namespace Talvo
{
namespace SQLEngine
{
    template <typename OpsT>
    class ETFixedStateAggrFnT : public ETHashAggregateFn
    {
    public:
        typedef typename OpsT::State State;
        typedef typename OpsT::Arg Arg;

        class Manager : public AggrFnStateManager
        {
        public:
            Manager(const Support::SqlTypeMetadata* in_metadata, const OpsT& in_ops) :
                AggrFnStateManager(in_metadata),
                m_ops(in_ops)
            {
            }

            void ConstructState(void* io_state) override
            {
                TALVO_ASSERT(io_state);
                m_ops.Zero(*new (io_state) State());
            }

            void DestroyState(ETAllocator&, void* io_state) override { TALVO_FATAL_ASSERT(io_state); }

            /// Both inputs are copied before the result is written: it may be the left one.
            void MergeState(ETAllocator&, void* in_leftState, ETAllocator&, void* in_rightState, ETAllocator&,
                            void* io_resultState) override
            {
                TALVO_ASSERT(in_leftState);
                TALVO_ASSERT(in_rightState);
                TALVO_ASSERT(io_resultState);
                const State left = *static_cast<const State*>(in_leftState);
                const State right = *static_cast<const State*>(in_rightState);
                m_ops.Merge(*static_cast<State*>(io_resultState), left, right);
            }

            void ResetState(ETAllocator&, void* io_state) override
            {
                TALVO_ASSERT(io_state);
                m_ops.Zero(*static_cast<State*>(io_state));
            }

            bool RetrieveDataFromState(ETAllocator&, Support::DataRequest& io_request, void* in_state) override
            {
                TALVO_ASSERT(in_state);
                if (m_ops.Retrieve(*static_cast<const State*>(in_state), io_request, *m_metadata))
                {
                    io_request.GetSqlData()->SetNull(true);
                }
                return false;
            }

        private:
            OpsT m_ops;
        };

        class Updater : public AggrFnStateUpdater
        {
        public:
            /// The argument is read through its buffer, taken once.
            Updater(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata* in_metadata,
                    const OpsT& in_ops) :
                AggrFnStateUpdater(std::move(in_operand), in_metadata),
                m_value(static_cast<const Arg*>(m_request->GetSqlData()->GetBuffer())),
                m_ops(in_ops)
            {
            }

            /// A NULL value leaves the state; a failed step leaves it as the family's Update did.
            void UpdateState(ETAllocator&, void* io_state) override
            {
                TALVO_ASSERT(io_state);
                if (!RetrieveOperandIsNull())
                {
                    m_ops.Update(*static_cast<State*>(io_state), *m_value, *m_metadata);
                }
            }

        private:
            const Arg* m_value;
            OpsT m_ops;
        };

        talvo_uint64 GetStateSize() const override { return sizeof(State); }

        talvo_uint64 GetStateAlignment() const override { return alignof(State); }

        Support::AutoPtr<AggrFnStateManager> CreateStateManager() override
        {
            return Support::AutoPtr<AggrFnStateManager>(new Manager(GetMetadata(), m_ops));
        }

        Support::AutoPtr<AggrFnStateUpdater> CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) override
        {
            return Support::AutoPtr<AggrFnStateUpdater>(new Updater(std::move(in_operand), GetMetadata(), m_ops));
        }

    protected:
        ETFixedStateAggrFnT(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                            SESetQuantifier in_setQuantifier, const OpsT& in_ops = OpsT()) :
            ETHashAggregateFn(&in_metadata, in_functionID, in_setQuantifier, false),
            m_ops(in_ops)
        {
        }

        OpsT m_ops;
    };
}
}
