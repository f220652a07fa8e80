#pragma once
// VARIANCE and VARIANCE_POP, plain and DISTINCT. Integer and floating arguments stream through
// a running count, mean and sum of squared deviations in double; exact numerics keep exact sums
// of the values and of their squares and are rounded to the result's scale when read. The
// divisor is n - 1 (n for the population forms); a divisor of 0 gives NULL.

#include "SQLEngine/ETree/Value/ETDistinctAggregateFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETFixedStateAggrFnT.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    /// The running state and formulas of one regime.
    template <typename ArgT, bool IS_EXACT = std::is_same<ArgT, Support::TDWExactNumericType>::value>
    struct ETVarTraits
    {
        typedef double Result;

        struct State
        {
            talvo_uint64 m_count;
            double m_mean;
            double m_sumOfSquaredDeviations;
        };

        static void Zero(State& out_state) { out_state = State{0, 0.0, 0.0}; }

        static void Add(State& io_state, const ArgT& in_value);

        static void Merge(State& out_state, const State& in_left, const State& in_right);

        /// The variance into out_result; true when it is NULL.
        static bool Compute(const State& in_state, bool in_isPopulation, talvo_int16 in_scale, Result& out_result);

        /// A variance's square root.
        static void Root(Result& io_value, talvo_int16 in_scale);
    };

    template <typename ArgT>
    struct ETVarTraits<ArgT, true>
    {
        typedef Support::TDWExactNumericType Result;

        struct State
        {
            Support::TDWExactNumericType m_sum;
            Support::TDWExactNumericType m_sumOfSquares;
            talvo_uint64 m_count;
        };

        static void Zero(State& out_state);

        static void Add(State& io_state, const ArgT& in_value);

        static void Merge(State& out_state, const State& in_left, const State& in_right);

        /// Rounded to in_scale.
        static bool Compute(const State& in_state, bool in_isPopulation, talvo_int16 in_scale, Result& out_result);

        /// The root of the double the variance is, taken back through its shortest decimal text
        /// and rounded to in_scale where it has more digits.
        static void Root(Result& io_value, talvo_int16 in_scale);
    };

    /// The state protocol of both regimes; with m_isStdDev the variance's root.
    template <typename ArgT>
    struct ETVarOps
    {
        typedef ArgT Arg;
        typedef ETVarTraits<ArgT> Traits;
        typedef typename Traits::State State;

        void Zero(State& out_state) const { Traits::Zero(out_state); }
        void Update(State& io_state, const ArgT& in_value, const Support::SqlTypeMetadata&) const
        {
            Traits::Add(io_state, in_value);
        }
        void Merge(State& out_state, const State& in_left, const State& in_right) const
        {
            Traits::Merge(out_state, in_left, in_right);
        }
        /// An exact result carries the scale of the request's type.
        bool Retrieve(const State& in_state, Support::DataRequest& io_request, const Support::SqlTypeMetadata&) const;

        bool m_isPopulation;
        bool m_isStdDev;
    };

    template <typename ResultT, typename ArgT>
    class ETVarHashAggrFn : public ETFixedStateAggrFnT<ETVarOps<ArgT>>
    {
    public:
        typedef typename ETFixedStateAggrFnT<ETVarOps<ArgT>>::Manager VarAggrFnStateManager;
        typedef typename ETFixedStateAggrFnT<ETVarOps<ArgT>>::Updater VarAggrFnStateUpdater;

        ETVarHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier, bool in_isPopulation) :
            ETVarHashAggrFn(in_metadata, in_functionID, in_setQuantifier, ETVarOps<ArgT>{in_isPopulation, false})
        {
        }

        Support::talvo_wstring GetLogString() const override
        {
            return Support::talvo_wstring(this->m_ops.m_isPopulation ? L"ETVarAggrFn - Population"
                                                                     : L"ETVarAggrFn - Sample");
        }

    protected:
        ETVarHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier, const ETVarOps<ArgT>& in_ops) :
            ETFixedStateAggrFnT<ETVarOps<ArgT>>(in_metadata, in_functionID, in_setQuantifier, in_ops)
        {
        }
    };

    /// STDDEV and STDDEV_POP: the variance's square root.
    template <typename ResultT, typename ArgT>
    class ETStdDevHashAggrFn : public ETVarHashAggrFn<ResultT, ArgT>
    {
    public:
        typedef typename ETFixedStateAggrFnT<ETVarOps<ArgT>>::Manager StdDevAggrFnStateManager;

        ETStdDevHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                           SESetQuantifier in_setQuantifier, bool in_isPopulation) :
            ETVarHashAggrFn<ResultT, ArgT>(in_metadata, in_functionID, in_setQuantifier,
                                           ETVarOps<ArgT>{in_isPopulation, true})
        {
        }

        Support::talvo_wstring GetLogString() const override
        {
            return Support::talvo_wstring(this->m_ops.m_isPopulation ? L"ETStdDevAggrFn - Population"
                                                                     : L"ETStdDevtAggrFn - Sample");
        }
    };

    /// The DISTINCT forms of both regimes; with in_isStdDev the variance's root.
    template <typename ArgT>
    class ETVarDistinctAggrFnT : public ETDistinctAggregateFn<typename ETVarTraits<ArgT>::Result, ArgT>
    {
    public:
        typedef typename ETVarTraits<ArgT>::Result Result;

        ETVarDistinctAggrFnT(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                             talvo_int16 in_resultScale, const std::atomic<bool>& in_cancelFlag,
                             DSIExtExecutorContext& in_context, bool in_isPopulation, bool in_isStdDev);

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool CalculateValue(Result& io_result) override;

    private:
        talvo_int16 m_resultScale;
        bool m_isPopulation;
        bool m_isStdDev;
    };

    template <typename ResultT, typename ArgT>
    class ETVarDistinctAggrFn : public ETVarDistinctAggrFnT<ArgT>
    {
    public:
        ETVarDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                            talvo_int16 in_resultScale, const std::atomic<bool>& in_cancelFlag,
                            DSIExtExecutorContext& in_context, bool in_isPopulation) :
            ETVarDistinctAggrFnT<ArgT>(std::move(in_operand), in_metadata, in_resultScale, in_cancelFlag, in_context,
                                       in_isPopulation, false)
        {
        }
    };

    template <typename ResultT, typename ArgT>
    class ETStdDevDistinctAggrFn : public ETVarDistinctAggrFnT<ArgT>
    {
    public:
        ETStdDevDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                               talvo_int16 in_resultScale, const std::atomic<bool>& in_cancelFlag,
                               DSIExtExecutorContext& in_context, bool in_isPopulation) :
            ETVarDistinctAggrFnT<ArgT>(std::move(in_operand), in_metadata, in_resultScale, in_cancelFlag, in_context,
                                       in_isPopulation, true)
        {
        }
    };

    typedef ETVarDistinctAggrFn<Support::TDWExactNumericType, Support::TDWExactNumericType> ETVarDistinctExactNumAggrFn;
    typedef ETStdDevDistinctAggrFn<Support::TDWExactNumericType, Support::TDWExactNumericType>
        ETStdDevDistinctExactNumAggrFn;
}
}
