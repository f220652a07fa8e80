#pragma once
// The base of DATABASE and USER: a text property of the connection, read once when the node is
// built and written through the wide path into the caller's encoding; no value gives NULL.

#include "DSI/Core/DSIConnPropertyKey.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullaryFn.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;

    class ETConnectionTextFn : public ETNullaryFn
    {
    public:
        /// The window of the caller's request; true while more of the text remains.
        bool RetrieveData(Support::DataRequest& in_data) override;

    protected:
        ETConnectionTextFn(DSIExtDataEngineContext& in_context, DSI::DSIConnPropertyKey in_key);

    private:
        /// NULL when the connection has no value.
        const Support::talvo_wstring m_value;
    };
}
}
