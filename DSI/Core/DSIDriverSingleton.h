#pragma once
// The one registered driver and the values the SQL engine and row storage read from it
// without holding a driver pointer.

#include "DSI/Core/IDriver.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
    /// Process-wide driver registration. SetInstance runs under the start-up lock; the values it
    /// copies are read afterwards without locks.
    class DSIDriverSingleton
    {
    public:
        /// Registers in_driver (null clears the registration): gives it its instance id, copies
        /// its chunk sizes and swap-file switch, and makes its log a global log sink in place of
        /// the previous driver's. A negative chunk size fails an assertion.
        static void SetInstance(IDriver* in_driver, talvo_uint64 in_instanceId);

        /// The registered driver, or null.
        static IDriver* GetDSIDriver();

        /// The folder for Hilbert-curve temporary files, created on demand. With swap-file
        /// encryption on this is always the NULL string (a warning is logged): the folder cannot
        /// be encrypted here, and handing out a plain folder would defeat the setting.
        static Support::talvo_wstring GetVuziroriFilePath();

        /// The processor's level-2 cache size in bytes (262144 when the platform cannot tell),
        /// asked once.
        static talvo_int32 GetL2CacheSize();

        /// Copied from DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE.
        static talvo_int32 m_maxRetrieveDataChunkSize;
        /// Copied from DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE.
        static talvo_int32 m_maxPushParamDataChunkSize;
        /// Copied from DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_FOR_LENGTH.
        static talvo_int32 m_maxExtraRetrieveDataChunkSize;
        /// Set once a driver with DSI_DRIVER_ENCRYPT_SWAP_FILE = 1 registers; never cleared.
        static bool m_encryptSwapFile;
        /// The swap-file folder, ending in the file separator.
        static Support::talvo_wstring m_vuziroriPath;
        /// Cached level-2 cache size; -1 until asked.
        static std::atomic<talvo_int32> m_l2CacheSize;

    private:
        static IDriver* s_dsiDriver;
    };
}
}
