#pragma once
// A call of a scalar function that the data engine supplies. The function computes the value of
// a row once, at the first piece, and later pieces are read from that result.

#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtScalarFunction.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETCustomFn : public ETScalarFn
    {
    public:
        /// One argument per input type of the function (an assertion).
        ETCustomFn(Support::SharedPtr<DSIExtScalarFunction> in_scalarFn, Support::AutoPtr<ETValueList> in_arguments);

        ~ETCustomFn() override;

        /// "ETCustomFn: " and the function's name.
        Support::talvo_wstring GetLogString() const override;

        size_t GetChildCount() const override { return m_arguments->GetChildCount(); }

        /// An index past the last argument fails an assertion.
        ETNode* GetChild(size_t in_index) override;

        void Open() override;
        void Close() override;

        /// True without arguments, else when every argument is open.
        bool IsOpen() override;

        void Reset() override;

        /// At offset 0 the function executes over the arguments; every piece comes from its
        /// result. True while more of it remains.
        bool RetrieveData(Support::DataRequest& in_data) override;

    private:
        // Destroyed last first: the input values, the arguments, then the function's reference.
        Support::SharedPtr<DSIExtScalarFunction> m_scalarFn;
        Support::AutoPtr<ETValueList> m_arguments;
        std::vector<DSIExtInputParameterValue> m_inputValues;
    };
}
}
