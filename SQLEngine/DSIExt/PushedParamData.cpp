/*
 * Joins the pieces pushed for each parameter into one contiguous value, in place in the caller's
 * map. FinalizePushedParamSet hands each parameter's vector to Join, which checks and measures the
 * pieces in one pass and copies them in a second. Both passes take their lengths from AddedLength,
 * so the second exactly fills the buffer sized by the first.
 */
#include "SQLEngine/DSIExt/PushedParamData.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The bytes a piece adds to its parameter's value: none without data, whatever its length.
    talvo_uint32 AddedLength(const PushedParamData& in_piece)
    {
        return in_piece.m_data.IsNull() ? 0 : in_piece.m_length;
    }

    // A lone piece stays untouched, so a fixed-length type passes without a type check. With
    // several, io_pieces changes only once the joined piece is complete, so a failed check leaves
    // them as they were.
    void Join(std::vector<PushedParamData>& io_pieces)
    {
        if (io_pieces.empty())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_PUSHED_PARAM_CONVERSION)));
        }
        if (1 == io_pieces.size())
        {
            return;
        }
        const talvo_int16 type = io_pieces.front().m_sqlType;
        const Support::SqlDataTypeUtilities* types = Support::SqlDataTypeUtilitiesSingleton::GetInstance();
        talvo_uint32 total = 0;
        for (const PushedParamData& piece : io_pieces)
        {
            if (!types->IsCharacterOrBinaryType(type))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CANT_PUSH_FIXED_IN_PARTS)));
            }
            if (piece.m_sqlType != type)
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_PUSHED_PARAM_CONVERSION)));
            }
            const talvo_uint32 length = AddedLength(piece);
            // Subtracting keeps the test itself from wrapping: at a total of 4294967290 a piece of
            // 10 bytes is refused, since only 5 remain.
            if (std::numeric_limits<talvo_uint32>::max() - total < length)
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_PUSHED_PARAM_DATA_TOO_LARGE)));
            }
            total += length;
        }
        PushedParamData joined;
        joined.m_sqlType = type;
        joined.m_length = total;
        joined.m_data.Attach(new talvo_uint8[total], total);
        talvo_uint32 offset = 0;
        for (const PushedParamData& piece : io_pieces)
        {
            const talvo_uint32 length = AddedLength(piece);
            if (0 < length)
            {
                std::memcpy(joined.m_data.Get() + offset, piece.m_data.Get(), length);
                offset += length;
            }
        }
        io_pieces.clear();
        io_pieces.push_back(std::move(joined));
    }
}

void FinalizePushedParamSet(PushedParamSet& io_pieces)
{
    // An exception ends the loop with the lower-numbered parameters already joined.
    for (auto& entry : io_pieces)
    {
        Join(entry.second);
    }
}
}
}
