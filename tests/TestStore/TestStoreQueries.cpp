/*
 * Answers a fixed set of query texts with made-up results, and catalog requests with a small
 * in-memory schema. The data engine's Prepare turns a text into a batch or a single executor; the
 * executor's constructor recognises the text and describes its columns, and Execute matches it
 * again to build the results. TestStoreResult serves rows forward only, either from converted
 * cells or from a generator that fills a value when it is read. ECHO statements return their
 * parameter values, and waiting statements block until CancelExecute raises a flag guarded by
 * m_cancelMutex.
 */
#include "TestStore/TestStoreQueries.h"
#include "TestStore/TestStoreBatch.h"

#include "DSI/Client/MetadataSourceTestSupport.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Core/BadDefaultParamException.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "DSI/Core/IParameterSource.h"
#include "DSI/Core/IStatement.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <map>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace TalvoTest
{
    namespace
    {
        // Every SQL type of the typed-data layer, with a value written as text.
        const TestStoreColumn ALL_TYPES_COLUMNS[] = {
            {"c_char", SQL_CHAR, 8, 0, 0},
            {"c_varchar", SQL_VARCHAR, 32, 0, 0},
            {"c_longvarchar", SQL_LONGVARCHAR, 1000, 0, 0},
            {"c_wchar", SQL_WCHAR, 8, 0, 0},
            {"c_wvarchar", SQL_WVARCHAR, 32, 0, 0},
            {"c_wlongvarchar", SQL_WLONGVARCHAR, 1000, 0, 0},
            {"c_bit", SQL_BIT, 0, 0, 0},
            {"c_tinyint", SQL_TINYINT, 0, 0, 0},
            {"c_smallint", SQL_SMALLINT, 0, 0, 0},
            {"c_integer", SQL_INTEGER, 0, 0, 0},
            {"c_bigint", SQL_BIGINT, 0, 0, 0},
            {"c_real", SQL_REAL, 0, 0, 0},
            {"c_float", SQL_FLOAT, 0, 0, 0},
            {"c_double", SQL_DOUBLE, 0, 0, 0},
            {"c_numeric", SQL_NUMERIC, 0, 10, 2},
            {"c_decimal", SQL_DECIMAL, 0, 18, 4},
            {"c_date", SQL_TYPE_DATE, 0, 0, 0},
            {"c_time", SQL_TYPE_TIME, 0, 0, 0},
            {"c_timestamp", SQL_TYPE_TIMESTAMP, 0, 3, 0},
            {"c_binary", SQL_BINARY, 4, 0, 0},
            {"c_varbinary", SQL_VARBINARY, 16, 0, 0},
            {"c_longvarbinary", SQL_LONGVARBINARY, 1000, 0, 0},
            {"c_guid", SQL_GUID, 0, 0, 0},
            {"c_interval_year", SQL_INTERVAL_YEAR, 0, 0, 0},
            {"c_interval_month", SQL_INTERVAL_MONTH, 0, 0, 0},
            {"c_interval_day", SQL_INTERVAL_DAY, 0, 0, 0},
            {"c_interval_hour", SQL_INTERVAL_HOUR, 0, 0, 0},
            {"c_interval_minute", SQL_INTERVAL_MINUTE, 0, 0, 0},
            {"c_interval_second", SQL_INTERVAL_SECOND, 0, 3, 0},
            {"c_interval_year_to_month", SQL_INTERVAL_YEAR_TO_MONTH, 0, 0, 0},
            {"c_interval_day_to_hour", SQL_INTERVAL_DAY_TO_HOUR, 0, 0, 0},
            {"c_interval_day_to_minute", SQL_INTERVAL_DAY_TO_MINUTE, 0, 0, 0},
            {"c_interval_day_to_second", SQL_INTERVAL_DAY_TO_SECOND, 0, 3, 0},
            {"c_interval_hour_to_minute", SQL_INTERVAL_HOUR_TO_MINUTE, 0, 0, 0},
            {"c_interval_hour_to_second", SQL_INTERVAL_HOUR_TO_SECOND, 0, 3, 0},
            {"c_interval_minute_to_second", SQL_INTERVAL_MINUTE_TO_SECOND, 0, 3, 0},
        };

        // Values pair with ALL_TYPES_COLUMNS by position, and each has to fit its column. The
        // 15th, "12345678.91", uses all 10 digits and both decimals that c_numeric allows; the
        // 16th uses all 18 digits of c_decimal.
        const char* const ALL_TYPES_VALUES[] = {
            "char", "varchar value", "long text", "wchar", "wide value", "long wide text", "1", "100", "-32000",
            "2147483647", "-9223372036854775808", "1.5", "2.25", "-3.125", "12345678.91", "-12345678901234.5678",
            "2024-02-29", "23:59:58", "2024-02-29 12:34:56.789", "DEADBEEF", "0102", "00FF00FF",
            "01234567-89ab-cdef-0123-456789abcdef", "5", "13", "40", "-7", "59", "12.5", "3-11", "2 12", "3 04:05",
            "4 05:06:07.125", "06:07", "7:08:09.5", "08:09.25",
        };
        // This catches a missing or extra value but not a swapped one; a wrong order shows up only
        // when the text is converted or compared.
        static_assert(std::size(ALL_TYPES_COLUMNS) == std::size(ALL_TYPES_VALUES), "one value per column");

        // The generators in Execute choose what to write by column index or by SQL type, so
        // reordering or retyping these columns means changing those lambdas too. MULTI,
        // generate_rows and the statement that waits after some rows share the table.
        const TestStoreColumn GENERATED_COLUMNS[] = {
            {"id", SQL_INTEGER, 0, 0, 0},
            {"big", SQL_BIGINT, 0, 0, 0},
            {"ratio", SQL_DOUBLE, 0, 0, 0},
            {"label", SQL_VARCHAR, 32, 0, 0},
            {"flag", SQL_BIT, 0, 0, 0},
        };

        // Column names beyond ASCII: two bytes in UTF-8, a character outside the BMP (a UTF-16
        // surrogate pair, four UTF-8 bytes), and three bytes per character.
        const TestStoreColumn NAMED_COLUMNS[] = {
            {"pr\xC3\xA9nom", SQL_VARCHAR, 16, 0, 0},
            {"\xF0\x9D\x84\x9Ex", SQL_INTEGER, 0, 0, 0},
            {"\xE5\x90\x8D\xE5\x89\x8D", SQL_VARCHAR, 8, 0, 0},
        };
        // The cells of a single row, in the order of NAMED_COLUMNS. Even the integer is given as
        // text, because the result's constructor converts it.
        const char* const NAMED_VALUES[] = {"Zo\xC3\xAB", "7", "\xE5\xB1\xB1"};

        // The benchmark's rows: six common types, no NULLs.
        const TestStoreColumn BENCH_COLUMNS[] = {
            {"id", SQL_INTEGER, 0, 0, 0},
            {"big", SQL_BIGINT, 0, 0, 0},
            {"ratio", SQL_DOUBLE, 0, 0, 0},
            {"amount", SQL_DECIMAL, 0, 18, 4},
            {"label", SQL_VARCHAR, 32, 0, 0},
            {"placed", SQL_TYPE_TIMESTAMP, 0, 3, 0},
        };

        /// Writes a cell of bench_rows without allocating, so a read measures the reader.
        void WriteBenchCell(talvo_uint64 in_row, talvo_uint16 in_column, SqlData& io_data)
        {
            // The casts below trust the buffer to have the C++ type that belongs to the column's
            // SQL type in BENCH_COLUMNS. Changing a type there without changing its case here
            // would write the wrong layout.
            void* buffer = io_data.GetBuffer();
            switch (in_column)
            {
                // Row indexes start at 0 while the visible ids start at 1, so row 0 has id 1.
                case 0: *static_cast<talvo_int32*>(buffer) = static_cast<talvo_int32>(in_row + 1); break;
                // The widening comes before the multiplication, so the product is computed in 64
                // bits. Row 2 gives 2000006, and from row 2148 on the values no longer fit in 32
                // bits.
                case 1: *static_cast<talvo_int64*>(buffer) = static_cast<talvo_int64>(in_row) * 1000003; break;
                // Quarters have an exact binary form, so row 3 reads back as precisely 0.75.
                case 2: *static_cast<double*>(buffer) = static_cast<double>(in_row) / 4.0; break;
                case 3:
                    *static_cast<TDWExactNumericType*>(buffer) =
                        TDWExactNumericType(static_cast<unsigned long long>(in_row) * 12345u, 4, 1);
                    break;
                case 4:
                {
                    char label[32];
                    // The longest label is "row " plus 20 digits, 24 characters, so it is never
                    // cut off in the 32-byte array and also fits the column's length of 32.
                    const int length = std::snprintf(label, sizeof(label), "row %llu",
                                                     static_cast<unsigned long long>(in_row + 1));
                    // The length travels with the value, so the terminating zero that snprintf
                    // wrote is not copied.
                    io_data.SetLength(static_cast<talvo_uint32>(length));
                    std::memcpy(buffer, label, static_cast<size_t>(length));
                    break;
                }
                // Taking the day modulo 28 keeps it between 1 and 28, which exists in every month,
                // February included. Row 61 gives month 2, day 6, hour 13, minute 1 and second 1,
                // with 61000000 as the fraction argument.
                default:
                    *static_cast<TDWTimestamp*>(buffer) =
                        TDWTimestamp(2026, static_cast<talvo_uint16>(1 + in_row % 12), static_cast<talvo_uint16>(1 + in_row % 28),
                                     static_cast<talvo_uint16>(in_row % 24), static_cast<talvo_uint16>(in_row % 60),
                                     static_cast<talvo_uint16>((in_row / 60) % 60), static_cast<talvo_uint32>(in_row % 1000) * 1000000u);
                    break;
            }
        }

        // Throws a ready-made message under the given SQLSTATE, tied to no row or column. Being
        // noreturn, it lets callers treat the code after a failed check as unreachable.
        [[noreturn]] void Fail(const char* in_sqlState, const std::string& in_text)
        {
            throw ErrorException(true, SQLState(in_sqlState), -1, talvo_wstring(in_text), NO_ROW_NUMBER, NO_COLUMN_NUMBER);
        }

        // A blank text has no first character to keep and gives an empty string. For "  ab " the
        // first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
        std::string Trim(const std::string& in_text)
        {
            const size_t first = in_text.find_first_not_of(" \t\r\n");
            if (std::string::npos == first)
            {
                return "";
            }
            return in_text.substr(first, in_text.find_last_not_of(" \t\r\n") - first + 1);
        }

        /// A number after in_prefix and up to in_suffix, or false.
        bool ParseCount(const std::string& in_text, const std::string& in_prefix, const std::string& in_suffix,
                        talvo_uint64& out_count)
        {
            // The size must exceed prefix and suffix together, so at least one character lies
            // between them, the two cannot overlap, and the subtractions below cannot wrap around.
            // An empty suffix always matches.
            if ((in_text.size() <= in_prefix.size() + in_suffix.size()) || (0 != in_text.compare(0, in_prefix.size(), in_prefix)) ||
                (0 != in_text.compare(in_text.size() - in_suffix.size(), in_suffix.size(), in_suffix)))
            {
                return false;
            }
            const std::string digits = in_text.substr(in_prefix.size(), in_text.size() - in_prefix.size() - in_suffix.size());
            // Nineteen digits are at most 9999999999999999999, which is below the 64-bit unsigned
            // limit of 18446744073709551615, so stoull cannot overflow. Signs and blanks are
            // rejected, and out_count keeps its old value on failure.
            if (digits.empty() || (digits.size() > 19) || (std::string::npos != digits.find_first_not_of("0123456789")))
            {
                return false;
            }
            out_count = std::stoull(digits);
            return true;
        }

        /// "RAISE ERROR|WARNING sqlstate text": the kind, the SQLSTATE and the text.
        bool ParseRaise(const std::string& in_text, bool& out_isError, std::string& out_state, std::string& out_message)
        {
            for (const bool isError : {true, false})
            {
                const std::string prefix = isError ? "RAISE ERROR " : "RAISE WARNING ";
                // After the prefix come five characters of state, a space and at least one
                // character of message. In "RAISE ERROR 42000 boom" the prefix takes 12
                // characters, the state sits at 12 to 16, the space at 17 and the message starts
                // at 18. The content of the state is not checked here.
                if ((in_text.size() > prefix.size() + 6) && (0 == in_text.compare(0, prefix.size(), prefix)) &&
                    (' ' == in_text[prefix.size() + 5]))
                {
                    out_isError = isError;
                    out_state = in_text.substr(prefix.size(), 5);
                    out_message = in_text.substr(prefix.size() + 6);
                    return true;
                }
            }
            return false;
        }

        /// "ECHO n [STREAMING] [CANCELTHROWS]".
        bool ParseEcho(const std::string& in_text, talvo_uint16& out_count, bool& out_isStreaming, bool& out_cancelThrows)
        {
            // The outputs are written only after the checks have passed. This matters because the
            // constructor passes its own members in, and they must stay unchanged when the text is
            // some other statement.
            if (0 != in_text.compare(0, 5, "ECHO "))
            {
                return false;
            }
            const size_t end = in_text.find(' ', 5);
            const std::string digits = in_text.substr(5, (std::string::npos == end) ? std::string::npos : end - 5);
            // Four digits allow at most 9999, which fits the 16-bit parameter count. "ECHO 0" is
            // accepted and has no parameters.
            if (digits.empty() || (digits.size() > 4) || (std::string::npos != digits.find_first_not_of("0123456789")))
            {
                return false;
            }
            out_count = static_cast<talvo_uint16>(std::stoul(digits));
            // The options keep their leading space, so the searches below find a word only where
            // it follows a space. "ECHO 3 STREAMING" leaves " STREAMING" here. The options may
            // come in either order, and unknown ones are ignored.
            std::string options = (std::string::npos == end) ? "" : in_text.substr(end);
            out_isStreaming = std::string::npos != options.find(" STREAMING");
            out_cancelThrows = std::string::npos != options.find(" CANCELTHROWS");
            return true;
        }

        /// Converts text into io_value through the connection's converters.
        void ConvertText(IConnection& in_connection, IWarningListener& in_listener, const std::string& in_text, SqlData& io_value)
        {
            AutoPtr<SqlTypeMetadata> textMetadata = in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
            // The text is copied into this buffer without a size check, so callers must keep it
            // within 256 bytes. The generated output texts are far shorter.
            textMetadata->SetLength(256);
            AutoPtr<SqlData> text = in_connection.GetSqlDataFactory().CreateNewSqlData(*textMetadata);
            text->SetNull(false);
            text->SetLength(static_cast<talvo_uint32>(in_text.size()));
            std::memcpy(text->GetBuffer(), in_text.data(), in_text.size());
            AutoPtr<ISqlToSqlConverter> converter =
                in_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(*text, io_value, &in_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*text, io_value);
            // A null conversion result means success; any other outcome, a warning included, is
            // turned into an error so that no altered value goes unnoticed.
            if (!result.IsNull())
            {
                Fail("HY000", "test store value \"" + in_text + "\" does not convert");
            }
        }

        AutoPtr<SqlTypeMetadata> MakeMetadata(IConnection& in_connection, const TestStoreColumn& in_column)
        {
            AutoPtr<SqlTypeMetadata> metadata = in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_column.m_sqlType);
            // A length of 0 in the column table means that the metadata factory's own length for
            // the type stays in force.
            if (0 != in_column.m_length)
            {
                metadata->SetLength(in_column.m_length);
            }
            // Precision has two uses: for exact numerics it goes with a scale, while for times and
            // intervals it stands alone, as in the 3 of c_timestamp. Other types ignore both
            // columns of the table, so a precision given for them has no effect.
            if (metadata->IsExactNumericType())
            {
                metadata->SetPrecision(in_column.m_precision);
                metadata->SetScale(in_column.m_scale);
            }
            else if (metadata->IsTimeType() || metadata->IsIntervalType())
            {
                metadata->SetPrecision(in_column.m_precision);
            }
            return metadata;
        }

        // Decides in RetrieveData whether a value can be read in pieces or is copied whole.
        bool IsVariableLength(const SqlTypeMetadata& in_metadata)
        {
            return in_metadata.IsCharacterOrBinaryType();
        }
    }

    // Gives prepare its own column set without building any rows. It uses the same AddColumns as
    // two of the result constructors, so what a statement describes before execution agrees with
    // what it returns afterwards.
    AutoPtr<DSIResultSetColumns> TestStoreResult::MakeColumns(IConnection& in_connection,
                                                             const std::vector<TestStoreColumn>& in_columns)
    {
        AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns());
        AddColumns(in_connection, in_columns, *columns);
        return columns;
    }

    void TestStoreResult::AddColumns(IConnection& in_connection, const std::vector<TestStoreColumn>& in_columns,
                                     DSIResultSetColumns& io_columns)
    {
        for (const TestStoreColumn& column : in_columns)
        {
            AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata());
            columnMetadata->m_name = talvo_wstring(column.m_name);
            // Name and label are the same, so a test that needs them to differ cannot use these
            // columns. Table name and nullability are fixed as well, whatever the statement.
            columnMetadata->m_label = talvo_wstring(column.m_name);
            columnMetadata->m_tableName = talvo_wstring("test_table");
            columnMetadata->m_nullable = DSI_NULLABLE;
            columnMetadata->m_unnamed = false;
            io_columns.AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(MakeMetadata(in_connection, column), std::move(columnMetadata))));
        }
    }

    TestStoreResult::TestStoreResult(IConnection& in_connection, IWarningListener& in_warningListener,
                                     const std::vector<TestStoreColumn>& in_columns,
                                     const std::vector<std::vector<const char*>>& in_rows)
        : m_rowCount(in_rows.size()), m_currentRow(-1), m_connection(in_connection)
    {
        // The columns must exist first, because the loop below takes the target type of each cell
        // from them.
        AddColumns(in_connection, in_columns, m_columns);
        // Every cell is converted from its text once, through the connection's own converters.
        AutoPtr<SqlTypeMetadata> textMetadata = in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
        // One text value is reused as the source for all cells, so a literal must not exceed 256
        // bytes; its length is not checked before the copy.
        textMetadata->SetLength(256);
        AutoPtr<SqlData> text = in_connection.GetSqlDataFactory().CreateNewSqlData(*textMetadata);
        for (const std::vector<const char*>& row : in_rows)
        {
            m_rows.emplace_back();
            for (talvo_uint16 column = 0; column < m_columns.GetColumnCount(); ++column)
            {
                const SqlTypeMetadata& metadata = *m_columns.GetColumn(column)->GetMetadata();
                AutoPtr<SqlData> value = in_connection.GetSqlDataFactory().CreateNewSqlData(metadata);
                // The row is indexed without a check, so it must hold at least as many cells as
                // there are columns. A null pointer stands for SQL NULL, whereas an empty string
                // is converted like any other text.
                const char* cell = row[column];
                if (nullptr == cell)
                {
                    value->SetNull(true);
                }
                else
                {
                    // The source is reused, so its null flag and length are set afresh for each
                    // cell before the converter for this pair of types is made.
                    text->SetNull(false);
                    text->SetLength(static_cast<talvo_uint32>(std::strlen(cell)));
                    std::memcpy(text->GetBuffer(), cell, std::strlen(cell));
                    AutoPtr<ISqlToSqlConverter> converter =
                        in_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(*text, *value, &in_warningListener);
                    AutoPtr<ConversionResult> result = converter->Convert(*text, *value);
                    if (!result.IsNull())
                    {
                        // A cell that does not convert stops the construction, so the error
                        // appears when the statement is executed and not when the cell is fetched.
                        Fail("HY000", std::string("test store value \"") + cell + "\" does not convert");
                    }
                }
                m_rows.back().push_back(std::move(value));
            }
        }
    }

    // Takes finished values, as ECHO needs, and converts nothing. The row count is read from
    // m_rows because in_rows has already been moved from; this relies on m_rows being declared
    // before m_rowCount, since members are initialised in declaration order. Each row needs one
    // value per column, of that column's type.
    TestStoreResult::TestStoreResult(IConnection& in_connection,
                                     std::vector<std::pair<std::string, AutoPtr<SqlTypeMetadata>>> in_columns,
                                     std::vector<std::vector<AutoPtr<SqlData>>> in_rows)
        : m_rows(std::move(in_rows)), m_rowCount(m_rows.size()), m_currentRow(-1), m_connection(in_connection)
    {
        for (auto& column : in_columns)
        {
            AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata());
            columnMetadata->m_name = talvo_wstring(column.first);
            columnMetadata->m_label = talvo_wstring(column.first);
            columnMetadata->m_tableName = talvo_wstring("test_table");
            columnMetadata->m_nullable = DSI_NULLABLE;
            columnMetadata->m_unnamed = false;
            m_columns.AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(std::move(column.second), std::move(columnMetadata))));
        }
    }

    // Renders one cell of the result's current row as text, going through the connection's
    // converters. The result must stand on a row, since RetrieveData fails otherwise.
    std::string TestStoreResult::CellText(IConnection& in_connection, IWarningListener& in_listener, IResult& in_result,
                                          talvo_uint16 in_column)
    {
        const SqlTypeMetadata& metadata = *in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata();
        AutoPtr<SqlData> value = in_connection.GetSqlDataFactory().CreateNewSqlData(metadata);
        // Offset 0 and no size limit fetch the whole value in one call, into a buffer made from
        // the column's own metadata.
        in_result.RetrieveData(in_column, value.Get(), 0, RETRIEVE_ALL_DATA);
        if (value->IsNull())
        {
            // A NULL cell gives the same text as a cell that contains the word NULL; callers who
            // must tell them apart have to look at the value itself.
            return "NULL";
        }
        AutoPtr<SqlTypeMetadata> textMetadata = in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
        textMetadata->SetLength(70000);
        AutoPtr<SqlData> text = in_connection.GetSqlDataFactory().CreateNewSqlData(*textMetadata);
        AutoPtr<ISqlToSqlConverter> converter = in_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(*value, *text, &in_listener);
        AutoPtr<ConversionResult> result = converter->Convert(*value, *text);
        if (!result.IsNull())
        {
            // Reports failure as a word instead of throwing, so a test can compare it like any
            // other cell text.
            return "UNCONVERTIBLE";
        }
        // Uses the stored length, so zero bytes inside the value are kept and no terminator is
        // needed.
        return std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength());
    }

    TestStoreResult::TestStoreResult(IConnection& in_connection, const std::vector<TestStoreColumn>& in_columns,
                                     talvo_uint64 in_rowCount, Generator in_generator)
        : m_rowCount(in_rowCount), m_generator(std::move(in_generator)), m_currentRow(-1), m_connection(in_connection)
    {
        AddColumns(in_connection, in_columns, m_columns);
        for (talvo_uint16 column = 0; column < m_columns.GetColumnCount(); ++column)
        {
            // One value per column is enough for any number of rows, because the generator
            // overwrites it on each read. Memory therefore does not grow with in_rowCount.
            m_generated.push_back(in_connection.GetSqlDataFactory().CreateNewSqlData(*m_columns.GetColumn(column)->GetMetadata()));
        }
    }

    TestStoreResult::~TestStoreResult() = default;

    void TestStoreResult::CloseCursor()
    {
        // Puts the position just past the last row, for example at 3 with three rows. After that
        // RetrieveData fails and Move keeps returning false.
        m_currentRow = static_cast<talvo_int64>(m_rowCount);
    }

    bool TestStoreResult::IsBulkFetchSupported(std::set<talvo_uint16>& io_columns)
    {
        // Emptying the set as well as returning false leaves no column marked for bulk fetching,
        // so cells are read through RetrieveData.
        io_columns.clear();
        return false;
    }

    bool TestStoreResult::Move(DSIDirection in_direction, talvo_int64 /*in_offset*/)
    {
        if (DSI_DIR_NEXT != in_direction)
        {
            Fail("HY106", "the test store moves forward only");
        }
        // The position starts at -1 and stops at the row count. With two rows it goes -1, 0, 1, 2,
        // and the calls return true, true, false; further calls stay at 2 and return false again.
        if (m_currentRow < static_cast<talvo_int64>(m_rowCount))
        {
            ++m_currentRow;
        }
        return m_currentRow < static_cast<talvo_int64>(m_rowCount);
    }

    SqlData& TestStoreResult::GeneratedValue(talvo_uint16 in_column)
    {
        SqlData& value = *m_generated[in_column];
        // The value is reused, so a NULL from an earlier row has to be cleared before the
        // generator runs. A generator therefore calls SetNull only for cells that are to be NULL.
        value.SetNull(false);
        // The generator runs again on each read, even when the same cell is fetched in pieces, so
        // it must give the same value for the same row and column. It may also throw or block, as
        // the waiting statement does.
        m_generator(static_cast<talvo_uint64>(m_currentRow), in_column, value);
        return value;
    }

    bool TestStoreResult::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize)
    {
        // Covers a read before the first Move, after the end or after CloseCursor. The sign is
        // tested first, because the casts to unsigned further down would turn -1 into a huge
        // index.
        if ((0 > m_currentRow) || (m_currentRow >= static_cast<talvo_int64>(m_rowCount)) ||
            (in_column >= m_columns.GetColumnCount()))
        {
            Fail("HY000", "no current row or column");
        }
        SqlData& value = m_generator ? GeneratedValue(in_column) : *m_rows[static_cast<size_t>(m_currentRow)][in_column];
        // NULL is settled before any bytes are touched, because a NULL cell has no meaningful
        // buffer or length to copy.
        if (value.IsNull())
        {
            io_data->SetNull(true);
            return false;
        }
        io_data->SetNull(false);
        if (IsVariableLength(*value.GetMetadata()))
        {
            // The offset and size limit apply here only, so a long text or binary value can be
            // fetched in several calls.
            return DSITypeUtilities::OutputVarBinaryData(value.GetBuffer(), value.GetLength(), io_data, in_offset, in_maxSize);
        }
        // Fixed-size values are copied whole, ignoring offset and size limit. io_data must
        // therefore be of the column's own type, or the copied bytes would be misread or overrun
        // its buffer.
        std::memcpy(io_data->GetBuffer(), value.GetBuffer(), value.GetLength());
        return false;
    }

    // Recognises the statement and notes its kind, but runs nothing. The comparison is exact and
    // case-sensitive after outer blanks are trimmed. Statements with known columns fill
    // m_prepareColumns here; ECHO, plain WAIT FOR CANCEL, UPDATE and RAISE do not.
    TestStoreQueryExecutor::TestStoreQueryExecutor(IStatement& in_statement, const talvo_wstring& in_text)
        : m_statement(in_statement), m_text(Trim(in_text.GetAsAnsiString(ENC_UTF8)))
    {
        IConnection& connection = *in_statement.GetParentConnection();
        talvo_uint64 count = 0;
        bool isError = false;
        std::string state;
        std::string message;
        if ("SELECT * FROM all_types" == m_text)
        {
            m_prepareColumns = TestStoreResult::MakeColumns(
                connection, std::vector<TestStoreColumn>(std::begin(ALL_TYPES_COLUMNS), std::end(ALL_TYPES_COLUMNS)));
        }
        else if ("SELECT * FROM no_columns" == m_text)
        {
            // An empty column set is not the same as none: this statement has a result set, but
            // one with no columns.
            m_prepareColumns = TestStoreResult::MakeColumns(connection, {});
        }
        else if ("SELECT * FROM named_columns" == m_text)
        {
            m_prepareColumns = TestStoreResult::MakeColumns(
                connection, std::vector<TestStoreColumn>(std::begin(NAMED_COLUMNS), std::end(NAMED_COLUMNS)));
        }
        else if (ParseCount(m_text, "SELECT * FROM generate_rows(", ")", count))
        {
            m_prepareColumns = TestStoreResult::MakeColumns(
                connection, std::vector<TestStoreColumn>(std::begin(GENERATED_COLUMNS), std::end(GENERATED_COLUMNS)));
        }
        else if (ParseEcho(m_text, m_numParams, m_isStreaming, m_cancelThrows))
        {
            m_isEcho = true;
        }
        else if ("WAIT FOR CANCEL" == m_text)
        {
            m_isWaitForCancel = true;
        }
        else if (("MULTI" == m_text) || ("MULTI VERDICT 1" == m_text) || ("MULTI VERDICT 2" == m_text))
        {
            m_isMulti = true;
            // The last character gives the verdict as a number: in "MULTI VERDICT 2" it is '2',
            // and '2' - '0' is 2. The exact comparison above lets only 1 and 2 through, so the
            // cast sees no other values.
            m_verdict = ("MULTI" == m_text) ? RESULT_NONE_SUCCEEDED : static_cast<Result>(m_text.back() - '0');
            m_prepareColumns = TestStoreResult::MakeColumns(
                connection, std::vector<TestStoreColumn>(std::begin(GENERATED_COLUMNS), std::end(GENERATED_COLUMNS)));
        }
        else if (ParseCount(m_text, "WAIT FOR CANCEL AFTER ", " ROWS", count))
        {
            // Execute takes any value from 0 up as the sign of this statement. With 0 rows the
            // very first row is the one that waits.
            m_rowsBeforeWait = static_cast<talvo_int64>(count);
            m_prepareColumns = TestStoreResult::MakeColumns(
                connection, std::vector<TestStoreColumn>(std::begin(GENERATED_COLUMNS), std::end(GENERATED_COLUMNS)));
        }
        else if (ParseCount(m_text, "SELECT * FROM bench_rows(", ")", count))
        {
            m_prepareColumns = TestStoreResult::MakeColumns(
                connection, std::vector<TestStoreColumn>(std::begin(BENCH_COLUMNS), std::end(BENCH_COLUMNS)));
        }
        else if (!ParseCount(m_text, "UPDATE rows SET x = ", "", count) && !ParseRaise(m_text, isError, state, message))
        {
            // UPDATE and RAISE are only checked for form here and are parsed again when they run.
            // Refusing unknown text now means that Execute can assume one of its branches fits; a
            // new statement has to be added in both places.
            Fail("42000", "Syntax error or access violation");
        }
    }

    void TestStoreQueryExecutor::CancelExecute()
    {
        // Counted before the possible throw, so a cancel that fails is counted too. In that case
        // the flag stays down and no waiter is woken.
        ++m_cancels;
        if (m_cancelThrows)
        {
            Fail("HY000", "cancel failed");
        }
        // Setting the flag under the mutex that the waiters use closes the gap between their test
        // of the flag and their going to sleep; without it the wake-up could be lost.
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_isCanceled = true;
        m_cancelSignal.notify_all();
    }

    void TestStoreQueryExecutor::ClearCancel()
    {
        ++m_clearCancels;
        // Execute does not lower the flag itself. Without this call a later waiting statement
        // would return at once, and a non-streaming ECHO would be refused.
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_isCanceled = false;
    }

    void TestStoreQueryExecutor::PopulateParameters(IParameterManager* in_manager)
    {
        IConnection& connection = *m_statement.GetParentConnection();
        // Parameters are numbered from 1, so "ECHO 2" registers p1 and p2, the same names that
        // GetResults gives to the result's columns. The count is at most 9999, so the 16-bit index
        // cannot wrap.
        for (talvo_uint16 i = 1; i <= m_numParams; ++i)
        {
            IParameterSource* source = in_manager->RegisterParameter(i);
            AutoPtr<SqlTypeMetadata> metadata = connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
            metadata->SetLength(64);
            source->SetMetadata(std::move(metadata));
            source->SetName(talvo_wstring("p" + std::to_string(i)));
            source->SetParameterType(PARAMETER_TYPE_INPUT);
            source->SetNullable(DSI_NULLABLE);
        }
    }

    void TestStoreQueryExecutor::PushParamData(talvo_uint64 in_paramSet, IParameterSource* in_source)
    {
        // Pieces are collected by parameter set and number, so the pushes of different parameters
        // may be interleaved.
        const std::pair<talvo_uint64, talvo_uint16> key(in_paramSet, in_source->GetParameterNumber());
        EchoValue& value = m_pushed[key];
        // A pushed default is accepted and recorded, unlike a default bound directly, which
        // ExecuteEcho rejects. It leaves an entry in m_pushed and a size of 0 in m_pushes.
        if (in_source->IsInputDefaultValue())
        {
            m_defaults.push_back(key);
            m_pushes[key].push_back(0);
            return;
        }
        talvo_uint32 length = 0;
        const talvo_uint8* bytes = in_source->GetInputData(length);
        // One size is logged per call, so a test can see how a value was cut up: pushing "abc" and
        // then "de" logs 3 and 2. NULL logs 0, just like an empty piece.
        m_pushes[key].push_back((nullptr == bytes) ? 0 : length);
        if (nullptr == bytes)
        {
            value.m_isNull = true;
            return;
        }
        value.m_isNull = false;
        // Pieces are joined in the order in which they arrive, so "abc" and "de" become "abcde".
        // An empty piece adds nothing but still makes the value non-null.
        value.m_bytes.append(reinterpret_cast<const char*>(bytes), length);
    }

    bool TestStoreQueryExecutor::GetNextPushedParamRequested(talvo_uint64& out_paramSet, talvo_uint16& out_paramNumber)
    {
        // Hands out the requests queued by ExecuteEcho, oldest first and once each. The outputs
        // are left alone when nothing is waiting.
        if (m_requests.empty())
        {
            return false;
        }
        out_paramSet = m_requests.front().first;
        out_paramNumber = m_requests.front().second;
        m_requests.pop_front();
        return true;
    }

    void TestStoreQueryExecutor::ExecuteEcho(IWarningListener* in_warningListener, IParameterSetIter* in_inputs,
                                             IParameterSetIter* in_outputs, IParameterSetStatusSet* in_statuses)
    {
        IConnection& connection = *m_statement.GetParentConnection();
        // Leftovers of an earlier execution would otherwise appear as extra rows, keep outdated
        // column types or ask for values that this run does not need.
        m_echoRows.clear();
        m_echoTypes.clear();
        m_requests.clear();
        std::vector<IParameterSource*> sources;
        std::map<talvo_uint64, DSIParamSetStatus> statuses;
        while (in_inputs->Next())
        {
            const talvo_uint64 set = in_inputs->GetParameterSetIndex();
            in_inputs->GetParameterSet()->GetParamSources(sources);
            std::vector<EchoValue> row;
            DSIParamSetStatus status = DSI_PARAMSET_SUCCESS;
            for (IParameterSource* source : sources)
            {
                // The types come from the first parameter set: with two parameters, it adds two
                // entries and later sets add none. They are cloned so that they remain usable when
                // GetResults runs later.
                if (m_echoTypes.size() < sources.size())
                {
                    m_echoTypes.push_back(source->GetMetadata()->Clone());
                }
                EchoValue value;
                if (source->IsPushedValue())
                {
                    // The bytes are not here yet. The cell is marked as a placeholder and its set
                    // and number are queued; GetResults puts in the pushed value. This test comes
                    // first, so a pushed parameter is not examined as a default or a NULL.
                    value.m_isPushed = true;
                    m_requests.emplace_back(set, source->GetParameterNumber());
                }
                else if (source->IsInputDefaultValue())
                {
                    // Ends the whole execution and not just this set, naming the set and parameter
                    // at fault. Later sets are not looked at.
                    throw BadDefaultParamException(LocalizableDiagnostic::CreatePreformatted(talvo_wstring("no default here"), -1),
                                                   static_cast<talvo_int64>(set), source->GetParameterNumber());
                }
                else if (!source->IsNull())
                {
                    talvo_uint32 length = 0;
                    const talvo_uint8* bytes = source->GetInputData(length);
                    value.m_isNull = false;
                    value.m_bytes.assign(reinterpret_cast<const char*>(bytes), length);
                    if (source->GetMetadata()->IsCharacterType() && ("fail" == value.m_bytes))
                    {
                        // The text "fail" posts an error and drops the set, but the loop goes on
                        // with the remaining parameters and sets. This lets a test have some sets
                        // succeed and others fail in one execution.
                        in_warningListener->PostPreformattedError(SQLState("42000"), -1, talvo_wstring("set failed"),
                                                                  static_cast<talvo_int64>(set), source->GetParameterNumber());
                        status = DSI_PARAMSET_ERROR;
                    }
                    else if (source->GetMetadata()->IsCharacterType() && ("quietfail" == value.m_bytes))
                    {
                        // Fails the set like "fail" but posts nothing, for the case where a status
                        // arrives without a diagnostic.
                        status = DSI_PARAMSET_ERROR;
                    }
                    else if (source->GetMetadata()->IsCharacterType() && ("warn" == value.m_bytes) && (DSI_PARAMSET_SUCCESS == status))
                    {
                        // Posted only while the set is still successful. With "warn" twice there
                        // is one warning, and after "fail" there is none, so a warning never hides
                        // an error status.
                        in_warningListener->PostPreformattedWarning(SQLState("01000"), -1, talvo_wstring("set warned"),
                                                                    static_cast<talvo_int64>(set), source->GetParameterNumber());
                        status = DSI_PARAMSET_SUCCESS_WITH_INFO;
                    }
                }
                row.push_back(value);
            }
            statuses[set] = status;
            // A failed set gives no row. Keeping the set index with the row is therefore
            // necessary, since positions in m_echoRows no longer tell which set a row came from.
            if (DSI_PARAMSET_ERROR != status)
            {
                m_echoRows.emplace_back(set, std::move(row));
            }
        }
        // Output is optional: the pointer is tested first, then whether there are any output
        // parameters, and only then does the iterator move.
        while ((nullptr != in_outputs) && !in_outputs->IsEmpty() && in_outputs->Next())
        {
            const talvo_uint64 set = in_outputs->GetParameterSetIndex();
            in_outputs->GetParameterSet()->GetParamSources(sources);
            for (IParameterSource* source : sources)
            {
                SqlData& output = *source->GetSqlDataForOutput();
                output.SetNull(false);
                // The value tells which set and parameter it belongs to. For set 2 and parameter 3
                // a character parameter gets "out2" and another type gets 203, which must be
                // convertible to that type.
                const std::string text = source->GetMetadata()->IsAnyCharacterType()
                                             ? "out" + std::to_string(set)
                                             : std::to_string(100 * set + source->GetParameterNumber());
                ConvertText(connection, *in_warningListener, text, output);
            }
        }
        // Statuses are handed over after both loops, so an exception on the way, such as a
        // rejected default, leaves in_statuses untouched by this method.
        for (const auto& status : statuses)
        {
            in_statuses->SetStatus(status.first, status.second);
        }
    }

    IResults* TestStoreQueryExecutor::GetResults()
    {
        // The ECHO result is built on the first call after an execution and then kept. Execute
        // empties m_results, which is what makes the next call build it anew. Calling this before
        // the pushes are finished would fix an incomplete result.
        if (m_isEcho && m_results.IsNull())
        {
            // Pushed values are all in by now, in both modes.
            IConnection& connection = *m_statement.GetParentConnection();
            std::vector<std::pair<std::string, AutoPtr<SqlTypeMetadata>>> columns;
            std::vector<talvo_uint16> numbers;
            for (size_t i = 0; i < m_echoTypes.size(); ++i)
            {
                // The metadata is cloned because the result takes ownership of it, while
                // m_echoTypes is still needed below to create the cells.
                columns.emplace_back("p" + std::to_string(i + 1), m_echoTypes[i]->Clone());
            }
            std::vector<std::vector<AutoPtr<SqlData>>> rows;
            for (const auto& echoRow : m_echoRows)
            {
                rows.emplace_back();
                for (size_t i = 0; i < echoRow.second.size(); ++i)
                {
                    EchoValue value = echoRow.second[i];
                    if (value.m_isPushed)
                    {
                        // Parameter numbers of the input sources follow their columns.
                        for (const auto& pushed : m_pushed)
                        {
                            // Pushed values are keyed by set and parameter number, which starts at
                            // 1, so column index 0 looks for number 1. If nothing was pushed for
                            // the cell, the placeholder stays.
                            if ((pushed.first.first == echoRow.first) && (pushed.first.second == i + 1))
                            {
                                value = pushed.second;
                            }
                        }
                    }
                    AutoPtr<SqlData> data = connection.GetSqlDataFactory().CreateNewSqlData(*m_echoTypes[i]);
                    data->SetNull(value.m_isNull);
                    if (!value.m_isNull)
                    {
                        // The bytes are copied as they came, without conversion, which works
                        // because the cell is created with the type the parameter had.
                        data->SetLength(static_cast<talvo_uint32>(value.m_bytes.size()));
                        std::memcpy(data->GetBuffer(), value.m_bytes.data(), value.m_bytes.size());
                    }
                    rows.back().push_back(std::move(data));
                }
            }
            m_results.Attach(new DSIResults());
            m_results->AddResult(new TestStoreResult(connection, std::move(columns), std::move(rows)));
        }
        return m_results.Get();
    }

    AutoPtr<IQueryExecutor::Results> TestStoreQueryExecutor::GetResults(Result& out_result)
    {
        // The base class fills out_result first and the verdict then replaces it; in the other
        // order the verdict would be lost. Statements other than MULTI keep the base's answer.
        AutoPtr<Results> results = IQueryExecutor::GetResults(out_result);
        if (m_isMulti)
        {
            out_result = m_verdict;
        }
        return results;
    }

    void TestStoreQueryExecutor::Execute(IWarningListener* in_warningListener, IParameterSetIter* in_inputs,
                                         IParameterSetIter* in_outputs, IParameterSetStatusSet* in_statuses)
    {
        ++m_executes;
        IConnection& connection = *m_statement.GetParentConnection();
        // Dropping the old results first means that an execution that throws does not leave the
        // previous answer to be read. For ECHO the empty pointer also tells GetResults to build a
        // new one.
        m_results.Attach(nullptr);
        if (m_isEcho)
        {
            {
                // As in the real stores, a cancel holds until ClearCancel withdraws it.
                std::lock_guard<std::mutex> lock(m_cancelMutex);
                // Streaming ECHO goes ahead despite a pending cancel; the other mode refuses
                // before it reads any parameter.
                if (m_isCanceled && !m_isStreaming)
                {
                    throw OperationCanceledException(ODBC_ERROR, "OperationCanceled");
                }
            }
            // The lock is released before this call, so CancelExecute on another thread is not
            // held up while the sets are processed.
            ExecuteEcho(in_warningListener, in_inputs, in_outputs, in_statuses);
            return;
        }
        if (m_isMulti)
        {
            // MULTI returns four results in this order: row counts 0 and 0, a result set of two
            // rows, and row count 3. This gives tests counts both before and after a result set.
            m_results.Attach(new DSIResults());
            m_results->AddResult(new DSISimpleRowCountResult(0));
            m_results->AddResult(new DSISimpleRowCountResult(0));
            m_results->AddResult(new TestStoreResult(
                connection, std::vector<TestStoreColumn>(std::begin(GENERATED_COLUMNS), std::end(GENERATED_COLUMNS)), 2,
                [](talvo_uint64 in_row, talvo_uint16, SqlData& io_data) {
                    // Only the id column is an integer in GENERATED_COLUMNS, so the two rows have
                    // ids 1 and 2 and NULL in the other columns.
                    if (SQL_INTEGER == io_data.GetMetadata()->GetSqlType())
                    {
                        *static_cast<talvo_int32*>(io_data.GetBuffer()) = static_cast<talvo_int32>(in_row + 1);
                        return;
                    }
                    io_data.SetNull(true);
                }));
            m_results->AddResult(new DSISimpleRowCountResult(3));
            return;
        }
        if (m_isWaitForCancel)
        {
            std::unique_lock<std::mutex> lock(m_cancelMutex);
            // The flag is tested before sleeping and after each wake-up, so a cancel that came
            // early ends the wait at once and a spurious wake-up does not. The mutex is free while
            // waiting, which lets CancelExecute take it.
            m_cancelSignal.wait(lock, [this] { return m_isCanceled; });
            throw OperationCanceledException(ODBC_ERROR, "OperationCanceled");
        }
        m_results.Attach(new DSIResults());
        talvo_uint64 count = 0;
        bool isError = false;
        std::string state;
        std::string message;
        AutoPtr<IResult> result;
        if ("SELECT * FROM all_types" == m_text)
        {
            const std::vector<const char*> values(std::begin(ALL_TYPES_VALUES), std::end(ALL_TYPES_VALUES));
            // A second row with NULL in every column, so each type is read once with a value and
            // once without.
            const std::vector<const char*> nulls(values.size(), nullptr);
            result.Attach(new TestStoreResult(
                connection, *in_warningListener, std::vector<TestStoreColumn>(std::begin(ALL_TYPES_COLUMNS), std::end(ALL_TYPES_COLUMNS)),
                std::vector<std::vector<const char*>>{values, nulls}));
        }
        else if ("SELECT * FROM no_columns" == m_text)
        {
            result.Attach(new TestStoreResult(connection, *in_warningListener, {}, std::vector<std::vector<const char*>>()));
        }
        else if ("SELECT * FROM named_columns" == m_text)
        {
            result.Attach(new TestStoreResult(
                connection, *in_warningListener, std::vector<TestStoreColumn>(std::begin(NAMED_COLUMNS), std::end(NAMED_COLUMNS)),
                std::vector<std::vector<const char*>>{std::vector<const char*>(std::begin(NAMED_VALUES), std::end(NAMED_VALUES))}));
        }
        else if (ParseCount(m_text, "SELECT * FROM generate_rows(", ")", count))
        {
            result.Attach(new TestStoreResult(
                connection, std::vector<TestStoreColumn>(std::begin(GENERATED_COLUMNS), std::end(GENERATED_COLUMNS)), count,
                [](talvo_uint64 in_row, talvo_uint16 in_column, SqlData& io_data) {
                    switch (in_column)
                    {
                        // Row 3 gives id 4, big 3000009, ratio 0.75, label "row 4" and flag 1.
                        case 0: *static_cast<talvo_int32*>(io_data.GetBuffer()) = static_cast<talvo_int32>(in_row + 1); break;
                        case 1: *static_cast<talvo_int64*>(io_data.GetBuffer()) = static_cast<talvo_int64>(in_row) * 1000003; break;
                        case 2: *static_cast<double*>(io_data.GetBuffer()) = static_cast<double>(in_row) / 4.0; break;
                        case 3:
                        {
                            // Every fifth label is NULL: row indexes 4, 9, 14 and so on, which
                            // carry the ids 5, 10 and 15.
                            if (4 == in_row % 5)
                            {
                                io_data.SetNull(true);
                                break;
                            }
                            const std::string label = "row " + std::to_string(in_row + 1);
                            io_data.SetLength(static_cast<talvo_uint32>(label.size()));
                            std::memcpy(io_data.GetBuffer(), label.data(), label.size());
                            break;
                        }
                        default: *static_cast<talvo_uint8*>(io_data.GetBuffer()) = static_cast<talvo_uint8>(in_row % 2); break;
                    }
                }));
        }
        else if (0 <= m_rowsBeforeWait)
        {
            // Rows numbered from 1; the cell of the row after them waits, inside the fetch, for a
            // cancel from another thread.
            const talvo_uint64 rows = static_cast<talvo_uint64>(m_rowsBeforeWait);
            // The result has one row more than asked for, and moving onto that row succeeds; only
            // reading a cell of it blocks. For 3 rows, indexes 0 to 2 carry ids 1 to 3 and index 3
            // waits. The lambda holds this, so the result must not be read after the executor is
            // gone.
            result.Attach(new TestStoreResult(
                connection, std::vector<TestStoreColumn>(std::begin(GENERATED_COLUMNS), std::end(GENERATED_COLUMNS)),
                rows + 1, [this, rows](talvo_uint64 in_row, talvo_uint16 in_column, SqlData& io_data) {
                    if (in_row < rows)
                    {
                        if (0 == in_column)
                        {
                            *static_cast<talvo_int32*>(io_data.GetBuffer()) = static_cast<talvo_int32>(in_row + 1);
                            return;
                        }
                        io_data.SetNull(true);
                        return;
                    }
                    // Raised before the lock is taken, so another thread can see that a fetch has
                    // arrived here and then cancel it. Even if the cancel comes before the wait
                    // begins, the flag test below notices it.
                    ++m_fetchWaits;
                    std::unique_lock<std::mutex> lock(m_cancelMutex);
                    m_cancelSignal.wait(lock, [this] { return m_isCanceled; });
                    throw OperationCanceledException(ODBC_ERROR, "OperationCanceled");
                }));
        }
        else if (ParseCount(m_text, "SELECT * FROM bench_rows(", ")", count))
        {
            result.Attach(new TestStoreResult(
                connection, std::vector<TestStoreColumn>(std::begin(BENCH_COLUMNS), std::end(BENCH_COLUMNS)), count,
                &WriteBenchCell));
        }
        else if (ParseCount(m_text, "UPDATE rows SET x = ", "", count))
        {
            // The number in the text is simply the reported row count: "UPDATE rows SET x = 7"
            // reports 7 rows and changes nothing.
            result.Attach(new DSISimpleRowCountResult(static_cast<talvo_uintnative>(count)));
        }
        else if (ParseRaise(m_text, isError, state, message))
        {
            if (isError)
            {
                // Throws out of Execute, so the result list attached above stays empty.
                Fail(state.c_str(), message);
            }
            // A warning does not stop the statement; it goes to the listener and the execution
            // still yields a row count of 0.
            in_warningListener->PostPreformattedWarning(SQLState(state.c_str()), -1, talvo_wstring(message),
                                                        NO_ROW_NUMBER, NO_COLUMN_NUMBER);
            result.Attach(new DSISimpleRowCountResult(0));
        }
        // Each branch that gets here has made exactly one result, and Detach passes it on to the
        // list without the AutoPtr deleting it.
        m_results->AddResult(result.Detach());
    }

    AutoPtr<IQueryExecutor> TestStoreDataEngine::Prepare(const talvo_wstring& in_sqlQuery, bool /*in_autoPopulateIPD*/)
    {
        // The batch is tried first, because a text with a semicolon would mostly be refused as a
        // single statement. A null answer means there was no semicolon and the text is used whole.
        AutoPtr<IQueryExecutor> batch = MakeBatchExecutor(*m_statement, in_sqlQuery);
        if (!batch.IsNull())
        {
            return batch;
        }
        return AutoPtr<IQueryExecutor>(new TestStoreQueryExecutor(*m_statement, in_sqlQuery));
    }

    namespace
    {
        Row TableRow(const char* in_table, const char* in_type)
        {
            return Row{{DSI_CATALOG_NAME_COLUMN_TAG, Str("test_catalog")},
                       {DSI_SCHEMA_NAME_COLUMN_TAG, Str("test_schema")},
                       {DSI_TABLE_NAME_COLUMN_TAG, Str(in_table)},
                       {DSI_TABLE_TYPE_COLUMN_TAG, Str(in_type)}};
        }

        Row ColumnRow(const char* in_table, const char* in_column, talvo_int32 in_position, talvo_int16 in_sqlType,
                      const char* in_typeName, talvo_int32 in_size, bool in_nullable)
        {
            Row row = TableRow(in_table, "TABLE");
            // The shared row starts with a table type, which the description of a column does not
            // carry, so it is taken out again.
            row.erase(DSI_TABLE_TYPE_COLUMN_TAG);
            row[DSI_COLUMN_NAME_COLUMN_TAG] = Str(in_column);
            row[DSI_DATA_TYPE_COLUMN_TAG] = Num(in_sqlType);
            row[DSI_TYPE_NAME_COLUMN_TAG] = Str(in_typeName);
            row[DSI_COLUMN_SIZE_COLUMN_TAG] = Num(in_size);
            row[DSI_NULLABLE_COLUMN_TAG] = Num(in_nullable ? SQL_NULLABLE : SQL_NO_NULLS);
            // ODBC reports dates here under the general SQL_DATETIME, while the data type above
            // keeps SQL_TYPE_DATE. SQL_TYPE_DATE is the only date or time type in this schema;
            // adding a time or timestamp column would need the same treatment.
            row[DSI_SQL_DATA_TYPE_COLUMN_TAG] = Num((SQL_TYPE_DATE == in_sqlType) ? SQL_DATETIME : in_sqlType);
            row[DSI_ORDINAL_POSITION_COLUMN_TAG] = Num(in_position);
            row[DSI_IS_NULLABLE_COLUMN_TAG] = Str(in_nullable ? "YES" : "NO");
            return row;
        }

        // The small fixed schema the catalog functions answer from.
        const std::map<DSIMetadataTableID, std::vector<Row>>& Catalog()
        {
            // Built on the first call and then shared by all callers, who get it as const. Being
            // static, it lives until the program ends, so references to its rows stay valid. A new
            // column must be given its position by hand, counting from 1 within its table.
            static const std::map<DSIMetadataTableID, std::vector<Row>> catalog = {
                {DSI_MT_CATALOGS_ONLY, {Row{{DSI_CATALOG_NAME_COLUMN_TAG, Str("test_catalog")}}}},
                {DSI_MT_SCHEMAS_ONLY,
                 {Row{{DSI_CATALOG_NAME_COLUMN_TAG, Str("test_catalog")}, {DSI_SCHEMA_NAME_COLUMN_TAG, Str("test_schema")}}}},
                {DSI_MT_TABLE_TYPES_ONLY,
                 {Row{{DSI_TABLE_TYPE_COLUMN_TAG, Str("TABLE")}}, Row{{DSI_TABLE_TYPE_COLUMN_TAG, Str("VIEW")}}}},
                {DSI_MT_TABLES, {TableRow("customers", "TABLE"), TableRow("order_view", "VIEW"), TableRow("orders", "TABLE")}},
                {DSI_MT_COLUMNS,
                 {ColumnRow("customers", "id", 1, SQL_INTEGER, "INTEGER", 10, false),
                  ColumnRow("customers", "name", 2, SQL_VARCHAR, "VARCHAR", 40, true),
                  ColumnRow("orders", "id", 1, SQL_INTEGER, "INTEGER", 10, false),
                  ColumnRow("orders", "customer_id", 2, SQL_INTEGER, "INTEGER", 10, true),
                  ColumnRow("orders", "amount", 3, SQL_DECIMAL, "DECIMAL", 10, true),
                  ColumnRow("orders", "placed", 4, SQL_TYPE_DATE, "DATE", 10, true)}},
            };
            return catalog;
        }
    }

    AutoPtr<DSIMetadataSource> TestStoreDataEngine::MakeNewMetadataTable(
        DSIMetadataTableID in_metadataTableID, std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
        const std::vector<DSIMetadataFilter*>&, const talvo_wstring&, const talvo_wstring&, bool)
    {
        const auto rows = Catalog().find(in_metadataTableID);
        if (Catalog().end() == rows)
        {
            // A kind the schema has no rows of: the engine answers with an empty source.
            return AutoPtr<DSIMetadataSource>();
        }
        // The restrictions go to the source along with the rows, so narrowing the answer is left
        // to it. The filters and the remaining arguments are unnamed and have no influence here.
        return AutoPtr<DSIMetadataSource>(new MemoryMetadataSource(rows->second, in_restrictions));
    }
}
