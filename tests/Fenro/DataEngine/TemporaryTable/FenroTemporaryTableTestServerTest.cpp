// The table the SQL engine opens on a "#" temporary table, driven in the engine's call order over
// a connection to the test server: the cells its row file receives through the loopback WebHDFS
// stand-in, values the row format cannot carry, whole rows, handles of a table made again, and
// the rows loaded into the backend table and read back.

#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTable.h"

#include "Fenro/DataEngine/TemporaryTable/FenroHiveTemporaryTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTempTableMetadataCache.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/HiveClient/HDFSFileManager.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include "../TestServerConnection.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/WebHdfsEndpoint.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace FenroTemporaryTableTestServerTestScope
{
using namespace DataEngineTest;
using Talvo::Fenro::FenroHiveTemporaryTable;
using Talvo::Fenro::FenroLockedHiveTemporaryTable;
using Talvo::Fenro::FenroTemporaryTable;
using Talvo::Fenro::HDFSFileManager;
using Talvo::SQLEngine::TABLE_OPEN_READ_WRITE;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlData;

const std::string OWN_ID = "0123456789abcdef0123456789abcdef";

/// One value as the engine hands it over: a type and its bytes, or NULL.
struct Value
{
    talvo_int16 m_sqlType;
    std::string m_bytes;
    bool m_isNull = false;
};

class FenroTemporaryTableTestServerTest : public TestServerConnectionTest
{
protected:
    void SetUp() override
    {
        TestServerConnectionTest::SetUp();
        m_server = std::make_unique<Talvo::TestServer::TestServer>(BuilderTablesServer());
        m_server->Start();
        ConnectTo(m_server->GetPort(), BuilderTablesSignIn());
        FenroSettings& settings = m_connection->GetSettings();
        settings.m_hiveMajorVersion = 2;
        settings.m_hiveMinorVersion = 3;
        settings.m_tempTableGuid = OWN_ID;
        settings.m_tempTableGuidLength = OWN_ID.size();
        settings.m_encodedHdfsTempTableDir = "/tmp/talvo";
        settings.m_hdfsTempTableDir = "/tmp/talvo";
        m_backend.reset(new FakeClient(m_backendServer, settings, m_log));
        m_factory.reset(new FakeClientFactory(m_backendServer, settings, m_log));
        m_cache.reset(new FenroMetadataCache(*m_backend, settings, m_log, "", nullptr));
        m_files.reset(new HDFSFileManager(m_hdfs.Address(), settings, m_log));
        m_manager.reset(new FenroTemporaryTableManager(settings, *m_factory, *m_files, m_log, "spark_catalog"));
        m_columns.AddColumn(
            FenroHiveResultSetUtilities::CreateSelectColumn({ "", "", "", "a" }, "STRING", &m_log, settings).Detach());
        m_manager->CreateTable("default", "#t", m_columns, *m_cache, *m_backend);
    }

    void TearDown() override
    {
        m_manager.reset();
        m_files.reset();
        TestServerConnectionTest::TearDown();
        m_server.reset();
    }

    std::unique_ptr<FenroTemporaryTable> Open()
    {
        return std::make_unique<FenroTemporaryTable>(*m_statement, m_connection->GetSettings(), *m_cache, *m_manager,
                                                     "SPARK", "", "default", "#t", TABLE_OPEN_READ_WRITE);
    }

    AutoPtr<SqlData> Data(const Value& in_value)
    {
        m_types.push_back(Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            in_value.m_sqlType));
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*m_types.back());
        data->SetNull(in_value.m_isNull);
        if (!in_value.m_isNull)
        {
            if (SQL_VARCHAR == in_value.m_sqlType)
            {
                data->SetLength(static_cast<talvo_uint32>(in_value.m_bytes.size()));
            }
            std::memcpy(data->GetBuffer(), in_value.m_bytes.data(), in_value.m_bytes.size());
        }
        return data;
    }

    /// One row of one value given in pieces; "" when written, else the error.
    std::string WriteRow(FenroTemporaryTable& io_table, const std::vector<Value>& in_pieces, bool in_isDefault = false)
    {
        return TalvoTest::ErrorOf([&] {
            io_table.AppendRow();
            for (const Value& piece : in_pieces)
            {
                AutoPtr<SqlData> data = Data(piece);
                io_table.WriteData(0, data.Get(), 0, in_isDefault);
            }
            io_table.OnFinishRowUpdate();
        });
    }

    /// The row file's text once the buffer is flushed by a load.
    std::string RowFile(int in_number)
    {
        AutoPtr<FenroLockedHiveTemporaryTable> locked(m_manager->GetLockedBackendTemporaryTable("default", "#t"));
        const std::string name = "tmp/talvo/" + locked->GetTable().GetBackendTableName() + "_" +
                                 std::to_string(in_number);
        locked->GetTable().LoadDataToTable(*m_backend);
        return m_hdfs.Content(name);
    }

    static std::string Int32(talvo_int32 in_value) { return std::string(reinterpret_cast<char*>(&in_value), 4); }

    std::unique_ptr<Talvo::TestServer::TestServer> m_server;
    TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_WARNING };
    FakeServer m_backendServer;
    std::unique_ptr<FakeClient> m_backend;
    std::unique_ptr<FakeClientFactory> m_factory;
    std::unique_ptr<FenroMetadataCache> m_cache;
    TalvoTest::WebHdfsEndpoint m_hdfs;
    std::unique_ptr<HDFSFileManager> m_files;
    std::unique_ptr<FenroTemporaryTableManager> m_manager;
    Talvo::DSI::DSIResultSetColumns m_columns{ true };
    Talvo::Support::SqlDataFactory m_dataFactory;
    std::vector<AutoPtr<Talvo::Support::SqlTypeMetadata>> m_types;
};

