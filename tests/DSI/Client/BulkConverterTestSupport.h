#pragma once
// Fixtures of the bulk converter tests: a connection whose conversion switches the test sets,
// descriptions of every SQL and C type by TDWType, and a listener that records what each row
// posted.

#include "../Core/DSICoreTestSupport.h"
#include "../../Support/TypedDataWrapper/ConversionTestSupport.h"

#include "DSI/Core/DSIConnection.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <map>
#include <string>

namespace BulkTest
{
    using namespace Talvo::DSI;
    using namespace Talvo::Support;
    using ConvTest::RecordingWarningListener;

    /// A connection whose five conversion switches are plain fields.
    class FlagsConnection : public DSIConnection
    {
    public:
        explicit FlagsConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

        IStatement* CreateStatement() override { return nullptr; }
        void Disconnect() override {}

        bool ShouldNumericToStringKeepLeadingZero() override { return m_keepLeadingZero; }
        bool ShouldNumericToStringTruncateZero() override { return m_truncateZero; }
        bool IsPaddingIntervalLeadingField() override { return m_padInterval; }
        bool IsKeepTimestampZeroFraction() override { return m_keepTimestampZero; }
        bool IsKeepTimeZeroFraction() override { return m_keepTimeZero; }

        void SetAllFlags(bool in_on)
        {
            m_keepLeadingZero = m_truncateZero = m_padInterval = m_keepTimestampZero = m_keepTimeZero = in_on;
        }

        bool m_keepLeadingZero = false;
        bool m_truncateZero = false;
        bool m_padInterval = false;
        bool m_keepTimestampZero = false;
        bool m_keepTimeZero = false;

    protected:
        void DoReset() override {}
    };

    /// One result described in full: SQLSTATE, message key and specifiers.
    inline std::string DescribeResult(const ConversionResult* in_result)
    {
        if (nullptr == in_result)
        {
            return "";
        }
        return std::to_string(in_result->GetConversionState()) + "|" + in_result->GetMessageKey().GetAsAnsiString(ENC_UTF8) + "|" +
            std::to_string(in_result->GetOverflowSpecifier()) + "|" + std::to_string(in_result->GetFractionalTruncationSpecifier()) +
            (in_result->IsWarning() ? "|W" : "|E");
    }

    /// Keeps, per row, the result a single-value conversion of that row would report.
    class RecordingBulkListener : public IBulkConversionListener
    {
    public:
        void Post(const ConversionResult& in_result) override { m_rows[m_rowNumber].Post(in_result); }
        unsigned long& GetRowNumberSource() const override { return m_rowNumber; }
        void RegisterRowNumberSource(unsigned long& in_rowNumber) override { m_rowNumber = in_rowNumber; }

        /// The result of a row ("" for none).
        std::string ResultOf(unsigned long in_row) const
        {
            auto found = m_rows.find(in_row);
            return (m_rows.end() == found) ? "" : DescribeResult(found->second.GetResult());
        }

        mutable unsigned long m_rowNumber = 1;
        std::map<unsigned long, SingleRowConversionListener> m_rows;
    };

    /// A driver, an environment and one connection with its switches off.
    class BulkConverterTest : public TalvoTest::DSICoreTest
    {
    protected:
        void SetUp() override
        {
            DSICoreTest::SetUp();
            m_driver.Attach(new TalvoTest::TestDriver());
            m_environment.Attach(new TalvoTest::TestEnvironment(m_driver.Get()));
            m_connection.Attach(new FlagsConnection(m_environment.Get()));
        }

        void TearDown() override
        {
            m_connection.Attach(nullptr);
            m_environment.Attach(nullptr);
            m_driver.Attach(nullptr);
            DSICoreTest::TearDown();
        }

        /// The connection's description of an SQL TDWType (39 to 80).
        AutoPtr<SqlTypeMetadata> SqlType(TDWType in_type)
        {
            SqlTypeMetadataFactory& factory = m_connection->GetSqlTypeMetadataFactory();
            for (int code = -28; code <= 113; ++code)
            {
                for (bool isUnsigned : {false, true})
                {
                    if ((0 == code) || !m_connection->GetTypeConversionInfo().IsSupportedSQLType(static_cast<talvo_int16>(code)))
                    {
                        continue;
                    }
                    AutoPtr<SqlTypeMetadata> meta = factory.CreateNewSqlTypeMetadata(static_cast<talvo_int16>(code), isUnsigned);
                    if (in_type == meta->GetTDWType())
                    {
                        return meta;
                    }
                }
            }
            // The two types without a code of their own: a description retyped.
            AutoPtr<SqlTypeMetadata> meta = factory.CreateNewSqlTypeMetadata(SQL_VARBINARY);
            meta->SetTDWType(in_type);
            return meta;
        }

        /// The connection's description of a C TDWType (0 to 38); the three types no standard
        /// description carries (TINYINT, SHORT, LONG) are their signed twins retyped.
        AutoPtr<SqlCTypeMetadata> CType(TDWType in_type)
        {
            SqlCTypeMetadataFactory& factory = m_connection->GetSqlCTypeMetadataFactory();
            const TDWType standard = (TDW_C_TINYINT == in_type) ? TDW_C_STINYINT
                : (TDW_C_SHORT == in_type) ? TDW_C_SSHORT : (TDW_C_LONG == in_type) ? TDW_C_SLONG : in_type;
            for (int code = -28; code <= 113; ++code)
            {
                if ((0 != code) && (standard == m_connection->GetTypeConversionInfo().GetTDWTypeForCType(static_cast<talvo_int16>(code))))
                {
                    AutoPtr<SqlCTypeMetadata> meta = factory.CreateNewSqlCTypeMetadata(static_cast<talvo_int16>(code));
                    meta->SetTDWType(in_type);
                    return meta;
                }
            }
            AutoPtr<SqlCTypeMetadata> meta = factory.CreateNewSqlCTypeMetadata(SQL_C_BINARY);
            meta->SetTDWType(in_type);
            return meta;
        }

        AutoPtr<TalvoTest::TestDriver> m_driver;
        AutoPtr<TalvoTest::TestEnvironment> m_environment;
        AutoPtr<FlagsConnection> m_connection;
    };
}
