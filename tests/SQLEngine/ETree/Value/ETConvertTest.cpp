// A character value converted into each numeric and date-time type: a valid text gives its value,
// a text that is no number or date-time literal raises 22018, a number outside the type 22003, and
// a date-time literal naming no real day or time 22007; a failed conversion never yields NULL.

#include "../ETreeTestNodes.h"

#include "SQLEngine/ETree/Value/ETConvert.h"
#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace ETreeTest;

namespace
{
    // Copies the delivered bytes into a value of the C type and prints it. The length must equal
    // the size of that type, which catches a conversion that delivers a wider or narrower number.
    template <typename T>
    std::string Read(const Support::SqlData& in_data)
    {
        T value{};
        EXPECT_EQ(sizeof(value), in_data.GetLength());
        std::memcpy(&value, const_cast<Support::SqlData&>(in_data).GetBuffer(), sizeof(value));
        std::ostringstream text;
        // The unary plus promotes a one-byte integer to int; without it the stream would print
        // -128 as a character.
        text << +value;
        return text.str();
    }

    // The delivered value as text: numbers in decimal, date-time values in their literal form.
    std::string AsText(talvo_int16 in_type, const Support::SqlData& in_data)
    {
        const void* buffer = const_cast<Support::SqlData&>(in_data).GetBuffer();
        switch (in_type)
        {
            case SQL_TINYINT: return Read<talvo_int8>(in_data);
            case SQL_SMALLINT: return Read<talvo_int16>(in_data);
            case SQL_INTEGER: return Read<talvo_int32>(in_data);
            case SQL_BIGINT: return Read<talvo_int64>(in_data);
            case SQL_REAL: return Read<float>(in_data);
            case SQL_DOUBLE: return Read<double>(in_data);
            case SQL_TYPE_DATE: return static_cast<const Support::TDWDate*>(buffer)->ToString();
            case SQL_TYPE_TIME: return static_cast<const Support::TDWTime*>(buffer)->ToString(0, false);
            case SQL_TYPE_TIMESTAMP: return static_cast<const Support::TDWTimestamp*>(buffer)->ToString(0, false);
        }
        // Matches no expected text, so a case with a type missing from the switch fails visibly.
        return "unexpected type";
    }

    // The base fixture supplies the statement whose listener and connection the conversion node
    // takes; Converted builds a fresh node, literal and request for one text.
    class ETConvertTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        // in_text converted into in_type: the value as text, "NULL", or the SQLSTATE raised.
        std::string Converted(const char* in_text, talvo_int16 in_type)
        {
            Support::SqlTypeMetadataFactory& types = *Support::SqlTypeMetadataFactorySingleton::GetInstance();
            Support::AutoPtr<Support::SqlTypeMetadata> source = types.CreateNewSqlTypeMetadata(SQL_VARCHAR);
            // The declared length is one more than the characters of the text: "-128" gets 5.
            source->SetLength(std::strlen(in_text) + 1);
            Support::AutoPtr<Support::SqlTypeMetadata> target = types.CreateNewSqlTypeMetadata(in_type);
            ETConvert node(*target, SharedPtr<ETValueExpr>(new ETVariableLiteral(Support::talvo_wstring(in_text))), *source,
                           m_statement.m_listener, m_statement.m_engineConnection);
            Support::DataRequest request(*target, true);
            request.SetMaxSize(-1);
            // The node is opened before the read, and the read alone runs under ErrorOf, so an
            // error from Open would not be turned into an SQLSTATE.
            node.Open();
            const std::string error = TalvoTest::ErrorOf([&] { node.RetrieveData(request); });
            if ("no error" != error)
            {
                // The error text starts with its five-character SQLSTATE, such as 22003, which is
                // all the cases compare.
                return error.substr(0, 5);
            }
            // NULL is reported under its own name and no case expects it, so a failed conversion
            // that quietly gave NULL would not match its SQLSTATE.
            return request.GetSqlData()->IsNull() ? "NULL" : AsText(in_type, *request.GetSqlData());
        }
    };
}

TEST_F(ETConvertTest, TextConvertsIntoNumbersAndDatesOrRaises)
{
    struct Case
    {
        const char* m_text;
        talvo_int16 m_type;
        const char* m_expected;
    };
    // Many numbers sit at the edge of their type: 128 is one above the largest signed byte, -32769
    // one below the smallest 16-bit integer, 1e39 is beyond the float maximum of about 3.4e38 and
    // 1e309 beyond the double maximum of about 1.8e308. Spaces around a number are accepted, as in
    // " 32767 ", but one between digits is not. Shape and calendar fail differently: 2023-02-29 is
    // well formed but no real day, so 22007, while 2024-01-31T is no literal, so 22018.
    const Case cases[] = {
        {"-128", SQL_TINYINT, "-128"},
        {"128", SQL_TINYINT, "22003"},
        {"x", SQL_TINYINT, "22018"},
        {" 32767 ", SQL_SMALLINT, "32767"},
        {"-32769", SQL_SMALLINT, "22003"},
        {"1a", SQL_SMALLINT, "22018"},
        {"2147483647", SQL_INTEGER, "2147483647"},
        {"2147483648", SQL_INTEGER, "22003"},
        {"x", SQL_INTEGER, "22018"},
        {"", SQL_INTEGER, "22018"},
        {"-9223372036854775808", SQL_BIGINT, "-9223372036854775808"},
        {"9223372036854775808", SQL_BIGINT, "22003"},
        {"1 2", SQL_BIGINT, "22018"},
        {"1.5", SQL_REAL, "1.5"},
        {"1e39", SQL_REAL, "22003"},
        {"one", SQL_REAL, "22018"},
        {"-2.25", SQL_DOUBLE, "-2.25"},
        {"1e309", SQL_DOUBLE, "22003"},
        {"2.2.2", SQL_DOUBLE, "22018"},
        {"2024-02-29", SQL_TYPE_DATE, "2024-02-29"},
        {"2023-02-29", SQL_TYPE_DATE, "22007"},
        {"yesterday", SQL_TYPE_DATE, "22018"},
        {"23:59:59", SQL_TYPE_TIME, "23:59:59"},
        {"24:00:01", SQL_TYPE_TIME, "22007"},
        {"noon", SQL_TYPE_TIME, "22018"},
        {"2024-01-31 12:30:00", SQL_TYPE_TIMESTAMP, "2024-01-31 12:30:00"},
        {"2024-01-32 12:30:00", SQL_TYPE_TIMESTAMP, "22007"},
        {"2024-01-31T", SQL_TYPE_TIMESTAMP, "22018"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_text) + " as type " + std::to_string(c.m_type));
        EXPECT_EQ(c.m_expected, Converted(c.m_text, c.m_type));
    }
}
