#pragma once
// Held by every test whose SASL library looks for plug-ins beside the test executable: one test
// makes an empty "sasl2" folder there, which would hide the system plug-ins from the others when
// CTest runs them at once.

#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/DSTestSupport.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace TalvoTest
{
    class SaslPluginFolderLock
    {
    public:
        SaslPluginFolderLock()
        {
            const std::string path =
                DSTest::Narrow(Talvo::DriverSupport::DSDirectoryUtils::GetDirectoryPath()) + "sasl2.lock";
            m_fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
            if (m_fd >= 0)
            {
                ::flock(m_fd, LOCK_EX);
            }
        }

        ~SaslPluginFolderLock()
        {
            if (m_fd >= 0)
            {
                ::flock(m_fd, LOCK_UN);
                ::close(m_fd);
            }
        }

        SaslPluginFolderLock(const SaslPluginFolderLock&) = delete;
        SaslPluginFolderLock& operator=(const SaslPluginFolderLock&) = delete;

    private:
        int m_fd = -1;
    };
}
