#pragma once
// Creates the conversion helpers of the driver and of each connection.

#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace Support
{
    class SqlCDataTypeUtilities;
    class SqlConverterFactory;
    class SqlCTypeMetadataFactory;
    class SqlDataFactory;
    class SqlDataTypeUtilities;
    class SqlTypeMetadataFactory;
}

namespace DSI
{
    class IConnection;

    /// Each Create operation returns a new object owned by the caller. A data store derives from
    /// this to replace any of them; start-up makes the driver-wide set through the driver's
    /// factory, and each connection its own set.
    class UtilityFactory
    {
    public:
        UtilityFactory();

        virtual ~UtilityFactory();

        /// A default converter factory.
        virtual Support::SqlConverterFactory* CreateSqlConverterFactory();

        virtual Support::SqlDataFactory* CreateSqlDataFactory();

        virtual Support::SqlDataTypeUtilities* CreateSqlDataTypeUtilities();

        /// A type metadata factory for the data store's narrow and wide encodings as the wide-string
        /// type holds them now (start-up sets them first).
        virtual Support::SqlTypeMetadataFactory* CreateSqlTypeMetadataFactory();

        /// A type metadata factory for the given narrow and wide encodings.
        virtual Support::SqlTypeMetadataFactory* CreateSqlTypeMetadataFactory(
            Support::EncodingType in_sqlCharEncoding,
            Support::EncodingType in_sqlWCharEncoding);

        virtual Support::SqlCDataTypeUtilities* CreateSqlCDataTypeUtilities();

        virtual Support::SqlCTypeMetadataFactory* CreateSqlCTypeMetadataFactory();

        /// Names the connection (not owned) for which the following objects are made.
        virtual void AssociateConnection(IConnection& in_connection);

        UtilityFactory(const UtilityFactory&) = delete;
        UtilityFactory& operator=(const UtilityFactory&) = delete;

    protected:
        /// The associated connection; null for the driver-wide set.
        IConnection* GetAssociatedConnection() const { return m_connection; }

    private:
        IConnection* m_connection;
    };
}
}
