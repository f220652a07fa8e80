#include "SQLEngine/ETree/Value/ScalarFunctions/ETAsciiFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETAsciiFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETAsciiFn");
}

template <typename S>
bool ETAsciiFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_argData);
    const auto& positions = text.Positions();
    if (0 == positions.Length())
    {
        io_data.GetSqlData()->SetNull(true);
        return false;
    }
    UChar32 code = 0;
    if constexpr (std::is_same<S, std::string>::value)
    {
        code = static_cast<unsigned char>(positions.Units()[0]);
        if (positions.CountsCodePoints() && (code >= 0x80))
        {
            // A multi-byte first character answers as the wide form does.
            code = Support::talvo_wstring(positions.Units(), static_cast<talvo_int32>(positions.OffsetOf(1)),
                                          Support::ENC_UTF8)
                       .Char32At(0);
        }
    }
    else
    {
        code = text.GetText().Char32At(0);
    }
    ETResultValue<talvo_int32>(io_data) = (code < 256) ? code : '?';
    return false;
}

template class ETAsciiFn<std::string>;
template class ETAsciiFn<Support::talvo_wstring>;
}
}
