#include "Support/PlatformAbstraction/EncodingType.h"

#include <unicode/ucnv.h>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    const bool s_isAsciiCompatible[ENC_MAX + 1] = {
        true, // 0 UTF-8
        false, // 1 UTF-16LE
        false, // 2 UTF-16BE
        false, // 3 UTF-32LE
        false, // 4 UTF-32BE
        true, // 5 latin1
        true, // 6 cp1252
        true, // 7 US-ASCII
        true, // 8 ISO-8859-2
        true, // 9 ISO-8859-3
        true, // 10 ISO-8859-4
        true, // 11 ISO-8859-5
        true, // 12 ISO-8859-6
        true, // 13 ISO-8859-7
        true, // 14 ISO-8859-8
        true, // 15 ISO-8859-9
        true, // 16 ISO-8859-10
        false, // 17 Shift_JIS
        false, // 18 EUC-JP
        false, // 19 ISO-2022-JP
        true, // 20 ISO_646.irv:1991
        false, // 21 GB2312
        false, // 22 GBK
        false, // 23 GB18030
        false, // 24 Big5
        false, // 25 Big5-HKSCS
        false, // 26 EUC-KR
        false, // 27 ISO-2022-KR
        false, // 28 windows-949
        true, // 29 ISO-8859-13
        true, // 30 ISO-8859-14
        true, // 31 ISO-8859-15
        false, // 32 windows-31j
        true, // 33 HP-ROMAN8
        true, // 34 CP850
        true, // 35 IBM852
        true, // 36 IBM437
        false, // 37 IBM037
        false, // 38 IBM273
        false, // 39 IBM277
        true, // 40 macintosh
        false, // 41 IBM278
        false, // 42 IBM280
        false, // 43 IBM284
        false, // 44 IBM285
        false, // 45 IBM290
        false, // 46 IBM297
        false, // 47 IBM420
        false, // 48 IBM424
        false, // 49 IBM500
        false, // 50 IBM838
        false, // 51 IBM870
        false, // 52 IBM871
        false, // 53 IBM875
        true, // 54 IBM855
        true, // 55 IBM857
        true, // 56 IBM860
        true, // 57 IBM861
        true, // 58 IBM863
        true, // 59 IBM864
        true, // 60 IBM865
        true, // 61 IBM869
        false, // 62 IBM1026
        false, // 63 IBM1047
        false, // 64 IBM01140
        false, // 65 IBM01141
        false, // 66 IBM01142
        false, // 67 IBM01143
        true, // 68 IBM866
        true, // 69 IBM775
        true, // 70 IBM00858
        false, // 71 IBM01144
        false, // 72 IBM01145
        false, // 73 IBM01146
        false, // 74 IBM01147
        false, // 75 IBM01148
        false, // 76 IBM01149
        false, // 77 ibm-930
        false, // 78 ibm-933
        false, // 79 ibm-935
        false, // 80 ibm-937
        false, // 81 ibm-939
        true, // 82 cp1250
        true, // 83 cp1251
        false, // 84 cp1253
        true, // 85 cp1254
        true, // 86 cp1255
        true, // 87 cp1256
        true, // 88 cp1257
        true, // 89 cp1258
        false, // 90 windows-874
        true, // 91 ibm-1250
        true, // 92 ibm-5346
        true, // 93 ibm-1251
        true, // 94 ibm-5347
        true, // 95 ibm-1252
        true, // 96 ibm-5348
        true, // 97 ibm-1253
        true, // 98 ibm-5349
        true, // 99 ibm-1254
        true, // 100 ibm-5350
        true, // 101 ibm-9447
        true, // 102 ibm-5351
        true, // 103 ibm-9448
        true, // 104 ibm-5352
        true, // 105 ibm-9449
        true, // 106 ibm-5353
        true, // 107 ibm-1258
        true, // 108 ibm-5354
        false, // 109 windows-936
        false, // 110 windows-950
        false, // 111 ISO-2022-CN
        false, // 112 HZ-GB-2312
        false, // 113 ibm-964
        false, // 114 ibm-33722
        false, // 115 ibm-1383
        false, // 116 ibm-1386
        false, // 117 ibm-949
        false, // 118 ibm-1363
        false, // 119 ibm-1364
        false, // 120 ibm-1371
        false, // 121 ibm-1388
        false, // 122 ibm-1390
        false, // 123 ibm-1399
        false, // 124 ibm-1160
        false, // 125 ibm-1025
        false, // 126 ibm-1097
        false, // 127 ibm-1112
        false, // 128 ibm-1122
        false, // 129 ibm-1123
        false, // 130 ibm-1130
        false, // 131 ibm-1132
        false, // 132 ibm-1137
        false, // 133 ibm-1153
        false, // 134 ibm-1154
        false, // 135 ibm-1155
        false, // 136 ibm-1156
        false, // 137 ibm-1157
        false, // 138 ibm-1158
        false, // 139 UTF-7
        true, // 140 CESU-8
    };
}

    // Numbers without a name of their own hold ICU 72 converters that are not ASCII-compatible
    // (East Asian multi-byte, EBCDIC, UTF-7); each one opens in ICU.
    const char* const ICUUtils::s_encodings[ENC_MAX + 1] = {
        "UTF-8", // 0
        "UTF-16LE", // 1
        "UTF-16BE", // 2
        "UTF-32LE", // 3
        "UTF-32BE", // 4
        "latin1", // 5
        "cp1252", // 6
        "US-ASCII", // 7
        "ISO-8859-2", // 8
        "ISO-8859-3", // 9
        "ISO-8859-4", // 10
        "ISO-8859-5", // 11
        "ISO-8859-6", // 12
        "ISO-8859-7", // 13
        "ISO-8859-8", // 14
        "ISO-8859-9", // 15
        "ISO-8859-10", // 16
        "Shift_JIS", // 17
        "EUC-JP", // 18
        "ISO-2022-JP", // 19
        "ISO_646.irv:1991", // 20
        "GB2312", // 21
        "GBK", // 22
        "GB18030", // 23
        "Big5", // 24
        "Big5-HKSCS", // 25
        "EUC-KR", // 26
        "ISO-2022-KR", // 27
        "windows-949", // 28
        "ISO-8859-13", // 29
        "ISO-8859-14", // 30
        "ISO-8859-15", // 31
        "windows-31j", // 32
        "HP-ROMAN8", // 33
        "CP850", // 34
        "IBM852", // 35
        "IBM437", // 36
        "IBM037", // 37
        "IBM273", // 38
        "IBM277", // 39
        "macintosh", // 40
        "IBM278", // 41
        "IBM280", // 42
        "IBM284", // 43
        "IBM285", // 44
        "IBM290", // 45
        "IBM297", // 46
        "IBM420", // 47
        "IBM424", // 48
        "IBM500", // 49
        "IBM838", // 50
        "IBM870", // 51
        "IBM871", // 52
        "IBM875", // 53
        "IBM855", // 54
        "IBM857", // 55
        "IBM860", // 56
        "IBM861", // 57
        "IBM863", // 58
        "IBM864", // 59
        "IBM865", // 60
        "IBM869", // 61
        "IBM1026", // 62
        "IBM1047", // 63
        "IBM01140", // 64
        "IBM01141", // 65
        "IBM01142", // 66
        "IBM01143", // 67
        "IBM866", // 68
        "IBM775", // 69
        "IBM00858", // 70
        "IBM01144", // 71
        "IBM01145", // 72
        "IBM01146", // 73
        "IBM01147", // 74
        "IBM01148", // 75
        "IBM01149", // 76
        "ibm-930", // 77
        "ibm-933", // 78
        "ibm-935", // 79
        "ibm-937", // 80
        "ibm-939", // 81
        "cp1250", // 82
        "cp1251", // 83
        "cp1253", // 84
        "cp1254", // 85
        "cp1255", // 86
        "cp1256", // 87
        "cp1257", // 88
        "cp1258", // 89
        "windows-874", // 90
        "ibm-1250", // 91
        "ibm-5346", // 92
        "ibm-1251", // 93
        "ibm-5347", // 94
        "ibm-1252", // 95
        "ibm-5348", // 96
        "ibm-1253", // 97
        "ibm-5349", // 98
        "ibm-1254", // 99
        "ibm-5350", // 100
        "ibm-9447", // 101
        "ibm-5351", // 102
        "ibm-9448", // 103
        "ibm-5352", // 104
        "ibm-9449", // 105
        "ibm-5353", // 106
        "ibm-1258", // 107
        "ibm-5354", // 108
        "windows-936", // 109
        "windows-950", // 110
        "ISO-2022-CN", // 111
        "HZ-GB-2312", // 112
        "ibm-964", // 113
        "ibm-33722", // 114
        "ibm-1383", // 115
        "ibm-1386", // 116
        "ibm-949", // 117
        "ibm-1363", // 118
        "ibm-1364", // 119
        "ibm-1371", // 120
        "ibm-1388", // 121
        "ibm-1390", // 122
        "ibm-1399", // 123
        "ibm-1160", // 124
        "ibm-1025", // 125
        "ibm-1097", // 126
        "ibm-1112", // 127
        "ibm-1122", // 128
        "ibm-1123", // 129
        "ibm-1130", // 130
        "ibm-1132", // 131
        "ibm-1137", // 132
        "ibm-1153", // 133
        "ibm-1154", // 134
        "ibm-1155", // 135
        "ibm-1156", // 136
        "ibm-1157", // 137
        "ibm-1158", // 138
        "UTF-7", // 139
        "CESU-8", // 140
    };

    EncodingType ICUUtils::FindEncodingType(const char* in_name)
    {
        if (nullptr == in_name)
        {
            return ENC_INVALID;
        }
        UErrorCode status = U_ZERO_ERROR;
        const char* wanted = ucnv_getAlias(in_name, 0, &status);
        if (U_FAILURE(status) || (nullptr == wanted))
        {
            return ENC_INVALID;
        }
        for (EncodingType encoding = 0; encoding <= ENC_MAX; ++encoding)
        {
            status = U_ZERO_ERROR;
            const char* canonical = ucnv_getAlias(s_encodings[encoding], 0, &status);
            if (U_SUCCESS(status) && (nullptr != canonical) && (0 == ucnv_compareNames(canonical, wanted)))
            {
                return encoding;
            }
        }
        return ENC_INVALID;
    }
}
}
