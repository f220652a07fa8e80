#include "ODBC/Environment/Environment.h"

#include "Support/Messages/DSIMessageSource.h"
#include "DSI/Core/IEnvironment.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    IMessageSource& MessageSourceOf(DSI::IEnvironment& in_environment)
    {
        // The driver keeps its message source for as long as any environment exists.
        return *in_environment.GetMessageSource().Get();
    }
}

Environment::Environment(AutoPtr<DSI::IEnvironment> in_dsiEnvironment)
    : m_dsiEnvironment(std::move(in_dsiEnvironment)),
      m_activeTransactionCount(0),
      m_log(m_dsiEnvironment->GetLog()),
      m_diagMgr(MessageSourceOf(*m_dsiEnvironment), talvo_wstring::Empty(), talvo_wstring::Empty()),
      m_attributes(new EnvironmentAttributes(this))
{
}

Environment::~Environment()
{
    // Retired first, so a stale connection handle is refused instead of reaching freed memory.
    Driver* driver = Driver::GetDriverUnchecked();
    for (Connection* connection : m_connections)
    {
        driver->UnregisterConnection(connection->GetHandle());
        delete connection;
    }
    m_connections.clear();
    m_attributes.Attach(nullptr);
}

void Environment::AddConnection(Connection* in_connection)
{
    m_connections.push_back(in_connection);
}

void Environment::DeleteConnection(Connection* in_connection)
{
    const auto found = std::find(m_connections.begin(), m_connections.end(), in_connection);
    if (m_connections.end() != found)
    {
        m_connections.erase(found);
        delete in_connection;
    }
}
