/*
 * Gives the column factory a chain to walk from a statement to its connection and on to the
 * environment, without a driver behind it. Each object holds the next one by value, so a test that
 * creates one statement has the whole chain, and it is torn down together. The length limits and
 * the data-access API sit in attributes that tests can replace through SetLimit and SetApi before
 * they run the code under test. Calls off this path end in one shared function that throws, so a
 * new dependency of the factory fails loudly instead of working on a made-up value.
 */
#pragma once
// A statement, connection and environment for the catalog column tests: real type factories,
// the name-length limits and the two environment properties the column factory reads.
// Everything the tests never reach throws.

#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IStatement.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <map>
#include <stdexcept>
#include <string>

namespace TalvoTest
{
    // The noreturn attribute lets overrides that return pointers, references or objects consist of
    // this call alone, with no dummy return value. It is inline because the header may be included
    // in several source files.
    [[noreturn]] inline void NotUsedByCatalogColumns()
    {
        // An exception that nobody catches is reported by GoogleTest as a failure of the running
        // test.
        throw std::logic_error("not used by the catalog column tests");
    }

    /// Holds the ODBC version (key 3) and the data-access API (key 4).
    class ColumnsTestEnvironment : public Talvo::DSI::IEnvironment
    {
    public:
        // Gives the attribute a value from the start, so GetProperty has one to return even if a
        // test never calls SetApi.
        ColumnsTestEnvironment() { SetApi(0); }

        // Replaces the whole attribute and does not edit it in place, so a pointer obtained from
        // GetProperty earlier must not be used afterwards.
        void SetApi(talvo_int32 in_api) { m_api = Talvo::Support::AttributeData::MakeNewInt32AttributeData(in_api); }

