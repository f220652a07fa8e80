/*
 * Picks the class of a DISTINCT aggregate node at run time and the C++ types it works on at
 * compile time. The function identifier selects a branch; except for COUNT, ETDispatchAggrArgument
 * then calls a generic lambda with a tag whose Type is the C++ type of the argument, and the
 * lambda instantiates the node template for it. The operand is moved into whichever single node is
 * built, so each path may consume it once.
 */
#include "SQLEngine/ETree/Value/ETAggrFnFactory.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrTypeDispatch.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAvgHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETCountHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETSumHashAggrFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETVarHashAggrFn.h"

namespace Talvo
{
namespace SQLEngine
{
ETAggregateFn* ETAggrFnFactory::MakeNewAggrFn(SEAggrFunctionID in_functionID, SESetQuantifier in_setQuantifier,
                                              const Support::SqlTypeMetadata& in_argumentMetadata,
                                              const DSI::IColumn& in_aggregate,
                                              Support::SharedPtr<ETValueExpr> in_operand,
                                              const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context)
{
    TALVO_ASSERT(SE_SQ_DISTINCT == in_setQuantifier);
    const Support::SqlTypeMetadata& metadata = in_argumentMetadata;
    // Read before the switch, so the aggregate must have column metadata even for COUNT and SUM,
    // which do not use the scale.
    const talvo_int16 resultScale = in_aggregate.GetMetadata()->GetScale();
    switch (in_functionID)
    {
        case SE_FUNCT_COUNT:
        case SE_FUNCT_COUNT_STAR:
            // COUNT needs no type dispatch: one class serves every argument type and works from
            // the metadata.
            return new ETCountDistinctAggrFn(std::move(in_operand), metadata, in_cancelFlag, in_context);
        case SE_FUNCT_AVG:
        case SE_FUNCT_SUM:
            return ETDispatchAggrArgument(metadata, [&](auto in_tag) -> ETAggregateFn* {
                typedef typename decltype(in_tag)::Type T;
                // The test is made at compile time, so the sum and average templates are never
                // instantiated for a date, time or timestamp; such an argument only compiles to
                // the throw.
                if constexpr (ETIsDateTime<T>::value)
                {
                    SE_THROW_INVALID_ARG();
                }
                else
                {
                    // R is double for a built-in arithmetic type and T itself otherwise: an int
                    // argument gives <double, int>, while an interval or exact numeric gives <T,
                    // T>.
                    typedef typename std::conditional<std::is_arithmetic<T>::value, double, T>::type R;
                    if (SE_FUNCT_SUM == in_functionID)
                    {
                        // Intervals with a seconds field have node classes of their own, for the
                        // sum here and the average below; neither takes the result scale.
                        if constexpr (ETHasSeconds<T>::value)
                        {
                            return new ETSumDistinctIntervalSecondAggrFn<R, T>(std::move(in_operand), metadata,
                                                                               in_cancelFlag, in_context);
                        }
                        return new ETSumDistinctAggrFn<R, T>(std::move(in_operand), metadata, in_cancelFlag, in_context);
                    }
                    if constexpr (ETHasSeconds<T>::value)
                    {
                        return new ETAvgDistinctIntervalSecondAggrFn<R, T>(std::move(in_operand), metadata,
                                                                           in_cancelFlag, in_context);
                    }
                    return new ETAvgDistinctAggrFn<R, T>(std::move(in_operand), metadata, resultScale, in_cancelFlag,
                                                         in_context);
                }
            });
        case SE_FUNCT_VAR:
        case SE_FUNCT_VAR_POP:
        case SE_FUNCT_STDDEV:
        case SE_FUNCT_STDDEV_POP:
            return ETDispatchAggrArgument(metadata, [&](auto in_tag) -> ETAggregateFn* {
                typedef typename decltype(in_tag)::Type T;
                // Narrower than AVG and SUM: intervals are refused here as well as date-times.
                if constexpr (ETIsDateTime<T>::value || ETIsInterval<T>::value)
                {
                    SE_THROW_INVALID_ARG();
                }
                else
                {
                    typedef typename std::conditional<std::is_arithmetic<T>::value, double, T>::type R;
                    // One class serves both the sample and the population form, told apart by this
                    // flag: VAR_POP and STDDEV_POP set it, VAR and STDDEV leave it false.
                    const bool isPopulation = (SE_FUNCT_VAR_POP == in_functionID) || (SE_FUNCT_STDDEV_POP == in_functionID);
                    if ((SE_FUNCT_STDDEV == in_functionID) || (SE_FUNCT_STDDEV_POP == in_functionID))
                    {
                        return new ETStdDevDistinctAggrFn<R, T>(std::move(in_operand), metadata, resultScale,
                                                                in_cancelFlag, in_context, isPopulation);
                    }
                    return new ETVarDistinctAggrFn<R, T>(std::move(in_operand), metadata, resultScale, in_cancelFlag,
                                                         in_context, isPopulation);
                }
            });
        default:
            // MAX and MIN arrive here too. If the assertion does not stop the call, the caller
            // receives null and no node.
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_functionID));
            return nullptr;
    }
}
}
}
