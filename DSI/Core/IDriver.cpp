#include "DSI/Core/IDriver.h"

#include "DSI/Core/ODBCSemantics.h"
#include "DSI/Core/ServerSemantics.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
IDriver::IDriver()
{
}

IDriver::~IDriver()
{
}

bool IDriver::IsSwitchOn(DSIDriverPropertyKey in_key) const
{
    return 1 == GetProperty(in_key)->GetUInt32Value();
}

bool IDriver::ShouldNumericToStringKeepLeadingZero()
{
    return IsSwitchOn(DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO);
}

bool IDriver::ShouldNumericToStringTruncateZero()
{
    return IsSwitchOn(DSI_DRIVER_TRUNCATE_NUMSTRING_ZERO);
}

bool IDriver::IsPaddingIntervalLeadingField()
{
    return IsSwitchOn(DSI_DRIVER_PAD_LEADING_INTERVAL_FIELD);
}

bool IDriver::IsKeepTimestampZeroFraction()
{
    return IsSwitchOn(DSI_DRIVER_KEEP_TIMESTAMPSTRING_FRACTION_ZERO);
}

bool IDriver::IsKeepTimeZeroFraction()
{
    return IsSwitchOn(DSI_DRIVER_KEEP_TIMESTRING_FRACTION_ZERO);
}

void IDriver::SetVuziroriFileFolder(const talvo_wstring& in_folder)
{
    m_vuziroriFileFolder = in_folder;
}

ODBCSemantics* IDriver::CreateODBCSemantics()
{
    return new ODBCSemantics();
}

ServerSemantics* IDriver::CreateServerSemantics()
{
    return new ServerSemantics(*this);
}
}
}
