/*
 * Feeds encoded text through wide stream converters in pieces and collects the output from targets
 * of chosen sizes, comparing it with bytes known in advance. A converter gets a source piece and a
 * target, and Convert then answers either the bytes in the target or -1 when it wants another
 * piece for the same target. Stream and ReadAsRetrieval are two such driving loops: the first
 * flushes together with the last piece, the second only after the source is used up. The other
 * tests call the converter step by step to pin its state queries, errors, NUL handling and
 * accepted lengths. Converters keep state between calls, so a test that reuses one for new text
 * calls ReInitialize first.
 */
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"

#include "common/ConversionTestHelpers.h"
#include "common/LongTextSamples.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace WideStreamConverterTestScope
{

using ConversionTest::ByteVector;
using ConversionTest::Bytes;
using ConversionTest::GuardedBuffer;
using Talvo::Support::AutoPtr;
using Talvo::Support::EncodingType;
using Talvo::Support::IWStreamConverter;
using Talvo::Support::WideStreamConverterFactory;
namespace TS = Talvo::Support;

namespace
{
    // One text in one encoding.
    struct Sample
    {
        const char* name;
        EncodingType encoding;
        ByteVector bytes;
    };

    // Each group holds the same text in several encodings; every ordered pair in a group is a
    // conversion whose output is known. Pairs of equal or interchangeable encodings are copied.
    const std::vector<std::vector<Sample> >& Groups()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid. The last character of the first group is U+1F600: less 0x10000 it is 0xF600,
        // whose upper ten bits 0x3D and lower ten bits 0x200 give the surrogates D83D and DE00,
        // stored as 3D D8 00 DE in little-endian order.
        static const std::vector<std::vector<Sample> > s_groups = {
            // "A", e acute, euro sign, a character outside the BMP.
            {
                {"UTF-8", TS::ENC_UTF8,
                 Bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})},
                {"UTF-16LE", TS::ENC_UTF16_LE,
                 Bytes({0x41, 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE})},
                {"UTF-16BE", TS::ENC_UTF16_BE,
                 Bytes({0, 0x41, 0, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00})},
                {"UTF-32LE", TS::ENC_UTF32_LE,
                 Bytes({0x41, 0, 0, 0, 0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0x00})},
                {"UTF-32BE", TS::ENC_UTF32_BE,
                 Bytes({0, 0, 0, 0x41, 0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC, 0x00, 0x01, 0xF6, 0x00})},
            },
            // "A", e acute, euro sign in single-byte code pages.
            {
                {"UTF-8", TS::ENC_UTF8, Bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC})},
                {"cp1252", TS::ENC_CP1252, Bytes({0x41, 0xE9, 0x80})},
                {"ibm-5348", TS::ENC_IBM_5348, Bytes({0x41, 0xE9, 0x80})},
                {"UTF-16LE", TS::ENC_UTF16_LE, Bytes({0x41, 0, 0xE9, 0, 0xAC, 0x20})},
            },
            // "A", hiragana a, a kanji in a multi-byte code page.
            {
                {"Shift_JIS", 17, Bytes({0x41, 0x82, 0xA0, 0x8A, 0xBF})},
                {"UTF-8", TS::ENC_UTF8, Bytes({0x41, 0xE3, 0x81, 0x82, 0xE6, 0xBC, 0xA2})},
                {"UTF-32BE", TS::ENC_UTF32_BE,
                 Bytes({0, 0, 0, 0x41, 0, 0, 0x30, 0x42, 0, 0, 0x6F, 0x22})},
            },
            // ASCII text read as US-ASCII is valid in every ASCII-compatible encoding.
            {
                {"US-ASCII", TS::ENC_US_ASCII, Bytes({0x61, 0x7E, 0x20})},
                {"latin1", TS::ENC_LATIN1, Bytes({0x61, 0x7E, 0x20})},
            },
        };
        return s_groups;
    }

    // Copies the sample and appends its bytes in_times - 1 more times, so a count of 1 or less
    // still gives one copy. The bytes are read from in_sample and not from result, whose storage
    // may move as it grows.
    Sample Repeat(const Sample& in_sample, int in_times)
    {
        Sample result = in_sample;
        for (int i = 1; i < in_times; ++i)
        {
            result.bytes.insert(result.bytes.end(), in_sample.bytes.begin(), in_sample.bytes.end());
        }
        return result;
    }

    // The factory object is a temporary; only the converter outlives the call, owned by the
    // returned AutoPtr.
    AutoPtr<IWStreamConverter> Make(EncodingType in_source, EncodingType in_target, bool in_nulTerminate = false)
    {
        return WideStreamConverterFactory().MakeNewWStreamConverter(in_source, in_target, in_nulTerminate);
    }

    // Drives a converter the way the data sources do: pieces of in_pieceSize source bytes,
    // targets of in_targetSize bytes, each target emptied when Convert answers a count.
    // Returns every target's contents in order.
    std::vector<ByteVector> Stream(
        IWStreamConverter& io_converter,
        const ByteVector& in_source,
        size_t in_pieceSize,
        size_t in_targetSize)
    {
        std::vector<ByteVector> targets;
        GuardedBuffer target(in_targetSize);
        io_converter.SetTarget(target.Data(), static_cast<talvo_int64>(in_targetSize));
        size_t position = 0;
        // True until the last piece has been handed over, so it starts true even for an empty
        // source, which still needs one SetSource call with length 0.
        bool hasMore = true;
        bool isSourceSet = false;
        // The bound turns a converter that never finishes into a test failure instead of a hang.
        for (int steps = 0; steps < 100000; ++steps)
        {
            // A new piece may be set only once the converter has nothing left to deliver from the
            // old one; setting it earlier could lose output that did not fit the last target.
            if (!isSourceSet || (!io_converter.HasTargetDataLeft() && hasMore))
            {
                const size_t piece = std::min(in_pieceSize, in_source.size() - position);
                io_converter.SetSource(in_source.data() + position, static_cast<talvo_int64>(piece));
                position += piece;
                // Ten source bytes in pieces of 3 go over as 3, 3, 3 and 1. hasMore turns false
                // with the fourth piece, so only from then on does Convert run with its flush
                // argument true.
                hasMore = position < in_source.size();
                isSourceSet = true;
            }
            const talvo_int32 result = io_converter.Convert(!hasMore);
            EXPECT_TRUE(target.GuardsIntact());
            // The piece is used up but the target still has room, so the same target stays set and
            // the next piece continues behind the bytes already in it.
            if (-1 == result)
            {
                EXPECT_TRUE(hasMore) << "-1 only for a piece that is not the last";
                continue;
            }
            EXPECT_LE(static_cast<size_t>(result), in_targetSize);
            targets.push_back(target.Prefix(static_cast<size_t>(result)));
            // Both conditions are needed: the last piece may have been handed over while its
            // output still fills further targets.
            if (!hasMore && !io_converter.HasTargetDataLeft())
            {
                return targets;
            }
            // The same buffer serves again, which is fine because its contents were stored in
            // targets above.
            io_converter.SetTarget(target.Data(), static_cast<talvo_int64>(in_targetSize));
        }
        ADD_FAILURE() << "the conversion made no progress";
        return targets;
    }
}

