/*
 * Keeps row blocks in one swap file and brings them back by row number. A flush appends the
 * block's image at the next write position and records a marker with its offset, stored length and
 * row range; a read finds the marker that covers the row, seeks to its offset, rebuilds the image
 * and has the block update itself from it. Write position and markers move together, and a reset
 * drops both once the file is emptied. Flush and read share one scratch buffer for coded images.
 */
#include "DSI/TemporaryTable/DiskSwapDevice.h"

#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/FileFactory.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "DSI/TemporaryTable/ZeroRunCodec.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <cstring>
#include <iterator>

namespace Talvo
{
namespace DSI
{
namespace
{
    /// An error of the device's file: names the file, the device function and the cause.
    class SwapFileFailure
    {
    public:
        // Borrows both arguments, so the file and the function's text must outlive this object.
        SwapFileFailure(const Support::IFile& in_file, const char* in_function) : m_file(in_file), m_function(in_function) {}

        [[noreturn]] void Raise(const Support::LocalizableDiagnostic& in_cause) const
        {
            Support::LocalizableStringVecBuilder parameters(3);
            parameters.AddParameter(m_file.GetName()).AddParameter(m_function).AddParameter(Support::LocalizableString(in_cause));
            TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"SwapFileErr", parameters.GetParameters())));
        }

        [[noreturn]] void Raise(talvo_int32 in_component, const wchar_t* in_key) const
        {
            Raise(Support::LocalizableDiagnostic(in_component, in_key));
        }

        /// A file call that reported failure without raising: in_cause says how.
        [[noreturn]] void RaiseFileFailure(const wchar_t* in_cause) const
        {
            Raise(Support::LocalizableDiagnostic(Support::SUPPORT_ERROR, L"BinaryFileRWError",
                                                 {Support::LocalizableString(m_file.GetName()), Support::LocalizableString(in_cause)}));
        }

        /// Runs in_step; an error it raises becomes the cause.
        template <typename Step>
        void Run(Step&& in_step) const
        {
            try
            {
                in_step();
            }
            catch (const Support::ErrorException& e)
            {
                // Other exception types pass through unchanged.
                Raise(e.GetDiagnostic());
            }
        }

    private:
        const Support::IFile& m_file;
        const char* const m_function;
    };
}

DiskSwapDevice::DiskSwapDevice(SwapManager& in_swapManager)
    : m_swapManager(in_swapManager),
      m_swapFile(FileFactory::Create(nullptr, in_swapManager.GetMemoryManager())),
      m_nextWritePos(0)
{
    TALVO_ASSERT_MSG(!m_swapFile.IsNull() && m_swapFile->IsOpen(), "!m_swapFile.IsNull() && m_swapFile->IsOpen()");
    // With raising on, a failed file call reaches Run with its own cause; the callers still check
    // the returned positions and lengths.
    m_swapFile->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
}

DiskSwapDevice::~DiskSwapDevice()
{
}

// Rows already in the file are not written again, even if the block has changed since. With a
// marker for first row 100 and 50 rows, a block starting at row 120 is skipped and one starting at
// 150 is written.
void DiskSwapDevice::FlushBlock(RowBlock& in_block)
{
    const talvo_uint64 firstRow = in_block.GetStartRowNum();
    // Only the marker with the greatest first row not above the block's can hold it.
    auto marker = m_fileMarkers.upper_bound(FileMarker{0, 0, firstRow, 0, false});
    // The begin test comes first: with no marker at or below the row, std::prev would step before
    // the set.
    if ((m_fileMarkers.begin() != marker) && (firstRow < std::prev(marker)->m_firstRow + std::prev(marker)->m_rowCount))
    {
        return;
    }
    DoFlushBlock(in_block);
}

void DiskSwapDevice::DoFlushBlock(RowBlock& in_block)
{
    const SwapFileFailure failure(*m_swapFile, "Talvo::DSI::DiskSwapDevice::DoFlushBlock");
    FileMarker marker{m_nextWritePos, 0, in_block.GetStartRowNum(), static_cast<talvo_uint32>(in_block.GetNumRows()), false};
    // No valid write position is negative, so -1 cannot pass for a successful seek.
    talvo_int64 position = -1;
    failure.Run([&] { position = m_swapFile->Seek(m_nextWritePos, Support::IFile::DIRECTION_FROM_START); });
    if (m_nextWritePos != position)
    {
        failure.Raise(Support::DSI_ERROR, L"SwapSeekError");
    }
    const talvo_uint8* image = nullptr;
    SerializeRowBlock(m_swapManager, in_block, image, marker.m_length);
    TALVO_ASSERT_MSG(0 <= marker.m_length, "0 <= len");
    // A plain image is stored coded when Encode gives a length, otherwise cut to its trimmed
    // length. The marker's flag records which, as ReadBlock must undo the right one.
    if (IsPlain())
    {
        const talvo_size_t blockLength = static_cast<talvo_size_t>(marker.m_length);
        const talvo_size_t length = ZeroRunCodec::Encode(image, blockLength, m_image);
        marker.m_isCoded = (0 != length);
        if (marker.m_isCoded)
        {
            image = m_image.data();
            marker.m_length = static_cast<talvo_int64>(length);
        }
        else
        {
            marker.m_length = static_cast<talvo_int64>(ZeroRunCodec::GetTrimmedLength(image, blockLength));
        }
    }
    talvo_int64 written = -1;
    failure.Run([&] { written = m_swapFile->Write(image, marker.m_length); });
    if (written != marker.m_length)
    {
        // A short write leaves m_nextWritePos where the image began.
        failure.RaiseFileFailure(L"short write");
    }
    // Reached only after a whole write: a failure above adds no marker, and the next flush writes
    // over the partial bytes.
    m_nextWritePos += marker.m_length;
    m_fileMarkers.insert(marker);
}

