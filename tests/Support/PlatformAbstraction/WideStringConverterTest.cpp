/*
 * Checks the conversion between wide strings and byte encodings in both directions, along with the
 * length queries and the ASCII widening and narrowing calls. A shared table pairs each text with
 * its exact bytes in one encoding; the round trip, truncation and thread tests all run from it.
 * Output goes mostly into guarded buffers filled with 0xEE, so a test sees the bytes written, the
 * bytes left alone and any write outside the room given. The remaining tests cover shift states,
 * unconvertible text, bad arguments and the use of one converter from several threads.
 */
#include "Support/PlatformAbstraction/WideStringConverter.h"

#include "common/ConversionTestHelpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace WideStringConverterTestScope
{

using ConversionTest::ByteVector;
using ConversionTest::Bytes;
using ConversionTest::GuardedBuffer;
using ConversionTest::Units;
using ConversionTest::Wide;
using Talvo::Support::EncodingType;
using Talvo::Support::talvo_wstring;
using Talvo::Support::WideStringConverter;
namespace TS = Talvo::Support;

namespace
{
    // One text with its expected bytes in one encoding. The entries of characterBytes must add up
    // to bytes.size(): the UTF-8 row has 1 + 2 + 3 + 4 = 10.
    struct EncodingCase
    {
        const char* name;
        EncodingType encoding;
        // Held as UTF-16 units, so U+1F600 takes two units (D83D DE00) but has a single entry in
        // characterBytes; a cut between its halves is never a valid end.
        std::u16string text;
        ByteVector bytes;
        // Bytes of each character, in order: the places where output may be cut.
        std::vector<size_t> characterBytes;
    };

    // ASCII, a Latin-1 letter, a BMP character above Latin-1 and one outside the BMP, as far
    // as each encoding can hold them.
    const std::vector<EncodingCase>& Cases()
    {
        // A function-local static is built once, even if threads arrive together, and is only read
        // afterwards, so the thread test can use it without a lock. Keep each row at one byte or
        // more, since that test also converts into a room of size minus one.
        static const std::vector<EncodingCase> s_cases = {
            {"UTF-8", TS::ENC_UTF8, u"A\u00E9\u20AC\U0001F600",
             Bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}), {1, 2, 3, 4}},
            {"UTF-16LE", TS::ENC_UTF16_LE, u"A\u00E9\u20AC\U0001F600",
             Bytes({0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}), {2, 2, 2, 4}},
            {"UTF-16BE", TS::ENC_UTF16_BE, u"A\u00E9\u20AC\U0001F600",
             Bytes({0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}), {2, 2, 2, 4}},
            {"UTF-32LE", TS::ENC_UTF32_LE, u"A\u00E9\u20AC\U0001F600",
             Bytes({0x41, 0, 0, 0, 0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0x00}), {4, 4, 4, 4}},
            {"UTF-32BE", TS::ENC_UTF32_BE, u"A\u00E9\u20AC\U0001F600",
             Bytes({0, 0, 0, 0x41, 0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC, 0x00, 0x01, 0xF6, 0x00}), {4, 4, 4, 4}},
            {"latin1", TS::ENC_LATIN1, u"A\u00E9", Bytes({0x41, 0xE9}), {1, 1}},
            {"cp1252", TS::ENC_CP1252, u"A\u00E9\u20AC", Bytes({0x41, 0xE9, 0x80}), {1, 1, 1}},
            {"Shift_JIS", 17, u"A\u3042\u6F22", Bytes({0x41, 0x82, 0xA0, 0x8A, 0xBF}), {1, 2, 2}},
        };
        return s_cases;
    }

    // The largest end of a whole character at or before in_room.
    size_t WholeCharacterPrefix(const EncodingCase& in_case, size_t in_room)
    {
        // Adds up character lengths while they still fit. For the UTF-8 row and a room of 5, the
        // ends are 1 and 3, the next would be 6, so the result is 3.
        size_t end = 0;
        for (size_t length : in_case.characterBytes)
        {
            // The comparison is strict, so a character that ends exactly at the room counts as
            // fitting: a room of 6 gives 6 in the UTF-8 row.
            if (end + length > in_room)
            {
                // Stops at the first character that does not fit, even if a shorter one follows.
                // In a repeated UTF-8 text with a room of 7, skipping the four-byte character to
                // take the next "A" would give 7 instead of 6.
                break;
            }
            end += length;
        }
        return end;
    }
}

