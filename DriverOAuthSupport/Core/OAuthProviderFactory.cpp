// The provider of each OAuth flow: one case per type.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
Support::AutoPtr<OAuthProvider> OAuthProvider::CreateOAuthProvider(
    OAuthType in_type,
    OAuthSettings&,
    Support::ILogger*)
{
    switch (in_type)
    {
        default:
            break;
    }
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::OAUTH_ERROR,
                                        Support::talvo_wstring(L"OAuthUnknownMech"),
                                        { Support::talvo_wstring(std::to_string(static_cast<int>(in_type))) }));
}
}
}
