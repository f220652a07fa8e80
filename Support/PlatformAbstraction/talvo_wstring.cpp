#include "Support/PlatformAbstraction/talvo_wstring.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <atomic>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>

using icu::UnicodeString;

namespace Talvo
{
namespace Support
{
    // Narrow text stays in the platform's default code page until the start-up code knows the
    // application's encoding.
    EncodingType talvo_wstring::s_appCharEncoding = ENC_INVALID;
    // unixODBC on this platform passes SQLWCHAR as 2-byte UTF-16 in host (little-endian) order.
    EncodingType talvo_wstring::s_driverManagerEncoding = ENC_UTF16_LE;
    // The server sends text as UTF-8; its wide form is UTF-16.
    EncodingType talvo_wstring::s_databaseCharEncoding = ENC_UTF8;
    EncodingType talvo_wstring::s_databaseWCharEncoding = ENC_UTF16_LE;

namespace
{
    // The text of every copy of Empty() and of every empty text decoded, shared and never
    // changed: an empty string allocates nothing. A string about to change takes its own first.
    UnicodeString* SharedEmpty()
    {
        static UnicodeString* const s_text = new UnicodeString();
        return s_text;
    }

    // A text the strings made here hold, shared by their copies: a copy counts one more owner
    // instead of copying the text, and a string about to change a text it shares takes its own
    // first. A text handed over with SetImpl is a plain UnicodeString, owned alone; its first
    // copy becomes one of these.
    class SharedText final : public UnicodeString
    {
    public:
        SharedText() : UnicodeString(), m_owners(1) {}

        explicit SharedText(const UnicodeString& in_text) : UnicodeString(in_text), m_owners(1) {}

        explicit SharedText(UnicodeString&& io_text) noexcept : UnicodeString(std::move(io_text)), m_owners(1) {}

        SharedText(const UnicodeString& in_text, int32_t in_start, int32_t in_length) :
            UnicodeString(in_text, in_start, in_length), m_owners(1)
        {
        }

        SharedText(int32_t in_capacity, UChar32 in_char, int32_t in_count) :
            UnicodeString(in_capacity, in_char, in_count), m_owners(1)
        {
        }

        SharedText(const SharedText&) = delete;
        SharedText& operator=(const SharedText&) = delete;

        // Counted atomically: copies of one text may live in different threads.
        std::atomic<talvo_int32> m_owners;
    };

    // The shared text in_impl is, or null for a plain one (or none).
    inline SharedText* AsShared(UnicodeString* in_impl)
    {
        return ((nullptr != in_impl) && (typeid(*in_impl) == typeid(SharedText))) ? static_cast<SharedText*>(in_impl)
                                                                                  : nullptr;
    }

    // A new shared text holding a copy of in_text.
    SharedText* NewSharedCopy(const UnicodeString& in_text)
    {
        SharedText* copy = new SharedText(in_text);
        if (copy->isBogus())
        {
            delete copy;
            throw std::bad_alloc();
        }
        return copy;
    }

    // Length meaning "up to the NUL terminator".
    const talvo_int32 NTS_LENGTH = -3;

    // Slot of the platform's default converter (s_appCharEncoding still unknown).
    const talvo_int32 DEFAULT_CONVERTER_SLOT = ENC_MAX + 1;

    // Bytes a converter cannot read become U+FFFD, as in UTF-8 text; ICU's own substitute is
    // U+001A for many code pages, a control character that hides the damage.
    void U_CALLCONV SubstituteReplacementCharacter(
        const void* /* in_context */,
        UConverterToUnicodeArgs* in_args,
        const char* /* in_codeUnits */,
        int32_t /* in_length */,
        UConverterCallbackReason in_reason,
        UErrorCode* io_status)
    {
        if (in_reason <= UCNV_IRREGULAR)
        {
            const UChar replacement = 0xFFFD;
            *io_status = U_ZERO_ERROR;
            ucnv_cbToUWriteUChars(in_args, &replacement, 1, 0, io_status);
        }
    }

    // Converters are not thread-safe and opening one costs far more than a short conversion,
    // so each thread keeps one per encoding, opened on first use.
    class ConverterCache
    {
    public:
        ConverterCache() : m_converters() {}

        ~ConverterCache()
        {
            for (UConverter* converter : m_converters)
            {
                if (nullptr != converter)
                {
                    ucnv_close(converter);
                }
            }
        }

        ConverterCache(const ConverterCache&) = delete;
        ConverterCache& operator=(const ConverterCache&) = delete;

        // The converter for in_encoding (ENC_INVALID: the platform default). Callers use the
        // whole-string calls ucnv_toUChars and ucnv_fromUChars, which reset it first.
        UConverter* Get(EncodingType in_encoding)
        {
            const talvo_int32 slot = (ENC_INVALID == in_encoding) ? DEFAULT_CONVERTER_SLOT : in_encoding;
            UConverter*& converter = m_converters[slot];
            if (nullptr == converter)
            {
                const char* name = (ENC_INVALID == in_encoding) ? nullptr : ICUUtils::s_encodings[in_encoding];
                UErrorCode status = U_ZERO_ERROR;
                converter = ucnv_open(name, &status);
                if (U_MEMORY_ALLOCATION_ERROR == status)
                {
                    throw std::bad_alloc();
                }
                TALVO_ASSERT_MSG(U_SUCCESS(status), "Cannot open converter %s: %s",
                                 (nullptr == name) ? "(default)" : name, u_errorName(status));
                ucnv_setToUCallBack(converter, SubstituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
            }
            return converter;
        }

    private:
        UConverter* m_converters[ENC_MAX + 2];
    };

