// The UTF-8 text of any SQL value, for writers of plain text such as delimited row files.

#include "Support/PlatformAbstraction/TypeConverter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <unicode/utf8.h>

namespace Talvo
{
namespace Support
{
namespace
{
    // The value embedded in a fixed-size buffer. The size check keeps a value whose storage
    // does not match its type identifier from being read as something else.
    template <typename T>
    const T& FixedValue(SqlData& in_data)
    {
        // For example, a TDW_SQL_SINTEGER value must report 4 bytes; one that reports 8 fails here
        // before its buffer is read.
        TALVO_ASSERT(sizeof(T) == in_data.GetLength());
        const void* buffer = in_data.GetBuffer();
        TALVO_ASSERT(buffer);
        // The reference points into the value's own buffer, not to a copy, so it must be used
        // before that buffer changes. The callers below turn it into text within the same
        // statement.
        return *static_cast<const T*>(buffer);
    }

    // Digits after the point of a time, timestamp or seconds interval: the type's precision.
    unsigned short FractionPrecision(const SqlTypeMetadata& in_metadata)
    {
        const talvo_int16 precision = in_metadata.GetPrecision();
        // Checked before the cast, because a negative precision would turn into a large unsigned
        // one: -1 would become 65535 digits.
        TALVO_ASSERT(0 <= precision);
        return static_cast<unsigned short>(precision);
    }

    // Whether the bytes can go to the output unchanged: well-formed UTF-8 (pure ASCII for a
    // US-ASCII source). Anything else is decoded, so bad bytes become U+FFFD.
    bool IsCopyableAsUTF8(const talvo_uint8* in_bytes, talvo_int32 in_length, EncodingType in_encoding)
    {
        // ASCII needs its own test: the bytes C3 A9 are well-formed UTF-8, but in a US-ASCII
        // source they are two invalid bytes and must not pass as one character.
        if (ENC_US_ASCII == in_encoding)
        {
            for (talvo_int32 i = 0; i < in_length; ++i)
            {
                if (in_bytes[i] >= 0x80)
                {
                    return false;
                }
            }
            return true;
        }
        // Other encodings are refused without looking at the bytes, which could pass the UTF-8
        // test by chance. In little-endian UTF-16 the letter A is 41 00, and both bytes are valid
        // UTF-8, but copying them would add a zero byte to the text.
        if (ENC_UTF8 != in_encoding)
        {
            return false;
        }
        talvo_int32 i = 0;
        while (i < in_length)
        {
            UChar32 c;
            // The macro moves i past one whole sequence and sets c negative when the sequence is
            // ill-formed. It is given in_length, so a multi-byte character cut off at the end is
            // reported as ill-formed instead of being read past the buffer. A zero byte decodes to
            // 0 and is accepted.
            U8_NEXT(in_bytes, i, in_length, c);
            if (c < 0)
            {
                return false;
            }
        }
        return true;
    }

    void CharacterToUTF8(SqlData& in_data, const SqlTypeMetadata& in_metadata, std::string& out_text)
    {
        // The scan for copyable bytes indexes with a signed 32-bit integer, as U8_NEXT is used
        // here, so the length is converted once before any byte is read.
        const talvo_int32 length = talvo_number_cast<talvo_int32>(in_data.GetLength());
        // Handled before the buffer is fetched, so an empty value may have a null buffer. The text
        // is cleared because the caller's string may still hold an earlier value.
        if (0 == length)
        {
            out_text.clear();
            return;
        }
        const talvo_uint8* bytes = static_cast<const talvo_uint8*>(in_data.GetBuffer());
        TALVO_ASSERT(bytes);
        const EncodingType encoding = in_metadata.GetEncoding();
        if (IsCopyableAsUTF8(bytes, length, encoding))
        {
            // The explicit length keeps zero bytes inside the value and means the buffer needs no
            // terminator.
            out_text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            return;
        }
        // The slow path: the bytes are decoded from their own encoding into a wide string, which
        // is then written out as UTF-8.
        out_text = talvo_wstring(bytes, length, encoding).GetAsAnsiString(ENC_UTF8);
    }

    void BinaryToHex(SqlData& in_data, std::string& out_text)
    {
        const talvo_size_t length = in_data.GetLength();
        // The string gets its final size first because the digits are written straight into its
        // storage: 3 bytes need 6 characters. For an empty value this also removes any earlier
        // text, so the return below leaves an empty result.
        out_text.resize(2 * length);
        if (0 == length)
        {
            return;
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(in_data.GetBuffer());
        TALVO_ASSERT(bytes);
        // The bytes are taken in stored order, so 0A FF gives "0AFF".
        TypeConverter::ConvertToHexString(bytes, length, &out_text[0], false);
    }
}