TEST(WideStringConverterTest, ConvertsAndReadsBackEveryEncoding)
{
    const WideStringConverter converter;
    for (const EncodingCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const talvo_wstring text = Wide(c.text);
        // Four bytes more than needed, so there is a byte after the text whose 0xEE fill can be
        // checked below.
        GuardedBuffer buffer(c.bytes.size() + 4);
        // Starts at the opposite of the expected value, so the check below proves that the call
        // sets the flag itself.
        bool truncated = true;

        const talvo_int32 written = converter.ConvertFromWString(
            text, buffer.Data(), static_cast<talvo_int32>(c.bytes.size() + 4), c.encoding, truncated);

        ASSERT_EQ(static_cast<talvo_int32>(c.bytes.size()), written);
        EXPECT_FALSE(truncated);
        EXPECT_EQ(c.bytes, buffer.Prefix(c.bytes.size()));
        EXPECT_EQ(0xEE, buffer.Data()[c.bytes.size()]) << "no terminator is written";
        EXPECT_TRUE(buffer.GuardsIntact());

        // Decodes the table's bytes and not the buffer just written, so an error made the same way
        // in both directions cannot cancel itself out.
        const talvo_wstring back(c.bytes.data(), static_cast<talvo_int32>(c.bytes.size()), c.encoding);
        EXPECT_EQ(c.text, Units(back));

        // The exact length must match the bytes written. The upper bound may be larger but never
        // smaller, or a buffer sized by it would cut the text.
        EXPECT_EQ(c.bytes.size(), converter.GetLengthAsEncoding(text, c.encoding));
        EXPECT_LE(c.bytes.size(), converter.GetUpperBoundLengthAsEncoding(text, c.encoding));
    }
}

// Also with a long text, whose start goes through in bulk before the end is cut.
TEST(WideStringConverterTest, TruncatesAtWholeCharacters)
{
    const WideStringConverter converter;
    for (const EncodingCase& shortCase : Cases())
    {
        // A copy, because the table is shared and constant while the text is made longer here.
        EncodingCase c = shortCase;
        // Counts from 1 because the copy already holds the text once: 19 additions make 20
        // repeats, which is 200 bytes for UTF-8.
        for (int repeat = 1; repeat < 20; ++repeat)
        {
            c.text += shortCase.text;
            c.bytes.insert(c.bytes.end(), shortCase.bytes.begin(), shortCase.bytes.end());
            c.characterBytes.insert(
                c.characterBytes.end(), shortCase.characterBytes.begin(), shortCase.characterBytes.end());
        }
        // Stays below the full size, so each round has to report truncation. Room 0 is included:
        // nothing is written, yet the text still counts as cut.
        for (size_t room = 0; room < c.bytes.size(); ++room)
        {
            SCOPED_TRACE(std::string(c.name) + " room " + std::to_string(room));
            // Exactly as large as the room passed on, so a single byte too many already lands
            // outside it.
            GuardedBuffer buffer(room);
            bool truncated = false;

            const talvo_int32 written = converter.ConvertFromWString(
                Wide(c.text), buffer.Data(), static_cast<talvo_int32>(room), c.encoding, truncated);

            // For the repeated UTF-8 text and a room of 15, one full copy takes 10 bytes, "A" and
            // U+00E9 bring it to 13, and the euro sign would end at 16, so 13 is expected.
            const size_t expected = WholeCharacterPrefix(c, room);
            ASSERT_EQ(static_cast<talvo_int32>(expected), written);
            EXPECT_TRUE(truncated);
            EXPECT_EQ(ByteVector(c.bytes.begin(), c.bytes.begin() + expected), buffer.Prefix(expected));
            EXPECT_TRUE(buffer.GuardsIntact());
        }
    }
}