    thread_local ConverterCache t_converters;

    // ICU marks a string whose allocation failed as bogus instead of throwing.
    inline void CheckAllocated(const UnicodeString& in_string)
    {
        if (in_string.isBogus())
        {
            throw std::bad_alloc();
        }
    }

    // A narrow encoding for the given number: ENC_INVALID stays (platform default), others are
    // checked against the table.
    inline void CheckEncoding(EncodingType in_encoding)
    {
        if (ENC_INVALID != in_encoding)
        {
            talvo_wstring::GetEncodingName(in_encoding);
        }
    }

    // Byte length of NUL-terminated text: one zero code unit of the encoding ends it.
    talvo_int32 TerminatedLength(const void* in_bytes, EncodingType in_encoding)
    {
        const talvo_size_t length = (ENC_INVALID == in_encoding) ?
            std::strlen(static_cast<const char*>(in_bytes)) :
            EncodingInfo::GetNullTerminatedStringLength(in_bytes, in_encoding);
        TALVO_ASSERT_MSG(length <= static_cast<talvo_size_t>(INT32_MAX), "Text of %zu bytes is too long", length);
        return static_cast<talvo_int32>(length);
    }

    // Whether in_encoding (ENC_INVALID: the platform's default code page) reads every printable
    // ASCII byte as that character.
    bool IsAsciiCompatible(EncodingType in_encoding)
    {
        if (ENC_INVALID == in_encoding)
        {
            static const EncodingType s_platformDefault = ICUUtils::FindEncodingType(ucnv_getDefaultName());
            in_encoding = s_platformDefault;
        }
        return (0 <= in_encoding) && (in_encoding <= ENC_MAX) && Impl::s_isAsciiCompatible[in_encoding];
    }

    // Printable ASCII text into out_string unit for unit, without a converter; false (and
    // nothing written) for text with any other byte. Control bytes are left to the converter:
    // the IBM PC code pages read 0x1A, 0x1C and 0x7F as other controls.
    bool WidenAscii(const char* in_bytes, talvo_int32 in_length, UnicodeString& out_string)
    {
        for (talvo_int32 i = 0; i < in_length; ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(in_bytes[i]);
            if ((byte < 0x20) || (0x7F <= byte))
            {
                return false;
            }
        }
        UChar* buffer = out_string.getBuffer(in_length);
        if (nullptr == buffer)
        {
            throw std::bad_alloc();
        }
        for (talvo_int32 i = 0; i < in_length; ++i)
        {
            buffer[i] = static_cast<UChar>(in_bytes[i]);
        }
        out_string.releaseBuffer(in_length);
        return true;
    }

    // Decodes in_length bytes into out_string. Bytes the encoding cannot read become U+FFFD.
    void Decode(const void* in_bytes, talvo_int32 in_length, EncodingType in_encoding, UnicodeString& out_string)
    {
        const char* bytes = static_cast<const char*>(in_bytes);
        if (ENC_UTF8 == in_encoding)
        {
            // Decode straight into the string: a UTF-8 text never has more UTF-16 units than
            // bytes (an invalid byte becomes one U+FFFD).
            UChar* buffer = out_string.getBuffer(in_length);
            if (nullptr == buffer)
            {
                throw std::bad_alloc();
            }
            // Most texts (names, keys, statements) are ASCII: each byte is its own unit.
            talvo_int32 ascii = 0;
            while ((ascii < in_length) && (static_cast<unsigned char>(bytes[ascii]) < 0x80))
            {
                buffer[ascii] = static_cast<UChar>(bytes[ascii]);
                ++ascii;
            }
            if (ascii == in_length)
            {
                out_string.releaseBuffer(in_length);
                return;
            }
            talvo_int32 written = 0;
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8WithSub(buffer, in_length, &written, bytes, in_length, 0xFFFD, nullptr, &status);
            out_string.releaseBuffer(U_SUCCESS(status) ? written : 0);
            TALVO_ASSERT_MSG(U_SUCCESS(status), "Conversion from UTF-8 failed: %s", u_errorName(status));
            return;
        }
#if U_IS_BIG_ENDIAN
        const EncodingType hostUtf16 = ENC_UTF16_BE;
#else
        const EncodingType hostUtf16 = ENC_UTF16_LE;
#endif
        if (hostUtf16 == in_encoding)
        {
            // Host-order UTF-16 is the storage form: copy the whole units (the source may be
            // unaligned, so through memcpy).
            const talvo_int32 units = in_length / 2;
            UChar* buffer = out_string.getBuffer(units + (in_length % 2));
            if (nullptr == buffer)
            {
                throw std::bad_alloc();
            }
            std::memcpy(buffer, bytes, static_cast<size_t>(units) * 2);
            talvo_int32 written = units;
            if (0 != (in_length % 2))
            {
                // A trailing half unit cannot be read: the same substitution ICU makes.
                buffer[written++] = 0xFFFD;
            }
            out_string.releaseBuffer(written);
            return;
        }
        if (IsAsciiCompatible(in_encoding) && WidenAscii(bytes, in_length, out_string))
        {
            return;
        }

        UConverter* converter = t_converters.Get(in_encoding);
        // One UTF-16 unit per source code unit covers nearly all text (a UTF-32 unit may need
        // two); the rare longer result retries with ICU's count.
        const talvo_uint8 unit = (ENC_INVALID == in_encoding) ? 1 : EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        talvo_int64 wanted = static_cast<talvo_int64>(in_length / unit) * ((4 == unit) ? 2 : 1) + 2;
        talvo_int32 capacity = (wanted > INT32_MAX) ? INT32_MAX : static_cast<talvo_int32>(wanted);
        for (;;)
        {
            UChar* buffer = out_string.getBuffer(capacity);
            if (nullptr == buffer)
            {
                throw std::bad_alloc();
            }
            UErrorCode status = U_ZERO_ERROR;
            const talvo_int32 written = ucnv_toUChars(converter, buffer, capacity, bytes, in_length, &status);
            if (U_BUFFER_OVERFLOW_ERROR == status)
            {
                out_string.releaseBuffer(0);
                capacity = written + 1;
                continue;
            }
            if (U_MEMORY_ALLOCATION_ERROR == status)
            {
                out_string.releaseBuffer(0);
                throw std::bad_alloc();
            }
            out_string.releaseBuffer(U_SUCCESS(status) ? written : 0);
            TALVO_ASSERT_MSG(U_SUCCESS(status), "Conversion from %s failed: %s",
                             (ENC_INVALID == in_encoding) ? ucnv_getDefaultName() : ICUUtils::s_encodings[in_encoding],
                             u_errorName(status));
            return;
        }
    }