TEST(WideStreamConverterTest, PiecesAndTargetsOfAnySizeGiveTheOneShotOutput)
{
    for (const std::vector<Sample>& group : Groups())
    {
        for (const Sample& shortSource : group)
        {
            for (const Sample& shortTarget : group)
            {
                // US-ASCII cannot be the target for another source here, so the last group runs
                // US-ASCII to US-ASCII, US-ASCII to latin1 and latin1 to itself.
                if (TS::ENC_US_ASCII == shortTarget.encoding && TS::ENC_US_ASCII != shortSource.encoding)
                {
                    continue;
                }
                // Long enough that whole runs go through at once before a target fills.
                const Sample source = Repeat(shortSource, 30);
                const Sample expected = Repeat(shortTarget, 30);
                const size_t unit = TS::EncodingInfo::GetNumBytesInCodeUnit(expected.encoding);
                // One converter serves all the size combinations of a pair, so the runs also show
                // that ReInitialize leaves nothing behind from the run before.
                AutoPtr<IWStreamConverter> converter = Make(source.encoding, expected.encoding);
                // Pieces of 1 byte cut every multi-byte character and code unit; 3 and 17 are odd,
                // so the cuts fall at changing places within 2-byte and 4-byte units.
                for (size_t pieceSize : {source.bytes.size(), size_t(1), size_t(3), size_t(17)})
                {
                    // The longest output is 16 * 30 = 480 bytes, so a target of 1000 takes it all
                    // in one go. The smallest size, 4, still holds one UTF-32 unit; less would
                    // leave no room for progress.
                    for (size_t targetSize : {size_t(1000), size_t(4), size_t(5), size_t(7), size_t(64)})
                    {
                        SCOPED_TRACE(std::string(source.name) + " -> " + expected.name + ", pieces of " +
                                     std::to_string(pieceSize) + ", targets of " + std::to_string(targetSize));
                        converter->ReInitialize();
                        const std::vector<ByteVector> targets =
                            Stream(*converter, source.bytes, pieceSize, targetSize);

                        ByteVector all;
                        for (size_t i = 0; i < targets.size(); ++i)
                        {
                            all.insert(all.end(), targets[i].begin(), targets[i].end());
                            // Every target but the last is full, in whole code units: a
                            // character may go on in the next one.
                            if (i + 1 < targets.size())
                            {
                                // A target of 7 bytes holds 7 - 7 % 2 = 6 bytes of UTF-16 and 7 -
                                // 7 % 4 = 4 bytes of UTF-32, but all 7 of UTF-8.
                                EXPECT_EQ(targetSize - targetSize % unit, targets[i].size())
                                    << "target " << i;
                            }
                        }
                        EXPECT_EQ(expected.bytes, all);
                        EXPECT_FALSE(converter->HasUnflushedData());
                    }
                }
            }
        }
    }
}

