/*
 * Feeds the engine's catalog metadata sources from fixed in-memory lists, so tests can compare
 * whole result sets as text. A request reaches MakeNewMetadataTable, which pairs a source with a
 * fresh ListHelper over m_tables; a columns source then calls back into OpenTable, which builds a
 * ColumnsTable from m_columns or returns null to play a table that is gone. Tests fill m_tables
 * and m_columns before the request, since the helper copies the list. CatalogSourceTest installs
 * the platform and type singletons first, then makes engines on its one statement, and Rows and
 * SourceRows turn results into strings joined with "|".
 */
#pragma once
// A metadata helper over fixed lists, tables with typed columns, and an SQL data engine whose
// catalog requests are answered by the engine's own catalog sources over them.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/MetadataSourceTestSupport.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtColumnsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "SQLEngine/Metadata/DSIExtNameOnlyMetadataSources.h"
#include "SQLEngine/Metadata/DSIExtTablesMetadataSource.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <functional>

namespace TalvoTest
{
    // An aggregate filled in the order catalog, schema, name; Id and OpenTable both
    // brace-initialize it and depend on that order.
    typedef Talvo::SQLEngine::DSIExtMetadataHelper::_Identifier Identifier;
    // Holds at most one text per column tag, and has to stay the same type as the restrictions
    // parameter of the MakeNewMetadataTable override below.
    typedef std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Talvo::Support::talvo_wstring> Restrictions;

    // A nullptr part becomes a NULL name, which is not the same as an empty one: Id(nullptr,
    // "tmp", "scratch") is listed as "<NULL>|tmp|scratch".
    inline Identifier Id(const char* in_catalog, const char* in_schema, const char* in_name)
    {
        return Identifier{Talvo::Support::talvo_wstring(in_catalog), Talvo::Support::talvo_wstring(in_schema),
                          Talvo::Support::talvo_wstring(in_name)};
    }

    // Marks NULL visibly so that expected rows can tell it from empty text. OpenTable also uses
    // the result as its key into m_columns, so the case of the name is kept.
    inline std::string NameText(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.IsNull() ? "<NULL>" : in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// Lists fixed tables and procedures; counts the calls.
    class ListHelper : public Talvo::SQLEngine::DSIExtMetadataHelper
    {
    public:
        // Takes the lists by value and keeps them, so changing the engine's m_tables later does
        // not alter a walk that has begun.
        ListHelper(std::vector<Identifier> in_tables, std::vector<Identifier> in_procedures = {}) :
            m_tables(std::move(in_tables)),
            m_procedures(std::move(in_procedures))
        {
        }

        bool GetNextProcedure(_Identifier& out_identifier) override
        {
            // Counted before the answer is known, so the closing call that returns false is
            // included: a full walk over two procedures gives three.
            ++m_calls;
            return Next(m_procedures, m_procedureIndex, out_identifier);
        }

        bool GetNextTable(_Identifier& out_identifier) override
        {
            ++m_calls;
            return Next(m_tables, m_tableIndex, out_identifier);
        }

        int m_calls = 0;

    private:
        // Hands out the entry at io_index and steps on. At the end the index stays at the list's
        // size and out_identifier is left untouched, so further calls keep returning false. With
        // two entries the calls give entry 0, entry 1, false, false.
        static bool Next(const std::vector<Identifier>& in_list, size_t& io_index, _Identifier& out_identifier)
        {
            if (io_index >= in_list.size())
            {
                return false;
            }
            out_identifier = in_list[io_index++];
            return true;
        }

        std::vector<Identifier> m_tables;
        std::vector<Identifier> m_procedures;
        // Tables and procedures have separate positions, so one walk does not advance the other.
        // Nothing resets them; a second walk needs a new helper.
        size_t m_tableIndex = 0;
        size_t m_procedureIndex = 0;
    };

    /// One column of a test table.
    struct ColumnSpec
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        /// Applied to the standard metadata of the type (length, precision, sign).
        std::function<void(Talvo::Support::SqlTypeMetadata&)> m_adjust;
        // Drives both NULLABLE and IS_NULLABLE in SQLColumns, as the expected rows of the tests
        // show.
        Talvo::DSI::DSINullable m_nullable;
    };

