#pragma once
// A file over another that fails one chosen call, as a disk file fails: for fault injection.

#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <utility>

namespace TalvoTest
{
    /// Counts the calls of every file (read, write, seek, extend, clear, flush, reopen) or
    /// memory manager that shares it, and fails the n-th; 0 fails none.
    struct FileFaultPlan
    {
        talvo_uint64 m_failAt = 0;
        talvo_uint64 m_calls = 0;
        talvo_uint64 m_failures = 0;

        /// True when this call is the one to fail.
        bool Fails()
        {
            ++m_calls;
            if ((0 == m_failAt) || (m_calls != m_failAt))
            {
                return false;
            }
            ++m_failures;
            return true;
        }
    };

    /// Forwards to the file it holds; the call its plan picks fails the way a disk file does:
    /// ProductException "BinaryFileRWError" (name, cause) in throwing mode, else -1 or false.
    class FailingFile : public Talvo::Support::IFile
    {
    public:
        FailingFile(Talvo::Support::AutoPtr<Talvo::Support::IFile> in_file, FileFaultPlan& io_plan)
            : m_file(std::move(in_file)), m_plan(io_plan)
        {
        }

        bool IsOpen() const override { return m_file->IsOpen(); }

        bool Flush() override { return !Failed() && m_file->Flush(); }

        ErrorMode GetErrorMode() const override { return m_file->GetErrorMode(); }

        Talvo::Support::talvo_wstring GetName() const override { return m_file->GetName(); }

        talvo_int64 GetPosition() override { return m_file->GetPosition(); }

        using IFile::Read;
        using IFile::Write;

        talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override
        {
            return Failed() ? -1 : m_file->Read(out_buffer);
        }

        bool ReOpen(Talvo::Support::FileOpenMode in_mode) override { return !Failed() && m_file->ReOpen(in_mode); }

        talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) override
        {
            return Failed() ? -1 : m_file->Seek(in_offset, in_direction);
        }

        void SetErrorMode(ErrorMode in_mode) override { m_file->SetErrorMode(in_mode); }

        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override
        {
            return Failed() ? -1 : m_file->Write(in_data);
        }

        talvo_int64 Extend(talvo_int64 in_newSize) override { return Failed() ? -1 : m_file->Extend(in_newSize); }

        bool Clear() override { return !Failed() && m_file->Clear(); }

        void Close() override { m_file->Close(); }

    private:
        // Throws in throwing mode; true when the call is to report failure by its value.
        bool Failed()
        {
            if (!m_plan.Fails())
            {
                return false;
            }
            if (ERROR_THROW_EXCEPTION == GetErrorMode())
            {
                TALVO_THROW(Talvo::Support::ProductException(
                    Talvo::Support::LocalizableDiagnosticBuilder(Talvo::Support::SUPPORT_ERROR, L"BinaryFileRWError")
                        .AddParameter(GetName())
                        .AddParameter(Talvo::Support::talvo_wstring(L"Input/output error"))
                        .Build()));
            }
            return true;
        }

        Talvo::Support::AutoPtr<Talvo::Support::IFile> m_file;
        FileFaultPlan& m_plan;
    };
}
