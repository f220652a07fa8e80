#pragma once
// Encoding numbers shared by every layer that moves text as bytes.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// An encoding number: 0..ENC_MAX index the converter-name table, ENC_INVALID means unknown.
    typedef talvo_int32 EncodingType;

    const EncodingType ENC_INVALID = -1;
    const EncodingType ENC_UTF8 = 0;
    const EncodingType ENC_UTF16_LE = 1;
    const EncodingType ENC_UTF16_BE = 2;
    const EncodingType ENC_UTF32_LE = 3;
    const EncodingType ENC_UTF32_BE = 4;
    const EncodingType ENC_ISO_8859_1 = 5;
    const EncodingType ENC_LATIN1 = ENC_ISO_8859_1;
    const EncodingType ENC_CP1252 = 6;
    const EncodingType ENC_WINDOWS_1252 = ENC_CP1252;
    const EncodingType ENC_US_ASCII = 7;
    const EncodingType ENC_ISO_8859_2 = 8;
    const EncodingType ENC_ISO_8859_3 = 9;
    const EncodingType ENC_ISO_8859_4 = 10;
    const EncodingType ENC_ISO_8859_5 = 11;
    const EncodingType ENC_ISO_8859_6 = 12;
    const EncodingType ENC_ISO_8859_7 = 13;
    const EncodingType ENC_ISO_8859_8 = 14;
    const EncodingType ENC_ISO_8859_9 = 15;
    const EncodingType ENC_ISO_8859_10 = 16;
    const EncodingType ENC_ISO_646_IRV = 20;
    const EncodingType ENC_ISO_8859_13 = 29;
    const EncodingType ENC_ISO_8859_14 = 30;
    const EncodingType ENC_ISO_8859_15 = 31;
    const EncodingType ENC_HP_ROMAN8 = 33;
    const EncodingType ENC_CP850 = 34;
    const EncodingType ENC_IBM852 = 35;
    const EncodingType ENC_IBM437 = 36;
    const EncodingType ENC_MACINTOSH = 40;
    const EncodingType ENC_IBM855 = 54;
    const EncodingType ENC_IBM857 = 55;
    const EncodingType ENC_IBM860 = 56;
    const EncodingType ENC_IBM861 = 57;
    const EncodingType ENC_IBM863 = 58;
    const EncodingType ENC_IBM864 = 59;
    const EncodingType ENC_IBM865 = 60;
    const EncodingType ENC_IBM869 = 61;
    const EncodingType ENC_IBM866 = 68;
    const EncodingType ENC_IBM775 = 69;
    const EncodingType ENC_IBM00858 = 70;
    const EncodingType ENC_CP1250 = 82;
    const EncodingType ENC_CP1251 = 83;
    const EncodingType ENC_CP1253 = 84;
    const EncodingType ENC_CP1254 = 85;
    const EncodingType ENC_CP1255 = 86;
    const EncodingType ENC_CP1256 = 87;
    const EncodingType ENC_CP1257 = 88;
    const EncodingType ENC_CP1258 = 89;
    const EncodingType ENC_WINDOWS_874 = 90;
    const EncodingType ENC_IBM_1250 = 91;
    const EncodingType ENC_IBM_5346 = 92;
    const EncodingType ENC_IBM_1251 = 93;
    const EncodingType ENC_IBM_5347 = 94;
    const EncodingType ENC_IBM_1252 = 95;
    const EncodingType ENC_IBM_5348 = 96;
    const EncodingType ENC_IBM_1253 = 97;
    const EncodingType ENC_IBM_5349 = 98;
    const EncodingType ENC_IBM_1254 = 99;
    const EncodingType ENC_IBM_5350 = 100;
    const EncodingType ENC_IBM_9447 = 101;
    const EncodingType ENC_IBM_5351 = 102;
    const EncodingType ENC_IBM_9448 = 103;
    const EncodingType ENC_IBM_5352 = 104;
    const EncodingType ENC_IBM_9449 = 105;
    const EncodingType ENC_IBM_5353 = 106;
    const EncodingType ENC_IBM_1258 = 107;
    const EncodingType ENC_IBM_5354 = 108;
    const EncodingType ENC_CESU8 = 140;

    /// The highest valid encoding number.
    const EncodingType ENC_MAX = 140;

namespace Impl
{
    /// True where the encoding writes every ASCII character as the same single byte.
    extern const bool s_isAsciiCompatible[ENC_MAX + 1];
}

    /// Converter names of the encodings.
    class ICUUtils
    {
    public:
        /// The ICU converter name of every encoding number 0..ENC_MAX.
        static const char* const s_encodings[ENC_MAX + 1];

        /// The lowest encoding number whose converter is the one ICU knows by in_name (any of
        /// its aliases); ENC_INVALID when ICU does not know the name or the table lacks it.
        static EncodingType FindEncodingType(const char* in_name);
    };
}
}
