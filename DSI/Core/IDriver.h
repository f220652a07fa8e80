#pragma once
// The data store's process-wide driver object, as the ODBC layer sees it.

#include "DSI/Core/DSIDriverPropertyKey.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/ThreadPool.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class ILogger;
}

namespace DSI
{
    class DSIMessageSource;
    class ICredentialFactory;
    class IEnvironment;
    class ODBCSemantics;
    class ServerSemantics;
    class UtilityFactory;

    /// The driver: driver-level SQLGetInfo answers and switches (its properties), the driver
    /// log, the message source and the factories the ODBC layer needs. It is the conversion-flags
    /// source of the process-wide converter and type metadata factories.
    class IDriver : public Support::IConversionFlagsSource
    {
    public:
        ~IDriver() override;

        /// True when DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO is 1.
        bool ShouldNumericToStringKeepLeadingZero() override;

        /// True when DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO is 1.
        bool ShouldNumericToStringTruncateZero() override;

        /// True when DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD is 1.
        bool IsPaddingIntervalLeadingField() override;

        /// True when DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO is 1.
        bool IsKeepTimestampZeroFraction() override;

        /// True when DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO is 1.
        bool IsKeepTimeZeroFraction() override;

        /// A new environment, owned by the caller.
        virtual IEnvironment* CreateEnvironment() = 0;

        /// The driver log, made on first use; never null.
        virtual Support::ILogger* GetDriverLog() = 0;

        /// The handler told when a worker of the asynchronous-call pool starts or ends; may be null.
        virtual Support::ThreadEventHandler GetEventHandler() = 0;

        virtual talvo_uint64 GetInstanceID() const = 0;

        /// A new reference to the driver's message source.
        virtual Support::SharedPtr<DSIMessageSource> GetMessageSource() = 0;

        /// The stored value, still owned by the driver; an unknown key throws
        /// "DSIDriverPropNotFound".
        virtual const Support::AttributeData* GetProperty(DSIDriverPropertyKey in_key) const = 0;

        virtual bool IsDriverUnloading() const = 0;

        /// Marks the driver as being unloaded; nothing clears the mark.
        virtual void SetDriverUnloadingFlag() = 0;

        /// Stores the instance id and records the folder of the driver library.
        virtual void SetInstanceID(talvo_uint64 in_instanceId) = 0;

        /// A new utility factory, owned by the caller.
        virtual UtilityFactory* CreateUtilityFactory() = 0;

        /// A new credential factory logging to the driver log, owned by the caller.
        virtual ICredentialFactory* CreateCredentialFactory() = 0;

        /// The folder of the driver library; NULL until SetInstanceID.
        virtual Support::talvo_wstring GetDriverLocation() const = 0;

        /// A new plain ODBCSemantics, owned by the caller.
        virtual ODBCSemantics* CreateODBCSemantics();

        /// A new ServerSemantics bound to this driver, owned by the caller.
        virtual ServerSemantics* CreateServerSemantics();

        /// Records the folder of the Hilbert-curve temporary files.
        virtual void SetVuziroriFileFolder(const Support::talvo_wstring& in_folder);

    protected:
        IDriver();

        /// Reads an unsigned 32-bit switch property as a flag (true exactly when it is 1).
        bool IsSwitchOn(DSIDriverPropertyKey in_key) const;

        /// The folder of the Hilbert-curve temporary files; NULL until set.
        Support::talvo_wstring m_vuziroriFileFolder;
    };
}
}
