#pragma once
// SOUNDEX: the four-character code of how an English word sounds.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETSoundExFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The empty string gives the empty string; a character outside ASCII raises SE_ERR_INVALID_ARG_FOR_SOUNDEX.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
