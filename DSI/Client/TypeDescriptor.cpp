#include "DSI/Client/TypeDescriptor.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

using namespace Talvo::DSI;
using Talvo::Support::SqlTypeMetadata;

namespace
{
    typedef TypeDescriptor::Field Field;

    bool OffsetOrder(const Field& in_left, const Field& in_right)
    {
        return in_left.m_offset < in_right.m_offset;
    }

    // Field ends are summed in 64 bits so that an offset near the 32-bit limit cannot wrap around
    // and pass the overlap or size checks.
    talvo_uint64 FieldEnd(const Field& in_field)
    {
        return static_cast<talvo_uint64>(in_field.m_offset) + in_field.m_length;
    }

    TypeDescriptor MakeSingle(TypeDescriptor::FieldType in_type, talvo_uint32 in_length)
    {
        return TypeDescriptor(Field{in_type, 0, in_length}, in_length, nullptr, nullptr);
    }

    // Consecutive 4-byte unsigned fields followed by the one-byte negative flag of an interval.
    TypeDescriptor MakeInterval(talvo_uint32 in_wordCount, size_t in_typeSize)
    {
        std::vector<Field> fields;
        for (talvo_uint32 i = 0; i < in_wordCount; ++i)
        {
            fields.push_back(Field{TypeDescriptor::FIELD_UINT32, 4 * i, 4});
        }
        fields.push_back(Field{TypeDescriptor::FIELD_UINT8, 4 * in_wordCount, 1});
        return TypeDescriptor(std::move(fields), in_typeSize, nullptr, nullptr);
    }

    TypeDescriptor MakeTime()
    {
        return TypeDescriptor(
            std::vector<Field>{
                {TypeDescriptor::FIELD_UINT16, 0, 2},
                {TypeDescriptor::FIELD_UINT16, 2, 2},
                {TypeDescriptor::FIELD_UINT16, 4, 2},
                {TypeDescriptor::FIELD_UINT32, 8, 4}},
            12,
            nullptr,
            nullptr);
    }

    TypeDescriptor MakeDate()
    {
        return TypeDescriptor(
            std::vector<Field>{
                {TypeDescriptor::FIELD_INT16, 0, 2},
                {TypeDescriptor::FIELD_UINT16, 2, 2},
                {TypeDescriptor::FIELD_UINT16, 4, 2}},
            6,
            nullptr,
            nullptr);
    }

    TypeDescriptor MakeTimestamp()
    {
        return TypeDescriptor(
            std::vector<Field>{
                {TypeDescriptor::FIELD_INT16, 0, 2},
                {TypeDescriptor::FIELD_UINT16, 2, 2},
                {TypeDescriptor::FIELD_UINT16, 4, 2},
                {TypeDescriptor::FIELD_UINT16, 6, 2},
                {TypeDescriptor::FIELD_UINT16, 8, 2},
                {TypeDescriptor::FIELD_UINT16, 10, 2},
                {TypeDescriptor::FIELD_UINT32, 12, 4}},
            16,
            nullptr,
            nullptr);
    }

    TypeDescriptor MakeGuid()
    {
        return TypeDescriptor(
            std::vector<Field>{
                {TypeDescriptor::FIELD_UINT32, 0, 4},
                {TypeDescriptor::FIELD_UINT16, 4, 2},
                {TypeDescriptor::FIELD_UINT16, 6, 2},
                {TypeDescriptor::FIELD_BYTES, 8, 8},
                {TypeDescriptor::FIELD_UINT8, 16, 1}},
            20,
            nullptr,
            nullptr);
    }
}

// Built at load in this order; destroyed in reverse at unload. The exact-numeric descriptor is
// defined first so that it is built first.
const TypeDescriptor TypeDescriptor::s_exactNumericTypeDesc = TypeDescriptor::InitExactNumericDesc();

