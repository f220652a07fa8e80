// Sort-key getters of every type: keys compare byte-wise in the order of their values, have the
// stated length, and give the value back; types without keys get none.

#include "SQLEngine/DSIExt/DSIExtSortKeyGetterFactory.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using namespace Talvo::Support;
using Talvo::DSI::IColumn;

// The fixture's members are constructed before SetUp and destroyed after TearDown, so they live
// longer than the initialized platform. Columns, getters and values made in a test body are gone
// before TearDown runs.
class DSIExtSortKeyGetterFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::InitializePlatform(false, Platform::ODBC_DRIVER); }
    void TearDown() override { Platform::UninitializePlatform(); }

    // Builds a result column from fresh type metadata for the given SQL type. Both metadata
    // objects are handed over in AutoPtrs, so the caller has only the column to hold on to.
    AutoPtr<IColumn> Column(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        return AutoPtr<IColumn>(new Talvo::DSI::DSIResultSetColumn(
            m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned),
            AutoPtr<Talvo::DSI::DSIColumnMetadata>(new Talvo::DSI::DSIColumnMetadata())));
    }

    // Keys of values given in ascending order must ascend byte-wise; each key has the getter's
    // length (at most, for in_isVariable) and gives the value back.
    template <typename T>
    void ExpectOrderedKeys(talvo_int16 in_sqlType, bool in_isUnsigned, const std::vector<T>& in_ascending, size_t in_keyLength,
                           bool in_isVariable = false)
    {
        SCOPED_TRACE("SQL type " + std::to_string(in_sqlType) + (in_isUnsigned ? " unsigned" : ""));
        AutoPtr<IColumn> column = Column(in_sqlType, in_isUnsigned);
        AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
        // A fatal assertion leaves only this helper, not the calling test, so the remaining types
        // are still checked.
        ASSERT_FALSE(getter.IsNull());
        EXPECT_TRUE(m_factory.CanConstructOriginalKey(m_statement.m_engineConnection, *column));
        EXPECT_TRUE(getter->GetSortKeyProperty(SORT_KEY_PROPERTY_0));
        EXPECT_TRUE(getter->GetSortKeyProperty(SORT_KEY_PROPERTY_1));

        std::string previous;
        for (size_t i = 0; i < in_ascending.size(); ++i)
        {
            SCOPED_TRACE(i);
            // The value is written straight into the SqlData buffer, so T must be the very type
            // that the SQL type stores there. A mismatch would not be noticed by the compiler.
            AutoPtr<SqlData> value = m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*column->GetMetadata());
            *static_cast<T*>(value->GetBuffer()) = in_ascending[i];
            // For variable keys this length is an upper bound, and the number of bytes GetSortKey
            // returns is the real length. For the other types the two must agree.
            EXPECT_EQ(in_keyLength, getter->GetSortKeyLength(value->GetBuffer(), value->GetLength()));
            // The non-zero filler keeps bytes that the getter reports but never writes from
            // passing as zeros.
            std::vector<unsigned char> key(in_keyLength, 0xEE);
            const size_t written = getter->GetSortKey(value->GetBuffer(), value->GetLength(), key.data(), key.size());
            if (in_isVariable)
            {
                EXPECT_GE(in_keyLength, written);
            }
            else
            {
                EXPECT_EQ(in_keyLength, written);
            }
            // std::string compares its characters as unsigned bytes, so 0x80 sorts after 0x7F, as
            // memcmp would have it. The explicit length keeps zero bytes inside the key.
            const std::string keyBytes(reinterpret_cast<const char*>(key.data()), written);
            if (0 < i)
            {
                // The comparison is strict, so two different values that shared a key would fail
                // here. The input must therefore be free of duplicates.
                EXPECT_LT(previous, keyBytes);
            }
            previous = keyBytes;

            AutoPtr<SqlData> back = m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*column->GetMetadata());
            // The target starts out null, so the check below proves that RetrieveData clears the
            // null flag as well as filling the buffer.
            back->SetNull(true);
            EXPECT_FALSE(getter->RetrieveData(key.data(), written, *back, 0, -1));
            EXPECT_FALSE(back->IsNull());
            const T& rebuilt = *static_cast<const T*>(back->GetBuffer());
            // Equality is tested as neither value being less than the other, so T needs only
            // operator<.
            EXPECT_FALSE((rebuilt < in_ascending[i]) || (in_ascending[i] < rebuilt));
        }
    }

    TalvoTest::EngineTestStatement m_statement;
    DSIExtSortKeyGetterFactory m_factory;
};

// Gives distinct ascending values around the places where a key could go wrong: the ends of the
// range and, for signed types, the step from -1 to 0. For an 8-bit signed type that is -128, -127,
// -1, 0, 1, 126, 127; for its unsigned twin 0, 1, 2, 254, 255. The casts are needed because
// arithmetic on small types yields int, which braces would refuse to narrow.
template <typename T>
std::vector<T> Extremes()
{
    const T max = std::numeric_limits<T>::max();
    if constexpr (std::is_signed<T>::value)
    {
        const T min = std::numeric_limits<T>::min();
        return {min, static_cast<T>(min + 1), static_cast<T>(-1), 0, 1, static_cast<T>(max - 1), max};
    }
    else
    {
        return {0, 1, 2, static_cast<T>(max - 1), max};
    }
}

