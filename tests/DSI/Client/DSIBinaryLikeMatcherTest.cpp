/*
 * Checks LIKE matching on raw bytes against hand-written tables, the nodes of compiled patterns
 * and a small recursive reference matcher. Typically a test writes pattern and value as code
 * units, turns them into bytes with Encode, builds a matcher through MakeMatcher and questions it
 * through MatchBytes. For random input the expected answer comes from RefCompile followed by
 * RefMatch, so a change in LIKE semantics has to be made there as well as in the tables. A matcher
 * is built for one encoding, and its values must be encoded the same way. Other tests cover
 * refused escapes, code-unit boundaries, cut characters and running time.
 */
#include "DSI/Client/DSIBinaryLikeMatcher.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Each element holds one code unit as a number, whatever its width. A two-byte UTF-8 character
    // therefore takes two elements, such as 0xC3 and 0xA9, while 0x6241 is a single UTF-16
    // element.
    typedef std::vector<talvo_uint32> Units;

    // Covers code units of one, two and four bytes, and both byte orders for the wide ones. The
    // table test and the random test loop over this list, so an encoding added here is picked up
    // by both.
    const EncodingType kEncodings[] = { ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE };

    size_t UnitSize(EncodingType in_encoding)
    {
        return DSIBinaryLikeHelper::GetCodeUnitSize(in_encoding);
    }

    // Serialises code units (bytes for UTF-8) into the encoding's byte order.
    std::vector<unsigned char> Encode(const Units& in_units, EncodingType in_encoding)
    {
        const size_t size = UnitSize(in_encoding);
        const bool bigEndian = (ENC_UTF16_BE == in_encoding) || (ENC_UTF32_BE == in_encoding);
        std::vector<unsigned char> bytes;
        for (talvo_uint32 unit : in_units)
        {
            for (size_t i = 0; i < size; ++i)
            {
                // Picks which byte of the unit goes out next. For 0x6241 with size 2,
                // little-endian shifts by 0 then 8 and writes 41 62; big-endian shifts by 8 then 0
                // and writes 62 41.
                const size_t shift = 8 * (bigEndian ? (size - 1 - i) : i);
                bytes.push_back(static_cast<unsigned char>(unit >> shift));
            }
        }
        return bytes;
    }

    Units Ascii(const std::string& in_text)
    {
        Units units;
        for (char c : in_text)
        {
            // Plain char may be signed. Going through unsigned char keeps a byte such as 0xC3 at
            // 195 instead of sign-extending it to 0xFFFFFFC3.
            units.push_back(static_cast<unsigned char>(c));
        }
        return units;
    }

    // Builds a matcher through the public collation interface. A null in_escape and an empty one
    // end in the same call, with a null pointer and length 0. Exceptions for bad escapes pass
    // through to the caller, which the refusal tests depend on.
    AutoPtr<ILikeMatcher> MakeMatcher(const Units& in_pattern, const Units* in_escape, EncodingType in_encoding)
    {
        // Both byte buffers, like the collation below, are gone once this function returns, so the
        // tests use the matcher after its inputs have been destroyed.
        const std::vector<unsigned char> pattern = Encode(in_pattern, in_encoding);
        std::vector<unsigned char> escape;
        if (nullptr != in_escape)
        {
            escape = Encode(*in_escape, in_encoding);
        }
        DSIBinaryCollation collation;
        return collation.CreateLikeMatcher(
            pattern.data(),
            static_cast<unsigned int>(pattern.size()),
            escape.empty() ? nullptr : escape.data(),
            static_cast<unsigned int>(escape.size()),
            in_encoding);
    }

    // Match takes its length in bytes, not code units, so a UTF-16 value of three units is passed
    // as 6.
    bool MatchBytes(ILikeMatcher& io_matcher, const std::vector<unsigned char>& in_value)
    {
        return io_matcher.Match(in_value.data(), static_cast<unsigned int>(in_value.size()));
    }

    // ---- Reference matcher: plain recursion over code units, fine for short inputs. ----
    //
    // Semantics: "%" any run of units, "_" one unit, other units and escaped wildcards stand for
    // themselves, trailing spaces of the value are ignored. A literal run that starts the
    // pattern or follows underscores only is compared after dropping trailing spaces and tabs
    // from both sides (it is compared with the collator); a literal run right after a group of
    // wildcards holding a percent is searched for exactly.

    struct RefToken
    {
        // LITERAL compares a run of text, ONE consumes a single unit and ANY consumes zero or
        // more. Adjacent wildcards stay separate tokens here, unlike the merged skips in the
        // matcher's nodes.
        enum Kind
        {
            LITERAL,
            ONE,
            ANY
        } m_kind;
        // Filled for LITERAL tokens and left empty for the wildcards. Escapes are already
        // resolved, so a '%' in here is an ordinary character.
        Units m_text;
        // Tells RefMatch which comparison a literal needs: true drops trailing spaces and tabs
        // from both sides first, false demands identical units. It has no meaning for wildcard
        // tokens.
        bool m_trimmed;
    };

    // The two blanks are not interchangeable. Both are dropped in a trimmed comparison, but only
    // spaces may be left over at the end of a value: "abc" matches "abc   " and not "abc\t".
    const talvo_uint32 kSpace = 0x20;
    const talvo_uint32 kTab = 0x09;

    // False when the escape use is invalid.
    bool RefCompile(const Units& in_pattern, const talvo_uint32* in_escape, std::vector<RefToken>& out_tokens)
    {
        // Records whether the current run of adjacent wildcards holds a percent. It is read when
        // the next literal starts, to decide how that literal is compared.
        bool percentInGroup = false;
        bool lastWasWildcard = false;
        for (size_t i = 0; i < in_pattern.size(); ++i)
        {
            talvo_uint32 unit = in_pattern[i];
            bool literal = true;
            // The escape test has to come before the wildcard test, and the unit after an escape
            // is taken as literal text. With '\' as escape, "\%%" becomes the literal "%" followed
            // by one ANY token.
            if ((nullptr != in_escape) && (unit == *in_escape))
            {
                if (i + 1 >= in_pattern.size())
                {
                    return false;
                }
                const talvo_uint32 next = in_pattern[i + 1];
                if ((next != *in_escape) && (next != '%') && (next != '_'))
                {
                    return false;
                }
                unit = next;
                // Steps over the escaped unit. Without this, the second '\' of an escaped pair
                // would be read as the start of another escape.
                ++i;
            }
            else if (('%' == unit) || ('_' == unit))
            {
                literal = false;
            }

            if (!literal)
            {
                // A wildcard after a literal, or at the start, opens a new group, so a percent
                // seen earlier no longer counts. In "a%b_c" the underscore starts a group without
                // a percent.
                if (!lastWasWildcard)
                {
                    percentInGroup = false;
                }
                percentInGroup = percentInGroup || ('%' == unit);
                out_tokens.push_back(RefToken{ ('%' == unit) ? RefToken::ANY : RefToken::ONE, Units(), false });
                lastWasWildcard = true;
                continue;
            }
            if (out_tokens.empty() || (RefToken::LITERAL != out_tokens.back().m_kind))
            {
                // In "a%b_c" the "a" starts the pattern and is trimmed, "b" follows a percent and
                // is exact, and "c" follows an underscore alone and is trimmed again. In "%_a" the
                // percent still belongs to the group, so "a" is exact.
                const bool trimmed = !(lastWasWildcard && percentInGroup);
                out_tokens.push_back(RefToken{ RefToken::LITERAL, Units(), trimmed });
            }
            out_tokens.back().m_text.push_back(unit);
            lastWasWildcard = false;
        }
        return true;
    }

    // Takes its argument by value and shortens that copy, so the caller's token text and value
    // stay as they were. Input made of blanks alone ends up empty.
    Units TrimBlanks(Units in_units)
    {
        while (!in_units.empty() && ((kSpace == in_units.back()) || (kTab == in_units.back())))
        {
            in_units.pop_back();
        }
        return in_units;
    }

    // Answers whether the tokens from in_token on match the value from in_at on. Callers start
    // with 0 and 0. Every recursive step keeps in_at no larger than the value's size, which the
    // subtraction in the LITERAL case needs to avoid wrapping around.
    bool RefMatch(const std::vector<RefToken>& in_tokens, size_t in_token, const Units& in_value, size_t in_at)
    {
        if (in_token == in_tokens.size())
        {
            // With all tokens used up, whatever remains of the value must be spaces. A leftover
            // tab or letter fails this path, and a caller inside an ANY loop may then try a later
            // position.
            for (size_t i = in_at; i < in_value.size(); ++i)
            {
                if (kSpace != in_value[i])
                {
                    return false;
                }
            }
            return true;
        }
        const RefToken& token = in_tokens[in_token];
        switch (token.m_kind)
        {
            case RefToken::ANY:
                // Tries each possible length of the run, starting with none. The bound includes
                // the end of the value, so a final "%" also matches when nothing is left, as with
                // "%" against "".
                for (size_t at = in_at; at <= in_value.size(); ++at)
                {
                    if (RefMatch(in_tokens, in_token + 1, in_value, at))
                    {
                        return true;
                    }
                }
                return false;
            case RefToken::ONE:
                return (in_at < in_value.size()) && RefMatch(in_tokens, in_token + 1, in_value, in_at + 1);
            case RefToken::LITERAL:
            default:
            {
                if (token.m_text.size() > in_value.size() - in_at)
                {
                    return false;
                }
                // The slice is as long as the untrimmed token text, and trimming comes afterwards.
                // So "ab " matches "ab\t": both are three units long and both shrink to "ab".
                Units slice(in_value.begin() + in_at, in_value.begin() + in_at + token.m_text.size());
                const bool equal = token.m_trimmed ? (TrimBlanks(slice) == TrimBlanks(token.m_text))
                                                   : (slice == token.m_text);
                // Advances by the full token length even when blanks were dropped for the
                // comparison. In "ab %" against "ab\tzz" the percent therefore starts at "zz",
                // after the tab.
                return equal && RefMatch(in_tokens, in_token + 1, in_value, in_at + token.m_text.size());
            }
        }
    }

    // One row of the table below: a pattern, an optional escape, a value and the expected answer.
    // The texts must stay ASCII, since one char is turned into one code unit in every encoding.
    struct LikeCase
    {
        const char* m_pattern;
        const char* m_escape; // null for none
        const char* m_value;
        bool m_matches;
    };

    // ASCII cases, each run in every encoding (one code unit per character).
    const LikeCase kLikeCases[] = {
        // Empty pattern and lone percent.
        { "", nullptr, "", true },
        { "", nullptr, "   ", true },
        { "", nullptr, "a", false },
        { "", nullptr, "\t", false },
        { "%", nullptr, "", true },
        { "%", nullptr, "anything", true },
        { "%%", nullptr, "", true },
        { "%%%", nullptr, "xyz", true },
        // Underscores.
        { "_", nullptr, "", false },
        { "_", nullptr, "a", true },
        { "_", nullptr, " ", true },
        { "a_", nullptr, "ab", true },
        { "a_", nullptr, "ab  ", true },
        { "a_", nullptr, "abc", false },
        { "a_", nullptr, "a", false },
        { "__%", nullptr, "a", false },
        { "__%", nullptr, "ab", true },
        { "%_", nullptr, "", false },
        { "_%", nullptr, "", false },
        { "%_", nullptr, "x", true },
        { "_%", nullptr, "x", true },
        { "%_%_%", nullptr, "x", false },
        { "%_%_%", nullptr, "xy", true },
        // Plain text and trailing blanks.
        { "abc", nullptr, "abc", true },
        { "abc", nullptr, "abc   ", true },
        { "abc", nullptr, "abc\t", false },
        { "abc", nullptr, "ab", false },
        { "abc", nullptr, "abcd", false },
        { "ab ", nullptr, "ab\t", true },
        { "ab %", nullptr, "ab\t", true },
        { "ab %", nullptr, "ab\tzz", true },
        { "a b", nullptr, "a\tb", false },
        // Percent segments.
        { "a%b_c", nullptr, "aXXbYc", true },
        { "a%b_c", nullptr, "abYc  ", true },
        { "a%b_c", nullptr, "abc", false },
        { "%a_", nullptr, "aab", true },
        { "%a_b", nullptr, "aabb", true },
        { "%x_y%y%", nullptr, "xxxxxxxyx", false },
        { "%x_y%y%", nullptr, "xxxxxxxyxy", true },
        { "%abc", nullptr, "xxabcab", false },
        { "%abc", nullptr, "xxabcab abc ", true },
        { "%ab%", nullptr, "xaxbab", true },
        { "%a%b", nullptr, "bbba", false },
        { "%a%b", nullptr, "ab", true },
        { "%b%a", nullptr, "ab", false },
        { "a%a", nullptr, "a", false },
        { "a%a", nullptr, "aa", true },
        { "%aa%aa", nullptr, "aaa", false },
        { "%aa%aa", nullptr, "aaaa", true },
        { "x%_y", nullptr, "xy", false },
        { "x%_y", nullptr, "xay", true },
        { "x_%y", nullptr, "xaaay", true },
        { "%_a_%", nullptr, "bab", true },
        { "%_a_%", nullptr, "ab", false },
        // Escapes.
        { "\\\\\\%", "\\", "\\%", true },
        { "\\\\\\%", "\\", "\\x", false },
        { "\\\\\\%", "\\", "\\%x", false },
        { "a\\%", "\\", "a%", true },
        { "a\\%", "\\", "ab", false },
        { "a\\_", "\\", "a_", true },
        { "a\\_", "\\", "ab", false },
        { "\\%%", "\\", "%abc", true },
        { "\\%%", "\\", "abc", false },
        { "%\\%", "\\", "50%", true },
        { "%\\%", "\\", "50", false },
        { "_\\__", "\\", "a_b", true },
        { "_\\__", "\\", "abb", false },
        { "a!%b", "!", "a%b", true },
        { "a!!b", "!", "a!b", true },
        // An empty escape means no escape.
        { "a\\%", "", "a\\xyz", true },
    };

    TEST(DSIBinaryLikeMatcherTest, CasesInEveryEncoding)
    {
        for (EncodingType encoding : kEncodings)
        {
            for (const LikeCase& c : kLikeCases)
            {
                SCOPED_TRACE(testing::Message() << "encoding " << encoding << " pattern '" << c.m_pattern
                                                << "' value '" << c.m_value << "'");
                // Has to outlive the MakeMatcher call, which receives its address. A row without
                // an escape passes null instead and leaves this vector empty.
                const Units escape = (nullptr == c.m_escape) ? Units() : Ascii(c.m_escape);
                AutoPtr<ILikeMatcher> matcher =
                    MakeMatcher(Ascii(c.m_pattern), (nullptr == c.m_escape) ? nullptr : &escape, encoding);
                EXPECT_EQ(c.m_matches, MatchBytes(*matcher, Encode(Ascii(c.m_value), encoding)));
                // A matcher answers many values; asking again gives the same answer.
                EXPECT_EQ(c.m_matches, MatchBytes(*matcher, Encode(Ascii(c.m_value), encoding)));
            }
        }
    }

    // Pins down how a pattern is compiled. M is text compared in place, S is text searched for,
    // and K is a count of units to skip. Percents disappear into the S that follows them, and an S
    // with empty text stands for a closing percent, as in "__%" giving "K2 S:".
    TEST(DSIBinaryLikeMatcherTest, NodesOfCompiledPatterns)
    {
        struct NodeCase
        {
            const char* m_pattern;
            const char* m_nodes; // type letter and text per node, e.g. "M:a S:b K1 M:c"
        };
        const NodeCase cases[] = {
            { "a%b_c", "M:a S:b K1 M:c" },
            { "__%", "K2 S:" },
            { "%_a", "K1 S:a" },
            { "%%", "S:" },
            { "", "M:" },
            { "abc", "M:abc" },
            { "%_%_x", "K2 S:x" },
            { "_a%", "K1 M:a S:" },
        };
        for (const NodeCase& c : cases)
        {
            SCOPED_TRACE(c.m_pattern);
            // Builds the concrete class directly because the nodes are read through GetNodes,
            // which the other tests never need.
            DSIBinaryLikeMatcher matcher(reinterpret_cast<const unsigned char*>(c.m_pattern),
                                         static_cast<unsigned int>(std::string(c.m_pattern).size()), nullptr, 0,
                                         ENC_UTF8);
            std::string described;
            for (const LikeNode& node : matcher.GetNodes())
            {
                if (!described.empty())
                {
                    described += " ";
                }
                // Underscores of one wildcard group are merged into a single skip placed before
                // the search: "%_%_x" gives "K2 S:x". A skip node carries a count and no text, so
                // the rest of the loop is passed over.
                if (LIKE_NODE_SKIP == node.m_type)
                {
                    described += "K" + std::to_string(node.m_skipCount);
                    continue;
                }
                described += (LIKE_NODE_MATCH == node.m_type) ? "M:" : "S:";
                // The text pointer is expected to be null exactly when the length is zero.
                EXPECT_EQ(0 == node.m_textLength, nullptr == node.m_text);
                described.append(reinterpret_cast<const char*>(node.m_text), static_cast<size_t>(node.m_textLength));
            }
            EXPECT_EQ(c.m_nodes, described);
        }
    }

    // Separates two kinds of refusal. A bad sequence is an escape followed by something other than
    // itself, '%' or '_', or by nothing; in "\\\" the first two units pair up and the third is
    // left dangling. A bad character is an escape that is itself a wildcard or is not exactly one
    // code unit, such as the two bytes 0xC3 0xA9 in UTF-8.
    TEST(DSIBinaryLikeMatcherTest, BadEscapesAreRefused)
    {
        struct EscapeCase
        {
            EncodingType m_encoding;
            Units m_pattern;
            Units m_escape;
            DiagState m_state;
            const char* m_key;
        };
        const EscapeCase cases[] = {
            { ENC_UTF8, Ascii("a\\"), Ascii("\\"), DIAG_INVALID_ESC_SQNCE, "InvalidEscapeSequence" },
            { ENC_UTF8, Ascii("\\b"), Ascii("\\"), DIAG_INVALID_ESC_SQNCE, "InvalidEscapeSequence" },
            { ENC_UTF8, Ascii("\\\\\\"), Ascii("\\"), DIAG_INVALID_ESC_SQNCE, "InvalidEscapeSequence" },
            { ENC_UTF16_LE, Ascii("ab\\"), Ascii("\\"), DIAG_INVALID_ESC_SQNCE, "InvalidEscapeSequence" },
            { ENC_UTF32_BE, Ascii("\\a"), Ascii("\\"), DIAG_INVALID_ESC_SQNCE, "InvalidEscapeSequence" },
            { ENC_UTF8, Ascii("a"), Ascii("%"), DIAG_INVALID_ESC_CHAR, "InvalidEscapeChar" },
            { ENC_UTF8, Ascii("a"), Ascii("_"), DIAG_INVALID_ESC_CHAR, "InvalidEscapeChar" },
            { ENC_UTF8, Ascii("a"), Units{ 0xC3, 0xA9 }, DIAG_INVALID_ESC_CHAR, "InvalidEscapeChar" },
            { ENC_UTF16_LE, Ascii("a"), Ascii("%"), DIAG_INVALID_ESC_CHAR, "InvalidEscapeChar" },
            { ENC_UTF32_LE, Ascii("a"), Ascii("\\\\"), DIAG_INVALID_ESC_CHAR, "InvalidEscapeChar" },
        };
        for (const EscapeCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "encoding " << c.m_encoding << " key " << c.m_key);
            try
            {
                // The result is dropped because the exception is expected while the matcher is
                // being built. Reaching the next line means the escape was accepted.
                MakeMatcher(c.m_pattern, &c.m_escape, c.m_encoding);
                ADD_FAILURE() << "no error";
            }
            catch (const ErrorException& e)
            {
                // The diagnostic state, the component and the message key are checked separately,
                // so changing any one of them breaks this test.
                EXPECT_EQ(c.m_state, e.GetStateKey());
                EXPECT_EQ(DSI_ERROR, e.GetComponentId());
                EXPECT_EQ(talvo_wstring(c.m_key), e.GetMessageKeyOrText());
            }
        }

        // A one-byte escape in UTF-16 is not one code unit.
        const unsigned char pattern[] = { 'a', 0 };
        const unsigned char escape[] = { '\\' };
        DSIBinaryCollation collation;
        EXPECT_THROW(collation.CreateLikeMatcher(pattern, 2, escape, 1, ENC_UTF16_LE), ErrorException);
    }

    TEST(DSIBinaryLikeMatcherTest, OverLongPatternIsRefusedBeforeCopying)
    {
        const unsigned char pattern[] = { 'a' };
        // The claimed length is 2^32 - 16 while the buffer holds a single byte. The error has to
        // come from the length alone, before the pattern is read.
        EXPECT_THROW(DSIBinaryLikeMatcher(pattern, 4294967280u, nullptr, 0, ENC_UTF8), std::length_error);
    }

    // In UTF-16 and UTF-32 an occurrence must start on a code-unit boundary: bytes that happen to
    // spell the text across two characters are no occurrence, and escape bytes that straddle two
    // characters are no escape.
    TEST(DSIBinaryLikeMatcherTest, OccurrencesStartOnCodeUnitBoundaries)
    {
        struct BoundaryCase
        {
            EncodingType m_encoding;
            Units m_pattern;
            bool m_withEscape;
            Units m_value;
            bool m_matches;
        };
        const BoundaryCase cases[] = {
            // Bytes 41 62 00 61 00 41: "b", "a" (62 00 61 00) sit at byte 1.
            { ENC_UTF16_LE, Ascii("%ba%"), false, Units{ 0x6241, 0x6100, 0x4100 }, false },
            { ENC_UTF16_LE, Ascii("%ba%"), false, Units{ 0x6241, 0x0062, 0x0061 }, true },
            { ENC_UTF16_LE, Ascii("%ba"), false, Units{ 0x6241, 0x6100, 0x0000 }, false },
            { ENC_UTF16_BE, Ascii("%ba%"), false, Units{ 0x4100, 0x6200, 0x6141 }, false },
            // A skip after a search lands on a unit boundary only when the search did.
            { ENC_UTF16_LE, Ascii("%ba_"), false, Units{ 0x6241, 0x6100, 0x4100 }, false },
            // UTF-32: "a" (61 00 00 00) straddling two units.
            { ENC_UTF32_LE, Ascii("%a%"), false, Units{ 0x61000000, 0x00000000 }, false },
            { ENC_UTF32_LE, Ascii("%a%"), false, Units{ 0x61000000, 0x00000061 }, true },
            { ENC_UTF32_BE, Ascii("%a"), false, Units{ 0x00000000, 0x00006100 }, false },
            // Escape bytes 5C 00 at byte 1 followed by 25 00 ("%") at byte 3: not an escape, the
            // pattern is three literal characters.
            { ENC_UTF16_LE, Units{ 0x5C41, 0x2500, 0x4100 }, true, Units{ 0x5C41, 0x2500, 0x4100 }, true },
            { ENC_UTF16_LE, Units{ 0x5C41, 0x2500, 0x4100 }, true, Units{ 0x5C41, 0x2500, 0x4101 }, false },
            // Escape bytes at byte 1 followed by a non-wildcard: no escape, so no error either.
            { ENC_UTF16_LE, Units{ 0x5C41, 0x4100 }, true, Units{ 0x5C41, 0x4100 }, true },
        };
        const Units escape = Ascii("\\");
        for (const BoundaryCase& c : cases)
        {
            // The case number is the distance of the reference from the start of the array. This
            // works because the loop binds to the elements themselves and not to copies.
            SCOPED_TRACE(testing::Message() << "encoding " << c.m_encoding << " case " << (&c - cases));
            AutoPtr<ILikeMatcher> matcher = MakeMatcher(c.m_pattern, c.m_withEscape ? &escape : nullptr, c.m_encoding);
            EXPECT_EQ(c.m_matches, MatchBytes(*matcher, Encode(c.m_value, c.m_encoding)));
        }
    }

    TEST(DSIBinaryLikeMatcherTest, WideUnitsAndOddLengths)
    {
        // "_" is one code unit: two bytes in UTF-16, one byte in UTF-8.
        AutoPtr<ILikeMatcher> utf16 = MakeMatcher(Ascii("a_"), nullptr, ENC_UTF16_LE);
        // The second unit is the two bytes E9 00, which a single "_" covers. The value with only
        // 'a' fails because "_" must consume a unit.
        EXPECT_TRUE(MatchBytes(*utf16, Encode(Units{ 'a', 0x00E9 }, ENC_UTF16_LE)));
        EXPECT_FALSE(MatchBytes(*utf16, Encode(Units{ 'a' }, ENC_UTF16_LE)));
        // The trailing-space rule wants whole two-byte spaces; a stray byte is not one.
        const unsigned char oddTail[] = { 'a', 0, 'b', 0, ' ' };
        // After 'a' and 'b' one lone byte 0x20 remains, half a UTF-16 space, so the value does not
        // match. With length 4 the same buffer ends right after 'b' and matches.
        EXPECT_FALSE(utf16->Match(oddTail, sizeof(oddTail)));
        EXPECT_TRUE(utf16->Match(oddTail, 4));

        AutoPtr<ILikeMatcher> utf8 = MakeMatcher(Ascii("a_"), nullptr, ENC_UTF8);
        const unsigned char eAcute[] = { 'a', 0xC3, 0xA9 };
        // The character after 'a' takes two bytes in UTF-8, so one "_" leaves 0xA9 over and the
        // match fails, while "a__" consumes both bytes.
        EXPECT_FALSE(utf8->Match(eAcute, sizeof(eAcute)));
        AutoPtr<ILikeMatcher> utf8Two = MakeMatcher(Ascii("a__"), nullptr, ENC_UTF8);
        EXPECT_TRUE(utf8Two->Match(eAcute, sizeof(eAcute)));

        // A null value with no bytes is the empty value.
        AutoPtr<ILikeMatcher> empty = MakeMatcher(Ascii(""), nullptr, ENC_UTF8);
        EXPECT_TRUE(empty->Match(nullptr, 0));
    }

    // In a multi-byte code page "_" stands for one byte, so the slice compared with a literal can
    // cut a character in two; matching still answers instead of failing.
    TEST(DSIBinaryLikeMatcherTest, SlicesThatCutCharactersInMultiByteCodePages)
    {
        const EncodingType shiftJis = 17;
        // The literal 0x82 follows an underscore alone, so it falls under the trimmed comparison,
        // where a slice holding half a character has to be handled.
        const unsigned char pattern[] = { '_', 0x82 };
        DSIBinaryCollation collation;
        AutoPtr<ILikeMatcher> matcher = collation.CreateLikeMatcher(pattern, 2, nullptr, 0, shiftJis);
        // 'a' then the lead byte of a two-byte character.
        const unsigned char cutAfterLead[] = { 'a', 0x82 };
        EXPECT_TRUE(matcher->Match(cutAfterLead, sizeof(cutAfterLead)));
        const unsigned char hiraganaA[] = { 0x82, 0xA0 };
        // Here "_" takes the 0x82, and the remaining 0xA0 is compared with the literal 0x82, which
        // differs.
        EXPECT_FALSE(matcher->Match(hiraganaA, sizeof(hiraganaA)));
        // Whole characters still compare after trimming.
        const unsigned char literal[] = { 0x82, 0xA0, ' ' };
        AutoPtr<ILikeMatcher> literalMatcher = collation.CreateLikeMatcher(literal, 3, nullptr, 0, shiftJis);
        const unsigned char withTab[] = { 0x82, 0xA0, '\t' };
        EXPECT_TRUE(literalMatcher->Match(withTab, sizeof(withTab)));
    }

    // Draws a length from 0 to in_maxLength inclusive, then each unit independently. The alphabet
    // must not be empty, since size() - 1 would wrap around. Listing a unit twice makes it twice
    // as likely.
    Units RandomUnits(std::mt19937& io_random, const Units& in_alphabet, size_t in_maxLength)
    {
        std::uniform_int_distribution<size_t> lengthPick(0, in_maxLength);
        std::uniform_int_distribution<size_t> unitPick(0, in_alphabet.size() - 1);
        Units units(lengthPick(io_random));
        for (talvo_uint32& unit : units)
        {
            unit = in_alphabet[unitPick(io_random)];
        }
        return units;
    }

    // A value shaped like the pattern (wildcards filled in, escapes dropped), then perhaps
    // disturbed, so that many random cases match.
    Units ValueFromPattern(std::mt19937& io_random, const Units& in_pattern, const Units& in_alphabet)
    {
        std::uniform_int_distribution<size_t> unitPick(0, in_alphabet.size() - 1);
        // Serves two purposes: how many units a percent expands to, from none to three, and which
        // disturbance is applied at the end.
        std::uniform_int_distribution<int> small(0, 3);
        Units value;
        for (talvo_uint32 unit : in_pattern)
        {
            if ('%' == unit)
            {
                for (int n = small(io_random); n > 0; --n)
                {
                    value.push_back(in_alphabet[unitPick(io_random)]);
                }
            }
            else if ('_' == unit)
            {
                value.push_back(in_alphabet[unitPick(io_random)]);
            }
            else if ('\\' != unit)
            {
                value.push_back(unit);
            }
        }
        // One time in four a space is appended, which tests the trailing-space rule; one time in
        // four a unit is overwritten; otherwise the value stays as built.
        switch (small(io_random))
        {
            case 0:
                value.push_back(kSpace);
                break;
            case 1:
                // The check keeps the remainder below from dividing by zero, as a pattern such as
                // "%" can yield an empty value.
                if (!value.empty())
                {
                    value[unitPick(io_random) % value.size()] = in_alphabet[unitPick(io_random)];
                }
                break;
            default:
                break;
        }
        return value;
    }

    TEST(DSIBinaryLikeMatcherTest, RandomPatternsAgreeWithReference)
    {
        // The fixed seed repeats the same cases on every run with the same standard library. The
        // generator is shared by all encodings, so changing the draws for one also changes the
        // cases of those after it.
        std::mt19937 random(20261217);
        for (EncodingType encoding : kEncodings)
        {
            // Data units; for the wide encodings also units whose bytes spell 'a' or a space
            // across a unit boundary.
            Units data = Ascii("ab \t%_\\");
            if (ENC_UTF8 == encoding)
            {
                data.push_back(0xC3);
                data.push_back(0xA9);
            }
            else if (2 == UnitSize(encoding))
            {
                // In UTF-16LE two units 0x6100 are the bytes 00 61 00 61, which contain 61 00, the
                // encoding of 'a', at byte 1. A search that ignores unit boundaries would find it
                // there.
                data.insert(data.end(), { 0x6100, 0x6161, 0x2000, 0x0061 });
            }
            else
            {
                data.insert(data.end(), { 0x61000000, 0x00610000, 0x20000000, 0x0061 });
            }
            // Both wildcards are listed twice, so four of the nine entries are wildcards and
            // patterns with several of them are common.
            const Units patternAlphabet = Ascii("ab \t%%__\\");

            for (int round = 0; round < 3000; ++round)
            {
                const Units pattern = RandomUnits(random, patternAlphabet, 7);
                const bool withEscape = (0 == round % 2);
                const talvo_uint32 escapeUnit = '\\';
                std::vector<RefToken> tokens;
                // Fills tokens for RefMatch below. On a false return the tokens are incomplete,
                // and the round ends before they are used.
                const bool valid = RefCompile(pattern, withEscape ? &escapeUnit : nullptr, tokens);

                const Units escape = Ascii("\\");
                if (!valid)
                {
                    // Passing the escape unconditionally is correct here: RefCompile can return
                    // false only when it was given an escape.
                    EXPECT_THROW(MakeMatcher(pattern, &escape, encoding), ErrorException);
                    continue;
                }
                AutoPtr<ILikeMatcher> matcher = MakeMatcher(pattern, withEscape ? &escape : nullptr, encoding);
                for (int v = 0; v < 6; ++v)
                {
                    // The first three values are derived from the pattern and often match; the
                    // last three are unrelated units, up to nine of them, and often do not.
                    const Units value =
                        (v < 3) ? ValueFromPattern(random, pattern, data) : RandomUnits(random, data, 9);
                    const bool expected = RefMatch(tokens, 0, value, 0);
                    const bool actual = MatchBytes(*matcher, Encode(value, encoding));
                    if (expected != actual)
                    {
                        std::string p;
                        for (talvo_uint32 u : pattern)
                        {
                            p += (u < 0x80) ? std::string(1, static_cast<char>(u)) : "?";
                        }
                        ADD_FAILURE() << "encoding " << encoding << " escape " << withEscape << " pattern '" << p
                                      << "' value units " << testing::PrintToString(value) << " expected "
                                      << expected;
                        // Stops the whole test at the first disagreement, so the log shows one
                        // pattern and value instead of possibly thousands.
                        return;
                    }
                }
            }
        }
    }

    // Backtracking only ever returns to the latest search and moves it forward, so patterns that
    // make naive matchers explode finish in time proportional to value times pattern length.
    TEST(DSIBinaryLikeMatcherTest, PathologicalPatternsFinishFast)
    {
        std::string manyPercents;
        for (int i = 0; i < 100; ++i)
        {
            manyPercents += "%a";
        }
        // Each pattern ends in 'b', so a value made only of 'a' cannot match, yet almost all of
        // the pattern fits at nearly every position. The last two use long runs, with and without
        // an underscore, in place of many percents.
        const std::string patterns[] = {
            manyPercents + "%b", manyPercents + "b", manyPercents + "_b", manyPercents + "a_%b",
            "%" + std::string(60, 'a') + "b", "%" + std::string(30, 'a') + "_" + std::string(30, 'a') + "b",
        };
        const std::string longValue(20000, 'a');

        for (EncodingType encoding : { ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_BE })
        {
            const std::vector<unsigned char> noMatch = Encode(Ascii(longValue), encoding);
            const std::vector<unsigned char> match = Encode(Ascii(longValue + "b"), encoding);
            for (const std::string& pattern : patterns)
            {
                SCOPED_TRACE(testing::Message() << "encoding " << encoding << " pattern " << pattern.substr(0, 12));
                AutoPtr<ILikeMatcher> matcher = MakeMatcher(Ascii(pattern), nullptr, encoding);
                const auto start = std::chrono::steady_clock::now();
                EXPECT_FALSE(MatchBytes(*matcher, noMatch));
                EXPECT_TRUE(MatchBytes(*matcher, match));
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                // The limit covers one failing and one succeeding match for a single pattern and
                // encoding; building the matcher is not timed. Retrying a run of about 60 units at
                // 20000 positions is roughly 1.2 million unit comparisons.
                EXPECT_LT(elapsed.count(), 2000);
            }
        }
    }
}
