#pragma once
// Text conversions shared by every direction: re-encoding through the platform's stream
// converters, and the parsers that read text as numbers, bits, dates, times, timestamps and GUIDs.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/TDWType.h"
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

    class TDWGuid;
    class TDWTimestamp;

    /// Wide application text narrowed to 8-bit text for the parsers: code unit i becomes byte
    /// i (a trailing partial unit is dropped). Short texts stay in the object; longer ones get
    /// one heap array.
    class NarrowedText
    {
    public:
        NarrowedText() : m_text(m_inline), m_length(0) {}

        /// False when a code unit is U+0100 or above (the text then cannot be parsed).
        bool Narrow(const void* in_source, talvo_int64 in_length, EncodingType in_encoding);

        const char* GetText() const { return m_text; }
        talvo_uint64 GetLength() const { return m_length; }

        NarrowedText(const NarrowedText&) = delete;
        NarrowedText& operator=(const NarrowedText&) = delete;

    private:
        char m_inline[128];
        AutoArrayPtr<char> m_heap;
        const char* m_text;
        talvo_uint64 m_length;
    };

    class StringTypesConversion
    {
    public:
        /// Re-encodes in_source (in_sourceLength bytes in in_sourceEncoding) into in_target
        /// (in_targetCapacity bytes, in_targetEncoding), the whole code units that fit (the last
        /// character may be cut), with a terminator when in_addTerminator. out_written receives
        /// the bytes written (terminator excluded), out_total the bytes the whole text needs.
        /// When text is left over, "StrRightTruncErr" (in_truncationIsError) or "StrRightTrunc"
        /// is posted. A null target only counts.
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

        // Text read as numbers and bits. Text is length-delimited and the only blank is the space.

        /// Decimal text into integer T: blanks around are dropped; empty text or text that is not a
        /// number posts 22018; the words INFINITY, -INFINITY and NaN (by leading part, from three
        /// characters) post 22003 too large, too small and invalid; an integer part outside T posts
        /// 22003 by sign; non-zero fraction digits are cut toward zero and post 01S07 (rounded
        /// down for a positive value, up for a negative one), parameters included. At most one
        /// result is posted.
        template <typename T>
        static void StringToInteger(const char* in_text, talvo_uint64 in_length, T& out_value, IConversionListener& in_listener);

        // Parameter text into numbers and bits. Blanks are spaces only; leading and trailing
        // ones are ignored. Wide forms narrow the text first (22018 when they cannot).

        /// Parses text as an exact numeric. Empty text or text that is not a number: 22018;
        /// INFINITY prefixes, NaN, -INFINITY prefixes and more than 134 significant digits:
        /// 22003. True when out_value holds the number; out_first and out_last then point at its
        /// first and last character.
        static bool DoConvertCharToSqlExactNumeric(
            const char* in_text,
            talvo_uint64 in_length,
            TDWExactNumericType& out_value,
            IConversionListener& in_listener,
            const char*& out_first,
            const char*& out_last);

        /// Text to NUMERIC (precision and scale exact; digits cut by the scale or beyond the
        /// precision are 22003) or DECIMAL (scale only). True when nothing was posted.
        template <TDWType S>
        static bool ConvertCCharToSqlExactNumeric(
            const char* in_text,
            talvo_uint64 in_length,
            talvo_int16 in_precision,
            talvo_int16 in_scale,
            TDWExactNumericType& out_value,
            IConversionListener& in_listener);

        template <TDWType S>
        static void ConvertCWCharToSqlExactNumeric(
            const void* in_text,
            talvo_int64 in_length,
            EncodingType in_encoding,
            talvo_int16 in_precision,
            talvo_int16 in_scale,
            TDWExactNumericType& out_value,
            IConversionListener& in_listener);

        /// Wide text to an integer T (a null target validates only).
        template <typename T>
        static void ConvertWCharToSqlNum(
            const void* in_text,
            talvo_int64 in_length,
            void* in_target,
            talvo_int64& io_targetLength,
            EncodingType in_encoding,
            IConversionListener& in_listener);

        /// Text to a double (in_isDouble) or a single. INFINITY prefixes, NaN and -INFINITY
        /// prefixes give those values; below the normal range gives +0.0; beyond the range is
        /// 22003 by the first character. A null target validates only.
        static void ConvertCharToApproxNum(
            const char* in_text,
            talvo_int64 in_length,
            void* in_target,
            talvo_int64 in_targetLength,
            IConversionListener& in_listener,
            bool in_isDouble);

        /// The same; with in_largestSingleIsOutOfRange a single's largest finite value itself is
        /// 22003 too (the SQL engine's rule).
        static void ConvertCharToApproxNum(
            const char* in_text,
            talvo_int64 in_length,
            void* in_target,
            talvo_int64 in_targetLength,
            IConversionListener& in_listener,
            bool in_isDouble,
            bool in_largestSingleIsOutOfRange);

        static void ConvertWCharToApproxNum(
            const void* in_text,
            talvo_int64 in_length,
            void* in_target,
            talvo_int64 in_targetLength,
            EncodingType in_encoding,
            IConversionListener& in_listener,
            bool in_isDouble);

        /// Text to a bit: "1", "0", or a number taken by NumericTypesConversion::ConvertNumToBit;
        /// empty text and the special values are 22003 (invalid).
        static void ConvertCharToBit(const char* in_text, talvo_int64 in_length, unsigned char& out_bit, IConversionListener& in_listener);

        static void ConvertWCharToBit(
            const void* in_text,
            talvo_int64 in_length,
            unsigned char& out_bit,
            EncodingType in_encoding,
            IConversionListener& in_listener);

        // Parameter text into dates, times and timestamps: "[-]YYYY-MM-DD[ hh:mm:ss[.f]]", a
        // time alone, or the ODBC escapes "{d '...'}", "{t '...'}", "{ts '...'}" (blanks around
        // them allowed). Text that is no date-time is 22018; a well-formed but impossible value
        // (2023-02-29, 24:00:01) is 22007 with in_strict, 22018 without. in_precision is the
        // target's fractional seconds precision (0 to 9). Without in_strict an escape counts only
        // when "{" is the text's very first character (TIME: the first after blanks), and
        // in_impossibleIsDatetimeError makes an impossible value 22007 there too.

        /// A time part other than midnight is 22008 with in_strict, 01S07 without.
        static void StringToDate(
            const char* in_text,
            talvo_uint64 in_length,
            bool in_strict,
            talvo_int16& out_year,
            talvo_uint16& out_month,
            talvo_uint16& out_day,
            IConversionListener& in_listener,
            bool in_impossibleIsDatetimeError = false);

        /// Fraction digits beyond in_precision that are not zero: 22008 with in_strict (the
        /// fraction kept), else 01S07 with the fraction cut.
        static void StringToTime(
            const char* in_text,
            talvo_uint64 in_length,
            bool in_strict,
            talvo_int16 in_precision,
            talvo_uint16& out_hour,
            talvo_uint16& out_minute,
            talvo_uint16& out_second,
            talvo_uint32& out_fraction,
            IConversionListener& in_listener,
            bool in_impossibleIsDatetimeError = false);

        static void StringToTimestamp(
            const char* in_text,
            talvo_uint64 in_length,
            bool in_strict,
            talvo_int16 in_precision,
            TDWTimestamp& out_timestamp,
            IConversionListener& in_listener,
            bool in_impossibleIsDatetimeError = false);

        /// Text to a GUID: 8-4-4-4-12 hexadecimal digits, optionally in braces or in the escape
        /// "{guid '...'}". Anything else is 22003 (invalid) and leaves the target as it was; the
        /// length becomes 20 on success. A null target validates only.
        static void ConvertCharToSqlGuid(const char* in_text, talvo_int64 in_length, TDWGuid* out_guid, talvo_int64& io_targetLength, IConversionListener& in_listener);

        /// Hexadecimal text (an optional "0x" prefix, trailing blanks dropped) into bytes: two
        /// digits a byte, a lone last digit ignored; any other character (a blank inside the
        /// digits too) is 22018. io_targetLength is the capacity on entry; more pairs than that
        /// convert the first capacity bytes and post 01004, the length then being the pairs
        /// (in_reportFullLength) or the capacity negated. A null target validates only.
        static void ConvertHexaStringToBinary(
            const void* in_text,
            talvo_int64 in_length,
            void* in_target,
            talvo_int64& io_targetLength,
            bool in_reportFullLength,
            IConversionListener& in_listener);
    };
}
}
