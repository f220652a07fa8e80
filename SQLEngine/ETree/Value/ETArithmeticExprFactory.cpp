/*
 * Turns an arithmetic operator and the SQL types of its operands into an expression node whose
 * functor is fixed at compile time. Both public makers first offer the operation to the functor
 * factory, and only when it supplies nothing do they fall back to MakeNewExpr. That method
 * dispatches on the result type for date-times and for scaled intervals, otherwise on the left
 * operand's type, and hands over to the numeric, character, date-time or interval helpers. Those
 * helpers reorder operands where a functor expects the date-time or interval first, and raise an
 * SQL error for combinations that have no node.
 */
#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/DSIExt/IFunctorFactory.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddCharFunctor.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETDivideFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETMultiplyFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETOperIntervalFunctors.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETSubtractFunctorT.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using Support::SharedPtr;
    using Support::SqlTypeMetadata;
    using Support::TDWDate;
    using Support::TDWDayHourInterval;
    using Support::TDWDayMinuteInterval;
    using Support::TDWDaySecondInterval;
    using Support::TDWHourMinuteInterval;
    using Support::TDWHourSecondInterval;
    using Support::TDWMinuteSecondInterval;
    using Support::TDWSecondInterval;
    using Support::TDWSingleFieldInterval;
    using Support::TDWTime;
    using Support::TDWTimestamp;
    using Support::TDWYearMonthInterval;

    // The node's first operand is the date-time one, or the number of a numeric operation.
    struct Operands
    {
        // The metadata members are references, so an Operands value must not outlive the metadata
        // given to the factory. It is a short-lived bundle for the call that builds the node; the
        // expressions are held through shared pointers.
        const SqlTypeMetadata& m_firstMetadata;
        SharedPtr<ETValueExpr> m_first;
        const SqlTypeMetadata& m_secondMetadata;
        SharedPtr<ETValueExpr> m_second;
    };

    // F is the functor that does the arithmetic, for example ETAddFunctorT<int, int, int>. The
    // bundle is const, so the expressions are copied as shared pointers rather than moved, and a
    // helper that returns null instead of calling this leaves the bundle unchanged.
    template <typename F>
    ETValueExpr* Binary(SEArithmeticExprType in_exprType, const Operands& in_operands)
    {
        return new ETBinaryArithmeticExprT<F>(in_exprType, in_operands.m_firstMetadata, in_operands.m_first,
                                              in_operands.m_secondMetadata, in_operands.m_second);
    }

    // The unary counterpart of Binary; negation is the one operation built through it.
    template <typename F>
    ETValueExpr* Unary(const SqlTypeMetadata& in_metadata, SharedPtr<ETValueExpr> in_expr)
    {
        return new ETUnaryArithmeticExprT<F>(in_metadata, std::move(in_expr));
    }

    // The message names the types in the order they are passed, so a caller that has swapped its
    // operands decides which one is named first. Being noreturn, it can end a function that must
    // return a value.
    [[noreturn]] void ThrowInvalidBinaryType(const SqlTypeMetadata& in_first, const SqlTypeMetadata& in_second,
                                             SEArithmeticExprType in_exprType)
    {
        const Support::talvo_wstring& operatorText = SEGetStringForArithmeticFn(in_exprType);
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_BINARY_ARITH_TYPE),
                                        {in_first.GetTypeName(), in_second.GetTypeName(), operatorText}));
    }

    // Takes a bare SQL type code instead of metadata because some callers report the type that
    // selected the branch, not that of an operand.
    [[noreturn]] void ThrowInvalidNegation(talvo_int16 in_sqlType)
    {
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INVALID_ARITH_TYPE),
            {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType),
             SEGetStringForArithmeticFn(SE_ARITH_NEGATION)}));
    }

    // Decides which numbers may act as a day count next to a date or timestamp. BIT, NUMERIC,
    // DECIMAL and the floating types are left out, so a date plus a DECIMAL falls through to the
    // interval lookup, finds nothing there and is refused.
    bool IsInteger(talvo_int16 in_sqlType)
    {
        return (SQL_TINYINT == in_sqlType) || (SQL_SMALLINT == in_sqlType) || (SQL_INTEGER == in_sqlType) ||
               (SQL_BIGINT == in_sqlType);
    }

    // ODBC has an older and a newer code for each date-time type, and metadata may carry either;
    // the timestamp and time tests accept both in the same way.
    bool IsDate(talvo_int16 in_sqlType) { return (SQL_DATE == in_sqlType) || (SQL_TYPE_DATE == in_sqlType); }

    bool IsTimestamp(talvo_int16 in_sqlType)
    {
        return (SQL_TIMESTAMP == in_sqlType) || (SQL_TYPE_TIMESTAMP == in_sqlType);
    }

    // T over the four operators and negation, the operands in their own order.
    template <typename T>
    ETValueExpr* MakeNumeric(SEArithmeticExprType in_exprType, const SqlTypeMetadata& in_lMetadata,
                             SharedPtr<ETValueExpr> in_lExpr, const SqlTypeMetadata* in_rMetadata,
                             SharedPtr<ETValueExpr> in_rExpr)
    {
        // Negation must be dealt with before the right metadata is dereferenced below, because a
        // unary call passes null for it.
        if (SE_ARITH_NEGATION == in_exprType)
        {
            // Lets through signed integers, floating types and the exact numeric class, which is
            // not integral. For unsigned int both halves are false, so the negate functor is never
            // instantiated and the call ends in the throw.
            if constexpr (std::is_signed<T>::value || !std::is_integral<T>::value)
            {
                return Unary<ETNegateFunctorT<T>>(in_lMetadata, std::move(in_lExpr));
            }
            SE_THROW_INVALID_ARG();
        }
        // From here on the operation is binary and in_rMetadata must not be null.
        const Operands operands = {in_lMetadata, std::move(in_lExpr), *in_rMetadata, std::move(in_rExpr)};
        switch (in_exprType)
        {
            // The functor's type arguments are the result, the first operand and the second
            // operand. All three are T here, and T follows the left operand's SQL type, so the
            // right operand is expected in that same type.
            case SE_ARITH_ADDITION: return Binary<ETAddFunctorT<T, T, T>>(in_exprType, operands);
            case SE_ARITH_SUBTRACTION: return Binary<ETSubtractFunctorT<T, T, T>>(in_exprType, operands);
            case SE_ARITH_MULTIPLICATION: return Binary<ETMultiplyFunctorT<T, T, T>>(in_exprType, operands);
            case SE_ARITH_DIVISION: return Binary<ETDivideFunctorT<T, T, T>>(in_exprType, operands);
            default: SE_THROW_INVALID_ARG();
        }
    }

    // The signed or unsigned set by the result's flag alone; the unsigned set has no negation.
    template <typename S, typename U>
    ETValueExpr* MakeInteger(SEArithmeticExprType in_exprType, const SqlTypeMetadata& in_resultMetadata,
                             const SqlTypeMetadata& in_lMetadata, SharedPtr<ETValueExpr> in_lExpr,
                             const SqlTypeMetadata* in_rMetadata, SharedPtr<ETValueExpr> in_rExpr)
    {
        // The operands' own flags are not consulted. An SQL_INTEGER operation with an unsigned
        // result becomes MakeNumeric<unsigned int>. For a negation the unary maker passes the
        // operand's metadata as the result too, so negating an unsigned value ends in the throw
        // inside MakeNumeric.
        if (in_resultMetadata.IsUnsigned())
        {
            return MakeNumeric<U>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        }
        return MakeNumeric<S>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
    }

    // Addition is the only operator that character operands have. CharFunctorT is the narrow or
    // the wide functor, chosen by the caller from the left operand's type.
    template <typename CharFunctorT>
    ETValueExpr* MakeCharacter(SEArithmeticExprType in_exprType, const SqlTypeMetadata& in_lMetadata,
                               SharedPtr<ETValueExpr> in_lExpr, const SqlTypeMetadata* in_rMetadata,
                               SharedPtr<ETValueExpr> in_rExpr)
    {
        if (SE_ARITH_ADDITION == in_exprType)
        {
            return Binary<CharFunctorT>(in_exprType, {in_lMetadata, std::move(in_lExpr), *in_rMetadata, std::move(in_rExpr)});
        }
        // Negation needs its own error: it has no right operand, and the binary message below
        // dereferences in_rMetadata.
        if (SE_ARITH_NEGATION == in_exprType)
        {
            ThrowInvalidNegation(in_lMetadata.GetSqlType());
        }
        ThrowInvalidBinaryType(in_lMetadata, *in_rMetadata, in_exprType);
    }

    // D plus or minus a day count of the number's own type, signed or not.
    template <typename D, template <typename, typename, typename> class FunctorT>
    ETValueExpr* MakeDayCount(SEArithmeticExprType in_exprType, const Operands& in_operands)
    {
        // SqlTypeMetadata keeps the sign apart from the SQL type code, so both are needed to find
        // the C++ type. An unsigned SMALLINT added to a date gives ETAddFunctorT<TDWDate, TDWDate,
        // unsigned short>. FunctorT is a template parameter so that this one switch serves both
        // addition and subtraction.
        const bool isUnsigned = in_operands.m_secondMetadata.IsUnsigned();
        switch (in_operands.m_secondMetadata.GetSqlType())
        {
            case SQL_TINYINT:
                return isUnsigned ? Binary<FunctorT<D, D, unsigned char>>(in_exprType, in_operands)
                                  : Binary<FunctorT<D, D, signed char>>(in_exprType, in_operands);
            case SQL_SMALLINT:
                return isUnsigned ? Binary<FunctorT<D, D, unsigned short>>(in_exprType, in_operands)
                                  : Binary<FunctorT<D, D, short>>(in_exprType, in_operands);
            case SQL_INTEGER:
                return isUnsigned ? Binary<FunctorT<D, D, unsigned int>>(in_exprType, in_operands)
                                  : Binary<FunctorT<D, D, int>>(in_exprType, in_operands);
            // Stands for SQL_BIGINT alone as long as callers test IsInteger first. Without that
            // test any other type would be read as a 64-bit integer.
            default:
                return isUnsigned
                           ? Binary<FunctorT<D, D, unsigned long long>>(in_exprType, in_operands)
                           : Binary<FunctorT<D, D, long long>>(in_exprType, in_operands);
        }
    }

    // The interval node of D and FieldsT, or null when D does not move by those fields: dates by
    // years, months and days, times by hours, minutes and seconds.
    template <typename D, typename FieldsT, bool IS_ADD>
    ETValueExpr* IntervalNodeOf(SEArithmeticExprType in_exprType, const Operands& in_operands)
    {
        // FieldsT describes one SQL interval type: Interval is the class that stores the value,
        // and Unit says what the fields are counted in.
        typedef typename FieldsT::Interval Interval;
        constexpr bool bySeconds = (ETIntervalUnit::SECONDS == FieldsT::Unit);
        // These are the stored classes that combine days with smaller fields. The flag matters
        // only for a time: an interval counted in seconds would otherwise be accepted, though it
        // also carries days.
        constexpr bool hasDays = std::is_same<Interval, Support::TDWDayHourInterval>::value ||
                                 std::is_same<Interval, Support::TDWDayMinuteInterval>::value ||
                                 std::is_same<Interval, Support::TDWDaySecondInterval>::value;
        // A date refuses everything counted in seconds; a time refuses everything that is not, and
        // also intervals that carry days. A timestamp matches neither test and gets a node for
        // every FieldsT. As the choice is made at compile time, the functor is never instantiated
        // for a refused pair.
        if constexpr ((std::is_same<D, TDWDate>::value && bySeconds) ||
                      (std::is_same<D, TDWTime>::value && (!bySeconds || hasDays)))
        {
            return nullptr;
        }
        else
        {
            return Binary<ETOperIntervalFunctorT<D, FieldsT, IS_ADD>>(in_exprType, in_operands);
        }
    }

    template <typename D, bool IS_ADD>
    ETValueExpr* MakeIntervalNode(talvo_int16 in_intervalType, const Operands& in_operands)
    {
        // The operator stored in the node is derived from the same flag that selects the functor,
        // so the two cannot disagree.
        const SEArithmeticExprType exprType = IS_ADD ? SE_ARITH_ADDITION : SE_ARITH_SUBTRACTION;
        // Several interval types share one storage class, so the SQL type, not the class, has to
        // select the fields: SQL_INTERVAL_DAY and SQL_INTERVAL_HOUR lead to different FieldsT.
        switch (in_intervalType)
        {
            case SQL_INTERVAL_YEAR: return IntervalNodeOf<D, ETIntervalYearFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_MONTH: return IntervalNodeOf<D, ETIntervalMonthFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_DAY: return IntervalNodeOf<D, ETIntervalDayFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_HOUR: return IntervalNodeOf<D, ETIntervalHourFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_MINUTE: return IntervalNodeOf<D, ETIntervalMinuteFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_SECOND: return IntervalNodeOf<D, ETIntervalSecondFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_YEAR_TO_MONTH:
                return IntervalNodeOf<D, ETIntervalYearToMonthFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_DAY_TO_HOUR:
                return IntervalNodeOf<D, ETIntervalDayToHourFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_DAY_TO_MINUTE:
                return IntervalNodeOf<D, ETIntervalDayToMinuteFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_DAY_TO_SECOND:
                return IntervalNodeOf<D, ETIntervalDayToSecondFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_HOUR_TO_MINUTE:
                return IntervalNodeOf<D, ETIntervalHourToMinuteFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_HOUR_TO_SECOND:
                return IntervalNodeOf<D, ETIntervalHourToSecondFields, IS_ADD>(exprType, in_operands);
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return IntervalNodeOf<D, ETIntervalMinuteToSecondFields, IS_ADD>(exprType, in_operands);
            // Null means that the second operand is no interval. Callers treat this and a null
            // from IntervalNodeOf alike and raise the invalid-type error, since only they know the
            // order in which to name the operands.
            default: return nullptr;
        }
    }

    // The functors of the interval classes without seconds.
    template <typename I>
    struct IntervalFunctors
    {
        // MakeIntervalArithmetic refers to these member names through its FunctorsT parameter, so
        // this struct and IntervalSecondsFunctors must offer the same three: Add, Subtract and
        // Scale.
        typedef ETAddFunctorT<I, I, I> Add;
        typedef ETSubtractFunctorT<I, I, I> Subtract;
        // N is the C++ type of the number. Scale<int, false> is ETMultiplyIntervalFunctorT<I, I,
        // int> and Scale<int, true> is ETDivideFunctorT<I, I, int>. Naming both in the conditional
        // does not instantiate them; only the selected functor is instantiated, when Binary uses
        // it.
        template <typename N, bool IS_DIVISION>
        using Scale = typename std::conditional<IS_DIVISION, ETDivideFunctorT<I, I, N>,
                                                ETMultiplyIntervalFunctorT<I, I, N>>::type;
    };

    // The functors of the interval classes with seconds.
    template <typename I>
    struct IntervalSecondsFunctors
    {
        // A sum or difference of intervals with seconds goes through dedicated functors instead of
        // the general ETAddFunctorT and ETSubtractFunctorT.
        typedef ETAddIntervalSecondFunctorT<I, I, I> Add;
        typedef ETSubtractIntervalSecondFunctorT<I, I, I> Subtract;
        // Same contract as the Scale above: true selects division, false multiplication, and the
        // interval is both the result and the first operand.
        template <typename N, bool IS_DIVISION>
        using Scale = typename std::conditional<IS_DIVISION, ETDivideIntervalSecondFunctorT<I, I, N>,
                                                ETMultiplyIntervalSecondFunctorT<I, I, N>>::type;
    };

    // The interval (first operand) times or divided by the number, read in the type its TDWType
    // selects; null for a type that is no number, the binary types between the numbers included.
    template <typename FunctorsT, bool IS_DIVISION>
    ETValueExpr* MakeIntervalScale(SEArithmeticExprType in_exprType, const Operands& in_operands,
                                   Support::TDWType in_numberType)
    {
        // The TDWType already tells signed from unsigned, so unlike MakeDayCount this switch needs
        // no separate look at the sign flag. A signed BIGINT that multiplies an interval without
        // seconds yields ETMultiplyIntervalFunctorT<I, I, long long>.
        switch (in_numberType)
        {
            // A BIT is read as an unsigned byte and so scales an interval like any other small
            // number, although BIT has no arithmetic of its own in MakeNewExpr.
            case Support::TDW_SQL_BIT:
            case Support::TDW_SQL_UTINYINT:
                return Binary<typename FunctorsT::template Scale<unsigned char, IS_DIVISION>>(in_exprType, in_operands);
            case Support::TDW_SQL_NUMERIC:
            case Support::TDW_SQL_DECIMAL:
                return Binary<typename FunctorsT::template Scale<Support::TDWExactNumericType, IS_DIVISION>>(
                    in_exprType, in_operands);
            case Support::TDW_SQL_STINYINT:
                return Binary<typename FunctorsT::template Scale<signed char, IS_DIVISION>>(in_exprType, in_operands);
            case Support::TDW_SQL_SSMALLINT:
                return Binary<typename FunctorsT::template Scale<short, IS_DIVISION>>(in_exprType, in_operands);
            case Support::TDW_SQL_USMALLINT:
                return Binary<typename FunctorsT::template Scale<unsigned short, IS_DIVISION>>(in_exprType,
                                                                                              in_operands);
            case Support::TDW_SQL_SINTEGER:
                return Binary<typename FunctorsT::template Scale<int, IS_DIVISION>>(in_exprType, in_operands);
            case Support::TDW_SQL_UINTEGER:
                return Binary<typename FunctorsT::template Scale<unsigned int, IS_DIVISION>>(in_exprType, in_operands);
            case Support::TDW_SQL_SBIGINT:
                return Binary<typename FunctorsT::template Scale<long long, IS_DIVISION>>(in_exprType, in_operands);
            case Support::TDW_SQL_UBIGINT:
                return Binary<typename FunctorsT::template Scale<unsigned long long, IS_DIVISION>>(in_exprType,
                                                                                                  in_operands);
            case Support::TDW_SQL_REAL:
                return Binary<typename FunctorsT::template Scale<float, IS_DIVISION>>(in_exprType, in_operands);
            // SQL_FLOAT is a double-precision type in ODBC, so it shares the case of DOUBLE; REAL
            // is the single-precision one.
            case Support::TDW_SQL_FLOAT:
            case Support::TDW_SQL_DOUBLE:
                return Binary<typename FunctorsT::template Scale<double, IS_DIVISION>>(in_exprType, in_operands);
            // An interval as the second operand also ends here, so an interval times or divided by
            // another interval is refused by the caller.
            default: return nullptr;
        }
    }

    // The node of one interval operation over class I, the interval always the node's first
    // operand. Both operands of a sum or difference must have one type, fractional precision
    // included, as the node reads them as one class at one precision.
    template <typename I, typename FunctorsT>
    ETValueExpr* MakeIntervalArithmetic(SEArithmeticExprType in_exprType, const SqlTypeMetadata& in_lMetadata,
                                  SharedPtr<ETValueExpr> in_lExpr, const SqlTypeMetadata* in_rMetadata,
                                  SharedPtr<ETValueExpr> in_rExpr)
    {
        // Handled before the assertion because a negation comes without right metadata.
        if (SE_ARITH_NEGATION == in_exprType)
        {
            return Unary<ETNegateFunctorT<I>>(in_lMetadata, std::move(in_lExpr));
        }
        TALVO_ASSERT(in_rMetadata);
        const SqlTypeMetadata& rMetadata = *in_rMetadata;
        // Stays null until a scaling node has been built; the division case relies on this to
        // detect a number divided by an interval.
        ETValueExpr* node = nullptr;
        switch (in_exprType)
        {
            case SE_ARITH_ADDITION:
            case SE_ARITH_SUBTRACTION:
            {
                // The class alone is not enough to match operands: DAY and HOUR intervals are both
                // TDWSingleFieldInterval, so adding them would mix units if the SQL types were not
                // compared. Precision counts only where the class has a fraction: SECOND intervals
                // of precision 3 and 6 are refused together, while for DAY intervals the precision
                // is not looked at.
                if ((in_lMetadata.GetSqlType() != rMetadata.GetSqlType()) ||
                    (ETIntervalShape<I>::HAS_FRACTION && (in_lMetadata.GetPrecision() != rMetadata.GetPrecision())))
                {
                    ThrowInvalidBinaryType(in_lMetadata, rMetadata, in_exprType);
                }
                const Operands operands = {in_lMetadata, std::move(in_lExpr), rMetadata, std::move(in_rExpr)};
                return (SE_ARITH_ADDITION == in_exprType) ? Binary<typename FunctorsT::Add>(in_exprType, operands)
                                                          : Binary<typename FunctorsT::Subtract>(in_exprType, operands);
            }
            case SE_ARITH_MULTIPLICATION:
                // With the interval on the left the operands already stand in the order the
                // scaling functors expect.
                if (in_lMetadata.IsIntervalType())
                {
                    node = MakeIntervalScale<FunctorsT, false>(
                        in_exprType, {in_lMetadata, std::move(in_lExpr), rMetadata, std::move(in_rExpr)},
                        rMetadata.GetTDWType());
                    if (!node)
                    {
                        // The expressions have been moved from by now, but the message needs only
                        // the metadata.
                        ThrowInvalidBinaryType(in_lMetadata, rMetadata, in_exprType);
                    }
                    return node;
                }
                // The number is on the left, so the operands are swapped: 3 * INTERVAL DAY is
                // built as the interval times 3. Multiplication allows this because the order does
                // not change the product. An error raised below therefore names the interval type
                // first.
                node = MakeIntervalScale<FunctorsT, false>(
                    in_exprType, {rMetadata, std::move(in_rExpr), in_lMetadata, std::move(in_lExpr)},
                    in_lMetadata.GetTDWType());
                if (!node)
                {
                    ThrowInvalidBinaryType(rMetadata, in_lMetadata, in_exprType);
                }
                return node;
            case SE_ARITH_DIVISION:
                // There is no swapped form for division. A number divided by an interval skips
                // this block, leaves the node null and is reported just like a divisor that is no
                // number.
                if (in_lMetadata.IsIntervalType())
                {
                    node = MakeIntervalScale<FunctorsT, true>(
                        in_exprType, {in_lMetadata, std::move(in_lExpr), rMetadata, std::move(in_rExpr)},
                        rMetadata.GetTDWType());
                }
                if (!node)
                {
                    ThrowInvalidBinaryType(in_lMetadata, rMetadata, in_exprType);
                }
                return node;
            default: SE_THROW_INVALID_ARG();
        }
    }

    // For interval classes without a seconds field. The caller chooses between this and the
    // seconds variant by SQL type and runs CheckIntervalTypes first, as nothing further down
    // compares the result type.
    template <typename I>
    ETValueExpr* MakeNewIntervalExpression(SEArithmeticExprType in_exprType, const SqlTypeMetadata& in_lMetadata,
                                           SharedPtr<ETValueExpr> in_lExpr, const SqlTypeMetadata* in_rMetadata,
                                           SharedPtr<ETValueExpr> in_rExpr)
    {
        return MakeIntervalArithmetic<I, IntervalFunctors<I>>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                              in_rMetadata, std::move(in_rExpr));
    }

    // For the interval classes with a seconds field. It differs from MakeNewIntervalExpression
    // only in the set of functors it passes on.
    template <typename I>
    ETValueExpr* MakeNewIntervalSecondsExpression(SEArithmeticExprType in_exprType,
                                                  const SqlTypeMetadata& in_lMetadata,
                                                  SharedPtr<ETValueExpr> in_lExpr,
                                                  const SqlTypeMetadata* in_rMetadata,
                                                  SharedPtr<ETValueExpr> in_rExpr)
    {
        return MakeIntervalArithmetic<I, IntervalSecondsFunctors<I>>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                     in_rMetadata, std::move(in_rExpr));
    }

    // The interval operand and the result must have the type that chose the interval class: the
    // node reads that class from the one and writes it into the other's storage.
    void CheckIntervalTypes(SEArithmeticExprType in_exprType, talvo_int16 in_intervalType,
                            const SqlTypeMetadata& in_resultMetadata, const SqlTypeMetadata& in_lMetadata,
                            const SqlTypeMetadata* in_rMetadata)
    {
        // Only the result is compared for a negation: outside multiplication and division the
        // interval type comes from the operand itself, and there is no right metadata to read.
        if (SE_ARITH_NEGATION == in_exprType)
        {
            if (in_resultMetadata.GetSqlType() != in_intervalType)
            {
                ThrowInvalidNegation(in_resultMetadata.GetSqlType());
            }
            return;
        }
        // The interval is the right operand only in a number times an interval. A number divided
        // by an interval keeps the left operand as the one to test; that operand is no interval,
        // so the comparison below fails and the division is refused.
        const bool intervalOnRight = (SE_ARITH_MULTIPLICATION == in_exprType) && !in_lMetadata.IsIntervalType();
        const SqlTypeMetadata& interval = intervalOnRight ? *in_rMetadata : in_lMetadata;
        // With a DAY result, INTEGER * DAY passes, because the right operand and the result both
        // match. DAY * INTEGER with an HOUR result fails: the key is HOUR while the left operand
        // is DAY.
        if ((interval.GetSqlType() != in_intervalType) || (in_resultMetadata.GetSqlType() != in_intervalType))
        {
            ThrowInvalidBinaryType(in_lMetadata, *in_rMetadata, in_exprType);
        }
    }

    // Declared but not defined, so using MakeDateTime with a class that has no specialization
    // fails to compile.
    template <typename D>
    struct DateTimeRules;

    template <>
    struct DateTimeRules<TDWDate>
    {
        // TYPE is compared with the left operand of an addition. HAS_DAY_COUNTS switches on
        // integer day counts, differences and negation together. Holds says which SQL types carry
        // enough data to be read as the class.
        static constexpr Support::TDWType TYPE = Support::TDW_SQL_TYPE_DATE;
        static constexpr bool HAS_DAY_COUNTS = true;
        // A timestamp begins with a date, so either may be read as one.
        static bool Holds(talvo_int16 in_sqlType) { return IsDate(in_sqlType) || IsTimestamp(in_sqlType); }
    };

    template <>
    struct DateTimeRules<TDWTimestamp>
    {
        static constexpr Support::TDWType TYPE = Support::TDW_SQL_TYPE_TIMESTAMP;
        static constexpr bool HAS_DAY_COUNTS = true;
        // Narrower than the rule for dates: a date has no time part, so it cannot be read as a
        // timestamp.
        static bool Holds(talvo_int16 in_sqlType) { return IsTimestamp(in_sqlType); }
    };

    template <>
    struct DateTimeRules<TDWTime>
    {
        static constexpr Support::TDWType TYPE = Support::TDW_SQL_TYPE_TIME;
        // Leaves times with intervals only: adding an integer, subtracting one time from another
        // and negating a time are all refused.
        static constexpr bool HAS_DAY_COUNTS = false;
        static bool Holds(talvo_int16 in_sqlType) { return (SQL_TIME == in_sqlType) || (SQL_TYPE_TIME == in_sqlType); }
    };

    // D - date or D - timestamp, each operand read as its own class.
    template <typename D>
    ETValueExpr* MakeDifference(const Operands& in_operands)
    {
        // Whether the right operand is a date or a timestamp is known only at run time, so both
        // functors are compiled and one is picked. Callers make sure it is one of the two. The
        // result is a double in every case.
        const bool rightIsDate = IsDate(in_operands.m_secondMetadata.GetSqlType());
        if constexpr (std::is_same<D, TDWDate>::value)
        {
            // When D is TDWDate the left operand may still be a timestamp, since
            // DateTimeRules<TDWDate>::Holds accepts one. It is then read as a full timestamp
            // rather than as its leading date. For D = TDWTimestamp the left operand is known to
            // be a timestamp already.
            if (IsTimestamp(in_operands.m_firstMetadata.GetSqlType()))
            {
                return rightIsDate ? Binary<ETSubtractFunctorT<double, TDWTimestamp, TDWDate>>(SE_ARITH_SUBTRACTION, in_operands)
                                   : Binary<ETSubtractFunctorT<double, TDWTimestamp, TDWTimestamp>>(SE_ARITH_SUBTRACTION, in_operands);
            }
        }
        return rightIsDate ? Binary<ETSubtractFunctorT<double, D, TDWDate>>(SE_ARITH_SUBTRACTION, in_operands)
                           : Binary<ETSubtractFunctorT<double, D, TDWTimestamp>>(SE_ARITH_SUBTRACTION, in_operands);
    }

    // + with the date-time on either side, - with it on the left, negation for dates and
    // timestamps.
    template <typename D>
    ETValueExpr* MakeDateTime(SEArithmeticExprType in_exprType, const SqlTypeMetadata& in_lMetadata,
                              SharedPtr<ETValueExpr> in_lExpr, const SqlTypeMetadata* in_rMetadata,
                              SharedPtr<ETValueExpr> in_rExpr)
    {
        typedef DateTimeRules<D> Rules;
        if (SE_ARITH_NEGATION == in_exprType)
        {
            // Compiled out for times, so no negate functor is instantiated for TDWTime and the
            // throw below is all that remains.
            if constexpr (Rules::HAS_DAY_COUNTS)
            {
                return Unary<ETNegateFunctorT<D>>(in_lMetadata, std::move(in_lExpr));
            }
            ThrowInvalidNegation(in_lMetadata.GetSqlType());
        }
        // Binding the reference is valid only after the negation branch, where the pointer may be
        // null.
        const SqlTypeMetadata& rMetadata = *in_rMetadata;
        ETValueExpr* node = nullptr;
        if (SE_ARITH_ADDITION == in_exprType)
        {
            // With the date-time on the left, the operands already stand in the order the functors
            // expect.
            if (Rules::TYPE == in_lMetadata.GetTDWType())
            {
                const Operands operands = {in_lMetadata, std::move(in_lExpr), rMetadata, std::move(in_rExpr)};
                if constexpr (Rules::HAS_DAY_COUNTS)
                {
                    // Integers have to be tried before intervals, because MakeIntervalNode returns
                    // null for every type that is no interval.
                    if (IsInteger(rMetadata.GetSqlType()))
                    {
                        return MakeDayCount<D, ETAddFunctorT>(in_exprType, operands);
                    }
                }
                // A second date-time is refused here as well: DATE + DATE finds no interval case,
                // and the null leads to the error.
                node = MakeIntervalNode<D, true>(rMetadata.GetSqlType(), operands);
                if (!node)
                {
                    ThrowInvalidBinaryType(in_lMetadata, rMetadata, in_exprType);
                }
                return node;
            }
            // The functors want the date-time first, so the right operand is moved to the front.
            // For 5 + DATE, with 5 an INTEGER, the node is built as the date plus 5, with
            // ETAddFunctorT<TDWDate, TDWDate, int>.
            const Operands swapped = {rMetadata, std::move(in_rExpr), in_lMetadata, std::move(in_lExpr)};
            if constexpr (Rules::HAS_DAY_COUNTS)
            {
                // Both halves are needed: the left must be a day count, and the right must be
                // something that can be read as D.
                if (IsInteger(in_lMetadata.GetSqlType()) && Rules::Holds(rMetadata.GetSqlType()))
                {
                    return MakeDayCount<D, ETAddFunctorT>(in_exprType, swapped);
                }
            }
            // Without this test the right operand would be read as a D whatever its type. When it
            // fails, the node remains null and the error below is raised.
            if (Rules::Holds(rMetadata.GetSqlType()))
            {
                node = MakeIntervalNode<D, true>(in_lMetadata.GetSqlType(), swapped);
            }
            if (!node)
            {
                // The types are named in the swapped order, the right operand first.
                ThrowInvalidBinaryType(rMetadata, in_lMetadata, in_exprType);
            }
            return node;
        }
        // The left operand is the date-time; one too short to hold a D is refused rather than
        // read past its end.
        if ((SE_ARITH_SUBTRACTION != in_exprType) || !Rules::Holds(in_lMetadata.GetSqlType()))
        {
            ThrowInvalidBinaryType(in_lMetadata, rMetadata, in_exprType);
        }
        const Operands operands = {in_lMetadata, std::move(in_lExpr), rMetadata, std::move(in_rExpr)};
        // Only a subtraction with a readable date-time on the left gets this far; multiplication
        // and division of date-times were refused above.
        const talvo_int16 rType = rMetadata.GetSqlType();
        if constexpr (Rules::HAS_DAY_COUNTS)
        {
            // An integer on the right gives back a D moved by that many days, while a date or
            // timestamp on the right gives a double. The two tests exclude each other, so the kind
            // of result depends on the right operand's type alone.
            if (IsInteger(rType))
            {
                return MakeDayCount<D, ETSubtractFunctorT>(in_exprType, operands);
            }
            if (IsDate(rType) || IsTimestamp(rType))
            {
                return MakeDifference<D>(operands);
            }
        }
        // The last possibility, and the only one for times. TIME - TIME comes here with
        // SQL_TYPE_TIME as the interval type, matches no case and is refused.
        node = MakeIntervalNode<D, false>(rType, operands);
        if (!node)
        {
            ThrowInvalidBinaryType(in_lMetadata, rMetadata, in_exprType);
        }
        return node;
    }
}

