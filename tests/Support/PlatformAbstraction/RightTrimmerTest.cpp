#include "Support/PlatformAbstraction/RightTrimmer.h"

#include "common/ConversionTestHelpers.h"

#include "Support/PlatformAbstraction/EncodingType.h"

#include <gtest/gtest.h>

#include <vector>

using ConversionTest::ByteVector;
using ConversionTest::Bytes;
using Talvo::Support::AutoPtr;
using Talvo::Support::EncodingType;
using Talvo::Support::RightTrimmer;
namespace TS = Talvo::Support;

TEST(RightTrimmerTest, DropsTrailingSpacesAndTabsOfEachEncodingFamily)
{
    const EncodingType IBM037 = 37;
    struct Case
    {
        const char* name;
        EncodingType encoding;
        ByteVector input;
        ByteVector expected;
        // Trimmed where it lies, or re-encoded into the trimmer's own buffer.
        bool inPlace;
    };
    const std::vector<Case> cases = {
        {"UTF-8", TS::ENC_UTF8, Bytes({0x61, 0x62, 0x20, 0x09, 0x20}), Bytes({0x61, 0x62}), true},
        {"UTF-8 after a multi-byte character", TS::ENC_UTF8, Bytes({0xC3, 0xA9, 0x20}), Bytes({0xC3, 0xA9}), true},
        {"latin1 no-break space stays", TS::ENC_LATIN1, Bytes({0x61, 0xA0, 0x20}), Bytes({0x61, 0xA0}), true},
        {"only blanks", TS::ENC_CP1252, Bytes({0x20, 0x09}), ByteVector(), true},
        {"UTF-16LE", TS::ENC_UTF16_LE, Bytes({0x61, 0, 0x20, 0, 0x09, 0}), Bytes({0x61, 0}), true},
        {"UTF-16LE U+2000 is no space", TS::ENC_UTF16_LE, Bytes({0x61, 0, 0x00, 0x20}),
         Bytes({0x61, 0, 0x00, 0x20}), true},
        {"UTF-16BE", TS::ENC_UTF16_BE, Bytes({0, 0x61, 0, 0x20}), Bytes({0, 0x61}), true},
        {"UTF-16 cut unit stays", TS::ENC_UTF16_LE, Bytes({0x61, 0, 0x20}), Bytes({0x61, 0, 0x20}), true},
        {"UTF-32LE", TS::ENC_UTF32_LE, Bytes({0x61, 0, 0, 0, 0x20, 0, 0, 0}), Bytes({0x61, 0, 0, 0}), true},
        {"UTF-32BE", TS::ENC_UTF32_BE, Bytes({0, 0, 0, 0x61, 0, 0, 0, 0x09}), Bytes({0, 0, 0, 0x61}), true},
        {"EBCDIC space is 0x40", IBM037, Bytes({0x81, 0x20, 0x40, 0x40}), Bytes({0x81, 0x20}), false},
        {"US-ASCII", TS::ENC_US_ASCII, Bytes({0x61, 0x20}), Bytes({0x61}), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(c.encoding);
        talvo_size_t length = c.input.size();
        const unsigned char* start = trimmer->RightTrim(c.input.data(), length);
        ASSERT_EQ(c.expected.size(), length);
        EXPECT_EQ(c.expected, ByteVector(start, start + length));
        if (c.inPlace)
        {
            EXPECT_EQ(c.input.data(), start);
        }
    }
}

TEST(RightTrimmerTest, NullAndEmptyGiveLengthZero)
{
    for (EncodingType encoding : {TS::ENC_UTF8, TS::ENC_UTF16_BE, EncodingType(37)})
    {
        SCOPED_TRACE(encoding);
        AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(encoding);
        talvo_size_t length = 5;
        trimmer->RightTrim(nullptr, length);
        EXPECT_EQ(0u, length);

        const unsigned char empty[1] = {0x20};
        length = 0;
        trimmer->RightTrim(empty, length);
        EXPECT_EQ(0u, length);
    }
}

TEST(RightTrimmerTest, EachTrimmerKeepsItsOwnResult)
{
    // Two operands of one comparison are trimmed by two trimmers and must both stay valid.
    AutoPtr<RightTrimmer> first = RightTrimmer::CreateRightTrimmer(37);
    AutoPtr<RightTrimmer> second = RightTrimmer::CreateRightTrimmer(37);
    const ByteVector left = Bytes({0x81, 0x82, 0x40});
    const ByteVector right = Bytes({0xC1, 0x40, 0x40});
    talvo_size_t leftLength = left.size();
    talvo_size_t rightLength = right.size();
    const unsigned char* leftStart = first->RightTrim(left.data(), leftLength);
    const unsigned char* rightStart = second->RightTrim(right.data(), rightLength);
    EXPECT_EQ(Bytes({0x81, 0x82}), ByteVector(leftStart, leftStart + leftLength));
    EXPECT_EQ(Bytes({0xC1}), ByteVector(rightStart, rightStart + rightLength));
}