    /// A table that only describes its columns.
    class ColumnsTable : public Talvo::SQLEngine::DSIExtResultSet
    {
    public:
        // Builds the column metadata once, in the order of in_columns, which becomes the ordinal
        // order. in_factory is used only during construction.
        ColumnsTable(const Identifier& in_name, Talvo::Support::SqlTypeMetadataFactory& in_factory, const std::vector<ColumnSpec>& in_columns) :
            m_name(in_name)
        {
            for (const ColumnSpec& spec : in_columns)
            {
                // A new type object for each column, so that m_adjust changes this column alone.
                Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> type = in_factory.CreateNewSqlTypeMetadata(spec.m_sqlType);
                // A spec written with nullptr holds an empty function, and calling that would
                // throw std::bad_function_call.
                if (spec.m_adjust)
                {
                    spec.m_adjust(*type);
                }
                Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> metadata(new Talvo::DSI::DSIColumnMetadata());
                metadata->m_name = Talvo::Support::talvo_wstring(spec.m_name);
                metadata->m_nullable = spec.m_nullable;
                // The column takes over both objects here, so name, nullability and type
                // adjustments have to be finished before this call.
                m_columns.AddColumn(Talvo::Support::AutoPtr<Talvo::DSI::IColumn>(
                    new Talvo::DSI::DSIResultSetColumn(std::move(type), std::move(metadata))));
            }
        }

        void CloseCursor() override {}
        void SetDataNeeded(talvo_uint16, bool) override {}
        bool GetDataNeeded(talvo_uint16) override { return false; }
        void MarkCell(talvo_uint16) override {}
        bool HasRowCount() override { return false; }
        // Points into this table, so the columns are valid only while the table is alive;
        // OpenTable returns it in a SharedPtr for that reason of lifetime.
        Talvo::DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        void SetCursorType(Talvo::DSI::DSICursorType) override {}
        // There are no rows to move to: the catalog sources need the column descriptions, not
        // data.
        bool Move(Talvo::DSI::DSIDirection, talvo_int64) override { return false; }
        bool RetrieveData(talvo_uint16, Talvo::Support::SqlData*, talvo_int64, talvo_int64) override { return false; }
        void GetCatalogName(Talvo::Support::talvo_wstring& out_name) override { out_name = m_name.m_catalog; }
        // The return type is a reference, so there is no null to give back; a test that gets here
        // fails with an exception instead.
        const Talvo::SQLEngine::DSIExtIndexMetadataList& GetIndexes() const override { throw std::logic_error("not used"); }
        void GetSchemaName(Talvo::Support::talvo_wstring& out_name) override { out_name = m_name.m_schema; }
        void GetTableName(Talvo::Support::talvo_wstring& out_name) override { out_name = m_name.m_name; }
        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtIndex> OpenIndex(const Talvo::SQLEngine::IUseableIndexMetadata*, bool,
                                                                          bool) override
        {
            return Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtIndex>();
        }
        void Reset() override {}

    private:
        Identifier m_name;
        Talvo::DSI::DSIResultSetColumns m_columns;
    };

    /// The C character encodings the ODBC layer reports.
    class TestOdbcContext : public Talvo::DSI::IConnection::OdbcContext
    {
    public:
        Talvo::Support::EncodingType GetSqlCCharEncoding() const override { return m_charEncoding; }
        Talvo::Support::EncodingType GetSqlCWCharEncoding() const override { return m_wcharEncoding; }

        // These encodings enter the expected BUFFER_LENGTH of character columns: 100 characters at
        // up to 4 bytes each give 400, for narrow as for wide text.
        Talvo::Support::EncodingType m_charEncoding = Talvo::Support::ENC_UTF8;
        Talvo::Support::EncodingType m_wcharEncoding = Talvo::Support::ENC_UTF16_LE;
    };

