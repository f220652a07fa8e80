#include "SQLEngine/ETree/Value/ScalarFunctions/ETRepeatFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETRepeatFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETRepeatFn");
}

bool ETRepeatFn::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const int count = *m_secondTypeData;
    if (count < 0)
    {
        io_data.GetSqlData()->SetNull(true);
        return false;
    }
    Support::SqlData& text = *m_firstData.GetSqlData();
    const size_t length = text.GetLength();
    const ETResultWindow window(io_data, static_cast<unsigned long long>(length) * static_cast<unsigned>(count));
    const unsigned char* bytes = static_cast<const unsigned char*>(text.GetBuffer());
    size_t from = (0 == length) ? 0 : window.m_start % length;
    for (size_t done = 0; done < window.m_count;)
    {
        const size_t piece = std::min(length - from, window.m_count - done);
        std::memcpy(window.m_target + done, bytes + from, piece);
        done += piece;
        from = 0;
    }
    return window.m_isCut;
}
}
}