ETValueExpr* ETArithmeticExprFactory::MakeNewBinaryExpr(SEArithmeticExprType in_exprType,
                                                        const SqlTypeMetadata& in_resultMetadata,
                                                        const SqlTypeMetadata& in_lMetadata,
                                                        SharedPtr<ETValueExpr> in_lExpr,
                                                        const SqlTypeMetadata& in_rMetadata,
                                                        SharedPtr<ETValueExpr> in_rExpr,
                                                        IFunctorFactory& in_functorFactory)
{
    // Checked before the functor factory is asked, so neither a custom nor a built-in node is ever
    // created around a null operand.
    if (in_lExpr.IsNull() || in_rExpr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // The expressions are passed as copies of the shared pointers, not moved, because they are
    // still needed below if the factory has no functor for this operation.
    ETValueExpr* custom = MakeNewCustomBinaryExpr(in_functorFactory, in_exprType, in_resultMetadata, in_lMetadata,
                                                  in_lExpr, in_rMetadata, in_rExpr);
    if (custom)
    {
        return custom;
    }
    // The operands can be given up now. The right metadata goes by pointer because MakeNewExpr
    // also serves the unary case, where it is null.
    return MakeNewExpr(in_exprType, in_resultMetadata, in_lMetadata, std::move(in_lExpr), &in_rMetadata,
                       std::move(in_rExpr));
}

ETValueExpr* ETArithmeticExprFactory::MakeNewUnaryExpr(const SqlTypeMetadata& in_metadata,
                                                       SharedPtr<ETValueExpr> in_expr,
                                                       IFunctorFactory& in_functorFactory)
{
    if (in_expr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // As in the binary maker, the expression is copied here and moved only in the fallback.
    ETValueExpr* custom = MakeNewCustomUnaryExpr(in_functorFactory, in_metadata, in_expr);
    if (custom)
    {
        return custom;
    }
    // The same metadata describes the operand and the result, so a negation keeps its operand's
    // type, and the dispatch by result type sees the operand's type.
    return MakeNewExpr(SE_ARITH_NEGATION, in_metadata, in_metadata, std::move(in_expr), nullptr,
                       SharedPtr<ETValueExpr>());
}

ETValueExpr* ETArithmeticExprFactory::MakeNewCustomBinaryExpr(IFunctorFactory& in_functorFactory,
                                                              SEArithmeticExprType in_exprType,
                                                              const SqlTypeMetadata& in_resultMetadata,
                                                              const SqlTypeMetadata& in_lMetadata,
                                                              SharedPtr<ETValueExpr> in_lExpr,
                                                              const SqlTypeMetadata& in_rMetadata,
                                                              SharedPtr<ETValueExpr> in_rExpr)
{
    // The factory is asked with the operator and the result type only; it is not told the operand
    // types. A functor it returns replaces every built-in rule, including the type checks further
    // down.
    Support::AutoPtr<DSIExtBinaryValueFunctor> functor =
        in_functorFactory.CreateBinaryArithmeticFunctor(in_exprType, in_resultMetadata);
    // Null is not an error here: it tells the caller to go on with the built-in functors.
    if (functor.IsNull())
    {
        return nullptr;
    }
    // The functor moves into the node, so its lifetime is tied to the expression from here on.
    return new ETBinaryArithmeticExpr(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                      std::move(in_rExpr), std::move(functor));
}

ETValueExpr* ETArithmeticExprFactory::MakeNewCustomUnaryExpr(IFunctorFactory& in_functorFactory,
                                                             const SqlTypeMetadata& in_metadata,
                                                             SharedPtr<ETValueExpr> in_expr)
{
    // Follows the same protocol as the binary version: a null functor yields a null node, and the
    // caller falls back to the built-in negation.
    Support::AutoPtr<DSIExtUnaryValueFunctor> functor = in_functorFactory.CreateNegationFunctor(in_metadata);
    if (functor.IsNull())
    {
        return nullptr;
    }
    return new ETUnaryArithmeticExpr(in_metadata, std::move(in_expr), std::move(functor));
}

ETValueExpr* ETArithmeticExprFactory::MakeNewExpr(SEArithmeticExprType in_exprType,
                                                  const SqlTypeMetadata& in_resultMetadata,
                                                  const SqlTypeMetadata& in_lMetadata,
                                                  SharedPtr<ETValueExpr> in_lExpr,
                                                  const SqlTypeMetadata* in_rMetadata,
                                                  SharedPtr<ETValueExpr> in_rExpr)
{
    // The binary helpers dereference the right metadata, so only a negation may come without it.
    TALVO_ASSERT((SE_ARITH_NEGATION == in_exprType) || in_rMetadata);
    // A date-time result is tested before the left operand's type. INTEGER + DATE would otherwise
    // be keyed by its left operand and land in the integer rules, which would read the date as a
    // number.
    if (Support::TDW_SQL_TYPE_DATE == in_resultMetadata.GetTDWType())
    {
        return MakeDateTime<TDWDate>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
    }
    // Kept apart from dates because the class decides how much of the value is read and written.
    if (Support::TDW_SQL_TYPE_TIMESTAMP == in_resultMetadata.GetTDWType())
    {
        return MakeDateTime<TDWTimestamp>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                          std::move(in_rExpr));
    }
    // An interval plus a time is the time plus the interval.
    if (Support::TDW_SQL_TYPE_TIME == in_resultMetadata.GetTDWType())
    {
        return MakeDateTime<TDWTime>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
    }
    // A number times an interval is an interval operation; so is a number divided by one, which
    // the interval rules then refuse rather than the number's rules reading the interval.
    const bool byResult = ((SE_ARITH_MULTIPLICATION == in_exprType) || (SE_ARITH_DIVISION == in_exprType)) &&
                          in_resultMetadata.IsIntervalType();
    // For INTEGER * INTERVAL DAY with a DAY result the key is SQL_INTERVAL_DAY, not SQL_INTEGER,
    // which leads to the interval cases below. INTEGER * INTEGER has no interval result, so its
    // key is the left operand's type.
    const talvo_int16 key = byResult ? in_resultMetadata.GetSqlType() : in_lMetadata.GetSqlType();
    switch (key)
    {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
            return MakeCharacter<ETAddCharFunctor>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                                   std::move(in_rExpr));
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            return MakeCharacter<ETAddWCharFunctor>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                                    std::move(in_rExpr));
        // Bits and binary data have no built-in arithmetic. Both calls throw and are marked
        // noreturn, so control cannot run on into the numeric case that follows.
        case SQL_BIT:
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            if (SE_ARITH_NEGATION == in_exprType)
            {
                ThrowInvalidNegation(key);
            }
            ThrowInvalidBinaryType(in_lMetadata, *in_rMetadata, in_exprType);
        // One exact numeric class serves both SQL types, and the result's sign flag plays no part.
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return MakeNumeric<Support::TDWExactNumericType>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                             in_rMetadata, std::move(in_rExpr));
        // For the four integer types the key gives the width and the result metadata the sign,
        // which is why only these calls pass the result metadata on.
        case SQL_TINYINT:
            return MakeInteger<signed char, unsigned char>(in_exprType, in_resultMetadata, in_lMetadata,
                                                           std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        case SQL_SMALLINT:
            return MakeInteger<short, unsigned short>(in_exprType, in_resultMetadata, in_lMetadata,
                                                      std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        case SQL_INTEGER:
            return MakeInteger<int, unsigned int>(in_exprType, in_resultMetadata, in_lMetadata, std::move(in_lExpr),
                                                  in_rMetadata, std::move(in_rExpr));
        case SQL_BIGINT:
            return MakeInteger<long long, unsigned long long>(in_exprType, in_resultMetadata, in_lMetadata,
                                                              std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        case SQL_REAL:
            return MakeNumeric<float>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                      std::move(in_rExpr));
        // As in MakeIntervalScale, FLOAT and DOUBLE are both handled as double.
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return MakeNumeric<double>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                       std::move(in_rExpr));
        // Reached when the left operand is a date but the result is no date-time, as in DATE -
        // DATE with a double result. The branches above, keyed by the result, have already taken
        // the other cases.
        case SQL_DATE:
        case SQL_TYPE_DATE:
            return MakeDateTime<TDWDate>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                         std::move(in_rExpr));
        case SQL_TIME:
        case SQL_TYPE_TIME:
            return MakeDateTime<TDWTime>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                         std::move(in_rExpr));
        // The timestamp counterpart: TIMESTAMP - DATE with a double result arrives here and goes
        // on to MakeDifference.
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            return MakeDateTime<TDWTimestamp>(in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata,
                                              std::move(in_rExpr));
        // These five types share one storage class, so after this point the class no longer tells
        // them apart. CheckIntervalTypes has to come first, while the key still says which of them
        // was meant. SECOND is not among them: it has its own class and needs the functors for
        // seconds.
        case SQL_INTERVAL_YEAR:
        case SQL_INTERVAL_MONTH:
        case SQL_INTERVAL_DAY:
        case SQL_INTERVAL_HOUR:
        case SQL_INTERVAL_MINUTE:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalExpression<TDWSingleFieldInterval>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                     in_rMetadata, std::move(in_rExpr));
        // Each interval with several fields has its own class, but the order stays the same: check
        // the types, then build.
        case SQL_INTERVAL_YEAR_TO_MONTH:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalExpression<TDWYearMonthInterval>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                   in_rMetadata, std::move(in_rExpr));
        case SQL_INTERVAL_DAY_TO_HOUR:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalExpression<TDWDayHourInterval>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                 in_rMetadata, std::move(in_rExpr));
        case SQL_INTERVAL_DAY_TO_MINUTE:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalExpression<TDWDayMinuteInterval>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                   in_rMetadata, std::move(in_rExpr));
        case SQL_INTERVAL_HOUR_TO_MINUTE:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalExpression<TDWHourMinuteInterval>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                    in_rMetadata, std::move(in_rExpr));
        // From here on the classes contain seconds, so they go through
        // MakeNewIntervalSecondsExpression and its functors. A new interval type has to be put in
        // the group that matches its class.
        case SQL_INTERVAL_SECOND:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalSecondsExpression<TDWSecondInterval>(in_exprType, in_lMetadata, std::move(in_lExpr),
                                                                       in_rMetadata, std::move(in_rExpr));
        case SQL_INTERVAL_DAY_TO_SECOND:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalSecondsExpression<TDWDaySecondInterval>(
                in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        case SQL_INTERVAL_HOUR_TO_SECOND:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalSecondsExpression<TDWHourSecondInterval>(
                in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        case SQL_INTERVAL_MINUTE_TO_SECOND:
            CheckIntervalTypes(in_exprType, key, in_resultMetadata, in_lMetadata, in_rMetadata);
            return MakeNewIntervalSecondsExpression<TDWMinuteSecondInterval>(
                in_exprType, in_lMetadata, std::move(in_lExpr), in_rMetadata, std::move(in_rExpr));
        // A type without a case above, such as SQL_GUID, is reported by the left operand's SQL
        // type.
        default:
            SEThrowInvalidSqlType(in_lMetadata.GetSqlType(), __FILE__, __LINE__);
    }
}
}
}
