#pragma once
// DATE, TIME and TIMESTAMP values into text and into the ODBC date-time structures. Fraction
// digits that a buffer or a precision drops are reported as fractional truncation (01S07).

#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/DateTimeTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqltypes.h>

namespace Talvo
{
namespace Support
{

    /// Target encoding of a text functor: SQL_C_CHAR text is one byte per character.
    inline EncodingType TextTargetEncoding(const SqlCTypeMetadata& in_cMetadata)
    {
        return (TDW_C_CHAR == in_cMetadata.GetTDWType()) ? ENC_UTF8 : in_cMetadata.GetEncoding();
    }

    class DateToTextFunctor
    {
    public:
        DateToTextFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) : m_encoding(TextTargetEncoding(in_cMetadata)) {}
        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

    private:
        EncodingType m_encoding;
    };

    /// Time or timestamp text with the source precision's fraction digits; a zero fraction is
    /// written only with the keep switch.
    template <typename T>
    class TimeToTextFunctor
    {
    public:
        TimeToTextFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flags);
        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

    private:
        EncodingType m_encoding;
        talvo_int16 m_precision;
        bool m_keepZeroFraction;
    };

    /// One of the ODBC date-time structures from a date, a time or a timestamp. Target is
    /// SQL_DATE_STRUCT, SQL_TIME_STRUCT or SQL_TIMESTAMP_STRUCT.
    template <typename S, typename Target>
    class DateTimeToStructFunctor
    {
    public:
        DateTimeToStructFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*);
        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

    private:
        talvo_int16 m_sourcePrecision;
        talvo_int16 m_targetPrecision;
    };
}
}
