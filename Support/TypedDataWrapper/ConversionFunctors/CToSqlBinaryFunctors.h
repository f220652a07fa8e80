#pragma once
// SQL_C_BINARY parameters: the application's bytes are never read as text or numbers. A
// fixed-size SQL value takes exactly its own byte image; a character or binary value takes the
// bytes as they come, provided they fit the column.

#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Tools/TalvoTypes.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class IConversionListener;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    namespace Impl
    {
        /// Posts 22003 (invalid) for an image of the wrong length.
        void PostWrongImageLength(IConversionListener& in_listener);
    }

    /// A fixed-size value of Size bytes from an image of exactly Size bytes, copied unchecked.
    template <talvo_uint32 Size>
    class CToSqlBinaryImageFunctor : public CToSqlFixedTargetLength<Size>
    {
    public:
        CToSqlBinaryImageFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            if (static_cast<talvo_int64>(Size) == in_sourceLength)
            {
                std::memcpy(in_target, in_source, Size);
            }
            else
            {
                Impl::PostWrongImageLength(in_listener);
            }
            io_targetLength = Size;
        }
    };

    /// TIME from the packed 10-byte image (hour, minute, second, then the fraction without the
    /// two bytes of padding the value has before it).
    class CToSqlBinaryPackedTimeFunctor : public CToSqlFixedTargetLength<12>
    {
    public:
        static constexpr talvo_int64 PACKED_TIME_SIZE = 10;

        CToSqlBinaryPackedTimeFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);
    };

    /// Character and binary values: the bytes unchanged (no hexadecimal, no re-encoding, no
    /// terminator), at most the column's size in bytes (0: no maximum); more is 22001.
    class CToSqlBinaryBytesFunctor
    {
    public:
        CToSqlBinaryBytesFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*);

        /// T: the value's length, lowered to the maximum.
        talvo_uint64 PrepareTargetLength(talvo_int64 in_sourceLength) const
        {
            const talvo_uint64 length = static_cast<talvo_uint64>(in_sourceLength);
            return ((0 != m_maxLength) && (length > m_maxLength)) ? m_maxLength : length;
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

        talvo_uint64 GetMaxLength() const { return m_maxLength; }

    private:
        talvo_uint64 m_maxLength;
    };
}
}
