/*
 * Picks, for each pair of C interval kind and SQL target, the class that converts it, and binds
 * that class to CToSqlFunctor. A functor is built once from the two type descriptions and keeps
 * the precisions, scale or encoding it needs; each call then copies the source structure out and
 * passes it, or its one field and sign, to CIntervalTypesConversion together with those kept
 * values. Interval and number targets have a fixed length taken from their base class, while text
 * targets work theirs out in the constructor. The functors hold no state that changes between
 * calls.
 */
#pragma once
// SQL_C_INTERVAL_* parameters: into the SQL intervals of their own family, into text, and (the
// six single-field kinds) into the integers, NUMERIC and DECIMAL. Each routine keeps what its
// body reads from the two descriptions and hands the structure to CIntervalTypesConversion.

#include "Support/TypedDataWrapper/ComputeCIntervalToSqlCharSize.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <sql.h>
#include <sqltypes.h>

#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    namespace Impl
    {
        // Copying the bytes out means in_source needs no particular alignment, but a whole
        // SQL_INTERVAL_STRUCT must be readable there.
        inline SQL_INTERVAL_STRUCT ReadIntervalStruct(const void* in_source)
        {
            SQL_INTERVAL_STRUCT value;
            std::memcpy(&value, in_source, sizeof(value));
            return value;
        }

        // A range test: it holds only while the SQL interval types stay next to each other in
        // TDWType, with DAY first and YEAR_TO_MONTH last.
        constexpr bool IsIntervalTarget(TDWType in_type)
        {
            return (TDW_SQL_INTERVAL_DAY <= in_type) && (in_type <= TDW_SQL_INTERVAL_YEAR_TO_MONTH);
        }
    }

    /// Into an SQL interval of the same family.
    template <TDWType C, TDWType S>
    class CToSqlCIntervalToIntervalFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        // Source and target each have their own pair of precisions. GetPrecision gives the digits
        // of the fraction and GetIntervalPrecision those of the leading field, so the two must not
        // be swapped.
        CToSqlCIntervalToIntervalFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_sourceFractionalPrecision(in_cMetadata.GetPrecision()),
            m_sourceLeadingPrecision(in_cMetadata.GetIntervalPrecision()),
            m_targetFractionalPrecision(in_sqlMetadata.GetPrecision()),
            m_targetLeadingPrecision(in_sqlMetadata.GetIntervalPrecision())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // C and S go along as ordinary arguments, so one routine serves every pair of kinds.
            CIntervalTypesConversion::ConvertCIntervalToSqlInterval(C, S, Impl::ReadIntervalStruct(in_source), m_sourceFractionalPrecision,
                m_sourceLeadingPrecision, in_target, m_targetFractionalPrecision, m_targetLeadingPrecision, io_targetLength, in_listener);
        }

    private:
        talvo_int16 m_sourceFractionalPrecision;
        talvo_int32 m_sourceLeadingPrecision;
        talvo_int16 m_targetFractionalPrecision;
        talvo_int32 m_targetLeadingPrecision;
    };

    /// Into character or wide-character text; the target is sized to the longest text of the
    /// kind (with room for a terminator) or the column, whichever is smaller.
    template <TDWType C, TDWType S>
    class CToSqlCIntervalToTextFunctor
    {
    public:
        // The padding switch is resolved once here from the column and the flags source, so
        // in_flagsSource is not kept and calls do not consult it again.
        CToSqlCIntervalToTextFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource) :
            m_leadingPrecision(in_cMetadata.GetIntervalPrecision()),
            m_fractionalPrecision(in_cMetadata.GetPrecision()),
            m_targetEncoding(in_sqlMetadata.GetEncoding()),
            m_targetLength(0),
            m_padLeadingField(ResolveConversionSwitch(in_sqlMetadata, in_flagsSource, &IConversionFlagsSource::IsPaddingIntervalLeadingField))
        {
            // The size comes from the kind and the two precisions, not from a value, so the target
            // length can be prepared before any value is seen.
            const talvo_uint64 textSize = static_cast<talvo_uint64>(ComputeCIntervalToSqlCharSize<C>(m_leadingPrecision, m_fractionalPrecision));
            const talvo_uint64 characters = TextTargetCharacters(in_sqlMetadata.GetColumnSize(), textSize);
            // A wide target's length is counted in bytes: 20 characters at two bytes a unit give
            // 40.
            m_targetLength = IsWideCharacterTarget(S) ? characters * static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(m_targetEncoding)) : characters;
        }

        // The source length plays no part, because the structure has a fixed size and the text
        // limit is already known.
        talvo_uint64 PrepareTargetLength(talvo_int64) const { return m_targetLength; }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // Decided at compile time: the wide routine also takes the encoding, while the narrow
            // one writes plain char.
            if constexpr (IsWideCharacterTarget(S))
            {
                CIntervalTypesConversion::ConvertCIntervalToSqlWChar(C, Impl::ReadIntervalStruct(in_source), m_leadingPrecision, m_fractionalPrecision,
                    in_target, m_targetEncoding, io_targetLength, in_listener, m_padLeadingField);
            }
            else
            {
                CIntervalTypesConversion::ConvertCIntervalToSqlChar(C, Impl::ReadIntervalStruct(in_source), m_leadingPrecision, m_fractionalPrecision,
                    static_cast<char*>(in_target), io_targetLength, in_listener, m_padLeadingField);
            }
        }

    private:
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_fractionalPrecision;
        EncodingType m_targetEncoding;
        talvo_uint64 m_targetLength;
        bool m_padLeadingField;
    };

    /// A single-field kind into an integer: its one field with the interval's sign.
    template <TDWType C, TDWType S>
    class CToSqlCIntervalToIntegerFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        // Nothing is kept: the integer type follows from S, and the column's precision has no say
        // in the result.
        CToSqlCIntervalToIntegerFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const SQL_INTERVAL_STRUCT value = Impl::ReadIntervalStruct(in_source);
            // In an ODBC interval the fields are unsigned and the sign stands apart, so minus 5
            // days arrives as day 5 with interval_sign SQL_TRUE. The first unit of the kind's
            // shape is the one field of a single-field kind.
            CIntervalTypesConversion::ConvertCIntervalToSqlInteger<typename CToSqlNumberType<S>::Type>(
                CIntervalTypesConversion::FieldOfUnit(C, value, ShapeOfIntervalKind(C).m_units[0]), SQL_TRUE == value.interval_sign, in_target, in_listener);
            // The length is the same whether or not the conversion posted a result.
            io_targetLength = FixedSqlValueSize(S);
        }
    };

    /// YEAR, MONTH, DAY, HOUR or MINUTE into NUMERIC or DECIMAL, checked against the column's
    /// whole digits.
    template <TDWType C, TDWType S>
    class CToSqlCIntervalToExactFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        // Whole digits are precision less scale: precision 10 and scale 2 leave 8. When the scale
        // is equal or larger the count is 0; the test comes before the subtraction so that a
        // negative difference never turns into a huge unsigned number.
        CToSqlCIntervalToExactFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_maxIntegerDigits((in_sqlMetadata.GetPrecision() > in_sqlMetadata.GetScale())
                ? static_cast<talvo_uint32>(in_sqlMetadata.GetPrecision() - in_sqlMetadata.GetScale()) : 0)
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const SQL_INTERVAL_STRUCT value = Impl::ReadIntervalStruct(in_source);
            // in_target must already hold a TDWExactNumericType, since it is passed on as a
            // reference to one. Only the whole-number field and its sign are handed over, so no
            // scale is needed here.
            CIntervalTypesConversion::ConvertCIntervalToSqlExactNumeric(CIntervalTypesConversion::FieldOfUnit(C, value, ShapeOfIntervalKind(C).m_units[0]),
                SQL_TRUE == value.interval_sign, m_maxIntegerDigits, *static_cast<TDWExactNumericType*>(in_target), io_targetLength, in_listener);
        }

    private:
        talvo_uint32 m_maxIntegerDigits;
    };

    /// SECOND into NUMERIC or DECIMAL, the fraction kept to the column's scale.
    template <TDWType C, TDWType S>
    class CToSqlCIntervalSecondToExactFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        // Precision and scale are kept apart here, not reduced to whole digits, because the
        // fraction has to be fitted to the scale as well.
        CToSqlCIntervalSecondToExactFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_sourceFractionalPrecision(in_cMetadata.GetPrecision()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_targetScale(in_sqlMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // The whole structure is passed, as the fraction lies beside the seconds field and its
            // meaning depends on the source's fractional precision.
            CIntervalTypesConversion::ConvertCIntervalSecondToSqlExactNumeric(Impl::ReadIntervalStruct(in_source), m_sourceFractionalPrecision,
                *static_cast<TDWExactNumericType*>(in_target), m_targetPrecision, m_targetScale, io_targetLength, in_listener);
        }

    private:
        talvo_int16 m_sourceFractionalPrecision;
        talvo_int16 m_targetPrecision;
        talvo_int16 m_targetScale;
    };

    /// The routine of a C interval kind C and target S, chosen by the target's family.
    template <TDWType C, TDWType S>
    using CToSqlCIntervalFunctor = typename std::conditional<Impl::IsIntervalTarget(S), CToSqlCIntervalToIntervalFunctor<C, S>,
        typename std::conditional<IsNarrowCharacterTarget(S) || IsWideCharacterTarget(S), CToSqlCIntervalToTextFunctor<C, S>,
        typename std::conditional<!IsExactNumericTarget(S), CToSqlCIntervalToIntegerFunctor<C, S>,
        typename std::conditional<TDW_C_INTERVAL_SECOND == C, CToSqlCIntervalSecondToExactFunctor<C, S>,
                                  CToSqlCIntervalToExactFunctor<C, S>>::type>::type>::type>::type;

