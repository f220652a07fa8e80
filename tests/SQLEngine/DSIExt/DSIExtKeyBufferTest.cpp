// Key buffers: the kind each column type gets, what setting, going NULL and cloning do to each
// kind, and the errors.

#include "SQLEngine/DSIExt/DSIExtKeyBuffer.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "SQLEngine/DSIExt/KeySegmentText.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlTypeMetadata;
using TalvoTest::BytesOf;
using TalvoTest::SegmentOf;

// The cast succeeds only for this exact T, so int and unsigned int buffers are told apart although
// both hold 4 bytes.
template <typename T>
bool IsFixed(const DSIExtKeyBuffer& in_buffer)
{
    return nullptr != dynamic_cast<const DSIExtFixedLengthKeyBuffer<T>*>(&in_buffer);
}

bool IsVariable(const DSIExtKeyBuffer& in_buffer)
{
    return nullptr != dynamic_cast<const DSIExtVarLengthKeyBuffer*>(&in_buffer);
}

bool IsAttached(const DSIExtKeyBuffer& in_buffer)
{
    return nullptr != dynamic_cast<const DSIExtAttachedKeyBuffer*>(&in_buffer);
}

class DSIExtKeyBufferTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The singleton takes over the new object and
    // TearDownTestSuite has it deleted, so tests can use the instance but must not delete it.
    static void SetUpTestSuite()
    {
        Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
    }

    static void TearDownTestSuite() { Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance(); }

    // The caller owns the metadata and may change it afterwards, as the tests for user-defined and
    // unsupported types do.
    AutoPtr<SqlTypeMetadata> Type(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        return m_columns.Factory().CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned);
    }

    TalvoTest::ColumnMaker m_columns;
};

TEST_F(DSIExtKeyBufferTest, EachColumnTypeGetsItsBufferKind)
{
    struct Case
    {
        talvo_int16 sqlType;
        bool isUnsigned;
        // Tells the fixed-size kinds apart by their value type.
        std::function<bool(const DSIExtKeyBuffer&)> isExpected;
        /// The value length of a fixed-size record; 0 for variable-length kinds.
        size_t recordSize;
    };
    const Case cases[] = {
        {SQL_CHAR, false, IsVariable, 0},
        {SQL_WLONGVARCHAR, false, IsVariable, 0},
        {SQL_LONGVARBINARY, false, IsVariable, 0},
        {SQL_NUMERIC, false, IsFixed<Talvo::Support::TDWExactNumericType>, sizeof(Talvo::Support::TDWExactNumericType)},
        {SQL_DECIMAL, false, IsFixed<Talvo::Support::TDWExactNumericType>, sizeof(Talvo::Support::TDWExactNumericType)},
        {SQL_INTEGER, false, IsFixed<int>, 4},
        {SQL_INTEGER, true, IsFixed<unsigned int>, 4},
        {SQL_SMALLINT, true, IsFixed<unsigned short>, 2},
        {SQL_SMALLINT, false, IsFixed<short>, 2},
        {SQL_TINYINT, false, IsFixed<signed char>, 1},
        {SQL_TINYINT, true, IsFixed<unsigned char>, 1},
        {SQL_BIGINT, true, IsFixed<unsigned long long>, 8},
        {SQL_BIGINT, false, IsFixed<long long>, 8},
        // BIT is unsigned whatever the metadata says.
        {SQL_BIT, false, IsFixed<unsigned char>, 1},
        {SQL_REAL, false, IsFixed<float>, 4},
        // FLOAT is double precision.
        {SQL_FLOAT, false, IsFixed<double>, 8},
        {SQL_DOUBLE, false, IsFixed<double>, 8},
        {SQL_TYPE_DATE, false, IsFixed<Talvo::Support::TDWDate>, sizeof(Talvo::Support::TDWDate)},
        {SQL_TYPE_TIME, false, IsFixed<Talvo::Support::TDWTime>, sizeof(Talvo::Support::TDWTime)},
        {SQL_TYPE_TIMESTAMP, false, IsFixed<Talvo::Support::TDWTimestamp>, sizeof(Talvo::Support::TDWTimestamp)},
        {SQL_GUID, false, IsFixed<Talvo::Support::TDWGuid>, sizeof(Talvo::Support::TDWGuid)},
        {SQL_INTERVAL_MINUTE, false, IsFixed<Talvo::Support::TDWSingleFieldInterval>,
         sizeof(Talvo::Support::TDWSingleFieldInterval)},
        {SQL_INTERVAL_YEAR_TO_MONTH, false, IsFixed<Talvo::Support::TDWYearMonthInterval>,
         sizeof(Talvo::Support::TDWYearMonthInterval)},
        {SQL_INTERVAL_DAY_TO_SECOND, false, IsFixed<Talvo::Support::TDWDaySecondInterval>,
         sizeof(Talvo::Support::TDWDaySecondInterval)},
    };
    for (const Case& c : cases)
    {
        // One metadata object serves both copy settings, so a difference between the two buffers
        // can only come from the flag.
        AutoPtr<SqlTypeMetadata> type = Type(c.sqlType, c.isUnsigned);
        for (bool copy : {true, false})
        {
            SCOPED_TRACE(std::to_string(c.sqlType) + (c.isUnsigned ? " unsigned" : "") + (copy ? " copy" : " attach"));
            AutoPtr<DSIExtKeyBuffer> buffer = DSIExtKeyBuffer::CreateBuffer(*type, copy);
            // A buffer starts out NULL, with length 0, until a value is set.
            EXPECT_TRUE(buffer->IsNull());
            EXPECT_EQ(0u, buffer->GetSegment().m_length);
            // The variable-length rows branch off here: copy gives an owning buffer, no copy gives
            // one attached to the caller's bytes.
            if (0 == c.recordSize)
            {
                // Only variable-length types heed the copy flag.
                EXPECT_EQ(copy, buffer->IsOwning());
                EXPECT_TRUE(copy ? IsVariable(*buffer) : IsAttached(*buffer));
                continue;
            }
            EXPECT_TRUE(buffer->IsOwning());
            EXPECT_TRUE(c.isExpected(*buffer));
            // The same byte repeated over the full record, 4 times for an INTEGER. It need not be
            // a meaningful date or number, because what goes in has to come out byte for byte.
            const std::string record(c.recordSize, '\x5a');
            buffer->SetValue(SegmentOf(record));
            EXPECT_EQ(record, BytesOf(buffer->GetSegment()));
        }
    }
}

