/*
 * Chooses the hash aggregate object for a function ID and an argument type. MakeNewHashAggrFn
 * switches on the ID; except for the counts, a helper template then has ETDispatchAggrArgument
 * turn the run-time SQL type into a C++ type, from which the class's type arguments follow at
 * compile time. MakeNewHashAggrFnWrapper makes the same choice and joins the function to its
 * operand. No state is kept between calls.
 */
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrTypeDispatch.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAvgHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETCountHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETExtremeCharHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETMaxHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETSumHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETVarHashAggrFn.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    typedef Support::AutoPtr<ETHashAggregateFn> FnPtr;

    /// AVG and SUM: numbers, exact numerics and intervals.
    template <template <typename, typename> class PlainT, template <typename, typename> class SecondsT>
    FnPtr MakeSumOrAvg(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                       SESetQuantifier in_setQuantifier)
    {
        // The lambda is compiled once for each type the dispatcher can pass, so its return type is
        // spelled out to be the same for all of them. The if constexpr chain drops the branches
        // that do not apply, so their class templates are not instantiated for an unsuitable T.
        return ETDispatchAggrArgument(in_metadata, [&](auto in_tag) -> FnPtr {
            typedef typename decltype(in_tag)::Type T;
            if constexpr (ETIsDateTime<T>::value)
            {
                // Date-time arguments are refused when the function is made, not when a row is
                // added.
                SE_THROW_INVALID_ARG();
            }
            else if constexpr (ETHasSeconds<T>::value)
            {
                // Tested ahead of the general interval branch, since a type that met both tests
                // would otherwise get PlainT.
                return FnPtr(new SecondsT<T, T>(in_metadata, in_functionID, in_setQuantifier));
            }
            else if constexpr (ETIsInterval<T>::value || std::is_same<T, Support::TDWExactNumericType>::value)
            {
                // Exact numerics and the other intervals stay in their own type, so exact values
                // do not pass through double.
                return FnPtr(new PlainT<T, T>(in_metadata, in_functionID, in_setQuantifier));
            }
            else
            {
                // Every remaining type is paired with double: a 32-bit integer argument gives
                // PlainT<double, T>, not PlainT<T, T>.
                return FnPtr(new PlainT<double, T>(in_metadata, in_functionID, in_setQuantifier));
            }
        });
    }

    /// VARIANCE and STDDEV: numbers and exact numerics.
    template <template <typename, typename> class FnT>
    FnPtr MakeStatistic(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier, bool in_isPopulation)
    {
        return ETDispatchAggrArgument(in_metadata, [&](auto in_tag) -> FnPtr {
            typedef typename decltype(in_tag)::Type T;
            if constexpr (ETIsDateTime<T>::value || ETIsInterval<T>::value)
            {
                // Stricter than MakeSumOrAvg: intervals are refused along with date-times, so SUM
                // accepts an interval column that VARIANCE rejects.
                SE_THROW_INVALID_ARG();
            }
            else if constexpr (std::is_same<T, Support::TDWExactNumericType>::value)
            {
                // As with sums, exact numerics keep their own type and the branch below uses
                // double; in_isPopulation is passed on unchanged in both.
                return FnPtr(new FnT<T, T>(in_metadata, in_functionID, in_setQuantifier, in_isPopulation));
            }
            else
            {
                return FnPtr(new FnT<double, T>(in_metadata, in_functionID, in_setQuantifier, in_isPopulation));
            }
        });
    }

    /// MAX and MIN keep one of the values: character data through the aggregate's collation,
    /// every fixed-size type as it is. Binary values are refused: they have no order here.
    template <template <typename> class FnT>
    FnPtr MakeExtreme(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                      SESetQuantifier in_setQuantifier, const DSI::IColumn& in_aggregate)
    {
        // Character types leave before the dispatch because comparing them needs the aggregate
        // column's collation. One class serves both MAX and MIN, told apart by in_functionID. The
        // set quantifier is not passed on; repeated values cannot change a maximum or a minimum.
        if (in_metadata.IsAnyCharacterType())
        {
            return FnPtr(new ETExtremeCharHashAggrFn(in_functionID, in_aggregate));
        }
        return ETDispatchAggrArgument(in_metadata, [&](auto in_tag) -> FnPtr {
            typedef typename decltype(in_tag)::Type T;
            // One type argument is enough, as the result is itself one of the argument's values.
            // No type is filtered out here, so date-times and intervals that the dispatcher passes
            // are accepted.
            return FnPtr(new FnT<T>(in_metadata, in_functionID, in_setQuantifier));
        });
    }
}

