/*
 * Concatenates two character values, narrow or wide, into a result sized to fit. Each functor
 * first settles NULL operands, then measures the left value without a trailing zero unit, then
 * hands over to Concatenate. The two differ only in the size of that unit: one byte, or one code
 * unit of the left operand's encoding. The right value is copied whole, including any terminator
 * it carries.
 */
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddCharFunctor.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETArithFunctorBaseT.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The left value's length without one trailing unit of in_unitSize zero bytes.
    talvo_uint32 LengthWithoutTerminator(Support::SqlData& in_data, talvo_uint32 in_unitSize)
    {
        // A non-zero length must be at least in_unitSize, or the subtraction below wraps. At most
        // one unit is dropped: "a" followed by two zero bytes has length 3 and returns 2.
        const talvo_uint32 length = in_data.GetLength();
        if (0 == length)
        {
            return 0;
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(in_data.GetBuffer());
        for (talvo_uint32 i = length - in_unitSize; i < length; ++i)
        {
            // A single non-zero byte means the last unit is data. In a two-byte encoding, bytes 41
            // 00 are a character and stay, though one of them is zero.
            if (0 != bytes[i])
            {
                return length;
            }
        }
        return length - in_unitSize;
    }

    talvo_uint32 GetWCharDataLength(Support::SqlData* in_data)
    {
        TALVO_ASSERT(in_data);
        const talvo_uint32 length = in_data->GetLength();
        if (0 == length)
        {
            return 0;
        }
        const talvo_uint32 encodingLength =
            Support::EncodingInfo::GetNumBytesInCodeUnit(in_data->GetMetadata()->GetEncoding());
        // Whole code units are required so that the check for zeros looks at the last unit and not
        // across two.
        TALVO_ASSERT(0 == (length % encodingLength));
        return LengthWithoutTerminator(*in_data, encodingLength);
    }

    // Both operands present: writes the left bytes in_leftLength long, then the right value.
    bool Concatenate(const Support::DataRequest& in_left, talvo_uint32 in_leftLength, const Support::DataRequest& in_right,
                     Support::DataRequest& io_result)
    {
        Support::SqlData* left = in_left.GetSqlData();
        Support::SqlData* right = in_right.GetSqlData();
        const talvo_uint32 rightLength = right->GetLength();
        // A length is 32 bits: a longer result cannot be held.
        if (rightLength > std::numeric_limits<talvo_uint32>::max() - in_leftLength)
        {
            ETThrowArithmeticError(SE_ERR_RIGHT_DATA_TRUNCATION);
        }
        Support::SqlData* result = io_result.GetSqlData();
        result->SetLength(in_leftLength + rightLength);
        TALVO_ASSERT(result->GetLength() == in_leftLength + rightLength);
        // Fetched after SetLength, so a buffer that moves on resizing cannot leave this pointer
        // stale.
        unsigned char* target = static_cast<unsigned char*>(result->GetBuffer());
        // An empty operand may have no buffer, and memcpy requires valid pointers even for zero
        // bytes.
        if (0 != in_leftLength)
        {
            std::memcpy(target, left->GetBuffer(), in_leftLength);
        }
        if (0 != rightLength)
        {
            std::memcpy(target + in_leftLength, right->GetBuffer(), rightLength);
        }
        return false;
    }

    bool IsNullResult(const Support::DataRequest& in_left, const Support::DataRequest& in_right,
                      Support::DataRequest& io_result)
    {
        // One NULL operand makes the whole result NULL. This has to run before lengths and buffers
        // are read.
        if (in_left.GetSqlData()->IsNull() || in_right.GetSqlData()->IsNull())
        {
            io_result.GetSqlData()->SetNull(true);
            return true;
        }
        return false;
    }
}

bool ETAddCharFunctor::operator()(Support::DataRequest& io_result) const
{
    if (IsNullResult(m_leftData, m_rightData, io_result))
    {
        // NULL is reported through the result's data, not the return value, which is false on both
        // paths.
        return false;
    }
    return Concatenate(m_leftData, LengthWithoutTerminator(*m_leftData.GetSqlData(), 1), m_rightData, io_result);
}

bool ETAddWCharFunctor::operator()(Support::DataRequest& io_result) const
{
    if (IsNullResult(m_leftData, m_rightData, io_result))
    {
        return false;
    }
    return Concatenate(m_leftData, GetWCharDataLength(m_leftData.GetSqlData()), m_rightData, io_result);
}
}
}
