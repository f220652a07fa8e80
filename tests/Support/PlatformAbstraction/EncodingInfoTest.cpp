#include "Support/PlatformAbstraction/EncodingInfo.h"

#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

using Talvo::Support::EncodingInfo;
using Talvo::Support::EncodingType;
using Talvo::Support::ICUUtils;
namespace TS = Talvo::Support;

TEST(EncodingInfoTest, AsciiCompatibleTableHasExactlyTheListedEncodings)
{
    std::set<EncodingType> expected = {0, 20, 29, 30, 31, 33, 34, 35, 36, 40, 68, 69, 70, 82, 83, 140};
    for (EncodingType e = 5; e <= 16; ++e) expected.insert(e);
    for (EncodingType e = 54; e <= 61; ++e) expected.insert(e);
    for (EncodingType e = 85; e <= 89; ++e) expected.insert(e);
    for (EncodingType e = 91; e <= 108; ++e) expected.insert(e);
    ASSERT_EQ(59u, expected.size());

    for (EncodingType e = 0; e <= TS::ENC_MAX; ++e)
    {
        EXPECT_EQ(expected.count(e) == 1, TS::Impl::s_isAsciiCompatible[e]) << e << " " << ICUUtils::s_encodings[e];
    }
}

TEST(EncodingInfoTest, EveryNameOpensInICU)
{
    struct Named
    {
        EncodingType encoding;
        const char* name;
    };
    const Named given[] = {
        {0, "UTF-8"},     {1, "UTF-16LE"},     {2, "UTF-16BE"},          {3, "UTF-32LE"},   {4, "UTF-32BE"},
        {5, "latin1"},    {6, "cp1252"},       {7, "US-ASCII"},          {8, "ISO-8859-2"}, {16, "ISO-8859-10"},
        {20, "ISO_646.irv:1991"}, {33, "HP-ROMAN8"}, {40, "macintosh"},  {70, "IBM00858"},  {84, "cp1253"},
        {90, "windows-874"}, {91, "ibm-1250"}, {96, "ibm-5348"},         {108, "ibm-5354"}, {140, "CESU-8"},
    };
    for (const Named& n : given)
    {
        EXPECT_STREQ(n.name, ICUUtils::s_encodings[n.encoding]) << n.encoding;
        EXPECT_STREQ(n.name, EncodingInfo::GetEncodingName(n.encoding)) << n.encoding;
    }

    std::set<std::string> names;
    for (EncodingType e = 0; e <= TS::ENC_MAX; ++e)
    {
        SCOPED_TRACE(e);
        ASSERT_NE(nullptr, ICUUtils::s_encodings[e]);
        names.insert(ICUUtils::s_encodings[e]);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(ICUUtils::s_encodings[e], &status);
        EXPECT_TRUE(U_SUCCESS(status)) << ICUUtils::s_encodings[e] << ": " << u_errorName(status);
        ucnv_close(converter);
    }
    EXPECT_EQ(141u, names.size()) << "every number has its own name";
}

TEST(EncodingInfoTest, FindEncodingTypeByAnyAlias)
{
    struct Case
    {
        const char* name;
        EncodingType expected;
    };
    const Case cases[] = {
        {"UTF-8", TS::ENC_UTF8},
        {"utf8", TS::ENC_UTF8},
        {"ISO-8859-1", TS::ENC_ISO_8859_1},
        {"latin1", TS::ENC_ISO_8859_1},
        {"US-ASCII", TS::ENC_US_ASCII},        // before 20, which names the same converter
        {"ISO_646.irv:1991", TS::ENC_US_ASCII},
        {"windows-874", TS::ENC_WINDOWS_874},
        {"ibm-5348_P100-1997", TS::ENC_CP1252}, // ICU opens cp1252 as this converter
        {"ibm-1250", TS::ENC_IBM_1250},
        {"EUC-JP", 18},
        {"UTF-16LE", TS::ENC_UTF16_LE},
        {"ISO-8859-16", TS::ENC_INVALID},      // ICU knows it, the table does not
        {"no-such-encoding", TS::ENC_INVALID},
        {nullptr, TS::ENC_INVALID},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((nullptr == c.name) ? "(null)" : c.name);
        EXPECT_EQ(c.expected, ICUUtils::FindEncodingType(c.name));
    }
}

