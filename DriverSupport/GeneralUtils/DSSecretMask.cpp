#include "DriverSupport/GeneralUtils/DSSecretMask.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Tools/TalvoTypes.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace Talvo
{
namespace DriverSupport
{
namespace DSSecretMask
{
namespace
{
    const char* const MASK = "*****";

    /// The shortest piece of a secret masked, in the secret's bytes: fewer tell little, and
    /// masking every byte a secret shares with other text would leave no text.
    constexpr size_t MASKED_RUN_BYTES = 4;
    /// The same four bytes in hexadecimal digits, and rounded up in Base64 characters.
    constexpr size_t MASKED_HEX_DIGITS = 8;
    constexpr size_t MASKED_BASE64_CHARS = 6;

    /// Places of one key kept in a secret: one that repeats a piece more often still has each
    /// of its runs masked, if in more than one mask, since matching goes on after each.
    constexpr size_t MAX_PLACES_PER_KEY = 16;

    /// How a form is found in the text: as the secret's bytes, each written plainly or escaped;
    /// or as the characters of an encoding of it (hexadecimal, Base64), written plainly.
    enum FormKind
    {
        FORM_BYTES,
        FORM_HEX,
        FORM_BASE64,
        FORM_KIND_COUNT
    };

    constexpr size_t KEY_LENGTHS[FORM_KIND_COUNT] = { MASKED_RUN_BYTES, MASKED_HEX_DIGITS, MASKED_BASE64_CHARS };

    struct Form
    {
        std::string m_text;
        FormKind m_kind;
    };

    struct Place
    {
        size_t m_form;
        size_t m_offset;
    };

    unsigned char Fold(char in_byte)
    {
        return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(in_byte)));
    }

    int HexValue(char in_digit)
    {
        const unsigned char digit = static_cast<unsigned char>(in_digit);
        if (std::isdigit(digit))
        {
            return digit - '0';
        }
        return std::isxdigit(digit) ? (std::tolower(digit) - 'a' + 10) : -1;
    }

    /// The value of 4 hexadecimal digits at in_text[in_at], or -1.
    long HexQuad(const std::string& in_text, size_t in_at)
    {
        if (in_at + 4 > in_text.size())
        {
            return -1;
        }
        long value = 0;
        for (size_t i = 0; i < 4; ++i)
        {
            const int digit = HexValue(in_text[in_at + i]);
            if (digit < 0)
            {
                return -1;
            }
            value = (value << 4) | digit;
        }
        return value;
    }

    size_t AppendUtf8(talvo_uint32 in_codePoint, unsigned char* out_bytes)
    {
        if (in_codePoint < 0x80)
        {
            out_bytes[0] = static_cast<unsigned char>(in_codePoint);
            return 1;
        }
        if (in_codePoint < 0x800)
        {
            out_bytes[0] = static_cast<unsigned char>(0xC0 | (in_codePoint >> 6));
            out_bytes[1] = static_cast<unsigned char>(0x80 | (in_codePoint & 0x3F));
            return 2;
        }
        if (in_codePoint < 0x10000)
        {
            out_bytes[0] = static_cast<unsigned char>(0xE0 | (in_codePoint >> 12));
            out_bytes[1] = static_cast<unsigned char>(0x80 | ((in_codePoint >> 6) & 0x3F));
            out_bytes[2] = static_cast<unsigned char>(0x80 | (in_codePoint & 0x3F));
            return 3;
        }
        out_bytes[0] = static_cast<unsigned char>(0xF0 | (in_codePoint >> 18));
        out_bytes[1] = static_cast<unsigned char>(0x80 | ((in_codePoint >> 12) & 0x3F));
        out_bytes[2] = static_cast<unsigned char>(0x80 | ((in_codePoint >> 6) & 0x3F));
        out_bytes[3] = static_cast<unsigned char>(0x80 | (in_codePoint & 0x3F));
        return 4;
    }

    /// An HTML or XML character reference at in_text[in_at] (an HTML error page echoes a form's
    /// fields so): &#NNN; or &#xHH; (the character as UTF-8), or &amp; &lt; &gt; &quot; &apos;.
    /// Returns the text bytes it takes, 0 where none stands.
    size_t DecodeCharacterReference(const std::string& in_text, size_t in_at, unsigned char* out_bytes,
                                    size_t& out_count)
    {
        static const char* const NAMED[][2] = {
            { "&amp;", "&" }, { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&apos;", "'" }
        };
        for (const auto& named : NAMED)
        {
            if (0 == in_text.compare(in_at, std::strlen(named[0]), named[0]))
            {
                out_bytes[0] = static_cast<unsigned char>(named[1][0]);
                out_count = 1;
                return std::strlen(named[0]);
            }
        }
        if ((in_at + 3 >= in_text.size()) || ('#' != in_text[in_at + 1]))
        {
            return 0;
        }
        const bool isHex = ('x' == in_text[in_at + 2]) || ('X' == in_text[in_at + 2]);
        size_t at = in_at + (isHex ? 3 : 2);
        const size_t digitsAt = at;
        talvo_uint32 codePoint = 0;
        // At most 7 digits: beyond U+10FFFF in either base.
        while ((at < in_text.size()) && (at - digitsAt < 7))
        {
            const int digit = isHex ? HexValue(in_text[at])
                                    : ((('0' <= in_text[at]) && (in_text[at] <= '9')) ? in_text[at] - '0' : -1);
            if (digit < 0)
            {
                break;
            }
            codePoint = codePoint * (isHex ? 16 : 10) + static_cast<talvo_uint32>(digit);
            ++at;
        }
        if ((at == digitsAt) || (at >= in_text.size()) || (';' != in_text[at]) || (0x10FFFF < codePoint) ||
            ((0xD800 <= codePoint) && (codePoint <= 0xDFFF)))
        {
            return 0;
        }
        out_count = AppendUtf8(codePoint, out_bytes);
        return at + 1 - in_at;
    }

    /// An escape at in_text[in_at] as a peer writes a byte of a secret: %XX (URL and form
    /// encoding), "+" (a blank in a form), a JSON escape (\uXXXX, with a surrogate pair, as
    /// UTF-8), an HTML character reference. Returns the text bytes it takes, 0 where none
    /// stands; its bytes in out_bytes.
    size_t DecodeEscape(const std::string& in_text, size_t in_at, unsigned char* out_bytes, size_t& out_count)
    {
        const char first = in_text[in_at];
        if ('&' == first)
        {
            return DecodeCharacterReference(in_text, in_at, out_bytes, out_count);
        }
        if ('+' == first)
        {
            out_bytes[0] = ' ';
            out_count = 1;
            return 1;
        }
        if (('%' == first) && (in_at + 2 < in_text.size()) && (0 <= HexValue(in_text[in_at + 1])) &&
            (0 <= HexValue(in_text[in_at + 2])))
        {
            out_bytes[0] =
                static_cast<unsigned char>((HexValue(in_text[in_at + 1]) << 4) | HexValue(in_text[in_at + 2]));
            out_count = 1;
            return 3;
        }
        if (('\\' != first) || (in_at + 1 >= in_text.size()))
        {
            return 0;
        }
        static const char SIMPLE[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
        for (size_t i = 0; i + 1 < sizeof(SIMPLE); i += 2)
        {
            if (SIMPLE[i] == in_text[in_at + 1])
            {
                out_bytes[0] = static_cast<unsigned char>(SIMPLE[i + 1]);
                out_count = 1;
                return 2;
            }
        }
        if ('u' != in_text[in_at + 1])
        {
            return 0;
        }
        const long unit = HexQuad(in_text, in_at + 2);
        if ((unit < 0) || ((0xDC00 <= unit) && (unit <= 0xDFFF)))
        {
            return 0;
        }
        if ((0xD800 <= unit) && (unit <= 0xDBFF))
        {
            const bool isPaired = (in_at + 12 <= in_text.size()) && ('\\' == in_text[in_at + 6]) &&
                                  ('u' == in_text[in_at + 7]);
            const long low = isPaired ? HexQuad(in_text, in_at + 8) : -1;
            if ((low < 0xDC00) || (low > 0xDFFF))
            {
                return 0;
            }
            out_count = AppendUtf8(0x10000 + ((static_cast<talvo_uint32>(unit) - 0xD800) << 10) +
                                       (static_cast<talvo_uint32>(low) - 0xDC00),
                                   out_bytes);
            return 12;
        }
        out_count = AppendUtf8(static_cast<talvo_uint32>(unit), out_bytes);
        return 6;
    }

    /// The text bytes from in_at that carry in_form from in_offset on, and in out_formBytes how
    /// many of the form's bytes they carry. A FORM_BYTES form may have any of its bytes escaped;
    /// in_preferEscape says which reading goes first where both fit (a secret may hold "%41" or
    /// "+" itself). Letters match in any case where in_isCaseFree.
    size_t Extend(const std::string& in_text, size_t in_at, const Form& in_form, size_t in_offset, bool in_preferEscape,
                  bool in_isCaseFree, size_t& out_formBytes)
    {
        const auto same = [in_isCaseFree](char in_a, char in_b) {
            return in_isCaseFree ? (Fold(in_a) == Fold(in_b)) : (in_a == in_b);
        };
        const std::string& form = in_form.m_text;
        size_t at = in_at;
        size_t offset = in_offset;
        while ((at < in_text.size()) && (offset < form.size()))
        {
            const bool isPlain = same(in_text[at], form[offset]);
            size_t escaped = 0;
            size_t count = 0;
            unsigned char bytes[4];
            if ((FORM_BYTES == in_form.m_kind) && (in_preferEscape || !isPlain))
            {
                escaped = DecodeEscape(in_text, at, bytes, count);
                if ((0 != escaped) && (offset + count <= form.size()))
                {
                    for (size_t i = 0; (i < count) && (0 != escaped); ++i)
                    {
                        if (!same(static_cast<char>(bytes[i]), form[offset + i]))
                        {
                            escaped = 0;
                        }
                    }
                }
                else
                {
                    escaped = 0;
                }
            }
            if (0 != escaped)
            {
                at += escaped;
                offset += count;
            }
            else if (isPlain)
            {
                ++at;
                ++offset;
            }
            else
            {
                break;
            }
        }
        out_formBytes = offset - in_offset;
        return at - in_at;
    }

    talvo_uint64 PackKey(const unsigned char* in_bytes, size_t in_count)
    {
        talvo_uint64 key = 0;
        for (size_t i = 0; i < in_count; ++i)
        {
            key = (key << 8) | in_bytes[i];
        }
        return key;
    }
}

    /// The forms of the secrets, with each kind's places by the key of the bytes that start
    /// them, so a long token costs a look-up per text byte, not a comparison per its bytes.
    class SecretIndex
    {
    public:
        explicit SecretIndex(const std::vector<std::string>& in_secrets)
        {
            for (const std::string& secret : in_secrets)
            {
                if (!secret.empty())
                {
                    AddForms(secret);
                }
            }
        }

        bool IsEmpty() const { return m_forms.empty(); }

        /// How many text bytes from in_at belong to the longest run of a form that stands there.
        size_t LongestRun(const std::string& in_text, size_t in_at) const
        {
            size_t longest = 0;
            for (const size_t form : m_shortForms)
            {
                longest = std::max(longest, WholeForm(in_text, in_at, m_forms[form]));
            }
            unsigned char key[MASKED_HEX_DIGITS];
            for (size_t kind = 0; kind < FORM_KIND_COUNT; ++kind)
            {
                const size_t length = KEY_LENGTHS[kind];
                if (in_at + length > in_text.size())
                {
                    continue;
                }
                if (m_starts[kind][Fold(in_text[in_at])])
                {
                    for (size_t i = 0; i < length; ++i)
                    {
                        key[i] = Fold(in_text[in_at + i]);
                    }
                    longest = std::max(longest, RunAt(in_text, in_at, kind, PackKey(key, length)));
                }
                if (FORM_BYTES == kind)
                {
                    size_t count = 0;
                    if (EscapedKey(in_text, in_at, key, count) && m_starts[kind][key[0]])
                    {
                        longest = std::max(longest, RunAt(in_text, in_at, kind, PackKey(key, count)));
                    }
                }
            }
            return longest;
        }

    private:
        void AddForms(const std::string& in_secret)
        {
            static const char DIGITS[] = "0123456789abcdef";
            std::string hex;
            for (const char c : in_secret)
            {
                hex += DIGITS[static_cast<unsigned char>(c) >> 4];
                hex += DIGITS[static_cast<unsigned char>(c) & 0x0F];
            }
            AddForm(in_secret, FORM_BYTES);
            AddForm(hex, FORM_HEX);
            // Base64 from each of the first three bytes on: a piece that starts at any byte is
            // written in one of them.
            for (size_t skip = 0; (skip < 3) && (skip < in_secret.size()); ++skip)
            {
                std::string base64;
                DSEncryptionUtils::Base64Encode(
                    reinterpret_cast<const unsigned char*>(in_secret.data() + skip),
                    static_cast<talvo_uint32>(in_secret.size() - skip), base64);
                std::string url = base64;
                std::replace(url.begin(), url.end(), '+', '-');
                std::replace(url.begin(), url.end(), '/', '_');
                // A later start's Base64 shorter than a masked run would mask text whole that
                // stands for fewer bytes than the run.
                if ((0 != skip) && (base64.size() < MASKED_BASE64_CHARS))
                {
                    break;
                }
                AddForm(base64, FORM_BASE64);
                if (url != base64)
                {
                    AddForm(url, FORM_BASE64);
                }
            }
        }

        void AddForm(const std::string& in_text, FormKind in_kind)
        {
            const size_t form = m_forms.size();
            m_forms.push_back(Form{ in_text, in_kind });
            const size_t length = KEY_LENGTHS[in_kind];
            if (in_text.size() < length)
            {
                m_shortForms.push_back(form);
                return;
            }
            unsigned char key[MASKED_HEX_DIGITS];
            for (size_t offset = 0; offset + length <= in_text.size(); ++offset)
            {
                for (size_t i = 0; i < length; ++i)
                {
                    key[i] = Fold(in_text[offset + i]);
                }
                m_starts[in_kind].set(key[0]);
                std::vector<Place>& places = m_places[in_kind][PackKey(key, length)];
                if (places.size() < MAX_PLACES_PER_KEY)
                {
                    places.push_back(Place{ form, offset });
                }
            }
        }

        /// The first MASKED_RUN_BYTES bytes from in_at with escapes read, folded; false when
        /// the text ends first or no escape stands among them.
        static bool EscapedKey(const std::string& in_text, size_t in_at, unsigned char* out_key, size_t& out_count)
        {
            bool isEscaped = false;
            out_count = 0;
            size_t at = in_at;
            while ((out_count < MASKED_RUN_BYTES) && (at < in_text.size()))
            {
                unsigned char bytes[4];
                size_t count = 0;
                const size_t taken = DecodeEscape(in_text, at, bytes, count);
                if (0 == taken)
                {
                    bytes[0] = static_cast<unsigned char>(in_text[at]);
                    count = 1;
                }
                isEscaped = isEscaped || (0 != taken);
                at += (0 == taken) ? 1 : taken;
                for (size_t i = 0; (i < count) && (out_count < MASKED_RUN_BYTES); ++i)
                {
                    out_key[out_count++] = Fold(static_cast<char>(bytes[i]));
                }
            }
            return isEscaped && (MASKED_RUN_BYTES == out_count);
        }

        size_t RunAt(const std::string& in_text, size_t in_at, size_t in_kind, talvo_uint64 in_key) const
        {
            const auto found = m_places[in_kind].find(in_key);
            if (m_places[in_kind].end() == found)
            {
                return 0;
            }
            size_t longest = 0;
            for (const Place& place : found->second)
            {
                const Form& form = m_forms[place.m_form];
                // Hexadecimal digits are the same in either case; a piece of the secret or of its
                // Base64 matches as written, since text shares words with a secret in other cases
                // ("secret" with "Secret-Value"), and the whole in any case.
                if ((FORM_HEX == form.m_kind) || (0 != place.m_offset))
                {
                    longest = std::max(longest, Run(in_text, in_at, form, place.m_offset, FORM_HEX == form.m_kind));
                }
                else
                {
                    longest = std::max(
                        { longest, Run(in_text, in_at, form, 0, false), WholeForm(in_text, in_at, form) });
                }
            }
            return longest;
        }

        /// The longest run of at least a key's length from in_offset on.
        static size_t Run(const std::string& in_text, size_t in_at, const Form& in_form, size_t in_offset,
                          bool in_isCaseFree)
        {
            size_t longest = 0;
            for (const bool preferEscape : { true, false })
            {
                size_t formBytes = 0;
                const size_t taken =
                    Extend(in_text, in_at, in_form, in_offset, preferEscape, in_isCaseFree, formBytes);
                if (formBytes >= KEY_LENGTHS[in_form.m_kind])
                {
                    longest = std::max(longest, taken);
                }
            }
            return longest;
        }

        /// The whole form in any letter case.
        static size_t WholeForm(const std::string& in_text, size_t in_at, const Form& in_form)
        {
            size_t longest = 0;
            for (const bool preferEscape : { true, false })
            {
                size_t formBytes = 0;
                const size_t taken = Extend(in_text, in_at, in_form, 0, preferEscape, true, formBytes);
                if (formBytes == in_form.m_text.size())
                {
                    longest = std::max(longest, taken);
                }
            }
            return longest;
        }

        std::vector<Form> m_forms;
        std::vector<size_t> m_shortForms;
        std::unordered_map<talvo_uint64, std::vector<Place>> m_places[FORM_KIND_COUNT];
        /// The folded bytes that start a key of each kind: most text bytes start none.
        std::bitset<256> m_starts[FORM_KIND_COUNT];
    };

std::string MaskSecrets(const std::string& in_text, const std::vector<std::string>& in_secrets)
{
    return SecretMasker(in_secrets).Mask(in_text);
}

SecretMasker::SecretMasker(std::vector<std::string> in_secrets) :
    m_secrets(std::move(in_secrets)), m_index(new SecretIndex(m_secrets))
{
}

SecretMasker::~SecretMasker() = default;

std::string SecretMasker::Mask(const std::string& in_text) const
{
    const SecretIndex& index = *m_index;
    if (index.IsEmpty())
    {
        return in_text;
    }
    // At each byte the longest run that stands there, so one run's start never leaves the rest
    // of another behind.
    std::string masked;
    size_t copied = 0;
    for (size_t at = 0; at < in_text.size();)
    {
        const size_t longest = index.LongestRun(in_text, at);
        if (0 == longest)
        {
            ++at;
            continue;
        }
        masked.append(in_text, copied, at - copied);
        masked += MASK;
        at += longest;
        copied = at;
    }
    masked.append(in_text, copied, std::string::npos);
    return masked;
}
}
}
}