    // A new string of in_length bytes (-3: NUL-terminated); null bytes give NULL.
    UnicodeString* MakeDecoded(const void* in_bytes, talvo_int32 in_length, EncodingType in_encoding)
    {
        if (nullptr == in_bytes)
        {
            return nullptr;
        }
        CheckEncoding(in_encoding);
        TALVO_ASSERT_MSG((0 <= in_length) || (NTS_LENGTH == in_length), "Invalid text length %d", in_length);
        if (NTS_LENGTH == in_length)
        {
            in_length = TerminatedLength(in_bytes, in_encoding);
        }
        if (0 == in_length)
        {
            return SharedEmpty();
        }
        UnicodeString* result = new SharedText();
        try
        {
            Decode(in_bytes, in_length, in_encoding, *result);
        }
        catch (...)
        {
            delete result;
            throw;
        }
        return result;
    }

    // The table number of the platform's default narrow code page; UTF-8 when the table lacks it.
    EncodingType PlatformDefaultEncoding()
    {
        const EncodingType encoding = ICUUtils::FindEncodingType(ucnv_getDefaultName());
        return (ENC_INVALID == encoding) ? ENC_UTF8 : encoding;
    }

    inline UErrorCode ValidFoldOptions(CaseInsensitiveBehaviour in_behaviour, talvo_uint32& out_options)
    {
        switch (in_behaviour)
        {
            case CaseInsensitiveBehaviour::CI_DEFAULT:
                out_options = U_FOLD_CASE_DEFAULT;
                return U_ZERO_ERROR;
            case CaseInsensitiveBehaviour::CI_TURKIC:
                out_options = U_FOLD_CASE_EXCLUDE_SPECIAL_I;
                return U_ZERO_ERROR;
        }
        return U_ILLEGAL_ARGUMENT_ERROR;
    }

    inline talvo_uint32 FoldOptions(CaseInsensitiveBehaviour in_behaviour)
    {
        talvo_uint32 options = U_FOLD_CASE_DEFAULT;
        TALVO_ASSERT_MSG(U_SUCCESS(ValidFoldOptions(in_behaviour, options)),
                         "Invalid case-insensitive behaviour %d", static_cast<talvo_int32>(in_behaviour));
        return options;
    }

    inline talvo_int32 Sign(talvo_int32 in_value)
    {
        return (in_value < 0) ? -1 : ((0 < in_value) ? 1 : 0);
    }

    // NULL sorts first; otherwise in_compare decides.
    template <typename CompareFn>
    inline talvo_int32 CompareNullFirst(const UnicodeString* in_left, const UnicodeString* in_right, CompareFn in_compare)
    {
        if (nullptr == in_left)
        {
            return (nullptr == in_right) ? 0 : -1;
        }
        if (nullptr == in_right)
        {
            return 1;
        }
        return Sign(in_compare(*in_left, *in_right));
    }

    inline UChar FoldAscii(UChar in_unit)
    {
        return (('A' <= in_unit) && (in_unit <= 'Z')) ? static_cast<UChar>(in_unit + ('a' - 'A')) : in_unit;
    }