TEST(EncodingInfoTest, GetEncodingNameRejectsNumbersOutsideTheTable)
{
    struct Case
    {
        EncodingType encoding;
        const char* reason;
    };
    const Case cases[] = {
        {TS::ENC_MAX + 1, "ENC_MAX >= in_encType"},
        {TS::ENC_INVALID, "0 <= static_cast<talvo_int32>(in_encType)"},
    };
    for (const Case& c : cases)
    {
        try
        {
            EncodingInfo::GetEncodingName(c.encoding);
            ADD_FAILURE() << "no assertion for " << c.encoding;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.reason)) << e.what();
        }
    }
}

TEST(EncodingInfoTest, UnitAndCodePointSizes)
{
    struct Case
    {
        EncodingType encoding;
        int unitBytes;
        int maxUnits;
        int maxBytes;
    };
    const Case cases[] = {
        {TS::ENC_UTF8, 1, 4, 4},     {TS::ENC_UTF16_LE, 2, 2, 4}, {TS::ENC_UTF16_BE, 2, 2, 4},
        {TS::ENC_UTF32_LE, 4, 1, 4}, {TS::ENC_UTF32_BE, 4, 1, 4}, {TS::ENC_ISO_8859_1, 1, 1, 1},
        {TS::ENC_CP1252, 1, 1, 1},   {TS::ENC_US_ASCII, 1, 1, 1}, {TS::ENC_IBM_5348, 1, 1, 1},
        {TS::ENC_CESU8, 1, 6, 6},    {TS::ENC_MAX + 1, 1, 2, 2},  {TS::ENC_INVALID, 1, 2, 2},
        {1000, 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(c.unitBytes, EncodingInfo::GetNumBytesInCodeUnit(c.encoding));
        EXPECT_EQ(c.maxUnits, EncodingInfo::GetMaxCodeUnitsInCodePoint(c.encoding));
        EXPECT_EQ(c.maxBytes, EncodingInfo::GetMaxBytesInCodePoint(c.encoding));
    }
}

// The max-bytes table must hold for what ICU really writes: one code point at a time from the
// initial state, over a sample of every plane, for every encoding.
TEST(EncodingInfoTest, MaxBytesInCodePointBoundsRealOutput)
{
    for (EncodingType e = 0; e <= TS::ENC_MAX; ++e)
    {
        SCOPED_TRACE(std::to_string(e) + " " + ICUUtils::s_encodings[e]);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(ICUUtils::s_encodings[e], &status);
        ASSERT_TRUE(U_SUCCESS(status));
        const int bound = EncodingInfo::GetMaxBytesInCodePoint(e);
        int longest = 0;
        for (UChar32 cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000) ? 1 : 97)
        {
            if (U_IS_SURROGATE(cp))
            {
                continue;
            }
            UChar units[2];
            int32_t count = 0;
            U16_APPEND_UNSAFE(units, count, cp);
            char out[64];
            status = U_ZERO_ERROR;
            const int32_t written = ucnv_fromUChars(converter, out, sizeof out, units, count, &status);
            ASSERT_TRUE(U_SUCCESS(status)) << cp;
            longest = std::max(longest, static_cast<int>(written));
        }
        ucnv_close(converter);
        EXPECT_LE(longest, bound);
    }
}

