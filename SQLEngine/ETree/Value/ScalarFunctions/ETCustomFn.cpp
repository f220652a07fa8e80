#include "SQLEngine/ETree/Value/ScalarFunctions/ETCustomFn.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
ETCustomFn::ETCustomFn(Support::SharedPtr<DSIExtScalarFunction> in_scalarFn, Support::AutoPtr<ETValueList> in_arguments)
    : m_scalarFn(in_scalarFn), m_arguments(std::move(in_arguments))
{
    TALVO_ASSERT(!m_scalarFn.IsNull());
    TALVO_ASSERT(!m_arguments.IsNull());
    const auto inputTypes = m_scalarFn->GetInputMetadata();
    TALVO_ASSERT(m_arguments->GetChildCount() == in_scalarFn->GetInputMetadata().size());
    // Reserved whole: each input value keeps its request where it was made.
    m_inputValues.reserve(inputTypes.size());
    for (size_t i = 0; i < inputTypes.size(); ++i)
    {
        m_inputValues.emplace_back(*inputTypes[i], m_arguments->GetValue(i), false);
    }
}

ETCustomFn::~ETCustomFn() {}

Support::talvo_wstring ETCustomFn::GetLogString() const
{
    Support::talvo_wstring name;
    m_scalarFn->GetName(name);
    Support::talvo_wstring text(L"ETCustomFn: ");
    text += name;
    return text;
}

ETNode* ETCustomFn::GetChild(size_t in_index)
{
    return m_arguments->GetChild(in_index);
}

void ETCustomFn::Open()
{
    m_arguments->Open();
}

void ETCustomFn::Close()
{
    m_arguments->Close();
}

bool ETCustomFn::IsOpen()
{
    return m_arguments->IsOpen();
}

void ETCustomFn::Reset()
{
    m_arguments->Reset();
}

bool ETCustomFn::RetrieveData(Support::DataRequest& in_data)
{
    if (0 == in_data.GetOffset())
    {
        m_scalarFn->Execute(m_inputValues);
    }
    return m_scalarFn->RetrieveData(*in_data.GetSqlData(), in_data.GetOffset(), in_data.GetMaxSize());
}
}
}
