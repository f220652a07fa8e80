/*
 * TextToCFunctor brings the source to one byte per character if needed and passes it to the static
 * Parse of its Kind, which parses the text and stores the result. A Kind holds no state; the
 * precision and scale that some of them need travel in TextTargetState, filled once from the C
 * metadata. The target length is set to Kind::Size before parsing, so it is the same for a good
 * and a refused text. Errors and warnings reach the caller only through the listener.
 */
#pragma once
// Text values (narrow, or wide narrowed to one byte per character first) parsed into numbers,
// bits, date-time structures and GUIDs.

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    /// What the parsed text becomes; each kind has Size and Parse(text, length, target, state,
    /// listener).
    struct TextTargetState
    {
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    // Parses into a local and copies the bytes, so the target needs no particular alignment. A
    // null target still gets the full parse, and so the same errors and warnings. The copy does
    // not depend on what was posted: a refused text stores whatever the parser left in value,
    // which starts at 0.
    template <typename T>
    struct IntegerTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(T);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            T value = 0;
            StringTypesConversion::StringToInteger<T>(t, static_cast<talvo_uint64>(n), value, l);
            if (nullptr != out)
            {
                std::memcpy(out, &value, sizeof(T));
            }
        }
    };

    struct BitTextTarget
    {
        static constexpr talvo_int64 Size = 1;
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            unsigned char scratch = 0;
            // The parser writes straight through a reference, so a null target needs the scratch
            // byte to bind to.
            StringTypesConversion::ConvertCharToBit(t, n, (nullptr != out) ? *static_cast<unsigned char*>(out) : scratch, l);
        }
    };

    template <typename T>
    struct ApproxTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(T);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            // One routine serves both widths: the size and the final flag, true for double and
            // false for float, tell it which one to store.
            StringTypesConversion::ConvertCharToApproxNum(t, n, out, sizeof(T), l, sizeof(T) == sizeof(double));
        }
    };

    struct NumericTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQL_NUMERIC_STRUCT);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState& s, IConversionListener& l)
        {
            TDWExactNumericType value;
            const char* first = nullptr;
            const char* last = nullptr;
            // Two steps: the text becomes an exact numeric first, and only then is it fitted to
            // the precision and scale of the C type. When the first step returns false, the second
            // is skipped and the target stays as it was. first and last are there only because the
            // call demands them.
            if (StringTypesConversion::DoConvertCharToSqlExactNumeric(t, static_cast<talvo_uint64>(n), value, l, first, last))
            {
                NumericTypesConversion::ConvertToExactNumeric(&value, static_cast<SQL_NUMERIC_STRUCT*>(out), s.m_precision, s.m_scale, l);
            }
        }
    };

    // The date-time parsers run lenient: impossible values are 22018, a dropped time part or
    // fraction digits 01S07. Fields are written only when the text gave a value.
    struct DateTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQL_DATE_STRUCT);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            SQL_DATE_STRUCT scratch = {};
            SQL_DATE_STRUCT& date = (nullptr != out) ? *static_cast<SQL_DATE_STRUCT*>(out) : scratch;
            StringTypesConversion::StringToDate(t, static_cast<talvo_uint64>(n), false, date.year, date.month, date.day, l);
        }
    };

    struct TimeTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQL_TIME_STRUCT);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            SQL_TIME_STRUCT scratch = {};
            SQL_TIME_STRUCT& time = (nullptr != out) ? *static_cast<SQL_TIME_STRUCT*>(out) : scratch;
            // SQL_TIME_STRUCT has no member for a fraction, so the parsed one ends in this local.
            talvo_uint32 fraction = 0;
            StringTypesConversion::StringToTime(t, static_cast<talvo_uint64>(n), false, 0, time.hour, time.minute, time.second, fraction, l);
        }
    };

    struct TimestampTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQL_TIMESTAMP_STRUCT);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState& s, IConversionListener& l)
        {
            TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
            // A private listener holds back the parser's result so that its severity can be judged
            // before the target is touched. An error is passed on and nothing is written; a
            // warning, such as lost fraction digits, is passed on after the value has been stored.
            SingleRowConversionListener parsed;
            StringTypesConversion::StringToTimestamp(t, static_cast<talvo_uint64>(n), false, s.m_precision, value, parsed);
            const ConversionResult* result = parsed.GetResult();
            if ((nullptr != result) && !result->IsWarning())
            {
                l.Post(*result);
                return;
            }
            // The copy below moves the object as raw bytes, so a change to the size of
            // TDWTimestamp must stop the build here.
            static_assert(sizeof(TDWTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT), "a timestamp value is laid out as the ODBC structure");
            if (nullptr != out)
            {
                std::memcpy(out, &value, sizeof(SQL_TIMESTAMP_STRUCT));
            }
            if (nullptr != result)
            {
                l.Post(*result);
            }
        }
    };

    struct GuidTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQLGUID);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            TDWGuid value;
            // The length doubles as the success flag: it starts at 0, and while it stays 0 nothing
            // is copied to the target.
            talvo_int64 length = 0;
            StringTypesConversion::ConvertCharToSqlGuid(t, n, &value, length, l);
            if ((0 != length) && (nullptr != out))
            {
                std::memcpy(out, &value, sizeof(SQLGUID));
            }
        }
    };

    /// The routine of a text source and a parsed target kind.
    template <typename Kind>
    class TextToCFunctor
    {
    public:
        // Text counts as wide if its SQL type says so or if its encoding uses more than one byte
        // per unit, so a narrow type stored in a two-byte encoding is narrowed as well.
        TextToCFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_isWide(in_sqlMetadata.IsWideCharacterType() || (1 != ConversionBufferFill::UnitWidth(in_sqlMetadata.GetEncoding()))),
            m_encoding(in_sqlMetadata.GetEncoding()),
            m_state{ in_cMetadata.GetPrecision(), in_cMetadata.GetScale() }
        {
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // The incoming value is replaced without being read, so the caller must have made sure
            // that the target holds Kind::Size bytes.
            io_targetLength = Kind::Size;
            if (!m_isWide)
            {
                Kind::Parse(static_cast<const char*>(in_source), in_sourceLength, in_target, m_state, in_listener);
                return;
            }
            NarrowedText narrow;
            // Text that cannot be narrowed is refused as an invalid character value, before any
            // Kind sees it.
            if (!narrow.Narrow(in_source, in_sourceLength, m_encoding))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            // The narrowed length has to be used here, not in_sourceLength, because narrowing can
            // change the number of bytes: ten characters of two bytes each come in as 20 and are
            // parsed as 10.
            Kind::Parse(narrow.GetText(), static_cast<talvo_int64>(narrow.GetLength()), in_target, m_state, in_listener);
        }

    private:
        bool m_isWide;
        EncodingType m_encoding;
        TextTargetState m_state;
    };
}
}
