/*
 * Owns a function's arguments and evaluates them into requests that are kept from row to row. Open
 * caches the argument pointers, RetrieveArguments follows them and Close sets them to null, so
 * rows can be retrieved only between Open and Close.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETFixedArityFn.h"

#include "DSI/Core/DSIResultTypes.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
ETFixedArityFn::ETFixedArityFn(size_t in_arity, ETArgsMetadata in_argsMetadata,
                               Support::AutoPtr<ETValueList> in_arguments)
    : m_arguments(std::move(in_arguments)), m_cachedArguments(in_arity, nullptr)
{
    TALVO_ASSERT(!m_arguments.IsNull());
    TALVO_ASSERT_MSG(in_arity == m_arguments->GetChildCount(), "%zu == m_arguments->GetChildCount()", in_arity);
    TALVO_ASSERT_MSG(in_argsMetadata.size() == in_arity, "in_argsMetadata.size() == %zu", in_arity);
    bool allTyped = true;
    std::string condition;
    // Builds the assertion text along with the test; for two arguments it reads
    // "in_argsMetadata[0] && in_argsMetadata[1]".
    for (size_t i = 0; i < in_arity; ++i)
    {
        allTyped = allTyped && (nullptr != in_argsMetadata[i]);
        condition += (0 == i ? "" : " && ") + ("in_argsMetadata[" + std::to_string(i) + "]");
    }
    TALVO_ASSERT_MSG(allTyped, "%s", condition.c_str());

    m_requests.reserve(in_arity);
    for (size_t i = 0; i < in_arity; ++i)
    {
        m_requests.emplace_back(*in_argsMetadata[i], true);
    }
    for (Support::DataRequest& request : m_requests)
    {
        request.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    }
}

ETFixedArityFn::~ETFixedArityFn()
{
    // The requests go last first, then the arguments.
    while (!m_requests.empty())
    {
        m_requests.pop_back();
    }
}

ETNode* ETFixedArityFn::GetChild(size_t in_index)
{
    return m_arguments->GetChild(in_index);
}

void ETFixedArityFn::Open()
{
    m_arguments->Open();
    // Filled only after the list has opened, so an Open that throws caches nothing new.
    for (size_t i = 0; i < m_cachedArguments.size(); ++i)
    {
        m_cachedArguments[i] = m_arguments->GetValue(i);
    }
}

void ETFixedArityFn::Close()
{
    // Cleared before the list closes, so that no cached pointer outlives the open state.
    for (ETValueExpr*& argument : m_cachedArguments)
    {
        argument = nullptr;
    }
    m_arguments->Close();
}

bool ETFixedArityFn::IsOpen()
{
    return m_arguments->IsOpen();
}

void ETFixedArityFn::Reset()
{
    m_arguments->Reset();
}

bool ETFixedArityFn::RetrieveArguments(Support::DataRequest& io_result)
{
    // Clears what the previous row left; a stale NULL flag would otherwise make this row's result
    // NULL.
    for (Support::DataRequest& request : m_requests)
    {
        request.GetSqlData()->SetNull(false);
    }
    bool anyNull = false;
    for (size_t i = 0; i < m_requests.size(); ++i)
    {
        // Kept apart from the || below, whose short circuit would skip the arguments after a NULL
        // one.
        m_cachedArguments[i]->RetrieveData(m_requests[i]);
        anyNull = anyNull || m_requests[i].GetSqlData()->IsNull();
    }
    if (anyNull)
    {
        io_result.GetSqlData()->SetNull(true);
        return false;
    }
    return true;
}
}
}