void DiskSwapDevice::ReadBlock(talvo_uint64 in_rowNumber, RowBlock& io_block, talvo_uint64& out_firstRow,
                               talvo_uint32& out_rowCount)
{
    auto marker = m_fileMarkers.upper_bound(FileMarker{0, 0, in_rowNumber, 0, false});
    if ((m_fileMarkers.begin() == marker) ||
        (in_rowNumber >= std::prev(marker)->m_firstRow + std::prev(marker)->m_rowCount))
    {
        ThrowInvalidOperation("DiskSwapDevice::ReadBlock", __FILE__, __LINE__);
    }
    // The check above ensures there is a marker to step back to, and that its range holds the row.
    --marker;
    const SwapFileFailure failure(*m_swapFile, "Talvo::DSI::DiskSwapDevice::ReadBlock");
    talvo_int64 position = -1;
    failure.Run([&] { position = m_swapFile->Seek(marker->m_offset, Support::IFile::DIRECTION_FROM_START); });
    if (marker->m_offset != position)
    {
        failure.Raise(Support::DSI_ERROR, L"SwapSeekError");
    }
    bool isRead = false;
    failure.Run([&] {
        if (!IsPlain())
        {
            talvo_uint8* const buffer = GetRowBlockBuffer(m_swapManager, io_block, marker->m_length);
            isRead = m_swapFile->ReadFully(buffer, marker->m_length);
            return;
        }
        const talvo_size_t blockSize = static_cast<talvo_size_t>(m_swapManager.GetBlockProperties().GetMaxBlockSize());
        const talvo_size_t length = static_cast<talvo_size_t>(marker->m_length);
        // Sized for a full block, not for the stored length, because trimmed or coded data grows
        // back to blockSize.
        talvo_uint8* const buffer = GetRowBlockBuffer(m_swapManager, io_block, static_cast<talvo_int64>(blockSize));
        if (!marker->m_isCoded)
        {
            TALVO_ASSERT_MSG(length <= blockSize, "length <= blockSize");
            isRead = m_swapFile->ReadFully(buffer, marker->m_length);
            // Puts back the tail that was cut off: with a blockSize of 4096 and 1000 bytes stored,
            // the last 3096 are zeroed, so no old buffer content shows as row data.
            std::memset(buffer + length, 0, blockSize - length);
            return;
        }
        // The buffer only grows, as Encode leaves it: resizing it down and up would zero it again.
        if (m_image.size() < length)
        {
            m_image.resize(length);
        }
        isRead = m_swapFile->ReadFully(m_image.data(), marker->m_length);
        // Decoding waits for a full read, as m_image may still hold bytes of an earlier block;
        // length, not the buffer's size, bounds the input for the same reason.
        if (isRead && !ZeroRunCodec::Decode(m_image.data(), length, buffer, blockSize))
        {
            TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"InvalidTemporaryTableData")));
        }
    });
    // Checked before Update, so the block never takes its rows from a partly filled buffer.
    if (!isRead)
    {
        failure.Raise(Support::DSI_ERROR, L"SwapReadError");
    }
    // Update validates every row record.
    failure.Run([&] { io_block.Update(marker->m_firstRow, marker->m_rowCount); });
    // Set last: when anything above raises, the caller's values stay as they were.
    out_firstRow = marker->m_firstRow;
    out_rowCount = marker->m_rowCount;
}

// Flush and read both ask this, and markers do not record the answer, so it must not change while
// markers exist.
bool DiskSwapDevice::IsPlain() const
{
    return !m_swapManager.GetBlockProperties().UseCompression();
}

void DiskSwapDevice::Reset()
{
    const SwapFileFailure failure(*m_swapFile, "Talvo::DSI::DiskSwapDevice::Reset");
    bool isCleared = false;
    failure.Run([&] { isCleared = m_swapFile->Clear(); });
    // Raising here leaves the position and markers untouched.
    if (!isCleared)
    {
        failure.RaiseFileFailure(L"not emptied");
    }
    TALVO_ASSERT_MSG(0 <= m_nextWritePos, "0 <= m_nextWritePos");
    m_nextWritePos = 0;
    // A marker left behind would make FlushBlock skip rows that are no longer in the file.
    m_fileMarkers.clear();
}
}
}
