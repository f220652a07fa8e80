/*
 * Turns one element of an Arrow array into a string for comparison. ArrowCellText checks for null
 * first, then picks the typed read by the array's type, and passes floating-point, date and binary
 * values to the small formatters before it. Nothing is kept between calls.
 */
#pragma once
// A cell of an Arrow array as text, in the form TalvoTest::CellText shows the same value of a
// column set: "NULL", true/false, integers and %g doubles, dates as YYYY-MM-DD, binary as
// "x" and upper-case hex.

#include "ArrowIpc/ArrowArray.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace TalvoTest
{
    inline std::string DoubleText(double in_value)
    {
        // %g keeps six significant digits, so 1234567.0 gives "1.23457e+06" and values that differ
        // further down read the same.
        char text[64];
        std::snprintf(text, sizeof(text), "%g", in_value);
        return text;
    }

    inline std::string DateText(int64_t in_days)
    {
        // Days count from 1970-01-01 and may be negative: -1 becomes -86400 seconds, which gives
        // "1969-12-31". gmtime_r works in UTC, so the machine's time zone can't shift the day.
        const time_t seconds = static_cast<time_t>(in_days) * 86400;
        std::tm civil{};
        gmtime_r(&seconds, &civil);
        char text[32];
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d", civil.tm_year + 1900, civil.tm_mon + 1, civil.tm_mday);
        return text;
    }

    inline std::string HexText(std::string_view in_bytes)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        std::string hex = "x";
        // The unsigned type keeps the index within 0 to 15; bytes 0A FF give "x0AFF", and empty
        // input gives just "x".
        for (unsigned char c : in_bytes)
        {
            hex += DIGITS[c >> 4];
            hex += DIGITS[c & 15];
        }
        return hex;
    }

    inline std::string ArrowCellText(const Talvo::ArrowIpc::ArrowArray& in_array, int64_t in_row)
    {
        using Talvo::ArrowIpc::ArrowTypeId;
        if (in_array.IsNull(in_row))
        {
            return "NULL";
        }
        switch (in_array.GetType())
        {
            case ArrowTypeId::Boolean: return in_array.GetBoolValue(in_row) ? "true" : "false";
            // to_string promotes int8_t to int, so 65 reads "65" and not "A".
            case ArrowTypeId::Int8: return std::to_string(in_array.GetValue<int8_t>(in_row));
            case ArrowTypeId::Int16: return std::to_string(in_array.GetValue<int16_t>(in_row));
            case ArrowTypeId::Int32: return std::to_string(in_array.GetValue<int32_t>(in_row));
            case ArrowTypeId::Int64: return std::to_string(in_array.GetValue<int64_t>(in_row));
            case ArrowTypeId::Float32: return DoubleText(in_array.GetValue<float>(in_row));
            case ArrowTypeId::Float64: return DoubleText(in_array.GetValue<double>(in_row));
            case ArrowTypeId::Utf8: return std::string(in_array.GetView(in_row));
            case ArrowTypeId::Binary: return HexText(in_array.GetView(in_row));
            case ArrowTypeId::Date32: return DateText(in_array.GetValue<int32_t>(in_row));
            case ArrowTypeId::Null: break;
        }
        return "?";
    }
}
