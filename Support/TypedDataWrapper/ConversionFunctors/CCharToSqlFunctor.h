/*
 * Turns the text of a character parameter into a value of a non-character SQL type, with the
 * target type choosing the code at compile time. Each functor gets 8-bit text from
 * GetParameterText, then hands it to the parsing routine of its target with the precisions or
 * limits saved at construction. Fixed-size targets report that size, while a binary target has its
 * size worked out from the source length beforehand. Problems go to the listener and the call
 * operators return nothing, so only the listener tells whether a value is good. The CToSqlFunctor
 * specialisations pick their functor class through CToSqlTextFunctorBase.
 */
#pragma once
// SQL_C_CHAR and SQL_C_WCHAR parameters into the non-character SQL types: the text is parsed
// (wide text after narrowing to 8-bit text; a character above U+00FF is 22018) by the
// StringTypesConversion routine of the target.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// The 8-bit text of a text parameter: SQL_C_CHAR as it comes, SQL_C_WCHAR narrowed into
    /// io_narrow; false (22018 posted) when the wide text cannot be narrowed.
    template <TDWType C>
    bool GetParameterText(const void* in_source, talvo_int64 in_sourceLength, EncodingType in_encoding, NarrowedText& io_narrow,
                          const char*& out_text, talvo_uint64& out_length, IConversionListener& in_listener)
    {
        if constexpr (TDW_C_WCHAR == C)
        {
            if (!io_narrow.Narrow(in_source, in_sourceLength, in_encoding))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return false;
            }
            // The narrowed text belongs to io_narrow, so that object has to outlast the use of
            // out_text; the functors keep it as a local beside the pointer.
            out_text = io_narrow.GetText();
            out_length = io_narrow.GetLength();
        }
        else
        {
            out_text = static_cast<const char*>(in_source);
            // The length has to be a real byte count by now: a negative marker would become a huge
            // unsigned length.
            out_length = static_cast<talvo_uint64>(in_sourceLength);
        }
        return true;
    }

    /// The body shared by the text sources C (SQL_C_CHAR or SQL_C_WCHAR) and target S.
    template <TDWType C, TDWType S>
    class CToSqlTextFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        // GetPrecision feeds two members because it is read two ways: as the total digits of an
        // exact numeric, and as the digits of the seconds fraction for times and timestamps.
        CToSqlTextFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_sourceEncoding(in_cMetadata.GetEncoding()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_targetScale(in_sqlMetadata.GetScale()),
            m_targetFractionalPrecision(in_sqlMetadata.GetPrecision())
        {
        }

        // When the text cannot be narrowed, the call ends before the target or io_targetLength is
        // touched. Once there is text, the length is set ahead of the parse, so it holds the fixed
        // size even if the parse then posts a problem.
        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const char* text = nullptr;
            talvo_uint64 length = 0;
            NarrowedText narrow;
            if (!GetParameterText<C>(in_source, in_sourceLength, m_sourceEncoding, narrow, text, length, in_listener))
            {
                return;
            }
            io_targetLength = FixedSqlValueSize(S);
            Parse(text, length, in_target, in_listener);
        }

    private:
        void Parse(const char* in_text, talvo_uint64 in_length, void* in_target, IConversionListener& in_listener)
        {
            // The chain is resolved at compile time and the branches not taken are never
            // instantiated. That lets each branch cast the target to its own type, and keeps
            // CToSqlNumberType away from the targets handled before the last branch.
            if constexpr (TDW_SQL_BIT == S)
            {
                StringTypesConversion::ConvertCharToBit(in_text, static_cast<talvo_int64>(in_length), *static_cast<unsigned char*>(in_target), in_listener);
            }
            else if constexpr ((TDW_SQL_REAL == S) || (TDW_SQL_FLOAT == S) || (TDW_SQL_DOUBLE == S))
            {
                StringTypesConversion::ConvertCharToApproxNum(in_text, static_cast<talvo_int64>(in_length), in_target, FixedSqlValueSize(S), in_listener, TDW_SQL_REAL != S);
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                StringTypesConversion::ConvertCCharToSqlExactNumeric<S>(in_text, in_length, m_targetPrecision, m_targetScale, *static_cast<TDWExactNumericType*>(in_target), in_listener);
            }
            else if constexpr (TDW_SQL_TYPE_DATE == S)
            {
                // The fields change only when the text gave a date (a failure keeps the value).
                TDWDate& date = *static_cast<TDWDate*>(in_target);
                // The present fields are read before the parse, so the target must already hold an
                // initialised date, not raw memory.
                talvo_int16 year = date.GetYear();
                talvo_uint16 month = date.GetMonth();
                talvo_uint16 day = date.GetDay();
                StringTypesConversion::StringToDate(in_text, in_length, true, year, month, day, in_listener);
                date = TDWDate(year, month, day);
            }
            else if constexpr (TDW_SQL_TYPE_TIME == S)
            {
                // As with the date, the old fields are the starting values and are written back
                // when the parse leaves them alone, so the target must be an initialised time here
                // too.
                TDWTime& time = *static_cast<TDWTime*>(in_target);
                talvo_uint16 hour = time.GetHour();
                talvo_uint16 minute = time.GetMinute();
                talvo_uint16 second = time.GetSecond();
                talvo_uint32 fraction = time.GetFraction();
                StringTypesConversion::StringToTime(in_text, in_length, true, m_targetFractionalPrecision, hour, minute, second, fraction, in_listener);
                time = TDWTime(hour, minute, second, fraction);
            }
            else if constexpr (TDW_SQL_GUID == S)
            {
                // The routine gets a local length, so a change it makes to it does not reach the
                // io_targetLength already set by the call operator.
                talvo_int64 length = FixedSqlValueSize(S);
                StringTypesConversion::ConvertCharToSqlGuid(in_text, static_cast<talvo_int64>(in_length), static_cast<TDWGuid*>(in_target), length, in_listener);
            }
            else if constexpr (TDW_SQL_TYPE_TIMESTAMP == S)
            {
                StringTypesConversion::StringToTimestamp(in_text, in_length, true, m_targetFractionalPrecision, *static_cast<TDWTimestamp*>(in_target), in_listener);
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Integer;
                static_assert(std::is_integral<Integer>::value, "no text conversion to this type");
                Integer scratch = 0;
                // Both arms are lvalues of the same type, so the expression refers to the target
                // itself and not to a copy. With a null target the text is still parsed and its
                // problems posted, and the number ends in scratch.
                StringTypesConversion::StringToInteger<Integer>(in_text, in_length, (nullptr != in_target) ? *static_cast<Integer*>(in_target) : scratch, in_listener);
            }
        }

        EncodingType m_sourceEncoding;
        talvo_int16 m_targetPrecision;
        talvo_int16 m_targetScale;
        talvo_int16 m_targetFractionalPrecision;
    };

    /// Hexadecimal text into BINARY, VARBINARY and LONGVARBINARY. The value is sized per call
    /// to the bytes the text can describe (two code units a byte), at most the column's length.
    /// Text with more bytes than the column holds is refused (22001), like any other parameter
    /// that does not fit its column.
    template <TDWType C>
    class CToSqlTextToBinaryFunctor
    {
    public:
        // PrepareTargetLength runs in the body, not in the initialiser list, because it reads both
        // the limit and the encoding, and m_sourceEncoding is the last member to be initialised.
        CToSqlTextToBinaryFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_targetLengthLimit(in_sqlMetadata.GetColumnSize()),
            m_targetLength(0),
            m_sourceEncoding(in_cMetadata.GetEncoding())
        {
            PrepareTargetLength(in_cMetadata.GetOctetLength());
        }

        // Call this with the length of each value before converting it, since the call operator
        // takes its capacity from the result. For example, 10 bytes of one-byte units give 10 / 2
        // = 5 bytes, and 20 bytes of two-byte units give 20 / 4 = 5. An odd last digit adds
        // nothing, a length of zero or less gives 0, and a column size of 0 means no limit.
        talvo_uint64 PrepareTargetLength(talvo_int64 in_sourceLength)
        {
            const talvo_int64 width = ConversionBufferFill::UnitWidth(m_sourceEncoding);
            const talvo_uint64 count = (in_sourceLength > 0) ? static_cast<talvo_uint64>(in_sourceLength / (2 * width)) : 0;
            m_targetLength = ((0 != m_targetLengthLimit) && (count > m_targetLengthLimit)) ? m_targetLengthLimit : count;
            return m_targetLength;
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const char* text = nullptr;
            talvo_uint64 length = 0;
            NarrowedText narrow;
            if (!GetParameterText<C>(in_source, in_sourceLength, m_sourceEncoding, narrow, text, length, in_listener))
            {
                return;
            }
            // The caller's value of io_targetLength is overwritten: the capacity is the one last
            // prepared, not the one passed in.
            io_targetLength = static_cast<talvo_int64>(m_targetLength);
            StringTypesConversion::ConvertHexaStringToBinary(text, static_cast<talvo_int64>(length), in_target, io_targetLength, false, in_listener);
            // A negative length is how the routine reports that the bytes did not fit. It is left
            // in io_targetLength, so a caller must look at the listener before using it as a size.
            if (io_targetLength < 0)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            }
        }

        talvo_uint64 GetTargetLength() const { return m_targetLength; }

    private:
        talvo_uint64 m_targetLengthLimit;
        talvo_uint64 m_targetLength;
        EncodingType m_sourceEncoding;
    };

    // Being constexpr, this can serve as a template argument in CToSqlTextFunctorBase.
    constexpr bool IsBinaryTarget(TDWType in_type)
    {
        return (TDW_SQL_BINARY == in_type) || (TDW_SQL_VARBINARY == in_type) || (TDW_SQL_LONGVARBINARY == in_type);
    }

    /// Interval text (a literal or a bare value) into the interval type S.
    template <TDWType C, TDWType S>
    class CToSqlTextToIntervalFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        CToSqlTextToIntervalFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_sourceEncoding(in_cMetadata.GetEncoding()),
            m_targetFractionalPrecision(in_sqlMetadata.GetPrecision()),
            m_targetLeadingPrecision(in_sqlMetadata.GetIntervalPrecision())
        {
        }

        // Unlike the fixed-size functor above, this one does not set io_targetLength itself but
        // leaves it to ConvertToSqlInterval.
        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const char* text = nullptr;
            talvo_uint64 length = 0;
            NarrowedText narrow;
            if (!GetParameterText<C>(in_source, in_sourceLength, m_sourceEncoding, narrow, text, length, in_listener))
            {
                return;
            }
            CharToIntervalTypesConversion::ConvertToSqlInterval<S>(
                text, static_cast<size_t>(length), in_target, io_targetLength, m_targetFractionalPrecision, m_targetLeadingPrecision, in_listener, m_parser);
        }

    private:
        EncodingType m_sourceEncoding;
        talvo_int16 m_targetFractionalPrecision;
        talvo_int32 m_targetLeadingPrecision;
        // Held as a member so that one parser serves all calls of this functor.
        IntervalParserFacade m_parser;
    };

    // This is a range test, so it relies on the SQL interval types being numbered without a gap
    // from DAY to YEAR_TO_MONTH. Another type numbered between them would be taken for an
    // interval.
    constexpr bool IsIntervalTarget(TDWType in_type)
    {
        return (in_type >= TDW_SQL_INTERVAL_DAY) && (in_type <= TDW_SQL_INTERVAL_YEAR_TO_MONTH);
    }

    // Binary is tested first, then interval, and whatever remains goes to CToSqlTextFunctor. The
    // classes not chosen are only named here, not instantiated, so their bodies need not compile
    // for S.
    template <TDWType C, TDWType S>
    using CToSqlTextFunctorBase = typename std::conditional<
        IsBinaryTarget(S),
        CToSqlTextToBinaryFunctor<C>,
        typename std::conditional<IsIntervalTarget(S), CToSqlTextToIntervalFunctor<C, S>, CToSqlTextFunctor<C, S>>::type>::type;

    // The alias name repeated in the using line stands for the constructor of whichever class was
    // chosen, so one specialisation serves targets with different bases.
    template <TDWType S>
    class CToSqlFunctor<TDW_C_CHAR, S> : public CToSqlTextFunctorBase<TDW_C_CHAR, S>
    {
    public:
        using CToSqlTextFunctorBase<TDW_C_CHAR, S>::CToSqlTextFunctorBase;
    };

    template <TDWType S>
    class CToSqlFunctor<TDW_C_WCHAR, S> : public CToSqlTextFunctorBase<TDW_C_WCHAR, S>
    {
    public:
        using CToSqlTextFunctorBase<TDW_C_WCHAR, S>::CToSqlTextFunctorBase;
    };
}
}
