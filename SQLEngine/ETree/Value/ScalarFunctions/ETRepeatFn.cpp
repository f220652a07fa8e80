#include "SQLEngine/ETree/Value/ScalarFunctions/ETRepeatFn.h"

#include "DSI/Memory/IMemoryContext.h"
#include "DSI/Memory/MemoryErrors.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Windows from this size on are charged to the statement's memory; smaller ones cost less
    // than the charge would.
    constexpr talvo_uint64 CHARGED_FROM = 64 * 1024;
    // The copy reads the cancel flag once per block written (a result set whose tree holds REPEAT
    // counts each read against the query time-out, so the time-out reaches it too).
    constexpr size_t COPY_BLOCK = 1024 * 1024;

    [[noreturn]] void ThrowTooLong()
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, -1)));
    }

    // The characters of in_text: UTF-8 sequences, or code units of its encoding.
    talvo_uint64 CharactersOf(Support::SqlData& in_text)
    {
        const unsigned char* const bytes = static_cast<const unsigned char*>(in_text.GetBuffer());
        const size_t length = in_text.GetLength();
        const Support::EncodingType encoding = in_text.GetMetadata()->GetEncoding();
        if (Support::ENC_UTF8 != encoding)
        {
            return length / std::max<size_t>(1, Support::EncodingInfo::GetNumBytesInCodeUnit(encoding));
        }
        talvo_uint64 characters = 0;
        for (size_t i = 0; i < length; ++i)
        {
            characters += (0x80 == (bytes[i] & 0xC0)) ? 0 : 1;
        }
        return characters;
    }
}

ETRepeatFn::ETRepeatFn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                       const DSI::IMemoryContext& in_context, talvo_uint64 in_lengthLimit,
                       DSI::MemoryManager& in_memoryManager)
    : ETBinaryFnT<unsigned char, int>(in_argsMetadata, std::move(in_arguments)),
      m_context(in_context),
      m_lengthLimit(in_lengthLimit),
      m_memoryManager(in_memoryManager),
      m_token(m_memoryManager),
      m_charged(0)
{
}

ETRepeatFn::~ETRepeatFn() {}

Support::talvo_wstring ETRepeatFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETRepeatFn");
}

void ETRepeatFn::Close()
{
    Charge(0);
    ETBinaryFnT<unsigned char, int>::Close();
}

void ETRepeatFn::Charge(talvo_uint64 in_bytes)
{
    if (0 != m_charged)
    {
        m_memoryManager.ReleaseBlock(m_token.Get(), m_charged);
        m_charged = 0;
    }
    if (in_bytes < CHARGED_FROM)
    {
        return;
    }
    if (in_bytes > m_memoryManager.GetMaximumMemorySize())
    {
        ThrowTooLong();
    }
    if (!m_memoryManager.AllocateBlockOrWait(m_context, m_token.Get(), in_bytes))
    {
        DSI::ThrowMemAllocError();
    }
    m_charged = in_bytes;
}

bool ETRepeatFn::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    // A count of zero or less repeats nothing, as Spark's repeat() does.
    const int count = std::max(0, *m_secondTypeData);
    Support::SqlData& text = *m_firstData.GetSqlData();
    const size_t length = text.GetLength();
    // Neither product passes 64 bits: a length below 2^32 times a count below 2^31.
    const unsigned long long total = static_cast<unsigned long long>(length) * static_cast<unsigned>(count);
    if ((CharactersOf(text) * static_cast<unsigned>(count) > m_lengthLimit) ||
        (total > std::numeric_limits<talvo_uint32>::max()))
    {
        ThrowTooLong();
    }
    Charge(ETResultWindow::CountOf(io_data, total));
    const ETResultWindow window(io_data, total);
    const unsigned char* bytes = static_cast<const unsigned char*>(text.GetBuffer());
    size_t from = (0 == length) ? 0 : window.m_start % length;
    size_t nextCheck = COPY_BLOCK;
    for (size_t done = 0; done < window.m_count;)
    {
        const size_t piece = std::min(length - from, window.m_count - done);
        std::memcpy(window.m_target + done, bytes + from, piece);
        done += piece;
        from = 0;
        if (done >= nextCheck)
        {
            CheckAndThrowIfCanceled(m_context.IsCanceled());
            nextCheck = done + COPY_BLOCK;
        }
    }
    return window.m_isCut;
}
}
}
