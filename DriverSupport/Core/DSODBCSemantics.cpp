/*
 * Picks the rule for comparing names without case from the platform's language, and decides
 * whether a connection may fake transactions. Neither method keeps state here; both ask the
 * platform or the connection on each call.
 */
#include "DriverSupport/Core/DSODBCSemantics.h"

#include "DriverSupport/Core/DSCommonConnection.h"
#include "Support/PlatformAbstraction/Platform.h"

namespace Talvo
{
namespace DriverSupport
{
Support::CaseInsensitiveBehaviour DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver()
{
    const Support::Platform* platform = Support::Platform::GetPlatform();
    if (nullptr != platform)
    {
        const std::string& language = platform->GetLocaleLanguage();
        if (("tr" == language) || ("az" == language))
        {
            return Support::CaseInsensitiveBehaviour::CI_TURKIC;
        }
    }
    return Support::CaseInsensitiveBehaviour::CI_DEFAULT;
}

bool DSODBCSemantics::AllowFakeTransactions(DSI::IConnection& in_connection)
{
    // Only connections on the common base know the ignore-transactions setting.
    DSCommonConnection* connection = dynamic_cast<DSCommonConnection*>(&in_connection);
    // The null test must come first: for a connection of another type the cast yields null, and
    // the answer is false.
    return (nullptr != connection) && connection->IsTransactionIgnored();
}
}
}
