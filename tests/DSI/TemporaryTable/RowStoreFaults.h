#pragma once
// Fault injection for the row store: files of the file factory and a memory manager that fail
// the n-th call, and the error a run raises with its message text checked.

#include "DSI/Memory/MemoryErrors.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/FailingFile.h"
#include "DSI/TemporaryTable/FileFactory.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace TalvoTest
{
    /// The plan of every file the wrappers below make.
    inline FileFaultPlan g_faultPlan;

    /// For FileFactory::SetFileWrapper: the made file fails as g_faultPlan says.
    inline Talvo::Support::AutoPtr<Talvo::Support::IFile> FailingFactoryFile(Talvo::Support::AutoPtr<Talvo::Support::IFile> in_file)
    {
        return Talvo::Support::AutoPtr<Talvo::Support::IFile>(new FailingFile(std::move(in_file), g_faultPlan));
    }

    /// As FailingFactoryFile, under an enciphering file: the cipher sees the failures.
    inline Talvo::Support::AutoPtr<Talvo::Support::IFile> FailingFileUnderCipher(Talvo::Support::AutoPtr<Talvo::Support::IFile> in_file)
    {
        return Talvo::Support::AutoPtr<Talvo::Support::IFile>(
            new Talvo::Support::EncryptedRandomAccessFile(FailingFactoryFile(std::move(in_file)), nullptr));
    }

    /// Refuses the n-th reservation or allocation of its plan (0: none) as a manager short of
    /// memory does: "DSIMemAllocErr" for a reservation, nothing granted for an allocation.
    class FailingMemoryManager : public Talvo::DSI::MemoryManager
    {
    public:
        FailingMemoryManager(const Talvo::DSI::MemoryManagerSettings& in_settings, FileFaultPlan& io_plan)
            : MemoryManager(in_settings), m_plan(io_plan)
        {
        }

        bool AllocateUnreservedBlock(const Talvo::DSI::IMemoryContext& in_context, Token in_token, talvo_uint64 in_size) override
        {
            return !m_plan.Fails() && MemoryManager::AllocateUnreservedBlock(in_context, in_token, in_size);
        }

        Talvo::DSI::MemoryFileBlock* AllocateMemoryFileBlock(talvo_size_t in_blockSize) override
        {
            return m_plan.Fails() ? nullptr : MemoryManager::AllocateMemoryFileBlock(in_blockSize);
        }

        talvo_uint32 AllocateBlocks(const Talvo::DSI::IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                                    talvo_uint64 in_blockSize, bool in_useReservation) override
        {
            return m_plan.Fails() ? 0 : MemoryManager::AllocateBlocks(in_context, in_token, in_count, in_blockSize, in_useReservation);
        }

        void ReserveBlocks(const Talvo::DSI::IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                           talvo_uint64 in_blockSize) override
        {
            if (m_plan.Fails())
            {
                Talvo::DSI::ThrowMemAllocError();
            }
            MemoryManager::ReserveBlocks(in_context, in_token, in_count, in_blockSize);
        }

        talvo_uint64 ReserveMax(Token in_token) override { return m_plan.Fails() ? 0 : MemoryManager::ReserveMax(in_token); }

    private:
        FileFaultPlan& m_plan;
    };

    /// The driver's message file, for checking that each key raised has its text.
    class FaultMessages
    {
    public:
        FaultMessages() : m_source(false)
        {
            const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
            EXPECT_NE(nullptr, root);
            ::setenv("ERRORMESSAGESPATH", (std::string((nullptr == root) ? "." : root) + "/Support/Messages/xml").c_str(), 1);
            m_source.RegisterMessages("ODBCMessages", Talvo::Support::DSI_ERROR);
            m_source.RegisterMessages("ODBCMessages", Talvo::Support::SUPPORT_ERROR);
        }

        ~FaultMessages() { ::unsetenv("ERRORMESSAGESPATH"); }

        /// "<SQLSTATE>|<component>|<key>" of the error in_call raises, or "no error".
        std::string ErrorOf(const std::function<void()>& in_call)
        {
            try
            {
                in_call();
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                const std::string key = ErrorPrefix([&] { throw e; }, 3);
                talvo_int32 native = 0;
                const std::string text = e.GetMessageText(&m_source, "en-US", native).GetAsAnsiString(Talvo::Support::ENC_UTF8);
                // The text of a missing key, or of a cause's missing key, says so.
                EXPECT_EQ(std::string::npos, text.find("attempting to retrieve the error message")) << key << ": " << text;
                return key;
            }
            return "no error";
        }

    private:
        Talvo::DSI::DSIMessageSource m_source;
    };
}