    /// Answers SQLTables, SQLColumns and the name lists with the engine's sources over
    /// m_tables; OpenTable finds the tables of m_columns (by name) and returns null for others.
    class CatalogTestEngine : public Talvo::SQLEngine::DSIExtSqlDataEngine
    {
    public:
        // The statement is kept a second time in m_owner because OpenTable needs its connection's
        // type factory.
        explicit CatalogTestEngine(Talvo::DSI::IStatement* in_statement) : DSIExtSqlDataEngine(in_statement, true), m_owner(in_statement) {}

        Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> Prepare(const Talvo::Support::talvo_wstring&, bool) override
        {
            throw std::logic_error("not used");
        }

        Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> MakeNewMetadataTable(
            Talvo::DSI::DSIMetadataTableID in_id,
            Restrictions& in_restrictions,
            const std::vector<Talvo::DSI::DSIMetadataFilter*>&,
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring&,
            bool) override
        {
            using namespace Talvo::SQLEngine;
            // Recorded before the branch below, so a test can see the restrictions whichever
            // sources end up answering the request.
            m_seenRestrictions = in_restrictions;
            if (m_useDefaultSources)
            {
                // A null source makes the engine fall back to its default sources, which get their
                // helper from CreateMetadataHelper.
                return Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource>();
            }
            // Each request gets its own helper, because a used one cannot be rewound.
            Talvo::Support::AutoPtr<DSIExtMetadataHelper> helper(new ListHelper(m_tables));
            typedef Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> Source;
            switch (in_id)
            {
                case Talvo::DSI::DSI_MT_TABLES:
                    // The tables and columns sources hold on to this engine, so it must outlive
                    // them; the name-only sources below need just the helper.
                    return Source(new DSIExtTablesMetadataSource(in_restrictions, std::move(helper), this));
                case Talvo::DSI::DSI_MT_COLUMNS:
                    return Source(new DSIExtColumnsMetadataSource(in_restrictions, std::move(helper), this));
                case Talvo::DSI::DSI_MT_CATALOGS_ONLY:
                    return Source(new DSIExtCatalogsOnlyMetadataSource(in_restrictions, std::move(helper)));
                case Talvo::DSI::DSI_MT_SCHEMAS_ONLY:
                    return Source(new DSIExtSchemasOnlyMetadataSource(in_restrictions, std::move(helper)));
                // Other catalog requests get the same null answer as m_useDefaultSources gives.
                default:
                    return Source();
            }
        }

        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> OpenTable(
            const Talvo::Support::talvo_wstring& in_catalog,
            const Talvo::Support::talvo_wstring& in_schema,
            const Talvo::Support::talvo_wstring& in_table,
            Talvo::SQLEngine::DSIExtTableOpenType in_openType) override
        {
            // Logged before any check, so an attempt on a missing table shows up in m_opened too.
            m_opened.push_back(NameText(in_table));
            if (Talvo::SQLEngine::TABLE_OPEN_READ_ONLY != in_openType)
            {
                throw std::logic_error("catalog sources open tables read-only");
            }
            // Looks up by table name alone and with exact case. Tables called "orders" in two
            // schemas therefore share one column list, while "Orders" would not be found.
            const auto found = m_columns.find(NameText(in_table));
            if (m_columns.end() == found)
            {
                // Null stands for a table that was listed but no longer exists when it is opened.
                return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet>();
            }
            // The table reports the catalog, schema and name it was asked for, not those of an
            // entry in m_tables.
            return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet>(new ColumnsTable(
                Identifier{in_catalog, in_schema, in_table}, m_owner->GetParentConnection()->GetSqlTypeMetadataFactory(),
                found->second));
        }

        /// The helper of the engine's default sources, when MakeNewMetadataTable gives none.
        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtMetadataHelper> CreateMetadataHelper() override
        {
            return Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtMetadataHelper>(new ListHelper(m_tables));
        }

        // Borrowed; the statement has to outlive the engine.
        Talvo::DSI::IStatement* m_owner;
        bool m_useDefaultSources = false;
        std::vector<Identifier> m_tables;
        // A listed table without an entry here counts as dropped, whereas an entry with an empty
        // vector is a table that opens but has no columns.
        std::map<std::string, std::vector<ColumnSpec>> m_columns;
        // Names in the order of the OpenTable calls, repeats included.
        std::vector<std::string> m_opened;
        Restrictions m_seenRestrictions;
    };

