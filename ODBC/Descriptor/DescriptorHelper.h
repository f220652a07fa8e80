#pragma once
// Stateless helpers of the descriptor code: field value kinds, string fields, and the concise,
// verbose and subcode type numbers derived from one another.

#include "Support/TypedDataWrapper/AttributeType.h"
#include "Tools/TalvoTypes.h"

#include <cstring>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlDataTypeUtilities;
    class talvo_wstring;
}
namespace ODBC
{
    /// How a descriptor field's value is passed and read.
    enum DescFieldType
    {
        DESC_FIELD_POINTER = 0,
        DESC_FIELD_STRING = 1,
        DESC_FIELD_SMALLINT = 2,
        DESC_FIELD_USMALLINT = 3,
        DESC_FIELD_INTEGER = 4,
        DESC_FIELD_UINTEGER = 5,
        DESC_FIELD_LEN = 6,
        DESC_FIELD_ULEN = 7,
        DESC_FIELD_CUSTOM = 8
    };

    class DescriptorHelper
    {
    public:
        /// The kind of a standard field; DESC_FIELD_CUSTOM for every other number.
        static DescFieldType GetStandardFieldType(short in_fieldId);

        /// The standard kind, else the kind the data store's type utilities give the field.
        static DescFieldType GetFieldType(short in_fieldId, Support::SqlDataTypeUtilities& in_utilities);

        /// The kind of an attribute value type; an unknown type is HY091 "InvalidDescFieldIdent".
        static DescFieldType MapToDescFieldType(Support::AttributeType in_type);

        static bool IsStringField(short in_fieldId);

        /// SQL_INTERVAL for interval types, SQL_DATETIME for date and time types, else the type.
        static talvo_int16 GetDescTypeFromConciseType(talvo_int16 in_type);
        /// 1 to 3 for date and time types, 1 to 13 for intervals, else 0.
        static talvo_int16 GetIntervalCodeFromConciseType(talvo_int16 in_type);
        /// 90 + code for 1 to 3, else HY021.
        static talvo_int16 GetConciseTypeForDatetimeSubcode(talvo_int16 in_code);
        /// 100 + code for 1 to 13, else HY021.
        static talvo_int16 GetConciseTypeForIntervalSubcode(talvo_int16 in_code);
        static bool IsDatetimeCode(talvo_int16 in_code) { return (1 <= in_code) && (in_code <= 3); }
        static bool IsIntervalCode(talvo_int16 in_code) { return (1 <= in_code) && (in_code <= 13); }

        /// Writes text to the application in the driver manager's wide encoding (01004 when cut).
        static void ExtractStringData(Support::IWarningListener* in_listener, const Support::talvo_wstring& in_text,
                                      int in_bufferLength, void* out_value, int* out_length, bool in_lengthsInChars);

        /// The date and time concise types of the application's ODBC version (9-11 for ODBC 2,
        /// 91-93 for ODBC 3 and 3.80); other types unchanged.
        static talvo_int16 AdaptConciseTypeWithOdbcVersion(talvo_int16 in_type, talvo_uint32 in_odbcVersion);

        /// A typed field value from the address the descriptor hands over.
        template <typename T>
        static T ReadField(const void* in_value)
        {
            T value;
            std::memcpy(&value, in_value, sizeof(T));
            return value;
        }

        /// 07009 "InvalidDescIndex" for a record number SQL_DESC_COUNT (16-bit signed) cannot hold.
        static void CheckRecordNumber(unsigned short in_recNumber);

        /// 07002 "DescRecNotSeq" naming parameter in_number, which has no record to execute with.
        [[noreturn]] static void ThrowParameterNotBound(unsigned short in_number);

        /// Destroys record in_recNumber of a record vector with holes. When it was the last one
        /// counted, the vector ends before it; returns the count that follows: the highest record
        /// left (0 for none), or in_count when another record was dropped.
        template <typename Record>
        static talvo_int16 DropRecordFromVector(std::vector<Record*>& io_records, unsigned short in_recNumber,
                                                talvo_int16 in_count)
        {
            delete io_records[in_recNumber];
            io_records[in_recNumber] = nullptr;
            if (static_cast<talvo_int16>(in_recNumber) != in_count)
            {
                return in_count;
            }
            io_records.resize(in_recNumber);
            for (size_t i = io_records.size(); i > 1; --i)
            {
                if (nullptr != io_records[i - 1])
                {
                    return static_cast<talvo_int16>(i - 1);
                }
            }
            return 0;
        }

        /// Writes a number or pointer field where out_value is not null, and its size where
        /// out_length is not null.
        template <typename T>
        static void WriteField(const T& in_value, void* out_value, int* out_length)
        {
            if (nullptr != out_value)
            {
                std::memcpy(out_value, &in_value, sizeof(T));
            }
            if (nullptr != out_length)
            {
                *out_length = static_cast<int>(sizeof(T));
            }
        }
    };
}
}
