/*
 * Lets a test build a filter through the connection's factory, write one row value straight into
 * that filter's own buffer and then ask the filter whether the row passes. CatalogTestConnection
 * supplies the factories and the environment, and CatalogFilterTest keeps one such connection per
 * test around a running platform. WriteText and WriteInteger play the row source and have to run
 * before each Filter() call, because the buffer keeps its bytes and its NULL flag from one row to
 * the next.
 */
#pragma once
// A connection and environment for the catalog filter tests: real type factories, the default
// filter factory and the two environment properties the filter walk reads. Everything else the
// tests never reach throws.

#include "DSI/Client/DSIDefaultMetadataFilterFactory.h"
#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace TalvoTest
{
    // Being [[noreturn]], this can be the whole body of an override that returns a value or a
    // reference. An unexpected call surfaces as a std::logic_error in the test that made it, not
    // as a made-up default.
    [[noreturn]] inline void NotUsed()
    {
        throw std::logic_error("not used by the catalog filter tests");
    }

    /// Holds the ODBC version (key 3) and the data-access API (key 4).
    class CatalogTestEnvironment : public Talvo::DSI::IEnvironment
    {
    public:
        CatalogTestEnvironment() { SetVersions(3, 0); }

        // Replaces both attributes, so a pointer fetched earlier through GetProperty should be
        // fetched again after this call.
        void SetVersions(talvo_int32 in_odbcVersion, talvo_int32 in_api)
        {
            m_odbcVersion = Talvo::Support::AttributeData::MakeNewInt32AttributeData(in_odbcVersion);
            m_api = Talvo::Support::AttributeData::MakeNewInt32AttributeData(in_api);
        }

        // The environment keeps ownership of the returned attribute. Any key other than the two
        // handled here ends in NotUsed(), so code that starts to read a further property needs a
        // branch of its own here.
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIEnvPropertyKey in_key) override
        {
            if (Talvo::DSI::DSI_ENV_ODBC_VERSION == in_key)
            {
                return m_odbcVersion.Get();
            }
            if (Talvo::DSI::DSI_ENV_DATA_ACCESS_API == in_key)
            {
                return m_api.Get();
            }
            NotUsed();
        }

        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsed(); }
        Talvo::Support::IWarningListener* GetWarningListener() override { NotUsed(); }
        void RegisterWarningListener(Talvo::Support::IWarningListener*) override { NotUsed(); }
        Talvo::DSI::IConnection* CreateConnection() override { NotUsed(); }
        Talvo::DSI::IConnection* CreateConnection(Talvo::DSI::ICredentials*) override { NotUsed(); }
        Talvo::Support::ILogger* GetLog() override { NotUsed(); }
        Talvo::DSI::IDriver* GetParentDriver() override { NotUsed(); }
        void SetProperty(Talvo::DSI::DSIEnvPropertyKey, Talvo::Support::AttributeData*) override { NotUsed(); }

    private:
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> m_odbcVersion;
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> m_api;
    };

    /// Wide data in UTF-16LE, narrow data in UTF-8.
    class CatalogTestConnection : public Talvo::DSI::IConnection
    {
    public:
        // The metadata factory takes the address of m_typeUtilities, and the filter factory takes
        // this connection while it is still being constructed. The two encodings are the narrow
        // one first and the wide one second; WriteText later reads the chosen one back from the
        // buffer's metadata.
        CatalogTestConnection() :
            m_typeMetadataFactory(&m_typeUtilities, Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE),
            m_filterFactory(this)
        {
        }

        // The filter factory, the environment and the type factories are members handed out by
        // pointer or reference, so callers must not delete them or use them after the connection
        // is gone.
        Talvo::DSI::IMetadataFilterFactory* GetMetadataFilterFactory() override { return &m_filterFactory; }
        Talvo::DSI::IEnvironment* GetParentEnvironment() override { return &m_environment; }
        Talvo::Support::SqlDataFactory& GetSqlDataFactory() override { return m_dataFactory; }
        Talvo::Support::SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() override { return m_typeMetadataFactory; }
        Talvo::Support::SqlDataTypeUtilities& GetSqlDataTypeUtilities() override { return m_typeUtilities; }

        Talvo::Support::EncodingType GetSqlCCharEncoding() const { NotUsed(); }
        Talvo::Support::EncodingType GetSqlCWCharEncoding() const { NotUsed(); }
        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsed(); }
        void BeginTransaction() override { NotUsed(); }
        void ClonePropertyMap(Talvo::DSI::DSIConnPropertyMap&) override { NotUsed(); }
        void Commit() override { NotUsed(); }
        Talvo::DSI::IStatement* CreateStatement() override { NotUsed(); }
        void Disconnect() override { NotUsed(); }
        const Talvo::Support::AttributeData* GetCustomProperty(talvo_int32) override { NotUsed(); }
        Talvo::Support::AttributeType GetCustomPropertyType(talvo_int32) override { NotUsed(); }
        Talvo::Support::talvo_wstring GetDataSourceName() override { NotUsed(); }
        std::string GetLocale() override { NotUsed(); }
        Talvo::Support::ILogger* GetLog() override { NotUsed(); }
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIConnPropertyKey) const override { NotUsed(); }
        Talvo::Support::SqlConverterFactory& GetSqlConverterFactory() override { NotUsed(); }
        Talvo::Support::SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() override { NotUsed(); }
        Talvo::Support::SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory() override { NotUsed(); }
        Talvo::Support::TypeConversionInfo& GetTypeConversionInfo() override { NotUsed(); }
        Talvo::Support::SqlCDataPool& GetSqlCDataPool() override { NotUsed(); }
        bool IsCustomProperty(talvo_int32) override { NotUsed(); }
        bool IsSensitiveAttribute(const Talvo::Support::talvo_wstring&) override { NotUsed(); }
        bool IsPromptSupported(const Talvo::DSI::ConnectionSettingsRequest&) override { NotUsed(); }
        void RegisterTransactionStateListener(Talvo::DSI::ITransactionStateListener*) override { NotUsed(); }
        void Reset() override { NotUsed(); }
        void Rollback() override { NotUsed(); }
        void SetCustomProperty(talvo_int32, Talvo::Support::AttributeData*) override { NotUsed(); }
        void SetProperty(Talvo::DSI::DSIConnPropertyKey, Talvo::Support::AttributeData*) override { NotUsed(); }
        void ToNativeSQL(const Talvo::Support::talvo_wstring&, Talvo::Support::talvo_wstring&) override { NotUsed(); }
        void OnCancel() override { NotUsed(); }
        void ClearCancel() override { NotUsed(); }
        const Talvo::DSI::DSIConnSettingInfoMap& GetConnectionSettingInfo() override { NotUsed(); }
        void SetAppDialogInfo(bool, void*) override { NotUsed(); }
        void NotifyOdbcContext(OdbcContext&) override { NotUsed(); }
        Talvo::Support::IWarningListener* GetWarningListener() override { NotUsed(); }
        void RegisterWarningListener(Talvo::Support::IWarningListener*) override { NotUsed(); }
        // These switches answer false instead of throwing, so code that consults them can go on.
        bool ShouldNumericToStringKeepLeadingZero() override { return false; }
        bool ShouldNumericToStringTruncateZero() override { return false; }
        bool IsPaddingIntervalLeadingField() override { return false; }
        bool IsKeepTimestampZeroFraction() override { return false; }
        bool IsKeepTimeZeroFraction() override { return false; }

        // Public, so a test can call SetVersions on it directly. GetParentEnvironment returns this
        // same object, so a change shows at the next GetProperty call.
        CatalogTestEnvironment m_environment;

    private:
        // Members are constructed in declaration order, so this has to stay above
        // m_typeMetadataFactory, which receives its address in the constructor.
        Talvo::Support::SqlDataTypeUtilities m_typeUtilities;
        Talvo::Support::SqlTypeMetadataFactory m_typeMetadataFactory;
        Talvo::Support::SqlDataFactory m_dataFactory;
        Talvo::DSI::DSIDefaultMetadataFilterFactory m_filterFactory;
    };

    /// Starts the platform (the filters encode through its converter) for each test.
    class CatalogFilterTest : public ::testing::Test
    {
    protected:
        // GoogleTest constructs the fixture, and with it m_connection, before SetUp and destroys
        // it after TearDown. Filters made inside a test body are local to it and are gone before
        // the platform is shut down.
        void SetUp() override
        {
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        }

        void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

        CatalogTestConnection m_connection;
    };

    /// One row value as the row source writes it: NULL, or text in the buffer's encoding.
    struct RowValue
    {
        bool m_isNull;
        // Not owned; the pointer has to outlive the row, which string literals do.
        const char* m_text;
    };

    // The text is only a placeholder: WriteText returns before reading it when m_isNull is set.
    constexpr RowValue NULL_ROW = {true, ""};

    inline RowValue Text(const char* in_text)
    {
        return RowValue{false, in_text};
    }

    /// Writes in_value into the filter's buffer. A NULL leaves the previous bytes in place, as a
    /// row source that only sets the indicator does.
    inline void WriteText(Talvo::DSI::DSIMetadataFilter& io_filter, const RowValue& in_value)
    {
        Talvo::Support::SqlData* data = io_filter.GetSqlData();
        if (in_value.m_isNull)
        {
            data->SetNull(true);
            return;
        }
        const Talvo::Support::talvo_wstring text(in_value.m_text);
        // The buffer's own metadata decides the form, so the same row text serves wide and narrow
        // filters: "ord" becomes 6 bytes in UTF-16LE and 3 in UTF-8.
        const Talvo::Support::EncodingType encoding = data->GetMetadata()->GetEncoding();
        const std::string bytes =
            (Talvo::Support::ENC_UTF16_LE == encoding)
                ? std::string(reinterpret_cast<const char*>(text.GetConstBuffer()), text.GetLengthInBytes())
                : text.GetAsAnsiString(encoding);
        // The flag has to be cleared explicitly, or a value after a NULL row would still read as
        // NULL. No terminator is written, so the length set next is what marks the end of the
        // value.
        data->SetNull(false);
        data->SetLength(static_cast<talvo_uint32>(bytes.size()));
        // An empty value changes only the flag and the length: "" after "any" leaves the old bytes
        // in place with length 0, so a filter has to go by the length.
        if (!bytes.empty())
        {
            std::memcpy(data->GetBuffer(), bytes.data(), bytes.size());
        }
    }

    /// Writes a fixed-size integer value, or NULL leaving the previous bytes in place.
    template <typename T>
    void WriteInteger(Talvo::DSI::DSIMetadataFilter& io_filter, bool in_isNull, T in_value)
    {
        Talvo::Support::SqlData* data = io_filter.GetSqlData();
        data->SetNull(in_isNull);
        if (!in_isNull)
        {
            // Copies sizeof(T) bytes and sets no length, so T has to match the width of the
            // filter's column; callers name it explicitly, for example talvo_int16 for a 16-bit
            // filter.
            std::memcpy(data->GetBuffer(), &in_value, sizeof(T));
        }
    }
}