    /// Platform and the process-wide type singletons the sources and the pipeline use.
    class CatalogSourceTest : public ::testing::Test
    {
    protected:
        // The platform comes up before the type singletons, and TearDown goes the opposite way; a
        // singleton added here needs its DeleteInstance at the mirrored place there.
        void SetUp() override
        {
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
            Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
            Talvo::Support::SqlTypeMetadataFactorySingleton::SetInstance(
                new Talvo::Support::SqlTypeMetadataFactory(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE));
            Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
            // Lends the address of a fixture member, so the context stays available for the whole
            // test body.
            m_statement.m_engineConnection.SetDataAccessApiContext(&m_odbcContext);
        }

        void TearDown() override
        {
            Talvo::Support::SqlDataFactorySingleton::DeleteInstance();
            Talvo::Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
            Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
            Talvo::Support::Platform::UninitializePlatform();
        }

        // The version is written to the connection that the fixture's engines share, so making a
        // second engine with another version changes it for the first as well.
        std::unique_ptr<CatalogTestEngine> MakeEngine(talvo_int32 in_odbcVersion = 3)
        {
            m_statement.m_engineConnection.m_pipelineEnvironment.SetVersions(in_odbcVersion, 0);
            return std::unique_ptr<CatalogTestEngine>(new CatalogTestEngine(&m_statement));
        }

        /// Every row of in_result as text: NULL as "<NULL>", numbers in decimal, cells joined
        /// with "|", only the columns of in_columns.
        std::vector<std::string> Rows(Talvo::DSI::IResult& in_result, const std::vector<talvo_uint16>& in_columns)
        {
            // One buffer per requested column, made from that column's own metadata and refilled
            // for each row. buffers[i] belongs to in_columns[i], not to column number i.
            std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlData>> buffers;
            for (talvo_uint16 column : in_columns)
            {
                buffers.push_back(m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(
                    *in_result.GetSelectColumns()->GetColumn(column)->GetMetadata()));
            }
            std::vector<std::string> rows;
            // The cursor starts before the first row, so a move comes ahead of every read. The
            // result is used up afterwards, and a second call would find no rows.
            while (in_result.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                std::string row;
                for (size_t i = 0; i < in_columns.size(); ++i)
                {
                    Talvo::Support::SqlData& data = *buffers[i];
                    in_result.RetrieveData(in_columns[i], &data, 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                    // The separator depends on the position, not on the text so far, so empty
                    // cells keep their place: an empty IS_NULLABLE at the end leaves a trailing
                    // "|".
                    row += (0 == i) ? "" : "|";
                    row += CellText(data);
                }
                rows.push_back(row);
            }
            return rows;
        }

        /// Every row of a source, the text cells of in_tags joined with "|".
        std::vector<std::string> SourceRows(
            Talvo::DSI::DSIMetadataSource& io_source,
            const std::vector<Talvo::DSI::DSIOutputMetadataColumnTag>& in_tags)
        {
            Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> type =
                m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_WVARCHAR);
            // Set before the buffer is created from this type. The type is also declared ahead of
            // the buffer so that it is destroyed after it.
            type->SetLength(256);
            Talvo::Support::AutoPtr<Talvo::Support::SqlData> data = m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*type);
            std::vector<std::string> rows;
            while (io_source.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                std::string row;
                for (Talvo::DSI::DSIOutputMetadataColumnTag tag : in_tags)
                {
                    // The one buffer is overwritten for each tag, so its text is appended to the
                    // row before the next read.
                    io_source.GetMetadata(tag, data.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                    row += (row.empty() ? "" : "|") + TextOf(*data);
                }
                rows.push_back(row);
            }
            return rows;
        }

        static std::string CellText(Talvo::Support::SqlData& in_data) { return CatalogCellText(in_data); }

        // nullptr becomes an empty Variant, meaning the argument was not given; this differs from
        // passing an empty string.
        static Talvo::Support::Variant Arg(const char* in_text)
        {
            return (nullptr == in_text) ? Talvo::Support::Variant() : Talvo::Support::Variant(Talvo::Support::talvo_wstring(in_text));
        }

        EngineTestStatement m_statement;
        TestOdbcContext m_odbcContext;
    };
}
