#pragma once
// How the logic-test runner turns result cells into the text a script expects, and compares a
// result with a record: sort modes, the hash form of large results, and labels.

#include "LogicScript.h"

#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlConverterFactory;
    class SqlData;
}
}

namespace LogicTest
{
    /// A cell that has no text for its column's type letter; the record fails with the reason.
    class RenderError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Renders cells through the project's SQL-to-C converters.
    class ValueRenderer
    {
    public:
        ValueRenderer(Talvo::Support::SqlConverterFactory& in_converters, Talvo::Support::IWarningListener& in_listener);

        /// I: an integer, an exact or approximate number truncated toward zero, BIT as 0 or 1,
        /// a text as the integer it starts with (LeadingInteger); R: "%.3f"; T: the text with
        /// each byte outside 0x20 to 0x7E as "@". NULL is "NULL" and an empty text "(empty)".
        /// Raises RenderError for a value the letter does not take.
        std::string Render(Talvo::Support::SqlData& in_value, char in_type);

    private:
        std::string Convert(Talvo::Support::SqlData& in_value, talvo_int16 in_cType, std::vector<char>& io_buffer);

        Talvo::Support::SqlConverterFactory& m_converters;
        Talvo::Support::IWarningListener& m_listener;
        Talvo::Support::SqlCTypeMetadataFactory m_cTypes;
    };

    /// The integer a text starts with, as the format shows a text in an I column: spaces, a
    /// sign and digits, 0 without digits ("abc"), the nearest end of the 64-bit range past it.
    std::string LeadingInteger(const std::string& in_text);

    /// Text as the format prints it: "(empty)" for none, "@" for each byte outside 0x20 to 0x7E.
    std::string PrintableText(const std::string& in_utf8);

    /// A value of "%.3f", without the sign of a value that rounds to zero.
    std::string FormatReal(double in_value);

    /// Sorts rendered values as the mode asks: rows compared value by value as bytes, or all
    /// values as one list.
    void SortValues(SortMode in_mode, size_t in_columns, std::vector<std::string>& io_values);

    /// The values as the rows of a script's expected section, a row per line and its values
    /// apart by tabs; unless in_isOrdered, in the order rowsort compares them.
    std::string ScriptRows(std::vector<std::string> in_values, size_t in_columns, bool in_isOrdered);

    /// "K values hashing to H": H is the MD5 of each value followed by a line feed.
    std::string HashForm(const std::vector<std::string>& in_values);

    /// Where two value lists first differ (the shorter list's size when one is a prefix of the
    /// other); the size of both when they are equal.
    size_t FirstDifference(const std::vector<std::string>& in_expected, const std::vector<std::string>& in_actual);

    /// Whether a query's (sorted) values match the record: one by one, or by hash when the
    /// record expects a hash or the result has more values than the threshold in force.
    /// out_expected and out_shown get the forms compared.
    bool ValuesMatch(const Record& in_record, const std::vector<std::string>& in_actual,
                     std::vector<std::string>& out_expected, std::vector<std::string>& out_shown);
}
