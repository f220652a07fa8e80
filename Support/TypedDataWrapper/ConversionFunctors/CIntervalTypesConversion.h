#pragma once
// SQL_INTERVAL_STRUCT parameters into SQL intervals, text and numbers. Only the sign and the
// fields of the bound C kind are read (the structure's own type member is not), and the sign
// is negative only when it equals 1. The routines are driven by the kinds' field units, so one
// body serves every pair.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Tools/TalvoTypes.h"

#include <sql.h>
#include <sqltypes.h>

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;

    /// in_fraction counted at in_sourcePrecision re-counted at in_targetPrecision, exactly: a
    /// fraction that would lose digits or not fit 32 bits (and any precision below 0) posts
    /// 22015 invalid and gives 0.
    talvo_uint32 CTSConvertFractionalSeconds(
        talvo_uint32 in_fraction, talvo_int16 in_sourcePrecision, talvo_int16 in_targetPrecision, IConversionListener& in_listener);

    class CIntervalTypesConversion
    {
    public:
        /// The interval of C kind in_cType re-expressed in the fields of SQL kind in_sqlType of
        /// the same family: shared fields copied, coarser fields folded into a finer leading
        /// field, a finer leading field split over coarser ones. Whatever the target cannot hold
        /// posts 22015 (up to three times); the target value and io_length are always written.
        static void ConvertCIntervalToSqlInterval(
            TDWType in_cType,
            TDWType in_sqlType,
            const SQL_INTERVAL_STRUCT& in_source,
            talvo_int16 in_sourceFractionalPrecision,
            talvo_int32 in_sourceLeadingPrecision,
            void* out_target,
            talvo_int16 in_targetFractionalPrecision,
            talvo_int32 in_targetLeadingPrecision,
            talvo_int64& io_length,
            IConversionListener& in_listener);

        /// The interval's text into an SQL character value, whole or not at all (22001).
        static void ConvertCIntervalToSqlChar(
            TDWType in_cType,
            const SQL_INTERVAL_STRUCT& in_source,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_fractionalPrecision,
            char* out_target,
            talvo_int64& io_length,
            IConversionListener& in_listener,
            bool in_padLeadingField);

        /// The same text as code units of in_encoding; lengths in bytes.
        static void ConvertCIntervalToSqlWChar(
            TDWType in_cType,
            const SQL_INTERVAL_STRUCT& in_source,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_fractionalPrecision,
            void* out_target,
            EncodingType in_encoding,
            talvo_int64& io_length,
            IConversionListener& in_listener,
            bool in_padLeadingField);

        /// The one field of a single-field kind with the interval's sign into a native integer;
        /// out of range is 22003 by sign (an unsigned target refuses every negative interval).
        template <typename Target>
        static void ConvertCIntervalToSqlInteger(talvo_uint32 in_value, bool in_isNegative, void* out_target, IConversionListener& in_listener);

        /// A YEAR, MONTH, DAY, HOUR or MINUTE field at scale 0; more digits than
        /// in_maxIntegerDigits is 22003 invalid (a zero always fits).
        static void ConvertCIntervalToSqlExactNumeric(
            talvo_uint32 in_value, bool in_isNegative, talvo_uint32 in_maxIntegerDigits, TDWExactNumericType& out_target,
            talvo_int64& io_length, IConversionListener& in_listener);

        /// Seconds and fraction (counted at in_sourceFractionalPrecision) into an exact numeric
        /// brought to in_targetScale, digits below it dropped silently.
        static void ConvertCIntervalSecondToSqlExactNumeric(
            const SQL_INTERVAL_STRUCT& in_source,
            talvo_int16 in_sourceFractionalPrecision,
            TDWExactNumericType& out_target,
            talvo_int16 in_targetPrecision,
            talvo_int16 in_targetScale,
            talvo_int64& io_length,
            IConversionListener& in_listener);

        /// The field of C kind in_cType whose unit is in_unit (seconds or months), 0 when the
        /// kind has none.
        static talvo_uint32 FieldOfUnit(TDWType in_cType, const SQL_INTERVAL_STRUCT& in_source, talvo_uint32 in_unit);
    };
}
}
