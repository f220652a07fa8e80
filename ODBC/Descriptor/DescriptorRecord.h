#pragma once
// The base of descriptor records: the verbose type and its subcode, derived from a concise type,
// and the ODBC consistency check.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace Support
{
    class SqlCDataTypeUtilities;
    class SqlDataTypeUtilities;
    class TypeMetadata;
}
namespace ODBC
{
    class DescriptorRecord
    {
    public:
        virtual ~DescriptorRecord();

        /// Whether the type is a C type (application record) or an SQL type (IPD record) the
        /// connection supports.
        virtual bool IsLegalGeneralType(talvo_int16 in_type) const = 0;

        /// Sets the concise type and the type fields derived from it; an illegal type is an
        /// InvalidTypeException "IllegalDescConciseType". Returns whether the type changed.
        virtual bool SetConciseType(talvo_int16 in_conciseType) = 0;

        /// SQL_DESC_TYPE and SQL_DESC_DATETIME_INTERVAL_CODE from a concise type.
        void SetTypeAndIntervalCode(talvo_int16 in_conciseType);

        /// Sets SQL_DESC_TYPE; SQL_DATETIME and SQL_INTERVAL need a matching subcode first.
        void SetType(talvo_int16 in_type);

        bool IsLegalConciseType(talvo_int16 in_type) const;

        /// Checks the type fields and the metadata against each other (HY021, HY104); passes at
        /// once when nothing changed since the last passed check.
        void CheckConsistency(talvo_int16 in_conciseType, Support::TypeMetadata* in_metadata);

        void OnConsistencyPotentiallyViolated() { m_isConsistent = false; }

        talvo_int16 GetType() const { return m_type; }
        talvo_int16 GetDatetimeIntervalCode() const { return m_datetimeIntervalCode; }
        void SetDatetimeIntervalCode(talvo_int16 in_code) { m_datetimeIntervalCode = in_code; }
        DSI::IConnection& GetConnection() const { return m_connection; }

    protected:
        DescriptorRecord(DSI::IConnection& in_connection, talvo_int16 in_type, talvo_int16 in_datetimeIntervalCode);
        DescriptorRecord(const DescriptorRecord& in_other) = default;

        talvo_int16 m_type;
        talvo_int16 m_datetimeIntervalCode;
        DSI::IConnection& m_connection;
        Support::SqlDataTypeUtilities* m_sqlDataTypeUtilities;
        Support::SqlCDataTypeUtilities* m_cDataTypeUtilities;
        bool m_isConsistent;

    private:
        DescriptorRecord& operator=(const DescriptorRecord&) = delete;
    };
}
}