    // Chooses the text form in two stages: the utilities first pick out character and binary data
    // by SQL type, then the switch handles the rest by TDW type. Each case that produces text
    // returns at once, so leaving the switch means that the type has no text form. The null checks
    // come first because everything after them reads the value or its metadata.
    void TypeConverter::ConvertToUTF8String(
        SqlDataTypeUtilities& in_utilities,
        SqlData* in_data,
        std::string& out_text)
    {
        TALVO_ASSERT(in_data);
        TALVO_ASSERT(!in_data->IsNull());
        const SqlTypeMetadata* typeMeta = in_data->GetMetadata();
        TALVO_ASSERT(typeMeta);

        // Character and binary types are recognised by SQL type through the utilities, so a data
        // store's own variants of them are written the same way.
        const talvo_int16 sqlType = typeMeta->GetSqlType();
        if (in_utilities.IsAnyCharacterType(sqlType))
        {
            CharacterToUTF8(*in_data, *typeMeta, out_text);
            return;
        }
        if (in_utilities.IsBinaryType(sqlType))
        {
            BinaryToHex(*in_data, out_text);
            return;
        }

        SqlData& data = *in_data;
        switch (typeMeta->GetTDWType())
        {
            // The character and binary labels are reached only when the utilities did not claim
            // the SQL type above. They lead to the same helpers, so the text is the same by either
            // route.
            case TDW_SQL_CHAR:
            case TDW_SQL_VARCHAR:
            case TDW_SQL_LONGVARCHAR:
            case TDW_SQL_WCHAR:
            case TDW_SQL_WVARCHAR:
            case TDW_SQL_WLONGVARCHAR: CharacterToUTF8(data, *typeMeta, out_text); return;
            case TDW_SQL_BINARY:
            case TDW_SQL_VARBINARY:
            case TDW_SQL_LONGVARBINARY: BinaryToHex(data, out_text); return;
            // Any non-zero byte counts as set, so a stored 2 is also written as "1".
            case TDW_SQL_BIT: out_text.assign((0 != FixedValue<talvo_uint8>(data)) ? "1" : "0"); return;
            case TDW_SQL_NUMERIC:
            case TDW_SQL_DECIMAL:
                // With the leading zero: ".5" is not read as a number by every consumer.
                out_text = FixedValue<TDWExactNumericType>(data).ToString(true);
                return;
            // Signed and unsigned types of one width pass the same size check, so the type named
            // here decides the reading: the byte FF is -1 as signed char and 255 as unsigned char.
            case TDW_SQL_STINYINT: out_text = NumberConverter::ConvertInt8ToString(FixedValue<signed char>(data)); return;
            case TDW_SQL_UTINYINT: out_text = NumberConverter::ConvertUInt8ToString(FixedValue<unsigned char>(data)); return;
            case TDW_SQL_SSMALLINT: out_text = NumberConverter::ConvertInt16ToString(FixedValue<talvo_int16>(data)); return;
            case TDW_SQL_USMALLINT: out_text = NumberConverter::ConvertUInt16ToString(FixedValue<talvo_uint16>(data)); return;
            case TDW_SQL_SINTEGER: out_text = NumberConverter::ConvertInt32ToString(FixedValue<talvo_int32>(data)); return;
            case TDW_SQL_UINTEGER: out_text = NumberConverter::ConvertUInt32ToString(FixedValue<talvo_uint32>(data)); return;
            case TDW_SQL_SBIGINT: out_text = NumberConverter::ConvertInt64ToString(FixedValue<talvo_int64>(data)); return;
            case TDW_SQL_UBIGINT: out_text = NumberConverter::ConvertUInt64ToString(FixedValue<talvo_uint64>(data)); return;
            case TDW_SQL_REAL: out_text = NumberConverter::ConvertDouble32ToString(FixedValue<float>(data)); return;
            // TDW_SQL_FLOAT is stored as an 8-byte double, like TDW_SQL_DOUBLE; only TDW_SQL_REAL
            // is a C float. Reading it as float would fail the size check.
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE: out_text = NumberConverter::ConvertDouble64ToString(FixedValue<double>(data)); return;
            case TDW_SQL_TYPE_DATE: out_text = FixedValue<TDWDate>(data).ToString(); return;
            // The number of fraction digits comes from the metadata, not from the value, so values
            // of one column with precision 3 are all formatted with 3.
            case TDW_SQL_TYPE_TIME:
                out_text = FixedValue<TDWTime>(data).ToString(FractionPrecision(*typeMeta), false);
                return;
            case TDW_SQL_TYPE_TIMESTAMP:
                out_text = FixedValue<TDWTimestamp>(data).ToString(FractionPrecision(*typeMeta), false);
                return;
            // These five share one value class and need no precision. TDW_SQL_INTERVAL_SECOND also
            // has a single field, but it is handled separately below because its text takes a
            // fraction precision.
            case TDW_SQL_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_YEAR: out_text = FixedValue<TDWSingleFieldInterval>(data).ToString(); return;
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH: out_text = FixedValue<TDWYearMonthInterval>(data).ToString(); return;
            case TDW_SQL_INTERVAL_DAY_TO_HOUR: out_text = FixedValue<TDWDayHourInterval>(data).ToString(); return;
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE: out_text = FixedValue<TDWDayMinuteInterval>(data).ToString(); return;
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: out_text = FixedValue<TDWHourMinuteInterval>(data).ToString(); return;
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
                out_text = FixedValue<TDWDaySecondInterval>(data).ToString(FractionPrecision(*typeMeta), false);
                return;
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
                out_text = FixedValue<TDWHourSecondInterval>(data).ToString(FractionPrecision(*typeMeta), false);
                return;
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
                out_text = FixedValue<TDWMinuteSecondInterval>(data).ToString(FractionPrecision(*typeMeta), false);
                return;
            case TDW_SQL_INTERVAL_SECOND:
                out_text = FixedValue<TDWSecondInterval>(data).ToString(FractionPrecision(*typeMeta), false);
                return;
            case TDW_SQL_GUID: out_text = FixedValue<TDWGuid>(data).ToString(); return;
            // This case and the next have no return of their own and rely on the call to throw; if
            // control came back, it would run on into the following label.
            case TDW_SQL_CUSTOM: TypeFrameworkErrors::ThrowInvalidSqlTDWType("TDW_SQL_CUSTOM");
            case TDW_SQL_NOTYPE: TypeFrameworkErrors::ThrowInvalidSqlTDWType("TDW_SQL_NOTYPE");
            default: break;
        }
        // A C type identifier in SQL metadata.
        TALVO_ASSERT_MSG(false, "Not an SQL type identifier: %d", static_cast<int>(typeMeta->GetTDWType()));
    }
}
}
