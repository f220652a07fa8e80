/*
 * Keeps the books for piecewise conversion while a derived class does the encoding work in
 * DoConvert. A caller sets a source piece and a target, calls Convert, and supplies a new target
 * when the old one is full or a new piece when the input runs out. DoConvert advances m_source and
 * m_written, and the base turns that progress into return values and the terminating NUL.
 */
#include "Support/PlatformAbstraction/WStreamConverterBase.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"

#include <sql.h>

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    // Convert answers a signed 32-bit count, so a target never takes more than that.
    const talvo_size_t MAX_TARGET_BYTES = static_cast<talvo_size_t>(std::numeric_limits<talvo_int32>::max());
}

    WStreamConverterBase::WStreamConverterBase(
        EncodingType in_source,
        EncodingType in_target,
        bool in_nulTerminate) :
        m_sourceEncoding(in_source),
        m_targetEncoding(in_target),
        m_source(nullptr),
        m_sourceLength(0),
        m_target(nullptr),
        m_targetCapacity(0),
        m_written(0),
        m_nulLength(in_nulTerminate ? EncodingInfo::GetNumBytesInCodeUnit(in_target) : 0),
        m_targetHasNul(false),
        m_hasConvertedLast(false)
    {
    }

    // Keeps the pointer without copying, so the piece must stay alive while it is being converted.
    // Replacing the piece also withdraws an earlier end-of-input mark.
    void WStreamConverterBase::SetSource(const unsigned char* in_data, talvo_int64 in_length)
    {
        // SQL_NTS is negative, so it has to be resolved to a byte length before the assertion
        // below.
        if (SQL_NTS == in_length && nullptr != in_data)
        {
            in_length = static_cast<talvo_int64>(
                EncodingInfo::GetNullTerminatedStringLength(in_data, m_sourceEncoding));
        }
        TALVO_ASSERT(0 <= in_length);
        TALVO_ASSERT(nullptr != in_data || 0 == in_length);

        m_source = in_data;
        m_sourceLength = static_cast<talvo_size_t>(in_length);
        m_hasConvertedLast = false;
    }

    void WStreamConverterBase::SetTarget(unsigned char* in_buffer, talvo_int64 in_length)
    {
        if (SQL_NTS == in_length && nullptr != in_buffer)
        {
            // The room of a NUL-terminated target is the text already in it.
            in_length = static_cast<talvo_int64>(
                EncodingInfo::GetNullTerminatedStringLength(in_buffer, m_targetEncoding));
        }
        TALVO_ASSERT(0 <= in_length);
        TALVO_ASSERT(nullptr != in_buffer || 0 == in_length);

        talvo_size_t capacity = static_cast<talvo_size_t>(in_length);
        if (capacity > MAX_TARGET_BYTES)
        {
            capacity = MAX_TARGET_BYTES;
        }
        // Room for the NUL is set aside up front. With a 2-byte NUL, a 10-byte target takes 8
        // bytes of data, a 2-byte target only the NUL, and a 1-byte target nothing.
        m_targetHasNul = (0 < m_nulLength && capacity >= m_nulLength);
        if (m_targetHasNul)
        {
            capacity -= m_nulLength;
        }
        else if (0 < m_nulLength)
        {
            // Not even the NUL fits: nothing may be written.
            capacity = 0;
        }

        m_target = in_buffer;
        m_targetCapacity = capacity;
        m_written = 0;
    }

    bool WStreamConverterBase::CanConvert(EncodingType in_source, EncodingType in_target) const
    {
        return in_source == m_sourceEncoding && in_target == m_targetEncoding;
    }

    // Returns the bytes in the current target when it is full or the last piece was given, and -1
    // when more input is needed to go on.
    talvo_int32 WStreamConverterBase::Convert(bool in_isLast)
    {
        const bool isFull = DoConvert(in_isLast);
        if (in_isLast)
        {
            m_hasConvertedLast = true;
        }
        // The NUL is not counted in m_written, so a further Convert into the same target
        // overwrites it with data.
        if (m_targetHasNul)
        {
            std::memset(m_target + m_written, 0, m_nulLength);
        }
        if (isFull || in_isLast)
        {
            return static_cast<talvo_int32>(m_written);
        }
        return -1;
    }

    bool WStreamConverterBase::HasTargetDataLeft()
    {
        // A cut character counts only after the last piece; before that, the next piece may still
        // complete it.
        return 0 < m_sourceLength || HasPendingOutput() || (m_hasConvertedLast && HasCarriedInput());
    }

    void WStreamConverterBase::ReInitialize()
    {
        m_source = nullptr;
        m_sourceLength = 0;
        m_target = nullptr;
        m_targetCapacity = 0;
        m_written = 0;
        m_targetHasNul = false;
        m_hasConvertedLast = false;
        DoReInitialize();
    }

    bool WStreamConverterBase::HasUnflushedData() const
    {
        return HasPendingOutput() || HasCarriedInput();
    }
}
}