namespace
{
    const TypeDescriptor s_i8TypeDesc = MakeSingle(TypeDescriptor::FIELD_INT8, 1);
    const TypeDescriptor s_u8TypeDesc = MakeSingle(TypeDescriptor::FIELD_UINT8, 1);
    const TypeDescriptor s_i16TypeDesc = MakeSingle(TypeDescriptor::FIELD_INT16, 2);
    const TypeDescriptor s_u16TypeDesc = MakeSingle(TypeDescriptor::FIELD_UINT16, 2);
    const TypeDescriptor s_i32TypeDesc = MakeSingle(TypeDescriptor::FIELD_INT32, 4);
    const TypeDescriptor s_u32TypeDesc = MakeSingle(TypeDescriptor::FIELD_UINT32, 4);
    const TypeDescriptor s_i64TypeDesc = MakeSingle(TypeDescriptor::FIELD_INT64, 8);
    const TypeDescriptor s_u64TypeDesc = MakeSingle(TypeDescriptor::FIELD_UINT64, 8);
    const TypeDescriptor s_floatTypeDesc = MakeSingle(TypeDescriptor::FIELD_FLOAT, 4);
    const TypeDescriptor s_doubleTypeDesc = MakeSingle(TypeDescriptor::FIELD_DOUBLE, 8);
    const TypeDescriptor s_timeTypeDesc = MakeTime();
    const TypeDescriptor s_dateTypeDesc = MakeDate();
    const TypeDescriptor s_timestampTypeDesc = MakeTimestamp();
    const TypeDescriptor s_guidTypeDesc = MakeGuid();
    const TypeDescriptor s_singleFieldIntervalTypeDesc = MakeInterval(1, 8);
    const TypeDescriptor s_yearMonthIntervalTypeDesc = MakeInterval(2, 12);
    const TypeDescriptor s_dayHourIntervalTypeDesc = MakeInterval(2, 12);
    const TypeDescriptor s_dayMinuteIntervalTypeDesc = MakeInterval(3, 16);
    const TypeDescriptor s_daySecondIntervalTypeDesc = MakeInterval(5, 24);
    const TypeDescriptor s_hourMinuteIntervalTypeDesc = MakeInterval(2, 12);
    const TypeDescriptor s_hourSecondIntervalTypeDesc = MakeInterval(4, 20);
    const TypeDescriptor s_minuteSecondIntervalTypeDesc = MakeInterval(3, 16);
    const TypeDescriptor s_secondIntervalTypeDesc = MakeInterval(2, 12);
}

TypeDescriptor::TypeDescriptor() :
    m_typeSize(0),
    m_validate(nullptr),
    m_validateContext(nullptr)
{
}

TypeDescriptor::TypeDescriptor(
    const Field& in_field,
    size_t in_typeSize,
    ValidateFunction in_validate,
    const void* in_validateContext) :
    m_typeSize(in_typeSize),
    m_validate(in_validate),
    m_validateContext(in_validateContext)
{
    m_fields.push_back(in_field);
    if ((0 != in_typeSize) && (in_typeSize < FieldEnd(in_field)))
    {
        TALVO_THROW(std::runtime_error(
            "Talvo::TypeDescriptor::TypeDescriptor(const Field&, size_t): in_typeSize non-zero and too small for "
            "given field."));
    }
}

TypeDescriptor::TypeDescriptor(
    std::vector<Field> in_fields,
    size_t in_typeSize,
    ValidateFunction in_validate,
    const void* in_validateContext) :
    m_fields(std::move(in_fields)),
    m_typeSize(in_typeSize),
    m_validate(in_validate),
    m_validateContext(in_validateContext)
{
    if (m_fields.empty())
    {
        TALVO_THROW(std::runtime_error("Talvo::TypeDescriptor::TypeDescriptor(): in_fields is empty."));
    }
    TALVO_ASSERT_MSG(m_fields.size() < UINT32_MAX, "%s", "m_fields.size() < TALVO_UINT32_MAX");

    // Checked on a sorted copy: the creator's order is part of the descriptor.
    std::vector<Field> sorted(m_fields);
    if (1 < sorted.size())
    {
        std::sort(sorted.begin(), sorted.end(), OffsetOrder);
    }
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
    {
        if (sorted[i + 1].m_offset < FieldEnd(sorted[i]))
        {
            TALVO_THROW(std::runtime_error("Talvo::TypeDescriptor::TypeDescriptor(): Fields overlap."));
        }
        if (FIELD_VAR_BYTES == sorted[i].m_type)
        {
            TALVO_THROW(std::runtime_error(
                "Talvo::TypeDescriptor::TypeDescriptor(): Only highest-offset field may be of type "
                "FIELD_VAR_BYTES."));
        }
    }
    if ((0 != in_typeSize) && (in_typeSize < FieldEnd(sorted.back())))
    {
        TALVO_THROW(std::runtime_error(
            "Talvo::TypeDescriptor::TypeDescriptor(const std::vector<Field>&, size_t): in_typeSize non-zero and too "
            "small for given field(s)."));
    }
}