    // Without regard to case by default folding, for two texts whose first units up to the
    // shorter length are ASCII: false (and ICU decides) at the first unit that is not. Folding
    // maps each code point on its own and never to nothing, so the rest of the longer text only
    // makes it the greater.
    inline bool CompareAsciiFolded(const UnicodeString& in_left, const UnicodeString& in_right, talvo_int32& out_sign)
    {
        const UChar* left = in_left.getBuffer();
        const UChar* right = in_right.getBuffer();
        const talvo_int32 leftLength = in_left.length();
        const talvo_int32 rightLength = in_right.length();
        const talvo_int32 common = (leftLength < rightLength) ? leftLength : rightLength;
        for (talvo_int32 i = 0; i < common; ++i)
        {
            UChar l = left[i];
            UChar r = right[i];
            if (0x80 <= (l | r))
            {
                return false;
            }
            if (l == r)
            {
                continue;
            }
            l = FoldAscii(l);
            r = FoldAscii(r);
            if (l != r)
            {
                out_sign = (l < r) ? -1 : 1;
                return true;
            }
        }
        out_sign = (leftLength < rightLength) ? -1 : ((rightLength < leftLength) ? 1 : 0);
        return true;
    }

    // caseCompare's answer, ASCII text compared without ICU under default folding (Turkic
    // folding maps I apart).
    inline talvo_int32 CaseCompare(const UnicodeString& in_left, const UnicodeString& in_right, talvo_uint32 in_options)
    {
        talvo_int32 sign = 0;
        if ((U_FOLD_CASE_DEFAULT == in_options) && CompareAsciiFolded(in_left, in_right, sign))
        {
            return sign;
        }
        return static_cast<talvo_int32>(in_left.caseCompare(in_right, in_options));
    }

    inline bool IsBlankOrTab(UChar in_unit)
    {
        return (0x20 == in_unit) || (0x09 == in_unit);
    }

    // White space is all in the BMP, so a unit test is a code point test.
    inline bool IsWhiteSpace(UChar in_unit)
    {
        return u_isUWhiteSpace(in_unit);
    }

    template <typename Predicate>
    void TrimImpl(UnicodeString& io_string, bool in_leading, bool in_trailing, Predicate in_isTrimmed)
    {
        const UChar* buffer = io_string.getBuffer();
        talvo_int32 end = io_string.length();
        talvo_int32 start = 0;
        if (in_trailing)
        {
            while ((start < end) && in_isTrimmed(buffer[end - 1]))
            {
                --end;
            }
        }
        if (in_leading)
        {
            while ((start < end) && in_isTrimmed(buffer[start]))
            {
                ++start;
            }
        }
        if (end < io_string.length())
        {
            io_string.truncate(end);
        }
        if (0 < start)
        {
            io_string.remove(0, start);
        }
    }
}

    bool talvo_wstring::CaseInsensitiveComparator::operator()(
        const talvo_wstring& in_left,
        const talvo_wstring& in_right) const
    {
        return in_left.Compare(in_right, m_behaviour) < 0;
    }

    namespace
    {
        void ReleaseImpl(UnicodeString* in_impl)
        {
            // A null text skips the shared empty text's guard.
            if ((nullptr == in_impl) || (SharedEmpty() == in_impl))
            {
                return;
            }
            SharedText* shared = AsShared(in_impl);
            // A sole owner finds 1 and no other can copy the text meanwhile: no atomic update.
            if ((nullptr == shared) || (1 == shared->m_owners.load(std::memory_order_acquire)) ||
                (1 == shared->m_owners.fetch_sub(1, std::memory_order_acq_rel)))
            {
                delete in_impl;
            }
        }

        // The text of a new copy of a string holding in_impl.
        UnicodeString* ShareImpl(UnicodeString* in_impl)
        {
            if ((nullptr == in_impl) || (SharedEmpty() == in_impl))
            {
                return in_impl;
            }
            if (SharedText* shared = AsShared(in_impl))
            {
                shared->m_owners.fetch_add(1, std::memory_order_relaxed);
                return shared;
            }
            return NewSharedCopy(*in_impl);
        }

        // Whether the string holding in_impl may change it in place: no other string holds it.
        bool IsOwnedAlone(UnicodeString* in_impl)
        {
            const SharedText* shared = AsShared(in_impl);
            return (nullptr == shared) || (1 == shared->m_owners.load(std::memory_order_acquire));
        }

        // The text of a string about to change it, its own.
        UnicodeString& Own(UnicodeString*& io_impl)
        {
            if (SharedEmpty() == io_impl)
            {
                io_impl = new SharedText();
            }
            else if (!IsOwnedAlone(io_impl))
            {
                UnicodeString* copy = NewSharedCopy(*io_impl);
                ReleaseImpl(io_impl);
                io_impl = copy;
            }
            return *io_impl;
        }

        // Replaces the text of a string with in_text, without copying a text it shares first.
        void SetText(UnicodeString*& io_impl, UnicodeString&& io_text)
        {
            if ((SharedEmpty() != io_impl) && IsOwnedAlone(io_impl))
            {
                *io_impl = std::move(io_text);
                return;
            }
            UnicodeString* text = new SharedText(std::move(io_text));
            ReleaseImpl(io_impl);
            io_impl = text;
        }
    }

    talvo_wstring::talvo_wstring() : m_impl(nullptr)
    {
    }

    talvo_wstring::talvo_wstring(const char* in_text) : m_impl(MakeDecoded(in_text, NTS_LENGTH, s_appCharEncoding))
    {
    }

    talvo_wstring::talvo_wstring(const char* in_text, talvo_int32 in_length) :
        m_impl(MakeDecoded(in_text, in_length, s_appCharEncoding))
    {
    }

