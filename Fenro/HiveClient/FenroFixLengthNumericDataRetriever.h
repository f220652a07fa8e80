#pragma once
// BIT, integer and floating-point targets from every source form, with range checks.

#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/HiveClient/FenroDataConvertException.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace Fenro
{
    template <FenroCType T>
    struct FenroTargetType;
    template <> struct FenroTargetType<FENRO_C_BIT> { typedef talvo_uint8 Type; };
    template <> struct FenroTargetType<FENRO_C_INT8> { typedef talvo_int8 Type; };
    template <> struct FenroTargetType<FENRO_C_UINT8> { typedef talvo_uint8 Type; };
    template <> struct FenroTargetType<FENRO_C_INT16> { typedef talvo_int16 Type; };
    template <> struct FenroTargetType<FENRO_C_UINT16> { typedef talvo_uint16 Type; };
    template <> struct FenroTargetType<FENRO_C_INT32> { typedef talvo_int32 Type; };
    template <> struct FenroTargetType<FENRO_C_UINT32> { typedef talvo_uint32 Type; };
    template <> struct FenroTargetType<FENRO_C_INT64> { typedef talvo_int64 Type; };
    template <> struct FenroTargetType<FENRO_C_UINT64> { typedef talvo_uint64 Type; };
    template <> struct FenroTargetType<FENRO_C_DOUBLE32> { typedef float Type; };
    template <> struct FenroTargetType<FENRO_C_DOUBLE64> { typedef double Type; };

    /// Inclusive ranges of the targets up to 32 bits, indexed by FenroCType.
    struct FenroIntRange
    {
        talvo_int64 m_min;
        talvo_int64 m_max;
    };
    constexpr FenroIntRange INT_TYPE_RANGE_MAP[8] = {
        {0, 0}, {0, 1}, {-128, 127}, {0, 255}, {-32768, 32767}, {0, 65535}, {-2147483648LL, 2147483647LL}, {0, 4294967295LL},
    };

    template <FenroHS2TResultType L, FenroCType Source, FenroCType Target>
    struct FenroFixLengthNumericDataRetriever
    {
        typedef typename FenroTargetType<Target>::Type TargetType;
        typedef typename FenroHS2Source<Source>::ValueType SourceType;
        typedef FenroDataConvertException<SourceType, Source, Target> Error;

        static bool RetrieveData(const FenroResultSetCurrentRowContext& in_context, Support::SqlData& io_data,
                                 unsigned long, talvo_uint16 in_column, long, long, const Support::SqlTypeMetadata&,
                                 Support::IWarningListener*)
        {
            return RetrieveValue(FenroHS2TResultDataRetriever<L, Source>::GetValue(in_context, in_column), io_data, 0, 0);
        }

        /// The cell's value, read by the caller, converted into io_data.
        static constexpr bool HAS_VALUE_FORM = true;
        template <typename V>
        static bool RetrieveValue(V in_value, Support::SqlData& io_data, long, long)
        {
            const TargetType value = Convert(in_value);
            std::memcpy(io_data.GetBuffer(), &value, sizeof(value));
            return false;
        }

        /// Rows of the sub-page as one segment: the row set's values in place where they already
        /// have the target's form (booleans as their batch's bits), else each converted as a
        /// cell would be.
        static void FillSegment(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                talvo_uint64 in_first, talvo_uint64 in_count, unsigned long,
                                const Support::SqlTypeMetadata&, Support::IWarningListener*, FenroSegmentStore& io_store)
        {
            if constexpr ((Source == Target) && std::is_same<SourceType, TargetType>::value)
            {
                FenroSegmentReader<Source>::InPlace(in_context, in_column, in_first, in_count, io_store);
            }
            else
            {
                if constexpr ((FENRO_C_BOOL == Source) && (FENRO_C_BIT == Target))
                {
                    if (FenroSegmentReader<Source>::InPlaceBits(in_context, in_column, in_first, in_count, io_store))
                    {
                        return;
                    }
                }
                FenroSegmentReader<Source>::template Made<TargetType>(
                    in_context, in_column, in_first, in_count, io_store,
                    [](auto in_value, TargetType& out_value, talvo_uint64) { out_value = Convert(in_value); });
            }
        }

        static TargetType Convert(bool in_value) { return in_value ? TargetType(1) : TargetType(0); }

        template <typename V>
        static typename std::enable_if<std::is_integral<V>::value && !std::is_same<V, bool>::value, TargetType>::type
        Convert(V in_value)
        {
            if constexpr (Source == Target)
            {
                return static_cast<TargetType>(in_value);
            }
            else if constexpr (Target <= FENRO_C_UINT32)
            {
                const FenroIntRange& range = INT_TYPE_RANGE_MAP[Target];
                if ((in_value < range.m_min) || (in_value > range.m_max))
                {
                    Error::Throw(in_value);
                }
                return static_cast<TargetType>(in_value);
            }
            else if constexpr (FENRO_C_UINT64 == Target)
            {
                // Negative values never reach an unsigned target, whatever the source width.
                if (in_value < 0)
                {
                    Error::Throw(in_value);
                }
                return static_cast<TargetType>(in_value);
            }
            else
            {
                // Signed 64-bit, float and double take every smaller integer.
                return static_cast<TargetType>(in_value);
            }
        }

        static TargetType Convert(double in_value)
        {
            if constexpr (FENRO_C_DOUBLE64 == Target)
            {
                return in_value;
            }
            else if constexpr (FENRO_C_DOUBLE32 == Target)
            {
                return static_cast<float>(in_value);
            }
            else
            {
                bool isInRange = false;
                if constexpr (Target <= FENRO_C_UINT32)
                {
                    const FenroIntRange& range = INT_TYPE_RANGE_MAP[Target];
                    isInRange = (in_value >= static_cast<double>(range.m_min)) &&
                        (in_value <= static_cast<double>(range.m_max));
                }
                else if constexpr (FENRO_C_INT64 == Target)
                {
                    isInRange = (in_value >= -9223372036854775808.0) && (in_value < 9223372036854775808.0);
                }
                else
                {
                    isInRange = (in_value >= 0.0) && (in_value < 18446744073709551616.0);
                }
                // NaN fails every comparison.
                if (!isInRange)
                {
                    Error::Throw(in_value);
                }
                return static_cast<TargetType>(in_value);
            }
        }

        static TargetType Convert(std::string_view in_value)
        {
            if constexpr ((FENRO_C_STRING == Source) || (FENRO_C_STRING_CELL_INFO == Source))
            {
                return ConvertText(in_value);
            }
            else
            {
                return ConvertBytes(in_value);
            }
        }

        static TargetType ConvertText(std::string_view in_value)
        {
            typedef Support::NumberConverter NC;
            const char* text = in_value.data();
            const size_t length = in_value.size();
            if constexpr ((FENRO_C_BIT == Target) && (FENRO_C_STRING_CELL_INFO == Source))
            {
                // HiveServer1 writes booleans as the words, in lower case.
                (void)text;
                (void)length;
                if (in_value == "true")
                {
                    return 1;
                }
                if (in_value == "false")
                {
                    return 0;
                }
                Error::Throw(std::string(in_value));
            }
            else if constexpr (FENRO_C_BIT == Target)
            {
                const talvo_uint8 value = NC::ConvertStringToUInt8(text, length, true);
                if (value > 1)
                {
                    Error::Throw(std::string(in_value));
                }
                return value;
            }
            else if constexpr (FENRO_C_INT8 == Target) { return NC::ConvertStringToInt8(text, length, false); }
            else if constexpr (FENRO_C_UINT8 == Target) { return NC::ConvertStringToUInt8(text, length, false); }
            else if constexpr (FENRO_C_INT16 == Target) { return NC::ConvertStringToInt16(text, length, false); }
            else if constexpr (FENRO_C_UINT16 == Target) { return NC::ConvertStringToUInt16(text, length, false); }
            else if constexpr (FENRO_C_INT32 == Target) { return NC::ConvertStringToInt32(text, length, false); }
            else if constexpr (FENRO_C_UINT32 == Target) { return NC::ConvertStringToUInt32(text, length, false); }
            else if constexpr (FENRO_C_INT64 == Target) { return NC::ConvertStringToInt64(text, length, false); }
            else if constexpr (FENRO_C_UINT64 == Target) { return NC::ConvertStringToUInt64(text, length, false); }
            else
            {
                return static_cast<TargetType>(NC::Float_only_Impl<double>::ConvertStringToFloatingPoint(text, length, false));
            }
        }

        static TargetType ConvertBytes(std::string_view in_value)
        {
            if constexpr (FENRO_C_BIT == Target)
            {
                const size_t length = in_value.size();
                if ((1 == length) || (2 == length) || (4 == length) || (8 == length))
                {
                    talvo_uint64 number = 0;
                    for (size_t i = length; i > 0; --i)
                    {
                        number = (number << 8) | static_cast<talvo_uint8>(in_value[i - 1]);
                    }
                    if (number <= 1)
                    {
                        return static_cast<TargetType>(number);
                    }
                }
                Error::Throw(std::string(in_value));
            }
            else
            {
                if (in_value.size() != sizeof(TargetType))
                {
                    Error::Throw(std::string(in_value));
                }
                TargetType value;
                std::memcpy(&value, in_value.data(), sizeof(value));
                return value;
            }
        }
    };
}
}
