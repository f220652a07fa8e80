#pragma once
// What the result-file download tests share: a query's execution context over settings that trust
// the file server's test CA, a clock the test moves, links to the server's files and LZ4 frames.

#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroStragglerManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Fenro/HiveClient/DownloadTestClock.h"
#include "common/RecordingLogger.h"
#include "common/ResultFileServer.h"

#include <gtest/gtest.h>
#include <lz4frame.h>

#include <atomic>
#include <memory>
#include <string>

namespace TalvoTest
{
namespace HiveClient
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class DownloadTest : public ::testing::Test
    {
    protected:
        DownloadTest() : m_settings(&m_lock, &m_lock, &m_lock)
        {
            m_settings.m_sslSettings.m_isSslEnabled = true;
            m_settings.m_sslSettings.m_useSystemTrustStore = false;
            m_settings.m_sslSettings.m_trustedCerts = m_server.CaFile();
            m_settings.m_socketTimeout = 10;
        }

        /// A new context of the current settings, on the test's clock.
        std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> NewContext()
        {
            std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> context(
                new Talvo::Fenro::FenroHS2AutoQueryExecutionContext(m_cxn, m_settings, "SELECT 1", m_cancel, m_log,
                                                                    nullptr, true, nullptr));
            context->m_stragglerManager.Attach(new Talvo::Fenro::FenroStragglerManager(m_settings, m_log, &m_clock));
            return context;
        }

        /// A link valid for an hour by the test's clock.
        hs2::TSparkArrowResultLink Link(const std::string& in_url, talvo_int64 in_start, talvo_int64 in_rows,
                                        talvo_int64 in_bytes)
        {
            hs2::TSparkArrowResultLink link;
            link.fileLink = in_url;
            link.expiryTime = static_cast<talvo_int64>(m_clock.m_epochMilliseconds.load()) + 3600000;
            link.startRowOffset = in_start;
            link.rowCount = in_rows;
            link.bytesNum = in_bytes;
            return link;
        }

        /// One LZ4 frame of in_plain.
        static std::string Lz4(const std::string& in_plain)
        {
            std::string frame(LZ4F_compressFrameBound(in_plain.size(), nullptr), '\0');
            const size_t size = LZ4F_compressFrame(&frame[0], frame.size(), in_plain.data(), in_plain.size(), nullptr);
            EXPECT_FALSE(LZ4F_isError(size));
            frame.resize(LZ4F_isError(size) ? 0 : size);
            return frame;
        }

        /// Bytes that differ from file to file and compress.
        static std::string FileBytes(size_t in_size, char in_seed)
        {
            std::string bytes;
            bytes.reserve(in_size + 16);
            for (size_t i = 0; bytes.size() < in_size; ++i)
            {
                bytes += std::string(1, in_seed) + std::to_string(i % 977) + ";";
            }
            bytes.resize(in_size);
            return bytes;
        }

        /// Whether any log record holds in_text.
        bool IsLogged(const std::string& in_text)
        {
            for (const std::string& record : m_log.GetRecords())
            {
                if (std::string::npos != record.find(in_text))
                {
                    return true;
                }
            }
            return false;
        }

        ResultFileServer m_server;
        Talvo::Support::CriticalSection m_lock;
        Talvo::Fenro::FenroSettings m_settings;
        RecordingLogger m_log;
        DownloadTestClock m_clock;
        std::atomic<bool> m_cancel{ false };
        Talvo::Support::AutoPtr<Talvo::Fenro::FenroPooledHS2Cxn> m_cxn;
    };
}
}
