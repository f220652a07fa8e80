#pragma once
// Base class of a data store's environment: the environment property map with its defaults.

#include "DSI/Core/IEnvironment.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace DSI
{
    /// The base a concrete environment derives from; the concrete environment supplies
    /// CreateConnection(). Property reads and writes each hold the environment's lock.
    class DSIEnvironment : public IEnvironment
    {
    public:
        ~DSIEnvironment() override;

        Support::SharedPtr<DSIMessageSource> GetMessageSource() override;

        Support::IWarningListener* GetWarningListener() override;

        void RegisterWarningListener(Support::IWarningListener* in_listener) override;

        /// Not supported by the base: throws "FuncNotSupported" (in_credentials is not owned).
        IConnection* CreateConnection(ICredentials* in_credentials) override;
        using IEnvironment::CreateConnection;

        Support::ILogger* GetLog() override;

        IDriver* GetParentDriver() override;

        const Support::AttributeData* GetProperty(DSIEnvPropertyKey in_key) override;

        /// Inserts or replaces the value. DSI_ENV_OUTPUT_NTS stays on: setting it to 0 throws
        /// "EnvAttrOutputNtsNotSupported" (HYC00); any other value is accepted and dropped.
        void SetProperty(DSIEnvPropertyKey in_key, Support::AttributeData* in_value) override;

    protected:
        /// in_parentDriver (not owned) outlives the environment.
        explicit DSIEnvironment(IDriver* in_parentDriver);

        /// Stores the defaults of keys 1, 2, 3, 5 and 6.
        void SetDefaultPropertyValues();

    private:
        Support::CriticalSection m_criticalSection;

        Support::AutoValueMap<DSIEnvPropertyKey, Support::AttributeData> m_properties;

        Support::IWarningListener* m_warningListener;

        IDriver* m_parentDriver;
    };
}
}