TEST_F(DSIExtKeyBufferTest, AUserDefinedTypeIsOpaqueBytes)
{
    AutoPtr<SqlTypeMetadata> type = Type(SQL_INTEGER);
    // From here on the SQL_INTEGER underneath no longer selects the int buffer: the two calls
    // below expect the same kinds as for character and binary columns.
    type->SetUserDataType(7);
    EXPECT_TRUE(IsVariable(*DSIExtKeyBuffer::CreateBuffer(*type, true)));
    EXPECT_TRUE(IsAttached(*DSIExtKeyBuffer::CreateBuffer(*type, false)));
}

TEST_F(DSIExtKeyBufferTest, ATypeOutsideTheTableIsRefused)
{
    AutoPtr<SqlTypeMetadata> type = Type(SQL_INTEGER);
    for (talvo_int16 sqlType : {0, 14})
    {
        SCOPED_TRACE(sqlType);
        // The code is changed on metadata created for a supported type, so the refusal comes from
        // CreateBuffer.
        type->SetSqlType(sqlType);
        // The expected name is taken from the same utilities, so the test does not fix its
        // wording. For 14 the error text ends in that name, a bar and 14.
        const std::string name = Talvo::Support::SqlDataTypeUtilitiesSingleton::GetInstance()
                                     ->GetStringForSqlType(sqlType)
                                     .GetAsAnsiString(Talvo::Support::ENC_UTF8);
        EXPECT_EQ("HY000|3|SQLTypeNotSupported|" + name + "|" + std::to_string(sqlType),
                  TalvoTest::ErrorOf([&] { DSIExtKeyBuffer::CreateBuffer(*type, true); }));
    }
}

