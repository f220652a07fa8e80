#include "ODBC/Descriptor/ExplicitAppDescriptor.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "Support/Messages/DSIMessageSource.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

// The base is built over a reference to m_ownCriticalSection, constructed just after it; the
// base takes no lock while it is being built.
ExplicitAppDescriptor::ExplicitAppDescriptor(IMessageSource* in_messageSource, ILogger* in_log, Connection* in_parent)
    : AppDescriptor(in_messageSource, in_log, true, m_ownCriticalSection, in_parent)
{
    m_header.SetAllocType(SQL_DESC_ALLOC_USER);
}

ExplicitAppDescriptor::~ExplicitAppDescriptor()
{
    // Each listener unregisters itself from the real set while we walk a copy, without the lock.
    const std::set<IDescriptorListener*> listeners = m_listeners;
    for (IDescriptorListener* listener : listeners)
    {
        listener->DropDescriptor(this);
    }
}

void ExplicitAppDescriptor::RegisterListener(IDescriptorListener* in_listener)
{
    CriticalSectionLock lock(m_criticalSection);
    m_listeners.insert(in_listener);
}

void ExplicitAppDescriptor::UnregisterListener(IDescriptorListener* in_listener)
{
    CriticalSectionLock lock(m_criticalSection);
    m_listeners.erase(in_listener);
}

AppDescriptor* ExplicitAppDescriptor::Make(Connection& in_connection)
{
    DSI::IConnection* dsiConnection = in_connection.GetDSIConnection();
    return new ExplicitAppDescriptor(dsiConnection->GetMessageSource().Get(), dsiConnection->GetLog(), &in_connection);
}
