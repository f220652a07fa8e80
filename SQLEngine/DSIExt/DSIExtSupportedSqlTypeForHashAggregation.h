#pragma once
// Which group-key types hash aggregation may use.

#include "SQLEngine/DSIExt/ISupportedSqlTypeForHashAggregation.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class DSIExtSupportedSqlTypeForHashAggregation : public ISupportedSqlTypeForHashAggregation
    {
    public:
        /// Without a connection the process-wide type utilities answer.
        explicit DSIExtSupportedSqlTypeForHashAggregation(DSI::IConnection* in_connection = nullptr)
            : m_connection(in_connection)
        {
        }

        /// False for a data store's custom type and for FLOAT and DOUBLE, whose equal values may
        /// differ in their bits; true otherwise.
        bool IsSupportedForHashAggregation(talvo_int16 in_sqlType) const override;

    private:
        DSI::IConnection* m_connection;
    };
}
}
