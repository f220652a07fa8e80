/*
 * Reads character arguments and writes string results for the string functions. Callers turn
 * character counts into unit offsets through Positions(), then pass those offsets to Slice or
 * WriteSlice. The narrow form works on the argument's own bytes, the wide form on a UTF-16 text it
 * holds. ETResultWindow serves functions that produce their bytes piece by piece instead.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <string_view>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Only UTF-8 is counted by code point; in other encodings each byte is a character. The
    // pointer refers to the argument's buffer, which must outlive the ETStringText.
    ETCharPositions<char> NarrowPositions(const Support::DataRequest& in_argument)
    {
        Support::SqlData& data = *in_argument.GetSqlData();
        return ETCharPositions<char>(static_cast<const char*>(data.GetBuffer()), data.GetLength(),
                                     Support::ENC_UTF8 == data.GetMetadata()->GetEncoding());
    }
}

ETStringText<std::string>::ETStringText(const Support::DataRequest& in_argument)
    : m_positions(NarrowPositions(in_argument))
{
}

size_t ETStringText<std::string>::Find(const ETStringText& in_needle, size_t in_from) const
{
    const std::string_view needle(in_needle.m_positions.Units(), in_needle.m_positions.Length());
    // string_view::find would report an empty needle as found at in_from, so it is turned away
    // first.
    if (needle.empty())
    {
        return std::string::npos;
    }
    return std::string_view(m_positions.Units(), m_positions.Length()).find(needle, in_from);
}

std::string ETStringText<std::string>::Slice(size_t in_begin, size_t in_end) const
{
    return std::string(m_positions.Units() + in_begin, in_end - in_begin);
}

bool ETStringText<std::string>::WriteSlice(Support::DataRequest& io_result, size_t in_begin, size_t in_end) const
{
    // An empty value may come without storage, and no bytes at all would be written as NULL.
    static const char s_none = '\0';
    const char* units = (nullptr == m_positions.Units()) ? &s_none : m_positions.Units();
    return SatisfyWith(io_result, units + in_begin, static_cast<unsigned>(in_end - in_begin));
}

bool ETStringText<std::string>::Write(Support::DataRequest& io_result, const std::string& in_value)
{
    // The checked cast raises for a size that 32 bits cannot hold, where a plain cast would
    // silently shorten the value.
    return SatisfyWith(io_result, in_value.data(), Support::talvo_number_cast<talvo_uint32>(in_value.size()));
}

// m_positions points into m_text's buffer, so m_text must stay declared before it and unchanged
// afterwards.
ETStringText<Support::talvo_wstring>::ETStringText(const Support::DataRequest& in_argument)
    : m_text(*in_argument.GetSqlData()),
      m_positions(m_text.GetConstBuffer(), static_cast<size_t>(m_text.GetLength()), true)
{
}

size_t ETStringText<Support::talvo_wstring>::Find(const ETStringText& in_needle, size_t in_from) const
{
    const talvo_int32 found = m_text.Find(in_needle.m_text, static_cast<talvo_int32>(in_from));
    // A negative index means not found and becomes npos, as in the narrow form.
    return (found < 0) ? std::string::npos : static_cast<size_t>(found);
}

Support::talvo_wstring ETStringText<Support::talvo_wstring>::Slice(size_t in_begin, size_t in_end) const
{
    return m_text.Substr(static_cast<talvo_int32>(in_begin), static_cast<talvo_int32>(in_end - in_begin));
}

bool ETStringText<Support::talvo_wstring>::WriteSlice(Support::DataRequest& io_result, size_t in_begin,
                                                      size_t in_end) const
{
    // The slice is built as a string first because its text still has to be converted to the
    // result's encoding; the narrow form passes its bytes in place.
    return SatisfyWith(io_result, Slice(in_begin, in_end));
}

bool ETStringText<Support::talvo_wstring>::Write(Support::DataRequest& io_result,
                                                 const Support::talvo_wstring& in_value)
{
    return SatisfyWith(io_result, in_value);
}

// With 10 bytes in total, offset 4 and maximum size 3 this gives 3; a negative maximum sets no
// limit and gives 6; offset 10 gives 0.
unsigned long long ETResultWindow::CountOf(const Support::DataRequest& in_result, unsigned long long in_total)
{
    const talvo_int64 offset = in_result.GetOffset();
    if ((offset < 0) || (static_cast<unsigned long long>(offset) >= in_total))
    {
        return 0;
    }
    const unsigned long long remaining = in_total - static_cast<unsigned long long>(offset);
    const talvo_int64 maxSize = in_result.GetMaxSize();
    return ((maxSize >= 0) && (static_cast<unsigned long long>(maxSize) < remaining))
               ? static_cast<unsigned long long>(maxSize)
               : remaining;
}

ETResultWindow::ETResultWindow(Support::DataRequest& io_result, unsigned long long in_total)
    : m_target(nullptr), m_start(0), m_count(0), m_isCut(false)
{
    // The cast comes before the result is touched, so a total that is too large raises with its
    // length unchanged.
    const talvo_uint32 total = Support::talvo_number_cast<talvo_uint32>(in_total);
    const talvo_int64 offset = io_result.GetOffset();
    Support::SqlData& result = *io_result.GetSqlData();
    if (offset >= static_cast<talvo_int64>(total))
    {
        // Nothing is left at this offset: the length is 0, and m_target stays null with m_isCut
        // false.
        result.SetLength(0);
        return;
    }
    m_start = static_cast<size_t>(offset);
    m_count = static_cast<size_t>(CountOf(io_result, total));
    // Of 10 bytes, a window of 3 from offset 4 is cut, as 6 remained; from offset 7 it is not.
    m_isCut = (m_count < total - static_cast<talvo_uint64>(offset));
    result.SetLength(static_cast<talvo_uint32>(m_count));
    m_target = static_cast<unsigned char*>(result.GetBuffer());
}
}
}
