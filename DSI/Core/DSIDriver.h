#pragma once
// Base class of a data store's driver object: the driver property map with its defaults, the
// lazily made driver log, the message source, the instance id and the unloading flag.

#include "DSI/Core/IDriver.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace DSI
{
    /// The base a concrete driver derives from. Its constructor stores the default of every
    /// driver property; a concrete driver's constructor then overrides what it needs with
    /// SetProperty. Properties are written only while the driver is constructed.
    class DSIDriver : public IDriver
    {
    public:
        ~DSIDriver() override;

        /// The driver log: a file log named GetDriverLogPrefix() + "driver.log", made on the
        /// first call under the driver's lock.
        Support::ILogger* GetDriverLog() override;

        /// None.
        Support::ThreadEventHandler GetEventHandler() override;

        talvo_uint64 GetInstanceID() const override;

        Support::SharedPtr<DSIMessageSource> GetMessageSource() override;

        const Support::AttributeData* GetProperty(DSIDriverPropertyKey in_key) const override;

        bool IsDriverUnloading() const override;

        void SetDriverUnloadingFlag() override;

        void SetInstanceID(talvo_uint64 in_instanceId) override;

        Support::talvo_wstring GetDriverLocation() const override;

        /// A new UtilityFactory making the standard conversion helpers.
        UtilityFactory* CreateUtilityFactory() override;

        /// A new credential factory from the process-wide security object, logging to
        /// GetDriverLog(); owned by the caller. Fails the assertion "s_instance" while there is
        /// no security object.
        ICredentialFactory* CreateCredentialFactory() override;

        /// "<user>_<process id>_" when the setting "UseLogPrefix" is on ("true" in any case, or
        /// "1"), built once; "" while the setting has never been on.
        static Support::talvo_wstring GetDriverLogPrefix();

    protected:
        DSIDriver();

        /// Stores in_value (owned from now on) under in_key; a replaced value is deleted, and so
        /// is in_value when storing fails.
        void SetProperty(DSIDriverPropertyKey in_key, Support::AttributeData* in_value);

        /// Stores the default of every driver property.
        void SetDefaultPropertyValues();

        /// Installs in_log (owned from now on) as the driver log; a different log made earlier
        /// is deleted.
        void SetDriverLog(Support::AutoPtr<Support::ILogger> in_log);

        /// Stores the four memory-manager properties from their settings; unset, unreadable or
        /// out-of-range settings give the defaults.
        void SetMemoryManagerPropertyValues();

        /// Stores "MM.mm.BBBB" (major, minor, build) as DSI_DRIVER_DRIVER_VER; the hotfix number
        /// is not part of the text. Numbers that do not give exactly 10 characters fail an
        /// assertion.
        void SetDefaultDriverVersion(talvo_int32 in_major, talvo_int32 in_minor, talvo_int32 in_hotfix,
                                     talvo_int32 in_build);

    private:
        // Guards the lazy creation of the driver log.
        Support::CriticalSection m_logCriticalSection;

        Support::AutoPtr<Support::ILogger> m_driverLog;

        Support::SharedPtr<DSIMessageSource> m_messageSource;

        talvo_uint64 m_instanceId;

        Support::AutoValueMap<DSIDriverPropertyKey, Support::AttributeData> m_properties;

        bool m_isUnloading;

        Support::talvo_wstring m_driverLocation;
    };
}
}
