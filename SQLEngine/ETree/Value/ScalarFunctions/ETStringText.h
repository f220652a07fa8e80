#pragma once
// A character argument as the string functions see it: its code units, and where its characters
// begin. The narrow form reads the argument's bytes in place and counts characters by code point
// in UTF-8 and by byte otherwise; the wide form holds the text as UTF-16 and counts code points,
// so that no position or length ever splits a character.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    template <typename S>
    class ETStringText;

    /// Positions over code units of type UnitT, counted in characters.
    template <typename UnitT>
    class ETCharPositions
    {
    public:
        ETCharPositions(const UnitT* in_units, size_t in_length, bool in_byCodePoint)
            : m_units(in_units), m_length(in_length), m_byCodePoint(in_byCodePoint)
        {
        }

        const UnitT* Units() const { return m_units; }

        /// False when every unit is a character of its own.
        bool CountsCodePoints() const { return m_byCodePoint; }

        /// In code units.
        size_t Length() const { return m_length; }

        /// The characters that begin before the unit offset in_end.
        size_t CountChars(size_t in_end) const
        {
            if (!m_byCodePoint)
            {
                return in_end;
            }
            size_t count = 0;
            for (size_t i = 0; i < in_end; ++i)
            {
                count += IsContinuation(m_units[i]) ? 0 : 1;
            }
            return count;
        }

        size_t CountChars() const { return CountChars(m_length); }

        /// The unit offset of character in_chars (0-based), the end when there are fewer;
        /// negative counts give 0.
        size_t OffsetOf(long long in_chars) const
        {
            if (in_chars <= 0)
            {
                return 0;
            }
            if (!m_byCodePoint)
            {
                return (static_cast<unsigned long long>(in_chars) < m_length) ? static_cast<size_t>(in_chars) : m_length;
            }
            size_t offset = 0;
            for (long long seen = 0; (offset < m_length) && (seen < in_chars); ++seen)
            {
                offset = Next(offset);
            }
            return offset;
        }

        /// The unit offset where the last in_chars characters begin; the start when there are
        /// fewer.
        size_t OffsetFromEnd(long long in_chars) const
        {
            const size_t total = CountChars();
            return (in_chars <= 0) ? m_length
                                   : ((static_cast<unsigned long long>(in_chars) >= total)
                                          ? 0
                                          : OffsetOf(static_cast<long long>(total) - in_chars));
        }

    private:
        // A UTF-8 continuation byte, or the trailing half of a surrogate pair.
        bool IsContinuation(UnitT in_unit) const
        {
            if (1 == sizeof(UnitT))
            {
                return 0x80 == (static_cast<unsigned char>(in_unit) & 0xC0);
            }
            return (in_unit >= 0xDC00) && (in_unit <= 0xDFFF);
        }

        size_t Next(size_t in_offset) const
        {
            ++in_offset;
            while ((in_offset < m_length) && IsContinuation(m_units[in_offset]))
            {
                ++in_offset;
            }
            return in_offset;
        }

        const UnitT* m_units;
        size_t m_length;
        bool m_byCodePoint;
    };

    /// Narrow: the argument's bytes, in place.
    template <>
    class ETStringText<std::string>
    {
    public:
        typedef char Unit;

        /// The value of a non-NULL argument request.
        explicit ETStringText(const Support::DataRequest& in_argument);

        const ETCharPositions<char>& Positions() const { return m_positions; }

        /// The first unit offset at or after in_from where in_needle begins; npos when none or
        /// in_needle is empty.
        size_t Find(const ETStringText& in_needle, size_t in_from) const;

        /// Units [in_begin, in_end) as a string of this form.
        std::string Slice(size_t in_begin, size_t in_end) const;

        /// Writes units [in_begin, in_end) as the result's bytes, from its offset and within its
        /// maximum size; true while more remains.
        bool WriteSlice(Support::DataRequest& io_result, size_t in_begin, size_t in_end) const;

        /// Writes a built value as the result's bytes; 2^32 bytes or more raise NumberCastError.
        static bool Write(Support::DataRequest& io_result, const std::string& in_value);

    private:
        ETCharPositions<char> m_positions;
    };

    /// Wide: the argument's text as UTF-16, whatever its encoding.
    template <>
    class ETStringText<Support::talvo_wstring>
    {
    public:
        typedef UChar Unit;

        explicit ETStringText(const Support::DataRequest& in_argument);

        const ETCharPositions<UChar>& Positions() const { return m_positions; }

        const Support::talvo_wstring& GetText() const { return m_text; }

        size_t Find(const ETStringText& in_needle, size_t in_from) const;

        Support::talvo_wstring Slice(size_t in_begin, size_t in_end) const;

        /// Writes units [in_begin, in_end) converted into the result's encoding.
        bool WriteSlice(Support::DataRequest& io_result, size_t in_begin, size_t in_end) const;

        static bool Write(Support::DataRequest& io_result, const Support::talvo_wstring& in_value);

    private:
        Support::talvo_wstring m_text;
        ETCharPositions<UChar> m_positions;
    };

    /// The window a request asks of a value of in_total bytes that a function computes piece
    /// by piece: sets the result's length and returns where its bytes go.
    struct ETResultWindow
    {
        /// in_total of 2^32 or more raises NumberCastError.
        ETResultWindow(Support::DataRequest& io_result, unsigned long long in_total);

        /// The bytes the window of the request over in_total bytes holds, before it is made.
        static unsigned long long CountOf(const Support::DataRequest& in_result, unsigned long long in_total);

        unsigned char* m_target;  // null when the window is empty
        size_t m_start;           // the value's byte the window begins with
        size_t m_count;
        bool m_isCut;  // more of the value remains
    };
}
}
