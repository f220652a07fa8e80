#pragma once
// An in-memory catalog result and a fixture with the process-wide type factories, for the
// schema-rowset adapter tests.

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/IResult.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// One cell of the in-memory result: NULL, an integer or a text.
    struct Value
    {
        enum Kind
        {
            NUL,
            INT,
            TEXT
        };

        Kind m_kind;
        talvo_int64 m_int;
        std::string m_text;
    };

    inline Value Null() { return Value{Value::NUL, 0, std::string()}; }
    inline Value Int(talvo_int64 in_value) { return Value{Value::INT, in_value, std::string()}; }
    inline Value Text(const std::string& in_text) { return Value{Value::TEXT, 0, in_text}; }

    /// Writes an integer into an integer-typed (or BIT) value by its own width.
    inline void StoreInteger(Talvo::Support::SqlData& io_data, talvo_int64 in_value)
    {
        using namespace Talvo::Support;
        switch (io_data.GetMetadata()->GetTDWType())
        {
            case TDW_SQL_BIT:
            case TDW_SQL_STINYINT:
            case TDW_SQL_UTINYINT:
            {
                const talvo_int8 value = static_cast<talvo_int8>(in_value);
                std::memcpy(io_data.GetBuffer(), &value, 1);
                break;
            }
            case TDW_SQL_SSMALLINT:
            case TDW_SQL_USMALLINT:
            {
                const talvo_int16 value = static_cast<talvo_int16>(in_value);
                std::memcpy(io_data.GetBuffer(), &value, 2);
                break;
            }
            case TDW_SQL_SINTEGER:
            case TDW_SQL_UINTEGER:
            {
                const talvo_int32 value = static_cast<talvo_int32>(in_value);
                std::memcpy(io_data.GetBuffer(), &value, 4);
                break;
            }
            default:
                std::memcpy(io_data.GetBuffer(), &in_value, 8);
                break;
        }
    }

    /// Reads an integer-typed (or BIT) value by its own width and sign.
    inline talvo_int64 LoadInteger(Talvo::Support::SqlData& in_data)
    {
        using namespace Talvo::Support;
        const void* buffer = in_data.GetBuffer();
        switch (in_data.GetMetadata()->GetTDWType())
        {
            case TDW_SQL_BIT:
            case TDW_SQL_UTINYINT: return *static_cast<const talvo_uint8*>(buffer);
            case TDW_SQL_STINYINT: return *static_cast<const talvo_int8*>(buffer);
            case TDW_SQL_SSMALLINT: return *static_cast<const talvo_int16*>(buffer);
            case TDW_SQL_USMALLINT: return *static_cast<const talvo_uint16*>(buffer);
            case TDW_SQL_SINTEGER: return *static_cast<const talvo_int32*>(buffer);
            case TDW_SQL_UINTEGER: return *static_cast<const talvo_uint32*>(buffer);
            default: return *static_cast<const talvo_int64*>(buffer);
        }
    }

    /// A forward-only result over fixed rows. Each value is written the way a catalog source
    /// writes it: integers at the width of the column's own type, texts as wide text. Records
    /// what the adapters ask of it.
    class TableResult : public Talvo::DSI::IResult
    {
    public:
        /// One column per SQL type code, named C0, C1, ...
        TableResult(Talvo::Support::SqlTypeMetadataFactory& in_factory, const std::vector<talvo_int16>& in_types)
        {
            for (size_t i = 0; i < in_types.size(); ++i)
            {
                Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> metadata(new Talvo::DSI::DSIColumnMetadata());
                metadata->m_name = Talvo::Support::talvo_wstring("C" + std::to_string(i));
                m_columns.AddColumn(new Talvo::DSI::DSIResultSetColumn(
                    in_factory.CreateNewSqlTypeMetadata(in_types[i]), std::move(metadata)));
            }
        }

        ~TableResult() override
        {
            if (nullptr != m_destroyed)
            {
                *m_destroyed = true;
            }
        }

        void AddRow(const std::vector<Value>& in_row)
        {
            ASSERT_EQ(m_columns.GetColumnCount(), in_row.size());
            m_rows.push_back(in_row);
        }

        talvo_uint64 BulkFetch(talvo_uint64, const std::vector<Talvo::DSI::IBulkProcessor*>&) override { return 0; }

        void CloseCursor() override
        {
            ++m_closeCount;
            m_position = -1;
        }

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override { m_dataNeeded[in_column] = in_dataNeeded; }

        bool GetDataNeeded(talvo_uint16 in_column) override
        {
            auto found = m_dataNeeded.find(in_column);
            return (found != m_dataNeeded.end()) && found->second;
        }

        bool RetrieveData(
            talvo_uint16 in_column,
            Talvo::Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override
        {
            ++m_retrieveCount[in_column];
            if ((m_position == m_failAtRow) && (0 == in_column))
            {
                throw std::runtime_error("source failed");
            }
            const Value& value = m_rows.at(static_cast<size_t>(m_position)).at(in_column);
            switch (value.m_kind)
            {
                case Value::NUL:
                    io_data->SetNull(true);
                    return false;
                case Value::INT:
                {
                    io_data->SetNull(false);
                    // The source writes its own column's width, whatever the caller declared.
                    Talvo::Support::AutoPtr<Talvo::Support::SqlData> own =
                        Talvo::Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(
                            *m_columns.GetColumn(in_column)->GetMetadata());
                    StoreInteger(*own, value.m_int);
                    std::memcpy(io_data->GetBuffer(), own->GetBuffer(), own->GetLength());
                    return false;
                }
                default:
                    return Talvo::DSI::DSITypeUtilities::OutputWVarCharStringData(
                        Talvo::Support::talvo_wstring(value.m_text), io_data, in_offset, in_maxSize);
            }
        }

        void MarkCell(talvo_uint16 in_column) override { m_markedCell = in_column; }
        Talvo::DSI::DSIResultType GetResultType() override { return Talvo::DSI::DSI_RESULT_SET; }
        bool HasRowCount() override { return true; }
        talvo_uint64 GetRowCount() override { return m_rows.size(); }
        using IResult::GetRowCount;
        Talvo::DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return true; }
        void SetCursorType(Talvo::DSI::DSICursorType) override { ++m_cursorTypeCount; }
        void SetFetchRowsetSize(talvo_uint64 in_size) override { m_rowsetSize = in_size; }

        bool Move(Talvo::DSI::DSIDirection in_direction, talvo_int64) override
        {
            EXPECT_EQ(Talvo::DSI::DSI_DIR_NEXT, in_direction);
            ++m_position;
            return m_position < static_cast<talvo_int64>(m_rows.size());
        }

        Talvo::DSI::DSIResultSetColumns m_columns;
        std::vector<std::vector<Value> > m_rows;
        talvo_int64 m_position = -1;
        talvo_int64 m_failAtRow = -2;
        std::map<talvo_uint16, bool> m_dataNeeded;
        std::map<talvo_uint16, int> m_retrieveCount;
        int m_closeCount = 0;
        int m_cursorTypeCount = 0;
        int m_markedCell = -1;
        talvo_uint64 m_rowsetSize = 0;
        bool* m_destroyed = nullptr;
    };

    /// What a caller reads from one column of the current row.
    struct Cell
    {
        bool m_isNull;
        talvo_int64 m_int;
        std::string m_text;
        bool m_more;
    };

    /// Sets up the platform and the process-wide type utilities and factories the adapters use.
    class SchemaAdapterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            using namespace Talvo::Support;
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
            SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
            SqlTypeMetadataFactorySingleton::SetInstance(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
            SqlDataFactorySingleton::SetInstance(new SqlDataFactory());
        }

        void TearDown() override
        {
            using namespace Talvo::Support;
            m_values.clear();
            SqlDataFactorySingleton::DeleteInstance();
            SqlTypeMetadataFactorySingleton::DeleteInstance();
            SqlDataTypeUtilitiesSingleton::DeleteInstance();
            Platform::UninitializePlatform();
        }

        Talvo::Support::SqlTypeMetadataFactory& Factory()
        {
            return *Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance();
        }

        /// A value buffer of the type the adapter declares for in_column, as the ODBC layer
        /// makes it; kept until the test ends.
        Talvo::Support::SqlData& OutputFor(Talvo::DSI::IResult& in_result, talvo_uint16 in_column)
        {
            Talvo::DSI::IColumn* column = in_result.GetSelectColumns()->GetColumn(in_column);
            m_values.emplace_back(
                Talvo::Support::SqlDataFactorySingleton::GetInstance()->CreateNewSqlData(*column->GetMetadata()).Detach());
            return *m_values.back();
        }

        /// Reads in_column of the current row into a fresh value of the declared type.
        Cell Read(Talvo::DSI::IResult& in_result, talvo_uint16 in_column,
                  talvo_int64 in_offset = 0, talvo_int64 in_maxSize = Talvo::DSI::RETRIEVE_ALL_DATA)
        {
            Talvo::Support::SqlData& out = OutputFor(in_result, in_column);
            return ReadInto(in_result, in_column, out, in_offset, in_maxSize);
        }

        Cell ReadInto(Talvo::DSI::IResult& in_result, talvo_uint16 in_column, Talvo::Support::SqlData& io_out,
                      talvo_int64 in_offset = 0, talvo_int64 in_maxSize = Talvo::DSI::RETRIEVE_ALL_DATA)
        {
            Cell cell{false, 0, std::string(), false};
            cell.m_more = in_result.RetrieveData(in_column, &io_out, in_offset, in_maxSize);
            cell.m_isNull = io_out.IsNull();
            if (!cell.m_isNull)
            {
                if (io_out.GetMetadata()->IsAnyCharacterType())
                {
                    cell.m_text = Talvo::Support::talvo_wstring(io_out).GetAsAnsiString(Talvo::Support::ENC_UTF8);
                }
                else
                {
                    cell.m_int = LoadInteger(io_out);
                }
            }
            return cell;
        }

        std::vector<std::unique_ptr<Talvo::Support::SqlData> > m_values;
    };

    /// "NULL" or the value as text, to compare cells in one expectation.
    inline std::string Show(const Cell& in_cell)
    {
        if (in_cell.m_isNull)
        {
            return "NULL";
        }
        return in_cell.m_text.empty() ? std::to_string(in_cell.m_int) : in_cell.m_text;
    }
}

namespace TalvoTest
{
    /// n columns of SQL_WVARCHAR except where in_types says otherwise.
    inline std::vector<talvo_int16> Layout(size_t in_count, const std::map<talvo_uint16, talvo_int16>& in_types)
    {
        std::vector<talvo_int16> types(in_count, -9);
        for (const auto& entry : in_types)
        {
            types.at(entry.first) = entry.second;
        }
        return types;
    }

    /// n NULL cells except where in_values says otherwise.
    inline std::vector<Value> Row(size_t in_count, const std::map<talvo_uint16, Value>& in_values)
    {
        std::vector<Value> row(in_count, Null());
        for (const auto& entry : in_values)
        {
            row.at(entry.first) = entry.second;
        }
        return row;
    }
}
