// The driver-support tables and columns sources: table types and remarks from the metadata
// helpers, everything else from the engine's sources.

#include "DriverSupport/DataEngine/Metadata/DSDSIExtMetadataSources.h"

#include "SQLEngine/Metadata/CatalogSourceTestSupport.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

namespace
{
using namespace TalvoTest;
using namespace Talvo::DSI;
using Talvo::DriverSupport::DSDSIExtColumnMetadataSource;
using Talvo::DriverSupport::DSDSIExtTablesMetadataSource;
using Talvo::SQLEngine::DSIExtMetadataHelper;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

/// Types and remarks by table name ("" table type when unknown); column remarks by
/// "table.column"; NULL where none is stored. Records the column numbers asked for.
class CacheDouble : public Talvo::DriverSupport::IRemarksMetadataHelper, public Talvo::DriverSupport::ITableTypeMetadataHelper
{
public:
    // Remarks are keyed by table and column name alone, with catalog and schema ignored, so two
    // tables of one name would share them. The column number is recorded before the lookup, so a
    // column without remarks is counted too.
    const talvo_wstring& GetColumnRemarks(const talvo_wstring&, const talvo_wstring&, const talvo_wstring& in_table,
                                          const talvo_wstring& in_column, int in_columnNumber) override
    {
        m_columnNumbers.push_back(in_columnNumber);
        const auto found = m_columnRemarks.find(NameText(in_table) + "." + NameText(in_column));
        // An empty remark and a missing one must stay apart: "orders.note" is found and gives its
        // empty text, while "items.sku" is not found and gives m_null. The result is a reference,
        // so the fallback has to be a member that outlives the call.
        return (m_columnRemarks.end() == found) ? m_null : found->second;
    }

    const talvo_wstring& GetTableRemarks(const talvo_wstring&, const talvo_wstring&, const talvo_wstring& in_table) override
    {
        const auto found = m_tableRemarks.find(NameText(in_table));
        return (m_tableRemarks.end() == found) ? m_null : found->second;
    }

    const std::string& GetTableType(const talvo_wstring&, const talvo_wstring&, const talvo_wstring& in_table) override
    {
        // operator[] adds an empty type for an unknown table, which gives the returned reference
        // something lasting to refer to. Later insertions into a std::map do not move it.
        return m_types[NameText(in_table)];
    }

    std::map<std::string, std::string> m_types;
    std::map<std::string, talvo_wstring> m_tableRemarks;
    std::map<std::string, talvo_wstring> m_columnRemarks;
    std::vector<int> m_columnNumbers;
    // Left as default-constructed, which the rows show as "<NULL>"; a string made from L"" shows
    // as empty text instead.
    talvo_wstring m_null;
};

// The cache and the log are fixture members, so they outlive the sources that each test builds in
// its body and hands them to.
class DSDSIExtMetadataSourcesTest : public CatalogSourceTest
{
protected:
    CacheDouble m_cache;
    RecordingLogger m_log;
};

TEST_F(DSDSIExtMetadataSourcesTest, TablesTakeTypeAndRemarksFromTheCache)
{
    std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
    // The three tables cover a filled remark, an empty remark and, for tmp_view, a type with no
    // remark stored.
    m_cache.m_types = {{"orders", "TABLE"}, {"recent", "VIEW"}, {"tmp_view", "TEMPORARY VIEW"}};
    m_cache.m_tableRemarks = {{"orders", talvo_wstring(L"Bestellungen für Kunden")}, {"recent", talvo_wstring(L"")}};
    const std::vector<Identifier> tables = {Id("spark", "default", "orders"), Id("spark", "default", "recent"),
                                            Id("spark", "", "tmp_view")};
    {
        // The cache is passed twice because it implements both the remarks and the table type
        // interface. The inner block ends the source's life before the log is read, so the
        // destructor's record is there to check.
        DSDSIExtTablesMetadataSource source({}, AutoPtr<DSIExtMetadataHelper>(new ListHelper(tables)), m_cache, m_cache,
                                            engine.get(), m_log);
        // The temporary view has an empty schema, which must come out as an empty field between
        // catalog and table.
        EXPECT_EQ((std::vector<std::string>{"spark|default|orders|TABLE|Bestellungen für Kunden", "spark|default|recent|VIEW|",
                                            "spark||tmp_view|TEMPORARY VIEW|<NULL>"}),
                  SourceRows(source, {DSI_CATALOG_NAME_COLUMN_TAG, DSI_SCHEMA_NAME_COLUMN_TAG, DSI_TABLE_NAME_COLUMN_TAG,
                                      DSI_TABLE_TYPE_COLUMN_TAG, DSI_REMARKS_COLUMN_TAG}));
    }
    const std::vector<std::string>& records = m_log.GetRecords();
    // front() and back() are undefined on an empty vector, so the test has to stop here when
    // nothing was logged.
    ASSERT_FALSE(records.empty());
    EXPECT_NE(std::string::npos, records.front().find("Talvo::DriverSupport::DSDSIExtTablesMetadataSource::DSDSIExtTablesMetadataSource"));
    EXPECT_NE(std::string::npos, records.back().find("~DSDSIExtTablesMetadataSource"));
}

TEST_F(DSDSIExtMetadataSourcesTest, ColumnsTakeRemarksByColumnAndTheRestFromTheEngine)
{
    std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
    // Names, types and nullability are given to the engine only; the cache knows nothing but the
    // remarks.
    engine->m_columns["orders"] = {{"id", SQL_INTEGER, nullptr, DSI_NO_NULLS}, {"note", SQL_VARCHAR, nullptr, DSI_NULLABLE}};
    engine->m_columns["items"] = {{"sku", SQL_BIGINT, nullptr, DSI_NULLABLE}};
    m_cache.m_columnRemarks = {{"orders.id", talvo_wstring(L"key")}, {"orders.note", talvo_wstring(L"")}};
    DSDSIExtColumnMetadataSource source(
        {}, AutoPtr<DSIExtMetadataHelper>(new ListHelper({Id("spark", "default", "orders"), Id("spark", "default", "items")})),
        m_cache, engine.get(), m_log);
    // Rows follow the helper's table order and, within a table, the engine's column order.
    EXPECT_EQ((std::vector<std::string>{"orders|id|key", "orders|note|", "items|sku|<NULL>"}),
              SourceRows(source, {DSI_TABLE_NAME_COLUMN_TAG, DSI_COLUMN_NAME_COLUMN_TAG, DSI_REMARKS_COLUMN_TAG}));
    // Numbers start at 0 again for each table: id is 0, note is 1, then sku is 0. The exact list
    // also shows that remarks are asked for once per column.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), m_cache.m_columnNumbers);
}
}
