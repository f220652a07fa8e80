/*
 * Checks that converted values of pushed parameters are stored per parameter and handed back one
 * at a time, oldest first. The tests put values in with AddConvertedValue, lengthen the last one
 * with AppendDataToPreviouslyAddedConvertedValue, and take them out through ReadInteger and
 * ReadText, which turn a result into a string. Parameter 1 is fixed-length, 2 has no buffer and 3
 * is variable-length; 1 and 3 keep read positions of their own. Values are built in two shared
 * SqlData objects that the next call overwrites, so the store has to hold its own copy.
 */
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"

#include "Support/TypedDataWrapper/ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sql.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace Talvo::ODBC;
using namespace ConvTest;
typedef PreConvertedPushedParameterData::Layout Layout;

namespace
{
    class PreConvertedPushedParameterDataTest : public ConversionFixture, public ::testing::Test
    {
    protected:
        // Parameter numbers start at 1, so the three layouts belong to parameters 1, 2 and 3 in
        // that order. The SqlData members are made from the type members, which must therefore be
        // declared, and so initialised, before them.
        PreConvertedPushedParameterDataTest() :
            m_data({Layout::FIXED_LENGTH, Layout::NONE, Layout::VARIABLE_LENGTH}),
            m_integerType(SqlType(SQL_INTEGER)),
            m_textType(SqlType(SQL_VARCHAR)),
            m_integer(m_dataFactory.CreateNewSqlData(*m_integerType)),
            m_text(m_dataFactory.CreateNewSqlData(*m_textType))
        {
        }

        // Fills the one shared integer object and returns a reference to it, so a second call
        // changes what an earlier reference shows.
        SqlData& Integer(talvo_int32 in_value)
        {
            // A test may have left the shared object NULL; without this reset, Integer(3) after a
            // NULL row would still be NULL.
            m_integer->SetNull(false);
            std::memcpy(m_integer->GetBuffer(), &in_value, sizeof(in_value));
            return *m_integer;
        }

        SqlData& Text(const std::string& in_text)
        {
            m_text->SetNull(false);
            // The length is set before the buffer is fetched, so that the pointer used below
            // belongs to a buffer prepared for this many bytes.
            m_text->SetLength(static_cast<talvo_uint32>(in_text.size()));
            if (!in_text.empty())
            {
                std::memcpy(m_text->GetBuffer(), in_text.data(), in_text.size());
            }
            return *m_text;
        }

        // "DEFAULT", "NULL" or the value read back.
        std::string ReadInteger()
        {
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*m_integerType);
            // false stands for a DEFAULT row, stored as nullptr. A NULL row returns true and shows
            // only in the target's flag, so both checks are needed.
            if (!m_data.GetNextConvertedValue(1, *target))
            {
                return "DEFAULT";
            }
            if (target->IsNull())
            {
                return "NULL";
            }
            talvo_int32 value = 0;
            std::memcpy(&value, target->GetBuffer(), sizeof(value));
            return std::to_string(value);
        }

        std::string ReadText()
        {
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*m_textType);
            if (!m_data.GetNextConvertedValue(3, *target))
            {
                return "DEFAULT";
            }
            if (target->IsNull())
            {
                return "NULL";
            }
            const char* bytes = static_cast<const char*>(target->GetBuffer());
            // The length comes from the target, not from a terminator. The quotes tell an empty
            // value from the words NULL and DEFAULT.
            return "'" + std::string(bytes, bytes + target->GetLength()) + "'";
        }

        PreConvertedPushedParameterData m_data;
        AutoPtr<SqlTypeMetadata> m_integerType;
        AutoPtr<SqlTypeMetadata> m_textType;
        AutoPtr<SqlData> m_integer;
        AutoPtr<SqlData> m_text;
    };

    TEST_F(PreConvertedPushedParameterDataTest, ValuesAreReadBackInRowOrder)
    {
        EXPECT_TRUE(m_data.IsPreConvertedPushedParam(1));
        EXPECT_FALSE(m_data.IsPreConvertedPushedParam(2));
        EXPECT_TRUE(m_data.IsPreConvertedPushedParam(3));

        m_data.AddConvertedValue(1, &Integer(1));
        SqlData& null = Integer(0);
        null.SetNull(true);
        m_data.AddConvertedValue(1, &null);
        m_data.AddConvertedValue(1, &Integer(3));
        m_data.AddConvertedValue(1, nullptr);

        m_data.AddConvertedValue(3, &Text("ab"));
        // Extends the row of "ab" instead of opening a new one, so the calls for parameter 3 leave
        // four rows, not five.
        m_data.AppendDataToPreviouslyAddedConvertedValue(3, Text("cde"));
        m_data.AddConvertedValue(3, &Text(""));
        m_data.AddConvertedValue(3, nullptr);
        m_data.AddConvertedValue(3, &Text("xyz"));

        EXPECT_EQ("1", ReadInteger());
        EXPECT_EQ("NULL", ReadInteger());
        EXPECT_EQ("3", ReadInteger());
        EXPECT_EQ("DEFAULT", ReadInteger());

        EXPECT_EQ("'abcde'", ReadText());
        EXPECT_EQ("''", ReadText());
        EXPECT_EQ("DEFAULT", ReadText());
        EXPECT_EQ("'xyz'", ReadText());

        // Nothing left: an internal error that keeps the read position.
        EXPECT_THROW(ReadText(), std::runtime_error);
        EXPECT_THROW(ReadInteger(), std::runtime_error);
    }

    TEST_F(PreConvertedPushedParameterDataTest, SkippedValueLetsTheNextRowReadItsOwn)
    {
        m_data.AddConvertedValue(3, &Text("first"));
        m_data.AddConvertedValue(3, &Text("second"));
        m_data.AddConvertedValue(3, &Text("third"));
        EXPECT_EQ("'first'", ReadText());
        m_data.SkipNextConvertedValue(3); // the row of "second" failed
        EXPECT_EQ("'third'", ReadText());

        m_data.AddConvertedValue(1, &Integer(7));
        m_data.AddConvertedValue(1, nullptr);
        m_data.AddConvertedValue(1, &Integer(9));
        m_data.SkipNextConvertedValue(1);
        // The first skip passes 7 and the second the DEFAULT row, which takes up a place like a
        // value does, so 9 is next.
        m_data.SkipNextConvertedValue(1);
        EXPECT_EQ("9", ReadInteger());
    }

    TEST_F(PreConvertedPushedParameterDataTest, PiecesGoOnlyToTheVariableLengthValueAddedLast)
    {
        m_data.AddConvertedValue(1, &Integer(1));
        // A fixed-length value is complete once added, so a further piece is refused even though
        // there is a value to extend.
        EXPECT_THROW(m_data.AppendDataToPreviouslyAddedConvertedValue(1, Integer(2)), std::runtime_error);

        // After NULL there is no value to extend.
        SqlData& null = Text("");
        null.SetNull(true);
        m_data.AddConvertedValue(3, &null);
        EXPECT_THROW(m_data.AppendDataToPreviouslyAddedConvertedValue(3, Text("x")), std::runtime_error);

        // Parameters that are not pre-converted have no buffer.
        EXPECT_THROW(m_data.AddConvertedValue(2, &Integer(1)), std::runtime_error);
    }
}
