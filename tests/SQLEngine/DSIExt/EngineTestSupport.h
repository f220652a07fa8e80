/*
 * Lets data-engine code run without a database: tests store property values and rows in public
 * members, and the overrides hand them back. An EngineTestStatement holds its connection and
 * warning listener by value, and a MemoryEngine is built over a pointer to such a statement. A
 * catalog request goes to MakeNewMetadataTable, which wraps one of two row lists in a memory
 * source, while table enumeration goes through a TableHelper. InstallEngineTypes belongs ahead of
 * code that reads the type singletons.
 */
#pragma once
// A statement and connection for the SQL engine's data-engine tests: settable connection and
// statement properties, real conversion factories, a recording warning listener, and an engine
// whose type information and catalog rows come from memory.

#include "DSI/Client/MetadataSourceTestSupport.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <map>

namespace TalvoTest
{
    /// The platform and the type singletons the engine's nodes read; the singletons stay once made.
    inline void InstallEngineTypes()
    {
        // Runs on each call, unlike the singletons below, which are made only when absent.
        Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        // The check keeps an instance that is already installed, so repeated calls from several
        // tests do not replace an object others may still point to.
        if (!Talvo::Support::SqlDataTypeUtilitiesSingleton::HasInstance())
        {
            Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
        }
        if (!Talvo::Support::SqlTypeMetadataFactorySingleton::HasInstance())
        {
            Talvo::Support::SqlTypeMetadataFactorySingleton::SetInstance(
                new Talvo::Support::SqlTypeMetadataFactory(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE));
        }
    }

    // Property lookups go to a map first and to the base class second. The conversion members
    // refer to one another by address, so they are built in declaration order and have to stay in
    // one place.
    class EngineTestConnection : public PipelineTestConnection
    {
    public:
        EngineTestConnection() :
            m_typeInfo(&m_cUtilities, &GetSqlDataTypeUtilities(), &m_converterFactory),
            m_cDataPool(m_cTypeFactory)
        {
            // The link runs both ways: m_typeInfo received the factory's address in the
            // initializer list, and the factory can learn of m_typeInfo only now that it exists.
            m_converterFactory.AssociateTypeConversionInfo(m_typeInfo);
            m_converterFactory.AssociateConversionFlagsSource(*this);
            using Talvo::Support::AttributeData;
            // Starting values for the tests; a later Set with the same key replaces one of them.
            Set(Talvo::DSI::DSI_CONN_CATALOG_NAME, AttributeData::MakeNewWStringAttributeData(Talvo::Support::talvo_wstring(L"Y")));
            Set(Talvo::DSI::DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(Talvo::Support::talvo_wstring(L"main")));
            // The stored type differs by key, Int32 here and UInt16 for the entries below, so keep
            // the type when changing a value.
            Set(Talvo::DSI::DSI_CONN_ANSI_APP, AttributeData::MakeNewInt32AttributeData(0));
            Set(Talvo::DSI::DSI_CONN_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(SQL_IC_MIXED));
            Set(Talvo::DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(SQL_IC_SENSITIVE));
            Set(Talvo::DSI::DSI_CONN_NULL_COLLATION, AttributeData::MakeNewUInt16AttributeData(SQL_NC_LOW));
            Set(Talvo::DSI::DSI_CONN_SHOULD_COMPRESS, AttributeData::MakeNewUInt16AttributeData(0));
        }

        // Takes ownership of the value. Setting a key again frees the former value, which ends the
        // life of a pointer GetProperty returned for it.
        void Set(Talvo::DSI::DSIConnPropertyKey in_key, Talvo::Support::AutoPtr<Talvo::Support::AttributeData> in_value)
        {
            m_properties[in_key] = std::move(in_value);
        }

        /// The set value, else the name-length limit of the base.
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIConnPropertyKey in_key) const override
        {
            // find leaves the map unchanged, which this const method needs. A key set to an empty
            // pointer counts as found and answers null; the base is asked only for keys that were
            // not set.
            const auto found = m_properties.find(in_key);
            return (m_properties.end() == found) ? PipelineTestConnection::GetProperty(in_key) : found->second.Get();
        }

        Talvo::Support::SqlConverterFactory& GetSqlConverterFactory() override { return m_converterFactory; }
        Talvo::Support::SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() override { return m_cUtilities; }
        Talvo::Support::SqlCDataPool& GetSqlCDataPool() override { return m_cDataPool; }

