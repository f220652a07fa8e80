#pragma once
// The description of an aggregate that keeps its running value in a state owned by its caller:
// a block of GetStateSize() bytes aligned to GetStateAlignment(). A state manager creates,
// merges, resets and reads states; a state updater folds the operand's current value into one.
// The hash-aggregation store keeps one state per group; ETHashAggrFnWrapper keeps one of its own.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/ETNode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETAllocator;
    class ETValueExpr;

    class ETHashAggregateFn : public ETNode
    {
    public:
        /// The state of an aggregate whose value has no fixed size: its bytes live in the
        /// allocator passed with the state. Handle 0 holds no allocation.
        struct VariableLengthState
        {
            talvo_uint64 m_handle;
            talvo_uint32 m_length;
        };

        class AggrFnStateManager
        {
        public:
            virtual ~AggrFnStateManager() {}

            /// The state of an empty group, into uninitialised memory.
            virtual void ConstructState(void* io_state) = 0;

            /// Must not throw.
            virtual void DestroyState(ETAllocator& in_allocator, void* io_state) = 0;

            /// Both inputs are read before the result is written, which may be the left state.
            virtual void MergeState(ETAllocator& in_leftAllocator, void* in_leftState, ETAllocator& in_rightAllocator,
                                    void* in_rightState, ETAllocator& in_resultAllocator, void* io_resultState) = 0;

            /// Back to the empty group, its allocations freed.
            virtual void ResetState(ETAllocator& in_allocator, void* io_state) = 0;

            /// Writes the result, or marks it NULL, leaving the state as it was; false: nothing
            /// more remains.
            virtual bool RetrieveDataFromState(ETAllocator& in_allocator, Support::DataRequest& io_request,
                                               void* in_state) = 0;

        protected:
            explicit AggrFnStateManager(const Support::SqlTypeMetadata* in_metadata) : m_metadata(in_metadata) {}

            // Not owned; null for COUNT(*).
            const Support::SqlTypeMetadata* m_metadata;
        };

        class AggrFnStateUpdater
        {
        public:
            virtual ~AggrFnStateUpdater();

            /// Reads the operand's current value through the updater's own request and folds it
            /// into the state; a NULL value leaves the state as it was.
            virtual void UpdateState(ETAllocator& in_allocator, void* io_state) = 0;

            virtual ETValueExpr* GetOperand();

        protected:
            /// With metadata, the request holds a value of that type, read whole.
            AggrFnStateUpdater(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata* in_metadata);

            /// Clears the NULL flag, asks the operand, and answers whether the value is NULL.
            bool RetrieveOperandIsNull();

            Support::SharedPtr<ETValueExpr> m_operand;
            const Support::SqlTypeMetadata* m_metadata;
            // Null for COUNT(*), which reads no value.
            Support::AutoPtr<Support::DataRequest> m_request;
        };

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_HASH_AGGREGATE_FN; }

        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        SESetQuantifier GetQuantifierType() const { return m_setQuantifier; }

        SEAggrFunctionID GetAggregationType() const { return m_functionID; }

        /// The operand's type; null for COUNT(*).
        const Support::SqlTypeMetadata* GetMetadata() const { return m_metadata; }

        /// True when the state is a VariableLengthState.
        bool HasVariableLengthState() const { return m_hasVariableLengthState; }

        virtual talvo_uint64 GetStateSize() const = 0;

        virtual talvo_uint64 GetStateAlignment() const = 0;

        virtual Support::AutoPtr<AggrFnStateManager> CreateStateManager() = 0;

        virtual Support::AutoPtr<AggrFnStateUpdater> CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) = 0;

    protected:
        /// Keeps a copy of the metadata, so that the tree it came from may go first.
        ETHashAggregateFn(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_functionID,
                          SESetQuantifier in_setQuantifier, bool in_hasVariableLengthState);

    private:
        Support::AutoPtr<Support::SqlTypeMetadata> m_ownMetadata;
        const Support::SqlTypeMetadata* m_metadata;
        SEAggrFunctionID m_functionID;
        SESetQuantifier m_setQuantifier;
        bool m_hasVariableLengthState;
    };
}
}
