// Declared column types to HiveServer2 types, qualifiers and catalog facts.

#include "testserver/protocol/TypeMapping.h"

#include <gtest/gtest.h>

using namespace Talvo::TestServer;
using apache::hive::service::cli::thrift::TTypeId;

namespace
{
    // One row of the mapping table: a declared type as text, then what the mapper must make of it.
    // Fields that do not apply to a type are expected as 0, so a BOOLEAN row also checks that no
    // stray precision, scale or length is left behind.
    struct Case
    {
        const char* m_declared;
        TTypeId::type m_type;
        // Non-zero just for DECIMAL and NUMERIC rows. It is 10 both when no precision is written
        // and when the written one is refused, as in DECIMAL(99,2).
        int m_precision;
        int m_scale;
        // Non-zero just for VARCHAR and CHAR rows. A missing or unusable length falls back to
        // 65535 for VARCHAR and to 1 for CHAR.
        int m_length;
        // The normalised spelling, lower case and without inner blanks in the brackets:
        // "DECIMAL(12, 2)" becomes "decimal(12,2)".
        const char* m_text;
    };

    // Besides plain names, the rows cover mixed case, repeated blanks, synonyms, and input that
    // cannot be taken literally. Empty and unknown names such as GEOMETRY become STRING, and a
    // negative or overflowing length gives the type's default instead of an error.
    const Case CASES[] = {
        {"BOOLEAN", TTypeId::BOOLEAN_TYPE, 0, 0, 0, "boolean"},
        {"tinyint", TTypeId::TINYINT_TYPE, 0, 0, 0, "tinyint"},
        {"SMALLINT", TTypeId::SMALLINT_TYPE, 0, 0, 0, "smallint"},
        {"INTEGER", TTypeId::INT_TYPE, 0, 0, 0, "int"},
        {"BIGINT", TTypeId::BIGINT_TYPE, 0, 0, 0, "bigint"},
        {"REAL", TTypeId::FLOAT_TYPE, 0, 0, 0, "float"},
        {"double  precision", TTypeId::DOUBLE_TYPE, 0, 0, 0, "double"},
        {"DECIMAL(12, 2)", TTypeId::DECIMAL_TYPE, 12, 2, 0, "decimal(12,2)"},
        {"NUMERIC", TTypeId::DECIMAL_TYPE, 10, 0, 0, "decimal(10,0)"},
        {"DECIMAL(5,9)", TTypeId::DECIMAL_TYPE, 5, 0, 0, "decimal(5,0)"}, // scale above precision is dropped
        {"DECIMAL(99,2)", TTypeId::DECIMAL_TYPE, 10, 2, 0, "decimal(10,2)"},
        {"STRING", TTypeId::STRING_TYPE, 0, 0, 0, "string"},
        {"TEXT", TTypeId::STRING_TYPE, 0, 0, 0, "string"},
        {"VARCHAR(16)", TTypeId::VARCHAR_TYPE, 0, 0, 16, "varchar(16)"},
        {"VARCHAR", TTypeId::VARCHAR_TYPE, 0, 0, 65535, "varchar(65535)"},
        {"CHAR(2)", TTypeId::CHAR_TYPE, 0, 0, 2, "char(2)"},
        {"DATE", TTypeId::DATE_TYPE, 0, 0, 0, "date"},
        {"DATETIME", TTypeId::TIMESTAMP_TYPE, 0, 0, 0, "timestamp"},
        {"BLOB", TTypeId::BINARY_TYPE, 0, 0, 0, "binary"},
        {"INTERVAL_YEAR_MONTH", TTypeId::INTERVAL_YEAR_MONTH_TYPE, 0, 0, 0, "interval year to month"},
        {"interval day to second", TTypeId::INTERVAL_DAY_TIME_TYPE, 0, 0, 0, "interval day to second"},
        {"", TTypeId::STRING_TYPE, 0, 0, 0, "string"},
        {"GEOMETRY", TTypeId::STRING_TYPE, 0, 0, 0, "string"},
        {"VARCHAR(-3)", TTypeId::VARCHAR_TYPE, 0, 0, 65535, "varchar(65535)"},
        {"CHAR(99999999999)", TTypeId::CHAR_TYPE, 0, 0, 1, "char(1)"},
    };

