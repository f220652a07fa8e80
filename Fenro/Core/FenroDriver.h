#pragma once
// This driver's driver object: its driver properties, message files and driver-wide services.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/Core/TEDriver.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSHeartbeatManager;
    class DSHeartbeatManagerFactory;
}

namespace Fenro
{
    class IFenroResultFileDownloadManager;

    class FenroDriver : public ThriftExtension::TEDriver
    {
    public:
        FenroDriver(const Support::talvo_wstring& in_vendorName, const Support::talvo_wstring& in_driverName);

        ~FenroDriver() override;

        /// A new FenroEnvironment, owned by the caller.
        DSI::IEnvironment* CreateEnvironment() override;

        /// A new FenroODBCSemantics, owned by the caller.
        DSI::ODBCSemantics* CreateODBCSemantics() override;

        /// The data engine layer's utility factory, owned by the caller; the data-store
        /// interface's own until that layer is installed.
        DSI::UtilityFactory* CreateUtilityFactory() override;

        /// The driver-wide download manager, made on first use, always with the driver log
        /// (in_log is not used).
        IFenroResultFileDownloadManager* GetResultDownloadManager(Support::ILogger& in_log);

        /// The driver-wide heartbeat manager that keeps long fetches alive; made on first use.
        DriverSupport::DSHeartbeatManager* GetHeartbeatManager();

        /// The driver-wide manager of token-refresh heartbeats; made on first use, on the same
        /// thread pool as the heartbeat manager.
        DriverSupport::DSHeartbeatManager* GetOCITokenRefreshManager();

        /// The factory whose thread pool runs both managers; made on first use.
        DriverSupport::DSHeartbeatManagerFactory* GetHeartbeatManagerFactory();

        /// Sets the driver name and version, the data encodings and the number-parsing switch.
        void SetDriverPropertyValues(const Support::talvo_wstring& in_driverName);

    private:
        using TEDriver::SetDriverPropertyValues;

        Support::AutoPtr<IFenroResultFileDownloadManager> m_downloadManager;
        Support::AutoPtr<DriverSupport::DSHeartbeatManager> m_heartbeatManager;
        Support::AutoPtr<DriverSupport::DSHeartbeatManagerFactory> m_heartbeatManagerFactory;
        Support::AutoPtr<DriverSupport::DSHeartbeatManager> m_ociTokenRefreshManager;

        // Lock order: the heartbeat lock, then the factory lock; the download lock alone.
        Support::CriticalSection m_downloadLock;
        Support::CriticalSection m_factoryLock;
        Support::CriticalSection m_heartbeatLock;
    };

    /// The driver entry installed for the ODBC layer: the product information, the Thrift
    /// library silenced, then a new FenroDriver. Stores the process id in out_instanceId.
    DSI::IDriver* FenroDriverFactory(unsigned long& out_instanceId);

    /// Installs the driver entry, the security hooks and the bulk converter factory of this
    /// driver for the ODBC layer.
    void InstallFenroDriverHooks();
}
}