    talvo_wstring::talvo_wstring(const wchar_t* in_text) : m_impl(nullptr)
    {
        static_assert(sizeof(wchar_t) == sizeof(UChar32), "wide literals are UTF-32 here");
        if (nullptr == in_text)
        {
            return;
        }
        // Most wide literals are ASCII: their code points are their UTF-16 units.
        talvo_int32 length = 0;
        bool ascii = true;
        for (; 0 != in_text[length]; ++length)
        {
            ascii = ascii && (static_cast<talvo_uint32>(in_text[length]) < 0x80);
        }
        if (0 == length)
        {
            m_impl = SharedEmpty();
            return;
        }
        if (ascii)
        {
            UnicodeString* text = new SharedText();
            UChar* buffer = text->getBuffer(length);
            if (nullptr == buffer)
            {
                delete text;
                throw std::bad_alloc();
            }
            for (talvo_int32 i = 0; i < length; ++i)
            {
                buffer[i] = static_cast<UChar>(in_text[i]);
            }
            text->releaseBuffer(length);
            m_impl = text;
            return;
        }
        UnicodeString text = UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(in_text), length);
        CheckAllocated(text);
        m_impl = new SharedText(std::move(text));
    }

    talvo_wstring::talvo_wstring(const std::string& in_text) :
        m_impl(MakeDecoded(in_text.data(), static_cast<talvo_int32>(in_text.size()), s_appCharEncoding))
    {
    }

    talvo_wstring::talvo_wstring(const void* in_bytes, talvo_int32 in_length, EncodingType in_encoding) :
        m_impl(nullptr)
    {
        TALVO_ASSERT(ENC_INVALID != in_encoding);
        m_impl = MakeDecoded(in_bytes, in_length, in_encoding);
    }

    talvo_wstring::talvo_wstring(talvo_thirdparty_zrk::span<const talvo_uint8> in_bytes, EncodingType in_encoding) :
        m_impl(nullptr)
    {
        TALVO_ASSERT(ENC_INVALID != in_encoding);
        TALVO_ASSERT(in_bytes.size() <= static_cast<talvo_size_t>(INT32_MAX));
        m_impl = MakeDecoded(in_bytes.data(), static_cast<talvo_int32>(in_bytes.size()), in_encoding);
    }

    talvo_wstring::talvo_wstring(const unsigned char* in_bytes, talvo_int32 in_length) :
        m_impl(MakeDecoded(in_bytes, in_length, s_databaseWCharEncoding))
    {
    }

    talvo_wstring::talvo_wstring(char in_char, talvo_int32 in_count) : m_impl(nullptr)
    {
        const talvo_int32 count = (in_count < 0) ? 0 : in_count;
        m_impl = new SharedText(count, static_cast<UChar32>(static_cast<unsigned char>(in_char)), count);
        if (m_impl->isBogus())
        {
            delete m_impl;
            throw std::bad_alloc();
        }
    }

    talvo_wstring::talvo_wstring(const talvo_wstring& in_other) : m_impl(ShareImpl(in_other.m_impl))
    {
    }

    talvo_wstring::talvo_wstring(talvo_wstring&& io_other) noexcept : m_impl(io_other.m_impl)
    {
        io_other.m_impl = nullptr;
    }

    talvo_wstring::~talvo_wstring()
    {
        ReleaseImpl(m_impl);
    }