TEST_F(FenroTemporaryTableTestServerTest, CellsAreEscapedAndLineEndsRefused)
{
    const struct
    {
        const char* m_name;
        std::vector<Value> m_pieces;
        bool m_isDefault;
        const char* m_cell;  // null: refused
    } cases[] = {
        { "integer", { { SQL_INTEGER, Int32(5) } }, false, "5" },
        { "NULL", { { SQL_VARCHAR, "", true } }, false, "\\N" },
        { "default", { { SQL_VARCHAR, "x" } }, true, "\\N" },
        { "BIT 0", { { SQL_BIT, std::string(1, '\0') } }, false, "false" },
        { "BIT 1", { { SQL_BIT, "\x01" } }, false, "true" },
        { "BIT 2", { { SQL_BIT, "\x02" } }, false, "true" },
        { "tab", { { SQL_VARCHAR, "a\tb" } }, false, "a\\\tb" },
        { "backslash", { { SQL_VARCHAR, "a\\b" } }, false, "a\\\\b" },
        { "text \\N", { { SQL_VARCHAR, "\\N" } }, false, "\\\\N" },
        { "text NULL", { { SQL_VARCHAR, "NULL" } }, false, "NULL" },
        { "multibyte", { { SQL_VARCHAR, "\xc3\xa9\xe2\x82\xac" } }, false, "\xc3\xa9\xe2\x82\xac" },
        { "pieces", { { SQL_VARCHAR, "ab" }, { SQL_VARCHAR, "c\t" } }, false, "abc\\\t" },
        { "LF", { { SQL_VARCHAR, "a\nb" } }, false, nullptr },
        { "CR", { { SQL_VARCHAR, "a\rb" } }, false, nullptr },
    };
    std::unique_ptr<FenroTemporaryTable> table = Open();
    std::string expected;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::string error = WriteRow(*table, c.m_pieces, c.m_isDefault);
        if (nullptr == c.m_cell)
        {
            EXPECT_EQ("HY000|100|TempTableValueHoldsLineEnd|#t|1", error);
            continue;
        }
        EXPECT_EQ("no error", error);
        expected += (expected.empty() ? "" : "\n") + std::string(c.m_cell) + "\t";
    }
    // A refused row leaves nothing behind, not even its terminator.
    EXPECT_EQ(expected, RowFile(0));
}

