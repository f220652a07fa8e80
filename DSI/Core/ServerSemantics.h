#pragma once
// What a data store tells about itself as a server: its identity, version and type layouts.

#include "DSI/Client/TypeDescriptor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class ErrorException;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;
    class IDriver;

    /// When a connection is weighed for rejection.
    enum ConnRejectionContext
    {
        /// While it connects, before the application gets it.
        CONN_REJECTION_ON_CONNECT
    };

    /// What the client side of a connection supports, as a server weighs it. No feature is
    /// weighed yet, so it carries none.
    struct SupportedFeatures
    {
    };

    /// The default server answers, bound to the driver that made the object.
    class ServerSemantics
    {
    public:
        /// in_driver (not owned) outlives the object.
        explicit ServerSemantics(IDriver& in_driver);

        virtual ~ServerSemantics();

        /// The invalid (default) GUID.
        virtual const Support::TDWGuid& GetDSIIType() const;

        /// The driver property DSI_DRIVER_DRIVER_VER.
        virtual Support::talvo_wstring GetDSIIVersion() const;

        /// Empty.
        virtual const Support::talvo_wstring& GetDSIIConfig() const;

        /// Empty.
        virtual const Support::talvo_wstring& GetServerSettingPrefix() const;

        /// The version chosen among in_versions; by default none (their end), and nothing else
        /// changes.
        virtual std::vector<Support::talvo_wstring>::const_iterator NegotiateDSIIVersionOnConnection(
            IConnection& in_connection,
            const std::vector<Support::talvo_wstring>& in_versions,
            bool in_isClient,
            Support::talvo_wstring& io_negotiated) const;

        /// The descriptor of a standard SQL type.
        virtual TypeDescriptor CreateTypeDescriptor(const Support::SqlTypeMetadata& in_metadata) const;

        /// Why in_connection is refused, as the error to report; empty (by default) accepts it.
        virtual Support::AutoPtr<Support::ErrorException> ShouldAcceptConnection(
            ConnRejectionContext in_context,
            IConnection& in_connection,
            const SupportedFeatures& in_features);

    protected:
        IDriver& GetDriver() const { return m_driver; }

    private:
        ServerSemantics(const ServerSemantics&) = delete;
        ServerSemantics& operator=(const ServerSemantics&) = delete;

        IDriver& m_driver;
    };
}
}
