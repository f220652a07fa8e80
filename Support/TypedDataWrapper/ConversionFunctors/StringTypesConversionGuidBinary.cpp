// Parameter text into GUIDs and binary values.

#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"

#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversionText.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    // The match is byte for byte and so case sensitive: {GUID '...'} is refused once the text is
    // long enough to be tested for the escape.
    const char GUID_ESCAPE_PREFIX[] = "{guid '";
    // The prefix takes 7 characters and the closing quote and brace take 2, which leaves 36 for
    // the GUID, the length of its hyphenated form. A shorter text that starts with a brace skips
    // the escape test and goes to TDWGuid whole.
    constexpr talvo_uint64 GUID_ESCAPE_MINIMUM = 45;
}

    // Every refusal is posted to the listener and leaves out_guid and io_targetLength as they
    // were. A null out_guid still gets the text checked and the length reported.
    void StringTypesConversion::ConvertCharToSqlGuid(
        const char* in_text, talvo_int64 in_length, TDWGuid* out_guid, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        const char* text = in_text;
        talvo_uint64 length = (in_length > 0) ? static_cast<talvo_uint64>(in_length) : 0;
        if (!TextParsing::TrimBlanks(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if ((length >= GUID_ESCAPE_MINIMUM) && ('{' == text[0]))
        {
            const talvo_uint64 prefix = sizeof(GUID_ESCAPE_PREFIX) - 1;
            if ((0 != std::memcmp(text, GUID_ESCAPE_PREFIX, prefix)) || ('\'' != text[length - 2]) || ('}' != text[length - 1]))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            text += prefix;
            // For the shortest escape, 45 - (7 + 2) leaves 36 characters, starting just after the
            // opening quote.
            length -= prefix + 2;
        }
        TDWGuid guid;
        guid.Set(text, static_cast<size_t>(length), false);
        if (!guid.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if (nullptr != out_guid)
        {
            *out_guid = guid;
        }
        io_targetLength = sizeof(TDWGuid);
    }

    void StringTypesConversion::ConvertHexaStringToBinary(
        const void* in_text,
        talvo_int64 in_length,
        void* in_target,
        talvo_int64& io_targetLength,
        bool in_reportFullLength,
        IConversionListener& in_listener)
    {
        const char* text = static_cast<const char*>(in_text);
        talvo_int64 length = (in_length > 0) ? in_length : 0;
        // Three characters are needed, so a bare 0x keeps its x and fails as a digit. Leading
        // blanks are not skipped, so the prefix counts only at the very start.
        if ((length >= 3) && ('0' == text[0]) && (('x' == text[1]) || ('X' == text[1])))
        {
            text += 2;
            length -= 2;
        }
        while ((length > 0) && (' ' == text[length - 1]))
        {
            --length;
        }
        // Without a target the digits are checked and nothing is written, io_targetLength
        // included.
        if (nullptr == in_target)
        {
            for (talvo_int64 i = 0; i < length; ++i)
            {
                if (TypeConverter::HexDigitValue(text[i]) < 0)
                {
                    in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                    return;
                }
            }
            return;
        }
        const talvo_int64 pairs = length / 2;
        // On entry io_targetLength is the room in the target in bytes. It is read here, before the
        // same variable is reused for the result.
        const talvo_int64 capacity = (io_targetLength > 0) ? io_targetLength : 0;
        const talvo_int64 count = (pairs < capacity) ? pairs : capacity;
        unsigned char* target = static_cast<unsigned char*>(in_target);
        for (talvo_int64 i = 0; i < count; ++i)
        {
            // A blank inside the digits is no digit either: counting bytes never written would
            // hand the server whatever the buffer held.
            const int high = TypeConverter::HexDigitValue(text[2 * i]);
            const int low = TypeConverter::HexDigitValue(text[2 * i + 1]);
            if ((high < 0) || (low < 0))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            // The text A1 gives 10 * 16 + 1 = 161.
            target[i] = static_cast<unsigned char>(high * 16 + low);
        }
        // With 0xA1B2C3 and room for 2 bytes, pairs is 3: A1 and B2 are stored, truncation is
        // posted, and the length becomes 3 if the full length is wanted, otherwise -2.
        if (pairs > capacity)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            io_targetLength = in_reportFullLength ? pairs : -capacity;
            return;
        }
        io_targetLength = pairs;
    }
}
}
