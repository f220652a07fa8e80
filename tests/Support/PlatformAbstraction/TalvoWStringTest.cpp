/*
 * Exercises the wide string class over its whole range: construction from bytes and literals,
 * comparison and folding, editing, searching, and conversion back to bytes. Most tests walk a
 * table whose rows give input and expected result as UTF-8; W turns the input into a string, and
 * Show turns the result back while keeping NULL apart from empty. Where a table would not cover
 * enough, ICU's own folding and converters supply the expected result. Copies may share one text,
 * so several tests change one string and look at the others, also from several threads. The
 * encodings kept in static members are put back by each test that sets them.
 */
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/Exceptions/StartupInitException.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/uregex.h>
#include <unicode/unistr.h>

#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace TalvoWStringTestScope
{

using Talvo::Support::CaseInsensitiveBehaviour;
using Talvo::Support::EncodingType;
using Talvo::Support::talvo_wstring;
namespace TS = Talvo::Support;

namespace
{
    // Builds a string from UTF-8 text.
    talvo_wstring W(const char* in_utf8)
    {
        // The length -3 means that the text runs up to its terminating NUL, so a text with a NUL
        // inside cannot be built this way.
        return talvo_wstring(in_utf8, -3, TS::ENC_UTF8);
    }

    // UTF-8 text of a string, "<NULL>" for NULL.
    std::string Show(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<NULL>") : in_text.GetAsAnsiString(TS::ENC_UTF8);
    }

    // Lists bytes as numbers, which avoids hex escapes that would swallow a following letter or
    // digit.
    std::string Bytes(std::initializer_list<unsigned char> in_bytes)
    {
        return std::string(in_bytes.begin(), in_bytes.end());
    }

    // Sets s_appCharEncoding for one test and restores it.
    class AppEncodingScope
    {
    public:
        // The encoding is one static for the whole process. Restoring it in a destructor also
        // works when a failed assertion leaves the test early.
        explicit AppEncodingScope(EncodingType in_encoding) : m_saved(talvo_wstring::s_appCharEncoding)
        {
            talvo_wstring::s_appCharEncoding = in_encoding;
        }
        ~AppEncodingScope() { talvo_wstring::s_appCharEncoding = m_saved; }

    private:
        EncodingType m_saved;
    };
}

// Every operation on the three kinds of input that are easy to conflate: NULL, empty and text.
TEST(TalvoWStringTest, NullEmptyAndTextThroughEveryOperation)
{
    struct Case
    {
        const char* name;
        // Gets a reference that may be changed, since many of the operations work in place.
        std::function<std::string(talvo_wstring&)> op;
        const char* onNull;
        const char* onEmpty;
        const char* onText; // input "ab"
    };
    // The lambdas refer to this string, so it has to be declared before the table and live as long
    // as it.
    const talvo_wstring nullString;
    // A few rules run through the rows. In-place edits leave NULL as NULL, but appending text to
    // NULL gives that text, and appending NULL changes nothing. NULL equals only NULL and sorts
    // below empty, which sorts below text. An empty text is never found, yet every string but NULL
    // starts with it. A negative count for Substr gives empty text, and joining treats NULL as
    // empty.
    const Case cases[] = {
        {"GetLength", [](talvo_wstring& s) { return std::to_string(s.GetLength()); }, "0", "0", "2"},
        {"GetLengthInBytes", [](talvo_wstring& s) { return std::to_string(s.GetLengthInBytes()); }, "0", "0", "4"},
        {"copy", [](talvo_wstring& s) { return Show(talvo_wstring(s)); }, "<NULL>", "", "ab"},
        {"copy assign", [](talvo_wstring& s) { talvo_wstring t(W("zz")); t = s; return Show(t); }, "<NULL>", "", "ab"},
        {"copy assign onto NULL", [](talvo_wstring& s) { talvo_wstring t; t = s; return Show(t); }, "<NULL>", "", "ab"},
        {"copy assign, source then appended", [](talvo_wstring& s) {
             // For "ab" this makes 40 units, for empty and NULL it stays as it is.
             talvo_wstring source(s.Repeat(20)); // past the text a string holds in place
             talvo_wstring t(W("zz"));
             t = source;
             // The source grows to 41 units after the assignment. The target must keep its 40 and
             // still begin with "aba"; if the two still shared a text, the "!" would show in the
             // length.
             source += W("!");
             return Show(t.Substr(0, 3)) + "|" + std::to_string(t.GetLength());
         }, "<NULL>|0", "|0", "aba|40"},
        {"move", [](talvo_wstring& s) { talvo_wstring t(std::move(s)); return Show(t) + "|" + Show(s); },
         "<NULL>|<NULL>", "|<NULL>", "ab|<NULL>"},
        {"Substr(0)", [](talvo_wstring& s) { return Show(s.Substr(0)); }, "<NULL>", "", "ab"},
        {"Substr(1, 5)", [](talvo_wstring& s) { return Show(s.Substr(1, 5)); }, "<NULL>", "", "b"},
        {"Substr(0, -1)", [](talvo_wstring& s) { return Show(s.Substr(0, -1)); }, "<NULL>", "", ""},
        {"Trim", [](talvo_wstring& s) { return Show(s.Trim()); }, "<NULL>", "", "ab"},
        {"LTrim", [](talvo_wstring& s) { return Show(s.LTrim()); }, "<NULL>", "", "ab"},
        {"RTrim", [](talvo_wstring& s) { return Show(s.RTrim()); }, "<NULL>", "", "ab"},
        {"ToUpper", [](talvo_wstring& s) { return Show(s.ToUpper(talvo_wstring::LOCALE_US)); }, "<NULL>", "", "AB"},
        {"ToLower", [](talvo_wstring& s) { return Show(s.ToLower()); }, "<NULL>", "", "ab"},
        {"Replace a->x", [](talvo_wstring& s) { return Show(s.Replace(W("a"), W("x"))); }, "<NULL>", "", "xb"},
        {"Replace a->NULL", [](talvo_wstring& s) { return Show(s.Replace(W("a"), talvo_wstring())); }, "<NULL>", "", "ab"},
        {"+= text", [](talvo_wstring& s) { return Show(s += W("c")); }, "c", "c", "abc"},
        {"+= NULL", [](talvo_wstring& s) { return Show(s += talvo_wstring()); }, "<NULL>", "", "ab"},
        {"+ text", [](talvo_wstring& s) { return Show(s + W("c")); }, "c", "c", "abc"},
        {"text + it", [](talvo_wstring& s) { return Show(W("c") + s); }, "c", "c", "cab"},
        {"Find b", [](talvo_wstring& s) { return std::to_string(s.Find(W("b"))); }, "-1", "-1", "1"},
        {"Find empty", [](talvo_wstring& s) { return std::to_string(s.Find(talvo_wstring::Empty())); }, "-1", "-1", "-1"},
        {"Find in it", [](talvo_wstring& s) { return std::to_string(W("xab").Find(s)); }, "-1", "-1", "1"},
        {"FindLast b", [](talvo_wstring& s) { return std::to_string(s.FindLast(W("b"))); }, "-1", "-1", "1"},
        {"StartsWith empty", [](talvo_wstring& s) { return std::to_string(s.StartsWith(talvo_wstring::Empty())); },
         "0", "1", "1"},
        {"StartsWith NULL", [](talvo_wstring& s) { return std::to_string(s.StartsWith(talvo_wstring())); }, "0", "0", "0"},
        {"GetAsAnsiString", [](talvo_wstring& s) { return s.GetAsAnsiString(TS::ENC_UTF8); }, "", "", "ab"},
        {"GetAsAnsiString latin1", [](talvo_wstring& s) { return s.GetAsAnsiString(TS::ENC_ISO_8859_1); }, "", "", "ab"},
        {"== NULL", [&](talvo_wstring& s) { return std::to_string(s == nullString); }, "1", "0", "0"},
        {"== Empty", [](talvo_wstring& s) { return std::to_string(s == talvo_wstring::Empty()); }, "0", "1", "0"},
        {"!= Empty", [](talvo_wstring& s) { return std::to_string(s != talvo_wstring::Empty()); }, "1", "0", "1"},
        {"IsEqual NULL ci", [&](talvo_wstring& s) { return std::to_string(s.IsEqual(nullString, false)); }, "1", "0", "0"},
        {"IsEqual AB ci", [](talvo_wstring& s) { return std::to_string(s.IsEqual(W("AB"), false)); }, "0", "0", "1"},
        {"IsEqual Empty turkic",
         [](talvo_wstring& s) { return std::to_string(s.IsEqual(talvo_wstring::Empty(), CaseInsensitiveBehaviour::CI_TURKIC)); },
         "0", "1", "0"},
        {"Compare Empty cs", [](talvo_wstring& s) { return std::to_string(s.Compare(talvo_wstring::Empty(), true)); },
         "-1", "0", "1"},
        {"Compare NULL ci", [&](talvo_wstring& s) { return std::to_string(s.Compare(nullString, false)); }, "0", "1", "1"},
        {"< NULL", [&](talvo_wstring& s) { return std::to_string(s < nullString); }, "0", "0", "0"},
        {"NULL <", [&](talvo_wstring& s) { return std::to_string(nullString < s); }, "0", "1", "1"},
        {"Tokenize", [](talvo_wstring& s) {
             // The position is both input and output. After the last token it is -1, which is also
             // what NULL and empty text give at once, together with a NULL token.
             talvo_int32 position = 0;
             const talvo_wstring token = s.Tokenize(position, W(","));
             return Show(token) + "|" + std::to_string(position);
         }, "<NULL>|-1", "<NULL>|-1", "ab|-1"},
        {"Repeat 2", [](talvo_wstring& s) { return Show(s.Repeat(2)); }, "<NULL>", "", "abab"},
        {"Repeat 0", [](talvo_wstring& s) { return Show(s.Repeat(0)); }, "<NULL>", "", ""},
        {"Join twice", [](talvo_wstring& s) { return Show(talvo_wstring::Join({s, s}, W("-"))); }, "-", "-", "ab-ab"},
        {"Clear", [](talvo_wstring& s) { s.Clear(); return Show(s); }, "<NULL>", "<NULL>", "<NULL>"},
        {"CharAt 0", [](talvo_wstring& s) {
             // 97 is the code of 'a', as to_string prints the unit as a number. NULL and empty
             // have no index 0, so the call must throw there.
             try { return std::to_string(s.CharAt(0)); } catch (const std::runtime_error&) { return std::string("throws"); }
         }, "throws", "throws", "97"},
        {"Swap with x", [](talvo_wstring& s) { talvo_wstring x(W("x")); s.Swap(x); return Show(s) + "|" + Show(x); },
         "x|<NULL>", "x|", "x|ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh strings for each row, because an operation may change, move from or clear its
        // argument.
        talvo_wstring onNull;
        talvo_wstring onEmpty(talvo_wstring::Empty());
        talvo_wstring onText(W("ab"));
        EXPECT_EQ(c.onNull, c.op(onNull));
        EXPECT_EQ(c.onEmpty, c.op(onEmpty));
        EXPECT_EQ(c.onText, c.op(onText));
    }
    // Rows that edit in place ran on a copy of this string, so a change that reached the shared
    // text would show here.
    EXPECT_EQ("", Show(talvo_wstring::Empty())) << "the shared empty string is untouched";
}

TEST(TalvoWStringTest, ConstructorsReadTheirSources)
{
    // The euro sign U+20AC, three bytes in UTF-8.
    const char euroUtf8[] = "\xE2\x82\xAC";
    // "A" and the euro sign with the low byte first, ended by a whole zero unit. One zero byte is
    // no end, since "A" already contains one.
    const unsigned char utf16le[] = {0x41, 0x00, 0xAC, 0x20, 0x00, 0x00};
    const unsigned char utf16be[] = {0x00, 0x41, 0x20, 0xAC, 0x00, 0x00};
    // "A" and U+1F600, which takes one unit of four bytes here but a surrogate pair in the string.
    const unsigned char utf32le[] = {0x41, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00, 0, 0, 0, 0};
    const unsigned char utf32be[] = {0, 0, 0, 0x41, 0x00, 0x01, 0xF6, 0x00, 0, 0, 0, 0};
    // A UTF-16BE unit with a zero low byte must not end an NUL-terminated text early.
    const unsigned char utf16beZeroByte[] = {0x01, 0x00, 0x00, 0x41, 0x00, 0x00};

    struct Case
    {
        const char* name;
        talvo_wstring value;
        const char* expectedUtf8;
    };
    // Lengths count bytes, not units: three bytes of UTF-16LE are "A" and half a unit, and the
    // half becomes U+FFFD. A character cut short, such as E2 82 out of E2 82 AC, becomes a single
    // U+FFFD. A null source gives NULL, whereas a length of zero gives empty text. Some literals
    // are split in two because a hex escape runs on through every hex digit: "\xFFc" would be read
    // as one escape.
    const Case cases[] = {
        {"null bytes", talvo_wstring(static_cast<const void*>(nullptr), 5, TS::ENC_UTF8), "<NULL>"},
        {"zero bytes", talvo_wstring(euroUtf8, 0, TS::ENC_UTF8), ""},
        {"UTF-8 -3", talvo_wstring(euroUtf8, -3, TS::ENC_UTF8), "\xE2\x82\xAC"},
        {"UTF-8 cut inside a character", talvo_wstring(euroUtf8, 2, TS::ENC_UTF8), "\xEF\xBF\xBD"},
        {"UTF-8 ASCII with control bytes", talvo_wstring("a\tb\x7F", 4, TS::ENC_UTF8), "a\tb\x7F"},
        {"UTF-8 ASCII before a character", talvo_wstring("ab\xE2\x82\xAC", 5, TS::ENC_UTF8), "ab\xE2\x82\xAC"},
        {"UTF-8 ASCII around an invalid byte", talvo_wstring("ab\xFF" "c", 4, TS::ENC_UTF8), "ab\xEF\xBF\xBD" "c"},
        {"UTF-16LE -3", talvo_wstring(static_cast<const void*>(utf16le), -3, TS::ENC_UTF16_LE), "A\xE2\x82\xAC"},
        {"UTF-16LE odd length", talvo_wstring(static_cast<const void*>(utf16le), 3, TS::ENC_UTF16_LE), "A\xEF\xBF\xBD"},
        {"UTF-16LE unaligned", talvo_wstring(static_cast<const void*>(utf16le + 2), 2, TS::ENC_UTF16_LE), "\xE2\x82\xAC"},
        {"UTF-16BE -3", talvo_wstring(static_cast<const void*>(utf16be), -3, TS::ENC_UTF16_BE), "A\xE2\x82\xAC"},
        {"UTF-16BE zero byte in a unit", talvo_wstring(static_cast<const void*>(utf16beZeroByte), -3, TS::ENC_UTF16_BE),
         "\xC4\x80" "A"},
        {"UTF-32LE -3", talvo_wstring(static_cast<const void*>(utf32le), -3, TS::ENC_UTF32_LE), "A\xF0\x9F\x98\x80"},
        {"UTF-32BE 8 bytes", talvo_wstring(static_cast<const void*>(utf32be), 8, TS::ENC_UTF32_BE), "A\xF0\x9F\x98\x80"},
        {"latin1", talvo_wstring("\xE9t\xE9", 3, TS::ENC_ISO_8859_1), "\xC3\xA9t\xC3\xA9"},
        // Unreadable bytes become U+FFFD in every encoding, never a control character.
        {"Shift_JIS cut after a lead byte", talvo_wstring("a\x82", 2, 17), "a\xEF\xBF\xBD"},
        {"US-ASCII high byte", talvo_wstring("a\xE9", 2, TS::ENC_US_ASCII), "a\xEF\xBF\xBD"},
        {"UTF-32LE beyond U+10FFFF", talvo_wstring("\0\0\x11\0", 4, TS::ENC_UTF32_LE), "\xEF\xBF\xBD"},
        {"cp1252", talvo_wstring("\x80", 1, TS::ENC_CP1252), "\xE2\x82\xAC"},
        {"byte span", talvo_wstring(talvo_thirdparty_zrk::span<const talvo_uint8>(utf16le, 4), TS::ENC_UTF16_LE),
         "A\xE2\x82\xAC"},
        {"null byte span", talvo_wstring(talvo_thirdparty_zrk::span<const talvo_uint8>(), TS::ENC_UTF8), "<NULL>"},
        {"wide literal", talvo_wstring(L"A\u20AC\U0001F600"), "A\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"null wide literal", talvo_wstring(static_cast<const wchar_t*>(nullptr)), "<NULL>"},
        {"repeated char", talvo_wstring('=', 3), "==="},
        {"repeated char 0", talvo_wstring('=', 0), ""},
        {"null narrow", talvo_wstring(static_cast<const char*>(nullptr)), "<NULL>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expectedUtf8, Show(c.value));
    }

    // Not every negative length stands for NUL-terminated text: -2 is refused.
    EXPECT_THROW(talvo_wstring(euroUtf8, -2, TS::ENC_UTF8), std::runtime_error);
    // One past the highest encoding number, and below it the marker for no encoding; both are
    // refused before anything is decoded.
    EXPECT_THROW(talvo_wstring(euroUtf8, 3, TS::ENC_MAX + 1), std::runtime_error);
    EXPECT_THROW(talvo_wstring(euroUtf8, 3, TS::ENC_INVALID), std::runtime_error);
}

TEST(TalvoWStringTest, NarrowTextUsesTheApplicationEncoding)
{
    {
        // In latin1 the single byte E9 is é, which Show gives back as C3 A9.
        AppEncodingScope scope(TS::ENC_ISO_8859_1);
        EXPECT_EQ("\xC3\xA9", Show(talvo_wstring("\xE9")));
        EXPECT_EQ("\xC3\xA9", Show(talvo_wstring(std::string("\xE9"))));
        // The length counts the narrow bytes, so two of the four are taken. The literal is split
        // so that the escape does not run on into "abc".
        EXPECT_EQ("\xC3\xA9" "a", Show(talvo_wstring("\xE9" "abc", 2)));
        talvo_wstring assigned;
        assigned = "\xE9";
        EXPECT_EQ("\xC3\xA9", Show(assigned));
        // A null pointer assigned to a string that held text makes it NULL, not empty.
        assigned = static_cast<const char*>(nullptr);
        EXPECT_TRUE(assigned.IsNull());
        // The narrow operand of the plus sign is decoded in the application's encoding too.
        EXPECT_EQ("x\xC3\xA9", Show(W("x") + "\xE9"));
        EXPECT_EQ("\xE9", W("\xC3\xA9").GetAsAnsiString(talvo_wstring::s_appCharEncoding));
    }
    {
        // The same two bytes would be two characters in latin1, so one é shows that a changed
        // setting is used at once.
        AppEncodingScope scope(TS::ENC_UTF8);
        EXPECT_EQ("\xC3\xA9", Show(talvo_wstring("\xC3\xA9")));
    }
}

TEST(TalvoWStringTest, InitializeAppCharEncodingUsesThePlatformDefault)
{
    // Starts from the unset state so that the value found afterwards must come from the call.
    AppEncodingScope scope(TS::ENC_INVALID);
    talvo_wstring::InitializeAppCharEncoding();
    // ICU names its default converter after the platform's settings, so the expected value is
    // worked out at run time instead of being fixed.
    const EncodingType platform = Talvo::Support::ICUUtils::FindEncodingType(ucnv_getDefaultName());
    // A platform encoding that the table does not know falls back to UTF-8.
    EXPECT_EQ((TS::ENC_INVALID == platform) ? TS::ENC_UTF8 : platform, talvo_wstring::s_appCharEncoding);
}

TEST(TalvoWStringTest, InitializeAppCharEncodingTakesTheConfiguredEncoding)
{
    AppEncodingScope scope(TS::ENC_INVALID);
    ::setenv("TALVO_APP_ANSI_ENCODING", "ISO-8859-2", 1);
    talvo_wstring::InitializeAppCharEncoding();
    // The variable decides here, whatever the platform's default is.
    EXPECT_EQ(TS::ENC_ISO_8859_2, talvo_wstring::s_appCharEncoding);

    // An illegal name fails start-up rather than silently falling back.
    ::setenv("TALVO_APP_ANSI_ENCODING", "no-such-encoding", 1);
    // A valid encoding from the call before is still in place, and the wrong name is refused all
    // the same.
    EXPECT_THROW(talvo_wstring::InitializeAppCharEncoding(), Talvo::Support::StartupInitException);
    ::unsetenv("TALVO_APP_ANSI_ENCODING");
}

TEST(TalvoWStringTest, EncodingSettersRejectUnknownNumbers)
{
    // The static is saved by hand, because AppEncodingScope looks after the application encoding
    // only.
    const EncodingType saved = talvo_wstring::s_driverManagerEncoding;
    talvo_wstring::SetDriverManagerEncoding(TS::ENC_UTF32_LE);
    EXPECT_EQ(TS::ENC_UTF32_LE, talvo_wstring::s_driverManagerEncoding);
    // ENC_MAX is itself a valid number, so the first refused one above the range is one higher.
    EXPECT_THROW(talvo_wstring::SetDriverManagerEncoding(TS::ENC_MAX + 1), std::runtime_error);
    EXPECT_THROW(talvo_wstring::SetDatabaseCharEncoding(-1), std::runtime_error);
    EXPECT_THROW(talvo_wstring::SetDatabaseWCharEncoding(-7), std::runtime_error);
    // The refused call left the value set before it.
    EXPECT_EQ(TS::ENC_UTF32_LE, talvo_wstring::s_driverManagerEncoding);
    talvo_wstring::SetDriverManagerEncoding(saved);

    EXPECT_STREQ("UTF-16BE", talvo_wstring::GetEncodingName(TS::ENC_UTF16_BE));
    try
    {
        talvo_wstring::GetEncodingName(TS::ENC_MAX + 1);
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::runtime_error& e)
    {
        // The message has to quote the failed condition, so that expression cannot be reworded
        // without changing this line.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("ENC_MAX >= in_encType"));
    }
}

TEST(TalvoWStringTest, CaseInsensitiveComparisonOfTurkishLetters)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool equalDefault;
        bool equalTurkic;
    };
    // I U+0049, i U+0069, dotless i U+0131, dotted I U+0130.
    const Case cases[] = {
        {"I", "i", true, false},
        {"I", "\xC4\xB1", false, true},
        {"\xC4\xB0", "i", false, true},
        {"\xC4\xB1", "i", false, false},
        {"\xC4\xB0", "I", false, false},
        {"\xC4\xB0", "\xC4\xB1", false, false},
        {"TITLE", "title", true, false},
        {"T\xC4\xB0TLE", "title", false, true},
        // Deseret capital and small long I (outside the BMP).
        {"\xF0\x90\x90\x80x", "\xF0\x90\x90\xA8X", true, true},
        {"STRASSE", "stra\xC3\x9F" "e", true, true},
        {"abc", "abd", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        const talvo_wstring left = W(c.left);
        const talvo_wstring right = W(c.right);
        EXPECT_EQ(c.equalDefault, left.IsEqual(right, false));
        // The bool false and CI_DEFAULT are two ways to ask for the same comparison and must
        // agree.
        EXPECT_EQ(c.equalDefault, left.IsEqual(right, CaseInsensitiveBehaviour::CI_DEFAULT));
        EXPECT_EQ(c.equalTurkic, left.IsEqual(right, CaseInsensitiveBehaviour::CI_TURKIC));
        EXPECT_EQ(c.equalDefault, 0 == left.Compare(right, CaseInsensitiveBehaviour::CI_DEFAULT));
        // The operands are swapped, so that a folding applied to one side only would be noticed.
        EXPECT_EQ(c.equalTurkic, 0 == right.Compare(left, CaseInsensitiveBehaviour::CI_TURKIC));
        // Valid UTF-8 is the same exactly when the characters are the same, so a byte comparison
        // gives the expected case-sensitive answer.
        EXPECT_EQ(0 == std::string(c.left).compare(c.right), left.IsEqual(right, true));
    }
    // 2 is no member of the enumeration. The texts are equal, so a shortcut for equal text must
    // not skip the check.
    EXPECT_THROW(W("a").IsEqual(W("a"), static_cast<CaseInsensitiveBehaviour>(2)), std::runtime_error);
}

TEST(TalvoWStringTest, OrderingCaseSensitiveAndNot)
{
    // 'B' (0x42) sorts before 'a' (0x61) by code units but after it without regard to case.
    EXPECT_LT(0, W("apple").Compare(W("BANANA"), true));
    // Zero is greater than the result, so the result is negative: folded, 'a' comes before 'b'.
    EXPECT_GT(0, W("apple").Compare(W("BANANA"), false));
    // The less-than operator goes by code units, like the case-sensitive Compare.
    EXPECT_TRUE(W("BANANA") < W("apple"));
    // The result is exactly 1 or -1 and not some difference between the units.
    EXPECT_EQ(1, W("b").Compare(W("a"), true));
    // When one text is the beginning of the other, the shorter one sorts first.
    EXPECT_EQ(-1, W("a").Compare(W("ab"), CaseInsensitiveBehaviour::CI_DEFAULT));
    // Code-unit order puts a supplementary character (surrogates D800..) below U+FFFD.
    EXPECT_TRUE(W("\xF0\x9F\x98\x80") < W("\xEF\xBF\xBD"));
}

// Against ICU's own folding compare: every pair of short texts over ASCII neighbours of the
// letters and characters whose folding reaches ASCII (Kelvin sign, long s, sharp s, dotted I).
TEST(TalvoWStringTest, CaseInsensitiveOrderIsIcuFolding)
{
    // '@' and '[' stand next to A and Z, '`' and '{' next to a and z, so a folding range that is
    // off by one shows up. The Kelvin sign folds to k and the long s to s.
    const char* const units[] = {"A", "Z", "a", "z", "I", "i", "K", "k", "s", "@", "[", "_", "`", "{", "0",
                                 "\xE2\x84\xAA", "\xC5\xBF", "\xC3\x9F", "\xC4\xB0", "\xC4\xB1"};
    // Empty text, the 20 units and their 400 pairs make 421 texts, so the loops below compare
    // 177241 pairs. Two units are needed for cases such as the sharp s, which folds to "ss" and so
    // changes the length.
    std::vector<std::string> texts{""};
    for (const char* first : units)
    {
        texts.push_back(first);
        for (const char* second : units)
        {
            texts.push_back(std::string(first) + second);
        }
    }
    // Brings ICU's result to the -1, 0 or 1 that Compare gives, so the two can be tested for
    // equality.
    const auto sign = [](int in_value) { return (in_value < 0) ? -1 : ((0 < in_value) ? 1 : 0); };
    for (const std::string& leftText : texts)
    {
        const talvo_wstring left = W(leftText.c_str());
        const icu::UnicodeString leftIcu = icu::UnicodeString::fromUTF8(leftText);
        for (const std::string& rightText : texts)
        {
            const talvo_wstring right = W(rightText.c_str());
            const icu::UnicodeString rightIcu = icu::UnicodeString::fromUTF8(rightText);
            const int byDefault = sign(leftIcu.caseCompare(rightIcu, U_FOLD_CASE_DEFAULT));
            // This option is ICU's name for the Turkic treatment of the letter i.
            const int byTurkic = sign(leftIcu.caseCompare(rightIcu, U_FOLD_CASE_EXCLUDE_SPECIAL_I));
            SCOPED_TRACE(leftText + " against " + rightText);
            // A fatal assertion stops at the first wrong pair; a folding mistake would otherwise
            // report a very large number of failures.
            ASSERT_EQ(byDefault, left.Compare(right, false));
            ASSERT_EQ(byDefault, left.Compare(right, CaseInsensitiveBehaviour::CI_DEFAULT));
            ASSERT_EQ(byTurkic, left.Compare(right, CaseInsensitiveBehaviour::CI_TURKIC));
            // Equality is checked on its own, as it could be decided by another path than the
            // ordering and then disagree with it.
            ASSERT_EQ(0 == byDefault, left.IsEqual(right, false));
            ASSERT_EQ(0 == byTurkic, left.IsEqual(right, CaseInsensitiveBehaviour::CI_TURKIC));
        }
    }
}

TEST(TalvoWStringTest, SettingsMapKeysDifferingOnlyInCaseAreOneKey)
{
    typedef std::map<talvo_wstring, int, talvo_wstring::CaseInsensitiveComparator> SettingsMap;
    SettingsMap settings;
    settings[W("DriverManagerEncoding")] = 1;
    // The bracket operator finds the entry made above and replaces its value only, so the key
    // keeps its first spelling while the value ends as 3.
    settings[W("DRIVERMANAGERENCODING")] = 2;
    settings[W("drivermanagerencoding")] = 3;
    ASSERT_EQ(1u, settings.size());
    EXPECT_EQ("DriverManagerEncoding", Show(settings.begin()->first)) << "the first spelling is kept";
    EXPECT_EQ(3, settings.begin()->second);
    EXPECT_NE(settings.end(), settings.find(W("driverMANAGERencoding")));

    // NULL and empty are two different keys here, so together with the setting there are three
    // entries.
    settings[talvo_wstring()] = 4;
    settings[talvo_wstring::Empty()] = 5;
    ASSERT_EQ(3u, settings.size());
    EXPECT_TRUE(settings.begin()->first.IsNull()) << "NULL sorts first";

    // The comparator object carries its folding mode, so this map needs its own instance instead
    // of the default one.
    SettingsMap turkic{talvo_wstring::CaseInsensitiveComparator(CaseInsensitiveBehaviour::CI_TURKIC)};
    turkic[W("I")] = 1;
    turkic[W("i")] = 2;
    turkic[W("\xC4\xB1")] = 3;
    turkic[W("\xC4\xB0")] = 4;
    EXPECT_EQ(2u, turkic.size()) << "I with dotless i, dotted I with i";
    EXPECT_EQ(3, turkic[W("I")]);
    EXPECT_EQ(4, turkic[W("i")]);
}

TEST(TalvoWStringTest, CaseMapping)
{
    struct Case
    {
        const char* input;
        bool upper;
        const char* expected;
    };
    // A sigma becomes the final form only after a letter. This one follows a space, so the
    // ordinary small sigma CF 83 is expected.
    const Case cases[] = {
        {"abc i", true, "ABC I"},
        {"stra\xC3\x9F" "e", true, "STRASSE"},                 // full mapping grows the text
        {"\xF0\x90\x90\xA8", true, "\xF0\x90\x90\x80"},        // outside the BMP
        {"\xC4\xB0", false, "i\xCC\x87"},                      // dotted I keeps its dot outside Turkish
        {"ABC \xCE\xA3", false, "abc \xCF\x83"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        talvo_wstring text = W(c.input);
        talvo_wstring& result = c.upper ? text.ToUpper(talvo_wstring::LOCALE_US) : text.ToLower(talvo_wstring::LOCALE_US);
        // The call returns the string itself, which is what allows calls to be chained.
        EXPECT_EQ(&text, &result) << "in place";
        EXPECT_EQ(c.expected, Show(text));
    }
    talvo_wstring text = W("a");
    // The casts make locale numbers outside the enumeration, which must be refused rather than
    // used.
    EXPECT_THROW(text.ToUpper(static_cast<talvo_wstring::Locale>(2)), std::runtime_error);
    EXPECT_THROW(text.ToLower(static_cast<talvo_wstring::Locale>(-1)), std::runtime_error);
    EXPECT_EQ("A", Show(W("a").ToUpper()));
}

TEST(TalvoWStringTest, ReplaceDoesNotRescanInsertedText)
{
    struct Case
    {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    };
    // The search goes on behind the inserted text: "a" to "aa" would otherwise never finish.
    // Matches are taken from the left without overlap, so "aaa" with "aa" to "b" gives "ba" and
    // not "ab". An empty search text matches nothing.
    const Case cases[] = {
        {"a", "a", "aa", "aa"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaa", "aa", "b", "ba"},
        {"abab", "ab", "", ""},
        {"abc", "", "x", "abc"},
        {"abc", "x", "y", "abc"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"x\xF0\x9F\x98\x80y", "\xF0\x9F\x98\x80", "-", "x-y"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        talvo_wstring text = W(c.text);
        EXPECT_EQ(c.expected, Show(text.Replace(W(c.find), W(c.replacement))));
    }
}

TEST(TalvoWStringTest, RegexReplaceRewritesEveryMatch)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        // Passed on as ICU regular expression flags; 0 means none.
        talvo_uint32 flags;
        const char* expected;
    };
    // In the replacement a dollar sign with a number inserts a group, so "$2$1" turns "ab" into
    // "ba", and a backslash makes the next character literal. The pattern "a*" matches empty text
    // once, which is why empty input becomes "b".
    const Case cases[] = {
        // The temporary-schema rewrite: a backslash in the replacement makes the dot literal.
        {"select * from #temp.t join #TeMp.u", "#[Tt][Ee][Mm][Pp]\\.", "`#temp`\\.", 0,
         "select * from `#temp`.t join `#temp`.u"},
        {"a$b", "\\$", "\\$\\\\", 0, "a$\\b"},
        {"aaa", "a", "aa", 0, "aaaaaa"},
        {"abc", "x", "y", 0, "abc"},
        {"ab ab", "(a)(b)", "$2$1", 0, "ba ba"},
        {"Temp TEMP temp", "temp", "x", UREGEX_CASE_INSENSITIVE, "x x x"},
        {"Temp TEMP temp", "temp", "x", 0, "Temp TEMP x"},
        // A match is a code point, not a UTF-16 unit.
        {"x\xF0\x9F\x98\x80y", ".", "-", 0, "---"},
        {"", "a*", "b", 0, "b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        talvo_wstring text = W(c.text);
        EXPECT_EQ(c.expected, Show(text.RegexReplace(W(c.pattern), W(c.replacement), c.flags)));
    }

    talvo_wstring null;
    // The pattern would match empty text, but NULL is not treated as empty and stays NULL.
    EXPECT_TRUE(null.RegexReplace(W("a*"), W("b")).IsNull());
    talvo_wstring text = W("abc");
    // A NULL pattern or a NULL replacement leaves the text alone instead of throwing or deleting
    // the matches.
    EXPECT_EQ("abc", Show(text.RegexReplace(talvo_wstring(), W("x"))));
    EXPECT_EQ("abc", Show(text.RegexReplace(W("b"), talvo_wstring())));
    // The group is not closed, so the pattern does not compile. In the next line the pattern is
    // fine, but the replacement asks for a third group that it does not have.
    EXPECT_THROW(text.RegexReplace(W("(b"), W("x")), std::runtime_error);
    EXPECT_THROW(text.RegexReplace(W("b"), W("$3")), std::runtime_error);
    // A call that fails must not leave the text half rewritten.
    EXPECT_EQ("abc", Show(text));
}

TEST(TalvoWStringTest, TokenizeWalksTheText)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        // Where the walk begins: 2 in "a,b" is the "b", 3 is the end, and a negative start gives a
        // NULL token.
        talvo_int32 start;
        std::vector<std::string> tokens; // "<NULL>" for a NULL token
    };
    // A backslash in front of a delimiter keeps it inside the token, and the backslash itself
    // stays there too. Delimiters side by side or at the start give empty tokens. A delimiter may
    // be longer than one character, so the single colon in "b:c" does not split, and with an empty
    // delimiter the whole text is one token.
    const Case cases[] = {
        {"a,b,c", ",", 0, {"a", "b", "c"}},
        {"a\\,b,c", ",", 0, {"a\\,b", "c"}},
        {"\\,a", ",", 0, {"\\,a"}},
        {",a", ",", 0, {"", "a"}},
        {"a,b,", ",", 0, {"a", "b", "<NULL>"}}, // the position after the last delimiter is the end
        {"a,,b", ",", 0, {"a", "", "b"}},
        {"a::b:c", "::", 0, {"a", "b:c"}},
        {"abc", ",", 0, {"abc"}},
        {"a,b", ",", 2, {"b"}},
        {"a,b", ",", 3, {"<NULL>"}},
        {"a,b", ",", -1, {"<NULL>"}},
        {"abc", "", 0, {"abc"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        const talvo_wstring text = W(c.text);
        // Tokenize moves this forward past each delimiter, so the caller passes the same variable
        // again.
        talvo_int32 position = c.start;
        std::vector<std::string> tokens;
        // The bound is more than any row needs; if the position stopped moving, the comparison
        // would fail instead of the test hanging.
        for (int guard = 0; guard < 10; ++guard)
        {
            tokens.push_back(Show(text.Tokenize(position, W(c.delimiter))));
            // Tested after the token is stored, since the call that returns the last token is the
            // one that sets -1.
            if (-1 == position)
            {
                break;
            }
        }
        EXPECT_EQ(c.tokens, tokens);
        EXPECT_EQ(-1, position);
    }
}

TEST(TalvoWStringTest, FindSubstrAndCharAtBounds)
{
    const talvo_wstring text = W("abab");
    // "b" stands at 1 and 3. A start below zero counts as the beginning, and a start past the end
    // finds nothing.
    EXPECT_EQ(1, text.Find(W("b"), -5));
    EXPECT_EQ(3, text.Find(W("b"), 2));
    EXPECT_EQ(-1, text.Find(W("b"), 100));
    EXPECT_EQ(2, text.FindLast(W("ab")));
    // The second argument is the lowest position allowed, not the place to search backwards from:
    // the match at 2 lies above 1, but from 3 on there is no "ab" left.
    EXPECT_EQ(2, text.FindLast(W("ab"), 1));
    EXPECT_EQ(-1, text.FindLast(W("ab"), 3));
    EXPECT_EQ(-1, text.FindLast(W("x")));
    EXPECT_TRUE(text.StartsWith(W("ab")));
    EXPECT_FALSE(text.StartsWith(W("AB")));
    // A prefix longer than the text must give false without reading past the end.
    EXPECT_FALSE(text.StartsWith(W("ababa")));
    // The negative start is raised to 0 and the count stays 2; if the count were shortened along
    // with it, the result would be empty.
    EXPECT_EQ("ab", Show(text.Substr(-2, 2)));
    // Beyond the end the result is empty text, not NULL, and a count that is too large stops at
    // the end.
    EXPECT_EQ("", Show(text.Substr(9)));
    EXPECT_EQ("bab", Show(text.Substr(1, 100)));

    EXPECT_EQ(u'b', text.CharAt(3));
    // The two indexes just outside the valid 0 to 3.
    for (talvo_int32 index : {-1, 4})
    {
        try
        {
            text.CharAt(index);
            ADD_FAILURE() << "no assertion for " << index;
        }
        catch (const std::runtime_error& e)
        {
            // The message names the index and the range with its open upper end, which is the
            // length.
            const std::string expected = "Index " + std::to_string(index) + " not in valid range [0, 4)";
            EXPECT_NE(std::string::npos, std::string(e.what()).find(expected)) << e.what();
        }
    }

    // A surrogate pair: units apart, one code point together.
    const talvo_wstring emoji = W("x\xF0\x9F\x98\x80");
    // One unit for "x" and two for the pair D83D DE00.
    EXPECT_EQ(3, emoji.GetLength());
    EXPECT_EQ(0xD83D, emoji.CharAt(1));
    EXPECT_EQ(0x1F600, emoji.Char32At(1));
    // Index 2 is the second half of the pair and still gives the whole character, the same as
    // index 1.
    EXPECT_EQ(0x1F600, emoji.Char32At(2));
    // 3 is the length, so it is out of range here as it is for CharAt.
    EXPECT_THROW(emoji.Char32At(3), std::runtime_error);
}

TEST(TalvoWStringTest, TrimSets)
{
    struct Case
    {
        const char* input;
        const char* trimmed;
        const char* ltrimmed;
        const char* rtrimmed;
    };
    // Trim takes off line ends, the no-break space U+00A0 and the wide space U+3000, while LTrim
    // and RTrim remove just blanks and tabs. In "\r\n x \n" they therefore stop at once, at the
    // carriage return and at the final line feed.
    const Case cases[] = {
        {" \ta b\t ", "a b", "a b\t ", " \ta b"},
        {"\r\n x \n", "x", "\r\n x \n", "\r\n x \n"},
        {"\xC2\xA0x\xE3\x80\x80", "x", "\xC2\xA0x\xE3\x80\x80", "\xC2\xA0x\xE3\x80\x80"},
        {" \t ", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        // Three separate strings, because trimming changes the string it is called on.
        talvo_wstring both = W(c.input);
        talvo_wstring left = W(c.input);
        talvo_wstring right = W(c.input);
        EXPECT_EQ(c.trimmed, Show(both.Trim()));
        EXPECT_EQ(c.ltrimmed, Show(left.LTrim()));
        EXPECT_EQ(c.rtrimmed, Show(right.RTrim()));
    }
}

TEST(TalvoWStringTest, JoinRepeatAndConcatenation)
{
    const std::vector<talvo_wstring> parts = {W("a"), W("b"), W("c")};
    EXPECT_EQ("a, b, c", Show(talvo_wstring::Join(parts, W(", "))));
    // The iterator form joins a part of a list, here the last two entries.
    EXPECT_EQ("b|c", Show(talvo_wstring::Join(parts.begin() + 1, parts.end(), W("|"))));
    // Joining no parts gives empty text, not NULL, and a single part in the next line gets no
    // separator.
    EXPECT_EQ("", Show(talvo_wstring::Join(std::vector<talvo_wstring>(), W(","))));
    EXPECT_EQ("a", Show(talvo_wstring::Join(parts.begin(), parts.begin() + 1, W(","))));
    EXPECT_EQ("xyxyxy", Show(W("xy").Repeat(3)));
    // A negative count is treated like zero.
    EXPECT_EQ("", Show(W("xy").Repeat(-1)));

    talvo_wstring text = W("a");
    // Source and target are the same object, so the text must be read correctly even though the
    // target grows while it is appended.
    text += text;
    EXPECT_EQ("aa", Show(text)) << "appending itself";
    text += std::string("b");
    EXPECT_EQ("aab", Show(text));
}

// Empty strings, copied or decoded, share one text: each change below must reach its own string only.
TEST(TalvoWStringTest, ChangingACopyOfTheEmptyStringLeavesTheOthersEmpty)
{
    // Each entry pairs the expected text with the change that leads to it. The two entries with
    // empty text are calls that find nothing to do, which must not disturb the shared text either.
    const std::vector<std::pair<const char*, std::function<void(talvo_wstring&)>>> changes = {
        {"x", [](talvo_wstring& io_text) { io_text += talvo_wstring("x"); }},
        {"y", [](talvo_wstring& io_text) { io_text = talvo_wstring("y"); }},
        {"z", [](talvo_wstring& io_text) { io_text.RegexReplace(talvo_wstring("^"), talvo_wstring("z")); }},
        {"", [](talvo_wstring& io_text) { io_text.Trim().LTrim().RTrim().ToUpper().ToLower(); }},
        {"", [](talvo_wstring& io_text) { io_text.Replace(talvo_wstring("a"), talvo_wstring("b")); }},
        {"<NULL>", [](talvo_wstring& io_text) { io_text.Clear(); }},
        {"w", [](talvo_wstring& io_text) { io_text.SetImpl(new icu::UnicodeString(u"w")); }},
        {"v", [](talvo_wstring& io_text) {
             // After the swap the empty text belongs to this local string and is dropped with it,
             // while the others must keep theirs.
             talvo_wstring other("v");
             io_text.Swap(other);
         }},
    };
    for (const auto& change : changes)
    {
        talvo_wstring fromEmpty(talvo_wstring::Empty());
        talvo_wstring fromLiteral(L"");
        talvo_wstring fromNarrow("");
        // Zero bytes from a valid pointer: the "x" is not read, and the result is empty rather
        // than NULL.
        talvo_wstring fromBytes(static_cast<const void*>("x"), 0, TS::ENC_UTF8);
        talvo_wstring assigned("a");
        // An assigned string gives up its own text and is then as empty as the source.
        assigned = fromEmpty;
        for (talvo_wstring* text : {&fromEmpty, &fromLiteral, &fromNarrow, &fromBytes, &assigned})
        {
            // Taken before the change, so the copy and the string share the text at the moment of
            // changing.
            talvo_wstring copy(*text);
            change.second(*text);
            EXPECT_EQ(change.first, Show(*text));
            EXPECT_EQ("", Show(copy));
            EXPECT_FALSE(copy.IsNull());
        }
        // Empty strings made after the change have to be empty as well, or the common text itself
        // was altered.
        EXPECT_EQ("", Show(talvo_wstring::Empty()));
        EXPECT_EQ("", Show(talvo_wstring(L"")));
        EXPECT_EQ("", Show(talvo_wstring(std::string())));
    }
}

// Copies of a text share it until one of them changes: each change below must reach the string
// changed only, whichever of the original, a copy and an assigned string it is.
TEST(TalvoWStringTest, ChangingACopyOfATextLeavesTheOthersAsTheyWere)
{
    // Every change starts from " Ab ". The blanks on both sides show which end a trim touches, and
    // the mixed case makes both case mappings visible.
    const std::vector<std::pair<const char*, std::function<void(talvo_wstring&)>>> changes = {
        {" Ab x", [](talvo_wstring& io_text) { io_text += talvo_wstring("x"); }},
        {" Ab  Ab ", [](talvo_wstring& io_text) { io_text += io_text; }},
        {"y", [](talvo_wstring& io_text) { io_text = talvo_wstring("y"); }},
        {"z Ab ", [](talvo_wstring& io_text) { io_text.RegexReplace(talvo_wstring("^"), talvo_wstring("z")); }},
        {" bb ", [](talvo_wstring& io_text) { io_text.Replace(talvo_wstring("A"), talvo_wstring("b")); }},
        {"Ab", [](talvo_wstring& io_text) { io_text.Trim(); }},
        {"Ab ", [](talvo_wstring& io_text) { io_text.LTrim(); }},
        {" Ab", [](talvo_wstring& io_text) { io_text.RTrim(); }},
        {" AB ", [](talvo_wstring& io_text) { io_text.ToUpper(); }},
        {" ab ", [](talvo_wstring& io_text) { io_text.ToLower(); }},
        {"<NULL>", [](talvo_wstring& io_text) { io_text.Clear(); }},
        {"w", [](talvo_wstring& io_text) { io_text.SetImpl(new icu::UnicodeString(u"w")); }},
        {"v", [](talvo_wstring& io_text) {
             // The local string leaves with the old text and releases its share when it is
             // destroyed; the other two must still be able to read theirs.
             talvo_wstring other("v");
             io_text.Swap(other);
         }},
    };
    // The sources the strings' texts come from, a plain text handed over among them.
    const std::vector<std::function<talvo_wstring()>> sources = {
        [] { return W(" Ab "); },
        [] { return talvo_wstring(L" Ab "); },
        [] {
            talvo_wstring text;
            // The string takes over this object, so nothing here deletes it.
            text.SetImpl(new icu::UnicodeString(u" Ab "));
            return text;
        },
        [] { return W("x Ab y").Substr(1, 4); },
        [] { return W(" Ab ").Repeat(1); },
        [] {
            // Both locals are gone when the lambda returns, so the result has to keep the text
            // alive by itself.
            const talvo_wstring first = W(" Ab ");
            talvo_wstring second(first);
            return talvo_wstring(second);
        },
    };
    // 13 changes, 6 sources and 3 strings to change make 234 rounds, each with fresh strings.
    for (const auto& change : changes)
    {
        for (size_t source = 0; source < sources.size(); ++source)
        {
            for (size_t changed = 0; changed < 3; ++changed)
            {
                SCOPED_TRACE(std::string(change.first) + " source " + std::to_string(source) + " string " +
                             std::to_string(changed));
                talvo_wstring original = sources[source]();
                talvo_wstring copied(original);
                // Begins with a text of its own, so that the assignment has to let go of that one
                // before sharing the other.
                talvo_wstring assigned("other");
                assigned = copied;
                talvo_wstring* const strings[] = {&original, &copied, &assigned};
                // Index 0 changes the original, 1 the copy made from it and 2 the string assigned
                // from that copy.
                change.second(*strings[changed]);
                for (size_t i = 0; i < 3; ++i)
                {
                    // The changed string shows the new text, and the other two must still read "
                    // Ab ".
                    EXPECT_EQ((i == changed) ? change.first : " Ab ", Show(*strings[i])) << "string " << i;
                }
            }
        }
    }

    // A copy outlives the string it was made from.
    talvo_wstring* first = new talvo_wstring(W("kept"));
    const talvo_wstring copy(*first);
    // Only the first owner goes; the text must stay until the copy is gone too.
    delete first;
    EXPECT_EQ("kept", Show(copy));
}

// Copies of one text made, changed and dropped in several threads at once.
TEST(TalvoWStringTest, ThreadsCopyOneTextAtOnce)
{
    // Const, and shared by all threads without a lock: copying it must be possible from several
    // threads at a time.
    const talvo_wstring shared = W("shared text");
    std::atomic<int> wrong(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The threads hold references to locals, which is why they are joined before the function
        // ends.
        threads.emplace_back([&shared, &wrong] {
            for (int i = 0; i < 2000; ++i)
            {
                const talvo_wstring copy(shared);
                talvo_wstring changed("x");
                // Assigning and then appending makes the string leave the shared text while other
                // threads copy and drop it.
                changed = copy;
                changed += "!";
                if ((Show(copy) != "shared text") || (Show(changed) != "shared text!"))
                {
                    // Mistakes are counted and checked once after the join, rather than reported
                    // from inside 8000 rounds.
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, wrong.load());
    // The text has outlived every copy and was not touched by the appends.
    EXPECT_EQ("shared text", Show(shared));
}

TEST(TalvoWStringTest, SetImplTakesOwnershipWithoutCopy)
{
    icu::UnicodeString* impl = new icu::UnicodeString(u"owned");
    // The address is noted before the object is handed over, so that finding it again afterwards
    // shows that the same object is in use and no copy was made.
    const UChar* units = impl->getBuffer();
    talvo_wstring text;
    // From here on the string owns the object, and the test must not delete it.
    text.SetImpl(impl);
    EXPECT_EQ("owned", Show(text));
    EXPECT_EQ(units, text.GetConstBuffer());
    // Handing over a null pointer releases the old text and makes the string NULL, with no buffer.
    text.SetImpl(nullptr);
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(nullptr, text.GetConstBuffer());
}

TEST(TalvoWStringTest, GetAsAnsiStringPerEncoding)
{
    struct Case
    {
        EncodingType encoding;
        const char* textUtf8;
        std::string bytes;
    };
    // The euro sign is 80 in cp1252. CESU-8 writes each half of a surrogate pair on its own in
    // three bytes: D83D as ED A0 BD and DE00 as ED B8 80. The last row shows a character missing
    // from latin1 turning into the byte 1A.
    const Case cases[] = {
        {TS::ENC_UTF8, "A\xE2\x82\xAC\xF0\x9F\x98\x80", "A\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // ASCII alone, with controls, and followed by one character that is not.
        {TS::ENC_UTF8, "SELECT 1", "SELECT 1"},
        {TS::ENC_UTF8, "\x01\t~\x7F", "\x01\t~\x7F"},
        {TS::ENC_UTF8, "name\xC3\xA9", "name\xC3\xA9"},
        {TS::ENC_UTF8, "\xC3\xA9name", "\xC3\xA9name"},
        {TS::ENC_ISO_8859_1, "\xC3\xA9\xC3\xBF", "\xE9\xFF"},
        {TS::ENC_CP1252, "\xE2\x82\xAC", "\x80"},
        {TS::ENC_US_ASCII, "abc", "abc"},
        {TS::ENC_WINDOWS_874, "\xE0\xB8\x81", "\xA1"},
        {TS::ENC_CESU8, "\xF0\x9F\x98\x80", Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {TS::ENC_IBM_5348, "\xE2\x82\xAC", "\x80"},
        {37, "A", "\xC1"}, // EBCDIC
        // Characters the encoding lacks become its substitution character.
        {TS::ENC_ISO_8859_1, "x\xE2\x82\xAC", "x\x1A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(talvo_wstring::GetEncodingName(c.encoding)) + " " + c.textUtf8);
        const talvo_wstring text = W(c.textUtf8);
        const std::string bytes = text.GetAsAnsiString(c.encoding);
        EXPECT_EQ(c.bytes, bytes);
    }

    // Lone surrogates cannot be encoded and become substitutes, not lost or invalid bytes.
    talvo_wstring lone;
    // The literal is split because the escape would otherwise take in the letter b as another hex
    // digit. SetImpl is used since W could not produce half a pair from valid UTF-8.
    lone.SetImpl(new icu::UnicodeString(u"a\xD83D" "b"));
    EXPECT_EQ("a\xEF\xBF\xBD" "b", lone.GetAsAnsiString(TS::ENC_UTF8));
    // A NUL is one byte of the text, before an ASCII end or another character alike.
    for (const char16_t* units : {u"a\0b", u"a\0\u00E9"})
    {
        talvo_wstring withNul;
        // The length is given because the text has a NUL in the middle; without it the string
        // would end after "a".
        withNul.SetImpl(new icu::UnicodeString(units, 3));
        std::string expected("a\0", 2);
        // The third unit tells the two inputs apart: 'b' is one byte, U+00E9 is two.
        expected += (u'b' == units[2]) ? "b" : "\xC3\xA9";
        EXPECT_EQ(expected, withNul.GetAsAnsiString(TS::ENC_UTF8));
    }
    // One lone surrogate gives one substitution byte, and the letters on both sides are kept.
    EXPECT_EQ("a\x1A" "b", lone.GetAsAnsiString(TS::ENC_ISO_8859_1));

    for (EncodingType wide : {TS::ENC_UTF16_LE, TS::ENC_UTF16_BE, TS::ENC_UTF32_LE, TS::ENC_UTF32_BE})
    {
        // The result is narrow text, so encodings with units of two or four bytes are refused with
        // an exception, even for plain ASCII.
        EXPECT_THROW(W("a").GetAsAnsiString(wide), std::runtime_error) << wide;
    }
    EXPECT_THROW(W("a").GetAsAnsiString(TS::ENC_MAX + 1), std::runtime_error);
}

// ASCII bytes, printable ones alone and with the controls, read in an ASCII-compatible encoding
// (or the platform's default, while the application's is unknown) as ICU's own converter reads them.
TEST(TalvoWStringTest, AsciiBytesReadAsTheConverterReadsThem)
{
    // Gives the expected result straight from ICU, without passing through the string class.
    const auto icuReads = [](const char* in_converterName, const std::string& in_bytes) {
        UErrorCode status = U_ZERO_ERROR;
        // A null name opens ICU's default converter, which is what the last check in the loop
        // needs.
        UConverter* converter = ucnv_open(in_converterName, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        // 256 units are ample: the longest input has 127 bytes, and each gives one unit.
        UChar units[0x100];
        const int32_t length = ucnv_toUChars(converter, units, 0x100, in_bytes.data(),
                                             static_cast<int32_t>(in_bytes.size()), &status);
        ucnv_close(converter);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        return icu::UnicodeString(units, length);
    };
    const auto unitsOf = [](const talvo_wstring& in_text) {
        // Compares the units themselves, so that a mistake in converting back to bytes cannot hide
        // one in reading them.
        return icu::UnicodeString(in_text.GetConstBuffer(), in_text.GetLength());
    };
    std::string printable;
    std::string all;
    // Starts at 1 and leaves NUL out. This collects 127 bytes in all, 95 of them printable.
    for (int b = 1; b < 0x80; ++b)
    {
        all += static_cast<char>(b);
        if ((0x20 <= b) && (b < 0x7F))
        {
            printable += static_cast<char>(b);
        }
    }
    // Text with control bytes is tried apart from purely printable text, as the two might be
    // decoded in different ways.
    for (const std::string& bytes : {printable, all})
    {
        SCOPED_TRACE(bytes.size());
        for (EncodingType encoding = 0; encoding <= TS::ENC_MAX; ++encoding)
        {
            // The table tells which encodings keep ASCII bytes as they are. An encoding marked
            // there by mistake would fail the comparison with ICU below.
            if (!TS::Impl::s_isAsciiCompatible[encoding])
            {
                continue;
            }
            const char* name = talvo_wstring::GetEncodingName(encoding);
            SCOPED_TRACE(std::string(name) + " " + std::to_string(encoding));
            EXPECT_TRUE(icuReads(name, bytes) ==
                        unitsOf(talvo_wstring(bytes.data(), static_cast<talvo_int32>(bytes.size()), encoding)));
        }
        // ENC_INVALID stands for an application encoding that is not known yet; the scope ends
        // with each round and puts the old value back.
        AppEncodingScope platformDefault(TS::ENC_INVALID);
        EXPECT_TRUE(icuReads(nullptr, bytes) == unitsOf(talvo_wstring(bytes)));
    }
}

// Every single-byte-unit encoding reads back what it writes, for ASCII text and a long text
// that crosses the converter's buffer sizes.
TEST(TalvoWStringTest, RoundTripThroughEveryByteEncoding)
{
    const talvo_wstring ascii = W("Hello, World 0123456789 (x_y)");
    // 29 units repeated 500 times make 14500, enough to need more than one filling of a buffer.
    const talvo_wstring longText = ascii.Repeat(500);
    for (EncodingType encoding = 0; encoding <= TS::ENC_MAX; ++encoding)
    {
        // Encodings with wider units are skipped, since GetAsAnsiString refuses them.
        if (1 != Talvo::Support::EncodingInfo::GetNumBytesInCodeUnit(encoding))
        {
            continue;
        }
        SCOPED_TRACE(std::string(talvo_wstring::GetEncodingName(encoding)) + " " + std::to_string(encoding));
        for (const talvo_wstring* source : {&ascii, &longText})
        {
            const std::string bytes = source->GetAsAnsiString(encoding);
            // The length is passed along and the end is not searched for, so the bytes are taken
            // exactly as they were written.
            const talvo_wstring back(bytes.data(), static_cast<talvo_int32>(bytes.size()), encoding);
            // Only the first 60 bytes are printed, or the long text would flood the report.
            EXPECT_TRUE(*source == back) << Show(back).substr(0, 60);
        }
        if (TS::Impl::s_isAsciiCompatible[encoding])
        {
            // Goes beyond the round trip, which would also succeed if writing and reading were
            // wrong in the same way.
            EXPECT_EQ(Show(ascii), ascii.GetAsAnsiString(encoding)) << "ASCII-compatible writes ASCII as is";
        }
    }
}

// Converters keep state between calls, so threads converting at once must not share one.
TEST(TalvoWStringTest, ThreadsConvertAtOnce)
{
    // ISO-2022-JP switches character sets with escape sequences, so a converter shared by two
    // threads would decode with the wrong set.
    const EncodingType encodings[] = {TS::ENC_ISO_8859_1, TS::ENC_CP1252, TS::ENC_UTF16_BE, 19 /* stateful ISO-2022-JP */};
    std::vector<std::thread> threads;
    // One counter per thread, all created in advance: no two threads write to the same element,
    // and the vector does not grow while they run.
    std::vector<int> failures(8, 0);
    for (size_t t = 0; t < failures.size(); ++t)
    {
        threads.emplace_back([t, &failures, &encodings]() {
            // Eight threads over four encodings, so two threads use each encoding at the same
            // time.
            const EncodingType encoding = encodings[t % 4];
            // The Japanese letters make the stateful encoding switch sets; é exists in each of the
            // other three.
            const talvo_wstring text = (19 == encoding) ? W("abc \xE3\x81\x82\xE3\x81\x84 xyz") : W("caf\xC3\xA9 42");
            for (int i = 0; i < 2000; ++i)
            {
                // The length runs from 3 to the full text: 3 to 7 for "café 42", 3 to 10 for the
                // Japanese one. Some cuts therefore end in the middle of the Japanese part, where
                // the converter is not in its initial state.
                const talvo_wstring copy = text.Substr(0, 3 + (i % (text.GetLength() - 2)));
                std::string bytes;
                if (TS::ENC_UTF16_BE == encoding)
                {
                    // GetAsAnsiString refuses UTF-16BE, so the bytes are put together by hand,
                    // high byte first.
                    for (talvo_int32 k = 0; k < copy.GetLength(); ++k)
                    {
                        bytes.push_back(static_cast<char>(copy.CharAt(k) >> 8));
                        bytes.push_back(static_cast<char>(copy.CharAt(k) & 0xFF));
                    }
                }
                else
                {
                    bytes = copy.GetAsAnsiString(encoding);
                }
                // Compares the round trip with this thread's own copy, so a mistake caused by
                // another thread counts here.
                if (!(talvo_wstring(bytes.data(), static_cast<talvo_int32>(bytes.size()), encoding) == copy))
                {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Compares the whole list, so that a failure prints which threads, and so which encodings,
    // went wrong.
    EXPECT_EQ(std::vector<int>(failures.size(), 0), failures);
}
}  // namespace TalvoWStringTestScope
