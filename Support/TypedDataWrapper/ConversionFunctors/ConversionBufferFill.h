#pragma once
// The one place where conversion routines put bytes into an application buffer: it owns the
// capacity rules, the terminators, truncation (01004), numeric out of range (22003) and the
// byte-versus-character rules. Routines build their value (digits, text, a structure) and hand
// it here.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Tools/TalvoTypes.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace ConversionBufferFill
{
    /// Bytes per code unit (and per terminator) of text in in_encoding: 2 for UTF-16, 4 for
    /// UTF-32, 1 otherwise.
    inline talvo_int64 UnitWidth(EncodingType in_encoding)
    {
        return ((ENC_UTF16_LE == in_encoding) || (ENC_UTF16_BE == in_encoding)) ? 2
            : (((ENC_UTF32_LE == in_encoding) || (ENC_UTF32_BE == in_encoding)) ? 4 : 1);
    }

    inline bool IsBigEndian(EncodingType in_encoding)
    {
        return (ENC_UTF16_BE == in_encoding) || (ENC_UTF32_BE == in_encoding);
    }

    /// A capacity given as a length: negative lengths count by their magnitude, except the six
    /// most negative values, which count as 0.
    inline talvo_int64 Capacity(talvo_int64 in_length)
    {
        if (in_length >= 0)
        {
            return in_length;
        }
        if (in_length <= std::numeric_limits<talvo_int64>::min() + 5)
        {
            return 0;
        }
        return -in_length;
    }

    /// A fixed-size C value: copies in_size bytes and sets the produced length to in_size; a
    /// capacity below in_size posts 22003 and writes nothing (false). No target: length only.
    inline bool WriteFixed(const void* in_value, talvo_int64 in_size, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        if (Capacity(io_targetLength) < in_size)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        if (nullptr != in_target)
        {
            std::memcpy(in_target, in_value, static_cast<size_t>(in_size));
        }
        io_targetLength = in_size;
        return true;
    }

    /// Writes in_count ASCII characters as code units of in_encoding, low byte in place and the
    /// other bytes zero. No terminator.
    inline void WidenAscii(const char* in_text, talvo_int64 in_count, unsigned char* out_target, EncodingType in_encoding)
    {
        const talvo_int64 width = UnitWidth(in_encoding);
        if (1 == width)
        {
            std::memcpy(out_target, in_text, static_cast<size_t>(in_count));
            return;
        }
        std::memset(out_target, 0, static_cast<size_t>(in_count * width));
        const talvo_int64 at = IsBigEndian(in_encoding) ? (width - 1) : 0;
        for (talvo_int64 i = 0; i < in_count; ++i)
        {
            out_target[i * width + at] = static_cast<unsigned char>(in_text[i]);
        }
    }

    /// A value written as text that must arrive whole (a number, a date, a GUID): the
    /// in_count ASCII characters plus a terminator, in in_encoding. When they do not fit the
    /// capacity, 22003 is posted and nothing is written (false). The produced length is the text's
    /// size in bytes, without the terminator. No target: length only, nothing posted.
    inline bool WriteWholeText(const char* in_text, talvo_int64 in_count, void* in_target, talvo_int64& io_targetLength,
                               EncodingType in_encoding, IConversionListener& in_listener)
    {
        const talvo_int64 width = UnitWidth(in_encoding);
        if (nullptr == in_target)
        {
            io_targetLength = in_count * width;
            return true;
        }
        if (Capacity(io_targetLength) < (in_count + 1) * width)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        unsigned char* target = static_cast<unsigned char*>(in_target);
        WidenAscii(in_text, in_count, target, in_encoding);
        std::memset(target + in_count * width, 0, static_cast<size_t>(width));
        io_targetLength = in_count * width;
        return true;
    }

    /// A value written as text that may be cut (hexadecimal digits): as many whole groups of
    /// in_group characters as fit before the terminator, the terminator, and 01004 when not all
    /// fit. The produced length is the full text's size in bytes. Below one terminator of room
    /// the capacity is cleared and nothing else written. No target: length only, nothing posted.
    inline void WriteCuttableText(const char* in_text, talvo_int64 in_count, talvo_int64 in_group, void* in_target,
                                  talvo_int64& io_targetLength, EncodingType in_encoding, IConversionListener& in_listener)
    {
        const talvo_int64 width = UnitWidth(in_encoding);
        const talvo_int64 capacity = Capacity(io_targetLength);
        io_targetLength = in_count * width;
        if (nullptr == in_target)
        {
            return;
        }
        unsigned char* target = static_cast<unsigned char*>(in_target);
        talvo_int64 fit = in_count;
        if ((in_count + 1) * width > capacity)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            if (capacity < width)
            {
                std::memset(target, 0, static_cast<size_t>(capacity));
                return;
            }
            fit = (capacity - width) / width;
            fit -= fit % in_group;
        }
        WidenAscii(in_text, fit, target, in_encoding);
        std::memset(target + fit * width, 0, static_cast<size_t>(width));
    }

    /// Raw bytes for SQL_C_BINARY: what fits, 01004 when not all; no terminator. The produced
    /// length is the full length. A negative count is read as a capacity is and still posts
    /// 01004 (no such length is whole). No target: length only.
    inline void WriteBytes(const void* in_bytes, talvo_int64 in_count, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        const talvo_int64 capacity = Capacity(io_targetLength);
        const talvo_int64 count = Capacity(in_count);
        io_targetLength = count;
        if (nullptr == in_target)
        {
            return;
        }
        if (count <= capacity)
        {
            // An empty value may come without an address.
            if (0 < count)
            {
                std::memcpy(in_target, in_bytes, static_cast<size_t>(count));
            }
            if (in_count < 0)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
            return;
        }
        std::memcpy(in_target, in_bytes, static_cast<size_t>(capacity));
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    }

    /// Text already in the target encoding: copied whole with its terminator, or cut with 01004
    /// after the whole code units that fit before the terminator (a character may be cut, as
    /// ODBC fills a truncated buffer). The produced length is the full length in bytes. Below
    /// one terminator of room nothing is written.
    inline void WriteTextBytes(const unsigned char* in_text, talvo_int64 in_length, void* in_target, talvo_int64& io_targetLength,
                               EncodingType in_encoding, IConversionListener& in_listener)
    {
        const talvo_int64 width = UnitWidth(in_encoding);
        const talvo_int64 capacity = Capacity(io_targetLength);
        io_targetLength = in_length;
        if (nullptr == in_target)
        {
            return;
        }
        unsigned char* target = static_cast<unsigned char*>(in_target);
        if (in_length + width <= capacity)
        {
            // An empty value may come without an address (an empty column's byte buffer).
            if (0 < in_length)
            {
                std::memcpy(target, in_text, static_cast<size_t>(in_length));
            }
            std::memset(target + in_length, 0, static_cast<size_t>(width));
            return;
        }
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        if (capacity < width)
        {
            return;
        }
        const talvo_int64 fit = (capacity - width) / width * width;
        std::memcpy(target, in_text, static_cast<size_t>(fit));
        std::memset(target + fit, 0, static_cast<size_t>(width));
    }
}
}
}
