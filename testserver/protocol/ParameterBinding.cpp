/*
 * Turns one thrift statement parameter into the value SQLite binds. A text value is converted by
 * its declared type, a double or boolean is taken as it is, and a parameter without a value keeps
 * the default BindValue. The name or position is filled in last, because several branches assign a
 * whole new BindValue and would wipe it.
 */
#include "testserver/protocol/ParameterBinding.h"

#include "testserver/storage/StoredValues.h"

#include <cstdlib>
#include <strings.h>

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
    BindValue ToBindValue(const TSparkParameter& in_parameter, std::size_t in_index)
    {
        BindValue value;
        if (in_parameter.__isset.value)
        {
            const TSparkParameterValue& given = in_parameter.value;
            const std::string type = in_parameter.__isset.type ? in_parameter.type : "";
            if (given.__isset.stringValue)
            {
                const ColumnType mapped = MapDeclaredType(type);
                // Without a declared type the value is bound as text, whatever MapDeclaredType
                // makes of the empty name.
                const WireKind kind = type.empty() ? WireKind::STRING : GetWireKind(mapped.m_typeId);
                char* end = nullptr;
                if (WireKind::BOOL == kind)
                {
                    // "true" in any letter case and "1" give 1; other text, such as "yes", gives
                    // 0.
                    value = BindValue::Integer(0 == strcasecmp(given.stringValue.c_str(), "true") ||
                                               given.stringValue == "1");
                }
                else if ((WireKind::BYTE == kind || WireKind::I16 == kind || WireKind::I32 == kind ||
                          WireKind::I64 == kind))
                {
                    const long long number = std::strtoll(given.stringValue.c_str(), &end, 10);
                    // The text must be a number to its end: "42" binds as an integer, "42abc" as
                    // text. Empty text needs its own test, since strtoll stops right at its
                    // terminator and it would pass as 0.
                    value = (end && *end == '\0' && !given.stringValue.empty()) ? BindValue::Integer(number)
                                                                                : BindValue::Text(given.stringValue);
                }
                else if (WireKind::DOUBLE == kind)
                {
                    value.m_kind = BindValue::Kind::REAL;
                    value.m_real = std::strtod(given.stringValue.c_str(), &end);
                }
                else if (WireKind::BINARY == kind)
                {
                    // Bytes, equal to the same bytes written as X'…'.
                    value = BindValue::Text(given.stringValue);
                    // Changes the kind alone; the bytes stay where Text put them.
                    value.m_kind = BindValue::Kind::BLOB;
                }
                else
                {
                    // A timestamp is kept in one form, whatever fraction digits it came with.
                    std::string timestamp;
                    // When CanonicalTimestamp returns false, the text is bound as it came.
                    const bool isTimestamp = (TTypeId::TIMESTAMP_TYPE == mapped.m_typeId) && !type.empty() &&
                        CanonicalTimestamp(given.stringValue, timestamp);
                    value = BindValue::Text(isTimestamp ? timestamp : given.stringValue);
                }
            }
            else if (given.__isset.doubleValue)
            {
                value.m_kind = BindValue::Kind::REAL;
                value.m_real = given.doubleValue;
            }
            else if (given.__isset.booleanValue)
            {
                value = BindValue::Integer(given.booleanValue ? 1 : 0);
            }
        }
        if (in_parameter.__isset.name)
        {
            value.m_name = in_parameter.name;
        }
        else
        {
            // SQLite numbers parameters from 1, so without an ordinal the parameter at index 0
            // gets position 1.
            value.m_position = in_parameter.__isset.ordinal ? in_parameter.ordinal : static_cast<int>(in_index + 1);
        }
        return value;
    }
}
}