// A cut text in an encoding with shift states must still end in the initial state, or text
// written after it (the next piece of a long value) would be read in the wrong mode.
TEST(WideStringConverterTest, CutShiftedTextEndsInTheInitialState)
{
    const WideStringConverter converter;
    // Alternates between ASCII and Japanese, so the output enters and leaves the two-byte mode
    // twice and the cuts fall inside, before and after shift sequences.
    const talvo_wstring text = Wide(u"a\u65E5\u672Cb\u65E5c");
    const EncodingType shifted[] = {19 /* ISO-2022-JP */, 77 /* ibm-930, EBCDIC with SO/SI */};
    for (EncodingType encoding : shifted)
    {
        unsigned char whole[64];
        bool truncated = true;
        // The uncut conversion only supplies the length that limits the rooms tried below. The
        // assertion after it makes sure that 64 bytes were enough.
        const talvo_int32 wholeLength = converter.ConvertFromWString(text, whole, sizeof(whole), encoding, truncated);
        ASSERT_FALSE(truncated);
        for (talvo_int32 room = 0; room < wholeLength; ++room)
        {
            SCOPED_TRACE(std::to_string(encoding) + " room " + std::to_string(room));
            // Returning to the initial state takes room too. In ISO-2022-JP, "a" and one kanji
            // take 1 + 3 + 2 bytes with the opening escape, but 9 with the closing one, so a room
            // of 6 does not hold both.
            GuardedBuffer buffer(static_cast<size_t>(room));
            const talvo_int32 written = converter.ConvertFromWString(text, buffer.Data(), room, encoding, truncated);
            EXPECT_TRUE(truncated);
            EXPECT_TRUE(buffer.GuardsIntact());

            // The bytes are exactly the whole conversion of the characters they hold.
            const talvo_wstring prefix(buffer.Data(), written, encoding);
            // The number of characters kept is read from the output and not laid down here; the
            // test asks only that they are the start of the text.
            ASSERT_EQ(text.Substr(0, prefix.GetLength()), prefix);
            unsigned char alone[64];
            bool aloneTruncated = true;
            const talvo_int32 aloneLength =
                converter.ConvertFromWString(prefix, alone, sizeof(alone), encoding, aloneTruncated);
            // Converting the kept characters alone also writes the closing shift, so equal bytes
            // show that the cut output is closed in the same way.
            EXPECT_EQ(ByteVector(alone, alone + aloneLength), buffer.Prefix(static_cast<size_t>(written)));
        }
    }
}

