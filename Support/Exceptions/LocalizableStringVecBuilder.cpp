/*
 * Builds an ordered parameter list, converting each input form to wide text before appending it.
 * Every overload adds exactly one element and returns the builder, and GetParameters exposes the
 * result by reference.
 */
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // wchar_t is UTF-32 here; the encoding follows the byte order of the host.
    constexpr EncodingType WCHAR_ENCODING =
        (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? ENC_UTF32_LE : ENC_UTF32_BE;
    // The encoding above labels wide text as UTF-32, which would be wrong for a wchar_t of another
    // size, so such a build must stop here.
    static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 on this platform");
}

    // Reserves capacity only: the list starts empty and may end up with fewer or more than
    // in_count elements.
    LocalizableStringVecBuilder::LocalizableStringVecBuilder(talvo_size_t in_count)
    {
        m_parameters.reserve(in_count);
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const talvo_wstring& in_text)
    {
        m_parameters.emplace_back(in_text);
        return *this;
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const wchar_t* in_text, talvo_int32 in_length)
    {
        // NTS must be handled before the length is scaled: -3 times 4 would be -12 and no longer
        // mean NTS. A null pointer takes this path whatever its length.
        if ((nullptr == in_text) || (NTS == in_length))
        {
            m_parameters.emplace_back(talvo_wstring(in_text));
            return *this;
        }
        TALVO_ASSERT(0 <= in_length);
        // This constructor takes a length in bytes, so 5 characters are passed as 20.
        m_parameters.emplace_back(talvo_wstring(
            static_cast<const void*>(in_text),
            in_length * static_cast<talvo_int32>(sizeof(wchar_t)),
            WCHAR_ENCODING));
        return *this;
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(
        const char* in_text,
        talvo_int32 in_length,
        EncodingType in_encoding)
    {
        // The length is already in bytes, so NTS can be passed through unchanged.
        m_parameters.emplace_back(talvo_wstring(static_cast<const void*>(in_text), in_length, in_encoding));
        return *this;
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const std::string& in_text)
    {
        m_parameters.emplace_back(talvo_wstring(in_text));
        return *this;
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const char* in_text)
    {
        m_parameters.emplace_back(talvo_wstring(in_text));
        return *this;
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const LocalizableString& in_parameter)
    {
        m_parameters.push_back(in_parameter);
        return *this;
    }

    LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(double in_value)
    {
        m_parameters.emplace_back(NumberConverter::ConvertDouble64ToWString(in_value));
        return *this;
    }
}
}
