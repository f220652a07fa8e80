#pragma once
// A swap device over one anonymous file: block images back to back, indexed in memory.

#include "DSI/TemporaryTable/SwapDevice.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <set>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IFile;
}
namespace DSI
{
    /// The file has no header and no index: each image is written once, where the previous one
    /// ended, and only m_fileMarkers knows where it lies. Nothing outlives the process. A plain
    /// block's image is its bytes with the zero runs counted (ZeroRunCodec), so that it takes
    /// what its values take rather than their declared widths; a block whose runs do not pay for
    /// their records is kept as its bytes up to the zeros that end it, read back in place.
    class DiskSwapDevice : public SwapDevice
    {
    public:
        /// Makes the device's file for the manager's memory strategy and the swap settings.
        explicit DiskSwapDevice(SwapManager& in_swapManager);

        ~DiskSwapDevice() override;

        /// Writes the block's image unless an image already holds its first row.
        void FlushBlock(RowBlock& in_block) override;

        /// Raises InvalidOperationException for a row no image holds, "SwapFileErr" when the
        /// file fails.
        void ReadBlock(talvo_uint64 in_rowNumber, RowBlock& io_block, talvo_uint64& out_firstRow,
                       talvo_uint32& out_rowCount) override;

        /// Empties the file; "SwapFileErr" when the file fails, with the images kept.
        void Reset() override;

        /// The images stored.
        talvo_size_t GetImageCount() const { return m_fileMarkers.size(); }

    private:
        struct FileMarker
        {
            talvo_int64 m_offset;
            talvo_int64 m_length;
            talvo_uint64 m_firstRow;
            talvo_uint32 m_rowCount;
            /// A plain block's image is its zero-run coding, not its leading bytes.
            bool m_isCoded;
        };

        struct FileMarkerLessThan
        {
            bool operator()(const FileMarker& in_left, const FileMarker& in_right) const
            {
                return in_left.m_firstRow < in_right.m_firstRow;
            }
        };

        void DoFlushBlock(RowBlock& in_block);

        bool IsPlain() const;

        SwapManager& m_swapManager;
        Support::AutoPtr<Support::IFile> m_swapFile;
        talvo_int64 m_nextWritePos;
        std::set<FileMarker, FileMarkerLessThan> m_fileMarkers;
        /// A plain block's image on its way to or from the file.
        std::vector<talvo_uint8> m_image;
    };
}
}
