#pragma once
// USER: the user name of the connection.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETConnectionTextFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETUserFn : public ETConnectionTextFn
    {
    public:
        explicit ETUserFn(DSIExtDataEngineContext& in_context);

        Support::talvo_wstring GetLogString() const override;
    };
}
}
