#pragma once
// Engine-service doubles whose connection managers are the driver's own, for data engines over
// connections that turn temporary tables on.

#include "Fenro/DataEngine/FenroEngineServices.h"
#include "Fenro/FenroTestSupport.h"

#include <string>

namespace DataEngineTest
{
    /// The doubles, with the driver's own HDFS file and temporary-table managers: a server of
    /// Spark 1.5 or later turns temporary tables on, and the data engine then works with its
    /// connection's manager.
    class ManagerEngineServices : public FenroTest::DoubleEngineServices
    {
    public:
        Talvo::Fenro::IFenroConnectionService* CreateHDFSFileManager(const std::string& in_address,
                                                                     Talvo::Fenro::FenroSettings& in_settings,
                                                                     Talvo::Support::ILogger& in_log) override
        {
            return m_services.CreateHDFSFileManager(in_address, in_settings, in_log);
        }
        Talvo::Fenro::IFenroConnectionService* CreateTemporaryTableManager(
            Talvo::Fenro::FenroSettings& in_settings, Talvo::Fenro::IFenroHiveClientFactory& in_factory,
            Talvo::Fenro::IFenroConnectionService& in_hdfsFileManager, Talvo::Support::ILogger& in_log,
            const std::string& in_currentCatalog) override
        {
            return m_services.CreateTemporaryTableManager(in_settings, in_factory, in_hdfsFileManager, in_log,
                                                          in_currentCatalog);
        }

    private:
        Talvo::Fenro::FenroEngineServices m_services;
    };
}
