#pragma once
// Makes the typed data buffer that fits an SQL type description.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
    class SqlDataWrapperBase;
    class SqlTypeMetadata;

    /// Creates SqlData for a metadata by its TDWType. A data store adds its own kinds through the
    /// virtual hooks; the base hook declines.
    class SqlDataFactory
    {
    public:
        SqlDataFactory();
        virtual ~SqlDataFactory();

        /// Whether the custom hook makes the value for in_metadata.
        virtual bool OverridesStandardType(const SqlTypeMetadata& in_metadata);

        /// A data store's own value for in_metadata, or null.
        virtual AutoPtr<SqlData> CreateNewCustomSqlData(const SqlTypeMetadata& in_metadata);

        /// A new value for in_metadata (which must outlive it). Throws SupportException
        /// (QV_ERR_INVALID_SQL_TDW_TYPE) for the no-type and custom identifiers.
        AutoPtr<SqlData> CreateNewSqlData(const SqlTypeMetadata& in_metadata);

        /// A pass-through value of the source type that can be written straight into a value of
        /// the target type, or null when the two do not share a storage form. On success out_data
        /// owns the wrapper and the result is its pass-through interface; out_data is emptied first.
        SqlDataWrapperBase* CreateWrapperForStandardEquivalentTypes(
            const SqlTypeMetadata& in_sourceMetadata,
            const SqlTypeMetadata& in_targetMetadata,
            AutoPtr<SqlData>& out_data);

    private:
        SqlDataFactory(const SqlDataFactory&) = delete;
        SqlDataFactory& operator=(const SqlDataFactory&) = delete;
    };

    /// The process-wide factory, filled at driver start-up.
    typedef SingletonWrapperT<SqlDataFactory> SqlDataFactorySingleton;
}
}
