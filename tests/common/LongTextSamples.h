#pragma once
// Long texts whose characters beyond the basic plane fall where application buffers of common
// sizes end, and the buffer sizes that cut them; shared by the converter tests and the
// integration clients, so it needs nothing but the standard library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LongText
{
    struct Sample
    {
        const char* name;
        std::u32string text;
    };

    inline std::u32string Repeat(const std::u32string& in_part, size_t in_times)
    {
        std::u32string text;
        for (size_t i = 0; i < in_times; ++i)
        {
            text += in_part;
        }
        return text;
    }

    /// About one MiB of UTF-8 mixing characters of one to four bytes, in an order fixed by a
    /// small generator, so that every kind of character meets every kind of cut.
    inline std::u32string Mix(size_t in_utf8Bytes)
    {
        std::u32string text;
        uint32_t state = 12345;
        size_t bytes = 0;
        while (bytes < in_utf8Bytes)
        {
            state = state * 1103515245u + 12345u;
            const uint32_t pick = state >> 8;
            switch (pick % 4)
            {
            case 0:
                text.push_back(0x20 + pick % 0x5F);
                bytes += 1;
                break;
            case 1:
                text.push_back(0x80 + pick % 0x780);
                bytes += 2;
                break;
            case 2:
            {
                // No surrogate code points.
                const uint32_t point = 0x800 + pick % 0xF000;
                text.push_back((point >= 0xD800) ? point + 0x800 : point);
                bytes += 3;
                break;
            }
            default:
                text.push_back(0x10000 + pick % 0x100000);
                bytes += 4;
                break;
            }
        }
        return text;
    }

    /// The values of the tables: a character of two UTF-16 units (U+1F600) just before, at and
    /// after the ends of buffers of 2,048 and 4,096 bytes, a text of them only, a short one,
    /// pairs of two- and four-byte characters, and the mix.
    inline const std::vector<Sample>& Samples()
    {
        static const std::u32string smile(1, U'\U0001F600');
        static const std::vector<Sample> s_samples = {
            {"x*2047+smile", Repeat(U"x", 2047) + smile},
            {"x*1023+smile", Repeat(U"x", 1023) + smile},
            {"x*2046+smile", Repeat(U"x", 2046) + smile},
            {"smile*2000", Repeat(smile, 2000)},
            {"x*10+smile", Repeat(U"x", 10) + smile},
            {"(u-umlaut+smile)*683", Repeat(U"\u00FC" + smile, 683)},
            {"1 MiB mix", Mix(1 << 20)},
        };
        return s_samples;
    }

    /// The first application buffers, in bytes.
    inline const std::vector<size_t>& BufferSizes()
    {
        static const std::vector<size_t> s_sizes = {4, 6, 22, 1024, 2048, 4096, 4098, 8192};
        return s_sizes;
    }

    inline std::string Utf8(const std::u32string& in_text)
    {
        static const unsigned char LEADS[] = {0, 0, 0xC0, 0xE0, 0xF0};
        std::string out;
        out.reserve(in_text.size() * 3);
        for (char32_t point : in_text)
        {
            const int length = (point < 0x80) ? 1 : (point < 0x800) ? 2 : (point < 0x10000) ? 3 : 4;
            char bytes[4];
            // Six bits a continuation byte, from the last; the lead byte takes the rest.
            for (int i = length - 1; i > 0; --i, point >>= 6)
            {
                bytes[i] = static_cast<char>(0x80 | (point & 0x3F));
            }
            bytes[0] = static_cast<char>(LEADS[length] | point);
            out.append(bytes, static_cast<size_t>(length));
        }
        return out;
    }

    /// UTF-16LE bytes.
    inline std::string Utf16(const std::u32string& in_text)
    {
        std::string out;
        out.reserve(in_text.size() * 2);
        const auto unit = [&out](uint32_t in_unit) {
            out += static_cast<char>(in_unit & 0xFF);
            out += static_cast<char>(in_unit >> 8);
        };
        for (const char32_t point : in_text)
        {
            if (point < 0x10000)
            {
                unit(point);
            }
            else
            {
                unit(0xD800 + ((point - 0x10000) >> 10));
                unit(0xDC00 + ((point - 0x10000) & 0x3FF));
            }
        }
        return out;
    }
}
