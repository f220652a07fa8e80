#pragma once
// MAX and MIN over the fixed-size value types: the state keeps the current extreme and whether
// there is one. Floating values order NaN after every number, so MAX is NaN when any value is.

#include "SQLEngine/ETree/Value/AggregateFunctions/ETFixedStateAggrFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T, bool IS_MAX>
    struct ETExtremeOps
    {
        typedef T Arg;

        /// The extreme as bytes: several value classes have no default constructor.
        struct State
        {
            alignas(T) unsigned char m_value[sizeof(T)];
            bool m_hasValue;
        };

        void Zero(State& out_state) const;
        /// A new value equal to the extreme replaces it.
        void Update(State& io_state, const T& in_value, const Support::SqlTypeMetadata& in_argument) const;
        /// On equal values the right one is taken.
        void Merge(State& out_state, const State& in_left, const State& in_right) const;
        bool Retrieve(const State& in_state, Support::DataRequest& io_request,
                      const Support::SqlTypeMetadata& in_argument) const;

        /// True when in_current stays the extreme against in_candidate.
        static bool Keeps(const T& in_current, const T& in_candidate);
    };

    template <typename T>
    class ETMaxHashAggrFn : public ETFixedStateAggrFnT<ETExtremeOps<T, true>>
    {
    public:
        typedef typename ETFixedStateAggrFnT<ETExtremeOps<T, true>>::Manager MaxAggrFnStateManager;
        typedef typename ETFixedStateAggrFnT<ETExtremeOps<T, true>>::Updater MaxAggrFnStateUpdater;

        ETMaxHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier) :
            ETFixedStateAggrFnT<ETExtremeOps<T, true>>(in_metadata, in_functionID, in_setQuantifier)
        {
        }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETMaxHashAggrFn"); }
    };

    template <typename T>
    class ETMinHashAggrFn : public ETFixedStateAggrFnT<ETExtremeOps<T, false>>
    {
    public:
        typedef typename ETFixedStateAggrFnT<ETExtremeOps<T, false>>::Manager MinAggrFnStateManager;
        typedef typename ETFixedStateAggrFnT<ETExtremeOps<T, false>>::Updater MinAggrFnStateUpdater;

        ETMinHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier) :
            ETFixedStateAggrFnT<ETExtremeOps<T, false>>(in_metadata, in_functionID, in_setQuantifier)
        {
        }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETMinHashAggrFn"); }
    };
}
}