// Defines CToSqlFunctor for one C kind and any target S by deriving from the class that
// CToSqlCIntervalFunctor picks. The std::conditional chain only names its candidates, so just the
// chosen class is instantiated; FixedSqlValueSize, for one, is not asked for a text type through
// the interval class. The typedef lets the macro inherit the constructor under one name, whichever
// class was picked.
#define TALVO_C_INTERVAL_SOURCE(C) \
    template <TDWType S> \
    class CToSqlFunctor<C, S> : public CToSqlCIntervalFunctor<C, S> \
    { \
    public: \
        typedef CToSqlCIntervalFunctor<C, S> Base; \
        using Base::Base; \
    };
    // One line for each C interval kind. Without its line a kind has no specialization here and
    // falls to the primary template.
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_DAY)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_DAY_TO_HOUR)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_DAY_TO_MINUTE)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_DAY_TO_SECOND)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_HOUR)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_HOUR_TO_MINUTE)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_HOUR_TO_SECOND)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_MINUTE)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_MINUTE_TO_SECOND)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_MONTH)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_SECOND)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_YEAR)
    TALVO_C_INTERVAL_SOURCE(TDW_C_INTERVAL_YEAR_TO_MONTH)
#undef TALVO_C_INTERVAL_SOURCE
}
}
