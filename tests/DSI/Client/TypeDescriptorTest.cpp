// Type descriptors: layout checks of both constructors, the descriptor of every standard SQL
// type, and the refusal of non-standard and non-SQL types.

#include "DSI/Client/TypeDescriptor.h"

#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
typedef TypeDescriptor::Field Field;

// An empty body is enough here, because the layout test compares only the address of this function
// with m_validate. Its parameter list has to match the validator pointer that the constructors
// take.
void Check(const void*, const void*, unsigned int) {}

// Turns the outcome of a call into text, so that an expected refusal and an unexpected success are
// both checked by one string comparison. Only std::runtime_error and types derived from it are
// caught; any other exception leaves this helper and fails the test that called it.
template <typename F>
std::string ErrorText(F in_call)
{
    try
    {
        in_call();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    // Reached when in_call returns normally. The marker matches none of the expected messages, so
    // a refusal that did not happen shows up as a readable mismatch.
    return "<no error>";
}

// Writes each field as type, "@", offset, ":", length and a trailing space, in the order of the
// vector. A field of type 4 at offset 0 with length 4 becomes "4@0:4 ". Expected strings need that
// last space too, and an empty vector gives an empty string.
std::string Describe(const std::vector<Field>& in_fields)
{
    std::string text;
    for (const Field& field : in_fields)
    {
        text += std::to_string(field.m_type) + "@" + std::to_string(field.m_offset) + ":" +
                std::to_string(field.m_length) + " ";
    }
    return text;
}

TEST(TypeDescriptorLayoutTest, VectorConstructorChecksLayout)
{
    const TypeDescriptor::FieldType I32 = TypeDescriptor::FIELD_INT32;
    const TypeDescriptor::FieldType VAR = TypeDescriptor::FIELD_VAR_BYTES;
    const std::string overlap = "Talvo::TypeDescriptor::TypeDescriptor(): Fields overlap.";
    const std::string varBytes =
        "Talvo::TypeDescriptor::TypeDescriptor(): Only highest-offset field may be of type FIELD_VAR_BYTES.";
    // This text names the vector signature, while the single-field constructor reports its own
    // signature. Comparing the whole message therefore also shows which constructor refused the
    // layout.
    const std::string tooSmall =
        "Talvo::TypeDescriptor::TypeDescriptor(const std::vector<Field>&, size_t): in_typeSize non-zero and too "
        "small for given field(s).";
    struct Case
    {
        const char* m_name;
        std::vector<Field> m_fields;
        // Zero switches the size comparison off; any other value must reach at least the highest
        // field end.
        size_t m_typeSize;
        std::string m_error; // empty: accepted
    };
    // Two 4-byte fields at 0 and 4 end at 8, so size 8 passes and 7 is refused. For the large
    // offsets, 0xFFFFFFFF + 2 would become 1 in 32 bits and seem to fit into 4 bytes. Likewise
    // 0xFFFFFFF0 + 0x20 would become 0x10 and seem to end before the next field at 0xFFFFFFF8. In
    // the row with variable bytes below, the fields leave a gap from 4 to 8, so its position alone
    // causes the refusal.
    const Case cases[] = {
        {"empty", {}, 4, "Talvo::TypeDescriptor::TypeDescriptor(): in_fields is empty."},
        {"out of order", {{I32, 4, 4}, {I32, 0, 4}}, 8, ""},
        {"touching", {{I32, 0, 4}, {I32, 4, 4}}, 8, ""},
        {"one byte overlap", {{I32, 0, 4}, {I32, 3, 4}}, 8, overlap},
        {"gap", {{I32, 0, 4}, {I32, 8, 4}}, 12, ""},
        {"var bytes last", {{I32, 0, 4}, {VAR, 4, 100}}, 0, ""},
        {"var bytes below, no overlap", {{VAR, 0, 4}, {I32, 8, 4}}, 0, varBytes},
        {"type size 0 never compared", {{I32, 0, 4}, {I32, 4, 4}}, 0, ""},
        {"type size exact", {{I32, 0, 4}, {I32, 4, 4}}, 8, ""},
        {"type size one short", {{I32, 0, 4}, {I32, 4, 4}}, 7, tooSmall},
        {"type size one short, given out of order", {{I32, 4, 4}, {I32, 0, 4}}, 7, tooSmall},
        // The end of a field near the 32-bit limit must not wrap around and pass the checks.
        {"end past 32 bits, size", {{I32, 0xFFFFFFFFu, 2}}, 4, tooSmall},
        {"end past 32 bits, overlap", {{I32, 0xFFFFFFF0u, 0x20}, {I32, 0xFFFFFFF8u, 4}}, 0, overlap},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        if (c.m_error.empty())
        {
            // The address of the row serves as the context because it differs for each case, so
            // the pointer comparison below shows that the constructor stored exactly what it was
            // given.
            TypeDescriptor desc(c.m_fields, c.m_typeSize, &Check, &c);
            EXPECT_EQ(Describe(c.m_fields), Describe(desc.m_fields)) << "keeps the given order";
            EXPECT_EQ(c.m_typeSize, desc.m_typeSize);
            EXPECT_EQ(&Check, desc.m_validate);
            EXPECT_EQ(&c, desc.m_validateContext);
        }
        else
        {
            // The temporary descriptor is discarded, since only the exception counts. Null
            // validator and context are enough because the layout is what gets refused.
            EXPECT_EQ(c.m_error, ErrorText([&] { TypeDescriptor(c.m_fields, c.m_typeSize, nullptr, nullptr); }));
        }
    }
}

TEST(TypeDescriptorLayoutTest, SingleFieldConstructorChecksOnlySize)
{
    const std::string tooSmall =
        "Talvo::TypeDescriptor::TypeDescriptor(const Field&, size_t): in_typeSize non-zero and too small for given "
        "field.";
    // The field covers bytes 2 and 3 and so ends at 4. Type size 4 is the smallest non-zero size
    // that fits, 3 is refused below, and 0 skips the comparison.
    TypeDescriptor desc(Field{TypeDescriptor::FIELD_UINT16, 2, 2}, 4, nullptr, nullptr);
    // An ASSERT rather than an EXPECT, because the next line indexes the first element.
    ASSERT_EQ(1u, desc.m_fields.size());
    EXPECT_EQ(2u, desc.m_fields[0].m_offset);
    EXPECT_EQ(4u, desc.m_typeSize);
    EXPECT_NO_THROW(TypeDescriptor(Field{TypeDescriptor::FIELD_UINT16, 2, 2}, 0, nullptr, nullptr));
    EXPECT_EQ(tooSmall, ErrorText([] { TypeDescriptor(Field{TypeDescriptor::FIELD_UINT16, 2, 2}, 3, nullptr, nullptr); }));
    // In 32 bits the end 0xFFFFFFFF + 2 would be 1 and would fit the type size of 1. The refusal
    // shows that the end is compared without that loss.
    EXPECT_EQ(tooSmall,
              ErrorText([] { TypeDescriptor(Field{TypeDescriptor::FIELD_UINT8, 0xFFFFFFFFu, 2}, 1, nullptr, nullptr); }));
}

TEST(TypeDescriptorLayoutTest, CopyIsIndependent)
{
    TypeDescriptor original(Field{TypeDescriptor::FIELD_INT8, 0, 1}, 1, nullptr, nullptr);
    TypeDescriptor copy(original);
    // Growing the copy must leave the original at one field; a shared field list would make both
    // sizes 2.
    copy.m_fields.push_back(Field{TypeDescriptor::FIELD_INT8, 1, 1});
    EXPECT_EQ(1u, original.m_fields.size());
    EXPECT_EQ(2u, copy.m_fields.size());
}

class TypeDescriptorStandardTypeTest : public ::testing::Test
{
protected:
    // The factory receives the address of m_utilities, so that object has to live as long as the
    // factory does.
    TypeDescriptorStandardTypeTest() : m_factory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

    // Makes metadata for one SQL type and hands ownership to the caller. Types are signed unless
    // the caller asks otherwise, which is how the table below tells TINYINT from its unsigned
    // form.
    AutoPtr<SqlTypeMetadata> Metadata(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        return m_factory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned);
    }

    // Declared before m_factory on purpose: members are constructed in this order and destroyed in
    // reverse, so the pointer held by the factory stays valid throughout.
    SqlDataTypeUtilities m_utilities;
    SqlTypeMetadataFactory m_factory;
};

