#pragma once
// DATABASE: the connection's current catalog.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETConnectionTextFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDatabaseFn : public ETConnectionTextFn
    {
    public:
        explicit ETDatabaseFn(DSIExtDataEngineContext& in_context);

        Support::talvo_wstring GetLogString() const override;
    };
}
}
