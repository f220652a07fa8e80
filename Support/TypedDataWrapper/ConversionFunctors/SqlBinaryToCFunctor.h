#pragma once
// Raw copies into SQL_C_BINARY, binary values as hexadecimal text, and GUIDs as text or as the
// ODBC GUID structure. A raw copy of a fixed-size value carries its fields and zero bytes where
// the value has padding, never uninitialised memory.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    /// The bytes a fixed-size value of type T delivers into SQL_C_BINARY (the value's fields in
    /// memory order, padding zeroed). Returns the count.
    template <typename T>
    talvo_int64 SerializeFixedValue(const T& in_value, unsigned char* out_bytes);

    /// Text and binary values: their bytes as they are, cut with 01004.
    class RawBytesFunctor
    {
    public:
        RawBytesFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            ConversionBufferFill::WriteBytes(in_source, in_sourceLength, in_target, io_targetLength, in_listener);
        }
    };

    /// A fixed-size value: all its bytes or 22003.
    template <typename T>
    class FixedToBinaryFunctor
    {
    public:
        FixedToBinaryFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            unsigned char bytes[sizeof(T) + 8];
            const talvo_int64 count = SerializeFixedValue(*static_cast<const T*>(in_source), bytes);
            ConversionBufferFill::WriteFixed(bytes, count, in_target, io_targetLength, in_listener);
        }
    };

    /// Binary values as two upper-case hexadecimal digits per byte, cut to whole bytes with
    /// 01004; SQL_C_WCHAR in the driver manager's encoding.
    class BinaryToTextFunctor
    {
    public:
        BinaryToTextFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_encoding((TDW_C_CHAR == in_cMetadata.GetTDWType()) ? ENC_UTF8 : talvo_wstring::s_driverManagerEncoding)
        {
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

    private:
        EncodingType m_encoding;
    };

    /// The 36-character GUID text, whole or 22003; SQL_C_WCHAR in the driver manager's encoding.
    /// Without a target the room is judged as with one, and only the length is set.
    class GuidToTextFunctor
    {
    public:
        GuidToTextFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_encoding((TDW_C_CHAR == in_cMetadata.GetTDWType()) ? ENC_UTF8 : talvo_wstring::s_driverManagerEncoding)
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            if ((nullptr == in_target) &&
                (ConversionBufferFill::Capacity(io_targetLength) < (TEXT_LENGTH + 1) * ConversionBufferFill::UnitWidth(m_encoding)))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            char text[40];
            static_cast<const TDWGuid*>(in_source)->ToCharArray(text, true);
            ConversionBufferFill::WriteWholeText(text, TEXT_LENGTH, in_target, io_targetLength, m_encoding, in_listener);
        }

    private:
        static constexpr talvo_int64 TEXT_LENGTH = 36;

        EncodingType m_encoding;
    };

    /// The ODBC GUID structure (16 bytes).
    class GuidToGuidFunctor
    {
    public:
        GuidToGuidFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener&)
        {
            io_targetLength = sizeof(SQLGUID);
            if (nullptr != in_target)
            {
                std::memcpy(in_target, in_source, sizeof(SQLGUID));
            }
        }
    };
}
}
