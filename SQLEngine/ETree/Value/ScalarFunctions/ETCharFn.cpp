#include "SQLEngine/ETree/Value/ScalarFunctions/ETCharFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCharFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCharFn");
}

bool ETCharFn::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const int code = *m_typeData;
    if ((code < 0) || (code > 255))
    {
        io_data.GetSqlData()->SetNull(true);
        return false;
    }
    const unsigned char byte = static_cast<unsigned char>(code);
    return SatisfyWith(io_data, Support::talvo_wstring(&byte, 1, Support::ENC_ISO_8859_1));
}
}
}