TEST(EncodingInfoTest, MaxBytesAfterConversion)
{
    const talvo_uint64 max = std::numeric_limits<talvo_uint64>::max();
    struct Case
    {
        talvo_uint64 bytes;
        EncodingType from;
        EncodingType to;
        talvo_uint64 expected;
    };
    const Case cases[] = {
        {3, TS::ENC_UTF16_LE, TS::ENC_UTF8, 8},      // a started unit counts as a whole one
        {4, TS::ENC_UTF16_LE, TS::ENC_UTF8, 8},
        {10, TS::ENC_UTF8, TS::ENC_UTF16_LE, 40},
        {10, TS::ENC_UTF32_BE, TS::ENC_UTF8, 12},
        {0, TS::ENC_UTF8, TS::ENC_UTF32_LE, 0},
        {10, TS::ENC_CESU8, TS::ENC_CESU8, 10},      // same encoding
        {10, TS::ENC_US_ASCII, TS::ENC_CP1252, 10},  // ASCII into an ASCII-compatible page
        {10, TS::ENC_US_ASCII, TS::ENC_CESU8, 10},
        {10, TS::ENC_US_ASCII, TS::ENC_CP1253, 10},  // not in the ASCII-compatible table
        {10, TS::ENC_US_ASCII, TS::ENC_UTF16_BE, 40},
        {10, TS::ENC_CP1252, TS::ENC_US_ASCII, 10},
        {10, TS::ENC_ISO_8859_1, TS::ENC_CESU8, 60},
        {max, TS::ENC_UTF8, TS::ENC_UTF16_LE, max},  // saturates
        {max / 4 + 1, TS::ENC_UTF8, TS::ENC_UTF16_LE, max},
        {max / 4, TS::ENC_UTF8, TS::ENC_UTF16_LE, (max / 4) * 4},
        {max, TS::ENC_UTF8, TS::ENC_UTF8, max},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bytes) + " " + std::to_string(c.from) + "->" + std::to_string(c.to));
        EXPECT_EQ(c.expected, EncodingInfo::DoGetMaxBytesAfterConversion(c.bytes, c.from, c.to));
        if (c.bytes <= static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max()))
        {
            EXPECT_EQ(c.expected, EncodingInfo::GetMaxBytesAfterConversion(static_cast<talvo_int64>(c.bytes), c.from, c.to));
        }
    }

    try
    {
        EncodingInfo::GetMaxBytesAfterConversion(-1, TS::ENC_UTF8, TS::ENC_UTF16_LE);
        ADD_FAILURE() << "a negative count was accepted";
    }
    catch (const TS::ErrorException& e)
    {
        EXPECT_EQ(TS::SUPPORT_ERROR, e.GetComponentId());
        EXPECT_TRUE(e.GetMessageKeyOrText() == Talvo::Support::talvo_wstring(L"NumberCastError"));
    }
}

TEST(EncodingInfoTest, NullTerminatedStringLength)
{
    const unsigned char utf16le[] = {0x00, 0x01, 0x41, 0x00, 0x00, 0x00};
    const unsigned char utf16be[] = {0x01, 0x00, 0x00, 0x41, 0x00, 0x00};
    const unsigned char utf32le[] = {0x00, 0xF6, 0x01, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char utf32be[] = {0x00, 0x01, 0xF6, 0x00, 0, 0, 0, 0};
    const char utf8[] = "a\xE2\x82\xAC";
    struct Case
    {
        const void* text;
        EncodingType encoding;
        talvo_size_t expected;
    };
    const Case cases[] = {
        {utf16le, TS::ENC_UTF16_LE, 4}, {utf16be, TS::ENC_UTF16_BE, 4}, {utf32le, TS::ENC_UTF32_LE, 8},
        {utf32be, TS::ENC_UTF32_BE, 4}, {utf8, TS::ENC_UTF8, 4},        {utf8, TS::ENC_CP1252, 4},
        {"", TS::ENC_UTF8, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(c.expected, EncodingInfo::GetNullTerminatedStringLength(c.text, c.encoding));
    }

    for (EncodingType unknown : {TS::ENC_MAX + 1, TS::ENC_INVALID})
    {
        try
        {
            EncodingInfo::GetNullTerminatedStringLength(utf8, unknown);
            ADD_FAILURE() << "no error for " << unknown;
        }
        catch (const TS::ErrorException& e)
        {
            EXPECT_EQ(TS::DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(TS::SUPPORT_ERROR, e.GetComponentId());
            EXPECT_TRUE(e.GetMessageKeyOrText() == Talvo::Support::talvo_wstring(L"EncodingNotRecog"));
        }
    }
}