// One row per standard SQL type: the fields as "kind@offset:length" and the size of the value.
TEST_F(TypeDescriptorStandardTypeTest, EveryStandardType)
{
    // The digit in these names counts the 4-byte fields, which are followed by one single byte.
    // The last byte of interval1 ends at 5, yet its rows expect size 8, because the size includes
    // the padding at the end.
    const std::string interval1 = "5@0:4 1@4:1 ";
    const std::string interval2 = "5@0:4 5@4:4 1@8:1 ";
    const std::string interval3 = "5@0:4 5@4:4 5@8:4 1@12:1 ";
    // Exact numerics start with a 4-byte field, followed by 14 words at offsets 4 to 56. The last
    // word ends at 60, where the 2-byte field starts; two single bytes at 64 and 65 finish the
    // layout. The end at 66 is padded to the expected size of 68.
    std::string exact = "4@0:4 ";
    for (int word = 0; word < 14; ++word)
    {
        exact += "5@" + std::to_string(4 + 4 * word) + ":4 ";
    }
    exact += "3@60:2 0@64:1 0@65:1 ";
    struct Case
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        std::string m_fields;
        talvo_uint64 m_typeSize;
    };
    // Gaps and sizes follow the alignment of the fields. In TIME the three 2-byte fields end at 6
    // and the 4-byte one starts at 8, giving 12. In GUID the last byte ends at 17, which rounds up
    // to 20.
    const Case cases[] = {
        {"BIT", SQL_BIT, false, "1@0:1 ", 1},
        {"TINYINT", SQL_TINYINT, false, "0@0:1 ", 1},
        {"UTINYINT", SQL_TINYINT, true, "1@0:1 ", 1},
        {"SMALLINT", SQL_SMALLINT, false, "2@0:2 ", 2},
        {"USMALLINT", SQL_SMALLINT, true, "3@0:2 ", 2},
        {"INTEGER", SQL_INTEGER, false, "4@0:4 ", 4},
        {"UINTEGER", SQL_INTEGER, true, "5@0:4 ", 4},
        {"BIGINT", SQL_BIGINT, false, "6@0:8 ", 8},
        {"UBIGINT", SQL_BIGINT, true, "7@0:8 ", 8},
        {"REAL", SQL_REAL, false, "9@0:4 ", 4},
        {"FLOAT", SQL_FLOAT, false, "8@0:8 ", 8},
        {"DOUBLE", SQL_DOUBLE, false, "8@0:8 ", 8},
        {"NUMERIC", SQL_NUMERIC, false, exact, 68},
        {"DECIMAL", SQL_DECIMAL, false, exact, 68},
        {"DATE", SQL_TYPE_DATE, false, "2@0:2 3@2:2 3@4:2 ", 6},
        {"TIME", SQL_TYPE_TIME, false, "3@0:2 3@2:2 3@4:2 5@8:4 ", 12},
        {"TIMESTAMP", SQL_TYPE_TIMESTAMP, false, "2@0:2 3@2:2 3@4:2 3@6:2 3@8:2 3@10:2 5@12:4 ", 16},
        {"GUID", SQL_GUID, false, "5@0:4 3@4:2 3@6:2 10@8:8 1@16:1 ", 20},
        {"INTERVAL YEAR", SQL_INTERVAL_YEAR, false, interval1, 8},
        {"INTERVAL MONTH", SQL_INTERVAL_MONTH, false, interval1, 8},
        {"INTERVAL DAY", SQL_INTERVAL_DAY, false, interval1, 8},
        {"INTERVAL HOUR", SQL_INTERVAL_HOUR, false, interval1, 8},
        {"INTERVAL MINUTE", SQL_INTERVAL_MINUTE, false, interval1, 8},
        {"INTERVAL SECOND", SQL_INTERVAL_SECOND, false, interval2, 12},
        {"INTERVAL YEAR TO MONTH", SQL_INTERVAL_YEAR_TO_MONTH, false, interval2, 12},
        {"INTERVAL DAY TO HOUR", SQL_INTERVAL_DAY_TO_HOUR, false, interval2, 12},
        {"INTERVAL DAY TO MINUTE", SQL_INTERVAL_DAY_TO_MINUTE, false, interval3, 16},
        {"INTERVAL DAY TO SECOND", SQL_INTERVAL_DAY_TO_SECOND, false, "5@0:4 5@4:4 5@8:4 5@12:4 5@16:4 1@20:1 ", 24},
        {"INTERVAL HOUR TO MINUTE", SQL_INTERVAL_HOUR_TO_MINUTE, false, interval2, 12},
        {"INTERVAL HOUR TO SECOND", SQL_INTERVAL_HOUR_TO_SECOND, false, "5@0:4 5@4:4 5@8:4 5@12:4 1@16:1 ", 20},
        {"INTERVAL MINUTE TO SECOND", SQL_INTERVAL_MINUTE_TO_SECOND, false, interval3, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlTypeMetadata> meta = Metadata(c.m_sqlType, c.m_isUnsigned);
        TypeDescriptor desc = TypeDescriptor::GetDescriptorForStandardType(*meta);
        EXPECT_EQ(c.m_fields, Describe(desc.m_fields));
        EXPECT_EQ(c.m_typeSize, desc.m_typeSize);
        EXPECT_EQ(nullptr, desc.m_validateContext);
        // Metadata that reports an exact numeric type must come with that type's validator; the
        // other rows expect none. The context is null in both cases.
        if (meta->IsExactNumericType())
        {
            EXPECT_EQ(&TDWExactNumericType::Validate, desc.m_validate);
        }
        else
        {
            EXPECT_EQ(nullptr, desc.m_validate);
        }
    }
}

