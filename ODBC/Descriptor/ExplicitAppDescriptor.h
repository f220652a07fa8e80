#pragma once
// The application descriptor the application allocates on a connection and may share between
// that connection's statements as their ARD or APD.

#include "ODBC/Descriptor/AppDescriptor.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <set>

namespace Talvo
{
namespace ODBC
{
    class ExplicitAppDescriptor : public AppDescriptor
    {
    public:
        /// With a bookmark record, its own lock, and SQL_DESC_ALLOC_TYPE SQL_DESC_ALLOC_USER.
        ExplicitAppDescriptor(Support::IMessageSource* in_messageSource, Support::ILogger* in_log, Connection* in_parent);
        /// Tells every statement that uses it, which then falls back to its own descriptor.
        ~ExplicitAppDescriptor() override;

        bool IsExplicit() const override { return true; }
        void RegisterListener(IDescriptorListener* in_listener) override;
        void UnregisterListener(IDescriptorListener* in_listener) override;

        /// The factory the connection's SQLAllocHandle uses.
        static AppDescriptor* Make(Connection& in_connection);

    private:
        std::set<IDescriptorListener*> m_listeners;
        Support::CriticalSection m_ownCriticalSection;
    };
}
}
