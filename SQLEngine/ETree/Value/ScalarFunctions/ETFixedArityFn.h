#pragma once
// What the arity templates share: the owned argument list, the argument pointers cached while
// open, and one whole-value request per argument, made once at construction.

#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <type_traits>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETFixedArityFn : public ETScalarFn
    {
    public:
        ~ETFixedArityFn() override;

        size_t GetChildCount() const override { return m_requests.size(); }

        /// An index past the last argument fails an assertion.
        ETNode* GetChild(size_t in_index) override;

        /// Opens the arguments in order (a failure closes those already opened and rethrows),
        /// then caches them.
        void Open() override;

        /// Forgets the cached arguments and closes those that are open.
        void Close() override;

        /// True when every argument is open, asking them in order up to the first closed one.
        bool IsOpen() override;

        void Reset() override;

    protected:
        /// in_arguments must hold in_arity nodes and in_argsMetadata in_arity non-null types
        /// (assertions). Each argument gets its own copy of its type and a buffer for it.
        ETFixedArityFn(size_t in_arity, ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments);

        /// Retrieves every argument whole, in order, also after a NULL one. When any is NULL,
        /// makes io_result NULL and returns false.
        bool RetrieveArguments(Support::DataRequest& io_result);

        /// The value storage of argument in_index's buffer. Character and binary arguments
        /// (T = unsigned char) may have none yet; they are read from their SqlData.
        template <typename T>
        T* TypedData(size_t in_index)
        {
            void* buffer = m_requests[in_index].GetSqlData()->GetBuffer();
            constexpr bool isBytes = std::is_same<T, unsigned char>::value;
            TALVO_ASSERT_MSG(isBytes || (nullptr != buffer), "m_typeData");
            return static_cast<T*>(buffer);
        }

        Support::AutoPtr<ETValueList> m_arguments;
        std::vector<ETValueExpr*> m_cachedArguments;
        std::vector<Support::DataRequest> m_requests;
    };
}
}
