#pragma once
// LENGTH: the characters before the trailing blanks (and, in the wide form, tabs); CHAR_LENGTH and
// CHARACTER_LENGTH: every character.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETLengthFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Counts characters, not bytes or UTF-16 units.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };

    template <typename S>
    class ETCharLengthFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Counts characters, trailing blanks included.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
