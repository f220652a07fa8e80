#pragma once
// The SQL engine's tables and columns sources with the table types and remarks that the
// driver's metadata cache knows.

#include "DriverSupport/DataEngine/Metadata/DSMetadataHelpers.h"
#include "SQLEngine/Metadata/DSIExtColumnsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtTablesMetadataSource.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace DriverSupport
{
    /// TABLE_TYPE from the table-type helper and REMARKS from the remarks helper; every other
    /// column as the engine's source answers it.
    class DSDSIExtTablesMetadataSource : public SQLEngine::DSIExtTablesMetadataSource
    {
    public:
        /// Takes the helper; the two metadata helpers and the log must outlive the source.
        DSDSIExtTablesMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<SQLEngine::DSIExtMetadataHelper> in_metadataHelper,
            ITableTypeMetadataHelper& in_tableTypeHelper,
            IRemarksMetadataHelper& in_remarksHelper,
            SQLEngine::DSIExtSqlDataEngine* in_dataEngine,
            Support::ILogger& in_log);

        ~DSDSIExtTablesMetadataSource() override;

        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

    private:
        ITableTypeMetadataHelper& m_tableTypeHelper;
        /// Null: REMARKS as the engine's source answers it.
        IRemarksMetadataHelper* m_remarksHelper;
        Support::ILogger* m_log;
    };

    /// REMARKS from the remarks helper; every other column as the engine's source answers it.
    class DSDSIExtColumnMetadataSource : public SQLEngine::DSIExtColumnsMetadataSource
    {
    public:
        DSDSIExtColumnMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<SQLEngine::DSIExtMetadataHelper> in_metadataHelper,
            IRemarksMetadataHelper& in_remarksHelper,
            SQLEngine::DSIExtSqlDataEngine* in_dataEngine,
            Support::ILogger& in_log);

        ~DSDSIExtColumnMetadataSource() override;

        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

    private:
        IRemarksMetadataHelper& m_remarksHelper;
        Support::ILogger* m_log;
    };
}
}