    private:
        std::map<Talvo::DSI::DSIConnPropertyKey, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>> m_properties;
        // This member, m_cTypeFactory and m_converterFactory come before the two members built
        // from them. Members are constructed in declaration order, so moving m_typeInfo or
        // m_cDataPool up would pass them objects not yet constructed.
        Talvo::Support::SqlCDataTypeUtilities m_cUtilities;
        Talvo::Support::SqlCTypeMetadataFactory m_cTypeFactory;
        Talvo::Support::SqlConverterFactory m_converterFactory;
        Talvo::Support::TypeConversionInfo m_typeInfo;
        Talvo::Support::SqlCDataPool m_cDataPool;
    };

    // Owns the connection and the listener, so the pointers it hands out are good only as long as
    // the statement lives.
    class EngineTestStatement : public PipelineTestStatement
    {
    public:
        // Gives the timeout property a value from the start, so GetProperty does not answer null
        // for it before a test picks one.
        EngineTestStatement() { SetQueryTimeOut(0); }

        // Makes a new attribute each time; a pointer obtained earlier from GetProperty ends with
        // the old one.
        void SetQueryTimeOut(talvo_uintnative in_seconds)
        {
            m_queryTimeOut = Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(in_seconds);
        }

        Talvo::DSI::IConnection* GetParentConnection() override { return &m_engineConnection; }
        Talvo::Support::IWarningListener* GetWarningListener() override { return &m_listener; }

        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIStmtPropertyKey in_key) override
        {
            // The timeout is the one property served. Other keys reach NotUsed(), and as no return
            // follows it, control must not come back from there.
            if (Talvo::DSI::DSI_STMT_QUERY_TIMEOUT == in_key)
            {
                return m_queryTimeOut.Get();
            }
            NotUsed();
        }

        // Public so that a test can change connection properties through Set before the engine
        // reads them.
        EngineTestConnection m_engineConnection;
        ConvTest::RecordingWarningListener m_listener;

    private:
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> m_queryTimeOut;
    };

    /// Answers SQLGetTypeInfo from m_typeRows and every other catalog request from m_rows; opens
    /// no table.
    class MemoryEngine : public Talvo::SQLEngine::DSIExtSqlDataEngine
    {
    public:
        explicit MemoryEngine(Talvo::DSI::IStatement* in_statement) : DSIExtSqlDataEngine(in_statement, true) {}

        Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> Prepare(const Talvo::Support::talvo_wstring&, bool) override
        {
            NotUsed();
        }

        // Only the table id affects the answer. Restrictions, filters and patterns are ignored, so
        // a test receives its rows unfiltered.
        Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> MakeNewMetadataTable(
            Talvo::DSI::DSIMetadataTableID in_id,
            std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Talvo::Support::talvo_wstring>&,
            const std::vector<Talvo::DSI::DSIMetadataFilter*>&,
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring&,
            bool) override
        {
            // Counted before the m_noSource check, so a request answered with null counts as well.
            ++m_catalogRequests;
            if (m_noSource)
            {
                return Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource>();
            }
            // With DSI_MT_TYPE_INFO the source gets m_typeRows; a tables or columns request, for
            // example, gets m_rows.
            return Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource>(
                new MemoryMetadataSource((Talvo::DSI::DSI_MT_TYPE_INFO == in_id) ? m_typeRows : m_rows));
        }

        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> OpenTable(
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring&,
            Talvo::SQLEngine::DSIExtTableOpenType) override
        {
            // Null whatever the names and open type.
            return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet>();
        }

        /// Enumerates m_tables when m_hasHelper.
        class TableHelper : public Talvo::SQLEngine::DSIExtMetadataHelper
        {
        public:
            explicit TableHelper(std::vector<_Identifier> in_tables) : m_tables(std::move(in_tables)) {}
            bool GetNextProcedure(_Identifier&) override { return false; }
            bool GetNextTable(_Identifier& out_identifier) override
            {
                // Two tables give true, true, then false on later calls too, since m_next stops at
                // the size. The identifier is left untouched on false.
                if (m_next == m_tables.size())
                {
                    return false;
                }
                out_identifier = m_tables[m_next++];
                return true;
            }

        private:
            std::vector<_Identifier> m_tables;
            // Only moves forward; enumerating again takes a new helper.
            size_t m_next = 0;
        };

        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtMetadataHelper> CreateMetadataHelper() override
        {
            // The helper gets a copy of m_tables, so changing the list afterwards does not affect
            // it. Without m_hasHelper the answer is null even when m_tables has entries.
            return Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtMetadataHelper>(m_hasHelper ? new TableHelper(m_tables) : nullptr);
        }

        std::vector<Row> m_typeRows;
        std::vector<Row> m_rows;
        std::vector<Talvo::SQLEngine::DSIExtMetadataHelper::_Identifier> m_tables;
        bool m_hasHelper = false;
        bool m_noSource = false;
        int m_catalogRequests = 0;
    };

    /// A type-information row: name and type code.
    inline Row TypeRow(const char* in_name, talvo_int32 in_code)
    {
        // Only these two columns are present; a test that needs others adds them to the row.
        return Row{{Talvo::DSI::DSI_TYPE_NAME_COLUMN_TAG, Str(in_name)}, {Talvo::DSI::DSI_DATA_TYPE_COLUMN_TAG, Num(in_code)}};
    }
}