TEST_F(DSIExtSortKeyGetterFactoryTest, IntegerKeysFollowTheValues)
{
    ExpectOrderedKeys<talvo_int8>(SQL_TINYINT, false, Extremes<talvo_int8>(), 1);
    ExpectOrderedKeys<talvo_uint8>(SQL_TINYINT, true, Extremes<talvo_uint8>(), 1);
    ExpectOrderedKeys<talvo_int16>(SQL_SMALLINT, false, Extremes<talvo_int16>(), 2);
    ExpectOrderedKeys<talvo_uint16>(SQL_SMALLINT, true, Extremes<talvo_uint16>(), 2);
    ExpectOrderedKeys<talvo_int32>(SQL_INTEGER, false, Extremes<talvo_int32>(), 4);
    ExpectOrderedKeys<talvo_uint32>(SQL_INTEGER, true, Extremes<talvo_uint32>(), 4);
    ExpectOrderedKeys<talvo_int64>(SQL_BIGINT, false, Extremes<talvo_int64>(), 8);
    ExpectOrderedKeys<talvo_uint64>(SQL_BIGINT, true, Extremes<talvo_uint64>(), 8);
    ExpectOrderedKeys<talvo_uint8>(SQL_BIT, false, {0, 1}, 1);

    // The bytes themselves: sign bit inverted, most significant byte first.
    AutoPtr<IColumn> column = Column(SQL_INTEGER);
    AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
    struct Case
    {
        talvo_int32 value;
        std::vector<unsigned char> key;
    };
    // 258 is 0x00000102; with the sign bit inverted it becomes 0x80000102, stored as 80 00 01 02.
    // Without the inversion -1, being FF FF FF FF, would sort above 0.
    for (const Case& c : {Case{-1, {0x7F, 0xFF, 0xFF, 0xFF}}, Case{0, {0x80, 0, 0, 0}}, Case{258, {0x80, 0, 1, 2}}})
    {
        std::vector<unsigned char> key(4);
        getter->GetSortKey(&c.value, 4, key.data(), key.size());
        EXPECT_EQ(c.key, key) << c.value;
    }
}

TEST_F(DSIExtSortKeyGetterFactoryTest, TypedValueKeysFollowTheValues)
{
    // The second constructor argument is the length of the text, so "12345678901234567890.25" goes
    // with 23. The values cross zero and differ widely in magnitude and scale, and their keys may
    // be shorter than the buffer size.
    ExpectOrderedKeys<TDWExactNumericType>(SQL_DECIMAL, false,
                                           {TDWExactNumericType("-1000.5", 7, true), TDWExactNumericType("-2", 2, true),
                                            TDWExactNumericType(), TDWExactNumericType("0.001", 5, true),
                                            TDWExactNumericType("12345678901234567890.25", 23, true)},
                                           TDWExactNumericType::SORT_KEY_BUFFER_SIZE, true);
    // The negative year must sort below year 1, so the year cannot be stored as a plain unsigned
    // number.
    ExpectOrderedKeys<TDWDate>(SQL_TYPE_DATE, false, {TDWDate(-44, 3, 15), TDWDate(1, 1, 1), TDWDate(1999, 12, 31), TDWDate(2000, 1, 1)}, 6);
    ExpectOrderedKeys<TDWTime>(SQL_TYPE_TIME, false, {TDWTime(0, 0, 0, 0), TDWTime(0, 0, 0, 1), TDWTime(9, 59, 59, 0), TDWTime(23, 0, 0, 0)},
                               10);
    // The first two values are one nanosecond apart. The earlier has the larger month, day, time
    // and fraction, so the year must come first in the key.
    ExpectOrderedKeys<TDWTimestamp>(SQL_TYPE_TIMESTAMP, false,
                                    {TDWTimestamp(1999, 12, 31, 23, 59, 59, 999999999), TDWTimestamp(2000, 1, 1, 0, 0, 0, 0),
                                     TDWTimestamp(2000, 1, 1, 0, 0, 0, 1)},
                                    16);
    // With the flag true the interval is negative and the order of magnitudes turns round: minus 7
    // days sorts below minus 1 day.
    ExpectOrderedKeys<TDWSingleFieldInterval>(SQL_INTERVAL_DAY, false,
                                              {TDWSingleFieldInterval(7u, true), TDWSingleFieldInterval(1u, true),
                                               TDWSingleFieldInterval(0u, false), TDWSingleFieldInterval(2u, false)},
                                              5);
    // In months these are -25, -23, 23 and 24, so the year outweighs the month and the sign
    // outweighs both.
    ExpectOrderedKeys<TDWYearMonthInterval>(SQL_INTERVAL_YEAR_TO_MONTH, false,
                                            {TDWYearMonthInterval(2, 1, true), TDWYearMonthInterval(1, 11, true),
                                             TDWYearMonthInterval(1, 11, false), TDWYearMonthInterval(2, 0, false)},
                                            9);
    // A fraction of 5 with no whole seconds sorts below one whole second: the seconds come before
    // the fraction in the key.
    ExpectOrderedKeys<TDWSecondInterval>(SQL_INTERVAL_SECOND, false,
                                         {TDWSecondInterval(5u, 1u, true), TDWSecondInterval(0u, 0u, false), TDWSecondInterval(0u, 5u, false),
                                          TDWSecondInterval(1u, 0u, false)},
                                         9);
    // The first GUID differs from zero only in its last group and the second only in its first,
    // which shows that the first group decides. The FFFFFFFF value shows that it is compared as
    // unsigned.
    ExpectOrderedKeys<TDWGuid>(SQL_GUID, false,
                               {TDWGuid("00000000-0000-0000-0000-000000000001", true), TDWGuid("00000001-0000-0000-0000-000000000000", true),
                                TDWGuid("FFFFFFFF-0000-0000-0000-000000000000", true)},
                               16);

    // Zero's exact numeric key is short.
    AutoPtr<IColumn> column = Column(SQL_NUMERIC);
    AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
    TDWExactNumericType zero;
    std::vector<unsigned char> key(TDWExactNumericType::SORT_KEY_BUFFER_SIZE);
    // Callers must use the returned length: only 6 bytes of the buffer belong to this key.
    EXPECT_EQ(6u, getter->GetSortKey(&zero, sizeof(zero), key.data(), key.size()));
}

