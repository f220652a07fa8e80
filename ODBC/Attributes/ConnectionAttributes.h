#pragma once
// The attribute store of a connection handle.

#include "ODBC/Attributes/Attributes.h"

namespace Talvo
{
namespace ODBC
{
    class Connection;
    class EnvironmentAttributes;

    /// ODBC-only connection attributes and the statement attributes an ODBC 2 application sets on
    /// the connection live in the store's map; the others in the data-store connection, as
    /// standard or custom properties. Statement stores listen to it.
    class ConnectionAttributes : public Attributes
    {
    public:
        ConnectionAttributes(Connection* in_connection, EnvironmentAttributes* in_environmentAttributes);

        /// Restores SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_METADATA_ID and SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE.
        void SetDefaults();

        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        /// The value, owned by the store or the data-store connection; NoDataException
        /// "AttrValNotFound" for an ODBC-only attribute without a value.
        const Support::AttributeData* GetAttribute(int in_attribute);
        /// The store's value of an ODBC-only attribute, or null (statement stores take their
        /// defaults from it).
        const Support::AttributeData* GetODBCAttribute(int in_attribute);
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;
        bool IsConnectionAttributeSet(int in_attribute);
        bool IsCustomAttribute(int in_attribute);
        Support::AttributeType GetCustomAttributeType(int in_attribute);

    private:
        const Support::AttributeData* GetAttributeData(int in_attribute);
        void SetNonDSIAttribute(int in_attribute, Support::AutoPtr<Support::AttributeData> in_value, void* in_rawValue,
                                int in_length);

        Connection* m_connection;
        EnvironmentAttributes* m_environmentAttributes;
    };
}
}