ETHashAggrFnWrapper* ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(SEAggrFunctionID in_functionID,
                                                                   SESetQuantifier in_setQuantifier,
                                                                   const Support::SqlTypeMetadata& in_argumentMetadata,
                                                                   const DSI::IColumn& in_aggregate,
                                                                   Support::SharedPtr<ETValueExpr> in_operand)
{
    // The function is made first: if the argument type is refused, the exception leaves before a
    // wrapper exists.
    FnPtr function = MakeNewHashAggrFn(in_functionID, in_setQuantifier, &in_argumentMetadata, in_aggregate);
    return new ETHashAggrFnWrapper(std::move(function), std::move(in_operand));
}

Support::AutoPtr<ETHashAggregateFn> ETHashAggrFnFactory::MakeNewHashAggrFn(SEAggrFunctionID in_functionID,
                                                                           SESetQuantifier in_setQuantifier,
                                                                           const Support::SqlTypeMetadata* in_argumentMetadata,
                                                                           const DSI::IColumn& in_aggregate)
{
    // COUNT(*) has no argument, so it is handled ahead of the assertion; it is the one ID for
    // which in_argumentMetadata may be null.
    if (SE_FUNCT_COUNT_STAR == in_functionID)
    {
        return FnPtr(new ETCountHashAggrFn(nullptr, in_functionID, in_setQuantifier));
    }
    TALVO_ASSERT(in_argumentMetadata);
    const Support::SqlTypeMetadata& metadata = *in_argumentMetadata;
    switch (in_functionID)
    {
        // Counting does not depend on the argument's C++ type, so there is no dispatch and no type
        // is refused at this point.
        case SE_FUNCT_COUNT:
            return FnPtr(new ETCountHashAggrFn(&metadata, in_functionID, in_setQuantifier));
        case SE_FUNCT_AVG:
            return MakeSumOrAvg<ETAvgHashAggrFn, ETAvgIntervalSecondHashAggrFn>(metadata, in_functionID, in_setQuantifier);
        // For example, SUM over an exact numeric becomes ETSumHashAggrFn<T, T>, over a double
        // ETSumHashAggrFn<double, double>, and over an interval with seconds
        // ETSumIntervalSecondHashAggrFn<T, T>.
        case SE_FUNCT_SUM:
            return MakeSumOrAvg<ETSumHashAggrFn, ETSumIntervalSecondHashAggrFn>(metadata, in_functionID, in_setQuantifier);
        case SE_FUNCT_MAX:
            return MakeExtreme<ETMaxHashAggrFn>(metadata, in_functionID, in_setQuantifier, in_aggregate);
        case SE_FUNCT_MIN:
            return MakeExtreme<ETMinHashAggrFn>(metadata, in_functionID, in_setQuantifier, in_aggregate);
        // Both IDs share one class; the comparison yields true for SE_FUNCT_VAR_POP and false for
        // SE_FUNCT_VAR. The STDDEV pair below works the same way.
        case SE_FUNCT_VAR:
        case SE_FUNCT_VAR_POP:
            return MakeStatistic<ETVarHashAggrFn>(metadata, in_functionID, in_setQuantifier,
                                                  SE_FUNCT_VAR_POP == in_functionID);
        case SE_FUNCT_STDDEV:
        case SE_FUNCT_STDDEV_POP:
            return MakeStatistic<ETStdDevHashAggrFn>(metadata, in_functionID, in_setQuantifier,
                                                     SE_FUNCT_STDDEV_POP == in_functionID);
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_functionID));
            return FnPtr();
    }
}
}
}