TEST_F(FenroTemporaryTableTestServerTest, RowsAreWrittenWholeAndHandlesActOnTheTableTheyOpened)
{
    // Two statements inserting at once: each row reaches the file whole, in the order finished.
    std::unique_ptr<FenroTemporaryTable> first = Open();
    std::unique_ptr<FenroTemporaryTable> second = Open();
    first->AppendRow();
    second->AppendRow();
    AutoPtr<SqlData> one = Data({ SQL_VARCHAR, "one" });
    AutoPtr<SqlData> two = Data({ SQL_VARCHAR, "two" });
    first->WriteData(0, one.Get(), 0, false);
    second->WriteData(0, two.Get(), 0, false);
    second->OnFinishRowUpdate();
    first->OnFinishRowUpdate();
    EXPECT_EQ("two\t\none\t", RowFile(0));

    // The reads name the backend table.
    const std::string backend = first->GetBackendTableName();
    EXPECT_EQ(0u, backend.find("TMP_" + OWN_ID));
    EXPECT_EQ("SELECT * FROM `default`.`" + backend + "`", first->GetTableDataRetrievalStatment());

    // Dropped and made again under the name: the old handle writes nothing into the new table.
    m_manager->DropTable("default", "#t", *m_backend);
    m_manager->CreateTable("default", "#t", m_columns, *m_cache, *m_backend);
    EXPECT_EQ("42S02|100|TempTableNotExistError|SPARK.default.#t", WriteRow(*first, { { SQL_VARCHAR, "old" } }));
    EXPECT_EQ("no error", WriteRow(*Open(), { { SQL_VARCHAR, "new" } }));
    EXPECT_EQ("new\t", RowFile(0));
}
}

namespace FenroTemporaryTableTestServerTestScope
{
// Opened read-only, the table first moves the rows written so far into its backend table on the
// statement's server; opened for writing it sends nothing. (The test server takes no LOAD DATA:
// the load's refusal reaches the open.)
TEST_F(FenroTemporaryTableTestServerTest, OnlyAReadOnlyOpenLoadsThePendingRows)
{
    size_t seen = 0;
    ExecutedSince(*m_server, seen);
    std::unique_ptr<FenroTemporaryTable> writer = Open();
    EXPECT_EQ("no error", WriteRow(*writer, { { SQL_VARCHAR, "x" } }));
    Open();
    EXPECT_TRUE(ExecutedSince(*m_server, seen).empty());

    const std::string error = TalvoTest::ErrorOf([&] {
        FenroTemporaryTable reader(*m_statement, m_connection->GetSettings(), *m_cache, *m_manager, "SPARK", "",
                                   "default", "#t", Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
    });
    EXPECT_EQ(0u, error.find("HY000|100|LoadDataIntoTempTableError|#t|")) << error;
    const std::string backend = writer->GetBackendTableName();
    EXPECT_EQ(std::vector<std::string>{ "LOAD DATA INPATH '/tmp/talvo/" + backend + "_0' INTO TABLE `default`.`" +
                                        backend + "`" },
              ExecutedSince(*m_server, seen));
}
}

namespace FenroTemporaryTableTestServerTestScope
{
using Talvo::Fenro::FenroTempTableMetadataCache;
using Talvo::SQLEngine::TABLE_OPEN_READ_ONLY;

const char* const NULL_CELL = "<NULL>";

/// The row-file road whole: rows the engine writes into a "#" table go into a row file on the
/// WebHDFS stand-in, a read-only open moves it into the backend table with LOAD DATA on a test
/// server that keeps Hive's session tables, and the table reads back what was written. The table
/// is n INT (the row's number), i INT, b BOOLEAN and v STRING.
class FenroTemporaryTableLoadTestServerTest : public FenroTemporaryTableTestServerTest
{
protected:
    void SetUp() override
    {
        TestServerConnectionTest::SetUp();
        Talvo::TestServer::TestServerConfig config = BuilderTablesServer();
        config.m_temporaryTables = Talvo::TestServer::TemporaryTableMode::ACCEPT;
        config.m_hdfsRoot = m_hdfs.File("");
        m_server = std::make_unique<Talvo::TestServer::TestServer>(config);
        m_server->Start();
        ConnectTo(m_server->GetPort(), BuilderTablesSignIn());
    }

