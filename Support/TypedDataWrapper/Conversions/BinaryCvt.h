#pragma once
// SQL-to-SQL conversions into and out of the binary types: binary as upper-case hexadecimal
// text, hexadecimal text as binary, and fixed-size values as the bytes they hold in memory.

#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    namespace BinaryCvtImpl
    {
        /// Binary bytes as hexadecimal text of either width; cut to whole bytes with 01004 when
        /// the target grants less than asked.
        AutoPtr<ConversionResult> WriteHex(const unsigned char* in_bytes, talvo_uint32 in_count, SqlData& io_target, bool in_wide);

        /// Hexadecimal text as bytes. Text of odd length or with a character that is not a
        /// hexadecimal digit is 22018 and writes nothing: no partial value is ever produced.
        AutoPtr<ConversionResult> ReadHex(const char* in_text, talvo_uint64 in_length, SqlData& io_target);
    }

    template <typename T>
    class BinaryCvt : public ISqlToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsBinaryType());
            TALVO_ASSERT(WIDE ? io_target.GetMetadata()->IsWideCharacterType() : io_target.GetMetadata()->IsCharacterType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return BinaryCvtImpl::WriteHex(static_cast<const unsigned char*>(in_source.GetBuffer()), in_source.GetLength(), io_target, WIDE);
        }
    };

    template <typename T>
    class VarLenToBinCvt : public ISqlToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<WIDE>(in_source);
            TALVO_ASSERT(io_target.GetMetadata()->IsBinaryType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return CharCvtImpl::OnNarrowText<WIDE>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                return BinaryCvtImpl::ReadHex(in_text, in_length, io_target);
            });
        }
    };

    /// A fixed-size value copied as its bytes; TIME as its four fields packed into 10 bytes.
    template <typename T>
    class FixedToBinaryCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}