    talvo_wstring& talvo_wstring::operator=(const talvo_wstring& in_other)
    {
        if (m_impl != in_other.m_impl)
        {
            UnicodeString* shared = ShareImpl(in_other.m_impl);
            ReleaseImpl(m_impl);
            m_impl = shared;
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::operator=(talvo_wstring&& io_other) noexcept
    {
        if (this != &io_other)
        {
            ReleaseImpl(m_impl);
            m_impl = io_other.m_impl;
            io_other.m_impl = nullptr;
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::operator=(const std::string& in_text)
    {
        talvo_wstring text(in_text);
        Swap(text);
        return *this;
    }

    talvo_wstring& talvo_wstring::operator=(const char* in_text)
    {
        talvo_wstring text(in_text);
        Swap(text);
        return *this;
    }

    void talvo_wstring::SetImpl(UnicodeString* in_impl)
    {
        if (in_impl != m_impl)
        {
            ReleaseImpl(m_impl);
            m_impl = in_impl;
        }
    }

    void talvo_wstring::Swap(talvo_wstring& io_other) noexcept
    {
        std::swap(m_impl, io_other.m_impl);
    }

    talvo_int32 talvo_wstring::GetLength() const
    {
        return (nullptr == m_impl) ? 0 : m_impl->length();
    }

    talvo_int32 talvo_wstring::GetLengthInBytes() const
    {
        return 2 * GetLength();
    }

    const UChar* talvo_wstring::GetConstBuffer() const
    {
        return (nullptr == m_impl) ? nullptr : m_impl->getBuffer();
    }

    UChar talvo_wstring::CharAt(talvo_int32 in_index) const
    {
        const talvo_int32 length = GetLength();
        TALVO_ASSERT_MSG((nullptr != m_impl) && (0 <= in_index) && (in_index < length),
                         "Index %d not in valid range [0, %d)", in_index, length);
        return m_impl->charAt(in_index);
    }

    UChar32 talvo_wstring::Char32At(talvo_int32 in_index) const
    {
        const talvo_int32 length = GetLength();
        TALVO_ASSERT_MSG((nullptr != m_impl) && (0 <= in_index) && (in_index < length),
                         "Index %d not in valid range [0, %d)", in_index, length);
        return m_impl->char32At(in_index);
    }

    const talvo_wstring& talvo_wstring::Empty()
    {
        static const talvo_wstring s_empty(SharedEmpty());
        return s_empty;
    }

    talvo_wstring::talvo_wstring(UnicodeString* in_impl) : m_impl(in_impl)
    {
    }

    std::string talvo_wstring::GetAsAnsiString(EncodingType in_encoding) const
    {
        CheckEncoding(in_encoding);
        TALVO_ASSERT((ENC_INVALID == in_encoding) || (1 == EncodingInfo::GetNumBytesInCodeUnit(in_encoding)));

        std::string result;
        if ((nullptr == m_impl) || m_impl->isEmpty())
        {
            return result;
        }
        if (ENC_UTF8 == in_encoding)
        {
            // ASCII text (most names and statements) is its own UTF-8: copied unit by unit,
            // without ICU's byte sink, which cost about 300 instructions a call.
            const talvo_int32 length = m_impl->length();
            const UChar* units = m_impl->getBuffer();
            result.resize(static_cast<size_t>(length));
            talvo_int32 i = 0;
            for (; (i < length) && (units[i] < 0x80); ++i)
            {
                result[static_cast<size_t>(i)] = static_cast<char>(units[i]);
            }
            if (i == length)
            {
                return result;
            }
            // Unpaired surrogates become U+FFFD.
            result.clear();
            m_impl->toUTF8String(result);
            return result;
        }

        UConverter* converter = t_converters.Get(in_encoding);
        const talvo_int32 length = m_impl->length();
        const talvo_int64 wanted = static_cast<talvo_int64>(length) * ucnv_getMaxCharSize(converter) + 1;
        talvo_int32 capacity = (wanted > INT32_MAX) ? INT32_MAX : static_cast<talvo_int32>(wanted);

        // Short text goes through the stack, so the result is allocated once at its own size.
        char shortBuffer[256];
        if (capacity <= static_cast<talvo_int32>(sizeof(shortBuffer)))
        {
            UErrorCode status = U_ZERO_ERROR;
            const talvo_int32 written = ucnv_fromUChars(converter, shortBuffer, capacity, m_impl->getBuffer(), length, &status);
            if (U_SUCCESS(status))
            {
                return std::string(shortBuffer, static_cast<size_t>(written));
            }
            if (U_BUFFER_OVERFLOW_ERROR == status)
            {
                capacity = written + 1;
            }
        }
        for (;;)
        {
            result.resize(static_cast<size_t>(capacity));
            UErrorCode status = U_ZERO_ERROR;
            const talvo_int32 written = ucnv_fromUChars(converter, &result[0], capacity, m_impl->getBuffer(), length, &status);
            if (U_BUFFER_OVERFLOW_ERROR == status)
            {
                capacity = written + 1;
                continue;
            }
            if (U_MEMORY_ALLOCATION_ERROR == status)
            {
                throw std::bad_alloc();
            }
            TALVO_ASSERT_MSG(U_SUCCESS(status), "Conversion to %s failed: %s",
                             (ENC_INVALID == in_encoding) ? ucnv_getDefaultName() : ICUUtils::s_encodings[in_encoding],
                             u_errorName(status));
            result.resize(static_cast<size_t>(written));
            return result;
        }
    }

    talvo_int32 talvo_wstring::Find(const talvo_wstring& in_needle, talvo_int32 in_start) const
    {
        if ((nullptr == m_impl) || (nullptr == in_needle.m_impl) || in_needle.m_impl->isEmpty())
        {
            return -1;
        }
        const talvo_int32 length = m_impl->length();
        const talvo_int32 start = (in_start < 0) ? 0 : ((in_start > length) ? length : in_start);
        return m_impl->indexOf(*in_needle.m_impl, start);
    }

    talvo_int32 talvo_wstring::FindLast(const talvo_wstring& in_needle, talvo_int32 in_start) const
    {
        if ((nullptr == m_impl) || (nullptr == in_needle.m_impl) || in_needle.m_impl->isEmpty())
        {
            return -1;
        }
        const talvo_int32 length = m_impl->length();
        const talvo_int32 start = (in_start < 0) ? 0 : ((in_start > length) ? length : in_start);
        return m_impl->lastIndexOf(*in_needle.m_impl, start, length - start);
    }

    bool talvo_wstring::StartsWith(const talvo_wstring& in_prefix) const
    {
        if ((nullptr == m_impl) || (nullptr == in_prefix.m_impl))
        {
            return false;
        }
        return m_impl->startsWith(*in_prefix.m_impl);
    }

    talvo_wstring talvo_wstring::Substr(talvo_int32 in_start) const
    {
        return Substr(in_start, GetLength());
    }

    talvo_wstring talvo_wstring::Substr(talvo_int32 in_start, talvo_int32 in_count) const
    {
        if (nullptr == m_impl)
        {
            return talvo_wstring();
        }
        const talvo_int32 length = m_impl->length();
        const talvo_int32 start = (in_start < 0) ? 0 : ((in_start > length) ? length : in_start);
        const talvo_int32 count = (in_count < 0) ? 0 : ((in_count > length - start) ? length - start : in_count);
        talvo_wstring result(new SharedText(*m_impl, start, count));
        CheckAllocated(*result.m_impl);
        return result;
    }

    talvo_wstring talvo_wstring::Tokenize(talvo_int32& io_position, const talvo_wstring& in_delimiter) const
    {
        const talvo_int32 length = GetLength();
        if ((nullptr == m_impl) || (io_position < 0) || (io_position >= length))
        {
            io_position = -1;
            return talvo_wstring();
        }

        const talvo_int32 start = io_position;
        talvo_int32 searchFrom = start;
        for (;;)
        {
            const talvo_int32 found = Find(in_delimiter, searchFrom);
            if (found < 0)
            {
                io_position = -1;
                return Substr(start);
            }
            // An escaped delimiter belongs to the token; the backslash stays in it.
            if ((found > start) && (0x5C == m_impl->charAt(found - 1)))
            {
                searchFrom = found + 1;
                continue;
            }
            io_position = found + in_delimiter.GetLength();
            return Substr(start, found - start);
        }
    }

    talvo_wstring talvo_wstring::Join(const std::vector<talvo_wstring>& in_strings, const talvo_wstring& in_separator)
    {
        return Join(in_strings.begin(), in_strings.end(), in_separator);
    }

    talvo_wstring talvo_wstring::Repeat(talvo_int32 in_count) const
    {
        if (nullptr == m_impl)
        {
            return talvo_wstring();
        }
        talvo_wstring result(new SharedText());
        if (0 < in_count)
        {
            const talvo_int64 total = static_cast<talvo_int64>(m_impl->length()) * in_count;
            if (total > INT32_MAX)
            {
                throw std::bad_alloc();
            }
            UnicodeString& text = *result.m_impl;
            text.getBuffer(static_cast<talvo_int32>(total));
            text.releaseBuffer(0);
            for (talvo_int32 i = 0; i < in_count; ++i)
            {
                text.append(*m_impl);
            }
            CheckAllocated(text);
        }
        return result;
    }

    bool talvo_wstring::operator==(const talvo_wstring& in_other) const
    {
        if ((nullptr == m_impl) || (nullptr == in_other.m_impl))
        {
            return m_impl == in_other.m_impl;
        }
        return *m_impl == *in_other.m_impl;
    }

    bool talvo_wstring::operator<(const talvo_wstring& in_other) const
    {
        return Compare(in_other, true) < 0;
    }

    bool talvo_wstring::IsEqual(const talvo_wstring& in_other, bool in_caseSensitive) const
    {
        if (in_caseSensitive)
        {
            return *this == in_other;
        }
        return IsEqual(in_other, CaseInsensitiveBehaviour::CI_DEFAULT);
    }

    bool talvo_wstring::IsEqual(const talvo_wstring& in_other, CaseInsensitiveBehaviour in_behaviour) const
    {
        const talvo_uint32 options = FoldOptions(in_behaviour);
        if ((nullptr == m_impl) || (nullptr == in_other.m_impl))
        {
            return m_impl == in_other.m_impl;
        }
        if (U_FOLD_CASE_DEFAULT == options)
        {
            // A text's folding ends with its last character's: two texts ending in ASCII letters
            // that differ without regard to case differ, whatever comes before (names that end
            // in a number are told apart at once).
            const talvo_int32 length = m_impl->length();
            const talvo_int32 otherLength = in_other.m_impl->length();
            if ((0 < length) && (0 < otherLength))
            {
                const UChar last = m_impl->charAt(length - 1);
                const UChar otherLast = in_other.m_impl->charAt(otherLength - 1);
                if ((last < 0x80) && (otherLast < 0x80) && (FoldAscii(last) != FoldAscii(otherLast)))
                {
                    return false;
                }
            }
        }
        return 0 == CaseCompare(*m_impl, *in_other.m_impl, options);
    }

    talvo_int32 talvo_wstring::Compare(const talvo_wstring& in_other, bool in_caseSensitive) const
    {
        if (!in_caseSensitive)
        {
            return Compare(in_other, CaseInsensitiveBehaviour::CI_DEFAULT);
        }
        return CompareNullFirst(m_impl, in_other.m_impl, [](const UnicodeString& in_left, const UnicodeString& in_right) {
            return static_cast<talvo_int32>(in_left.compare(in_right));
        });
    }

    talvo_int32 talvo_wstring::Compare(const talvo_wstring& in_other, CaseInsensitiveBehaviour in_behaviour) const
    {
        const talvo_uint32 options = FoldOptions(in_behaviour);
        return CompareNullFirst(m_impl, in_other.m_impl, [options](const UnicodeString& in_left, const UnicodeString& in_right) {
            return CaseCompare(in_left, in_right, options);
        });
    }

    talvo_wstring& talvo_wstring::operator+=(const talvo_wstring& in_other)
    {
        if (nullptr == in_other.m_impl)
        {
            return *this;
        }
        if (nullptr == m_impl)
        {
            *this = in_other;
            return *this;
        }
        Own(m_impl).append(*in_other.m_impl);
        CheckAllocated(*m_impl);
        return *this;
    }

    talvo_wstring& talvo_wstring::operator+=(const char* in_text)
    {
        return *this += talvo_wstring(in_text);
    }

    talvo_wstring& talvo_wstring::operator+=(const std::string& in_text)
    {
        return *this += talvo_wstring(in_text);
    }

    talvo_wstring talvo_wstring::operator+(const talvo_wstring& in_other) const
    {
        talvo_wstring result(*this);
        result += in_other;
        return result;
    }

    talvo_wstring talvo_wstring::operator+(const char* in_text) const
    {
        return *this + talvo_wstring(in_text);
    }

    talvo_wstring talvo_wstring::operator+(const std::string& in_text) const
    {
        return *this + talvo_wstring(in_text);
    }

    void talvo_wstring::Clear()
    {
        ReleaseImpl(m_impl);
        m_impl = nullptr;
    }

    talvo_wstring& talvo_wstring::Trim()
    {
        if (nullptr != m_impl)
        {
            TrimImpl(Own(m_impl), true, true, IsWhiteSpace);
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::LTrim()
    {
        if (nullptr != m_impl)
        {
            TrimImpl(Own(m_impl), true, false, IsBlankOrTab);
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::RTrim()
    {
        if (nullptr != m_impl)
        {
            TrimImpl(Own(m_impl), false, true, IsBlankOrTab);
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::ToUpper(Locale in_locale)
    {
        TALVO_ASSERT_MSG((LOCALE_DEFAULT == in_locale) || (LOCALE_US == in_locale),
                         "Invalid locale %d", static_cast<talvo_int32>(in_locale));
        if (nullptr != m_impl)
        {
            Own(m_impl).toUpper((LOCALE_US == in_locale) ? icu::Locale::getUS() : icu::Locale::getDefault());
            CheckAllocated(*m_impl);
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::ToLower(Locale in_locale)
    {
        TALVO_ASSERT_MSG((LOCALE_DEFAULT == in_locale) || (LOCALE_US == in_locale),
                         "Invalid locale %d", static_cast<talvo_int32>(in_locale));
        if (nullptr != m_impl)
        {
            Own(m_impl).toLower((LOCALE_US == in_locale) ? icu::Locale::getUS() : icu::Locale::getDefault());
            CheckAllocated(*m_impl);
        }
        return *this;
    }

    talvo_wstring& talvo_wstring::Replace(const talvo_wstring& in_find, const talvo_wstring& in_replacement)
    {
        if ((nullptr == m_impl) || (nullptr == in_find.m_impl) || (nullptr == in_replacement.m_impl) ||
            in_find.m_impl->isEmpty())
        {
            return *this;
        }
        // Build the result in one pass so that inserted text is never searched again.
        const talvo_int32 findLength = in_find.m_impl->length();
        talvo_int32 found = m_impl->indexOf(*in_find.m_impl, 0);
        if (found < 0)
        {
            return *this;
        }
        UnicodeString result;
        talvo_int32 copied = 0;
        while (0 <= found)
        {
            result.append(*m_impl, copied, found - copied);
            result.append(*in_replacement.m_impl);
            copied = found + findLength;
            found = m_impl->indexOf(*in_find.m_impl, copied);
        }
        result.append(*m_impl, copied, m_impl->length() - copied);
        CheckAllocated(result);
        SetText(m_impl, std::move(result));
        return *this;
    }

    talvo_wstring& talvo_wstring::RegexReplace(
        const talvo_wstring& in_pattern,
        const talvo_wstring& in_replacement,
        talvo_uint32 in_flags)
    {
        if ((nullptr == m_impl) || (nullptr == in_pattern.m_impl) || (nullptr == in_replacement.m_impl))
        {
            return *this;
        }
        UErrorCode status = U_ZERO_ERROR;
        UnicodeString result;
        {
            // The matcher reads the text in place, so it ends before the text is replaced.
            icu::RegexMatcher matcher(*in_pattern.m_impl, *m_impl, in_flags, status);
            if (U_SUCCESS(status))
            {
                result = matcher.replaceAll(*in_replacement.m_impl, status);
            }
        }
        if (U_MEMORY_ALLOCATION_ERROR == status)
        {
            throw std::bad_alloc();
        }
        TALVO_ASSERT_MSG(U_SUCCESS(status), "Regular expression replacement failed: %s", u_errorName(status));
        CheckAllocated(result);
        SetText(m_impl, std::move(result));
        return *this;
    }

    const char* talvo_wstring::GetEncodingName(EncodingType in_encoding)
    {
        return EncodingInfo::GetEncodingName(in_encoding);
    }

    void talvo_wstring::InitializeAppCharEncoding()
    {
        // A configured application encoding wins; an illegal name throws StartupInitException
        // out of the reader, which fails start-up. Otherwise the platform's default code page.
        const EncodingType configured = TalvoSettingReader::GetAppCharEncoding();
        s_appCharEncoding = (ENC_INVALID == configured) ? PlatformDefaultEncoding() : configured;
    }

    void talvo_wstring::SetDriverManagerEncoding(EncodingType in_encoding)
    {
        GetEncodingName(in_encoding);
        s_driverManagerEncoding = in_encoding;
    }

    void talvo_wstring::SetDatabaseCharEncoding(EncodingType in_encoding)
    {
        GetEncodingName(in_encoding);
        s_databaseCharEncoding = in_encoding;
    }

    void talvo_wstring::SetDatabaseWCharEncoding(EncodingType in_encoding)
    {
        GetEncodingName(in_encoding);
        s_databaseWCharEncoding = in_encoding;
    }
}
}