TEST_F(DSIExtSortKeyGetterFactoryTest, CharacterAndBinaryColumnsGetVariableKeys)
{
    for (talvo_int16 sqlType : {SQL_VARCHAR, SQL_VARBINARY, SQL_LONGVARBINARY})
    {
        SCOPED_TRACE(sqlType);
        AutoPtr<IColumn> column = Column(sqlType);
        AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*column);
        ASSERT_FALSE(getter.IsNull());
        std::string previous;
        for (const char* text : {"", "a", "ab", "b"})
        {
            const size_t length = std::strlen(text);
            std::vector<unsigned char> key(getter->GetSortKeyLength(text, length));
            // The key is written while the constructor's arguments are evaluated, and the
            // constructor reads the bytes only afterwards. The order of the two arguments does not
            // matter, since the buffer's address stays the same.
            const std::string keyBytes(reinterpret_cast<const char*>(key.data()), getter->GetSortKey(text, length, key.data(), key.size()));
            // The empty text has no predecessor, and previous is still empty, so a strict
            // comparison could fail. Its key then serves as the lower bound for "a". The step from
            // "a" to "ab" checks that a prefix sorts first.
            if (*text)
            {
                EXPECT_LT(previous, keyBytes) << text;
            }
            previous = keyBytes;
        }
    }
    AutoPtr<IColumn> binary = Column(SQL_VARBINARY);
    EXPECT_TRUE(m_factory.CanConstructOriginalKey(m_statement.m_engineConnection, *binary));
}

TEST_F(DSIExtSortKeyGetterFactoryTest, ApproximateAndUserTypesHaveNoKey)
{
    for (talvo_int16 sqlType : {SQL_REAL, SQL_FLOAT, SQL_DOUBLE})
    {
        AutoPtr<IColumn> column = Column(sqlType);
        // The two calls must agree: where no getter is made, the original value cannot be rebuilt
        // from a key either.
        EXPECT_TRUE(m_factory.CreateSortKeyGetter(*column).IsNull()) << sqlType;
        EXPECT_FALSE(m_factory.CanConstructOriginalKey(m_statement.m_engineConnection, *column)) << sqlType;
    }
    AutoPtr<IColumn> userType = Column(SQL_INTEGER);
    // SQL_INTEGER has a key, as the tests above show. Setting a user data type alone takes it
    // away, so the factory cannot go by the SQL type only.
    userType->GetMetadata()->SetUserDataType(7);
    EXPECT_TRUE(m_factory.CreateSortKeyGetter(*userType).IsNull());
    EXPECT_FALSE(m_factory.CanConstructOriginalKey(m_statement.m_engineConnection, *userType));

    AutoPtr<IColumn> integer = Column(SQL_INTEGER);
    AutoPtr<ISortKeyGetter> getter = m_factory.CreateSortKeyGetter(*integer);
    // A property other than the two that ExpectOrderedKeys reads raises an error instead of
    // answering false.
    EXPECT_THROW(getter->GetSortKeyProperty(static_cast<SortKeyProperties>(2)), std::runtime_error);
    // The base factory makes no custom getters, not even for a type that has an ordinary key.
    EXPECT_THROW(m_factory.CreateCustomSortKeyGetter(*integer), std::runtime_error);
}
}
