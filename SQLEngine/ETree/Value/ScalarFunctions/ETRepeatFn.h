#pragma once
// REPEAT: a string n times, byte by byte.

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
}

namespace SQLEngine
{
    class ETRepeatFn : public ETBinaryFnT<unsigned char, int>
    {
    public:
        /// in_lengthLimit is the result type's length in characters. A long window is charged to
        /// the statement of in_context in in_memoryManager (the process's unless a test gives its
        /// own); the copy reads the statement's cancel flag.
        ETRepeatFn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                   const DSI::IMemoryContext& in_context, talvo_uint64 in_lengthLimit,
                   DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ~ETRepeatFn() override;

        Support::talvo_wstring GetLogString() const override;

        /// A negative count gives NULL; copies only the window asked for. A value longer than the
        /// type's length, or a window longer than the memory limit, raises "RightDataTruncation"
        /// (22001); a window the statement cannot get memory for raises "DSIMemAllocErr".
        bool RetrieveData(Support::DataRequest& io_data) override;

        /// Also gives back the memory charged for the last window.
        void Close() override;

    private:
        // Charges in_bytes for the window about to be written, giving back the last charge.
        void Charge(talvo_uint64 in_bytes);

        const DSI::IMemoryContext& m_context;
        const talvo_uint64 m_lengthLimit;
        DSI::MemoryManager& m_memoryManager;
        DSI::MemoryTokenGuard m_token;
        talvo_uint64 m_charged;
    };
}
}