TEST_F(TypeDescriptorStandardTypeTest, CharacterAndBinaryTypesAreOneVariableField)
{
    const talvo_int16 types[] = {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR,
                                 SQL_WLONGVARCHAR, SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY};
    // Octet lengths are 64 bits wide but a field length has 32. A value just below the limit must
    // pass unchanged, and 2^40 must be capped at 0xFFFFFFFF; plain truncation would turn it into
    // 0.
    const struct
    {
        talvo_uint64 m_octetLength;
        talvo_uint32 m_expected;
    } lengths[] = {{10, 10}, {0xFFFFFFFEull, 0xFFFFFFFEu}, {1ull << 40, 0xFFFFFFFFu}};
    for (talvo_int16 type : types)
    {
        for (const auto& length : lengths)
        {
            SCOPED_TRACE(std::to_string(type) + " octets " + std::to_string(length.m_octetLength));
            AutoPtr<SqlTypeMetadata> meta = Metadata(type);
            // The loop mixes character and binary types, so both length units are set to octets on
            // each metadata object, whichever of the two applies to it.
            meta->SetCharacterLengthUnit(CHARACTER_LENGTH_STORED_OCTETS);
            meta->SetBinaryLengthUnit(BINARY_LENGTH_STORED_OCTETS);
            meta->SetOctetLength(length.m_octetLength);
            // Confirms that the metadata took the length before the descriptor is judged, so a
            // failure below points at the descriptor.
            ASSERT_EQ(length.m_octetLength, meta->GetOctetLength());
            TypeDescriptor desc = TypeDescriptor::GetDescriptorForStandardType(*meta);
            ASSERT_EQ(1u, desc.m_fields.size());
            EXPECT_EQ(TypeDescriptor::FIELD_VAR_BYTES, desc.m_fields[0].m_type);
            EXPECT_EQ(0u, desc.m_fields[0].m_offset);
            EXPECT_EQ(length.m_expected, desc.m_fields[0].m_length);
            // A size of 0 marks a value without a fixed size, the same value for which the
            // constructors skip the size check.
            EXPECT_EQ(0u, desc.m_typeSize);
            EXPECT_EQ(nullptr, desc.m_validate);
        }
    }
}