// Takes one buffer through value, NULL, empty and clone for each variable-length kind, then a
// fixed one through value, NULL and value.
TEST_F(DSIExtKeyBufferTest, SettingValuesNullAndEmptyOnEveryKind)
{
    AutoPtr<SqlTypeMetadata> text = Type(SQL_VARCHAR);
    for (bool copy : {true, false})
    {
        SCOPED_TRACE(copy ? "owning" : "attached");
        AutoPtr<DSIExtKeyBuffer> buffer = DSIExtKeyBuffer::CreateBuffer(*text, copy);
        std::string source = "abc";
        buffer->SetValue(SegmentOf(source));
        EXPECT_EQ("abc", BytesOf(buffer->GetSegment()));
        // Only an attached buffer sees the caller's bytes change.
        source[0] = 'x';
        EXPECT_EQ(copy ? "abc" : "xbc", BytesOf(buffer->GetSegment()));
        // The address shows it as well: an attached buffer points at the caller's bytes, an owning
        // one at its own.
        EXPECT_EQ(copy, buffer->GetSegment().m_data != source.data());

        // A default segment is how a caller sets NULL.
        buffer->SetValue(DSIExtKeySegment());
        EXPECT_TRUE(buffer->IsNull());
        EXPECT_EQ(0u, buffer->GetSegment().m_length);

        // An empty value is not NULL.
        const char empty[1] = {0};
        // The pointer is what separates empty from NULL: length 0 with a valid address is a value.
        buffer->SetValue(DSIExtKeySegment(empty, 0));
        EXPECT_FALSE(buffer->IsNull());
        EXPECT_NE(nullptr, buffer->GetSegment().m_data);
        EXPECT_EQ(0u, buffer->GetSegment().m_length);
        // Its clone is empty too, and owning.
        AutoPtr<DSIExtKeyBuffer> clone = buffer->Clone();
        // Holds for the attached buffer as well, whose clone must not depend on the caller's
        // bytes.
        EXPECT_TRUE(clone->IsOwning());
        EXPECT_FALSE(clone->IsNull());
        EXPECT_EQ("", BytesOf(clone->GetSegment()));
    }

    AutoPtr<SqlTypeMetadata> integer = Type(SQL_INTEGER);
    // Created with copy off on purpose: a fixed buffer owns its value all the same.
    AutoPtr<DSIExtKeyBuffer> fixed = DSIExtKeyBuffer::CreateBuffer(*integer, false);
    const int value = 42;
    fixed->SetValue(DSIExtKeySegment(&value, sizeof(value)));
    fixed->SetValue(DSIExtKeySegment());
    EXPECT_TRUE(fixed->IsNull());
    EXPECT_EQ(0u, fixed->GetSegment().m_length);
    const int next = -7;
    // NULL must not stick; the next value makes the buffer usable again at its full length.
    fixed->SetValue(DSIExtKeySegment(&next, sizeof(next)));
    ASSERT_FALSE(fixed->IsNull());
    EXPECT_EQ(sizeof(int), fixed->GetSegment().m_length);
    int read = 0;
    // The segment gives untyped bytes, so they are copied into an int instead of being read
    // through a cast pointer.
    std::memcpy(&read, fixed->GetSegment().m_data, sizeof(read));
    EXPECT_EQ(-7, read);
}

// A BIGINT record is 8 bytes, so 0, 4 and 9 are all wrong. Length 0 is refused here, although a
// variable-length buffer takes it as an empty value.
TEST_F(DSIExtKeyBufferTest, AFixedBufferRefusesAValueOfAnotherLength)
{
    AutoPtr<SqlTypeMetadata> type = Type(SQL_BIGINT);
    AutoPtr<DSIExtKeyBuffer> buffer = DSIExtKeyBuffer::CreateBuffer(*type, true);
    const long long value = 5;
    buffer->SetValue(DSIExtKeySegment(&value, sizeof(value)));
    const char shortValue[4] = {1, 2, 3, 4};
    for (talvo_uint32 length : {0u, 4u, 9u})
    {
        SCOPED_TRACE(length);
        // shortValue has only 4 bytes, so for length 9 the buffer has to compare lengths before it
        // reads anything.
        EXPECT_THROW(buffer->SetValue(DSIExtKeySegment(shortValue, length)), SEInvalidArgumentException);
        // The previous value stays.
        long long read = 0;
        // The length must still be 8, which shows that a refused call neither cleared the buffer
        // nor changed part of it.
        ASSERT_EQ(sizeof(read), buffer->GetSegment().m_length);
        std::memcpy(&read, buffer->GetSegment().m_data, sizeof(read));
        EXPECT_EQ(5, read);
    }
}

