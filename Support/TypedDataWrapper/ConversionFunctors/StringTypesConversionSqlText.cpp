// Text read as numbers and bits for the SQL-to-SQL converters.
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/BitNumCvt.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Talvo
{
namespace Support
{
namespace
{
    /// The token is a leading part of in_word, compared without case.
    bool IsLeadingPartOf(const char* in_token, talvo_uint64 in_length, const std::string& in_word)
    {
        // The length is compared first because the loop indexes in_word by the token's positions.
        // An empty token would match any word, which SpecialNumberWord prevents by demanding three
        // characters.
        const talvo_uint64 wordLength = in_word.size();
        if (in_length > wordLength)
        {
            return false;
        }
        for (talvo_uint64 i = 0; i < in_length; ++i)
        {
            // toupper is undefined for negative values other than EOF, and plain char may be
            // signed, hence the casts.
            if (std::toupper(static_cast<unsigned char>(in_token[i])) != std::toupper(static_cast<unsigned char>(in_word[i])))
            {
                return false;
            }
        }
        return true;
    }

    // The type of the out parameter selects the getter at compile time, so StringToInteger can
    // stay one template. The references bind to the exact type, so a T without an overload here
    // does not compile. out_bad is how the getter says that the integer does not fit.
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, signed char& out) { out = in_v.GetInt8(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, unsigned char& out) { out = in_v.GetUInt8(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, short& out) { out = in_v.GetInt16(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, unsigned short& out) { out = in_v.GetUInt16(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, int& out) { out = in_v.GetInt32(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, unsigned int& out) { out = in_v.GetUInt32(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, long& out) { out = in_v.GetInt64(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, unsigned long& out) { out = in_v.GetUInt64(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, long long& out) { out = in_v.GetInt64(out_bad); return true; }
    bool GetAs(const TDWExactNumericType& in_v, bool& out_bad, unsigned long long& out) { out = in_v.GetUInt64(out_bad); return true; }
}

    // Follows the same steps as TextParsing::TrimBlanks, so both families of converters agree on
    // what counts as blank. False means no characters are left, and the callers below treat that
    // as an error before they look at in_text[0].
    bool StringTypesConversion::TrimBlanks(const char*& io_text, talvo_uint64& io_length)
    {
        while ((io_length > 0) && (' ' == *io_text))
        {
            ++io_text;
            --io_length;
        }
        while ((io_length > 0) && (' ' == io_text[io_length - 1]))
        {
            --io_length;
        }
        return io_length > 0;
    }

    // Returns 1 for positive infinity, -1 for negative infinity, 2 for not-a-number and 0 for
    // anything else. The result is a code and not a sign, so test it against 0 and not with
    // greater or less. The length rules match TextParsing::ClassifySpecialValue, and the token
    // must already be trimmed.
    int StringTypesConversion::SpecialNumberWord(const char* in_token, talvo_uint64 in_length)
    {
        if (in_length < 3)
        {
            return 0;
        }
        if (IsLeadingPartOf(in_token, in_length, POS_INF_STR))
        {
            return 1;
        }
        if ((3 == in_length) && IsLeadingPartOf(in_token, in_length, NAN_STR))
        {
            return 2;
        }
        if ((in_length >= 4) && IsLeadingPartOf(in_token, in_length, NEG_INF_STR))
        {
            return -1;
        }
        return 0;
    }

    // The flag sets this overload apart: it decides whether a lost fraction is posted as a
    // truncation error or as a fractional truncation. In both cases out_value already holds the
    // integer part, so 12.5 stores 12 and the listener's result decides whether that may be used.
    template <typename T>
    void StringTypesConversion::StringToInteger(const char* in_text, talvo_uint64 in_length, bool in_fractionIsError, T& out_value, IConversionListener& in_listener)
    {
        if (!TrimBlanks(in_text, in_length))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        switch (SpecialNumberWord(in_text, in_length))
        {
            case 1: in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE)); return;
            case 2: in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID)); return;
            case -1: in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL)); return;
            default: break;
        }
        const TDWExactNumericType value(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        bool outOfRange = false;
        // Written before the range flag is tested, so after an overflow out_value holds whatever
        // the getter returned and not the caller's old value.
        GetAs(value, outOfRange, out_value);
        if (outOfRange)
        {
            // Returning here keeps a number that is both too large and fractional, 300.5 for a
            // signed char, to a single range result.
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(value.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
            return;
        }
        if ((value.GetScale() > 0) && value.HasFraction())
        {
            if (in_fractionIsError)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            }
            else
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(value.IsPositive() ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP));
            }
        }
    }

    // These lines make the overload with the flag available to other source files, since its body
    // is here.
    template void StringTypesConversion::StringToInteger<signed char>(const char*, talvo_uint64, bool, signed char&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned char>(const char*, talvo_uint64, bool, unsigned char&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<short>(const char*, talvo_uint64, bool, short&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned short>(const char*, talvo_uint64, bool, unsigned short&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<int>(const char*, talvo_uint64, bool, int&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned int>(const char*, talvo_uint64, bool, unsigned int&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<long>(const char*, talvo_uint64, bool, long&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned long>(const char*, talvo_uint64, bool, unsigned long&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<long long>(const char*, talvo_uint64, bool, long long&, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned long long>(const char*, talvo_uint64, bool, unsigned long long&, IConversionListener&);

    // Hands its outcome back instead of posting it: an empty pointer means success, otherwise the
    // caller owns the result and decides what to do with it. The target may be null when just the
    // check is wanted, and it is not written on failure.
    template <typename T>
    AutoPtr<ConversionResult> StringTypesConversion::StringToApproxNum(const char* in_text, talvo_uint64 in_length, T* out_value)
    {
        TALVO_ASSERT(in_text);
        if (!TrimBlanks(in_text, in_length))
        {
            return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
        }
        double d = 0;
        // Infinity and not-a-number words go straight to the store at the end. The range checks
        // sit inside the default branch because they would turn an infinity into an error.
        switch (SpecialNumberWord(in_text, in_length))
        {
            case 1: d = std::numeric_limits<double>::infinity(); break;
            case 2: d = std::numeric_limits<double>::quiet_NaN(); break;
            case -1: d = -std::numeric_limits<double>::infinity(); break;
            default:
                try
                {
                    // The last argument asks for an exception on bad text, and the catch turns
                    // whatever is thrown into a returned result so that nothing escapes to the
                    // caller.
                    d = NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(in_text, static_cast<size_t>(in_length), true);
                }
                catch (...)
                {
                    return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
                }
                // Words store their values; only parsed numbers are range-checked.
                const double smallest = std::numeric_limits<T>::min();
                // For floating types min() is the smallest positive normal value, not the most
                // negative one, so this range is a narrow band around zero. As a float 1e-40
                // becomes 0, as a double it is kept.
                if ((d > -smallest) && (d < smallest))
                {
                    d = 0;
                }
                else if ((std::fabs(d) >= static_cast<double>(std::numeric_limits<T>::max())) &&
                         (std::is_same<T, float>::value || std::isinf(d)))
                {
                    // A float is refused from its largest finite value upwards, that value
                    // included, whereas a double is refused just when parsing gave an infinity.
                    // The sign comes from the trimmed text: -3.5e38 as a float is too small.
                    return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(
                        ('-' == in_text[0]) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                }
        }
        // A finite value is inside the range of T by now, which keeps the cast to float defined.
        // Infinities and not-a-number carry over as they are.
        if (nullptr != out_value)
        {
            *out_value = static_cast<T>(d);
        }
        return AutoPtr<ConversionResult>();
    }

    template AutoPtr<ConversionResult> StringTypesConversion::StringToApproxNum<float>(const char*, talvo_uint64, float*);
    template AutoPtr<ConversionResult> StringTypesConversion::StringToApproxNum<double>(const char*, talvo_uint64, double*);

    // Returns an empty pointer on success, as StringToApproxNum does. Blank text and special words
    // count as out of range, and text that is no number as invalid characters.
    AutoPtr<ConversionResult> StringTypesConversion::StringToBit(const char* in_text, talvo_uint64 in_length, unsigned char& out_value)
    {
        TALVO_ASSERT(in_text);
        if (!TrimBlanks(in_text, in_length))
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        // The common one-character case is answered directly; 01 or 1.0 takes the longer way
        // through the exact numeric.
        if ((1 == in_length) && (('0' == in_text[0]) || ('1' == in_text[0])))
        {
            out_value = static_cast<unsigned char>(in_text[0] - '0');
            return AutoPtr<ConversionResult>();
        }
        if (0 != SpecialNumberWord(in_text, in_length))
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
        const TDWExactNumericType value(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!value.IsValid())
        {
            return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
        }
        // The helper sets the bit and its result goes back unchanged, so fractions and values
        // other than 0 and 1 are judged there.
        return NumToBitHelper(value, out_value);
    }
}
}