    void TearDown() override
    {
        m_manager.reset();
        m_cache.reset();
        FenroTemporaryTableTestServerTest::TearDown();
    }

    /// "#t" made on the server with the Hive version given (before 0.14: a permanent table).
    void MakeTable(talvo_uint32 in_hiveMajor, talvo_uint32 in_hiveMinor)
    {
        FenroSettings& settings = m_connection->GetSettings();
        settings.m_hiveMajorVersion = in_hiveMajor;
        settings.m_hiveMinorVersion = in_hiveMinor;
        settings.m_tempTableGuid = OWN_ID;
        settings.m_tempTableGuidLength = OWN_ID.size();
        settings.m_encodedHdfsTempTableDir = "/tmp/talvo";
        settings.m_hdfsTempTableDir = "/tmp/talvo";
        m_factory.reset(new FakeClientFactory(m_backendServer, settings, m_log));
        m_files.reset(new HDFSFileManager(m_hdfs.Address(), settings, m_log));
        m_manager.reset(new FenroTemporaryTableManager(settings, *m_factory, *m_files, m_log, "main"));
        m_cache.reset(new FenroTempTableMetadataCache(m_statement->GetClient(), *m_manager, settings, m_log, "main",
                                                      nullptr));
        for (const auto& column : { std::make_pair("n", "INT"), std::make_pair("i", "INT"),
                                    std::make_pair("b", "BOOLEAN"), std::make_pair("v", "STRING") })
        {
            m_columns.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn({ "", "", "", column.first },
                                                                                column.second, &m_log, settings)
                                    .Detach());
        }
        m_manager->CreateTable("default", "#t", m_columns, *m_cache, m_statement->GetClient());
    }

    std::unique_ptr<FenroTemporaryTable> OpenAs(Talvo::SQLEngine::DSIExtTableOpenType in_openType)
    {
        return std::make_unique<FenroTemporaryTable>(*m_statement, m_connection->GetSettings(), *m_cache, *m_manager,
                                                     "main", "main", "default", "#t", in_openType);
    }

    /// Row in_number with in_pieces in column in_column and NULL in the others; "" when
    /// written, else the error.
    std::string WriteNumbered(FenroTemporaryTable& io_table, talvo_int32 in_number, talvo_uint16 in_column,
                              const std::vector<Value>& in_pieces, bool in_isDefault = false)
    {
        return TalvoTest::ErrorOf([&] {
            io_table.AppendRow();
            for (talvo_uint16 column = 0; column < 4; ++column)
            {
                std::vector<Value> pieces = { { SQL_VARCHAR, "", true } };
                if (0 == column)
                {
                    pieces = { { SQL_INTEGER, Int32(in_number) } };
                }
                else if (in_column == column)
                {
                    pieces = in_pieces;
                }
                for (const Value& piece : pieces)
                {
                    AutoPtr<SqlData> data = Data(piece);
                    io_table.WriteData(column, data.Get(), 0, in_isDefault && (in_column == column));
                }
            }
            io_table.OnFinishRowUpdate();
        });
    }