// Capacity is the size of the array and the segment length is the size of the value. After 10
// bytes and then 4, the capacity stays 10 while the segment shows 4.
TEST_F(DSIExtKeyBufferTest, AVariableBufferGrowsOnlyWhenAValueIsLonger)
{
    DSIExtVarLengthKeyBuffer buffer;
    EXPECT_TRUE(buffer.IsNull());
    buffer.SetValue(SegmentOf("0123456789"));
    EXPECT_EQ(10u, buffer.GetCapacity());
    const void* array = buffer.GetSegment().m_data;
    buffer.SetValue(SegmentOf("abcd"));
    EXPECT_EQ(10u, buffer.GetCapacity());
    // The same address means that the shorter value went into the existing array without a new
    // allocation.
    EXPECT_EQ(array, buffer.GetSegment().m_data);
    EXPECT_EQ("abcd", BytesOf(buffer.GetSegment()));
    EXPECT_EQ("abcd", BytesOf(buffer.Clone()->GetSegment()));
    // A clone is sized to the value and not to the array it came from: 4, not 10. The cast is
    // valid because the clone of a variable buffer is of the same kind.
    EXPECT_EQ(4u, static_cast<DSIExtVarLengthKeyBuffer&>(*buffer.Clone()).GetCapacity());
    // NULL keeps the array for the next value.
    buffer.SetValue(DSIExtKeySegment());
    EXPECT_EQ(10u, buffer.GetCapacity());

    // Built from 4 bytes, it has to grow for 10, and it grows to exactly that length with nothing
    // to spare.
    DSIExtVarLengthKeyBuffer small(SegmentOf("abcd").m_data, 4);
    small.SetValue(SegmentOf("0123456789"));
    EXPECT_EQ(10u, small.GetCapacity());
    EXPECT_EQ("0123456789", BytesOf(small.GetSegment()));
    // A null address means NULL whatever length comes with it.
    EXPECT_TRUE(DSIExtVarLengthKeyBuffer(nullptr, 3).IsNull());
}

TEST_F(DSIExtKeyBufferTest, ClonesOwnTheirBytesAndANullCloneIsNull)
{
    struct Case
    {
        talvo_int16 sqlType;
        bool copy;
        // The fixed kinds accept only their record size, so each row carries a length that suits
        // its type.
        size_t length;
    };
    const Case cases[] = {{SQL_VARCHAR, false, 6},
                          {SQL_VARBINARY, true, 6},
                          {SQL_INTEGER, true, sizeof(int)},
                          {SQL_TYPE_TIMESTAMP, true, sizeof(Talvo::Support::TDWTimestamp)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sqlType) + (c.copy ? " copy" : " attach"));
        AutoPtr<SqlTypeMetadata> type = Type(c.sqlType);
        AutoPtr<DSIExtKeyBuffer> buffer = DSIExtKeyBuffer::CreateBuffer(*type, c.copy);
        // Cloning before any value was set must work as well and give NULL.
        EXPECT_TRUE(buffer->Clone()->IsNull());

        const size_t length = c.length;
        std::string source(length, 'k');
        buffer->SetValue(SegmentOf(source));
        AutoPtr<DSIExtKeyBuffer> clone = buffer->Clone();
        EXPECT_TRUE(clone->IsOwning());
        // The source changes after the clone was taken. In the attached row the original looks at
        // these bytes, so a clone that had copied only the pointer would now read z instead of k.
        source.assign(length, 'z');
        EXPECT_EQ(std::string(length, 'k'), BytesOf(clone->GetSegment()));
        // Even between two owning buffers the array must not be shared.
        EXPECT_NE(buffer->GetSegment().m_data, clone->GetSegment().m_data);

        buffer->SetValue(DSIExtKeySegment());
        // The value held earlier must not reappear in a clone taken after the buffer went NULL.
        EXPECT_TRUE(buffer->Clone()->IsNull());
    }
}
}
