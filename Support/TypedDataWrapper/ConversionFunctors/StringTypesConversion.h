#pragma once
// Text conversions shared by every direction: re-encoding through the platform's stream
// converters, and the parsers that read text as numbers, bits, dates, times, timestamps and GUIDs.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace Support
{
    class ConversionResult;
    class IConversionListener;
    class IWStreamConverter;
    class TDWExactNumericType;

    class StringTypesConversion
    {
    public:
        /// Re-encodes in_source (in_sourceLength bytes in in_sourceEncoding) into in_target
        /// (in_targetCapacity bytes, in_targetEncoding), whole characters only, with a terminator
        /// when in_addTerminator. out_written receives the bytes written (terminator excluded),
        /// out_total the bytes the whole text needs. When text is left over, "StrRightTruncErr"
        /// (in_truncationIsError) or "StrRightTrunc" is posted. A null target only counts.
        /// io_cachedConverter is reused when it serves the pair, else replaced. Characters the
        /// target encoding lacks and invalid input throw "ICUConvError".
        static void ConvertCharHelper(
            const unsigned char* in_source,
            talvo_int64 in_sourceLength,
            EncodingType in_sourceEncoding,
            unsigned char* in_target,
            talvo_int64 in_targetCapacity,
            EncodingType in_targetEncoding,
            talvo_int64& out_written,
            talvo_int64& out_total,
            bool in_addTerminator,
            bool in_truncationIsError,
            AutoPtr<IWStreamConverter>& io_cachedConverter,
            IConversionListener& in_listener);

        // The parsers below trim blanks (spaces only) at both ends first, post every problem as
        // a predefined result, and store only through a target that is given (null: check only).

        /// Text as an integer of type T (its integer part; a dropped fraction posts 01S07, or
        /// 22001 with in_fractionIsError). Out of range stores 0 and posts 22003 by the side;
        /// "inf", "-inf" and "nan" words post 22003; anything else that is no number 22018.
        template <typename T>
        static void StringToInteger(const char* in_text, talvo_int64 in_length, bool in_fractionIsError, T* out_target, IConversionListener& in_listener);

        /// "0"/"1" or a number from 0 to below 2 (01S07 when not 0 or 1); 22003 outside.
        static void ConvertCharToBit(const char* in_text, talvo_int64 in_length, unsigned char* out_target, IConversionListener& in_listener);

        /// Text as a float (in_isDouble false) or double; the special words store the IEEE values.
        static void ConvertCharToApproxNum(const char* in_text, talvo_int64 in_length, void* out_target, bool in_isDouble, IConversionListener& in_listener);

        /// Text as an exact numeric; false (after posting) when it is none.
        static bool DoConvertCharToSqlExactNumeric(const char* in_text, talvo_int64 in_length, TDWExactNumericType& out_value, IConversionListener& in_listener);

        /// Date, time and timestamp text, plain or in the ODBC escape forms.
        static bool StringToDate(const char* in_text, talvo_int64 in_length, SQL_DATE_STRUCT& out_value, IConversionListener& in_listener);
        static bool StringToTime(const char* in_text, talvo_int64 in_length, SQL_TIME_STRUCT& out_value, IConversionListener& in_listener);
        static bool StringToTimestamp(const char* in_text, talvo_int64 in_length, talvo_int16 in_precision, SQL_TIMESTAMP_STRUCT& out_value, IConversionListener& in_listener);

        /// GUID text: 36 characters, in braces, or in the {guid '...'} escape.
        static bool ConvertCharToSqlGuid(const char* in_text, talvo_int64 in_length, SQLGUID& out_value, IConversionListener& in_listener);

        /// Narrows text in in_encoding to one byte per character into io_scratch (characters
        /// above U+00FF fail). Returns false after posting 22018.
        static bool NarrowText(const void* in_source, talvo_int64 in_length, EncodingType in_encoding, std::vector<char>& io_scratch, IConversionListener& in_listener);

        // Text read as numbers and bits. Text is length-delimited and the only blank is the space.

        /// Decimal text into integer T: blanks around are dropped; empty text or text that is not a
        /// number posts 22018; the words INFINITY, -INFINITY and NaN (by leading part, from three
        /// characters) post 22003 too large, too small and invalid; an integer part outside T posts
        /// 22003 by sign; non-zero fraction digits are cut toward zero and post 22001 when
        /// in_fractionIsError, else 01S07. At most one result is posted.
        template <typename T>
        static void StringToInteger(const char* in_text, talvo_uint64 in_length, bool in_fractionIsError, T& out_value, IConversionListener& in_listener);

        /// Decimal text into float or double: the three words store their values; a magnitude
        /// below the type's smallest normal stores 0; one beyond its range is 22003. A null
        /// out_value only computes the outcome.
        template <typename T>
        static AutoPtr<ConversionResult> StringToApproxNum(const char* in_text, talvo_uint64 in_length, T* out_value);

        /// Text into a bit: 0 and 1 (also 0.00, 1.0); between them 01S07; below 0 or from 2 on
        /// 22003; empty text and the three words 22003 invalid; other text 22018.
        static AutoPtr<ConversionResult> StringToBit(const char* in_text, talvo_uint64 in_length, unsigned char& out_value);

        /// Which of the words INFINITY, -INFINITY, NaN a trimmed token names, by leading part
        /// from three characters (NaN exactly): 1, -1, 2; 0 for none.
        static int SpecialNumberWord(const char* in_token, talvo_uint64 in_length);

        /// Drops leading and trailing spaces; false when nothing is left.
        static bool TrimBlanks(const char*& io_text, talvo_uint64& io_length);
    };
}
}