    /// The rows a read-only open reads, each cell's text joined by "|"; or the open's error.
    std::vector<std::string> ReadBack()
    {
        std::vector<std::string> rows;
        const std::string error = TalvoTest::ErrorOf([&] {
            std::unique_ptr<FenroTemporaryTable> table = OpenAs(TABLE_OPEN_READ_ONLY);
            Talvo::DSI::IColumns* columns = table->GetSelectColumns();
            std::vector<AutoPtr<SqlData>> cells;
            for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
            {
                cells.push_back(m_dataFactory.CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
            }
            while (table->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                std::string row;
                for (talvo_uint16 i = 0; i < cells.size(); ++i)
                {
                    cells[i]->SetNull(false);
                    table->RetrieveData(i, cells[i].Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                    row += (0 == i) ? "" : "|";
                    row += CellText(*cells[i]);
                }
                rows.push_back(row);
            }
        });
        if ("no error" != error)
        {
            rows.push_back("error: " + error);
        }
        return rows;
    }

    static std::string CellText(SqlData& in_cell)
    {
        if (in_cell.IsNull())
        {
            return NULL_CELL;
        }
        if (SQL_BIT == in_cell.GetMetadata()->GetSqlType())
        {
            return (0 != *static_cast<talvo_uint8*>(in_cell.GetBuffer())) ? "true" : "false";
        }
        std::string text;
        Talvo::Support::TypeConverter::ConvertToUTF8String(
            *Talvo::Support::SqlDataTypeUtilitiesSingleton::GetInstance(), &in_cell, text);
        return text;
    }

    /// How many LOAD DATA statements the server ran since the last call.
    size_t LoadsSince()
    {
        size_t loads = 0;
        for (const std::string& text : ExecutedSince(*m_server, m_executed))
        {
            loads += (0 == text.find("LOAD DATA INPATH ")) ? 1 : 0;
        }
        return loads;
    }

    std::unique_ptr<FenroTempTableMetadataCache> m_cache;
    size_t m_executed = 0;
};

TEST_F(FenroTemporaryTableLoadTestServerTest, WrittenValuesReadBackFromTheBackendTable)
{
    MakeTable(2, 3);
    const struct
    {
        const char* m_name;
        talvo_uint16 m_column;  // 1 i, 2 b, 3 v
        std::vector<Value> m_pieces;
        bool m_isDefault;
        const char* m_readBack;  // null: the row is refused
    } cases[] = {
        { "integer", 1, { { SQL_INTEGER, Int32(5) } }, false, "5" },
        { "NULL integer", 1, { { SQL_INTEGER, "", true } }, false, NULL_CELL },
        { "BIT 0", 2, { { SQL_BIT, std::string(1, '\0') } }, false, "false" },
        { "BIT 1", 2, { { SQL_BIT, "\x01" } }, false, "true" },
        { "BIT 2", 2, { { SQL_BIT, "\x02" } }, false, "true" },
        { "NULL text", 3, { { SQL_VARCHAR, "", true } }, false, NULL_CELL },
        { "default", 3, { { SQL_VARCHAR, "x" } }, true, NULL_CELL },
        { "empty text", 3, { { SQL_VARCHAR, "" } }, false, "" },
        { "tab", 3, { { SQL_VARCHAR, "a\tb" } }, false, "a\tb" },
        { "backslash", 3, { { SQL_VARCHAR, "a\\b\\" } }, false, "a\\b\\" },
        { "text \\N", 3, { { SQL_VARCHAR, "\\N" } }, false, "\\N" },
        { "text NULL", 3, { { SQL_VARCHAR, "NULL" } }, false, "NULL" },
        { "multibyte", 3, { { SQL_VARCHAR, "\xc5\xbe\xe6\x97\xa5\xf0\x9f\x98\x80" } }, false,
          "\xc5\xbe\xe6\x97\xa5\xf0\x9f\x98\x80" },
        { "pieces", 3, { { SQL_VARCHAR, "ab\\" }, { SQL_VARCHAR, "\tc" } }, false, "ab\\\tc" },
        { "LF", 3, { { SQL_VARCHAR, "a\nb" } }, false, nullptr },
        { "CR", 3, { { SQL_VARCHAR, "a\rb" } }, false, nullptr },
    };
    std::unique_ptr<FenroTemporaryTable> writer = OpenAs(TABLE_OPEN_READ_WRITE);
    std::vector<std::string> expected;
    talvo_int32 number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ++number;
        const std::string error = WriteNumbered(*writer, number, c.m_column, c.m_pieces, c.m_isDefault);
        if (nullptr == c.m_readBack)
        {
            EXPECT_EQ("HY000|100|TempTableValueHoldsLineEnd|#t|4", error);
            continue;
        }
        EXPECT_EQ("no error", error);
        std::string row = std::to_string(number);
        for (talvo_uint16 column = 1; column < 4; ++column)
        {
            row += "|" + std::string(column == c.m_column ? c.m_readBack : NULL_CELL);
        }
        expected.push_back(row);
    }
    EXPECT_EQ(0u, LoadsSince());
    EXPECT_EQ(expected, ReadBack());
    EXPECT_EQ(1u, LoadsSince());
    // Moved into the table: the store keeps no row file.
    AutoPtr<FenroLockedHiveTemporaryTable> locked(m_manager->GetLockedBackendTemporaryTable("default", "#t"));
    const std::string backend = locked->GetTable().GetBackendTableName();
    locked.Attach(nullptr);
    EXPECT_FALSE(m_hdfs.Exists("tmp/talvo/" + backend + "_0"));

    // Nothing written since: the next read loads nothing and reads the same rows. Rows written
    // after a load go to the next file, loaded once by the read after them.
    EXPECT_EQ(expected, ReadBack());
    EXPECT_EQ(0u, LoadsSince());
    EXPECT_EQ("no error", WriteNumbered(*writer, 99, 1, { { SQL_INTEGER, Int32(-7) } }));
    EXPECT_TRUE(m_hdfs.Exists("tmp/talvo/" + backend + "_1"));
    expected.push_back(std::string("99|-7|") + NULL_CELL + "|" + NULL_CELL);
    EXPECT_EQ(expected, ReadBack());
    EXPECT_EQ(1u, LoadsSince());
    EXPECT_FALSE(m_hdfs.Exists("tmp/talvo/" + backend + "_1"));
}

// A LOAD DATA whose reply is lost after the server moved the file: the read fails, and the next
// read finds the file gone and counts it loaded, so the rows are there once. Before Hive 0.14 the
// backend table is a server table, which outlives the lost connection.
TEST_F(FenroTemporaryTableLoadTestServerTest, ALostLoadReplyLoadsTheRowsOnce)
{
    MakeTable(0, 13);
    std::unique_ptr<FenroTemporaryTable> writer = OpenAs(TABLE_OPEN_READ_WRITE);
    EXPECT_EQ("no error", WriteNumbered(*writer, 1, 3, { { SQL_VARCHAR, "kept" } }));
    Talvo::TestServer::FaultRule lost;
    lost.m_method = "ExecuteStatement";
    lost.m_textContains = "LOAD DATA";
    lost.m_action = Talvo::TestServer::FaultAction::DROP_CONNECTION;
    m_server->GetFaults().Add(lost);
    const std::vector<std::string> failed = ReadBack();
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ(0u, failed[0].find("error: HY000|100|LoadDataIntoTempTableError|#t|")) << failed[0];
    EXPECT_EQ(1u, LoadsSince());

    const std::vector<std::string> expected = { std::string("1|") + NULL_CELL + "|" + NULL_CELL + "|kept" };
    EXPECT_EQ(expected, ReadBack());
    EXPECT_EQ(0u, LoadsSince());
    // The next rows go to a new file, loaded as usual.
    EXPECT_EQ("no error", WriteNumbered(*writer, 2, 3, { { SQL_VARCHAR, "next" } }));
    EXPECT_EQ(2u, ReadBack().size());
    EXPECT_EQ(1u, LoadsSince());
}
}