TEST_F(TypeDescriptorStandardTypeTest, NonStandardTypesAreRefused)
{
    const std::string nonStandard = "Talvo::TypeDescriptor::GetDescriptorForStandardType(): Non-standard type given.";
    const std::string invalid = "Talvo::TypeDescriptor::GetDescriptorForStandardType(): Invalid TDWType.";

    // Collects error records so the test can tell refusals that log from those that do not. It is
    // declared before the scope that uses it and is therefore destroyed after it.
    TalvoTest::RecordingLogger sink(LOG_ERROR);
    const TalvoTest::GlobalSinkScope scope(sink);

    // A data store's own type is refused before its type is looked at, even for a C type.
    AutoPtr<SqlTypeMetadata> userType = Metadata(SQL_INTEGER);
    userType->SetUserDataType(7);
    userType->SetTDWType(TDW_C_CHAR);
    EXPECT_EQ(nonStandard, ErrorText([&] { TypeDescriptor::GetDescriptorForStandardType(*userType); }));

    AutoPtr<SqlTypeMetadata> otherVersion = Metadata(SQL_INTEGER);
    // The SQL type is still a standard one here; the version alone causes the refusal.
    otherVersion->SetDataTypeVersion(2);
    EXPECT_EQ(nonStandard, ErrorText([&] { TypeDescriptor::GetDescriptorForStandardType(*otherVersion); }));
    // Both refusals so far report through the exception only and leave no error record.
    EXPECT_TRUE(sink.GetRecords().empty());

    const TDWType notSql[] = {TDW_C_CHAR, TDW_SQL_CUSTOM, TDW_SQL_NOTYPE};
    for (TDWType type : notSql)
    {
        SCOPED_TRACE(type);
        // Records add up over the passes, so they are cleared first; the count of 1 below then
        // belongs to this type alone.
        sink.ClearRecords();
        AutoPtr<SqlTypeMetadata> meta = Metadata(SQL_INTEGER);
        // Replaces only the TDW type after creation. The SQL type remains SQL_INTEGER, which is
        // why the log record ends with 4.
        meta->SetTDWType(type);
        EXPECT_EQ(invalid, ErrorText([&] { TypeDescriptor::GetDescriptorForStandardType(*meta); }));
        ASSERT_EQ(1u, sink.GetRecords().size());
        EXPECT_EQ("ERROR Talvo::Brisel::TypeDescriptor::GetDescriptorForStandardType: Invalid TDWType " +
                      std::to_string(type) + " (SQL type is: 4)",
                  sink.GetRecords()[0]);
    }
}
}
