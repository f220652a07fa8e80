#pragma once
// Catalog filter on a 32-bit integer column: the data-type set of user-defined types.

#include "DSI/Client/DSIMetadataFilter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;

    /// An empty set passes every row, NULL included; otherwise the value must be non-NULL and in
    /// the set.
    class IntegerSetMetadataFilter : public DSIMetadataFilter
    {
    public:
        IntegerSetMetadataFilter(
            IConnection* in_connection,
            DSIOutputMetadataColumnTag in_tag,
            std::vector<talvo_int32> in_values);
        ~IntegerSetMetadataFilter() override;

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        Support::SqlData* GetSqlData() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;

        /// The values in decimal, in order, joined by "," (empty for an empty set).
        void GetStringFilterValue(Support::talvo_wstring& out_value) const;

    private:
        std::vector<talvo_int32> m_values;
        Support::talvo_wstring m_valuesText;
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<Support::SqlData> m_sqlData;
        IConnection* m_connection;
    };
}
}