TypeDescriptor TypeDescriptor::InitExactNumericDesc()
{
    std::vector<Field> fields;
    fields.push_back(Field{FIELD_INT32, 0, 4});
    for (talvo_uint32 word = 0; word < 14; ++word)
    {
        fields.push_back(Field{FIELD_UINT32, 4 + 4 * word, 4});
    }
    fields.push_back(Field{FIELD_UINT16, 60, 2});
    fields.push_back(Field{FIELD_INT8, 64, 1});
    fields.push_back(Field{FIELD_INT8, 65, 1});
    return TypeDescriptor(std::move(fields), 68, &Support::TDWExactNumericType::Validate, nullptr);
}

TypeDescriptor TypeDescriptor::GetDescriptorForStandardType(const SqlTypeMetadata& in_metadata)
{
    if ((0 != in_metadata.GetUserDataType()) || (1 != in_metadata.GetDataTypeVersion()))
    {
        TALVO_THROW(std::runtime_error(
            "Talvo::TypeDescriptor::GetDescriptorForStandardType(): Non-standard type given."));
    }

    switch (in_metadata.GetTDWType())
    {
        case Support::TDW_SQL_CHAR:
        case Support::TDW_SQL_VARCHAR:
        case Support::TDW_SQL_LONGVARCHAR:
        case Support::TDW_SQL_WCHAR:
        case Support::TDW_SQL_WVARCHAR:
        case Support::TDW_SQL_WLONGVARCHAR:
        case Support::TDW_SQL_BINARY:
        case Support::TDW_SQL_VARBINARY:
        case Support::TDW_SQL_LONGVARBINARY:
        {
            TypeDescriptor result;
            const talvo_uint64 octetLength = in_metadata.GetOctetLength();
            const talvo_uint32 length =
                (octetLength < UINT32_MAX) ? static_cast<talvo_uint32>(octetLength) : UINT32_MAX;
            result.m_fields.push_back(Field{FIELD_VAR_BYTES, 0, length});
            return result;
        }
        case Support::TDW_SQL_BIT:
        case Support::TDW_SQL_UTINYINT:
            return s_u8TypeDesc;
        case Support::TDW_SQL_NUMERIC:
        case Support::TDW_SQL_DECIMAL:
            return s_exactNumericTypeDesc;
        case Support::TDW_SQL_STINYINT:
            return s_i8TypeDesc;
        case Support::TDW_SQL_SSMALLINT:
            return s_i16TypeDesc;
        case Support::TDW_SQL_USMALLINT:
            return s_u16TypeDesc;
        case Support::TDW_SQL_SINTEGER:
            return s_i32TypeDesc;
        case Support::TDW_SQL_UINTEGER:
            return s_u32TypeDesc;
        case Support::TDW_SQL_SBIGINT:
            return s_i64TypeDesc;
        case Support::TDW_SQL_UBIGINT:
            return s_u64TypeDesc;
        case Support::TDW_SQL_REAL:
            return s_floatTypeDesc;
        case Support::TDW_SQL_FLOAT:
        case Support::TDW_SQL_DOUBLE:
            return s_doubleTypeDesc;
        case Support::TDW_SQL_TYPE_DATE:
            return s_dateTypeDesc;
        case Support::TDW_SQL_TYPE_TIME:
            return s_timeTypeDesc;
        case Support::TDW_SQL_TYPE_TIMESTAMP:
            return s_timestampTypeDesc;
        case Support::TDW_SQL_INTERVAL_DAY:
        case Support::TDW_SQL_INTERVAL_HOUR:
        case Support::TDW_SQL_INTERVAL_MINUTE:
        case Support::TDW_SQL_INTERVAL_MONTH:
        case Support::TDW_SQL_INTERVAL_YEAR:
            return s_singleFieldIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_DAY_TO_HOUR:
            return s_dayHourIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_DAY_TO_MINUTE:
            return s_dayMinuteIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_DAY_TO_SECOND:
            return s_daySecondIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
            return s_hourMinuteIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_HOUR_TO_SECOND:
            return s_hourSecondIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
            return s_minuteSecondIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_SECOND:
            return s_secondIntervalTypeDesc;
        case Support::TDW_SQL_INTERVAL_YEAR_TO_MONTH:
            return s_yearMonthIntervalTypeDesc;
        case Support::TDW_SQL_GUID:
            return s_guidTypeDesc;
        default:
            break;
    }

    TALVO_LOG_ERROR(
        &Support::ILogger::GetGlobalLogger(),
        "Talvo::Brisel",
        "TypeDescriptor",
        "GetDescriptorForStandardType",
        "Invalid TDWType %d (SQL type is: %d)",
        static_cast<int>(in_metadata.GetTDWType()),
        static_cast<int>(in_metadata.GetSqlType()));
    TALVO_THROW(std::runtime_error("Talvo::TypeDescriptor::GetDescriptorForStandardType(): Invalid TDWType."));
}
