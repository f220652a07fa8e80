/*
 * Reads token replies and prepares peer text for logs. Parse and the Extract functions take values
 * out of a RapidJSON document and tolerate missing or wrongly typed members. MaskBody hides
 * credentials in three steps: by member name while streaming JSON through MaskingHandler, by field
 * name through MaskForm when the JSON pass masked nothing, and by value for the secrets the caller
 * passes. IsCredentialMember decides which names count in both JSON and form text, and
 * ExtractError sends its result through the same masking.
 */
#include "DriverOAuthSupport/Core/OAuthJson.h"

#include "DriverSupport/GeneralUtils/DSSecretMask.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace OAuthJson
{
namespace
{
    // Seconds assumed when a reply gives no usable "expires_in".
    constexpr talvo_uint32 DEFAULT_REFRESH_INTERVAL = 3600;
    constexpr size_t MAX_LOGGED_BODY_BYTES = 1024;
    const char* const MASK = "*****";

    // The pointer refers into the document and is valid only while that document lives unchanged.
    // Null covers both a missing member and a document that is not an object.
    const rapidjson::Value* FindMember(const rapidjson::Document& in_document, const char* in_name)
    {
        // Member lookup on anything but an object is undefined in RapidJSON.
        if (!in_document.IsObject())
        {
            return nullptr;
        }
        const rapidjson::Value::ConstMemberIterator found = in_document.FindMember(in_name);
        return (in_document.MemberEnd() == found) ? nullptr : &found->value;
    }

    /// Strict decimal text of a value from 0 to 2^31-1.
    bool ReadLifetimeText(const char* in_text, size_t in_length, talvo_uint32& out_value)
    {
        // Ten digits are enough for 2147483647, and the limit keeps the sum below far from
        // overflowing 64 bits.
        if ((0 == in_length) || (10 < in_length))
        {
            return false;
        }
        talvo_uint64 value = 0;
        for (size_t i = 0; i < in_length; ++i)
        {
            // Signs, spaces and decimal points are refused too, so "-1" and "7200.5" are not
            // lifetimes.
            if ((in_text[i] < '0') || (in_text[i] > '9'))
            {
                return false;
            }
            value = (value * 10) + static_cast<talvo_uint64>(in_text[i] - '0');
        }
        // Ten digits can still exceed the range: "2147483648" is refused here, "2147483647" is
        // accepted.
        if (value > 0x7FFFFFFFULL)
        {
            return false;
        }
        out_value = static_cast<talvo_uint32>(value);
        return true;
    }

    bool EndsWithNoCase(const std::string& in_text, const char* in_suffix)
    {
        const size_t length = std::strlen(in_suffix);
        // The length test comes first, so the pointer never falls before the start of the text.
        return (in_text.size() >= length) && (0 == ::strcasecmp(in_text.c_str() + in_text.size() - length, in_suffix));
    }

    // "%" and "+" belong to the set so that an encoded name is picked up whole and can be decoded
    // before it is compared. The cast matters because isalnum is undefined for negative char
    // values.
    bool IsFormNameByte(char in_byte)
    {
        const unsigned char byte = static_cast<unsigned char>(in_byte);
        return std::isalnum(byte) || ('_' == byte) || ('-' == byte) || ('.' == byte) || ('~' == byte) ||
               ('%' == byte) || ('+' == byte);
    }

    int HexDigitValue(char in_digit)
    {
        const unsigned char digit = static_cast<unsigned char>(in_digit);
        if (std::isdigit(digit))
        {
            return digit - '0';
        }
        // Letters are lowered first, so "F" and "f" both give 15; a byte that is not a hexadecimal
        // digit gives -1.
        return std::isxdigit(digit) ? (std::tolower(digit) - 'a' + 10) : -1;
    }

    /// A form name as it was meant: "%XX" and "+" decoded.
    std::string DecodeFormName(const std::string& in_name)
    {
        std::string decoded;
        for (size_t i = 0; i < in_name.size(); ++i)
        {
            // Both digits must lie inside the text. In "access%5Ftoken" they are 5 and 15, which
            // join to 0x5F, "_", giving "access_token"; a "%" without two digits after it is kept
            // as it stands.
            const int high = ((i + 2) < in_name.size()) ? HexDigitValue(in_name[i + 1]) : -1;
            const int low = ((i + 2) < in_name.size()) ? HexDigitValue(in_name[i + 2]) : -1;
            if (('%' == in_name[i]) && (0 <= high) && (0 <= low))
            {
                decoded += static_cast<char>((high << 4) | low);
                i += 2;
            }
            else
            {
                decoded += ('+' == in_name[i]) ? ' ' : in_name[i];
            }
        }
        return decoded;
    }

    /// Copies the events to a writer, with the value of each credential member, however nested,
    /// written as the mask. Streams: neither reading nor writing recurses.
    class MaskingHandler
    {
    public:
        explicit MaskingHandler(rapidjson::Writer<rapidjson::StringBuffer>& io_writer) : m_writer(io_writer) {}

        bool Null() { return Scalar([this] { return m_writer.Null(); }); }
        bool Bool(bool in_value) { return Scalar([&] { return m_writer.Bool(in_value); }); }
        bool Int(int in_value) { return Scalar([&] { return m_writer.Int(in_value); }); }
        bool Uint(unsigned in_value) { return Scalar([&] { return m_writer.Uint(in_value); }); }
        bool Int64(int64_t in_value) { return Scalar([&] { return m_writer.Int64(in_value); }); }
        bool Uint64(uint64_t in_value) { return Scalar([&] { return m_writer.Uint64(in_value); }); }
        bool Double(double in_value) { return Scalar([&] { return m_writer.Double(in_value); }); }
        // Called for numbers because MaskBody parses them as strings; the original digits are
        // copied, with no rounding through a double.
        bool RawNumber(const char* in_text, rapidjson::SizeType in_length, bool)
        {
            return Scalar([&] { return m_writer.RawValue(in_text, in_length, rapidjson::kNumberType); });
        }
        bool String(const char* in_text, rapidjson::SizeType in_length, bool)
        {
            return Scalar([&] { return m_writer.String(in_text, in_length); });
        }
        bool StartObject() { return Open([this] { return m_writer.StartObject(); }); }
        bool StartArray() { return Open([this] { return m_writer.StartArray(); }); }
        bool EndObject(rapidjson::SizeType in_count)
        {
            return Close([&] { return m_writer.EndObject(in_count); });
        }
        bool EndArray(rapidjson::SizeType in_count)
        {
            return Close([&] { return m_writer.EndArray(in_count); });
        }
        // Keys inside a masked value are dropped with it. Otherwise the key itself is written, and
        // m_maskNext tells the next event whether its value must be hidden.
        bool Key(const char* in_text, rapidjson::SizeType in_length, bool)
        {
            if (0 < m_skipDepth)
            {
                return true;
            }
            m_maskNext = IsCredentialMember(std::string(in_text, in_length));
            return m_writer.Key(in_text, in_length);
        }

        bool Masked() const { return m_masked; }

        /// A credential member whose value had not ended when the text did.
        bool Pending() const { return m_maskNext || (0 < m_skipDepth); }

        /// Writes the mask for that member.
        void MaskPending()
        {
            // The key is already in the buffer, so the mask completes that member. Enclosing
            // objects stay open: a body cut off as {"access_token":"ab comes out as
            // {"access_token":"*****" without the closing brace.
            m_skipDepth = 0;
            WriteMask();
        }

    private:
        // Handles a value with no inner events: dropped inside a masked container, replaced by the
        // mask after a credential key, and otherwise written.
        template <typename Write>
        bool Scalar(Write in_write)
        {
            if (0 < m_skipDepth)
            {
                return true;
            }
            if (m_maskNext)
            {
                return WriteMask();
            }
            return in_write();
        }

        // A container after a credential key is not written; counting starts at 1, and containers
        // nested in it only raise the count. For {"token":{"a":[1]}} the depth goes 1, 2, 1, 0,
        // and the whole inner object becomes one mask.
        template <typename Write>
        bool Open(Write in_write)
        {
            if (0 < m_skipDepth)
            {
                ++m_skipDepth;
                return true;
            }
            if (m_maskNext)
            {
                m_maskNext = false;
                m_skipDepth = 1;
                return true;
            }
            return in_write();
        }

        template <typename Write>
        bool Close(Write in_write)
        {
            if (0 < m_skipDepth)
            {
                --m_skipDepth;
                // The mask is written once, when the outermost skipped container closes, so the
                // writer sees exactly one value for the key.
                return (0 < m_skipDepth) || WriteMask();
            }
            return in_write();
        }

        bool WriteMask()
        {
            // Cleared so that the next member is judged by its own key; m_masked stays set and
            // makes MaskBody use the JSON output.
            m_maskNext = false;
            m_masked = true;
            return m_writer.String(MASK);
        }

        rapidjson::Writer<rapidjson::StringBuffer>& m_writer;
        // Containers open inside the value being masked; 0 means events are written.
        size_t m_skipDepth = 0;
        bool m_maskNext = false;
        bool m_masked = false;
    };
}

// Returns RapidJSON's error code, 0 for success. The iterative flag keeps deeply nested input from
// using up the call stack.
int Parse(const std::string& in_text, rapidjson::Document& out_document)
{
    out_document.Parse<rapidjson::kParseIterativeFlag>(in_text.c_str(), in_text.size());
    return static_cast<int>(out_document.GetParseError());
}

// On false out_value is left as it was, so callers set their default beforehand. The explicit
// length keeps zero bytes inside a string.
bool ExtractString(const rapidjson::Document& in_document, const char* in_name, std::string& out_value)
{
    const rapidjson::Value* member = FindMember(in_document, in_name);
    if ((nullptr == member) || !member->IsString())
    {
        return false;
    }
    out_value.assign(member->GetString(), member->GetStringLength());
    return true;
}

// Accepts a JSON integer or its decimal text, so 7200 and "7200" both give 7200. Values such as
// -5, 7200.5 or 3000000000 match neither form and give the default of 3600.
talvo_uint32 ExtractRefreshInterval(const rapidjson::Document& in_document)
{
    const rapidjson::Value* member = FindMember(in_document, "expires_in");
    if (nullptr == member)
    {
        return DEFAULT_REFRESH_INTERVAL;
    }
    // A negative lifetime is no lifetime: taken as unsigned it would keep a token for ever.
    if (member->IsInt() && (0 <= member->GetInt()))
    {
        return static_cast<talvo_uint32>(member->GetInt());
    }
    talvo_uint32 value = 0;
    if (member->IsString() && ReadLifetimeText(member->GetString(), member->GetStringLength(), value))
    {
        return value;
    }
    return DEFAULT_REFRESH_INTERVAL;
}

// Joins the two standard error members: "invalid_grant" with the description "expired" gives
// "invalid_grant:expired". Without a description the error stands alone; a missing member counts
// as empty.
std::string ExtractError(const rapidjson::Document& in_document, const std::vector<std::string>& in_secrets)
{
    std::string error;
    std::string description;
    ExtractString(in_document, "error", error);
    ExtractString(in_document, "error_description", description);
    // Peer text bound for logs and error records: bounded, escaped and masked as a body is.
    return MaskBody(description.empty() ? error : (error + ":" + description), in_secrets);
}

// Names match in any letter case. The suffix test also catches names outside the list, such as
// "subject_token", while "token_type" does not match and stays readable.
bool IsCredentialMember(const std::string& in_name)
{
    static const char* const NAMES[] = { "access_token", "refresh_token", "id_token", "assertion",
                                         "client_secret", "code", "code_verifier" };
    for (const char* name : NAMES)
    {
        if (0 == ::strcasecmp(in_name.c_str(), name))
        {
            return true;
        }
    }
    // "client_assertion" carries a signed JWT as "assertion" does.
    return EndsWithNoCase(in_name, "token") || EndsWithNoCase(in_name, "assertion");
}

// Copies the text and replaces each credential field's value up to the next "&" or the end. For
// "a=1&client_secret=x=y&b=2" the result with "*****" is "a=1&client_secret=*****&b=2"; the "="
// inside the secret is passed over with its value.
std::string MaskForm(const std::string& in_text, const char* in_mask)
{
    std::string masked;
    // Index of the first input byte not yet written or masked away; it only moves forward.
    size_t copied = 0;
    for (size_t equals = in_text.find('='); std::string::npos != equals; equals = in_text.find('=', equals + 1))
    {
        // The name is the run of form-name bytes before "=", so a field inside other text, as in
        // "invalid request: client_secret=...", is found too.
        size_t start = equals;
        // Stopping at copied keeps a name from reaching back into text already handled.
        while ((copied < start) && IsFormNameByte(in_text[start - 1]))
        {
            --start;
        }
        // An "=" with no name before it, or with an ordinary name, is left for a later append to
        // copy.
        if ((start == equals) || !IsCredentialMember(DecodeFormName(in_text.substr(start, equals - start))))
        {
            continue;
        }
        masked.append(in_text, copied, equals + 1 - copied);
        masked += in_mask;
        // When no "&" follows, find gives npos; min turns that into the text size, because the
        // final append would throw for a position past the end.
        copied = std::min(in_text.find('&', equals), in_text.size());
        // Moves the search past the masked value; at the end of the text the next find starts at
        // its size and ends the loop.
        equals = (copied == in_text.size()) ? copied - 1 : copied;
    }
    masked.append(in_text, copied, std::string::npos);
    return masked;
}

// Chooses between two outputs: the rewritten JSON if a credential member was masked, otherwise the
// original body after MaskForm. The rewritten JSON loses the peer's white space, as the writer
// emits none.
std::string MaskBody(const std::string& in_body, const std::vector<std::string>& in_secrets)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    MaskingHandler handler(writer);
    rapidjson::Reader reader;
    // Read as Parse reads, byte-order-mark skipping included: a body the readers accept is one
    // the masking sees as JSON too.
    rapidjson::MemoryStream memory(in_body.data(), in_body.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    const rapidjson::ParseResult parsed =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
    if (parsed.IsError() && handler.Pending())
    {
        // What was read up to the fault, so a cut-off reply still hides its credentials.
        handler.MaskPending();
    }
    // Not JSON, or JSON without credential members: a form reply or an echoed request may still
    // carry them as fields. The connection's secrets go before the cut, which could leave a part.
    const std::string masked =
        handler.Masked() ? std::string(buffer.GetString(), buffer.GetSize()) : MaskForm(in_body, MASK);
    // Replaces the caller's secrets wherever they appear, including under names that the earlier
    // steps do not recognise.
    return DriverSupport::DSStringUtils::CutAndEscape(DriverSupport::DSSecretMask::MaskSecrets(masked, in_secrets),
                                                      MAX_LOGGED_BODY_BYTES);
}
}
}
}
