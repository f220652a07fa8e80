/*
 * Turns the declared type text of a column into a HiveServer2 type and derives from it what the
 * protocol and the catalog results report. MapDeclaredType comes first: the ColumnType it fills,
 * with precision, scale or length already brought into range, is what the descriptor, text and
 * size functions rely on. Two constant tables drive the work, one from words to type ids and one
 * from type ids to facts. A type id without a row of facts is legal, and each lookup has its own
 * fallback for it.
 */
#include "testserver/protocol/TypeMapping.h"

#include "Protocol/TCLIService_constants.h"
#include "testserver/storage/StoredValues.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // The rows below are filled by position, so a field added or moved here has to be added or
    // moved in each of them.
    struct TypeRow
    {
        TTypeId::type m_typeId;
        // FLOAT shares the DOUBLE column; decimals, dates, timestamps and intervals travel as
        // STRING.
        WireKind m_wire;
        // Not unique: STRING and VARCHAR share 12 and both intervals share 1111, so a code can't
        // be mapped back to a type.
        int m_jdbcType;
        int m_radix;
        /// Bytes a value takes, as GetColumns' COLUMN_SIZE; 0 when none.
        int m_storageSize;
        /// GetColumns' DECIMAL_DIGITS; -1 when none.
        int m_digits;
    };

    // One row per primitive type the server produces, ordered by TTypeId. DECIMAL's storage size
    // and digits, and CHAR's size, come from the qualifiers instead.
    constexpr TypeRow TYPE_ROWS[] = {
        {TTypeId::BOOLEAN_TYPE, WireKind::BOOL, 16, 0, 1, 0},
        {TTypeId::TINYINT_TYPE, WireKind::BYTE, -6, 10, 1, -1},
        {TTypeId::SMALLINT_TYPE, WireKind::I16, 5, 10, 2, -1},
        {TTypeId::INT_TYPE, WireKind::I32, 4, 10, 4, 0},
        {TTypeId::BIGINT_TYPE, WireKind::I64, -5, 10, 8, -1},
        {TTypeId::FLOAT_TYPE, WireKind::DOUBLE, 6, 2, 4, 7},
        {TTypeId::DOUBLE_TYPE, WireKind::DOUBLE, 8, 2, 8, 15},
        {TTypeId::STRING_TYPE, WireKind::STRING, 12, 0, 0, -1},
        {TTypeId::TIMESTAMP_TYPE, WireKind::STRING, 93, 0, 8, 6},
        {TTypeId::BINARY_TYPE, WireKind::BINARY, -2, 0, 0, -1},
        {TTypeId::DECIMAL_TYPE, WireKind::STRING, 3, 10, 0, -1},
        {TTypeId::NULL_TYPE, WireKind::STRING, 0, 0, 1, -1},
        {TTypeId::DATE_TYPE, WireKind::STRING, 91, 0, 4, -1},
        {TTypeId::VARCHAR_TYPE, WireKind::STRING, 12, 0, 0, -1},
        {TTypeId::CHAR_TYPE, WireKind::STRING, 1, 0, 0, -1},
        {TTypeId::INTERVAL_YEAR_MONTH_TYPE, WireKind::STRING, 1111, 0, 4, -1},
        {TTypeId::INTERVAL_DAY_TIME_TYPE, WireKind::STRING, 1111, 0, 8, -1},
    };

    // Runs at compile time for the assertion below. Comparing neighbours is enough: if each id is
    // greater than the one before it, no id can appear twice.
    constexpr bool RowsOrdered()
    {
        for (std::size_t i = 1; i < sizeof(TYPE_ROWS) / sizeof(TYPE_ROWS[0]); ++i)
        {
            // Equal ids fail too, which is what catches a type entered twice.
            if (TYPE_ROWS[i - 1].m_typeId >= TYPE_ROWS[i].m_typeId)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(RowsOrdered(), "TYPE_ROWS must be ordered by TTypeId, each type once");

    // Returns null for the ids without a row, which MapDeclaredType does produce: ARRAY, MAP,
    // STRUCT and TIMESTAMPLOCALTZ. Callers must test the pointer before using it.
    const TypeRow* FindRow(TTypeId::type in_typeId)
    {
        for (const TypeRow& row : TYPE_ROWS)
        {
            if (row.m_typeId == in_typeId)
            {
                return &row;
            }
        }
        return nullptr;
    }

    // Declared-type words, matched against the text before any "(".
    struct NameRow
    {
        // Must be written the way Normalize leaves text, in upper case with single blanks, because
        // the comparison is exact.
        const char* m_name;
        TTypeId::type m_typeId;
    };

    // The whole text before the parenthesis is compared, so names of several words such as "DOUBLE
    // PRECISION" need a row of their own. The search runs from the top and takes the first match;
    // the alphabetical order only helps the reader, and nothing checks it.
    constexpr NameRow NAME_ROWS[] = {
        {"ARRAY", TTypeId::ARRAY_TYPE},
        {"BIGINT", TTypeId::BIGINT_TYPE},
        {"BINARY", TTypeId::BINARY_TYPE},
        {"BLOB", TTypeId::BINARY_TYPE},
        {"BOOL", TTypeId::BOOLEAN_TYPE},
        {"BOOLEAN", TTypeId::BOOLEAN_TYPE},
        {"BYTE", TTypeId::TINYINT_TYPE},
        {"CHAR", TTypeId::CHAR_TYPE},
        {"CHARACTER", TTypeId::CHAR_TYPE},
        {"CLOB", TTypeId::STRING_TYPE},
        {"DATE", TTypeId::DATE_TYPE},
        {"DATETIME", TTypeId::TIMESTAMP_TYPE},
        {"DEC", TTypeId::DECIMAL_TYPE},
        {"DECIMAL", TTypeId::DECIMAL_TYPE},
        {"DOUBLE", TTypeId::DOUBLE_TYPE},
        {"DOUBLE PRECISION", TTypeId::DOUBLE_TYPE},
        {"FLOAT", TTypeId::FLOAT_TYPE},
        {"INT", TTypeId::INT_TYPE},
        {"INTEGER", TTypeId::INT_TYPE},
        {"INTERVAL DAY TO SECOND", TTypeId::INTERVAL_DAY_TIME_TYPE},
        {"INTERVAL YEAR TO MONTH", TTypeId::INTERVAL_YEAR_MONTH_TYPE},
        {"INTERVAL_DAY_TIME", TTypeId::INTERVAL_DAY_TIME_TYPE},
        {"INTERVAL_YEAR_MONTH", TTypeId::INTERVAL_YEAR_MONTH_TYPE},
        {"LONG", TTypeId::BIGINT_TYPE},
        {"MAP", TTypeId::MAP_TYPE},
        {"NUMERIC", TTypeId::DECIMAL_TYPE},
        {"REAL", TTypeId::FLOAT_TYPE},
        {"SHORT", TTypeId::SMALLINT_TYPE},
        {"SMALLINT", TTypeId::SMALLINT_TYPE},
        {"STRING", TTypeId::STRING_TYPE},
        {"STRUCT", TTypeId::STRUCT_TYPE},
        {"TEXT", TTypeId::STRING_TYPE},
        {"TIMESTAMP", TTypeId::TIMESTAMP_TYPE},
        {"TIMESTAMP_LTZ", TTypeId::TIMESTAMPLOCALTZ_TYPE},
        {"TINYINT", TTypeId::TINYINT_TYPE},
        {"VARBINARY", TTypeId::BINARY_TYPE},
        {"VARCHAR", TTypeId::VARCHAR_TYPE},
        {"VOID", TTypeId::NULL_TYPE},
    };

    // For example "  decimal ( 12,  2 ) " becomes "DECIMAL ( 12, 2 )". Blanks inside the
    // parentheses are folded but kept, and the number parsing has to cope with them.
    std::string Normalize(const std::string& in_text)
    {
        // Upper case, runs of blanks folded to one, no blanks at either end.
        std::string result;
        for (char c : in_text)
        {
            // Tabs and line breaks count as blanks. The cast matters for bytes above 127, which
            // may be negative as char and are then not valid arguments for isspace and toupper.
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                if (!result.empty() && result.back() != ' ')
                {
                    result.push_back(' ');
                }
            }
            else
            {
                result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            }
        }
        while (!result.empty() && result.back() == ' ')
        {
            result.pop_back();
        }
        return result;
    }

    void AddQualifier(TTypeQualifiers& io_qualifiers, const std::string& in_key, int in_value)
    {
        TTypeQualifierValue value;
        // The setter also marks the optional field as present; a plain assignment would leave it
        // out of the serialized value.
        value.__set_i32Value(in_value);
        io_qualifiers.qualifiers[in_key] = value;
    }
}

    // Works on normalized text in a fixed order: storage markers out, name looked up, numbers
    // read, numbers checked against the type found. "decimal( 12 , 2 )" gives the name DECIMAL and
    // the numbers 12 and 2, hence precision 12 and scale 2.
    ColumnType MapDeclaredType(const std::string& in_declared)
    {
        ColumnType result;
        std::string text = Normalize(in_declared);
        // Left in, a marker after a bare word such as INT would become part of the name and the
        // lookup would miss.
        for (const char* marker : {STORED_AS_TEXT, STORED_AS_BLOB})
        {
            const std::string word = std::string(" ") + marker;
            // Searches again from the start after each removal, so repeated markers go as well.
            // Each is matched with the blank before it, which is erased too.
            for (std::size_t at = text.find(word); std::string::npos != at; at = text.find(word))
            {
                text.erase(at, word.size());
            }
        }
        // Taken only now, since the removals above shift positions.
        const std::size_t open = text.find('(');
        // Complex types are named by their first word ("ARRAY<INT>").
        std::string name = text.substr(0, text.find_first_of("(<"));
        // "DECIMAL (12,2)" is cut to "DECIMAL " with a blank at the end, which would match no row.
        while (!name.empty() && name.back() == ' ')
        {
            name.pop_back();
        }
        // Without a match the type id keeps ColumnType's default, STRING.
        for (const NameRow& row : NAME_ROWS)
        {
            if (name == row.m_name)
            {
                result.m_typeId = row.m_typeId;
                break;
            }
        }

        // Up to two numbers between the parentheses.
        int numbers[2] = {-1, -1};
        if (std::string::npos != open)
        {
            const char* cursor = text.c_str() + open + 1;
            for (int& number : numbers)
            {
                char* end = nullptr;
                const long value = std::strtol(cursor, &end, 10);
                // Stops at the first thing that is no usable number, leaving -1 there and in what
                // follows, so the defaults below apply. "DECIMAL(5)" reads 5, then meets ")" and
                // keeps -1 for the scale. The upper limit also keeps the cast to int exact.
                if (end == cursor || value < 0 || value > 65535)
                {
                    break;
                }
                number = static_cast<int>(value);
                cursor = end;
                // strtol skips blanks by itself but not the comma.
                while (*cursor == ' ' || *cursor == ',')
                {
                    ++cursor;
                }
            }
        }

        // Only these three types use the numbers. "STRING(20)" drops its 20, and
        // "ARRAY<DECIMAL(5,2)>" drops the 5 and 2 that were read from its element type.
        switch (result.m_typeId)
        {
            case TTypeId::DECIMAL_TYPE:
                result.m_precision = (numbers[0] > 0 && numbers[0] <= 38) ? numbers[0] : 10;
                // Checked against the corrected precision, so the precision has to be set first.
                // "DECIMAL(40,12)" falls back to precision 10, and since 12 exceeds that, the
                // scale becomes 0.
                result.m_scale = (numbers[1] >= 0 && numbers[1] <= result.m_precision) ? numbers[1] : 0;
                break;
            case TTypeId::VARCHAR_TYPE:
                // Needs no upper check, as the parsing rejects numbers above 65535:
                // "VARCHAR(70000)" arrives as -1 and gets 65535.
                result.m_length = numbers[0] > 0 ? numbers[0] : 65535;
                break;
            case TTypeId::CHAR_TYPE:
                // A length that is missing, 0 or above 255 becomes 1.
                result.m_length = (numbers[0] > 0 && numbers[0] <= 255) ? numbers[0] : 1;
                break;
            default:
                break;
        }
        return result;
    }

    // Builds a list of type entries whose first is the column itself. A primitive type needs only
    // that one; a complex type gets a second entry for its element, and the first refers to it by
    // index.
    TTypeDesc MakeTypeDesc(const ColumnType& in_type)
    {
        TPrimitiveTypeEntry primitive;
        primitive.__set_type(in_type.m_typeId);
        TTypeQualifiers qualifiers;
        if (TTypeId::DECIMAL_TYPE == in_type.m_typeId)
        {
            AddQualifier(qualifiers, g_TCLIService_constants.PRECISION, in_type.m_precision);
            AddQualifier(qualifiers, g_TCLIService_constants.SCALE, in_type.m_scale);
        }
        else if (TTypeId::VARCHAR_TYPE == in_type.m_typeId || TTypeId::CHAR_TYPE == in_type.m_typeId)
        {
            AddQualifier(qualifiers, g_TCLIService_constants.CHARACTER_MAXIMUM_LENGTH, in_type.m_length);
        }
        // The field is optional and set only when it has content, so an INT column is sent without
        // qualifiers.
        if (!qualifiers.qualifiers.empty())
        {
            primitive.__set_typeQualifiers(qualifiers);
        }

        TTypeEntry entry;
        TTypeDesc desc;
        // A complex column's entry refers to its element type; the values travel as text.
        switch (in_type.m_typeId)
        {
            case TTypeId::ARRAY_TYPE:
            {
                TArrayTypeEntry array;
                // An index into desc.types, where the element entry pushed last stands at 1. The
                // column's own entry must therefore be pushed before it.
                array.objectTypePtr = 1;
                entry.__set_arrayEntry(array);
                break;
            }
            case TTypeId::MAP_TYPE:
            {
                TMapTypeEntry map;
                // Key and value point to the same STRING entry.
                map.keyTypePtr = 1;
                map.valueTypePtr = 1;
                entry.__set_mapEntry(map);
                break;
            }
            case TTypeId::STRUCT_TYPE:
            {
                TStructTypeEntry structure;
                // ColumnType keeps no field names, so every struct is described with this single
                // one.
                structure.nameToTypePtr["field"] = 1;
                entry.__set_structEntry(structure);
                break;
            }
            default:
                // Returns before the element entry is added. TIMESTAMPLOCALTZ also ends up here,
                // as a primitive without qualifiers.
                entry.__set_primitiveEntry(primitive);
                desc.types.push_back(entry);
                return desc;
        }
        desc.types.push_back(entry);
        TPrimitiveTypeEntry element;
        element.__set_type(TTypeId::STRING_TYPE);
        TTypeEntry elementEntry;
        elementEntry.__set_primitiveEntry(element);
        desc.types.push_back(elementEntry);
        return desc;
    }

    WireKind GetWireKind(TTypeId::type in_typeId)
    {
        const TypeRow* row = FindRow(in_typeId);
        // Complex types and TIMESTAMPLOCALTZ have no row and are sent as text.
        return row ? row->m_wire : WireKind::STRING;
    }

    std::string GetTypeName(TTypeId::type in_typeId)
    {
        const auto found = g_TCLIService_constants.TYPE_NAMES.find(in_typeId);
        return found == g_TCLIService_constants.TYPE_NAMES.end() ? "STRING" : found->second;
    }

    // The result can be fed back to MapDeclaredType, which is why both intervals are spelled out
    // here as NAME_ROWS has them. A complex type gives only its bare name, because ColumnType
    // holds no element type.
    std::string GetTypeText(const ColumnType& in_type)
    {
        std::string name = GetTypeName(in_type.m_typeId);
        if (TTypeId::INTERVAL_YEAR_MONTH_TYPE == in_type.m_typeId)
        {
            name = "interval year to month";
        }
        else if (TTypeId::INTERVAL_DAY_TIME_TYPE == in_type.m_typeId)
        {
            name = "interval day to second";
        }
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (TTypeId::DECIMAL_TYPE == in_type.m_typeId)
        {
            name += "(" + std::to_string(in_type.m_precision) + "," + std::to_string(in_type.m_scale) + ")";
        }
        else if (TTypeId::VARCHAR_TYPE == in_type.m_typeId || TTypeId::CHAR_TYPE == in_type.m_typeId)
        {
            name += "(" + std::to_string(in_type.m_length) + ")";
        }
        return name;
    }

    int GetJdbcType(TTypeId::type in_typeId)
    {
        const TypeRow* row = FindRow(in_typeId);
        // Ids without a row report the same code as STRING.
        return row ? row->m_jdbcType : 12;
    }

    int GetStorageSize(const ColumnType& in_type)
    {
        // DECIMAL and CHAR depend on their qualifiers and are answered before the table, where
        // their rows hold 0. CHAR(20) gives 20, while VARCHAR(16) takes the table's 0 despite its
        // length.
        switch (in_type.m_typeId)
        {
            case TTypeId::DECIMAL_TYPE:
                // A long up to 18 digits, else two.
                return in_type.m_precision <= 18 ? 8 : 16;
            case TTypeId::CHAR_TYPE:
                return in_type.m_length;
            default:
            {
                const TypeRow* row = FindRow(in_type.m_typeId);
                return row ? row->m_storageSize : 0;
            }
        }
    }

    int GetDecimalDigits(const ColumnType& in_type)
    {
        // The table's -1 for DECIMAL is never returned: DECIMAL(12,2) gives 2.
        if (TTypeId::DECIMAL_TYPE == in_type.m_typeId)
        {
            return in_type.m_scale;
        }
        const TypeRow* row = FindRow(in_type.m_typeId);
        // 0 and -1 are different answers, digits of zero for INT and no value at all for BIGINT,
        // so a caller must not report -1 as a number.
        return row ? row->m_digits : -1;
    }

    int GetRadix(TTypeId::type in_typeId)
    {
        const TypeRow* row = FindRow(in_typeId);
        // A type without a row gets the same 0 as a row that isn't numeric.
        return row ? row->m_radix : 0;
    }
}
}
