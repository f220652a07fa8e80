#pragma once
// Catalog filter on a 16-bit integer column: SQLSpecialColumns' scope, SQLGetTypeInfo's type.

#include "DSI/Client/DSIMetadataFilter.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;

    /// On SCOPE: passes NULL and values of at least the argument (a wider scope serves a narrower
    /// request). On any other column: passes values equal to the argument, never NULL.
    class SmallIntMetadataFilter : public DSIMetadataFilter
    {
    public:
        SmallIntMetadataFilter(IConnection* in_connection, DSIOutputMetadataColumnTag in_tag, talvo_int16 in_value);
        ~SmallIntMetadataFilter() override;

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        Support::SqlData* GetSqlData() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;

        virtual talvo_int16 GetInt16FilterValue() const;

    private:
        talvo_int16 m_value;
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<Support::SqlData> m_sqlData;
        IConnection* m_connection;
    };
}
}
