/*
 * Converts text one character at a time: the source is decoded to a code point, which is then
 * encoded for the target. Both encodings are template arguments, so the tests on them are constant
 * in each instantiation. QvconvTranscode drives the loop, Decode tells it the bytes read and
 * Encode the bytes written, and the pointers move only when a character has passed through whole.
 * A status code says why the loop ended. No state is kept between calls, so a caller goes on by
 * passing the advanced pointers again.
 */
#pragma once
// A table-driven transcoder between the seven encodings that carry nearly all result text
// (UTF-8, UTF-16LE/BE, UTF-32LE/BE, latin1, cp1252), fixed per pair at compile time so that the
// common pairs never pay for the general stream converters.
//
// Malformed UTF-8 and unpaired UTF-16 surrogates read as U+FFFD. A character the target cannot
// hold is refused (QVCONV_INVALID), never replaced by a control character.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    // The values are passed as the int template arguments Src and Dst of the functions below.
    enum QvconvType : talvo_int32
    {
        QVCONV_UTF8 = 0,
        QVCONV_UTF16LE = 1,
        QVCONV_UTF16BE = 2,
        QVCONV_UTF32LE = 3,
        QVCONV_UTF32BE = 4,
        QVCONV_LATIN1 = 5,
        QVCONV_CP1252 = 6
    };

    /// Transcoding outcomes.
    constexpr talvo_int32 QVCONV_SOURCE_DONE = 0;
    constexpr talvo_int32 QVCONV_INVALID = -1;
    // Arises only for UTF-16 with one byte left over and for UTF-32 with one to three. A UTF-8
    // sequence cut off by the end of the source is decoded as U+FFFD instead.
    constexpr talvo_int32 QVCONV_INCOMPLETE_UNIT = -2;
    constexpr talvo_int32 QVCONV_TARGET_FULL = -3;

    namespace QvconvImpl
    {
        // Neither latin1 nor cp1252 has a byte for this code point, so malformed input on its way
        // to those targets ends as QVCONV_INVALID.
        constexpr talvo_uint32 REPLACEMENT = 0xFFFD;

        // cp1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1 code points of the
        // same value, as ibm-5348 does.
        constexpr talvo_uint16 CP1252_HIGH[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

        // Gives the byte for a code point, or -1 if there is none. Outside 0x80..0x9F the byte
        // equals the code point; the rest is searched for in CP1252_HIGH, where index plus 0x80 is
        // the byte. 0x2122 stands at index 25 and gives 0x99. Code point 0x80 is not in the table
        // and is refused, while 0x81 is there and maps to itself.
        inline talvo_int32 Cp1252Byte(talvo_uint32 in_codePoint)
        {
            if ((in_codePoint < 0x80) || ((in_codePoint >= 0xA0) && (in_codePoint <= 0xFF)))
            {
                return static_cast<talvo_int32>(in_codePoint);
            }
            for (talvo_int32 i = 0; i < 32; ++i)
            {
                if (CP1252_HIGH[i] == in_codePoint)
                {
                    return 0x80 + i;
                }
            }
            return -1;
        }

        /// Reads one character; 0 when the source ends inside a code unit (the caller decides),
        /// else the bytes consumed.
        template <int Src>
        inline talvo_int32 Decode(const unsigned char* in_src, const unsigned char* in_end, talvo_uint32& out_cp)
        {
            // The source must hold at least one byte, since the single-byte and UTF-8 branches
            // read in_src[0] without looking at this count.
            const talvo_int64 left = in_end - in_src;
            if (QVCONV_LATIN1 == Src)
            {
                out_cp = in_src[0];
                return 1;
            }
            if (QVCONV_CP1252 == Src)
            {
                const unsigned char b = in_src[0];
                out_cp = ((b >= 0x80) && (b < 0xA0)) ? CP1252_HIGH[b - 0x80] : b;
                return 1;
            }
            if (QVCONV_UTF8 == Src)
            {
                const unsigned char b = in_src[0];
                if (b < 0x80)
                {
                    out_cp = b;
                    return 1;
                }
                // The lead byte settles the sequence length, its own payload bits and the smallest
                // code point that needs that length. A stray continuation byte, or a byte from
                // 0xF8 up, fits no pattern and is consumed alone.
                talvo_int32 need;
                talvo_uint32 cp;
                talvo_uint32 min;
                if ((b & 0xE0) == 0xC0) { need = 2; cp = b & 0x1F; min = 0x80; }
                else if ((b & 0xF0) == 0xE0) { need = 3; cp = b & 0x0F; min = 0x800; }
                else if ((b & 0xF8) == 0xF0) { need = 4; cp = b & 0x07; min = 0x10000; }
                else { out_cp = REPLACEMENT; return 1; }
                talvo_int32 i = 1;
                for (; i < need; ++i)
                {
                    // Only the bytes that matched are consumed, so the one that broke the sequence
                    // is read again as a new character: E2 82 41 gives one U+FFFD for two bytes
                    // and then 0x41. The end of the source takes the same path, so a caller that
                    // feeds UTF-8 in pieces must split it between characters.
                    if ((i >= left) || ((in_src[i] & 0xC0) != 0x80))
                    {
                        out_cp = REPLACEMENT;
                        return i;
                    }
                    // E2 82 AC builds up 0x2, 0x82 and finally 0x20AC.
                    cp = (cp << 6) | (in_src[i] & 0x3F);
                }
                // Overlong forms, surrogates and values past the Unicode range are replaced as a
                // whole sequence: C0 80 yields 0, which is below the minimum of 0x80, and becomes
                // one U+FFFD for both bytes.
                out_cp = ((cp < min) || (cp > 0x10FFFF) || ((cp >= 0xD800) && (cp <= 0xDFFF))) ? REPLACEMENT : cp;
                return need;
            }
            if ((QVCONV_UTF16LE == Src) || (QVCONV_UTF16BE == Src))
            {
                if (left < 2)
                {
                    return 0;
                }
                const bool be = (QVCONV_UTF16BE == Src);
                const talvo_uint32 u = be ? ((in_src[0] << 8) | in_src[1]) : ((in_src[1] << 8) | in_src[0]);
                if ((u < 0xD800) || (u > 0xDFFF))
                {
                    out_cp = u;
                    return 2;
                }
                // A high surrogate in the last whole unit becomes U+FFFD and is not reported as
                // incomplete, so a pair must not be divided between two calls.
                if ((u <= 0xDBFF) && (left >= 4))
                {
                    const talvo_uint32 l = be ? ((in_src[2] << 8) | in_src[3]) : ((in_src[3] << 8) | in_src[2]);
                    if ((l >= 0xDC00) && (l <= 0xDFFF))
                    {
                        // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        out_cp = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
                        return 4;
                    }
                }
                // Just the unpaired unit is consumed; the unit after it is decoded on its own and
                // may be a valid character.
                out_cp = REPLACEMENT;
                return 2;
            }
            // UTF-32
            if (left < 4)
            {
                return 0;
            }
            // The top byte is made unsigned before its shift, because as a promoted int a value of
            // 0x80 or more would be shifted into the sign bit.
            const talvo_uint32 u = (QVCONV_UTF32BE == Src)
                ? ((talvo_uint32(in_src[0]) << 24) | (in_src[1] << 16) | (in_src[2] << 8) | in_src[3])
                : ((talvo_uint32(in_src[3]) << 24) | (in_src[2] << 16) | (in_src[1] << 8) | in_src[0]);
            out_cp = ((u > 0x10FFFF) || ((u >= 0xD800) && (u <= 0xDFFF))) ? REPLACEMENT : u;
            return 4;
        }

        /// Writes one character; the bytes written, 0 when it does not fit, -1 when the target
        /// encoding has no such character.
        template <int Dst>
        inline talvo_int32 Encode(talvo_uint32 in_cp, unsigned char* in_dst, const unsigned char* in_end)
        {
            const talvo_int64 room = in_end - in_dst;
            if (QVCONV_LATIN1 == Dst || QVCONV_CP1252 == Dst)
            {
                // The byte is looked up before the room is checked, so a character the target
                // cannot hold is reported as such even when the buffer is full.
                const talvo_int32 b = (QVCONV_LATIN1 == Dst) ? ((in_cp <= 0xFF) ? static_cast<talvo_int32>(in_cp) : -1) : Cp1252Byte(in_cp);
                if (b < 0)
                {
                    return -1;
                }
                if (room < 1)
                {
                    return 0;
                }
                in_dst[0] = static_cast<unsigned char>(b);
                return 1;
            }
            if (QVCONV_UTF8 == Dst)
            {
                // The length is settled before the first store, so a character that does not fit
                // leaves the target untouched. Four bytes are enough because Decode yields nothing
                // above 0x10FFFF.
                const talvo_int32 n = (in_cp < 0x80) ? 1 : ((in_cp < 0x800) ? 2 : ((in_cp < 0x10000) ? 3 : 4));
                if (room < n)
                {
                    return 0;
                }
                switch (n)
                {
                case 1: in_dst[0] = static_cast<unsigned char>(in_cp); break;
                case 2: in_dst[0] = static_cast<unsigned char>(0xC0 | (in_cp >> 6)); in_dst[1] = static_cast<unsigned char>(0x80 | (in_cp & 0x3F)); break;
                // 0x20AC gives 0xE0 | 0x2, 0x80 | 0x2 and 0x80 | 0x2C, which is E2 82 AC.
                case 3: in_dst[0] = static_cast<unsigned char>(0xE0 | (in_cp >> 12)); in_dst[1] = static_cast<unsigned char>(0x80 | ((in_cp >> 6) & 0x3F));
                        in_dst[2] = static_cast<unsigned char>(0x80 | (in_cp & 0x3F)); break;
                default: in_dst[0] = static_cast<unsigned char>(0xF0 | (in_cp >> 18)); in_dst[1] = static_cast<unsigned char>(0x80 | ((in_cp >> 12) & 0x3F));
                         in_dst[2] = static_cast<unsigned char>(0x80 | ((in_cp >> 6) & 0x3F)); in_dst[3] = static_cast<unsigned char>(0x80 | (in_cp & 0x3F)); break;
                }
                return n;
            }
            if ((QVCONV_UTF16LE == Dst) || (QVCONV_UTF16BE == Dst))
            {
                const bool be = (QVCONV_UTF16BE == Dst);
                // Decode has already replaced lone surrogates, so a single unit written here is
                // never half of a pair.
                if (in_cp < 0x10000)
                {
                    if (room < 2)
                    {
                        return 0;
                    }
                    in_dst[be ? 0 : 1] = static_cast<unsigned char>(in_cp >> 8);
                    in_dst[be ? 1 : 0] = static_cast<unsigned char>(in_cp);
                    return 2;
                }
                if (room < 4)
                {
                    return 0;
                }
                // The reverse of the pairing in Decode: 0x1F600 leaves 0xF600, whose upper bits
                // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
                const talvo_uint32 v = in_cp - 0x10000;
                const talvo_uint32 hi = 0xD800 + (v >> 10);
                const talvo_uint32 lo = 0xDC00 + (v & 0x3FF);
                in_dst[be ? 0 : 1] = static_cast<unsigned char>(hi >> 8);
                in_dst[be ? 1 : 0] = static_cast<unsigned char>(hi);
                in_dst[be ? 2 : 3] = static_cast<unsigned char>(lo >> 8);
                in_dst[be ? 3 : 2] = static_cast<unsigned char>(lo);
                return 4;
            }
            if (room < 4)
            {
                return 0;
            }
            const bool be = (QVCONV_UTF32BE == Dst);
            for (talvo_int32 i = 0; i < 4; ++i)
            {
                // Step i takes bits 8i to 8i+7, so the lowest byte comes first; big-endian output
                // mirrors the index.
                in_dst[be ? (3 - i) : i] = static_cast<unsigned char>(in_cp >> (8 * i));
            }
            return 4;
        }
    }

    /// Transcodes [io_src, in_srcEnd) into [io_dst, in_dstEnd), whole characters only, and
    /// advances both pointers past what was done. Returns QVCONV_SOURCE_DONE, QVCONV_TARGET_FULL
    /// (the next character does not fit), QVCONV_INVALID (io_src stays at the character the
    /// target cannot hold) or QVCONV_INCOMPLETE_UNIT (the source ends inside a code unit).
    template <int Src, int Dst>
    talvo_int32 QvconvTranscode(const unsigned char*& io_src, const unsigned char* in_srcEnd, unsigned char*& io_dst, const unsigned char* in_dstEnd)
    {
        const unsigned char* src = io_src;
        unsigned char* dst = io_dst;
        talvo_int32 status = QVCONV_SOURCE_DONE;
        while (src < in_srcEnd)
        {
            // ASCII runs are the common case: one compare per byte and one store per unit.
            if ((QVCONV_UTF8 == Src || QVCONV_LATIN1 == Src || QVCONV_CP1252 == Src) && (*src < 0x80))
            {
                // The unit is the ASCII byte with a zero high byte. UTF-16BE and both UTF-32
                // targets have no shortcut and go on to Decode and Encode.
                if (QVCONV_UTF16LE == Dst)
                {
                    if (in_dstEnd - dst < 2) { status = QVCONV_TARGET_FULL; break; }
                    dst[0] = *src; dst[1] = 0; dst += 2; ++src; continue;
                }
                if (QVCONV_UTF8 == Dst || QVCONV_LATIN1 == Dst || QVCONV_CP1252 == Dst)
                {
                    if (dst >= in_dstEnd) { status = QVCONV_TARGET_FULL; break; }
                    *dst++ = *src++; continue;
                }
            }
            talvo_uint32 cp = 0;
            const talvo_int32 used = QvconvImpl::Decode<Src>(src, in_srcEnd, cp);
            if (0 == used)
            {
                status = QVCONV_INCOMPLETE_UNIT;
                break;
            }
            const talvo_int32 written = QvconvImpl::Encode<Dst>(cp, dst, in_dstEnd);
            if (written < 0)
            {
                status = QVCONV_INVALID;
                break;
            }
            if (0 == written)
            {
                status = QVCONV_TARGET_FULL;
                break;
            }
            // Both pointers advance together and only here or in the ASCII shortcut, so a break
            // leaves src at the first character that was not converted.
            src += used;
            dst += written;
        }
        // Every way out of the loop passes through here, so progress made before a failure is
        // handed back as well.
        io_src = src;
        io_dst = dst;
        return status;
    }
}
}
