/*
 * Serves each request from one buffer of 255 encoded blanks that the constructor fills, so
 * RetrieveData only clamps the count and picks a length in bytes.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSpaceFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETSpaceFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETSpaceFn");
}

namespace
{
    const int MAX_SPACES = 255;
}

ETSpaceFn::ETSpaceFn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                     Support::EncodingType in_encoding)
    : ETUnaryFnT(in_argsMetadata, std::move(in_arguments)), m_spaceLength(0)
{
    const Support::IWStringConverter& converter = *Support::Platform::s_platform->GetWStringConverter();
    const Support::talvo_wstring space(" ");
    // The bound may exceed what one blank really takes; m_spaceLength keeps the converted size,
    // and the copies are packed by that.
    const size_t bound = converter.GetUpperBoundLengthAsEncoding(space, in_encoding);
    m_spaces = Support::AutoArrayPtr<unsigned char>(bound * MAX_SPACES);
    bool truncated = false;
    m_spaceLength = static_cast<size_t>(
        converter.ConvertFromWString(space, m_spaces.Get(), static_cast<talvo_int32>(bound), in_encoding, truncated));
    TALVO_ASSERT(!truncated);
    for (int i = 1; i < MAX_SPACES; ++i)
    {
        std::memcpy(m_spaces.Get() + i * m_spaceLength, m_spaces.Get(), m_spaceLength);
    }
}

bool ETSpaceFn::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    // -5 becomes 0 and 300 becomes 255, so the length stays within the filled part of the buffer.
    // With two-byte blanks, a count of 3 asks for 6 bytes.
    const int count = std::min(std::max(*m_typeData, 0), MAX_SPACES);
    return SatisfyWith(io_data, m_spaces.Get(), static_cast<unsigned>(count * m_spaceLength));
}
}
}