    TEST(TestServerTypeMappingTest, MapsDeclaredTypes)
    {
        for (const Case& c : CASES)
        {
            // Names the declared text in each failure message, since all rows share the same
            // assertions.
            SCOPED_TRACE(c.m_declared);
            const ColumnType type = MapDeclaredType(c.m_declared);
            // EXPECT rather than ASSERT lets the loop go on, so one run reports every row that is
            // off.
            EXPECT_EQ(c.m_type, type.m_typeId);
            EXPECT_EQ(c.m_precision, type.m_precision);
            EXPECT_EQ(c.m_scale, type.m_scale);
            EXPECT_EQ(c.m_length, type.m_length);
            EXPECT_EQ(c.m_text, GetTypeText(type));
            // The written form maps back to the same type.
            const ColumnType again = MapDeclaredType(GetTypeText(type));
            // The mapper must accept its own output even where that differs from the declared
            // spelling: INTERVAL_YEAR_MONTH is written as "interval year to month", which has to
            // map to the same type again.
            EXPECT_EQ(type.m_typeId, again.m_typeId);
            EXPECT_EQ(type.m_precision, again.m_precision);
            EXPECT_EQ(type.m_length, again.m_length);
        }
    }

    TEST(TestServerTypeMappingTest, TypeDescriptorsCarryQualifiers)
    {
        const auto decimal = MakeTypeDesc(MapDeclaredType("DECIMAL(20,4)"));
        // ASSERT, because the next lines index element 0 and would read past the end of an empty
        // vector.
        ASSERT_EQ(1u, decimal.types.size());
        ASSERT_TRUE(decimal.types[0].__isset.primitiveEntry);
        const auto& qualifiers = decimal.types[0].primitiveEntry.typeQualifiers.qualifiers;
        // The qualifiers form a map keyed by name; at() throws on a missing key, which fails the
        // test instead of inserting a default entry.
        EXPECT_EQ(20, qualifiers.at("precision").i32Value);
        EXPECT_EQ(4, qualifiers.at("scale").i32Value);

        EXPECT_EQ(8, MakeTypeDesc(MapDeclaredType("CHAR(8)")).types[0].primitiveEntry.typeQualifiers.qualifiers.at(
                         "characterMaximumLength").i32Value);
        // A type without qualifiers must leave the optional field unset, not send an empty map.
        EXPECT_FALSE(MakeTypeDesc(MapDeclaredType("INT")).types[0].primitiveEntry.__isset.typeQualifiers);
    }

    TEST(TestServerTypeMappingTest, EachTypeTravelsInItsTypedColumn)
    {
        struct Wire
        {
            TTypeId::type m_type;
            // Several types share a kind: FLOAT travels as DOUBLE, while DECIMAL, DATE and
            // TIMESTAMP travel as STRING.
            WireKind m_kind;
            // Not unique per type: STRING and VARCHAR both expect 12.
            int m_jdbc;
        };
        const Wire WIRES[] = {
            {TTypeId::BOOLEAN_TYPE, WireKind::BOOL, 16},  {TTypeId::TINYINT_TYPE, WireKind::BYTE, -6},
            {TTypeId::SMALLINT_TYPE, WireKind::I16, 5},   {TTypeId::INT_TYPE, WireKind::I32, 4},
            {TTypeId::BIGINT_TYPE, WireKind::I64, -5},    {TTypeId::FLOAT_TYPE, WireKind::DOUBLE, 6},
            {TTypeId::DOUBLE_TYPE, WireKind::DOUBLE, 8},  {TTypeId::STRING_TYPE, WireKind::STRING, 12},
            {TTypeId::TIMESTAMP_TYPE, WireKind::STRING, 93}, {TTypeId::BINARY_TYPE, WireKind::BINARY, -2},
            {TTypeId::DECIMAL_TYPE, WireKind::STRING, 3}, {TTypeId::DATE_TYPE, WireKind::STRING, 91},
            {TTypeId::VARCHAR_TYPE, WireKind::STRING, 12}, {TTypeId::CHAR_TYPE, WireKind::STRING, 1},
            {TTypeId::INTERVAL_YEAR_MONTH_TYPE, WireKind::STRING, 1111},
        };
        for (const Wire& wire : WIRES)
        {
            SCOPED_TRACE(GetTypeName(wire.m_type));
            EXPECT_EQ(wire.m_kind, GetWireKind(wire.m_type));
            EXPECT_EQ(wire.m_jdbc, GetJdbcType(wire.m_type));
        }
    }
}
