#pragma once
// SQLGetTypeInfo rows of this driver: the server's type names, only the types the server's
// version level has, and the extra TIMESTAMP_NTZ, VARCHAR and VOID rows.

#include "SQLEngine/Metadata/DSIExtTypeInfoMetadataSource.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace Fenro
{
    class FenroSettings;

    class FenroTypeInfoMetadataSource : public SQLEngine::DSIExtTypeInfoMetadataSource
    {
    public:
        /// in_useODBC3DatetimeTypes: the application works with ODBC 3. The log and settings
        /// must outlive the source.
        FenroTypeInfoMetadataSource(
            std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::ILogger& in_log,
            FenroSettings& in_settings,
            bool in_useODBC3DatetimeTypes);

        ~FenroTypeInfoMetadataSource() override;

        talvo_int32 PrepareType(SQLEngine::SqlTypeInfo& io_info) override;

    private:
        Support::ILogger& m_log;
        FenroSettings& m_settings;
        bool m_isVoidRowPending;
        bool m_isTimestampNtzRowPending;
        bool m_isVarcharRowPending;
    };
}
}
