#pragma once
// What the aggregate tests share: an operand whose value the test sets row by row, argument and
// result types, and the aggregate's result column.

#include "ValueTestSupport.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <cstring>
#include <optional>
#include <sqlext.h>
#include <string>
#include <vector>

namespace AggregateTest
{
    using namespace ValueTest;

    /// The operand of an aggregate: the value of the current row, set by the test, or NULL.
    /// Text rows are bytes; other rows the value of type T.
    template <typename T>
    class RowValue : public ETreeTest::CountingValue
    {
    public:
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            Support::SqlData* data = io_request.GetSqlData();
            if (!m_current)
            {
                data->SetNull(true);
                return false;
            }
            if constexpr (std::is_same<T, std::string>::value)
            {
                data->SetLength(static_cast<talvo_uint32>(m_current->size()));
                if (!m_current->empty())
                {
                    std::memcpy(data->GetBuffer(), m_current->data(), m_current->size());
                }
            }
            else
            {
                *static_cast<T*>(data->GetBuffer()) = *m_current;
            }
            return false;
        }

        std::optional<T> m_current;
    };

    /// A type with the given interval leading precision, fractional precision or scale.
    inline AutoPtr<Support::SqlTypeMetadata> MakeTypeWith(talvo_int16 in_sqlType, talvo_int32 in_leading,
                                                          talvo_int16 in_precision, talvo_int16 in_scale = 0)
    {
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(in_sqlType);
        if (type->IsIntervalType())
        {
            type->SetIntervalPrecision(in_leading);
            type->SetPrecision(in_precision);
        }
        else if ((SQL_NUMERIC == in_sqlType) || (SQL_DECIMAL == in_sqlType))
        {
            type->SetPrecision(in_precision);
            type->SetScale(in_scale);
        }
        else if (type->IsCharacterOrBinaryType())
        {
            type->SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
            type->SetOctetLength(512);
            type->SetColumnSize(512);
        }
        return type;
    }

    /// The aggregate as the factories read it: its result type and the default collation.
    inline AutoPtr<DSI::IColumn> MakeColumn(const Support::SqlTypeMetadata& in_resultType)
    {
        return AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            in_resultType.Clone(), AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())));
    }

    inline Support::TDWExactNumericType Exact(const char* in_text)
    {
        return Support::TDWExactNumericType(in_text, std::strlen(in_text), true);
    }

    inline std::string Text(const Support::TDWExactNumericType& in_value)
    {
        return in_value.ToString(true);
    }

    inline Support::TDWSingleFieldInterval Days(long long in_days)
    {
        return Support::TDWSingleFieldInterval(static_cast<talvo_uint32>(in_days < 0 ? -in_days : in_days), in_days < 0);
    }
}