TEST(WideStreamConverterTest, CharacterCutBetweenPiecesIsCarried)
{
    struct Case
    {
        const char* name;
        EncodingType source;
        EncodingType target;
        ByteVector first;
        ByteVector second;
        ByteVector expected;
    };
    // The cuts fall at different depths: between two surrogates, inside a code unit, and inside a
    // UTF-8 sequence. The copied pairs are here because copying must hold back a cut character
    // just as re-encoding does.
    const Case cases[] = {
        {"surrogate pair split, re-encoded", TS::ENC_UTF16_LE, TS::ENC_UTF8, Bytes({0x41, 0, 0x3D, 0xD8}),
         Bytes({0x00, 0xDE}), Bytes({0x41, 0xF0, 0x9F, 0x98, 0x80})},
        {"surrogate pair split, copied", TS::ENC_UTF16_LE, TS::ENC_UTF16_LE, Bytes({0x41, 0, 0x3D, 0xD8, 0x00}),
         Bytes({0xDE}), Bytes({0x41, 0, 0x3D, 0xD8, 0x00, 0xDE})},
        {"UTF-8 sequence split", TS::ENC_UTF8, TS::ENC_UTF32_LE, Bytes({0x41, 0xE2, 0x82}), Bytes({0xAC}),
         Bytes({0x41, 0, 0, 0, 0xAC, 0x20, 0, 0})},
        {"UTF-32 code unit split, copied", TS::ENC_UTF32_LE, TS::ENC_UTF32_LE,
         Bytes({0x41, 0, 0, 0, 0xAC, 0x20}), Bytes({0, 0}),
         Bytes({0x41, 0, 0, 0, 0xAC, 0x20, 0, 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<IWStreamConverter> converter = Make(c.source, c.target);
        // The target has room for the first character and exactly one more byte, so a cut
        // character that were written early would show.
        GuardedBuffer target(c.expected.size());
        converter->SetTarget(target.Data(), static_cast<talvo_int64>(c.expected.size()));

        converter->SetSource(c.first.data(), static_cast<talvo_int64>(c.first.size()));
        // The flush argument is false, so the incomplete character at the end of the piece is not
        // an error; the converter keeps it and asks for more.
        EXPECT_EQ(-1, converter->Convert(false));
        // The two queries differ: HasUnflushedData counts the bytes of a cut character, while
        // HasTargetDataLeft reports only what could be delivered without a further piece. A
        // driving loop that mixed them up would wait for output that cannot come yet.
        EXPECT_TRUE(converter->HasUnflushedData());
        EXPECT_FALSE(converter->HasTargetDataLeft()) << "the next piece is needed first";

        converter->SetSource(c.second.data(), static_cast<talvo_int64>(c.second.size()));
        // The target was not set again, so the count covers both pieces. In the UTF-8 case the
        // first piece left 4 bytes for "A" and the second completes the euro sign with 4 more,
        // giving 8.
        EXPECT_EQ(static_cast<talvo_int32>(c.expected.size()), converter->Convert(true));
        EXPECT_EQ(c.expected, target.Prefix(c.expected.size()));
        EXPECT_FALSE(converter->HasTargetDataLeft());
        EXPECT_FALSE(converter->HasUnflushedData());
        EXPECT_TRUE(target.GuardsIntact());
    }
}

TEST(WideStreamConverterTest, InvalidInputThrowsAnEncodingError)
{
    struct Case
    {
        const char* name;
        EncodingType source;
        EncodingType target;
        ByteVector bytes;
    };
    // Cut input such as E2 82 fails only because it ends the last piece; with more to come it
    // would be carried over. The 0x80 cases cover US-ASCII both copied and re-encoded, so the
    // copying route has to check its bytes as well.
    const Case cases[] = {
        {"byte that starts no UTF-8 character", TS::ENC_UTF8, TS::ENC_UTF16_LE, Bytes({0x41, 0xFF, 0x42})},
        {"UTF-8 cut at the end of the last piece", TS::ENC_UTF8, TS::ENC_UTF16_LE, Bytes({0x41, 0xE2, 0x82})},
        {"lone trail surrogate", TS::ENC_UTF16_LE, TS::ENC_UTF32_BE, Bytes({0x00, 0xDC, 0x41, 0x00})},
        {"lead surrogate at the end", TS::ENC_UTF16_BE, TS::ENC_UTF8, Bytes({0x00, 0x41, 0xD8, 0x3D})},
        {"odd UTF-16 byte at the end", TS::ENC_UTF16_LE, TS::ENC_UTF8, Bytes({0x41, 0x00, 0x42})},
        {"non-ASCII byte copied from US-ASCII", TS::ENC_US_ASCII, TS::ENC_UTF8, Bytes({0x61, 0x80})},
        {"non-ASCII byte re-encoded from US-ASCII", TS::ENC_US_ASCII, TS::ENC_UTF16_LE, Bytes({0x61, 0x80})},
        {"character the target lacks", TS::ENC_UTF8, TS::ENC_LATIN1, Bytes({0xE2, 0x82, 0xAC})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<IWStreamConverter> converter = Make(c.source, c.target);
        // Larger than any output of these cases, so no conversion can stop at a full target before
        // it reaches the bad bytes.
        unsigned char target[64];
        converter->SetTarget(target, sizeof(target));
        converter->SetSource(c.bytes.data(), static_cast<talvo_int64>(c.bytes.size()));
        ConversionTest::ExpectErrorException(
            [&] { converter->Convert(true); }, TS::DIAG_GENERAL_ERROR, TS::SUPPORT_ERROR, L"ICUConvError");
    }
}

TEST(WideStreamConverterTest, NulTerminatingModeKeepsTheLastUnitForTheNul)
{
    struct Case
    {
        const char* name;
        EncodingType source;
        EncodingType target;
        ByteVector bytes;
        size_t targetSize;
        std::vector<ByteVector> targets;
    };
    // The expected targets include their NUL. With 6 bytes for UTF-16, 2 are kept for the NUL and
    // 4 hold "ab", so "c" goes to the second target. With 9 bytes for UTF-32, the 5 left beside
    // the NUL hold just one unit.
    const Case cases[] = {
        {"re-encoded into UTF-16", TS::ENC_UTF8, TS::ENC_UTF16_LE, Bytes({0x61, 0x62, 0x63}), 6,
         {Bytes({0x61, 0, 0x62, 0, 0, 0}), Bytes({0x63, 0, 0, 0})}},
        {"copied UTF-32", TS::ENC_UTF32_BE, TS::ENC_UTF32_BE, Bytes({0, 0, 0, 0x61, 0, 0, 0, 0x62}), 9,
         {Bytes({0, 0, 0, 0x61, 0, 0, 0, 0}), Bytes({0, 0, 0, 0x62, 0, 0, 0, 0})}},
        // A character that does not fit whole is cut: its first byte fills the target.
        {"single bytes", TS::ENC_CP1252, TS::ENC_UTF8, Bytes({0x61, 0xE9}), 3,
         {Bytes({0x61, 0xC3, 0}), Bytes({0xA9, 0})}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<IWStreamConverter> converter = Make(c.source, c.target, true);
        // The source is set once for all targets; each further Convert call goes on where the full
        // target stopped it.
        converter->SetSource(c.bytes.data(), static_cast<talvo_int64>(c.bytes.size()));
        for (const ByteVector& expected : c.targets)
        {
            GuardedBuffer target(c.targetSize);
            converter->SetTarget(target.Data(), static_cast<talvo_int64>(c.targetSize));
            // Bytes in one code unit of the target, which is also the size of its NUL; the chain
            // covers just the three target encodings in the table.
            const size_t unit = TS::ENC_UTF16_LE == c.target ? 2 : (TS::ENC_UTF32_BE == c.target ? 4 : 1);
            // The count leaves the NUL out; the NUL follows the data.
            EXPECT_EQ(static_cast<talvo_int32>(expected.size() - unit), converter->Convert(true));
            EXPECT_EQ(expected, target.Prefix(expected.size()));
            EXPECT_TRUE(target.GuardsIntact());
        }
        EXPECT_FALSE(converter->HasTargetDataLeft());
    }

    // A target smaller than the NUL takes nothing at all.
    AutoPtr<IWStreamConverter> converter = Make(TS::ENC_UTF8, TS::ENC_UTF16_LE, true);
    const ByteVector text = Bytes({0x61});
    converter->SetSource(text.data(), 1);
    GuardedBuffer tiny(1);
    converter->SetTarget(tiny.Data(), 1);
    // One byte cannot hold the 2-byte NUL of UTF-16. The answer is 0 and not an error, the text
    // stays available for a larger target, and the byte still reads 0xEE, so not even half a NUL
    // was written.
    EXPECT_EQ(0, converter->Convert(true));
    EXPECT_TRUE(converter->HasTargetDataLeft());
    EXPECT_EQ(0xEE, tiny.Data()[0]);
    EXPECT_TRUE(tiny.GuardsIntact());
}

TEST(WideStreamConverterTest, ConvertAnswersMinusOneOnlyForAUsedUpPieceThatIsNotTheLast)
{
    // UTF-8 to UTF-8 is copied while latin1 is another encoding than the target, so both sources
    // must give the same answers for the same ASCII text.
    for (EncodingType source : {TS::ENC_UTF8, TS::ENC_LATIN1})
    {
        SCOPED_TRACE(source);
        AutoPtr<IWStreamConverter> converter = Make(source, TS::ENC_UTF8);
        const ByteVector first = Bytes({0x61, 0x62});
        const ByteVector second = Bytes({0x63, 0x64, 0x65});
        unsigned char target[4];
        converter->SetTarget(target, sizeof(target));

        converter->SetSource(first.data(), 2);
        EXPECT_EQ(-1, converter->Convert(false));
        EXPECT_EQ(2, converter->GetTargetBytesWritten()) << "what the used-up piece left in the target";
        converter->SetSource(second.data(), 3);
        // The target already holds "ab", so only "cd" of the second piece fits: 2 + 2 = 4. The
        // full target is reported although the flush argument is false, and "e" waits in the
        // converter.
        EXPECT_EQ(4, converter->Convert(false)) << "a full target answers its count";
        EXPECT_TRUE(converter->HasTargetDataLeft());
        EXPECT_EQ("abcd", std::string(target, target + 4));

        // No SetSource comes before this call, as the waiting "e" still belongs to the second
        // piece.
        converter->SetTarget(target, sizeof(target));
        EXPECT_EQ(1, converter->Convert(true));
        EXPECT_EQ('e', target[0]);
        EXPECT_FALSE(converter->HasTargetDataLeft());

        // A last piece answers its count even when the target has room left.
        converter->ReInitialize();
        converter->SetTarget(target, sizeof(target));
        converter->SetSource(first.data(), 0);
        EXPECT_EQ(0, converter->Convert(true));
    }
}

TEST(WideStreamConverterTest, ReInitializeForgetsHeldBackOutput)
{
    AutoPtr<IWStreamConverter> converter = Make(TS::ENC_UTF8, TS::ENC_UTF32_LE);
    const ByteVector text = Bytes({0x61, 0x62, 0x63});
    unsigned char target[4];
    converter->SetSource(text.data(), 3);
    converter->SetTarget(target, sizeof(target));
    // Each letter becomes 4 bytes of UTF-32, so the target takes "a" alone while "b" and "c" are
    // still to be delivered.
    EXPECT_EQ(4, converter->Convert(true));
    EXPECT_TRUE(converter->HasTargetDataLeft());

    converter->ReInitialize();
    EXPECT_FALSE(converter->HasTargetDataLeft());
    EXPECT_FALSE(converter->HasUnflushedData());
    const ByteVector other = Bytes({0x7A});
    converter->SetSource(other.data(), 1);
    converter->SetTarget(target, sizeof(target));
    EXPECT_EQ(4, converter->Convert(true));
    // Had anything of the old text survived, "b" would come out here ahead of "z".
    EXPECT_EQ(Bytes({0x7A, 0, 0, 0}), ByteVector(target, target + 4));
}

TEST(WideStreamConverterTest, SourceLengths)
{
    AutoPtr<IWStreamConverter> converter = Make(TS::ENC_UTF16_LE, TS::ENC_UTF8);
    EXPECT_TRUE(converter->CanConvert(TS::ENC_UTF16_LE, TS::ENC_UTF8));
    EXPECT_FALSE(converter->CanConvert(TS::ENC_UTF8, TS::ENC_UTF16_LE));

    // SQL_NTS stops at the NUL unit of the source encoding.
    const ByteVector text = Bytes({0x61, 0, 0x00, 0x01, 0, 0, 0x62, 0});
    unsigned char target[8];
    converter->SetSource(text.data(), SQL_NTS);
    converter->SetTarget(target, sizeof(target));
    // "a" takes 1 byte and U+0100 takes 2 (C4 80); the letter behind the NUL must not appear.
    EXPECT_EQ(3, converter->Convert(true));
    EXPECT_EQ(Bytes({0x61, 0xC4, 0x80}), ByteVector(target, target + 3));

    // SQL_NTS is the one negative source length that is accepted; a target size has no such
    // special value.
    EXPECT_THROW(converter->SetSource(text.data(), -2), std::runtime_error);
    EXPECT_THROW(converter->SetSource(nullptr, 2), std::runtime_error);
    EXPECT_THROW(converter->SetTarget(target, -1), std::runtime_error);
    // A null pointer is refused only together with a length: null with 0 is an empty source or
    // target, and the converter still works after the three refused calls.
    converter->SetSource(nullptr, 0);
    converter->SetTarget(nullptr, 0);
    EXPECT_EQ(0, converter->Convert(true));
}
namespace
{
    // Reads one value through a NUL-terminating converter as the data retrieval reads a column
    // into an application buffer: source pieces of in_chunk bytes, converted without flushing
    // until the source is used up, into buffers of in_bufferSize bytes. Every piece but the last
    // must fill its buffer less the NUL unit; the first that does not ends the read. Returns
    // the pieces joined.
    std::string ReadAsRetrieval(
        IWStreamConverter& io_converter,
        const std::string& in_source,
        size_t in_chunk,
        size_t in_bufferSize,
        size_t in_unit)
    {
        // The data bytes of a full buffer: with 9 bytes and 2-byte units it is (9 - 2) / 2 * 2 =
        // 6. The subtraction is unsigned, so in_bufferSize must be at least in_unit.
        const size_t fill = (in_bufferSize - in_unit) / in_unit * in_unit;
        std::string joined;
        GuardedBuffer target(in_bufferSize);
        size_t position = 0;
        bool isSourceSet = false;
        for (size_t piece = 0;; ++piece)
        {
            io_converter.SetTarget(target.Data(), static_cast<talvo_int64>(in_bufferSize));
            // Starts false for every buffer, even when the source ran out earlier; output still
            // held by the converter is then delivered before a flush is asked for.
            bool flushing = false;
            bool truncated = false;
            talvo_int32 written = -1;
            for (int calls = 0;; ++calls)
            {
                // The limit covers all rounds spent on one buffer, those that only set a source
                // piece included, so a large source read in very small chunks would reach it too.
                if (64 == calls)
                {
                    ADD_FAILURE() << "piece " << piece << " never came";
                    return joined;
                }
                if (!flushing && !io_converter.HasTargetDataLeft())
                {
                    // The isSourceSet test makes an empty source go through SetSource once, with
                    // length 0, before flushing starts.
                    if (isSourceSet && (position == in_source.size()))
                    {
                        flushing = true;
                    }
                    else
                    {
                        const size_t length = std::min(in_chunk, in_source.size() - position);
                        io_converter.SetSource(
                            reinterpret_cast<const unsigned char*>(in_source.data()) + position,
                            static_cast<talvo_int64>(length));
                        position += length;
                        isSourceSet = true;
                        // Goes back to ask whether the new piece gives anything to convert; if it
                        // does not, the next piece is set or flushing begins.
                        continue;
                    }
                }
                written = io_converter.Convert(flushing);
                if (-1 == written)
                {
                    // The buffer is not full yet, so it stays set while the next round brings more
                    // source or turns to flushing.
                    continue;
                }
                // More of the value follows if source bytes were not handed over yet, if the
                // converter still has output for another buffer, or if a flush could not empty it.
                truncated = (position < in_source.size()) ||
                            (!flushing && io_converter.HasTargetDataLeft()) ||
                            (flushing && io_converter.HasUnflushedData());
                if (truncated || flushing || !io_converter.HasUnflushedData())
                {
                    break;
                }
                // Reached when the source is used up and no output waits, but the converter still
                // holds unflushed bytes. They belong in this same buffer, and the count of the
                // next call replaces written.
                flushing = true;
            }
            const unsigned char* const data = target.Data();
            joined.append(data, data + written);
            // Counts zero bytes in the one unit right behind the data; UTF-16 needs both bytes
            // zero, as one zero byte is common in ordinary text.
            const std::ptrdiff_t nulBytes = std::count(data + written, data + written + in_unit, 0);
            if (!target.GuardsIntact() || (static_cast<std::ptrdiff_t>(in_unit) != nulBytes))
            {
                ADD_FAILURE() << "piece " << piece << " wrote outside its buffer or lacks its NUL";
                return joined;
            }
            if (!truncated)
            {
                return joined;
            }
            // Only a buffer with more to follow gets here, and it must be full to the last whole
            // unit, even if that cuts a character in two. The last buffer returned above and may
            // be shorter.
            if (static_cast<size_t>(written) != fill)
            {
                ADD_FAILURE() << "piece " << piece << " holds " << written << " bytes, not " << fill
                              << ", after " << joined.size() - written << " bytes";
                // The piece is already part of joined, so the message subtracts it to give the
                // offset where the piece began.
                return joined;
            }
        }
    }
}

TEST(WideStreamConverterTest, LongTextFillsEveryApplicationBufferAndJoinsToTheValue)
{
    struct Pair
    {
        const char* name;
        EncodingType source;
        EncodingType target;
    };
    const Pair pairs[] = {
        {"UTF-8 re-encoded into UTF-16 (SQL_C_WCHAR)", TS::ENC_UTF8, TS::ENC_UTF16_LE},
        {"UTF-16 re-encoded into UTF-8 (SQL_C_CHAR)", TS::ENC_UTF16_LE, TS::ENC_UTF8},
        {"UTF-8 copied (SQL_C_CHAR)", TS::ENC_UTF8, TS::ENC_UTF8},
        {"UTF-16 copied (SQL_C_WCHAR)", TS::ENC_UTF16_LE, TS::ENC_UTF16_LE},
    };
    for (const LongText::Sample& sample : LongText::Samples())
    {
        // Both forms come from the same text without a converter, so each serves as source for
        // some pairs and as expected output for others.
        const std::string utf8 = LongText::Utf8(sample.text);
        const std::string utf16 = LongText::Utf16(sample.text);
        for (const Pair& pair : pairs)
        {
            const std::string& source = (TS::ENC_UTF8 == pair.source) ? utf8 : utf16;
            const std::string& expected = (TS::ENC_UTF8 == pair.target) ? utf8 : utf16;
            const size_t unit = (TS::ENC_UTF8 == pair.target) ? 1 : 2;
            AutoPtr<IWStreamConverter> converter = Make(pair.source, pair.target, true);
            for (const size_t bufferSize : LongText::BufferSizes())
            {
                SCOPED_TRACE(std::string(sample.name) + ", " + pair.name + ", buffers of " +
                             std::to_string(bufferSize));
                // The converter is shared by all buffer sizes of a pair, and each read must start
                // at the beginning of the text.
                converter->ReInitialize();
                // Pieces of the source as the retrieval's chunks come.
                EXPECT_TRUE(expected ==
                            ReadAsRetrieval(*converter, source, 65532, bufferSize, unit));
            }
        }
    }
}
}  // namespace WideStreamConverterTestScope
