/*
 * Checks which hasher DSIHasherFactory::CreateHasher picks for a column and that it is handed over
 * already seeded. The fixture builds a small column from a SQL type code, with metadata from its
 * own factory and one collation shared by its columns, and the tests pass that column and a seed
 * to the factory. A table of type codes is compared with the exact class of the hasher returned.
 * Types without a hasher must give a null pointer, not an error. The last test compares hash
 * values to show that trailing blanks are trimmed in the encoding of the column.
 */
#include "DSI/Client/DSIHasherFactory.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIBinaryHasher.h"
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"
#include "DSI/Client/ExactNumericHasher.h"
#include "DSI/Client/FixedLenTypeHasher.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IntegerTypeHasher.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // A column that answers only what the factory asks: its type and its collation.
    class TypedColumn : public IColumn
    {
    public:
        // The column takes over the metadata and shares the collation, so several columns can
        // refer to the same collation object.
        TypedColumn(AutoPtr<SqlTypeMetadata> in_metadata, SharedPtr<ICollation> in_collation) :
            m_metadata(std::move(in_metadata)),
            m_collation(in_collation)
        {
        }

        talvo_int32 GetSearchable() const override { return 3; }
        void GetLabel(talvo_wstring& out_label) const override { out_label = talvo_wstring(); }
        talvo_wstring GetBaseName() const override { return talvo_wstring(); }
        void GetName(talvo_wstring& out_name) const override { out_name = talvo_wstring(""); }
        talvo_wstring GetBaseTableName() const override { return talvo_wstring(); }
        void GetTableName(talvo_wstring& out_name) const override { out_name = talvo_wstring(""); }
        void GetCatalogName(talvo_wstring& out_name) const override { out_name = talvo_wstring(""); }
        void GetSchemaName(talvo_wstring& out_name) const override { out_name = talvo_wstring(""); }
        // The column keeps ownership, so the pointer is good for as long as the column lives. It
        // also gives write access: one test sets a user-defined type code through it.
        SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }
        DSIColumnMetadata* GetColumnMetadata() const override { return nullptr; }
        talvo_int32 GetUpdatable() const override { return 0; }
        void LogColumn(ILogger*) const override {}
        bool IsAutoUnique() const override { return false; }
        bool IsCaseSensitive() const override { return true; }
        DSINullable IsNullable() const override { return DSI_NULLABLE_UNKNOWN; }
        bool IsUnnamed() const override { return true; }
        bool IsSortable() const override { return true; }
        talvo_int32 GetCollatingCoercibility() const override { return 2; }
        SharedPtr<ICollation> GetCollation() const override { return m_collation; }

    private:
        AutoPtr<SqlTypeMetadata> m_metadata;
        SharedPtr<ICollation> m_collation;
    };

    template <typename T>
    bool Is(IHasher* in_hasher)
    {
        return nullptr != dynamic_cast<T*>(in_hasher);
    }

    // Compares the dynamic class, so a hasher derived from T does not pass, as it would with
    // dynamic_cast. The null check has to come first, because typeid on a dereferenced null
    // pointer throws std::bad_typeid.
    template <typename T>
    bool IsExactly(IHasher* in_hasher)
    {
        return (nullptr != in_hasher) && (typeid(*in_hasher) == typeid(T));
    }

    class DSIHasherFactoryTest : public ::testing::Test
    {
    protected:
        // The metadata factory receives the address of m_utilities, which must therefore be
        // constructed already. Members are initialised in the order of their declaration, not in
        // the order of this list.
        DSIHasherFactoryTest() :
            m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE),
            m_collation(new DSIBinaryCollation())
        {
        }

        // Requests metadata for each column separately, so a test can change the metadata of one
        // column without touching another. The collation is the one held by the fixture.
        AutoPtr<TypedColumn> Column(talvo_int16 in_sqlType, bool in_isUnsigned = false)
        {
            return AutoPtr<TypedColumn>(
                new TypedColumn(m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned), m_collation));
        }

        // Has to stay declared before m_metadataFactory, which points to it: that way it is
        // constructed first and destroyed last.
        SqlDataTypeUtilities m_utilities;
        SqlTypeMetadataFactory m_metadataFactory;
        SharedPtr<ICollation> m_collation;
    };

    TEST_F(DSIHasherFactoryTest, HasherBySqlType)
    {
        // The integer hashers are chosen by width in bytes, and signedness makes no difference:
        // SMALLINT gives the 2-byte hasher whether unsigned or not. BIT shares the 1-byte hasher
        // with TINYINT. Among the intervals, YEAR to MINUTE (101 to 105) share the single-field
        // type, while SECOND (106) and the ranges from 107 to 113 each have a type of their own.
        const struct
        {
            talvo_int16 m_sqlType;
            bool m_isUnsigned;
            std::function<bool(IHasher*)> m_check;
        } cases[] = {
            { 1, false, IsExactly<DSIBinaryHasherWithRightTrimmer> },    // CHAR
            { 12, false, IsExactly<DSIBinaryHasherWithRightTrimmer> },   // VARCHAR
            { -1, false, IsExactly<DSIBinaryHasherWithRightTrimmer> },   // LONGVARCHAR
            { -8, false, IsExactly<DSIBinaryHasherWithRightTrimmer> },   // WCHAR
            { -9, false, IsExactly<DSIBinaryHasherWithRightTrimmer> },   // WVARCHAR
            { -10, false, IsExactly<DSIBinaryHasherWithRightTrimmer> },  // WLONGVARCHAR
            { -7, false, IsExactly<IntegerTypeHasher<1ul>> },            // BIT
            { -6, false, IsExactly<IntegerTypeHasher<1ul>> },            // TINYINT
            { -6, true, IsExactly<IntegerTypeHasher<1ul>> },
            { 5, false, IsExactly<IntegerTypeHasher<2ul>> },             // SMALLINT
            { 5, true, IsExactly<IntegerTypeHasher<2ul>> },
            { 4, false, IsExactly<IntegerTypeHasher<4ul>> },             // INTEGER
            { 4, true, IsExactly<IntegerTypeHasher<4ul>> },
            { -5, false, IsExactly<IntegerTypeHasher<8ul>> },            // BIGINT
            { -5, true, IsExactly<IntegerTypeHasher<8ul>> },
            { -2, false, IsExactly<DSIBinaryHasher> },                   // BINARY
            { -3, false, IsExactly<DSIBinaryHasher> },                   // VARBINARY
            { -4, false, IsExactly<DSIBinaryHasher> },                   // LONGVARBINARY
            { 2, false, IsExactly<ExactNumericHasher> },                 // NUMERIC
            { 3, false, IsExactly<ExactNumericHasher> },                 // DECIMAL
            { 91, false, IsExactly<FixedLenTypeHasher<TDWDate>> },
            { 92, false, IsExactly<FixedLenTypeHasher<TDWTime>> },
            { 93, false, IsExactly<FixedLenTypeHasher<TDWTimestamp>> },
            { 101, false, IsExactly<FixedLenTypeHasher<TDWSingleFieldInterval>> },  // YEAR
            { 102, false, IsExactly<FixedLenTypeHasher<TDWSingleFieldInterval>> },  // MONTH
            { 103, false, IsExactly<FixedLenTypeHasher<TDWSingleFieldInterval>> },  // DAY
            { 104, false, IsExactly<FixedLenTypeHasher<TDWSingleFieldInterval>> },  // HOUR
            { 105, false, IsExactly<FixedLenTypeHasher<TDWSingleFieldInterval>> },  // MINUTE
            { 106, false, IsExactly<FixedLenTypeHasher<TDWSecondInterval>> },
            { 107, false, IsExactly<FixedLenTypeHasher<TDWYearMonthInterval>> },
            { 108, false, IsExactly<FixedLenTypeHasher<TDWDayHourInterval>> },
            { 109, false, IsExactly<FixedLenTypeHasher<TDWDayMinuteInterval>> },
            { 110, false, IsExactly<FixedLenTypeHasher<TDWDaySecondInterval>> },
            { 111, false, IsExactly<FixedLenTypeHasher<TDWHourMinuteInterval>> },
            { 112, false, IsExactly<FixedLenTypeHasher<TDWHourSecondInterval>> },
            { 113, false, IsExactly<FixedLenTypeHasher<TDWMinuteSecondInterval>> },
            { -11, false, IsExactly<FixedLenTypeHasher<TDWGuid>> },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "SQL type " << c.m_sqlType << (c.m_isUnsigned ? " unsigned" : ""));
            AutoPtr<TypedColumn> column = Column(c.m_sqlType, c.m_isUnsigned);
            AutoPtr<IHasher> hasher = DSIHasherFactory::CreateHasher(*column, 1234);
            // A fatal check, because the hasher is dereferenced below. It leaves the whole test,
            // so the remaining rows of the table are then not tried.
            ASSERT_FALSE(hasher.IsNull());
            EXPECT_TRUE(c.m_check(hasher.Get()));
            // Seeded before it is handed over: a null value hashes to the seed.
            EXPECT_EQ(1234u, hasher->Hash(nullptr, 0));
        }
    }

    TEST_F(DSIHasherFactoryTest, NoHasherForUnhashedTypes)
    {
        // REAL, FLOAT, DOUBLE.
        for (talvo_int16 sqlType : { 7, 6, 8 })
        {
            SCOPED_TRACE(sqlType);
            // The temporary column lives until the end of the full expression, which covers both
            // the factory call and the null check.
            EXPECT_TRUE(DSIHasherFactory::CreateHasher(*Column(sqlType), 1).IsNull());
        }
        // A user-defined type code wins over any standard type.
        for (talvo_int16 sqlType : { 4, 12, -2 })
        {
            SCOPED_TRACE(sqlType);
            AutoPtr<TypedColumn> column = Column(sqlType);
            // Set after the column is built, through the metadata it owns. Without this code the
            // types 4, 12 and -2 each get a hasher, as the table in the first test shows, so the
            // null result comes from the user-defined code.
            column->GetMetadata()->SetUserDataType(7);
            EXPECT_TRUE(DSIHasherFactory::CreateHasher(*column, 1).IsNull());
        }
    }

    TEST_F(DSIHasherFactoryTest, CharacterHashersFollowTheColumnEncoding)
    {
        AutoPtr<TypedColumn> narrow = Column(12);
        // Each comparison in this test sends both values through one hasher, so the seed is the
        // same on both sides and equal results come from the trimming.
        AutoPtr<IHasher> narrowHasher = DSIHasherFactory::CreateHasher(*narrow, 3);
        const std::string abc = "abc";
        const std::string abcBlanks = "abc  ";
        // The lengths are passed explicitly: "abc" has 3 bytes and "abc  " has 5. With the two
        // blanks trimmed, both hash the same 3 bytes.
        EXPECT_EQ(narrowHasher->Hash(reinterpret_cast<const unsigned char*>(abc.data()), 3),
                  narrowHasher->Hash(reinterpret_cast<const unsigned char*>(abcBlanks.data()), 5));

        // The wide column's values are UTF-16: only two-byte blanks are trimmed.
        AutoPtr<TypedColumn> wide = Column(-9);
        AutoPtr<IHasher> wideHasher = DSIHasherFactory::CreateHasher(*wide, 3);
        // The length argument is needed because the text contains zero bytes, at which a plain C
        // string would end. Here 'a' is the two bytes 61 00 in hexadecimal.
        const std::string wideA("a\0", 2);
        // The bytes are 61 00 20 00. Removing the two-byte blank 20 00 leaves 61 00, the same as
        // wideA. Trimming byte by byte would stop at the final 00 and remove nothing, and the
        // hashes would then cover different lengths.
        const std::string wideABlank("a\0 \0", 4);
        EXPECT_EQ(wideHasher->Hash(reinterpret_cast<const unsigned char*>(wideA.data()), 2),
                  wideHasher->Hash(reinterpret_cast<const unsigned char*>(wideABlank.data()), 4));
    }
}