// ASCII text into UTF-8 is its own bytes at every room, cut after the last byte that fits.
TEST(WideStringConverterTest, AsciiTextIntoUtf8IsItsOwnBytesAtEveryRoom)
{
    const WideStringConverter converter;
    std::u16string ascii;
    // Begins with U+0000, so the conversion has to go by the length of the text and not stop at a
    // zero unit. The text ends up 128 units long.
    for (char16_t unit = 0; unit < 0x80; ++unit)
    {
        ascii += unit;
    }
    const talvo_wstring text = Wide(ascii);
    // Goes one past the text: with rooms of 128 and 129 everything fits, and neither may be
    // reported as truncated.
    for (size_t room = 0; room <= ascii.size() + 1; ++room)
    {
        SCOPED_TRACE(room);
        GuardedBuffer buffer(room);
        bool truncated = false;
        const talvo_int32 written =
            converter.ConvertFromWString(text, buffer.Data(), static_cast<talvo_int32>(room), TS::ENC_UTF8, truncated);
        const size_t expected = std::min(room, ascii.size());
        ASSERT_EQ(static_cast<talvo_int32>(expected), written);
        EXPECT_EQ(room < ascii.size(), truncated);
        for (size_t i = 0; i < expected; ++i)
        {
            EXPECT_EQ(static_cast<unsigned char>(ascii[i]), buffer.Data()[i]);
        }
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(WideStringConverterTest, NullAndEmptyWriteNothing)
{
    const WideStringConverter converter;
    // A NULL string and an empty one are distinct values, but both convert to zero bytes.
    for (const talvo_wstring& text : {talvo_wstring(), talvo_wstring::Empty()})
    {
        GuardedBuffer buffer(4);
        // Starts as true, so the call has to clear it even when it has nothing to write.
        bool truncated = true;
        EXPECT_EQ(0, converter.ConvertFromWString(text, buffer.Data(), 4, TS::ENC_UTF8, truncated));
        EXPECT_FALSE(truncated);
        // Zero also means that neither a byte order mark nor a terminator is counted.
        EXPECT_EQ(0u, converter.GetLengthAsEncoding(text, TS::ENC_UTF32_LE));
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(WideStringConverterTest, UnconvertibleTextThrowsICUConvError)
{
    const WideStringConverter converter;
    unsigned char buffer[16];
    bool truncated = false;
    struct Case
    {
        const char* name;
        std::u16string text;
        EncodingType encoding;
    };
    const Case cases[] = {
        {"euro has no latin1 byte", u"a\u20AC", TS::ENC_LATIN1},
        {"lone lead surrogate", std::u16string(u"a") + char16_t(0xD83D), TS::ENC_UTF8},
        {"lone trail surrogate", std::u16string(1, char16_t(0xDE00)) + u"a", TS::ENC_UTF32_BE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const talvo_wstring text = Wide(c.text);
        ConversionTest::ExpectErrorException(
            [&] { converter.ConvertFromWString(text, buffer, sizeof(buffer), c.encoding, truncated); },
            TS::DIAG_GENERAL_ERROR, TS::SUPPORT_ERROR, L"ICUConvError");
        // The length query has to refuse the same text, so a caller who measures before converting
        // meets the same error one step earlier.
        ConversionTest::ExpectErrorException(
            [&] { converter.GetLengthAsEncoding(text, c.encoding); },
            TS::DIAG_GENERAL_ERROR, TS::SUPPORT_ERROR, L"ICUConvError");
    }
}

TEST(WideStringConverterTest, ICUConvErrorCarriesTheICUCodeAndName)
{
    const WideStringConverter converter;
    unsigned char buffer[8];
    bool truncated = false;
    try
    {
        converter.ConvertFromWString(Wide(u"\u20AC"), buffer, sizeof(buffer), TS::ENC_LATIN1, truncated);
        // FAIL leaves the test at once, so a call that returns normally is not taken for one that
        // threw.
        FAIL() << "no error";
    }
    catch (const TS::ErrorException& e)
    {
        ASSERT_EQ(2u, e.GetMessageParams().size());
        EXPECT_NE(std::string::npos, std::string(e.what()).find("U_INVALID_CHAR_FOUND")) << e.what();
    }
}

TEST(WideStringConverterTest, BadBufferArgumentsFailAssertions)
{
    const WideStringConverter converter;
    unsigned char buffer[4];
    bool truncated = false;
    struct Case
    {
        unsigned char* buffer;
        talvo_int32 length;
        const char* reason;
    };
    // Each row breaks one argument and keeps the other valid, so the assertion can be traced to
    // that argument.
    const Case cases[] = {
        {buffer, -1, "in_bufferLength >= 0"},
        {nullptr, 4, "in_buffer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        try
        {
            converter.ConvertFromWString(Wide(u"a"), c.buffer, c.length, TS::ENC_UTF8, truncated);
            FAIL() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            // Looks for the condition inside the message, since the assertion text holds more than
            // the condition.
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.reason)) << e.what();
        }
    }
}

TEST(WideStringConverterTest, ConvertFromASCIIStringWidensIntoCodeUnits)
{
    const WideStringConverter converter;
    struct Case
    {
        const char* name;
        const char* text;
        // Counts characters, while targetBytes counts bytes: "ab" with its NUL in UTF-32 needs 3 *
        // 4 = 12.
        talvo_int32 count;
        talvo_int32 targetBytes;
        EncodingType encoding;
        bool terminate;
        bool result;
        // Expected start of the target. Its size also marks where untouched bytes begin, so an
        // empty vector means that nothing at all was written.
        ByteVector written;
    };
    // "ab" with a NUL in UTF-16 needs 6 bytes; given 4, the call returns false and zeroes all 4.
    // With 3 bytes for a UTF-32 unit it zeroes those 3 as well. A negative count returns true and
    // writes nothing, not even the NUL that was asked for.
    const Case cases[] = {
        {"UTF-16LE unit", "%", 1, 2, TS::ENC_UTF16_LE, false, true, Bytes({0x25, 0})},
        {"UTF-16BE unit", "_", 1, 2, TS::ENC_UTF16_BE, false, true, Bytes({0, 0x5F})},
        {"UTF-32LE with NUL", "ab", 2, 12, TS::ENC_UTF32_LE, true, true,
         Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0, 0, 0})},
        {"UTF-32BE unit", " ", 1, 4, TS::ENC_UTF32_BE, false, true, Bytes({0, 0, 0, 0x20})},
        {"UTF-8 bytes unchanged", "ab", 2, 3, TS::ENC_UTF8, true, true, Bytes({0x61, 0x62, 0})},
        {"no room for the NUL: all zeroed", "ab", 2, 4, TS::ENC_UTF16_LE, true, false, Bytes({0, 0, 0, 0})},
        {"no room at all", "a", 1, 3, TS::ENC_UTF32_LE, false, false, Bytes({0, 0, 0})},
        {"negative count writes nothing", "a", -1, 4, TS::ENC_UTF16_LE, true, true, ByteVector()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(c.targetBytes);
        EXPECT_EQ(c.result, converter.ConvertFromASCIIString(
                                c.text, c.count, buffer.Data(), c.targetBytes, c.encoding, c.terminate));
        EXPECT_EQ(c.written, buffer.Prefix(c.written.size()));
        // Bytes beyond what the call needed keep their fill.
        for (size_t i = c.written.size(); i < static_cast<size_t>(c.targetBytes); ++i)
        {
            EXPECT_EQ(0xEE, buffer.Data()[i]) << "byte " << i;
        }
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(WideStringConverterTest, ConvertToASCIIStringNarrowsCodeUnits)
{
    const WideStringConverter converter;
    struct Case
    {
        const char* name;
        ByteVector source;
        // Length of the source in bytes, not units; targetSize has to include the NUL.
        talvo_int32 byteLength;
        EncodingType encoding;
        talvo_int32 targetSize;
        // False has two meanings here: a unit above 0xFF was narrowed to its low byte and still
        // written, or there was no room and the target was left alone.
        bool result;
        ByteVector written;
    };
    // U+0142 becomes 0x42 and U+1F600 becomes 0x00, both with a false result. Three bytes of
    // UTF-16 hold one whole unit, and the odd byte is dropped. Two units and a NUL need 3
    // characters, so a target of 2 stays untouched, unlike the widening call, which zeroes its
    // target.
    const Case cases[] = {
        {"UTF-16LE below U+0100", Bytes({0x41, 0, 0xE9, 0}), 4, TS::ENC_UTF16_LE, 3, true, Bytes({0x41, 0xE9, 0})},
        {"UTF-16BE above U+00FF still copied", Bytes({0, 0x41, 0x01, 0x42}), 4, TS::ENC_UTF16_BE, 3, false,
         Bytes({0x41, 0x42, 0})},
        {"UTF-32BE", Bytes({0, 0, 0, 0x31, 0, 0, 0, 0x32}), 8, TS::ENC_UTF32_BE, 8, true, Bytes({0x31, 0x32, 0})},
        {"UTF-32LE above U+FFFF", Bytes({0x00, 0xF6, 0x01, 0x00}), 4, TS::ENC_UTF32_LE, 2, false, Bytes({0x00, 0})},
        {"cut unit ignored", Bytes({0x41, 0, 0x42}), 3, TS::ENC_UTF16_LE, 2, true, Bytes({0x41, 0})},
        {"one-byte encoding copied", Bytes({0xC3, 0xA9}), 2, TS::ENC_UTF8, 3, true, Bytes({0xC3, 0xA9, 0})},
        {"no room for the NUL", Bytes({0x41, 0, 0x42, 0}), 4, TS::ENC_UTF16_LE, 2, false, ByteVector()},
        {"negative length", Bytes({0x41, 0}), -2, TS::ENC_UTF16_LE, 4, true, ByteVector()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(c.targetSize);
        EXPECT_EQ(c.result, converter.ConvertToASCIIString(
                                c.source.data(), c.byteLength, c.encoding,
                                reinterpret_cast<char*>(buffer.Data()), c.targetSize));
        EXPECT_EQ(c.written, buffer.Prefix(c.written.size()));
        for (size_t i = c.written.size(); i < static_cast<size_t>(c.targetSize); ++i)
        {
            EXPECT_EQ(0xEE, buffer.Data()[i]) << "byte " << i;
        }
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

// The converter keeps its ICU converters per thread; threads sharing one would mix their state.
TEST(WideStringConverterTest, ThreadsConvertAtTheSameTime)
{
    const WideStringConverter converter;
    // The threads only count wrong results; the single expectation is made after all of them have
    // ended.
    std::atomic<int> mismatches(0);
    std::vector<std::thread> threads;
    for (size_t first = 0; first < Cases().size(); ++first)
    {
        // The row index is captured by value because the loop goes on changing it. The references
        // stay valid because the threads are joined before this function returns.
        threads.emplace_back([&converter, &mismatches, first] {
            // Dividing by 2 keeps each encoding for two calls in a row: an even call with one byte
            // too little, then an odd one with full room. With first = 0, calls 0 and 1 use UTF-8,
            // and calls 2 and 3 UTF-16LE.
            for (int i = 0; i < 4000; ++i)
            {
                // Every thread goes through every encoding, so encodings are used at once.
                const EncodingCase& c = Cases()[(first + i / 2) % Cases().size()];
                std::vector<unsigned char> buffer(c.bytes.size());
                bool truncated = false;
                // A cut target leaves the converter mid-text when the next call starts.
                const talvo_int32 room = static_cast<talvo_int32>(i % 2 ? buffer.size() : buffer.size() - 1);
                const talvo_int32 written =
                    converter.ConvertFromWString(Wide(c.text), buffer.data(), room, c.encoding, truncated);
                // Only the full-room calls are compared; the cut ones are there for the state they
                // leave behind.
                if (i % 2 && (written != static_cast<talvo_int32>(c.bytes.size()) || buffer != c.bytes))
                {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& t : threads)
    {
        // Must come before the counter is read and the vector is destroyed, since destroying a
        // joinable std::thread ends the program.
        t.join();
    }
    EXPECT_EQ(0, mismatches.load());
}
}  // namespace WideStringConverterTestScope
