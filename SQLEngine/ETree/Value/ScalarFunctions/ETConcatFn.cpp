#include "SQLEngine/ETree/Value/ScalarFunctions/ETConcatFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETConcatFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETConcatFn");
}

bool ETConcatFn::RetrieveData(Support::DataRequest& io_data)
{
    TALVO_ASSERT(m_firstData.GetSqlData()->GetMetadata()->GetEncoding() ==
                 m_secondData.GetSqlData()->GetMetadata()->GetEncoding());
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    Support::SqlData& first = *m_firstData.GetSqlData();
    Support::SqlData& second = *m_secondData.GetSqlData();
    const size_t firstLength = first.GetLength();
    const ETResultWindow window(io_data, static_cast<unsigned long long>(firstLength) + second.GetLength());
    if (0 == window.m_count)
    {
        return window.m_isCut;
    }
    size_t done = 0;
    if (window.m_start < firstLength)
    {
        done = std::min(window.m_count, firstLength - window.m_start);
        std::memcpy(window.m_target, static_cast<const unsigned char*>(first.GetBuffer()) + window.m_start, done);
    }
    if (done < window.m_count)
    {
        std::memcpy(window.m_target + done,
                    static_cast<const unsigned char*>(second.GetBuffer()) + (window.m_start + done - firstLength),
                    window.m_count - done);
    }
    return window.m_isCut;
}
}
}