        // Answers the data-access key alone. Any other key throws and does not return null, so a
        // caller cannot take it for a property that is merely unset.
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIEnvPropertyKey in_key) override
        {
            if (Talvo::DSI::DSI_ENV_DATA_ACCESS_API == in_key)
            {
                // The environment keeps ownership, so the caller must not delete the attribute.
                return m_api.Get();
            }
            NotUsedByCatalogColumns();
        }

        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsedByCatalogColumns(); }
        Talvo::Support::IWarningListener* GetWarningListener() override { NotUsedByCatalogColumns(); }
        void RegisterWarningListener(Talvo::Support::IWarningListener*) override { NotUsedByCatalogColumns(); }
        Talvo::DSI::IConnection* CreateConnection() override { NotUsedByCatalogColumns(); }
        Talvo::DSI::IConnection* CreateConnection(Talvo::DSI::ICredentials*) override { NotUsedByCatalogColumns(); }
        Talvo::Support::ILogger* GetLog() override { NotUsedByCatalogColumns(); }
        Talvo::DSI::IDriver* GetParentDriver() override { NotUsedByCatalogColumns(); }
        void SetProperty(Talvo::DSI::DSIEnvPropertyKey, Talvo::Support::AttributeData*) override { NotUsedByCatalogColumns(); }

    private:
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> m_api;
    };

    /// Name-length limits of 128 (catalog 64), wide data in UTF-16LE.
    class ColumnsTestConnection : public Talvo::DSI::IConnection
    {
    public:
        // The factory is built from the address of m_typeUtilities, which works because that
        // member is declared, and so constructed, before it. Both encodings are fixed here and do
        // not follow the platform.
        ColumnsTestConnection() :
            m_typeMetadataFactory(&m_typeUtilities, Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE)
        {
            for (Talvo::DSI::DSIConnPropertyKey key :
                 {Talvo::DSI::DSI_CONN_MAX_COLUMN_NAME_LEN, Talvo::DSI::DSI_CONN_MAX_IDENTIFIER_LEN,
                  Talvo::DSI::DSI_CONN_MAX_PROCEDURE_NAME_LEN, Talvo::DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN,
                  Talvo::DSI::DSI_CONN_MAX_TABLE_NAME_LEN, Talvo::DSI::DSI_CONN_MAX_USER_NAME_LEN})
            {
                SetLimit(key, 128);
            }
            // The one limit that differs. A catalog column that took its length from another key
            // would come out as 128 instead of 64.
            SetLimit(Talvo::DSI::DSI_CONN_MAX_CATALOG_NAME_LEN, 64);
        }

        // Adds a limit or replaces the present one, so a test can override a default or supply a
        // further 16-bit property. It has to run before the code under test reads the key.
        void SetLimit(Talvo::DSI::DSIConnPropertyKey in_key, talvo_uint16 in_limit)
        {
            m_limits[in_key] = Talvo::Support::AttributeData::MakeNewUInt16AttributeData(in_limit);
        }

        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIConnPropertyKey in_key) const override
        {
            // Uses find because operator[] is not available on a const map and would otherwise add
            // an empty entry for an unknown key. A key that has no limit throws below.
            auto found = m_limits.find(in_key);
            if (found == m_limits.end())
            {
                NotUsedByCatalogColumns();
            }
            // The map still owns the attribute. The pointer holds until SetLimit is called for the
            // same key; adding other keys does not move existing map entries.
            return found->second.Get();
        }

        // Points at a member, so it is never null, must not be deleted and is valid only as long
        // as this connection.
        Talvo::DSI::IEnvironment* GetParentEnvironment() override { return &m_environment; }
        // Each call returns the same factory, which works with the same m_typeUtilities object
        // that GetSqlDataTypeUtilities hands out.
        Talvo::Support::SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() override { return m_typeMetadataFactory; }
        Talvo::Support::SqlDataTypeUtilities& GetSqlDataTypeUtilities() override { return m_typeUtilities; }

        Talvo::DSI::IMetadataFilterFactory* GetMetadataFilterFactory() override { NotUsedByCatalogColumns(); }
        Talvo::Support::SqlDataFactory& GetSqlDataFactory() override { NotUsedByCatalogColumns(); }
        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsedByCatalogColumns(); }
        void BeginTransaction() override { NotUsedByCatalogColumns(); }
        void ClonePropertyMap(Talvo::DSI::DSIConnPropertyMap&) override { NotUsedByCatalogColumns(); }
        void Commit() override { NotUsedByCatalogColumns(); }
        Talvo::DSI::IStatement* CreateStatement() override { NotUsedByCatalogColumns(); }
        void Disconnect() override { NotUsedByCatalogColumns(); }
        const Talvo::Support::AttributeData* GetCustomProperty(talvo_int32) override { NotUsedByCatalogColumns(); }
        Talvo::Support::AttributeType GetCustomPropertyType(talvo_int32) override { NotUsedByCatalogColumns(); }
        Talvo::Support::talvo_wstring GetDataSourceName() override { NotUsedByCatalogColumns(); }
        std::string GetLocale() override { NotUsedByCatalogColumns(); }
        Talvo::Support::ILogger* GetLog() override { NotUsedByCatalogColumns(); }
        Talvo::Support::SqlConverterFactory& GetSqlConverterFactory() override { NotUsedByCatalogColumns(); }
        Talvo::Support::SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() override { NotUsedByCatalogColumns(); }
        Talvo::Support::SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory() override { NotUsedByCatalogColumns(); }
        Talvo::Support::TypeConversionInfo& GetTypeConversionInfo() override { NotUsedByCatalogColumns(); }
        Talvo::Support::SqlCDataPool& GetSqlCDataPool() override { NotUsedByCatalogColumns(); }
        bool IsCustomProperty(talvo_int32) override { NotUsedByCatalogColumns(); }
        bool IsSensitiveAttribute(const Talvo::Support::talvo_wstring&) override { NotUsedByCatalogColumns(); }
        bool IsPromptSupported(const Talvo::DSI::ConnectionSettingsRequest&) override { NotUsedByCatalogColumns(); }
        void RegisterTransactionStateListener(Talvo::DSI::ITransactionStateListener*) override { NotUsedByCatalogColumns(); }
        void Reset() override { NotUsedByCatalogColumns(); }
        void Rollback() override { NotUsedByCatalogColumns(); }
        void SetCustomProperty(talvo_int32, Talvo::Support::AttributeData*) override { NotUsedByCatalogColumns(); }
        void SetProperty(Talvo::DSI::DSIConnPropertyKey, Talvo::Support::AttributeData*) override { NotUsedByCatalogColumns(); }
        void ToNativeSQL(const Talvo::Support::talvo_wstring&, Talvo::Support::talvo_wstring&) override { NotUsedByCatalogColumns(); }
        void OnCancel() override { NotUsedByCatalogColumns(); }
        void ClearCancel() override { NotUsedByCatalogColumns(); }
        const Talvo::DSI::DSIConnSettingInfoMap& GetConnectionSettingInfo() override { NotUsedByCatalogColumns(); }
        void SetAppDialogInfo(bool, void*) override { NotUsedByCatalogColumns(); }
        void NotifyOdbcContext(OdbcContext&) override { NotUsedByCatalogColumns(); }
        Talvo::Support::IWarningListener* GetWarningListener() override { NotUsedByCatalogColumns(); }
        void RegisterWarningListener(Talvo::Support::IWarningListener*) override { NotUsedByCatalogColumns(); }
        // These five conversion switches answer false and do not throw, so code that asks for them
        // gets plain, unpadded behavior.
        bool ShouldNumericToStringKeepLeadingZero() override { return false; }
        bool ShouldNumericToStringTruncateZero() override { return false; }
        bool IsPaddingIntervalLeadingField() override { return false; }
        bool IsKeepTimestampZeroFraction() override { return false; }
        bool IsKeepTimeZeroFraction() override { return false; }

        // Public so that a test can reach SetApi through the connection.
        ColumnsTestEnvironment m_environment;

    private:
        // Must stay declared before m_typeMetadataFactory, whose constructor receives its address.
        // Members are destroyed in reverse order, so the utilities also outlive the factory.
        Talvo::Support::SqlDataTypeUtilities m_typeUtilities;
        Talvo::Support::SqlTypeMetadataFactory m_typeMetadataFactory;
        // Filled by the constructor and SetLimit; a key's presence here decides whether
        // GetProperty answers or throws.
        std::map<Talvo::DSI::DSIConnPropertyKey, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>> m_limits;
    };

    // The entry point of the chain: its one working method leads to the connection, and everything
    // else throws. It must outlive whatever still uses the objects reached through it.
    class ColumnsTestStatement : public Talvo::DSI::IStatement
    {
    public:
        Talvo::DSI::IConnection* GetParentConnection() override { return &m_connection; }

        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsedByCatalogColumns(); }
        void ClonePropertyMap(Talvo::DSI::DSIStmtPropertyMap&) override { NotUsedByCatalogColumns(); }
        Talvo::DSI::IDataEngine* CreateDataEngine() override { NotUsedByCatalogColumns(); }
        const Talvo::Support::AttributeData* GetCustomProperty(talvo_int32) override { NotUsedByCatalogColumns(); }
        Talvo::Support::AttributeType GetCustomPropertyType(talvo_int32) override { NotUsedByCatalogColumns(); }
        Talvo::Support::ILogger* GetLog() override { NotUsedByCatalogColumns(); }
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIStmtPropertyKey) override { NotUsedByCatalogColumns(); }
        bool IsCustomProperty(talvo_int32) override { NotUsedByCatalogColumns(); }
        bool IsValueSupported(Talvo::DSI::DSIStmtPropertyKey, const Talvo::Support::AttributeData&) override { NotUsedByCatalogColumns(); }
        void NotifyCursorNameChange(const Talvo::Support::talvo_wstring&) override { NotUsedByCatalogColumns(); }
        void SetCustomProperty(talvo_int32, Talvo::Support::AttributeData*) override { NotUsedByCatalogColumns(); }
        void SetProperty(Talvo::DSI::DSIStmtPropertyKey, Talvo::Support::AttributeData*) override { NotUsedByCatalogColumns(); }
        void OnCancel() override { NotUsedByCatalogColumns(); }
        void ClearCancel() override { NotUsedByCatalogColumns(); }
        Talvo::Support::IWarningListener* GetWarningListener() override { NotUsedByCatalogColumns(); }
        void RegisterWarningListener(Talvo::Support::IWarningListener*) override { NotUsedByCatalogColumns(); }
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> GetNewSimilarValue(
            Talvo::DSI::DSIStmtPropertyKey,
            const Talvo::Support::AttributeData&) override
        {
            NotUsedByCatalogColumns();
        }

        // Public so that tests can adjust it directly, for example m_connection.SetLimit for a
        // length or m_connection.m_environment.SetApi for the API. It is created and destroyed
        // with the statement.
        ColumnsTestConnection m_connection;
    };
}
