#include "DSI/Core/ServerSemantics.h"

#include "DSI/Core/IDriver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    const talvo_wstring g_emptyStr(L"");
    const TDWGuid g_invalidGuid;
}

ServerSemantics::ServerSemantics(IDriver& in_driver)
    : m_driver(in_driver)
{
}

ServerSemantics::~ServerSemantics()
{
}

const TDWGuid& ServerSemantics::GetDSIIType() const
{
    return g_invalidGuid;
}

talvo_wstring ServerSemantics::GetDSIIVersion() const
{
    return m_driver.GetProperty(DSI_DRIVER_DRIVER_VER)->GetWStringValue();
}

const talvo_wstring& ServerSemantics::GetDSIIConfig() const
{
    return g_emptyStr;
}

const talvo_wstring& ServerSemantics::GetServerSettingPrefix() const
{
    return g_emptyStr;
}

std::vector<talvo_wstring>::const_iterator ServerSemantics::NegotiateDSIIVersionOnConnection(
    IConnection& /*in_connection*/,
    const std::vector<talvo_wstring>& in_versions,
    bool /*in_isClient*/,
    talvo_wstring& /*io_negotiated*/) const
{
    return in_versions.end();
}

TypeDescriptor ServerSemantics::CreateTypeDescriptor(const SqlTypeMetadata& in_metadata) const
{
    return TypeDescriptor::GetDescriptorForStandardType(in_metadata);
}

AutoPtr<ErrorException> ServerSemantics::ShouldAcceptConnection(
    ConnRejectionContext /*in_context*/,
    IConnection& /*in_connection*/,
    const SupportedFeatures& /*in_features*/)
{
    return AutoPtr<ErrorException>();
}
}
}
