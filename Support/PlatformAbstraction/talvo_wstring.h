#pragma once
// The wide string of the whole system: UTF-16 text, or NULL (no text at all).

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/span.h"
#include "Tools/TalvoTypes.h"

#include <unicode/uversion.h>

#include <iterator>
#include <string>
#include <vector>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Talvo
{
namespace Support
{
    class SqlData;

    /// How case-insensitive comparisons fold case.
    enum class CaseInsensitiveBehaviour : talvo_int32
    {
        /// Default Unicode case folding.
        CI_DEFAULT = 0,
        /// Turkic folding: dotted I and dotless i keep their own letters.
        CI_TURKIC = 1
    };

    /// UTF-16 text behind one pointer; a null pointer is the NULL string, distinct from "".
    /// Default-constructed, null-constructed and moved-from strings are NULL.
    class talvo_wstring
    {
    public:
        /// Locale of ToUpper and ToLower.
        enum Locale : int
        {
            /// The process's default locale.
            LOCALE_DEFAULT = 0,
            /// The US English locale.
            LOCALE_US = 1
        };

        /// Strict weak order without regard to case (the order of every settings map).
        class CaseInsensitiveComparator
        {
        public:
            explicit CaseInsensitiveComparator(
                CaseInsensitiveBehaviour in_behaviour = CaseInsensitiveBehaviour::CI_DEFAULT)
                : m_behaviour(in_behaviour)
            {
            }

            bool operator()(const talvo_wstring& in_left, const talvo_wstring& in_right) const;

            CaseInsensitiveBehaviour GetBehaviour() const { return m_behaviour; }

        private:
            CaseInsensitiveBehaviour m_behaviour;
        };

        /// The NULL string.
        talvo_wstring();

        /// NUL-terminated narrow text in s_appCharEncoding; a null pointer gives NULL.
        talvo_wstring(const char* in_text);

        /// Narrow text of in_length bytes in s_appCharEncoding; -3 means NUL-terminated.
        talvo_wstring(const char* in_text, talvo_int32 in_length);

        /// NUL-terminated wide literal (UTF-32 on this platform); a null pointer gives NULL.
        talvo_wstring(const wchar_t* in_text);

        /// Narrow text in s_appCharEncoding.
        talvo_wstring(const std::string& in_text);

        /// in_length bytes in in_encoding (-3 = NUL-terminated); a null pointer gives NULL,
        /// zero bytes give the empty string.
        talvo_wstring(const void* in_bytes, talvo_int32 in_length, EncodingType in_encoding);

        /// The bytes of in_bytes in in_encoding; a null data pointer gives NULL.
        talvo_wstring(talvo_thirdparty_zrk::span<const talvo_uint8> in_bytes, EncodingType in_encoding);

        /// in_length bytes in s_databaseWCharEncoding (-3 = NUL-terminated).
        talvo_wstring(const unsigned char* in_bytes, talvo_int32 in_length);

        /// in_count copies of an ASCII character.
        talvo_wstring(char in_char, talvo_int32 in_count);

        /// The text of a character or wide-character value in its metadata's encoding; a NULL
        /// value gives NULL. Metadata that is missing or not a character type fails an assertion.
        explicit talvo_wstring(SqlData& in_data);

        talvo_wstring(const talvo_wstring& in_other);
        talvo_wstring(talvo_wstring&& io_other) noexcept;

        ~talvo_wstring();

        talvo_wstring& operator=(const talvo_wstring& in_other);
        talvo_wstring& operator=(talvo_wstring&& io_other) noexcept;
        /// Narrow text in s_appCharEncoding.
        talvo_wstring& operator=(const std::string& in_text);
        /// NUL-terminated narrow text in s_appCharEncoding; a null pointer gives NULL.
        talvo_wstring& operator=(const char* in_text);

        /// Takes ownership of in_impl as the value (null makes the string NULL).
        void SetImpl(U_ICU_NAMESPACE::UnicodeString* in_impl);

        void Swap(talvo_wstring& io_other) noexcept;

        /// True for the NULL string.
        bool IsNull() const { return nullptr == m_impl; }

        /// Length in UTF-16 code units; 0 for NULL.
        talvo_int32 GetLength() const;

        /// 2 x GetLength().
        talvo_int32 GetLengthInBytes() const;

        /// The code units (not NUL-terminated); null for NULL.
        const UChar* GetConstBuffer() const;

        /// The code unit at in_index; NULL or an index outside [0, length) fails an assertion.
        UChar CharAt(talvo_int32 in_index) const;

        /// The code point at a code-unit index, a surrogate pair joined; same checks as CharAt.
        UChar32 Char32At(talvo_int32 in_index) const;

        /// The shared empty (not NULL) string.
        static const talvo_wstring& Empty();

        /// The text in a single-byte-unit encoding (ENC_INVALID: the platform default, as for
        /// narrow text while s_appCharEncoding is unknown); NULL and empty give "". UTF-16/32
        /// fail an assertion; characters the encoding lacks become its substitution character.
        std::string GetAsAnsiString(EncodingType in_encoding) const;

        /// First index >= in_start (clamped) of in_needle; -1 if absent, either is NULL or the
        /// needle is empty.
        talvo_int32 Find(const talvo_wstring& in_needle, talvo_int32 in_start = 0) const;

        /// Last index of in_needle within the part from in_start; -1 as for Find.
        talvo_int32 FindLast(const talvo_wstring& in_needle, talvo_int32 in_start = 0) const;

        /// True when the text begins with in_prefix (exact case); false when either is NULL.
        bool StartsWith(const talvo_wstring& in_prefix) const;

        /// The rest from in_start (clamped); NULL gives NULL.
        talvo_wstring Substr(talvo_int32 in_start) const;

        /// in_count units from in_start (both clamped; negative count = 0); NULL gives NULL.
        talvo_wstring Substr(talvo_int32 in_start, talvo_int32 in_count) const;

        /// The text from io_position up to the next in_delimiter not preceded by a backslash;
        /// io_position moves past it. The last token sets io_position to -1. NULL, -1 or a
        /// position at or past the end give NULL and -1.
        talvo_wstring Tokenize(talvo_int32& io_position, const talvo_wstring& in_delimiter) const;

        /// The strings with in_separator between neighbours; an empty list gives "".
        static talvo_wstring Join(const std::vector<talvo_wstring>& in_strings, const talvo_wstring& in_separator);

        /// Join over an iterator range of talvo_wstring.
        template <typename Iterator>
        static talvo_wstring Join(Iterator in_first, Iterator in_last, const talvo_wstring& in_separator)
        {
            talvo_wstring result(Empty());
            for (Iterator it = in_first; it != in_last; ++it)
            {
                if (it != in_first)
                {
                    result += in_separator;
                }
                result += *it;
            }
            return result;
        }

        /// in_count copies of the text; "" for 0 or less; NULL gives NULL.
        talvo_wstring Repeat(talvo_int32 in_count) const;

        /// Code units exactly; NULL equals only NULL.
        bool operator==(const talvo_wstring& in_other) const;
        bool operator!=(const talvo_wstring& in_other) const { return !(*this == in_other); }

        /// Code-unit order, NULL first.
        bool operator<(const talvo_wstring& in_other) const;

        /// Both NULL: true; one NULL: false; else exact or (false) case-insensitive.
        bool IsEqual(const talvo_wstring& in_other, bool in_caseSensitive) const;
        bool IsEqual(const talvo_wstring& in_other, CaseInsensitiveBehaviour in_behaviour) const;

        /// <0, 0, >0; NULL sorts first.
        talvo_int32 Compare(const talvo_wstring& in_other, bool in_caseSensitive) const;
        talvo_int32 Compare(const talvo_wstring& in_other, CaseInsensitiveBehaviour in_behaviour) const;

        /// Appends; appending NULL changes nothing, appending to NULL copies.
        talvo_wstring& operator+=(const talvo_wstring& in_other);
        /// Appends narrow text in s_appCharEncoding.
        talvo_wstring& operator+=(const char* in_text);
        talvo_wstring& operator+=(const std::string& in_text);

        talvo_wstring operator+(const talvo_wstring& in_other) const;
        talvo_wstring operator+(const char* in_text) const;
        talvo_wstring operator+(const std::string& in_text) const;

        /// Makes the string NULL.
        void Clear();

        /// Removes leading and trailing white space in place; NULL stays NULL.
        talvo_wstring& Trim();
        /// Removes leading white space in place; NULL stays NULL.
        talvo_wstring& LTrim();
        /// Removes trailing white space in place; NULL stays NULL.
        talvo_wstring& RTrim();

        /// Full Unicode case mapping in place; another Locale fails an assertion.
        talvo_wstring& ToUpper(Locale in_locale = LOCALE_DEFAULT);
        talvo_wstring& ToLower(Locale in_locale = LOCALE_DEFAULT);

        /// Replaces every occurrence, left to right, without rescanning inserted text; no-op
        /// when in_find is empty or any of the three is NULL.
        talvo_wstring& Replace(const talvo_wstring& in_find, const talvo_wstring& in_replacement);

        /// Replaces every match of the Perl-syntax regular expression in_pattern (ICU syntax,
        /// URegexpFlag bits in in_flags) by in_replacement, in which "$n" names a group and a
        /// backslash makes the next character literal. No-op when any of the three is NULL; a
        /// pattern or replacement that ICU rejects fails an assertion and leaves the text as it was.
        talvo_wstring& RegexReplace(
            const talvo_wstring& in_pattern,
            const talvo_wstring& in_replacement,
            talvo_uint32 in_flags = 0);

        /// The converter name of an encoding; a number outside 0..ENC_MAX fails an assertion.
        static const char* GetEncodingName(EncodingType in_encoding);

        /// Sets s_appCharEncoding from the start-up hook (see the .cpp), else the platform's
        /// default narrow code page.
        static void InitializeAppCharEncoding();

        static void SetDriverManagerEncoding(EncodingType in_encoding);
        static void SetDatabaseCharEncoding(EncodingType in_encoding);
        static void SetDatabaseWCharEncoding(EncodingType in_encoding);

        /// The application's narrow encoding; ENC_INVALID until known (narrow text is then
        /// read in the platform's default code page).
        static EncodingType s_appCharEncoding;
        /// The driver manager's SQLWCHAR encoding.
        static EncodingType s_driverManagerEncoding;
        /// The data store's narrow and wide character encodings.
        static EncodingType s_databaseCharEncoding;
        static EncodingType s_databaseWCharEncoding;

    private:
        // Takes ownership of in_impl.
        explicit talvo_wstring(U_ICU_NAMESPACE::UnicodeString* in_impl);

        U_ICU_NAMESPACE::UnicodeString* m_impl;
    };

    inline void swap(talvo_wstring& io_left, talvo_wstring& io_right) noexcept
    {
        io_left.Swap(io_right);
    }
}
}
